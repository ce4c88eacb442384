# Compiler cache, optimisation and sanitizer settings shared by every target.

find_program(Q85_CCACHE ccache)
if(Q85_CCACHE)
    # JUCE stamps __DATE__/__TIME__ into a few files; let the cache ignore them.
    set(ENV{CCACHE_SLOPPINESS} "time_macros,include_file_mtime,include_file_ctime")
    set(CMAKE_C_COMPILER_LAUNCHER "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime;${Q85_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_C_COMPILER_LAUNCHER}")
endif()

# -O2 at least; never -ffast-math, the non-finite scrub relies on IEEE arithmetic.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
# Line tables are all a sanitizer report needs; full debug info made each sanitizer build ~5 GB.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(Q85_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(Q85_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT Q85_SANITIZE STREQUAL "")
    message(FATAL_ERROR "Q85_SANITIZE must be address, thread or empty")
endif()
