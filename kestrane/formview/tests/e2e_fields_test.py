#!/usr/bin/python3
"""End-to-end tests of a check box and a drop-down list in browse mode, in
the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_fields_test.py PROGRAM

On a copy of the members document (tests/data: its form shows NAME, a
check box for the true/false field ACTIVE and TOWN; the first member, Ada,
is not active), the check box is found on screen by its frame and shows
cleared; a click on it shows it checked, Enter writes the record, and the
table read back with python3-dbfread holds Ada as active, the other members
as they were. A second click and Enter clear it again (the table says so).
File > Exit ends the program with exit code 0 and nothing on its error
output from the sanitizers.

Then, on a fresh copy, a click into Ada's TOWN opens its list control (an
editable combo box of TOWN's own distinct values) with the town chosen; a
click on its drop-down button drops the list, a click on the second town
(Bergen) picks it and Enter writes it: the form shows another text there
and the table read back holds Bergen for Ada, the other members as they
were.

Last, on a copy of members_list.ksr (TOWN's box a list kept on the view,
four rows high), browse shows TOWN's list with Ada's town chosen before
any click; a click on the row below (Bergen) chooses it, Enter writes the
record, and the table read back holds Bergen for Ada, the other members as
they were.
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
from xsession import IDLE_TIMEOUT, check_tools, fail, idle_count, screenshot, start_xvfb, xdotool  # noqa: E402
from e2e_test import (Program, exit_cleanly, frame_window, read_table, settled_shot, shot_until,  # noqa: E402
                      shown_windows, value_bands, wait_new_window)

DATA = os.path.join(HERE, "data")
BOX = 13  # the box image's cell, in pixels


def pixel(pixels, width, x, y):
    return pixels[3 * (y * width + x):3 * (y * width + x) + 3]


def dark(rgb):
    return max(rgb) < 80


def find_box(pixels, width, height):
    """The top-left corner of the first square of BOX pixels framed in black
    with a white middle row (the plain check box image), or None."""
    last = BOX - 1
    for y in range(height - BOX):
        for x in range(width - BOX):
            if not dark(pixel(pixels, width, x, y)):
                continue
            if not all(dark(pixel(pixels, width, x + i, y)) for i in range(BOX)):
                continue
            if not all(dark(pixel(pixels, width, x, y + i)) and dark(pixel(pixels, width, x + last, y + i))
                       for i in range(BOX)):
                continue
            if not all(dark(pixel(pixels, width, x + i, y + last)) for i in range(BOX)):
                continue
            if pixel(pixels, width, x + 1, y + 1) == bytes((255, 255, 255)):
                return x, y
    return None


def inked(pixels, width, corner):
    """Dark pixels inside the box's frame (the check mark)."""
    x0, y0 = corner
    return sum(1 for y in range(y0 + 2, y0 + BOX - 2) for x in range(x0 + 2, x0 + BOX - 2)
               if dark(pixel(pixels, width, x, y)))


def wait_table(table, wanted):
    deadline = time.time() + IDLE_TIMEOUT
    rows = read_table(table)
    while not wanted(rows) and time.time() < deadline:
        time.sleep(0.3)
        rows = read_table(table)
    return rows


def start_on_copy(program, display, work, document):
    """The program on a copy of document and the members table in work: the
    program, its frame window, the table's path and its rows before."""
    os.makedirs(work)
    for name in (document, "members.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    table = os.path.join(work, "members.dbf")
    before = read_table(table)
    p = Program(program, display, work, [os.path.join(work, document)])
    p.wait_idle()
    return p, frame_window(display), table, before


def enter_writes_bergen(p, display, window, table, before, what, pictures):
    """Enter writes the record: the table read back holds Bergen for Ada,
    the other members as they were."""
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "Return")
    p.wait_idle(seen)
    rows = wait_table(table, lambda rows: rows[0]["TOWN"] == "Bergen")
    expected = [dict(before[0], TOWN="Bergen")] + before[1:]
    if rows != expected:
        fail(f"the table after {what} and Enter is {rows}, not {expected} (see {pictures}):\n{p.errors()}")


