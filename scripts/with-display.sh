#!/usr/bin/env bash
# start_display: an Xvfb display with twm for tests that open windows; no-op when one is set.
# Q85_SCREEN sets the screen (1600x1200x24 unless given).
# Returns once twm manages the screen; fails when twm does not come up (it needs xfonts-75dpi).

# stop_display: ends what start_display started (nothing when it found a display) and removes
# its files. A script that sets an EXIT trap of its own calls it from there.
stop_display()
{
    kill ${Q85_TWM_PID:-} ${Q85_XSETTINGS_PID:-} ${Q85_XVFB_PID:-} 2>/dev/null || true
    rm -f "${Q85_TWMRC:-}" "${Q85_XSETTINGS_CONF:-}" "${Q85_XSETTINGS_LOG:-}"
    unset Q85_TWM_PID Q85_XSETTINGS_PID Q85_XVFB_PID Q85_TWMRC Q85_XSETTINGS_CONF Q85_XSETTINGS_LOG
}

# How many windows the root window has (0 when the display does not answer).
_q85_root_children()
{
    xwininfo -root -children 2>/dev/null | sed -n 's/^ *\([0-9][0-9]*\) child.*/\1/p' | grep . || echo 0
}

start_display()
{
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        return 0
    fi
    command -v Xvfb >/dev/null || return 0
    local number=97
    while [ -e "/tmp/.X${number}-lock" ]; do number=$((number + 1)); done
    Xvfb ":${number}" -screen 0 "${Q85_SCREEN:-1600x1200x24}" -nolisten tcp >/dev/null 2>&1 &
    Q85_XVFB_PID=$!
    export DISPLAY=":${number}"
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X${number}" ] && break
        sleep 0.1
    done
    trap stop_display EXIT

    # A settings manager answers JUCE's questions for the theme and the scale from the display;
    # without one it forks gsettings and dconf, which can hang in a sanitizer's allocator.
    if command -v xsettingsd >/dev/null; then
        Q85_XSETTINGS_CONF="$(mktemp)"
        Q85_XSETTINGS_LOG="$(mktemp)"
        printf 'Net/ThemeName "Adwaita"\nGdk/WindowScalingFactor 1\n' > "$Q85_XSETTINGS_CONF"
        xsettingsd -c "$Q85_XSETTINGS_CONF" > "$Q85_XSETTINGS_LOG" 2>&1 &
        Q85_XSETTINGS_PID=$!
        for _ in $(seq 50); do
            grep -q "Took ownership" "$Q85_XSETTINGS_LOG" && break
            sleep 0.1
        done
    fi
    command -v twm >/dev/null || return 0
    # twm counts as up once the root window has children beyond the settings manager's own.
    local before
    before="$(_q85_root_children)"

    # The stock settings, but new windows placed by twm itself: otherwise a window without a
    # position waits for a click to place it, with the whole server grabbed, and every other
    # client of the display hangs.
    Q85_TWMRC="$(mktemp)"
    { echo "RandomPlacement"; cat /etc/X11/twm/system.twmrc 2>/dev/null; } > "$Q85_TWMRC"
    twm -f "$Q85_TWMRC" >/dev/null 2>&1 &
    Q85_TWM_PID=$!
    for _ in $(seq 50); do
        if ! kill -0 "$Q85_TWM_PID" 2>/dev/null; then
            break
        fi
        if [ "$(_q85_root_children)" -gt "$before" ]; then
            return 0
        fi
        sleep 0.1
    done
    echo "with-display.sh: twm did not come up on $DISPLAY (is xfonts-75dpi installed?)" >&2
    return 1
}
