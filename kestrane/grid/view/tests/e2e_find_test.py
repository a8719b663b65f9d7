#!/usr/bin/python3
"""End-to-end test of finding records from a worksheet in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_find_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. Find > Find turns its rows into one empty
request row; a customer's name typed into the first cell and Return run the
find: the worksheet then shows only that customer's row. Find > Show All
Records brings every row back. A click on TOWN's heading selects the column;
Sort > Sort Ascending, then Sort > Sort Descending, put the rows in order of
their towns each time with the column still selected: Edit > Copy puts just
the towns on the desktop's clipboard (read with xclip), in the new order.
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
from e2e_test import read_table, wait_for  # noqa: E402
from e2e_crosstab_test import clipboard, crosstab_lines  # noqa: E402


def unique_name(names):
    """A name of letters and blanks that no other name begins with (so the
    find's text matches exactly one customer however the condition reads)."""
    for name in names:
        if name and name.replace(" ", "").isalpha() and \
                sum(1 for other in names if other.lower().startswith(name.lower())) == 1:
            return name
    fail(f"no customer name fits the find: {names}")


def find_case(p, display, window, work, table, sheet):
    names = [row["NAME"].strip() for row in read_table(table)]
    shown = len(sheet.rows)
    target = unique_name(names[1:] + names[:1])

    p.keys(display, window, "alt+i", "f")
    requests = Sheet(display, window, work, rows=1)
    if len(requests.rows) != 1 or len(requests.columns) != 2:
        fail(f"Find > Find shows rows {requests.rows} and columns {requests.columns}, not one request row "
             f"(see {work}/sheet.png):\n{p.errors()}")

    seen = idle_count(p.idle_file)
    xdotool(display, "type", "--window", window, "--delay", "40", target)
    p.wait_idle(seen)
    p.keys(display, window, "Return")
    found = Sheet(display, window, work, rows=1)
    if len(found.rows) != 1:
        fail(f"the find for {target!r} shows rows {found.rows}, not the one customer's "
             f"(see {work}/sheet.png):\n{p.errors()}")

    p.keys(display, window, "alt+i", "a")
    every = Sheet(display, window, work, rows=shown)
    if len(every.rows) != shown:
        fail(f"Show All Records shows {len(every.rows)} rows, not the {shown} before the find "
             f"(see {work}/sheet.png):\n{p.errors()}")

    sort_by_town(p, display, window, work, table, every)


def sort_by_town(p, display, window, work, table, sheet):
    """TOWN's column selected by its heading stays selected across both
    sorts, and the records follow the order of their towns."""
    before = read_table(table)
    towns = sorted(r["TOWN"].strip() for r in before)
    column = sheet.columns[1]
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str((column[0] + column[1]) // 2), str(sheet.rows[0][0] - 6))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    for keys, order in (("a", towns), ("d", towns[::-1])):
        p.keys(display, window, "alt+s", keys)
        # The program may repaint late: the column is copied until it holds
        # the towns in their new order, or the time is up.
        copied = {}

        def towns_copied():
            p.keys(display, window, "alt+e", "c")
            copied["text"] = clipboard(display)
            lines = [cells for cells in crosstab_lines(copied["text"]) if cells[0].strip() != "TOWN"]
            return [[cell.strip() for cell in cells] for cells in lines] == [[town] for town in order]

        if not wait_for(towns_copied):
            fail(f"after Sort > {'Ascending' if keys == 'a' else 'Descending'} the selected column copies as "
                 f"{copied['text']!r}, not the towns {order} (see {work}/sheet.png):\n{p.errors()}")
    if read_table(table) != before:
        fail(f"sorting changed the table:\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_find_test.py", "kestrane-find-", "Find", find_case, "grid find end to end: ok")
