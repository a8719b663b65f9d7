#!/usr/bin/python3
"""End-to-end test of a crosstab made from a worksheet in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_crosstab_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. A click on TOWN's heading selects the column; a
second press on it, dragged onto the record band at the left and let go,
makes the worksheet a crosstab: a row per town, NAME counted across. A
click on the corner box selects it all and Edit > Copy puts its text on the
desktop's clipboard (read with xclip): the heading line, then every town of
the table in order, each with the number of its customers (python3-dbfread
reads the table). Edit > Undo makes it the worksheet again: copied whole, it
is the table's names and towns. The table itself never changes. File > Exit
without saving ends the program cleanly.
"""

import collections
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worksheet_cells import run_worksheet  # noqa: E402
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import read_table, settled_shot, wait_for  # noqa: E402


def clipboard(display):
    """The text on the CLIPBOARD selection ("" when none)."""
    out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                         env=dict(os.environ, DISPLAY=display), timeout=30)
    return out.stdout if out.returncode == 0 else ""


def crosstab_lines(text):
    """The copied crosstab's lines, each as its cells (the desktop's
    clipboard ends lines with LF, the program's own with CR LF)."""
    return [line.split("\t") for line in text.replace("\r\n", "\n").split("\n") if line]


def crosstab_case(p, display, window, work, table, sheet):
    before = read_table(table)
    towns = collections.Counter(r["TOWN"].strip() for r in before)
    expected = [[town, str(count)] for town, count in sorted(towns.items())]
    town = sheet.columns[1]
    x = (town[0] + town[1]) // 2
    # The heading band stands just above the first record row, the record
    # band just left of the first column.
    y = sheet.rows[0][0] - 6
    band_x = sheet.columns[0][0] - 8
    band_y = (sheet.rows[1][0] + sheet.rows[1][1]) // 2
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousedown", "1")
    steps = 6
    for i in range(1, steps + 1):
        xdotool(display, "mousemove", "--window", window, str(x + (band_x - x) * i // steps),
                str(y + (band_y - y) * i // steps))
        time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    settled_shot(display, window, work, "crosstab", lambda shown: shown != sheet.pixels)

    # A click on the corner box selects the whole crosstab; Edit > Copy.
    # The screen may repaint late under load: the clipboard is read until
    # it holds the crosstab (a row per town), or the time is up.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(band_x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    p.keys(display, window, "alt+e", "c")
    copied = {}

    def rows_copied():
        copied["text"] = clipboard(display)
        return len(crosstab_lines(copied["text"])) == len(expected) + 1

    if not wait_for(rows_copied):
        fail(f"Edit > Copy left {copied['text']!r} on the clipboard, not a heading line and a line per "
             f"town (see {work}/crosstab.png):\n{p.errors()}")
    lines = crosstab_lines(copied["text"])
    if "NAME" not in lines[0]:
        fail(f"the crosstab's heading line is {lines[0]}, without NAME counted across:\n{p.errors()}")
    shown = [[cells[0].strip(), cells[1].strip()] for cells in lines[1:] if len(cells) >= 2]
    if shown != expected:
        fail(f"the crosstab shows the towns and counts {shown}, not {expected} "
             f"(see {work}/crosstab.png):\n{p.errors()}")
    if read_table(table) != before:
        fail(f"making the crosstab changed the table:\n{p.errors()}")

    # Edit > Undo brings the worksheet back: the whole grid, selected at
    # the corner box and copied, is the table's names and towns again.
    records = [[r["NAME"].strip(), r["TOWN"].strip()] for r in before]
    p.keys(display, window, "alt+e", "u")
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(band_x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    p.keys(display, window, "alt+e", "c")

    def worksheet_copied():
        copied["text"] = clipboard(display)
        lines = crosstab_lines(copied["text"])
        return [[cell.strip() for cell in cells] for cells in lines[-len(records):]] == records

    if not wait_for(worksheet_copied):
        fail(f"after Edit > Undo the grid copies as {copied['text']!r}, not the worksheet's names and "
             f"towns:\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_crosstab_test.py", "kestrane-crosstab-", "Crosstab", crosstab_case,
                  "grid crosstab end to end: ok")
