#!/usr/bin/python3
"""End-to-end test of duplicating a worksheet in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_duplicate_view_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes the
worksheet "Sheet" of NAME and TOWN. Edit > Duplicate View makes the copy
"Copy of Sheet" the view shown: the document window changes (its caption
and view tabs name the copy) and still shows the grid of the two columns
and their rows. File > Exit without saving ends the program cleanly.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worksheet_cells import Sheet, run_worksheet  # noqa: E402
from xsession import fail  # noqa: E402
from e2e_test import settled_shot  # noqa: E402


def duplicate_case(p, display, window, work, table, sheet):
    p.keys(display, window, "alt+e", "d")
    os.makedirs(os.path.join(work, "copy"))
    shown = settled_shot(display, window, os.path.join(work, "copy"), "shown", lambda pixels: pixels != sheet.pixels)
    if shown == sheet.pixels:
        fail(f"Edit > Duplicate View changed nothing (see {work}/copy/shown.png):\n{p.errors()}")
    copy = Sheet(display, window, os.path.join(work, "copy"))
    if len(copy.columns) != 2 or len(copy.rows) < 3:
        fail(f"the copy shows columns {copy.columns} and rows {copy.rows[:3]} "
             f"(see {work}/copy/sheet.png):\n{p.errors()}")
    if copy.columns != sheet.columns:
        fail(f"the copy's columns {copy.columns} are not the worksheet's {sheet.columns}:\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_duplicate_view_test.py", "kestrane-duplicate-", "Sheet", duplicate_case,
                  "grid duplicate view end to end: ok")
