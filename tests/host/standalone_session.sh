# Sourced by the Standalone scripts: skips (or fails on CI) without an X display and the tools
# named, makes a work folder with a home and a plug-in root of its own, and starts the
# application there; on exit only the process started here is stopped and the folder goes.
# Expects `program` and `output` set; defines start_app, fail, and sets `work` and `pid`.
source "$(dirname "${BASH_SOURCE[0]}")/../support/require_display.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/q85-standalone-XXXXXX")"
pid=""
stop_app()
{
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_app EXIT
mkdir -p "$work/home" "$work/root" "$output"

fail() { echo "FAILED: $*"; [ -f "$work/app.log" ] && cat "$work/app.log"; exit 1; }

start_app()
{
    HOME="$work/home" Q85TARV_ROOT="$work/root" "$program" >"$work/app.log" 2>&1 &
    pid=$!
}
