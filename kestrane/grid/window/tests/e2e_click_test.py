#!/usr/bin/python3
"""End-to-end test of clicks on the grid window's cells in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_click_test.py PROGRAM

On a copy of the sample customers table, File > Define Fields opens the
field-definition dialog, whose field list is a grid window. A click on a
cell makes it the current cell, which the grid frames (thick black lines
along the cell's top and bottom), and opens its in-place editor, whose
black border then lies one line higher; no editor stays over another cell. Cases: a name cell, a type cell, and a
type cell below the one whose editor (the dialog's list of types, laid over
the cell) the click before opened, then a name cell again. Cancel
closes the dialog; the program ends cleanly.
"""

import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
for folder in (("platform", "testkit", "e2e"), ("kestrane", "winmgr", "tests"), ("kestrane", "datadlg", "tests"),
               ("kestrane", "hqform", "tests")):
    sys.path.insert(0, os.path.join(ROOT, *folder))
from xsession import check_tools, fail, idle_count, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import click, exit_cleanly, wait_window_gone  # noqa: E402
from e2e_exchange_test import open_dialog, start_on_sample  # noqa: E402
from e2e_fields_test import GRID, OPTIONS_COLUMN, grid_cells, layout  # noqa: E402

BLACK = bytes((0, 0, 0))
# The frame's top line lies this far above a row's middle; it is checked
# this far either side of a column's middle (where no text reaches).
FRAME_ABOVE = 8
FRAME_HALF = 15
CANCEL = (284, 22)


def framed(shot, width, rows, columns, column, row):
    """Whether the cell shows the current cell's frame or its editor's."""
    x0 = columns[column]
    return any(all(shot[3 * (y * width + x):3 * (y * width + x) + 3] == BLACK
                   for x in range(x0 - FRAME_HALF, x0 + FRAME_HALF + 1))
               for y in (rows[row] - FRAME_ABOVE, rows[row] - FRAME_ABOVE - 1))


def current_cell(display, dialog, png, rows, columns):
    """The framed cell (column, row), or None."""
    width, _, shot = screenshot(display, dialog, png)
    cells = [(c, r) for r in range(len(rows) - 1) for c in range(len(columns))
             if framed(shot, width, rows, columns, c, r)]
    return cells[0] if len(cells) == 1 else None


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_click_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-grid-") as work:
            p, window, _, _, _ = start_on_sample(program, display, work)
            dialog = open_dialog(p, display, window, ("alt+f", "d"), "Define Fields")
            at = layout(display, dialog, os.path.join(work, "dialog.png"))
            gx, gy = at(*GRID)
            width, height, pixels = screenshot(display, dialog, os.path.join(work, "grid.png"))
            cells = grid_cells(pixels, width, height, gx, gy, at(OPTIONS_COLUMN, GRID[1])[0])
            if not cells or len(cells[0]) < 6 or len(cells[1]) < 3:
                fail(f"the grid shows no rows and columns (see {work}/grid.png):\n{p.errors()}")
            rows, columns = cells
            # (what is done, the cell clicked and then current)
            for name, cell in (("name", (0, 2)), ("type", (1, 3)), ("open editor", (1, 1)),
                               ("below the editor", (1, 3)), ("name again", (0, 4))):
                x, y = columns[cell[0]], rows[cell[1]]
                click(p, display, dialog, x, y)
                time.sleep(0.3)
                png = os.path.join(work, name.replace(" ", "_") + ".png")
                got = current_cell(display, dialog, png, rows, columns)
                if got != cell:
                    fail(f"a click on cell {cell} ({name}) left {got} current (see {png}):\n{p.errors()}")
            seen = idle_count(p.idle_file)
            xdotool(display, "mousemove", "--window", dialog, *map(str, at(CANCEL[0] + 25, CANCEL[1] + 7)))
            xdotool(display, "click", "1")
            wait_window_gone(display, dialog, "the Define Fields dialog")
            p.wait_idle(seen)
            exit_cleanly(p, display, window)
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
