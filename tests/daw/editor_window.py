#!/usr/bin/env python3
"""The plug-in's editor in Ardour's plug-in window, as the X server shows it.

  editor_window.py open-at-start SESSION_FILE WINDOW_NAME
      marks the plug-in's window in the saved session as open, so that Ardour opens it with
      the session (the state Ardour itself keeps for a window left open)
  editor_window.py follow FORMAT SNAPSHOT_FOLDER
      waits for Ardour's window of the plug-in, resizes it as a user would, and checks after
      each resize that the editor keeps 780:577 within a pixel or two, fits inside the window
      and fills it on one side, within the editor's limits; for VST3 the window also follows
      the editor, so that none of it stays black. Writes a PNG of each state.

The editor's size is read from the picture: the plug-in's wrapper paints black where its window
is larger than the editor. Prints the sizes measured, then one line per failed check; exits 1
on any failure. Standard library and the X tools (xdotool, xwininfo, ImageMagick's import).
"""

import re
import struct
import subprocess
import sys
import time
import xml.etree.ElementTree as ET
import zlib

DESIGN_WIDTH, DESIGN_HEIGHT = 780, 577
MIN_WIDTH, MIN_HEIGHT = 410, 303
MAX_WIDTH, MAX_HEIGHT = 3120, 2308
DISPLAY_SHARE = 0.9
TOLERANCE = 2   # pixels of rounding between host, wrapper and editor


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, timeout=30).stdout


def open_at_start(session_file, window_name):
    tree = ET.parse(session_file)
    extra = tree.getroot().find("Extra")
    if extra is None:
        extra = ET.SubElement(tree.getroot(), "Extra")
    ui = extra.find("UI")
    if ui is None:
        ui = ET.SubElement(extra, "UI")
    ET.SubElement(ui, "Window", {"name": window_name, "visible": "1", "x-off": "0", "y-off": "0",
                                 "x-size": "-1", "y-size": "-1", "custom-ui": "1"})
    tree.write(session_file, xml_declaration=True, encoding="UTF-8")


def geometry(window):
    """(x, y, width, height) of a window on the screen."""
    text = run("xwininfo", "-id", window).decode()
    value = lambda label: int(re.search(label + r":\s+(-?\d+)", text).group(1))
    return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))


def plugin_area(window):
    """The child of Ardour's plug-in window that holds the plug-in's own window."""
    text = run("xwininfo", "-children", "-id", window).decode()
    children = re.findall(r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)[+-]", text, re.M)
    # Ardour's window has the area and a 1 x 1 focus window.
    areas = [c[0] for c in children if int(c[1]) > 1 and int(c[2]) > 1]
    return areas[0] if len(areas) == 1 else None


def screen_size():
    text = run("xdpyinfo").decode()
    match = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", text)
    return int(match.group(1)), int(match.group(2))


def grab(window):
    """(width, height, rgb bytes) of what the screen shows of the window."""
    data = run("import", "-window", window, "-depth", "8", "ppm:-")
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(match.group(1)), int(match.group(2))
    return width, height, data[match.end():match.end() + width * height * 3]


