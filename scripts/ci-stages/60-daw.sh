#!/usr/bin/env bash
# The real-host tests (ctest label "daw") skip themselves where a host is missing. In CI every
# host is installed, so a skip there means a broken set-up: this stage runs them again and fails
# unless every one of them ran and passed. The Ardour editor's tests need a display: one is
# started unless there is one. About half a minute.
set -euo pipefail
build="${Q85_BUILD_DIR:?}"
source "${Q85_TOP:?}/scripts/with-display.sh"
start_display

# Every DAW test this stage stands for; one missing from the build fails it as well.
expected=(daw.ardour.lv2-export daw.ardour.vst3-export daw.jalv.sets-parameter
          daw.ardour.lv2-editor-window daw.ardour.vst3-editor-window)

for tool in ardour7-lua ardour gdb jalv jackd jack_rec jack_simple_client python3 xdotool xwininfo import; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done

log="$(mktemp)"
# In place of start_display's own trap, which stops the display it started.
trap 'rm -f "$log"; stop_display' EXIT
# Verbose, so that the log shows what each host did, a restarted Ardour export among it.
ctest --test-dir "$build" -L daw --no-tests=error --verbose --parallel 3 --timeout 300 | tee "$log"
if grep -q "Not Run\|Skipped" "$log"; then
    echo "FAILED: a DAW test was skipped although every host is installed"
    exit 1
fi
for name in "${expected[@]}"; do
    grep -qE "Test +#[0-9]+: ${name//./\\.} \.+ +Passed" "$log" || { echo "FAILED: the DAW test $name did not run and pass"; exit 1; }
done
