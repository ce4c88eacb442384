#!/usr/bin/env bash
# The Standalone application keeps its size: started with a home and a plug-in root of its own,
# its window is resized from outside (as a window manager would), closed with the close button of
# its title bar (which saves the state), and started again; the window comes back at the new
# size. The pictures are left in the output folder. Only the processes started here are stopped.
# usage: standalone_keeps_width.sh STANDALONE_PROGRAM GRAB_PROGRAM OUTPUT_FOLDER
set -euo pipefail
program="$1"
grab="$2"
output="$3"

# shellcheck source=standalone_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/standalone_session.sh"
require_display xdotool

look() { "$grab" "Q85 Tarv" "$output/$1.png" --timeout 30000; }
window_id() { xdotool search --name '^Q85 Tarv$' | head -1; }
window_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

start_app
look standalone-before-resize || fail "the window did not show the editor"
window="$(window_id)"
[ -n "$window" ] || fail "no window named Q85 Tarv"
opened="$(window_size "$window")"

# A larger size from outside, at the corner of the screen so that all of it can be looked at;
# the window keeps the editor's aspect and settles on its own size.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1088 860
resized=""
for _ in $(seq 50); do
    sleep 0.1
    now="$(window_size "$window")"
    [ "$now" != "$opened" ] && [ "$now" = "$resized" ] && break
    resized="$now"
done
[ "$resized" != "$opened" ] || fail "the window stayed at $opened after the resize"
look standalone-resized || fail "the resized window did not show the editor"
echo "opened at $opened, resized to $resized"

# The close button sits at the right end of the title bar the application draws itself. Under
# load the title bar may not have been laid out for the new width yet when the first click
# arrives, so the click is repeated until the application ends.
width="${resized%x*}"
for _ in $(seq 5); do
    xdotool mousemove --window "$window" $((width - 20)) 15 click 1 2>/dev/null || true
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || break 2
        sleep 0.1
    done
done
kill -0 "$pid" 2>/dev/null && fail "the close button did not end the application"
wait "$pid" 2>/dev/null || true
pid=""
[ -f "$work/home/.config/Q85 Tarv.settings" ] || fail "closing saved no state in ~/.config/Q85 Tarv.settings"

start_app
look standalone-restarted || fail "the window did not show the editor after a restart"
restarted="$(window_size "$(window_id)")"
[ "$restarted" = "$resized" ] || fail "restarted at $restarted, not at $resized"
echo "passed: restarted at $restarted"
