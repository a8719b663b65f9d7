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
is the table's names and towns. The same drag makes the crosstab once more;
a click on a town's heading at the left of its row and Find > Find by
Selected Values find that town's customers: a new worksheet of every field
shows their rows, and copied whole it holds each of them with the town.
The table itself never changes. File > Exit without saving ends the program
cleanly.
"""

import collections
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worksheet_cells import Sheet, run_worksheet  # noqa: E402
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


def drag_town_to_rows(p, display, window, x, y, band_x, band_y):
    """TOWN's heading (at x, y) clicked, then pressed again and dragged
    onto the record band (at band_x, band_y) and let go."""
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
    drag_town_to_rows(p, display, window, x, y, band_x, band_y)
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

    find_by_town(p, display, window, work, table, sheet, expected, (x, y, band_x, band_y))


def find_by_town(p, display, window, work, table, sheet, expected, places):
    """The crosstab made again; its second town's heading clicked and Find >
    Find by Selected Values: the town's customers are found."""
    before = read_table(table)
    # A click on a cell (not the current first one, which would open its
    # editor) ends the selection of the whole grid.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, *sheet.middle(0, 2))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    drag_town_to_rows(p, display, window, *places)
    settled_shot(display, window, work, "crosstab-again", lambda shown: shown != sheet.pixels)
    # The crosstab's one column of counts, a row per town.
    crosstab = Sheet(display, window, work, rows=len(expected))
    if len(crosstab.rows) != len(expected) or len(crosstab.columns) != 1:
        fail(f"the crosstab made again shows columns {crosstab.columns} and rows {crosstab.rows}, not a row "
             f"per town (see {work}/sheet.png):\n{p.errors()}")
    # The town's heading: the header cell at the left of its row.
    town, count = expected[1][0], int(expected[1][1])
    heading = (str(crosstab.columns[0][0] - 20), str((crosstab.rows[1][0] + crosstab.rows[1][1]) // 2))
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, *heading)
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    p.keys(display, window, "alt+i", "v")
    # A new worksheet of every field, a row per customer of the town.
    found = Sheet(display, window, work, rows=count)
    if len(found.rows) != count or len(found.columns) <= 2:
        fail(f"Find by Selected Values on {town!r} shows columns {found.columns} and rows {found.rows}, not "
             f"a worksheet of every field with {count} rows (see {work}/sheet.png):\n{p.errors()}")
    customers = [r["NAME"].strip() for r in before if r["TOWN"].strip() == town]
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(found.columns[0][0] - 8), str(found.rows[0][0] - 6))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    p.keys(display, window, "alt+e", "c")
    copied = {}

    def customers_copied():
        copied["text"] = clipboard(display)
        lines = [[cell.strip() for cell in cells] for cells in crosstab_lines(copied["text"])]
        rows = [cells for cells in lines if town in cells]
        return len(rows) == count and [name for name in customers if not any(name in r for r in rows)] == []

    if not wait_for(customers_copied):
        fail(f"the records found for {town!r} copy as {copied['text']!r}, not its customers {customers} "
             f"(see {work}/sheet.png):\n{p.errors()}")
    if read_table(table) != before:
        fail(f"the find changed the table:\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_crosstab_test.py", "kestrane-crosstab-", "Crosstab", crosstab_case,
                  "grid crosstab end to end: ok")
