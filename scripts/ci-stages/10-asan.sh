#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top="${Q85_TOP:?}"
build="${Q85_BUILD_DIR:?}-asan"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQ85_SANITIZE=address -DQ85_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"

# JUCE keeps a few process-lifetime singletons; leaks are not what this stage looks for.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --no-tests=error --output-on-failure --parallel "$(nproc)" --timeout 900
