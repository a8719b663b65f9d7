#!/usr/bin/python3
"""End-to-end test of Records > Fill Field on a worksheet's column in the
real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_fill_column_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. A click on the TOWN heading selects that column;
Records > Fill Field opens the fill dialog ("Fill Field") with TOWN
proposed; "Oslo" typed into the value and Return on the formula check box
press OK. The table read back with python3-dbfread then holds Oslo as the
town of every customer, the names as they were, and the worksheet shows
Oslo in its TOWN cells. File > Exit without saving ends the program
cleanly.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "formview", "tests"))
from worksheet_cells import Sheet, run_worksheet  # noqa: E402
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import read_table, wait_for  # noqa: E402
from e2e_fill_field_test import fill_by_dialog  # noqa: E402


def fill_column_case(p, display, window, work, table, sheet):
    before = read_table(table)
    town = sheet.columns[1]
    # The heading band stands just above the first record row.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str((town[0] + town[1]) // 2), str(sheet.rows[0][0] - 6))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    # The field list has the focus on the proposed field.
    fill_by_dialog(p, display, window, (), "Oslo")
    expected = [dict(r, TOWN="Oslo") for r in before]
    if not wait_for(lambda: read_table(table) == expected):
        fail(f"the table after the fill is {read_table(table)[:3]}..., not every TOWN Oslo with the names "
             f"kept:\n{p.errors()}")
    # The rows are read again: the TOWN cells now differ from before.
    os.makedirs(os.path.join(work, "filled"))
    filled = Sheet(display, window, os.path.join(work, "filled"))
    if len(filled.columns) != 2 or filled.pixels == sheet.pixels:
        fail(f"the worksheet does not show the filled column (see {work}/filled/sheet.png):\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_fill_column_test.py", "kestrane-fill-column-", "Fill", fill_column_case,
                  "grid fill column end to end: ok")
