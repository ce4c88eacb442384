#!/usr/bin/env bash
# start_display: an Xvfb display with twm for tests that open windows; no-op when one is set.

start_display()
{
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        return 0
    fi
    command -v Xvfb >/dev/null || return 0
    local number=97
    while [ -e "/tmp/.X${number}-lock" ]; do number=$((number + 1)); done
    Xvfb ":${number}" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
    Q85_XVFB_PID=$!
    export DISPLAY=":${number}"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X${number}" ] && break
        sleep 0.1
    done
    if command -v twm >/dev/null; then
        twm >/dev/null 2>&1 &
        Q85_TWM_PID=$!
    fi
    trap 'kill ${Q85_TWM_PID:-} ${Q85_XVFB_PID:-} 2>/dev/null || true' EXIT
}
