#!/usr/bin/python3
"""End-to-end test of putting today's date and the current time into a
worksheet's cells in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_insert_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. A click on the first customer's TOWN cell makes
it current, Edit > Insert > Current Date writes today's date into it and
Records > Enter Record stores it (python3-dbfread reads the table while the
program runs); the second customer's TOWN takes the current time the same
way. Nothing else in the table changes. File > Exit without saving ends the
program cleanly.
"""

import datetime
import os
import re
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worksheet_cells import run_worksheet  # noqa: E402
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import read_table, wait_for  # noqa: E402


def is_today(text):
    """Whether text is today's date: its day, its month (number or name)
    and its year (four or two digits)."""
    today = datetime.date.today()
    numbers = [int(n) for n in re.findall(r"\d+", text)]
    month = today.month in numbers or today.strftime("%b").lower() in text.lower()
    year = today.year in numbers or today.year % 100 in numbers
    return today.day in numbers and month and year and len(numbers) <= 3


def is_time(text):
    """Whether text is a time of day: hours, minutes and seconds."""
    return re.fullmatch(r"\s*\d{1,2}\D\d{2}\D\d{2}(\s*\S+)?\s*", text) is not None


def insert_case(p, display, window, work, table, sheet):
    expected = read_table(table)
    for row, key, check, what in ((0, "d", is_today, "today's date"), (1, "t", is_time, "the time")):
        seen = idle_count(p.idle_file)
        xdotool(display, "mousemove", "--window", window, *sheet.middle(1, row))
        xdotool(display, "click", "1")
        p.wait_idle(seen)
        time.sleep(0.5)
        p.keys(display, window, "Escape")
        p.keys(display, window, "alt+e", "i", key)
        p.keys(display, window, "alt+r", "e")
        stored = lambda: read_table(table)[row]["TOWN"]  # noqa: E731
        if not wait_for(lambda: check(stored())):
            fail(f"Edit > Insert did not store {what} in row {row + 1}'s TOWN: it holds {stored()!r} "
                 f"(see {work}/sheet.png):\n{p.errors()}")
        expected[row]["TOWN"] = stored()
        if read_table(table) != expected:
            fail(f"Edit > Insert changed more than row {row + 1}'s TOWN:\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_insert_test.py", "kestrane-insert-", "Insert", insert_case, "grid insert end to end: ok")
