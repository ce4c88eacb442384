#!/usr/bin/env bash
# The whole test suite: installs what is needed, builds, runs every test and every extra stage.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(dirname "$here")"
cd "$top"

if [ "${Q85_SKIP_INSTALL:-0}" != 1 ]; then
    "$here/install-deps.sh"
fi

build="${Q85_BUILD_DIR:-$top/build}"
jobs="$(nproc)"

# Every option this script relies on is set, whatever the folder was configured with before.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQ85_BUILD_TESTS=ON -DQ85_BUILD_PLUGIN=ON \
    -DQ85_BUILD_BENCH=ON -DQ85_BUILD_FUZZERS=OFF -DQ85_SANITIZE=
cmake --build "$build" --parallel "$jobs"

# GUI and host tests need a display with a window manager.
source "$here/with-display.sh"
start_display

ctest --test-dir "$build" --no-tests=error --output-on-failure --parallel "$jobs" --timeout 900

# Further stages (sanitizer builds, fuzzing, validation), each a script of its own.
for stage in "$here"/ci-stages/*.sh; do
    [ -e "$stage" ] || continue
    echo "== stage $(basename "$stage")"
    Q85_TOP="$top" Q85_BUILD_DIR="$build" bash "$stage"
done
