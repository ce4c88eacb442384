#!/usr/bin/env bash
# libFuzzer: builds every fuzz target with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in a build of its own, then runs each for a bounded time on its committed seed corpus.
set -euo pipefail
top="${Q85_TOP:?}"
build="${Q85_BUILD_DIR:?}-fuzz"
seconds="${Q85_FUZZ_SECONDS:-60}"

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQ85_BUILD_FUZZERS=ON -DQ85_SANITIZE=address -DQ85_BUILD_PLUGIN=OFF -DQ85_BUILD_BENCH=OFF
cmake --build "$build" --target q85_fuzzers --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

shopt -s nullglob
targets=("$build"/tests/fuzz/q85_fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets were built" >&2
    exit 1
fi

for target in "${targets[@]}"; do
    name="${target##*/q85_fuzz_}"
    seeds="$top/tests/fuzz/corpus/$name"
    # New inputs go to a scratch corpus in the build folder, never into the source tree.
    work="$build/fuzz-corpus/$name"
    artifacts="$build/fuzz-artifacts/$name"
    mkdir -p "$work" "$artifacts"

    args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
          -print_final_stats=1 -artifact_prefix="$artifacts/")
    [ -f "$top/tests/fuzz/$name.dict" ] && args+=(-dict="$top/tests/fuzz/$name.dict")
    corpora=("$work")
    [ -d "$seeds" ] && corpora+=("$seeds")

    echo "== fuzz $name for ${seconds}s"
    "$target" "${args[@]}" "${corpora[@]}"
done