def finish(p, display, window):
    """File > Exit ends the program cleanly, with no sanitizer report."""
    exit_cleanly(p, display, window)
    errors = p.errors()
    if "Sanitizer" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def toggle(p, display, window, work, corner, name, was):
    """A click on the box and Enter; the screenshot once the box changed.
    The click waits past the double-click time, so that two toggles in a
    row stay two single clicks."""
    time.sleep(1.0)
    x, y = corner[0] + BOX // 2, corner[1] + BOX // 2
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    png = os.path.join(work, name + ".png")
    width = screenshot(display, window, png)[0]
    shown = shot_until(display, window, png, lambda now: (inked(now, width, corner) > 0) != was)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "Return")
    p.wait_idle(seen)
    return shown, width


def run_checkbox_case(program, display, work):
    p, window, table, before = start_on_copy(program, display, work, "members.ksr")
    width, height, _ = screenshot(display, window, os.path.join(work, "shown.png"))
    shown = settled_shot(display, window, work, "shown", lambda now: find_box(now, width, height))
    corner = find_box(shown, width, height)
    if corner is None:
        fail(f"no check box on the form (see {work}/shown.png):\n{p.errors()}")
    if inked(shown, width, corner):
        fail(f"Ada's box shows checked before the click (see {work}/shown.png)")
    checked, width = toggle(p, display, window, work, corner, "checked", False)
    if not inked(checked, width, corner):
        fail(f"the click did not check the box (see {work}/checked.png):\n{p.errors()}")
    rows = wait_table(table, lambda rows: rows[0]["ACTIVE"] is True)
    expected = [dict(before[0], ACTIVE=True)] + before[1:]
    if rows != expected:
        fail(f"the table after the click and Enter is {rows}, not {expected}:\n{p.errors()}")
    cleared, width = toggle(p, display, window, work, corner, "cleared", True)
    if inked(cleared, width, corner):
        fail(f"a second click did not clear the box (see {work}/cleared.png):\n{p.errors()}")
    rows = wait_table(table, lambda rows: rows[0]["ACTIVE"] is False)
    if rows != before:
        fail(f"the table after the second click is {rows}, not {before}:\n{p.errors()}")
    finish(p, display, window)


HIGHLIGHT = bytes((0, 0, 128))  # the chosen text's background
EDGE = 40  # title bars begin left of this x; the form's values right of it


def highlight_end(pixels, width, y):
    """The last x of row y in the chosen text's colour, or None."""
    xs = [x for x in range(width) if pixel(pixels, width, x, y) == HIGHLIGHT]
    return xs[-1] if xs else None


def white_run_end(pixels, width, y, x):
    """The last x of the run of white pixels at row y that starts at or
    after x, or None."""
    white = bytes((255, 255, 255))
    while x < width and pixel(pixels, width, x, y) != white:
        x += 1
    if x >= width:
        return None
    while x + 1 < width and pixel(pixels, width, x + 1, y) == white:
        x += 1
    return x


