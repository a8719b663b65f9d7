#!/usr/bin/python3
"""End-to-end test of dragging a worksheet's cell onto another cell in the
real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_cell_drag_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. A click makes the first customer's NAME the
current cell; a press on it held still past the drag delay drags the cell,
and let go on the third customer's NAME it is written there (python3-dbfread
reads the table while the program runs); no other record changes. Then a
press moved away at once only selects: the table stays as it was. File > Exit
without saving ends the program cleanly.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worksheet_cells import run_worksheet  # noqa: E402
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import read_table, wait_for  # noqa: E402


def names(table):
    return [r["NAME"] for r in read_table(table)]


def press_and_drag(p, display, window, sheet, hold, to_row):
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, *sheet.middle(0, 0))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousedown", "1")
    time.sleep(hold)
    for row in range(1, to_row + 1):
        xdotool(display, "mousemove", "--window", window, *sheet.middle(0, row))
        time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    time.sleep(0.5)


def cell_drag_case(p, display, window, work, table, sheet):
    before = names(table)
    # Held still first: the cell is dragged and dropped on the third row.
    press_and_drag(p, display, window, sheet, 1.5, 2)
    expected = before[:2] + [before[0]] + before[3:]
    if not wait_for(lambda: names(table) == expected):
        fail(f"after the drag the names begin {names(table)[:4]}, not {expected[:4]}:\n{p.errors()}")
    # Moved away at once: a selection, nothing written.
    press_and_drag(p, display, window, sheet, 0, 2)
    time.sleep(1)
    if names(table) != expected:
        fail(f"a press moved at once changed the table to {names(table)[:4]}:\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_cell_drag_test.py", "kestrane-cell-drag-", "Drag", cell_drag_case,
                  "grid cell drag end to end: ok")
