# The project's own code in one library: the plug-in targets, the tests and the benchmarks all
# link it, so the code under test is the code that ships.

file(GLOB_RECURSE Q85_CORE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/shared/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/platform/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/signal/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/processor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/presets/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp")

add_library(q85_core STATIC ${Q85_CORE_SOURCES})
target_include_directories(q85_core PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
target_link_libraries(q85_core PUBLIC q85_juce PRIVATE q85_fonts)
target_compile_definitions(q85_core PRIVATE Q85_ROOT_VARIABLE="${Q85_ROOT_VARIABLE}")
target_compile_options(q85_core PRIVATE -Wall -Wextra -Wno-unused-parameter)
set_target_properties(q85_core PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    CXX_VISIBILITY_PRESET hidden)

# The SIMD kernels fuse a multiply and an add only where they say so, so that every vector width
# of a target computes the same sums (the compiler would otherwise contract some and not others).
set_source_files_properties(
    "${CMAKE_CURRENT_SOURCE_DIR}/signal/ClipperSimd.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/signal/OversamplingSimd.cpp"
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off")

# The day of the build for the About window, from a header rewritten (when the day changed) on
# every build.
set(Q85_BUILD_DATE_HEADER "${CMAKE_BINARY_DIR}/generated/Q85BuildDate.h")
add_custom_target(q85_build_date
    COMMAND "${CMAKE_COMMAND}" "-DOUT=${Q85_BUILD_DATE_HEADER}" -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/BuildDate.cmake"
    BYPRODUCTS "${Q85_BUILD_DATE_HEADER}"
    VERBATIM)
add_dependencies(q85_core q85_build_date)
target_include_directories(q85_core PRIVATE "${CMAKE_BINARY_DIR}/generated")
