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
way. Nothing else in the table changes. File > Exit without saving ends the program cleanly.
"""

import datetime
import os
import re
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
for folder in (("platform", "testkit", "e2e"), ("kestrane", "winmgr", "tests")):
    sys.path.insert(0, os.path.join(ROOT, *folder))
from xsession import check_tools, fail, idle_count, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (Program, copy_samples, exit_without_saving, frame_window, grid_geometry,  # noqa: E402
                      make_worksheet, read_table, screenshot, settled_shot, wait_for)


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


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_insert_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-insert-") as work:
            samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
            table = copy_samples(samples, os.path.join(work, "table"))
            before = read_table(table)
            p = Program(program, display, work, [table])
            p.wait_idle()
            window = frame_window(display)
            make_worksheet(p, display, window, work, "Insert", ("Down", "alt+a", "alt+a"))
            sheet = settled_shot(display, window, work, "sheet")
            width, height, _ = screenshot(display, window, os.path.join(work, "sheet.png"))
            columns, rows = grid_geometry(sheet, width, height)
            if len(columns) != 2 or len(rows) < 3:
                fail(f"the worksheet shows columns {columns} and rows {rows[:3]} (see {work}/sheet.png)")

            def make_current(column, row):
                seen = idle_count(p.idle_file)
                x, y = (columns[column][0] + columns[column][1]) // 2, (rows[row][0] + rows[row][1]) // 2
                xdotool(display, "mousemove", "--window", window, str(x), str(y))
                xdotool(display, "click", "1")
                p.wait_idle(seen)
                time.sleep(0.5)
                p.keys(display, window, "Escape")

            expected = [dict(r) for r in before]
            for row, key, check, what in ((0, "d", is_today, "today's date"), (1, "t", is_time, "the time")):
                make_current(1, row)
                p.keys(display, window, "alt+e", "i", key)
                p.keys(display, window, "alt+r", "e")
                stored = lambda: read_table(table)[row]["TOWN"]  # noqa: E731
                if not wait_for(lambda: check(stored())):
                    fail(f"Edit > Insert did not store {what} in row {row + 1}'s TOWN: it holds {stored()!r} "
                         f"(see {work}/sheet.png):\n{p.errors()}")
                expected[row]["TOWN"] = stored()
                if read_table(table) != expected:
                    fail(f"Edit > Insert changed more than row {row + 1}'s TOWN:\n{p.errors()}")

            exit_without_saving(p, display, window)
    finally:
        stop_xvfb(xvfb)
    print("grid insert end to end: ok")


if __name__ == "__main__":
    main()
