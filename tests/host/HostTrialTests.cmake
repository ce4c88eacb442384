# Run by ctest when it starts: one test per format and trial that q85_plugin_host lists, so a
# trial added to the program becomes a test without touching the build files.
# Expects Q85_HOST_PROGRAM, Q85_HOST_BUNDLE_vst3, Q85_HOST_BUNDLE_lv2, Q85_HOST_OUTPUT_DIR and
# Q85_HOST_SANDBOX_DIR (where each run makes its temporary sandbox).

if(NOT EXISTS "${Q85_HOST_PROGRAM}")
    # Not built yet: a test that cannot run makes the omission visible instead of silent.
    add_test(host.program-built "${Q85_HOST_PROGRAM}" --list)
    set_tests_properties(host.program-built PROPERTIES LABELS host)
    return()
endif()

execute_process(COMMAND "${Q85_HOST_PROGRAM}" --list
    OUTPUT_VARIABLE q85_listed RESULT_VARIABLE q85_status TIMEOUT 60)
if(NOT q85_status EQUAL 0)
    add_test(host.trials-listed "${Q85_HOST_PROGRAM}" --list)
    set_tests_properties(host.trials-listed PROPERTIES LABELS host)
    return()
endif()

set(q85_window_trials editor editor-size)
set(q85_registered 0)
string(REGEX MATCHALL "[^\n]+" q85_lines "${q85_listed}")
foreach(q85_line IN LISTS q85_lines)
    if(NOT q85_line MATCHES "^([a-z0-9]+) ([^ ]+)$")
        continue()
    endif()
    set(q85_format "${CMAKE_MATCH_1}")
    set(q85_trial "${CMAKE_MATCH_2}")
    set(q85_name "host.${q85_format}.${q85_trial}")
    add_test("${q85_name}" "${Q85_HOST_PROGRAM}"
        --format "${q85_format}" --plugin "${Q85_HOST_BUNDLE_${q85_format}}"
        --trial "${q85_trial}" --output-dir "${Q85_HOST_OUTPUT_DIR}")
    set_tests_properties("${q85_name}" PROPERTIES LABELS host TIMEOUT 180
        ENVIRONMENT "TMPDIR=${Q85_HOST_SANDBOX_DIR}")
    # Trials that open windows take turns on the one display, so no window covers another's.
    list(FIND q85_window_trials "${q85_trial}" q85_window_index)   # no IN_LIST in ctest's scripts
    if(NOT q85_window_index EQUAL -1)
        set_tests_properties("${q85_name}" PROPERTIES RESOURCE_LOCK display)
    endif()
    math(EXPR q85_registered "${q85_registered} + 1")
endforeach()

# A program that lists no trial would leave the host label with nothing to run: this test runs
# the listing again and passes only when it names a trial, so the omission fails instead.
if(q85_registered EQUAL 0)
    add_test(host.trials-listed "${Q85_HOST_PROGRAM}" --list)
    set_tests_properties(host.trials-listed PROPERTIES LABELS host
        PASS_REGULAR_EXPRESSION "(^|\n)[a-z0-9]+ [^ \n]+")
endif()
