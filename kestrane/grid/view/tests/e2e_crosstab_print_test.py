#!/usr/bin/python3
"""End-to-end test of printing a crosstab in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_crosstab_print_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. TOWN's heading, clicked and then dragged onto
the band of row marks at the worksheet's left, makes the worksheet a
crosstab of the towns (its NAME column counted per town). File > Print and
Return in the print dialog print it to the PDF printer: the first page
shows every town of the table once, each on a line of its own with a
count (pdftotext reads them), its words as high as the table's text is
on paper (pdftotext's word boxes, not only its text layer). File > Exit without saving ends the program
cleanly. With KST_KEEP_PRINTED=FOLDER the printed PDF is copied there.
"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from printed_worksheet import print_to_pdf, run_printed_worksheet  # noqa: E402
from worksheet_cells import Sheet  # noqa: E402
from xsession import fail, idle_count, xdotool  # noqa: E402


def drag_town_onto_rows(p, display, window, work):
    """TOWN's heading selected by a click, then pressed again and dragged
    onto the row marks left of the first row; the worksheet after it."""
    sheet = Sheet(display, window, work)
    if len(sheet.columns) != 2 or len(sheet.rows) < 3:
        fail(f"the worksheet shows columns {sheet.columns} and rows {sheet.rows[:3]} "
             f"(see {work}/sheet.png):\n{p.errors()}")
    town = sheet.columns[1]
    x = (town[0] + town[1]) // 2
    y = sheet.rows[0][0] - 6  # the heading band, just above the first row
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    marks = max(sheet.columns[0][0] - 8, 2)
    row = (sheet.rows[1][0] + sheet.rows[1][1]) // 2
    seen = idle_count(p.idle_file)
    xdotool(display, "mousedown", "1")
    steps = 6
    for i in range(1, steps + 1):
        xdotool(display, "mousemove", "--window", window, str(x + (marks - x) * i // steps),
                str(y + (row - y) * i // steps))
        time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    time.sleep(0.5)


# The table's text is 8 to 12 points on paper: a word box of pdftotext
# (a glyph's ascent to descent) stands between these heights in points.
WORD_HEIGHTS = (7.0, 16.0)


def word_heights(pdf):
    """(text, height in points) of each word box of the first page
    (pdftotext -bbox)."""
    boxes = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"], check=True,
                           capture_output=True, text=True).stdout
    return [(text, float(y1) - float(y0)) for y0, y1, text in
            re.findall(r'<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>', boxes)]


def crosstab_print_case(p, display, window, work, customers, printed, sheet):
    drag_town_onto_rows(p, display, window, work)
    towns = sorted({c["TOWN"] for c in customers if c["TOWN"]})
    if not towns:
        fail("the sample table has no towns")
    pdf, text = print_to_pdf(p, display, window, printed, towns[0].split()[0])
    if os.environ.get("KST_KEEP_PRINTED"):
        shutil.copytree(printed, os.environ["KST_KEEP_PRINTED"], dirs_exist_ok=True)
    # The words are printed at the text's size, not shrunk to a sliver that
    # the text layer still reads.
    words = word_heights(pdf)
    if not words:
        fail(f"the printed crosstab's first page has no words (see {pdf})")
    for word, h in words:
        if not WORD_HEIGHTS[0] <= h <= WORD_HEIGHTS[1]:
            fail(f"the printed crosstab shows {word!r} {h:.2f} points high, not at the table's text size "
                 f"(see {pdf})\n{p.errors()}")
    first = text.split("\f")[0]
    lines = [" ".join(line.split()) for line in first.splitlines() if line.strip()]
    for town in towns:
        holding = [line for line in lines if line.startswith(town + " ")]
        if len(holding) != 1:
            fail(f"the printed crosstab shows {town!r} on {len(holding)} lines, not once with its count "
                 f"(see {pdf}):\n{first}\n{p.errors()}")
        count = holding[0][len(town):].split()
        if not count or not count[0].isdigit():
            fail(f"the printed crosstab shows no count beside {town!r} (see {pdf}): {holding[0]!r}\n{p.errors()}")
    # Each customer is a row of the worksheet no longer: the names are gone.
    names = [c["NAME"] for c in customers[:3] if c["NAME"]]
    shown = [n for n in names if n in first]
    if shown:
        fail(f"the printed crosstab still lists the customers {shown} (see {pdf}):\n{first}\n{p.errors()}")


if __name__ == "__main__":
    run_printed_worksheet("e2e_crosstab_print_test.py", "kestrane-crosstab-print-", "Towns", crosstab_print_case)
    print("grid crosstab print end to end: ok")
