#!/usr/bin/env bash
# lv2_validate, the LV2 project's schema check (sord_validate over the installed LV2 specs),
# must find no error in the bundle's ttl files. It splits its arguments on blanks, so the
# bundle is checked as a copy in a folder without any.
# usage: lv2_validate_bundle.sh BUNDLE
set -euo pipefail
bundle="$1"

fail() { echo "FAILED: $*"; exit 1; }

command -v lv2_validate >/dev/null && command -v sord_validate >/dev/null \
    || fail "lv2_validate is not installed (Debian packages lv2-dev and sordi, scripts/install-deps.sh)"
[ -f "$bundle/manifest.ttl" ] || fail "no manifest.ttl in $bundle"

base="${TMPDIR:-/tmp}"
case "$base" in *[[:space:]]*) base=/tmp ;; esac
work="$(mktemp -d "$base/q85-lv2-validate-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp -R "$bundle" "$work/bundle.lv2"

shopt -s nullglob
files=("$work"/bundle.lv2/*.ttl)
status=0
( cd "$work/bundle.lv2" && lv2_validate "${files[@]##*/}" ) >"$work/report.txt" 2>&1 || status=$?
cat "$work/report.txt"
summary="$(grep -E '^Found [0-9]+ errors' "$work/report.txt" || true)"
[ -n "$summary" ] || fail "lv2_validate printed no summary (status $status)"
[ "$status" -eq 0 ] && grep -q '^Found 0 errors' <<<"$summary" || fail "lv2_validate: $summary"
echo "lv2_validate found no error in ${#files[@]} ttl files of $bundle"
