#!/usr/bin/env bash
# lv2info must find the plug-in by its URI in the build's LV2 folder and name its latency port.
# usage: lv2info_finds_plugin.sh LV2_FOLDER URI
set -euo pipefail
lv2_folder="$1"
uri="$2"

work="$(mktemp -d "${TMPDIR:-/tmp}/q85-lv2info-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/root"
export HOME="$work/home" Q85TARV_ROOT="$work/root" LV2_PATH="$lv2_folder"

fail() { echo "FAILED: $*"; exit 1; }

case "$uri" in https://*) ;; *) fail "the plug-in URI is not an https URI: $uri" ;; esac
grep -qF "<$uri>" "$lv2_folder/Q85 Tarv.lv2/manifest.ttl" || fail "manifest.ttl does not name <$uri>"

if ! info="$(timeout 60 lv2info "$uri" 2>&1)"; then
    echo "$info"
    fail "lv2info did not find $uri with LV2_PATH=$lv2_folder"
fi

grep -qE '^[[:space:]]*Name:[[:space:]]+Q85 Tarv$' <<<"$info" || { echo "$info"; fail "lv2info shows no name \"Q85 Tarv\""; }
grep -qE '^[[:space:]]*Author:[[:space:]]+Vennox Traskel$' <<<"$info" || { echo "$info"; fail "lv2info shows no author \"Vennox Traskel\""; }

port="$(sed -nE 's/^[[:space:]]*Has latency:[[:space:]]+yes, reported by port ([0-9]+)$/\1/p' <<<"$info")"
[ -n "$port" ] || { echo "$info"; fail "lv2info reports no latency port"; }

# The block of that port, up to the next one.
block="$(awk -v want="Port $port:" '
    $0 ~ /^[[:space:]]*Port [0-9]+:$/ { inside = ($1 " " $2 == want) ; next }
    inside' <<<"$info")"
grep -qE 'Symbol:[[:space:]]+latency$' <<<"$block" || { echo "$block"; fail "latency port $port has no symbol \"latency\""; }
grep -q 'lv2core#OutputPort' <<<"$block" || { echo "$block"; fail "latency port $port is not an output"; }
grep -q 'lv2core#reportsLatency' <<<"$block" || { echo "$block"; fail "latency port $port does not report latency"; }

echo "lv2info found $uri with latency port $port"
