#!/usr/bin/python3
"""End-to-end test of the worksheet's new-column gesture in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_formula_column_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of CUSTNO and NAME. A click in the top third of the heading band
at the right edge of CUSTNO inserts a column there and opens the formula
dialog; "CUSTNO*2" typed and OK give the column a calculated field, and
the worksheet then shows three columns, the new one with values in its
cells (a click on a NAME cell first ends the new column's selection).
A click on a cell of the new column makes it current; a double click on it
opens the formula dialog again for the column's formula, and Escape closes
it with the worksheet as it was. File > Exit without saving ends the program with exit code 0 and
nothing on its error output from the sanitizers.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_sample import run_on_sample  # noqa: E402
from e2e_test import (grid_geometry, make_worksheet, press_closing_key, settled_shot, steady_shot,  # noqa: E402
                      wait_window, wait_window_gone)


# The formula dialog's OK button, in window pixels from its top left.
OK = (455, 45)


def heading_top(pixels, width, x, top):
    """The first pixel row of the heading band above the first record row
    at x: up from the record row over the heading's face to the line that
    bounds it."""
    def at(y):
        return pixels[3 * (y * width + x):3 * (y * width + x) + 3]

    y = top - 2
    face = at(y)
    while y > 0 and at(y - 1) == face:
        y -= 1
    return y


def drive(p, display, work, window):
    make_worksheet(p, display, window, work, "Formula column", ("alt+a", "alt+a"))
    sheet = settled_shot(display, window, work, "sheet")
    width, height, _ = screenshot(display, window, os.path.join(work, "sheet.png"))
    columns, rows = grid_geometry(sheet, width, height)
    if len(columns) != 2 or not rows:
        fail(f"the worksheet shows columns {columns} and rows {rows[:3]} (see {work}/sheet.png):\n"
             f"{p.errors()}")
    (first_left, first_right), _ = columns
    top, bottom = rows[0]
    # One pixel right of the separator, in the band's top third.
    edge = first_right + 1
    band = heading_top(sheet, width, first_right - 3, top)
    xdotool(display, "mousemove", "--window", window, str(edge), str(band + 1))
    xdotool(display, "click", "1")
    dialog = wait_window(display, "^Formula", "the formula dialog")
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "type", "--window", dialog, "--delay", "40", "CUSTNO*2")
    time.sleep(1.0)
    settled_shot(display, dialog, work, "formula")
    # OK (the formula box takes Return as a new line).
    xdotool(display, "mousemove", "--window", dialog, str(OK[0]), str(OK[1]))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    wait_window_gone(display, dialog, "the formula dialog")
    # The new column is selected whole: a click on a NAME cell
    # selects that cell alone.
    seen = idle_count(p.idle_file)
    name_x, third_y = columns[1][1] - 10, (rows[2][0] + rows[2][1]) // 2
    xdotool(display, "mousemove", "--window", window, str(name_x), str(third_y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    shown = settled_shot(display, window, work, "calculated", lambda now: now != sheet)
    now_columns, now_rows = grid_geometry(shown, width, height)
    if len(now_columns) != 3:
        fail(f"the worksheet shows columns {now_columns}, not 3 (see {work}/calculated.png, "
             f"{work}/formula.png):\n{p.errors()}")
    left, right = now_columns[1]
    top, bottom = now_rows[0] if now_rows else rows[0]
    white = bytes((255, 255, 255))
    inked = sum(1 for y in range(top, bottom) for x in range(left, right)
                if shown[3 * (y * width + x):3 * (y * width + x) + 3] != white)
    if inked == 0:
        fail(f"the new column's first cell shows no value (see {work}/calculated.png):\n{p.errors()}")
    edit_cell_formula(p, display, window, work, ((left + right) // 2, (top + bottom) // 2))


def edit_cell_formula(p, display, window, work, cell):
    """A double click on the current cell of the calculated column opens the
    formula dialog; Escape closes it and the worksheet stays as it was."""
    x, y = (str(v) for v in cell)
    earlier = screenshot(display, window, os.path.join(work, "earlier.png"))[2]
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, x, y)
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    # The cell's frame moves to the clicked cell: wait for the repaint to end.
    time.sleep(0.5)
    before = steady_shot(display, window, os.path.join(work, "current.png"), lambda now: now != earlier)
    xdotool(display, "click", "--repeat", "2", "--delay", "80", "1")
    dialog = wait_window(display, "^Formula", "the formula dialog of the double-clicked cell")
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    press_closing_key(display, "Escape")
    p.wait_idle(seen)
    wait_window_gone(display, dialog, "the formula dialog of the double-clicked cell")
    after = settled_shot(display, window, work, "cancelled", lambda now: now == before)
    if after != before:
        fail(f"the worksheet changed after the cancelled formula dialog (see {work}/current.png, "
             f"{work}/cancelled.png):\n{p.errors()}")


def main():
    run_on_sample("e2e_formula_column_test.py", "kestrane-formula-column-", drive, "formula column end to end: ok")

if __name__ == "__main__":
    main()