def run_combo_case(program, display, work):
    p, window, table, before = start_on_copy(program, display, work, "members.ksr")
    width, height, _ = screenshot(display, window, os.path.join(work, "form.png"))
    shown = settled_shot(display, window, work, "form", lambda now: len(value_bands(now, width, height)) >= 2)
    bands = value_bands(shown, width, height)
    if len(bands) < 2:
        fail(f"the form shows {len(bands)} values, not NAME and TOWN (see {work}/form.png):\n{p.errors()}")
    town = bands[-1]
    y = (town[0] + town[1]) // 2
    # A click into the value opens the list control over it, its text chosen.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, "95", str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    opened = shot_until(display, window, os.path.join(work, "opened.png"),
                        lambda now: highlight_end(now, width, y) is not None)
    chosen = highlight_end(opened, width, y)
    edge = white_run_end(opened, width, y, chosen + 1) if chosen is not None else None
    if edge is None:
        fail(f"the click showed no list control (see {work}/opened.png):\n{p.errors()}")
    # Its drop-down button stands right of the field.
    time.sleep(1.0)
    before_windows = shown_windows(display)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(edge + 4), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    dropped = wait_new_window(display, before_windows, "the drop-down list")
    time.sleep(0.5)
    lw, lh, list_pixels = screenshot(display, dropped, os.path.join(work, "dropped.png"))
    # The rows of text in the list: the second town is the second.
    inked_rows = [yy for yy in range(lh) if any(dark(pixel(list_pixels, lw, xx, yy)) or
                                                pixel(list_pixels, lw, xx, yy) == HIGHLIGHT
                                                for xx in range(2, lw - 2))]
    text_rows, start = [], None
    for yy in range(lh + 1):
        inside = yy in inked_rows
        if inside and start is None:
            start = yy
        elif not inside and start is not None:
            text_rows.append((start, yy - 1))
            start = None
    text_rows = [r for r in text_rows if 4 <= r[1] - r[0] < lh // 2]  # letters, not the frame's lines
    if len(text_rows) < 2:
        fail(f"the dropped list shows {len(text_rows)} rows (see {work}/dropped.png):\n{p.errors()}")
    second = (text_rows[1][0] + text_rows[1][1]) // 2
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dropped, "10", str(second))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    settled_shot(display, window, work, "picked")
    enter_writes_bergen(p, display, window, table, before, "the pick", f"{work}/dropped.png, {work}/picked.png")
    stored = settled_shot(display, window, work, "stored")
    band = lambda pixels: pixels[3 * town[0] * width:3 * (town[1] + 1) * width]  # noqa: E731
    if band(stored) == band(shown):
        fail(f"the form still shows the old town (see {work}/stored.png)")
    finish(p, display, window)


def highlight_band(pixels, width, height):
    """The first run of rows whose chosen-text colour begins right of the
    window's edge (a list's chosen row, not a title bar): (top, bottom) and
    the x range of that colour in its first row, or None."""
    def span(y):
        xs = [x for x in range(width) if pixel(pixels, width, x, y) == HIGHLIGHT]
        return (xs[0], xs[-1]) if xs and xs[0] >= EDGE else None
    rows = [y for y in range(height) if span(y)]
    if not rows:
        return None
    top = bottom = rows[0]
    while bottom + 1 in rows:
        bottom += 1
    return (top, bottom) + span(top)


def run_list_case(program, display, work):
    p, window, table, before = start_on_copy(program, display, work, "members_list.ksr")
    width, height, _ = screenshot(display, window, os.path.join(work, "list.png"))
    # Browse shows TOWN's list on the form, Ada's town chosen in it: no
    # click was needed.
    shown = settled_shot(display, window, work, "list",
                         lambda now: highlight_band(now, width, height) is not None)
    band = highlight_band(shown, width, height)
    if band is None:
        fail(f"the form shows no list with a chosen town (see {work}/list.png):\n{p.errors()}")
    top, bottom, left, right = band
    row = bottom - top + 1
    # A click on the row below the chosen one (Bergen) chooses it.
    time.sleep(1.0)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str((left + right) // 2), str(bottom + 1 + row // 2))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    chosen = shot_until(display, window, os.path.join(work, "chosen.png"),
                        lambda now: (highlight_band(now, width, height) or (0,))[0] > bottom)
    moved = highlight_band(chosen, width, height)
    if moved is None or moved[0] <= bottom:
        fail(f"the click did not choose the next row (see {work}/list.png, {work}/chosen.png):\n{p.errors()}")
    enter_writes_bergen(p, display, window, table, before, "the choice", f"{work}/chosen.png")
    finish(p, display, window)


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_fields_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-checkbox-") as work:
            run_checkbox_case(program, display, os.path.join(work, "checkbox"))
            run_combo_case(program, display, os.path.join(work, "combo"))
            run_list_case(program, display, os.path.join(work, "list"))
    finally:
        xvfb.kill()
    print("check box, drop-down list and list box end to end: ok")


if __name__ == "__main__":
    main()
