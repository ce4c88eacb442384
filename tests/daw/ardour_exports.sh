#!/usr/bin/env bash
# Ardour, run headless, puts the plug-in on a track, sets its parameters, exports WAV files and
# check_levels.py checks them. Everything runs in a sandbox of its own (home, configuration,
# plug-in root, session) that is removed at the end; every process started here is bounded in
# time and stopped here.
# usage: ardour_exports.sh LV2|VST3 PLUGIN_FOLDER PLUGIN_ID
# Exits 77 (skipped) where Ardour's headless session runner is not installed.
set -euo pipefail
format="$1"
plugin_folder="$2"
plugin_id="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

runner="$(command -v ardour7-lua || true)"
if [ -z "$runner" ]; then
    echo "SKIPPED: ardour7-lua (Debian package ardour) is not installed"
    exit 77
fi

# Nothing of the real user's is read or written: Ardour's configuration, caches and plug-in
# scan results, the plug-in's own folders and every temporary file stay under $work.
source "$here/ardour_sandbox.sh"
mkdir -p "$work/exports" "$XDG_CONFIG_HOME/ardour7/export"
cp "$here/export-float-wav.format" "$here/export-float-wav.preset" "$XDG_CONFIG_HOME/ardour7/export/"

export Q85_DAW_FORMAT="$format" Q85_DAW_PLUGIN="$plugin_id"
export Q85_DAW_SESSION="$work/session" Q85_DAW_EXPORTS="$work/exports"

# Ardour 7.3 corrupts its heap in its own export code now and then and dies with SIGSEGV or
# SIGABRT (glibc's "double free or corruption"), in the export preset reader, the export graph or
# the export channels' destructors. It does so without any plug-in on the track as well: of 20
# runs of these five exports, 16 crashed without the plug-in and 11 with it, and no crashing
# thread was ever in the plug-in's library. A crashed run is started again in a fresh session
# for the exports it did not finish, but only when its core file shows the crashing thread
# outside the plug-in's library; a crash inside it, or one that left no core to tell, fails.
# (The plug-in's own memory errors are the sanitizer stages' to find.)
ulimit -c unlimited 2>/dev/null || true
luasession="$(dirname "$(readlink -f "$runner")")/../lib/ardour7/luasession"
core_pattern="$(cat /proc/sys/kernel/core_pattern 2>/dev/null || true)"

# The crashing thread's stack from the core file in the given folder, or nothing.
crash_stack()
{
    local core
    core="$(find "$1" -maxdepth 1 -name 'core*' -type f | head -n 1)"
    [ -n "$core" ] && [ -x "$luasession" ] && command -v gdb >/dev/null || return 0
    # gdb shows the crashing frame once as it loads the core, then again in the backtrace.
    timeout -k 5 120 gdb -q -batch -ex 'set pagination off' -ex 'bt 40' "$luasession" "$core" 2>/dev/null \
        | grep -E '^#[0-9]+ ' | awk '!seen[$0]++' || true
    rm -f "$core"
}

todo="through drive-lowest drive-highest drive-highest-trim-12 drive-automated"
crashes=0
for attempt in 1 2 3 4 5 6 7 8; do
    rm -rf "$work/session" "$work/run"
    mkdir -p "$work/run"   # where a crash leaves its core
    for name in $todo; do rm -f "$work/exports/$name.wav"; done

    # In the background, so that the trap can stop it; timeout relays a TERM to it as well.
    # The script's own lines are read from its standard output alone: Ardour's libraries write
    # their complaints to standard error unbuffered, which can land in the middle of a line.
    (cd "$work/run" && Q85_DAW_TODO="$todo" exec timeout -k 5 120 "$runner" "$here/ardour_session.lua") \
        >"$work/ardour.out" 2>"$work/ardour.err" &
    ardour_pid=$!
    status=0
    wait "$ardour_pid" || status=$?
    ardour_pid=""
    cat "$work/ardour.out" "$work/ardour.err" >"$work/ardour.log"
    cat "$work/ardour.log" >>"$work/ardour-all.log"

    finished="$(sed -n 's/^exported //p' "$work/ardour.out")"
    left=""
    for name in $todo; do grep -qxF "$name" <<<"$finished" || left="$left $name"; done
    todo="${left# }"

    if [ "$status" -eq 0 ] && grep -q "^session script finished$" "$work/ardour.out"; then
        [ -z "$todo" ] || { cat "$work/ardour.log"; fail "the session script finished without exporting: $todo"; }
        break
    fi
    case "$status" in
        134|135|139)
            crashes=$((crashes + 1))
            stack="$(crash_stack "$work/run")"
            if [ -z "$stack" ]; then
                cat "$work/ardour.log"
                fail "Ardour crashed (status $status) in attempt $attempt and left no core file to tell where" \
                     "(core pattern '$core_pattern'; gdb needed)"
            fi
            if grep -qF "$plugin_folder/" <<<"$stack"; then
                cat "$work/ardour.log"
                echo "$stack"
                fail "Ardour crashed (status $status) in attempt $attempt inside the plug-in's library"
            fi
            echo "note: Ardour crashed (status $status) in attempt $attempt outside the plug-in; left to export:" \
                 "${todo:-nothing}; the crashing thread's top frames above the C library:"
            grep -vE ' at \.\.?/|/libc\.so' <<<"$stack" | head -n 6 | sed -E 's/^/    /; s/ \(.{100,}$/ (...)/'
            [ -n "$todo" ] || break ;;
        *)
            cat "$work/ardour.log"
            fail "the Ardour session script ended with status $status" ;;
    esac
done
[ -z "$todo" ] || { cat "$work/ardour-all.log"; fail "Ardour crashed $crashes times; never exported: $todo"; }

grep -m1 -E "^(LV2|VST3): " "$work/ardour-all.log" || true

python3 "$here/check_levels.py" ardour "$work/exports" || fail "the exported files do not show the plug-in's output"
[ ! -e "$HOME/Documents/Vennox Traskel" ] || fail "the plug-in wrote into \$HOME/Documents under Ardour"
echo "Ardour exported the $format plug-in's output with DRIVE and TRIM set and automated" \
     "(Ardour's own export code crashed $crashes times on the way and was restarted)"
