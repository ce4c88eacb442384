#!/usr/bin/env bash
# The Standalone application started where there is no display ends with a sentence that says
# so and the status 2, instead of crashing.
# usage: standalone_without_display.sh STANDALONE_PROGRAM
set -euo pipefail
program="$1"

work="$(mktemp -d "${TMPDIR:-/tmp}/q85-standalone-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/root"

fail() { echo "FAILED: $*"; exit 1; }

status=0
output="$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" Q85TARV_ROOT="$work/root" \
              timeout 60 "$program" 2>&1)" || status=$?
echo "$output"
[ "$status" -eq 2 ] || fail "exit status $status, expected 2 (139 is the crash this guards against)"
grep -q "no display" <<< "$output" || fail "no sentence about the missing display"
echo "passed"
