# Shared build settings and helpers for every target of the project.
include_guard(GLOBAL)

set(KV_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
# Aggregates with default member values are filled partly on purpose.
set(KV_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(KV_WERROR)
    list(APPEND KV_WARNINGS -Werror)
endif()

# ccache, when installed, keeps rebuilds of other checkouts and build folders short; paths
# below the checkout are hashed relative to it, so other checkouts share the cache.
find_program(KV_CCACHE ccache)
if(KV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    get_filename_component(KV_CCACHE_BASE ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${KV_CCACHE_BASE} CCACHE_NOHASHDIR=1 ${KV_CCACHE})
endif()

if(KV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(KV_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# kv_library(NAME DIR SOURCES ... LIBS ...): a static library whose headers are included
# by path from the source root ("kit/db/Database.h", "app/uKvModuleApp.h").
function(kv_library name)
    cmake_parse_arguments(KV "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${KV_SOURCES})
    target_include_directories(${name} PUBLIC ${KV_ROOT})
    target_compile_options(${name} PRIVATE ${KV_WARNINGS})
    target_link_libraries(${name} PUBLIC ${KV_LIBS})
endfunction()
