#!/usr/bin/env bash
# The editor driven from outside as a user would, in the Standalone application and in jalv.gtk3
# (the LV2 against a JACK server with the dummy backend): each on a plug-in root and home of its
# own with a small bank and the user guides, driven by xdotool. The editor is found in the
# window's picture (the box of its base colour) and every click is computed from its size and
# the editor's layout (700 units across for its children, 780 for its menus and cards). Each
# state is read back from the X server into OUTPUT/e2e-*.png and checked by pixel probes; every
# wait is a bounded loop on a condition. Only the processes started here are stopped.
# usage: end_to_end.sh STANDALONE LV2_FOLDER URI GRAB PROBE WRITE_BANK GUIDES_FOLDER_PROGRAM BUILT_GUIDES OUTPUT
set -euo pipefail
standalone="$1"
lv2_folder="$2"
uri="$3"
grab="$4"
probe="$5"
write_bank="$6"
guides_folder_program="$7"
built_guides="$8"
output="$9"
guide_name="Q85 Tarv User Guide-EN_D.pdf"
saved_name="E2E Saved"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=standalone_session.sh
source "$here/standalone_session.sh"
require_display xdotool xwininfo
# shellcheck source=../support/jack_dummy_server.sh
source "$here/../support/jack_dummy_server.sh"
fail() { echo "FAILED ($host): $*"; [ -f "$work/app.log" ] && tail -20 "$work/app.log"; exit 1; }

# The pointer goes back where it was: tests that open windows later on this display read what
# is under it.
pointer="$(xdotool getmouselocation 2>/dev/null | sed -nE 's/^x:([0-9]+) y:([0-9]+).*/\1 \2/p')"
jackd_pid=""
stop_all()
{
    # shellcheck disable=SC2086
    [ -n "$pointer" ] && xdotool mousemove $pointer 2>/dev/null || true
    stop_process "$pid"
    pid=""
    stop_process "$jackd_pid"
    rm -rf "$work"
}
trap stop_all EXIT

# A fake opener first on PATH records what the plug-in asks the system to open.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<'OPENER'
#!/bin/sh
printf '%s\n' "$@" >"$Q85_E2E_OPENED.part" && mv "$Q85_E2E_OPENED.part" "$Q85_E2E_OPENED"
OPENER
chmod +x "$work/bin/xdg-open"

# A fresh root with three presets written by the plug-in's own writer and the rendered guides
# (a small stand-in named as the guide when this build renders none).
prepare_root()
{
    rm -rf "$work/home" "$work/root"
    mkdir -p "$work/home" "$work/root"
    export HOME="$work/home" Q85TARV_ROOT="$work/root"
    "$write_bank" "Alpha E2E" "Bravo E2E" "Charlie E2E" >/dev/null || fail "could not write the bank"
    guides="$("$guides_folder_program")"
    mkdir -p "$guides"
    if [ -f "$built_guides/$guide_name" ]; then
        cp "$built_guides/$guide_name" "$guides/"
        guide_source="the rendered guide"
    else
        printf '%%PDF-1.4\n%%%%EOF\n' >"$guides/$guide_name"
        guide_source="a stand-in file"
    fi
    export Q85_E2E_OPENED="$work/opened-$host"
    rm -f "$Q85_E2E_OPENED"
}

