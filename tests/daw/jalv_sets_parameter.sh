#!/usr/bin/env bash
# jalv, a JACK host for LV2, runs the plug-in against a private JACK server with the dummy
# backend. jack_simple_client's sine goes through it, jack_rec records the sine and the plug-in's
# outputs, and check_levels.py checks the recordings while parameters change:
#   - DRIVE is set to 18 dB as a patch property when jalv starts (-c SYMBOL=VALUE);
#   - the console's "set enabled 0" and "enabled = 1" switch the plug-in's BYPASS through the
#     host's lv2:enabled port, which the plug-in's wrapper ties to its bypass parameter.
# jalv 1.6.6's console sets control ports only: for a patch property ("set <symbol> <value>") it
# answers "no control named". It delivers property messages of its own (-c) only with -s, which
# here shows no window because the console version has no UI toolkit. "controls" prints
# properties without their values, so the effect is read from the audio.
# Everything started here is bounded in time and stopped here.
# usage: jalv_sets_parameter.sh LV2_FOLDER URI
set -euo pipefail
lv2_folder="$1"
uri="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../support/jack_dummy_server.sh"

for tool in jalv jackd jack_wait jack_lsp jack_connect jack_simple_client jack_rec; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool (Debian packages jalv, jackd2) is not installed"
        exit 77
    fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/q85-jalv-XXXXXX")"
jackd_pid=""
jalv_pid=""
source_pid=""
cleanup()
{
    { exec 3>&-; } 2>/dev/null || true
    stop_process "$jalv_pid"
    stop_process "$source_pid"
    stop_process "$jackd_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/home" "$work/root" "$work/tmp"
export HOME="$work/home" TMPDIR="$work/tmp" Q85TARV_ROOT="$work/root" LV2_PATH="$lv2_folder"
use_private_jack_server q85-daw

client="q85-tarv-daw"
source="q85-sine"

# jalv names a property control after the last part of its URI, other characters as "_".
property_symbol() { local name="${uri##*/}:$1"; echo "${name//[^A-Za-z0-9_]/_}"; }
drive_symbol="$(property_symbol vt_q85_drive_s)"

wait_for_port()
{
    for _ in $(seq 100); do
        jack_lsp 2>/dev/null | grep -qxF "$1" && return 0
        sleep 0.1
    done
    return 1
}

record()
{
    timeout -k 2 15 jack_rec -f "$work/$1.wav" -d 1 -b 32 \
        "$source:output1" "$client:audio_out_1" "$client:audio_out_2" >"$work/rec-$1.log" 2>&1 3>&- \
        || { cat "$work/rec-$1.log"; fail "jack_rec could not record $1"; }
}

start_jack_dummy_server "$work/jackd.log"

# jalv reads console commands from a pipe held open until the recordings are done.
mkfifo "$work/jalv.in"
timeout -k 2 60 jalv -s -c "$drive_symbol=18" -n "$client" "$uri" <"$work/jalv.in" >"$work/jalv.out" 2>&1 &
jalv_pid=$!
exec 3>"$work/jalv.in"
wait_for_port "$client:audio_out_2" || { cat "$work/jalv.out"; fail "jalv did not bring up the plug-in's ports"; }

# Not holding the console pipe open (3>&-): jalv ends when the pipe closes.
timeout -k 2 60 jack_simple_client "$source" >"$work/source.log" 2>&1 3>&- &
source_pid=$!
wait_for_port "$source:output2" || { cat "$work/source.log"; fail "jack_simple_client did not come up"; }
jack_connect "$source:output1" "$client:audio_in_1"
jack_connect "$source:output2" "$client:audio_in_2"

# Each recording starts after DRIVE's glide, the fade-in and BYPASS's crossfade have settled.
sleep 0.5
record driven
echo "set enabled 0" >&3
sleep 0.5
record bypassed
echo "enabled = 1" >&3
sleep 0.5
record restored

exec 3>&-
status=0
wait "$jalv_pid" || status=$?
jalv_pid=""
output="$(grep -v "buffer overflow" "$work/jalv.out" || true)"
[ "$status" -eq 0 ] || { echo "$output"; fail "jalv exited with status $status"; }
grep -qE "^${drive_symbol} = 18\.0+$" <<<"$output" || { echo "$output"; fail "jalv did not take DRIVE as $drive_symbol"; }
grep -qE "enabled += 0\.0+$" <<<"$output" || { echo "$output"; fail "jalv's console did not set enabled to 0"; }
grep -qE "enabled += 1\.0+$" <<<"$output" || { echo "$output"; fail "jalv's console did not set enabled to 1"; }

python3 "$here/check_levels.py" jalv "$work" || fail "the recordings do not show the parameter changes"
echo "jalv set DRIVE as a patch property and BYPASS through its console; the plug-in's output followed"
