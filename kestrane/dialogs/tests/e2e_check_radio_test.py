#!/usr/bin/python3
"""End-to-end test of a field shown as radio buttons, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_check_radio_test.py PROGRAM

On a copy of the members document of the form view's fixtures (its form
shows NAME, a check box for ACTIVE and TOWN, whose box lists TOWN's own
values: Arendal, Bergen, Tromso), View > Design; a right click on TOWN's
box opens the context menu, whose entry Radio Buttons... (R) opens the
radio-button values with the three towns; OK takes them. Browse shows
three rows of buttons where the box stood, and the table is as it was.
Ctrl+S saves the document; opened again, the form shows the three buttons.
File > Exit ends the program with exit code 0 and nothing on its error
output from the sanitizers.
"""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import IDLE_TIMEOUT, check_tools, fail, idle_count, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (Program, exit_cleanly, frame_window, read_table, settled_shot, shown_windows,  # noqa: E402
                      value_bands, wait_new_window, wait_window_gone)

DATA = os.path.join(ROOT, "kestrane", "formview", "tests", "data")
LEFT, RIGHT = 12, 400  # the columns searched for the buttons (inside the frame's borders)
BELOW = 90  # the rows searched below the top of TOWN's box


def dark(pixels, width, x, y):
    i = 3 * (y * width + x)
    return max(pixels[i:i + 3]) < 80


def text_rows(pixels, width, top, bottom):
    """The runs of rows (top, bottom) holding dark pixels in the searched
    columns between top and bottom."""
    runs, start = [], None
    for y in range(top, bottom + 1):
        inked = y <= bottom - 1 and any(dark(pixels, width, x, y) for x in range(LEFT, RIGHT))
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            runs.append((start, y - 1))
            start = None
    return runs


def buttons_shown(pixels, width, height, town_top):
    return text_rows(pixels, width, town_top - 3, min(height - 1, town_top + BELOW))


def run_radio_case(program, display, work):
    os.makedirs(work)
    for name in ("members.ksr", "members.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    table = os.path.join(work, "members.dbf")
    document = os.path.join(work, "members.ksr")
    before = read_table(table)
    p = Program(program, display, work, [document])
    p.wait_idle()
    window = frame_window(display)
    width, height, _ = screenshot(display, window, os.path.join(work, "form.png"))
    shown = settled_shot(display, window, work, "form", lambda now: len(value_bands(now, width, height)) >= 2)
    bands = value_bands(shown, width, height)
    if len(bands) < 2:
        fail(f"the form shows {len(bands)} values, not NAME and TOWN (see {work}/form.png):\n{p.errors()}")
    town = bands[-1]
    y = (town[0] + town[1]) // 2
    if len(buttons_shown(shown, width, height, town[0])) != 1:
        fail(f"TOWN's place holds more than its box before (see {work}/form.png)")

    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda now: now != shown)
    # The right button on TOWN's value: the context menu's last entry.
    before_windows = shown_windows(display)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, "95", str(y))
    xdotool(display, "click", "3")
    p.wait_idle(seen)
    menu = wait_new_window(display, before_windows, "the context menu")
    if xdotool(display, "getwindowname", menu)[1].strip() == "Kestrane":
        # The language module has no model of the design view's context
        # menus yet: its message comes first, the program's own entries
        # follow.
        xdotool(display, "key", "--window", menu, "Return")
        wait_window_gone(display, menu, "the missing menu's message")
        menu = wait_new_window(display, before_windows, "the context menu")
    time.sleep(0.5)
    screenshot(display, menu, os.path.join(work, "menu.png"))
    # The menu follows the keys of the frame, which has the focus.
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "r")
    wait_window_gone(display, menu, "the context menu")
    dialog = wait_new_window(display, before_windows, "the radio-button values")
    time.sleep(0.5)
    values_width = screenshot(display, dialog, os.path.join(work, "values.png"))[0]
    # OK: the top button on the right.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dialog, str(values_width - 60), "43")
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    wait_window_gone(display, dialog, "the radio-button values")
    settled_shot(display, window, work, "converted", lambda now: now != design)

    p.keys(display, window, "alt+v", "b")
    buttons = settled_shot(display, window, work, "buttons",
                           lambda now: len(buttons_shown(now, width, height, town[0])) == 3)
    rows = buttons_shown(buttons, width, height, town[0])
    if len(rows) != 3:
        fail(f"browse shows {len(rows)} rows at TOWN's place, not three buttons (see {work}/values.png, "
             f"{work}/buttons.png):\n{p.errors()}")
    if read_table(table) != before:
        fail(f"the table changed: {read_table(table)}, not {before}")
    saved_at = os.path.getmtime(document)
    p.keys(display, window, "ctrl+s")
    deadline = time.time() + IDLE_TIMEOUT
    while os.path.getmtime(document) == saved_at and time.time() < deadline:
        time.sleep(0.3)
    if os.path.getmtime(document) == saved_at:
        fail(f"Ctrl+S did not write {document}:\n{p.errors()}")
    exit_cleanly(p, display, window)
    check_errors(p)

    # Opened again, the form shows the buttons.
    p = Program(program, display, work, [document])
    p.wait_idle()
    window = frame_window(display)
    reopened = settled_shot(display, window, work, "reopened",
                            lambda now: len(buttons_shown(now, width, height, town[0])) == 3)
    if len(buttons_shown(reopened, width, height, town[0])) != 3:
        fail(f"the reopened document does not show the three buttons (see {work}/reopened.png):\n{p.errors()}")
    exit_cleanly(p, display, window)
    check_errors(p)


def check_errors(p):
    errors = p.errors()
    if "Sanitizer" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_check_radio_test.py PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-check-radio-") as work:
            run_radio_case(program, display, os.path.join(work, "radio"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
