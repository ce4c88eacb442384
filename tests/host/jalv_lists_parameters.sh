#!/usr/bin/env bash
# jalv, a JACK host for LV2, instantiates the plug-in against a JACK server with the dummy
# backend, lists its parameters and reads its latency. Everything started here is stopped here.
# usage: jalv_lists_parameters.sh LV2_FOLDER URI
set -euo pipefail
lv2_folder="$1"
uri="$2"
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../support/jack_dummy_server.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/q85-jalv-XXXXXX")"
mkdir -p "$work/home" "$work/root"
export HOME="$work/home" Q85TARV_ROOT="$work/root" LV2_PATH="$lv2_folder"
use_private_jack_server q85-test

client="q85-tarv-test"
jackd_pid=""
jalv_pid=""
cleanup()
{
    exec 3>&- 2>/dev/null || true
    stop_process "$jalv_pid"
    stop_process "$jackd_pid"
    rm -rf "$work"
}
trap cleanup EXIT

# Not with a sanitizer build: jalv's atom buffers are only 4-byte aligned, and a plug-in built
# with the undefined-behaviour sanitizer stops at the first misaligned event it parses, which is
# the host's doing. The JUCE-hosted trials cover such builds.
if ldd "$lv2_folder/Q85 Tarv.lv2/"*.so 2>/dev/null | grep -qE 'lib(asan|ubsan|tsan)\.so'; then
    echo "SKIPPED: jalv cannot run a plug-in built with sanitizers"
    exit 77
fi
# jalv may die before reading its commands; that shows in its output, not as a broken pipe here.
trap "" PIPE

start_jack_dummy_server "$work/jackd.log"

# jalv reads console commands from a pipe we hold open until the checks are done; closing it
# ends jalv.
mkfifo "$work/jalv.in"
timeout 40 jalv -n "$client" "$uri" <"$work/jalv.in" >"$work/jalv.out" 2>&1 &
jalv_pid=$!
exec 3>"$work/jalv.in"

# jalv hands the plug-in's latency to JACK, which reports it on the output ports.
latency=""
for _ in $(seq 100); do
    latency="$(jack_lsp -l "$client:audio_out_1" 2>/dev/null | sed -nE 's/.*port playback latency = \[ ([0-9]+) [0-9]+ \].*/\1/p')"
    [ "$latency" = 3 ] && break
    kill -0 "$jalv_pid" 2>/dev/null || break
    sleep 0.1
done

echo controls >&3 || true
exec 3>&-
status=0
wait "$jalv_pid" || status=$?
jalv_pid=""
output="$(cat "$work/jalv.out")"
[ "$status" -eq 0 ] || { echo "$output"; fail "jalv exited with status $status"; }
[ "$latency" = 3 ] || { echo "$output"; fail "JACK reports a latency of '${latency}' samples for the plug-in's output, expected 3"; }

grep -q "^Plugin: *$uri\$" <<<"$output" || { echo "$output"; fail "jalv did not load $uri"; }
for id in vt_q85_drive_s vt_q85_flavor_s vt_q85_trim_s vt_q85_bypass_btn vt_q85_match_btn vt_q85_dumpinfo_btn; do
    grep -qE "[^ ]*${id} = " <<<"$output" || { echo "$output"; fail "jalv lists no parameter $id"; }
done
[ ! -e "$HOME/Documents/Vennox Traskel" ] || fail "the plug-in wrote into \$HOME/Documents under jalv"

echo "jalv ran $uri, listed its six parameters and reported a latency of 3 samples"
