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
start_display
"$@"
