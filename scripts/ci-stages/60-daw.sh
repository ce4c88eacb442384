#!/usr/bin/env bash
# The real-host tests (ctest label "daw") skip themselves where a host is missing. In CI every
# host is installed, so a skip there means a broken set-up: this stage runs them again and fails
# on anything but a pass. About ten seconds.
set -euo pipefail
build="${Q85_BUILD_DIR:?}"

for tool in ardour7-lua jalv jackd jack_rec jack_simple_client python3; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
ctest --test-dir "$build" -L daw --output-on-failure --parallel 3 --timeout 300 | tee "$log"
if grep -q "Not Run\|Skipped" "$log"; then
    echo "FAILED: a DAW test was skipped although every host is installed"
    exit 1
fi
grep -qE "^100% tests passed, 0 tests failed out of [1-9]" "$log" || { echo "FAILED: no DAW test ran"; exit 1; }
