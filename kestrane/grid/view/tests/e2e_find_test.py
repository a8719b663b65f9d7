#!/usr/bin/python3
"""End-to-end test of finding records from a worksheet in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_find_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. Find > Find turns its rows into one empty
request row; a customer's name typed into the first cell and Return run the
find: the worksheet then shows only that customer's row. Find > Show All
Records brings every row back. File > Exit without saving ends the program
cleanly.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worksheet_cells import Sheet, run_worksheet  # noqa: E402
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import read_table  # noqa: E402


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


if __name__ == "__main__":
    run_worksheet("e2e_find_test.py", "kestrane-find-", "Find", find_case, "grid find end to end: ok")
