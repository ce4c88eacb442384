#!/usr/bin/env bash
# Ardour's editor, on the X display, opens a session with the plug-in's window open, and
# editor_window.py resizes that window as a user would and checks the plug-in's editor in it.
# The session is made headless first; the editor's configuration (ardour-editor.config) starts
# the Dummy backend without asking. Everything runs in a sandbox of its own that is removed at
# the end; every process started here is bounded in time and stopped here.
# usage: ardour_editor_window.sh LV2|VST3 PLUGIN_FOLDER PLUGIN_ID SNAPSHOT_FOLDER
# Exits 77 (skipped) where Ardour or an X display is missing; on CI a missing display fails.
set -euo pipefail
format="$1"
plugin_folder="$2"
plugin_id="$3"
snapshots="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

runner="$(command -v ardour7-lua || true)"
editor="$(command -v ardour || true)"
if [ -z "$runner" ] || [ -z "$editor" ]; then
    echo "SKIPPED: Ardour (Debian package ardour) is not installed"
    exit 77
fi
source "$here/../support/require_display.sh"
require_display xwininfo xdotool import python3

source "$here/ardour_sandbox.sh"
# A first start of Ardour's editor asks for a new user's settings unless it has been here before.
touch "$XDG_CONFIG_HOME/ardour7/.a7"
cp "$here/ardour-editor.config" "$XDG_CONFIG_HOME/ardour7/config"
mkdir -p "$snapshots"

export Q85_DAW_FORMAT="$format" Q85_DAW_PLUGIN="$plugin_id" Q85_DAW_SESSION="$work/session"
# The script's own lines are read from its standard output alone: Ardour's libraries write
# their complaints to standard error unbuffered, which can land in the middle of a line.
if ! (cd "$work" && timeout -k 5 60 "$runner" "$here/ardour_gui_session.lua") >"$work/session.out" 2>"$work/session.err" \
    || ! grep -q "^session script finished$" "$work/session.out"; then
    cat "$work/session.out" "$work/session.err"
    fail "the headless session script did not finish"
fi
window="$(sed -n 's/^window //p' "$work/session.out")"
python3 "$here/editor_window.py" open-at-start "$work/session/q85-editor.ardour" "$window"

(cd "$work" && exec timeout -k 5 90 "$editor" --no-splash --no-announcements "$work/session/q85-editor.ardour") >"$work/ardour.log" 2>&1 &
ardour_pid=$!
status=0
python3 "$here/editor_window.py" follow "$format" "$snapshots" || status=$?
kill -0 "$ardour_pid" 2>/dev/null || { cat "$work/ardour.log"; fail "Ardour's editor ended before the checks did"; }
[ "$status" -eq 0 ] || fail "the $format editor did not follow Ardour's plug-in window"
echo "Ardour's $format plug-in window and the editor in it kept 780:577 at each size (pictures in $snapshots)"