# The largest mapped window named exactly "Q85 Tarv" (the one the grab tool reads).
find_window()
{
    local id best="" best_area=0 w h
    for id in $(xdotool search --onlyvisible --name '^Q85 Tarv$' 2>/dev/null); do
        read -r w h < <(xwininfo -id "$id" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
        [ -n "${w:-}" ] && [ $((w * h)) -gt "$best_area" ] && { best="$id"; best_area=$((w * h)); }
    done
    echo "$best"
}

shot() { "$grab" "Q85 Tarv" "$1" --timeout "${2:-0}" >/dev/null 2>&1 || true; }

# Positions in the editor's units to pixels of the window: x0 y0 w is the editor's box.
px() { awk -v o="$1" -v v="$2" -v w="$editor_w" -v units="$3" 'BEGIN { printf "%d", o + v * w / units + 0.5 }'; }
click_at() # UNITS X Y
{
    xdotool mousemove --window "$window" "$(px "$editor_x" "$2" "$1")" "$(px "$editor_y" "$3" "$1")" click 1
}
box() # UNITS X Y W H, as pixels of the picture
{
    echo "$(px "$editor_x" "$2" "$1") $(px "$editor_y" "$3" "$1") $(px 0 "$4" "$1") $(px 0 "$5" "$1")"
}

# Waits until at least MIN pixels of the box differ from BEFORE; the last picture is NAME.
# TRIES and "quiet" (optional, after the box): looks that many times, and returns 1 instead of
# failing.
await_change() # NAME BEFORE MIN UNITS X Y W H [TRIES [quiet]]
{
    local name="$1" before="$2" min="$3"
    local where=("$4" "$5" "$6" "$7" "$8")
    local tries="${9:-150}" quiet="${10:-}"
    local changed=0
    for _ in $(seq "$tries"); do
        shot "$output/$name.png"
        # shellcheck disable=SC2046
        changed="$("$probe" changed "$before" "$output/$name.png" $(box "${where[@]}") 2>/dev/null || echo 0)"
        [ "$changed" -ge "$min" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the host ended while waiting for $name"
        sleep 0.1
    done
    [ -n "$quiet" ] && return 1
    fail "$name: only $changed pixels changed in the box ${where[*]} (at least $min expected)"
}

# Keeps as NAME a picture taken once the box has stopped changing (a card that closed has faded
# out), or the last one of ten seconds of looking.
await_still() # NAME UNITS X Y W H
{
    local name="$1" changed
    shift
    shot "$output/$name.png"
    for _ in $(seq 50); do
        sleep 0.2
        shot "$output/$name-next.png"
        # shellcheck disable=SC2046
        changed="$("$probe" changed "$output/$name.png" "$output/$name-next.png" $(box "$@") 2>/dev/null || echo 999999)"
        mv -f "$output/$name-next.png" "$output/$name.png"
        [ "$changed" -le 100 ] && return 0
    done
    return 0
}

# The picture shows something drawn in the box, not an empty or blank window.
expect_drawn() # NAME MIN UNITS X Y W H
{
    local name="$1" min="$2"
    shift 2
    local drawn
    # shellcheck disable=SC2046
    drawn="$("$probe" drawn "$output/$name.png" $(box "$@"))"
    [ "$drawn" -ge "$min" ] || fail "$name: $drawn pixels drawn in the box $* (at least $min expected)"
}

drive_editor()
{
    local p="$output/e2e-$host"
    rm -f "$p"-*.png
    window=""
    for _ in $(seq 600); do
        window="$(find_window)"
        [ -n "$window" ] && break
        kill -0 "$pid" 2>/dev/null || fail "the host ended before it showed a window"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window named Q85 Tarv"
    "$grab" "Q85 Tarv" "$p-editor.png" --timeout 60000 >/dev/null || fail "the window did not show the editor"
    # The host may have replaced its first window meanwhile: the one shown now is the one.
    window="$(find_window)"
    [ -n "$window" ] || fail "the window named Q85 Tarv went away"
    read -r editor_x editor_y editor_w < <("$probe" area "$p-editor.png") || fail "no editor in the picture"
    echo "$host: editor at $editor_x,$editor_y, $editor_w pixels wide"
    expect_drawn "e2e-$host-editor" 2000 700 0 0 700 518

    # The bank bar's name box opens the browser over the editor.
    click_at 700 376 23
    await_change "e2e-$host-browser" "$p-editor.png" 20000 700 27 38 646 330
    expect_drawn "e2e-$host-browser" 5000 700 27 38 646 330

    # One click on a preset row loads it and the bar shows its name. The rows are 24 units high
    # below the search field; the first is the Default, already loaded, the second "Alpha E2E".
    click_at 700 449 112
    await_change "e2e-$host-loaded" "$p-browser.png" 200 700 256 14 240 19
    expect_drawn "e2e-$host-loaded" 100 700 256 14 240 19

    if [ "$host" = standalone ]; then
        # Save As by its keys, a name and Return: a new preset file in the bank.
        xdotool key --clearmodifiers ctrl+shift+s
        await_change "e2e-$host-save-as" "$p-loaded.png" 2000 700 27 38 646 330
        xdotool type --delay 20 "$saved_name"
        xdotool key Return
        local saved=""
        for _ in $(seq 100); do
            saved="$(find "$work/root" -name "$saved_name.Q85Preset" -type f | head -1)"
            [ -n "$saved" ] && break
            sleep 0.1
        done
        [ -n "$saved" ] || fail "Save As wrote no $saved_name.Q85Preset under the root"
        head -c 4 "$saved" | grep -q 'VC2!' || fail "$saved is not a preset file"
        echo "$host: saved $saved"
        await_change "e2e-$host-saved" "$p-save-as.png" 2000 700 27 38 646 330
    fi

    # Escape closes the browser.
    shot "$p-before-close.png"
    xdotool key Escape
    await_change "e2e-$host-closed" "$p-before-close.png" 20000 700 27 38 646 330

    # The help menu hangs below the Menu button at the right end of the top strip; its rows
    # are 22 units high below 4 units of padding, and it ends 4 units from the editor's edge.
    click_at 700 667 24
    await_change "e2e-$host-help-menu" "$p-closed.png" 1500 780 626 40 150 169
    click_at 780 706 77            # Manuals
    await_change "e2e-$host-manuals" "$p-help-menu.png" 500 780 626 40 150 169
    # A busy host may still be drawing the guides' page: its rows answer once it is drawn.
    await_still "e2e-$host-manuals-drawn" 780 626 40 150 169
    # Back, the header, the quick guide and a rule come before the guides.
    click_at 780 706 124           # EN - Dark
    for _ in $(seq 100); do [ -f "$Q85_E2E_OPENED" ] && break; sleep 0.1; done
    [ -f "$Q85_E2E_OPENED" ] || fail "the opener was never started for EN - Dark"
    local opened
    opened="$(cat "$Q85_E2E_OPENED")"
    [ "$opened" = "$guides/$guide_name" ] || fail "the opener got '$opened', not '$guides/$guide_name'"
    echo "$host: EN - Dark opened $opened ($guide_source)"
    shot "$p-guide-opened.png"

    # Mod Keys and About open over the blurred editor, and a click beside them closes each.
    local item row
    for item in mod-keys:99 about:55; do
        row="${item#*:}"
        item="${item%%:*}"
        # The picture to compare with is taken once the card before has faded out.
        await_still "e2e-$host-before-$item" 700 0 80 700 396
        click_at 700 667 24
        await_change "e2e-$host-menu-$item" "$p-before-$item.png" 1500 780 626 40 150 169
        click_at 780 706 "$row"
        await_change "e2e-$host-$item" "$p-before-$item.png" 20000 700 0 80 700 396
        # The left margin holds no control, so a repeated click is harmless: one that arrives
        # before the card takes clicks is sent again.
        for _ in $(seq 5); do
            click_at 700 8 150
            await_change "e2e-$host-$item-closed" "$p-$item.png" 20000 700 0 80 700 396 30 quiet && break
        done
        await_change "e2e-$host-$item-closed" "$p-$item.png" 20000 700 0 80 700 396
    done
    rm -f "$p"-before-*.png "$p"-menu-*.png
    echo "$host: browser, load, help menu, EN - Dark, Mod Keys and About all answered"
}

# The window of a host that ran before on this display (this script's or another test's) may
# still be closing; the picture and the clicks must find this host's own.
await_no_window()
{
    for _ in $(seq 100); do
        [ -z "$(find_window)" ] && return 0
        sleep 0.1
    done
    fail "a window named Q85 Tarv stays open from before"
}

# The Standalone application.
host=standalone
await_no_window
prepare_root
PATH="$work/bin:$PATH" "$standalone" >"$work/app.log" 2>&1 &
pid=$!
drive_editor
stop_process "$pid"
pid=""

# jalv.gtk3 shows the LV2's own X11 interface inside its window.
host=jalv
if ! command -v jalv.gtk3 >/dev/null; then
    [ -n "${CI:-}" ] && fail "no jalv.gtk3"
    echo "no jalv.gtk3: the jalv half skipped"
    exit 0
fi
if ldd "$lv2_folder/Q85 Tarv.lv2/"*.so 2>/dev/null | grep -qE 'lib(asan|ubsan|tsan)\.so'; then
    echo "jalv cannot run a plug-in built with sanitizers: the jalv half skipped"
    exit 0
fi
prepare_root
await_no_window
use_private_jack_server q85-e2e
start_jack_dummy_server "$work/jackd.log"
LV2_PATH="$lv2_folder" PATH="$work/bin:$PATH" jalv.gtk3 -n q85-e2e "$uri" >"$work/app.log" 2>&1 </dev/null &
pid=$!
drive_editor
echo "passed"
