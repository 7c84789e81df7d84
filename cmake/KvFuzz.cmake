# kv_fuzz(NAME SOURCES ... LIBS ...): a libFuzzer target (clang) run for a short fixed time
# under CTest with the label "fuzz". Seeds come from tests/fuzz/corpus/NAME when present.
include_guard(GLOBAL)
if(NOT TARGET fuzz_all)
    add_custom_target(fuzz_all)
endif()
set(KV_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs under CTest")

function(kv_fuzz name)
    cmake_parse_arguments(KV "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${KV_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${KV_LIBS})
    add_dependencies(fuzz_all ${name})
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus-${name})
    set(seeds "")
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
        set(seeds "'${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}'")
    endif()
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
            sh -c "mkdir -p '${corpus}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${KV_FUZZ_SECONDS} -rss_limit_mb=4096 '${corpus}' ${seeds}")
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
