#!/usr/bin/env bash
# The concurrency tests (every test whose name contains "Concurrent"), built with
# ThreadSanitizer. Only the test executables that hold such tests are built.
set -euo pipefail
top="${Q85_TOP:?}"
build="${Q85_BUILD_DIR:?}-tsan"

targets=()
for folder in platform processor signal presets ui; do
    if grep -rqsE 'TEST(_F|_P)? *\( *[A-Za-z0-9_]*Concurrent' "$top/tests/$folder"; then
        targets+=("q85_tests_$folder")
    fi
done
if [ "${#targets[@]}" -eq 0 ]; then
    echo "FAILED: no concurrency tests found (tests whose suite name contains Concurrent)"
    exit 1
fi

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQ85_SANITIZE=thread \
    -DQ85_BUILD_PLUGIN=OFF -DQ85_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
# The sanitizer's shadow memory needs the classic address layout on kernels with wide mmap
# randomisation.
run=()
if command -v setarch > /dev/null && setarch "$(uname -m)" -R true 2> /dev/null; then
    run=(setarch "$(uname -m)" -R)
fi
"${run[@]}" ctest --test-dir "$build" -R Concurrent --no-tests=error --output-on-failure \
    --parallel "$(nproc)" --timeout 600
