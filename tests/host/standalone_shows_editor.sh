#!/usr/bin/env bash
# The Standalone application shows the product's editor: started with a home and a plug-in root
# of its own, its window "Q85 Tarv" appears and draws the editor's background and rules, without
# a help line; a click on the help strip turns help lines on, and the next start shows them
# again from the settings file. The pictures are left in the output folder. Only the processes
# started here are stopped.
# usage: standalone_shows_editor.sh STANDALONE_PROGRAM GRAB_PROGRAM OUTPUT_FOLDER
set -euo pipefail
program="$1"
grab="$2"
output="$3"

# shellcheck source=standalone_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/standalone_session.sh"
require_display

quit_app()
{
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

look() { "$grab" "Q85 Tarv" "$output/$1.png" --timeout 30000 "${@:2}"; }

start_app
look standalone-editor --help-line off || fail "the window did not show the editor without a help line"
kill -0 "$pid" 2>/dev/null || fail "the application ended while its window was looked at"

# The application uses its own root: the startup Default preset is there.
[ -n "$(find "$work/root" -name 'Default.Q85Preset' -print -quit)" ] || fail "no Default preset under the plug-in root"

look standalone-help-on --click-help-strip --help-line on || fail "a click on the help strip did not turn help lines on"
settings="$(find "$work/root" -name '*_Globals.settings' -print -quit)"
[ -n "$settings" ] && grep -q 'name="tooltip_on" val="1"' "$settings" || fail "the settings file does not keep the help lines on"
quit_app

start_app
look standalone-help-on-again --help-line on || fail "help lines were not on again after a restart"
quit_app
echo "passed"
