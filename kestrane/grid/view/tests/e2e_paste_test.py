#!/usr/bin/python3
"""End-to-end test of copying and pasting cells in a worksheet of the real
program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_paste_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. The mouse drags over the first three rows and
both columns, Edit > Copy copies them; Records > Go to Record shows the last
customer, a click on its NAME cell makes it current, and Edit > Paste writes
the three copied rows from there: the last customer takes the first copied
row and two new records the other two (python3-dbfread reads the table while
the program runs), and the screen shows them. Edit > Undo writes the last
customer's old NAME and TOWN back. File > Exit without saving ends the
program cleanly.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worksheet_cells import run_worksheet  # noqa: E402
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import go_to_record, grid_geometry, read_table, settled_shot, wait_for  # noqa: E402


def names_and_towns(table):
    return [(r["NAME"], r["TOWN"]) for r in read_table(table)]


def paste_case(p, display, window, work, table, sheet):
    before = names_and_towns(table)
    last = len(before) - 1
    width, height = sheet.width, sheet.height
    # A drag from the first row's NAME to the third row's TOWN.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, *sheet.middle(0, 0))
    xdotool(display, "mousedown", "1")
    for step in (1, 2):
        xdotool(display, "mousemove", "--window", window, *sheet.middle(1, step))
        time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    settled_shot(display, window, work, "selected", lambda shown: shown != sheet.pixels)
    p.keys(display, window, "alt+e", "c")
    go_to_record(p, display, window, len(before))
    shown = settled_shot(display, window, work, "last")
    _, last_rows = grid_geometry(shown, width, height)
    if not last_rows:
        fail(f"no rows shown after going to the last record (see {work}/last.png):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, *sheet.middle(0, len(last_rows) - 1, last_rows))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    p.keys(display, window, "Escape")
    p.keys(display, window, "alt+e", "p")
    expected = before[:last] + before[0:3]
    if not wait_for(lambda: names_and_towns(table) == expected):
        fail(f"after Edit > Paste the table holds {names_and_towns(table)[last - 1:]}, not "
             f"{expected[last - 1:]} (see {work}/last.png):\n{p.errors()}")
    pasted = settled_shot(display, window, work, "pasted", lambda s: s != shown)
    _, pasted_rows = grid_geometry(pasted, width, height)
    if len(pasted_rows) < len(last_rows) + 2 and pasted == shown:
        fail(f"the worksheet does not show the pasted rows (see {work}/pasted.png)")
    p.keys(display, window, "alt+e", "u")
    undone = before + before[1:3]
    if not wait_for(lambda: names_and_towns(table) == undone):
        fail(f"after Edit > Undo the table holds {names_and_towns(table)[last - 1:]}, not "
             f"{undone[last - 1:]}:\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_paste_test.py", "kestrane-paste-", "Paste", paste_case, "grid paste end to end: ok")