def painted_box(picture):
    """The smallest box holding every pixel that is not black: the editor."""
    width, height, rgb = picture
    row_bytes = width * 3
    rows = [y for y in range(height) if rgb[y * row_bytes:(y + 1) * row_bytes].strip(b"\0")]
    if not rows:
        return None
    left, right = width, -1
    for y in rows:
        row = rgb[y * row_bytes:(y + 1) * row_bytes]
        first = len(row) - len(row.lstrip(b"\0"))
        last = len(row.rstrip(b"\0")) - 1
        left, right = min(left, first // 3), max(right, last // 3)
    return left, rows[0], right - left + 1, rows[-1] - rows[0] + 1


def write_png(path, picture):
    width, height, rgb = picture
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    chunk = lambda kind, body: (struct.pack(">I", len(body)) + kind + body
                                + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def settled(read, seconds=8.0, quiet=0.6):
    """read() once it has given the same answer for `quiet` seconds, or None after `seconds`."""
    end = time.monotonic() + seconds
    last, since = None, time.monotonic()
    while time.monotonic() < end:
        value = read()
        now = time.monotonic()
        if value != last:
            last, since = value, now
        elif now - since >= quiet:
            return value
        time.sleep(0.1)
    return None


def expected_editor(area, limits):
    """The largest size of the editor's aspect inside the area, kept to the limits."""
    max_width, max_height = limits
    width = min(area[0], area[1] * DESIGN_WIDTH / DESIGN_HEIGHT)
    width = max(MIN_WIDTH, min(max_width, max_height * DESIGN_WIDTH / DESIGN_HEIGHT, width))
    return width, width * DESIGN_HEIGHT / DESIGN_WIDTH


def follow(fmt, snapshots):
    failures = []
    end = time.monotonic() + 30
    window = None
    while window is None and time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--name", rf"Q85 Tarv.*\[{fmt}\]"],
                               capture_output=True, timeout=30).stdout.split()
        window = found[0].decode() if found else None
        if window is None:
            time.sleep(0.2)
    if window is None:
        print(f"FAILED: Ardour showed no {fmt} window of the plug-in")
        return 1

    screen = screen_size()
    limits = (min(MAX_WIDTH, int(DISPLAY_SHARE * screen[0])), min(MAX_HEIGHT, int(DISPLAY_SHARE * screen[1])))
    # Sizes of Ardour's window: the opening size, then grown with room below the editor, wider
    # than the aspect, past the editor's largest size, and shrunk again. Ardour's window keeps
    # its opening size as its least, so the steps stay above it.
    steps = [None, (1100, 880), (1300, 700), (screen[0] - 40, screen[1] - 50), (900, 700), (800, 650)]
    run("xdotool", "windowmove", window, "0", "0")
    for step in steps:
        if step is not None:
            run("xdotool", "windowsize", window, str(step[0]), str(step[1]))
        sizes = settled(lambda: (geometry(window), plugin_area(window) and geometry(plugin_area(window))))
        area_window = plugin_area(window)
        name = "open" if step is None else f"window-{step[0]}x{step[1]}"
        if sizes is None or area_window is None:
            failures.append(f"{name}: Ardour's window did not settle")
            continue
        host, area = sizes[0][2:], sizes[1][2:]
        box = settled(lambda: painted_box(grab(area_window)), quiet=0.4)
        picture = grab(area_window)
        write_png(f"{snapshots}/ardour-{fmt.lower()}-{name}.png", picture)
        asked = "opened" if step is None else f"asked {step[0]} x {step[1]}"
        if box is None:
            failures.append(f"{name}: nothing of the editor is drawn")
            continue
        editor = box[2:]
        print(f"{fmt} {asked}: window {host[0]} x {host[1]}, plug-in area {area[0]} x {area[1]},"
              f" editor {editor[0]} x {editor[1]} at {box[0]},{box[1]}")

        want = expected_editor(area, limits)
        if abs(editor[1] - editor[0] * DESIGN_HEIGHT / DESIGN_WIDTH) > TOLERANCE:
            failures.append(f"{name}: editor {editor[0]} x {editor[1]} is not of 780:577")
        if box[0] + editor[0] > area[0] + TOLERANCE or box[1] + editor[1] > area[1] + TOLERANCE:
            failures.append(f"{name}: editor {editor[0]} x {editor[1]} at {box[0]},{box[1]} is cut off by the plug-in area {area[0]} x {area[1]}")
        if abs(editor[0] - want[0]) > TOLERANCE or abs(editor[1] - want[1]) > TOLERANCE:
            failures.append(f"{name}: editor {editor[0]} x {editor[1]} in the area {area[0]} x {area[1]},"
                            f" not the {want[0]:.0f} x {want[1]:.0f} that fits (limits {limits[0]} x {limits[1]})")
        if step is None and (editor[0], editor[1]) != (DESIGN_WIDTH, DESIGN_HEIGHT):
            failures.append(f"opened at {editor[0]} x {editor[1]}, not 780 x 577")
        if fmt == "VST3" and (abs(area[0] - editor[0]) > TOLERANCE or abs(area[1] - editor[1]) > TOLERANCE):
            failures.append(f"{name}: Ardour's plug-in area {area[0]} x {area[1]} did not follow the editor {editor[0]} x {editor[1]}")

    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "open-at-start":
        open_at_start(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 4 and sys.argv[1] == "follow":
        sys.exit(follow(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(__doc__)
