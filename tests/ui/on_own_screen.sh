#!/usr/bin/env bash
# Runs a command on an X display of its own (Xvfb with twm) with a screen of the given size,
# whatever display is set already; the display ends with the command.
# usage: on_own_screen.sh WIDTHxHEIGHTxDEPTH COMMAND...
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export Q85_SCREEN="$1"
shift
unset DISPLAY
# shellcheck source=../../scripts/with-display.sh
source "$here/../../scripts/with-display.sh"
# Another display may take the same number at the same moment; then ours ends at once and the
# next free number is tried.
wanted="${Q85_SCREEN%x*}"
for _ in 1 2 3 4 5; do
    if start_display && kill -0 "${Q85_XVFB_PID:-0}" 2>/dev/null \
        && [[ "$(xdpyinfo 2>/dev/null)" =~ dimensions:\ +${wanted}\ pixels ]]; then
        "$@"
        exit $?
    fi
    stop_display
    unset DISPLAY
    sleep 0.2
done
echo "on_own_screen.sh: no display with a ${wanted} screen could be started" >&2
exit 1
