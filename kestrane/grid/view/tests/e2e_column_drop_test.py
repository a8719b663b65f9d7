#!/usr/bin/python3
"""End-to-end test of dragging a column out of a worksheet in the real
program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_column_drop_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. A click on TOWN's heading selects the column; a
second press on it, dragged up off the worksheet and let go, takes the
column out: the worksheet shows NAME alone. Edit > Undo brings TOWN back.
The table itself never changes. File > Exit without saving ends the program
cleanly.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worksheet_cells import Sheet, run_worksheet  # noqa: E402
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import read_table  # noqa: E402


def column_drop_case(p, display, window, work, table, sheet):
    before = read_table(table)
    town = sheet.columns[1]
    x = (town[0] + town[1]) // 2
    # The heading band stands just above the first record row.
    y = sheet.rows[0][0] - 6
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousedown", "1")
    for dx, dy in ((6, -2), (12, -20), (12, -60), (12, -90)):
        xdotool(display, "mousemove", "--window", window, str(x + dx), str(max(y + dy, 1)))
        time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    dropped = Sheet(display, window, work)
    if len(dropped.columns) != 1:
        fail(f"after TOWN was dragged off the worksheet it shows columns {dropped.columns}, not one "
             f"(see {work}/sheet.png):\n{p.errors()}")
    p.keys(display, window, "alt+e", "u")
    undone = Sheet(display, window, work)
    if len(undone.columns) != 2:
        fail(f"Edit > Undo shows columns {undone.columns}, not NAME and TOWN again "
             f"(see {work}/sheet.png):\n{p.errors()}")
    if read_table(table) != before:
        fail(f"taking the column out of the worksheet changed the table:\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_column_drop_test.py", "kestrane-column-drop-", "Columns", column_drop_case,
                  "grid column drop end to end: ok")
