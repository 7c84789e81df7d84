# kv_test(NAME SOURCES ... LIBS ...): one GoogleTest executable registered with CTest.
# Tests run offscreen, with a pinned locale, and share the run's FIREBIRD_LOCK folder.
include_guard(GLOBAL)
find_package(GTest REQUIRED)
include(GoogleTest)

function(kv_test name)
    cmake_parse_arguments(KV "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${KV_SOURCES})
    target_compile_options(${name} PRIVATE ${KV_WARNINGS})
    target_link_libraries(${name} PRIVATE ${KV_LIBS} GTest::gtest GTest::gmock kv_testsupport_main)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;KV_SOURCE_DIR=${KV_ROOT};KV_BUILD_DIR=${CMAKE_BINARY_DIR}"
            TIMEOUT 300)
endfunction()
