#!/usr/bin/python3
"""End-to-end test of a report grouped by town, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_report_test.py PROGRAM

On a copy of the sales report (tests/data/sales_report.ksr: a line per sale,
a band with the town above each town's sales, one with the town's total
below them, one with the total of every sale at the end), the window shows
a line for each of the fourteen lines of the report, and File > Print
prints the page to the PDF printer in the report's order: each town, its
sales and its total (Bonn 35, Koeln 150, Ulm 10), then 195. In design,
a click on the AMOUNT box and Summary > Total put the town's total into the
band above each town as well: printed again, each town's first line holds
its total. File > Exit (No to saving) ends the program with exit code 0.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, HERE)
from xsession import fail, screenshot, xdotool  # noqa: E402
from e2e_test import click, printed_text  # noqa: E402
from e2e_sales import end_cleanly, open_document, run_main  # noqa: E402

# The report's lines as pdftotext reads them, word by word.
REPORT = [
    ["Bonn"], ["TOWN", "Bonn", "AMOUNT", "10.00"], ["TOWN", "Bonn", "AMOUNT", "20.00"],
    ["TOWN", "Bonn", "AMOUNT", "5.00"], ["35"],
    ["Koeln"], ["TOWN", "Koeln", "AMOUNT", "100.00"], ["TOWN", "Koeln", "AMOUNT", "50.00"], ["150"],
    ["Ulm"], ["TOWN", "Ulm", "AMOUNT", "7.00"], ["TOWN", "Ulm", "AMOUNT", "3.00"], ["10"],
    ["195"],
]
# Each town's first line once its band shows the town's total too.
HEADED = [["Bonn", "35"], ["Koeln", "150"], ["Ulm", "10"]]
# Where the AMOUNT box stands in design (the window's pixels).
AMOUNT_BOX = (410, 150)  # below the view tabs
# The document window's page, left of its grey surroundings.
PAGE_LEFT, PAGE_RIGHT, PAGE_TOP, PAGE_BOTTOM = 20, 800, 100, 700


def text_lines(pixels, width):
    """The bands of rows holding dark pixels on the page (lines of text)."""
    bands, top = [], None
    for y in range(PAGE_TOP, PAGE_BOTTOM):
        row = pixels[3 * (y * width + PAGE_LEFT):3 * (y * width + PAGE_RIGHT)]
        dark = any(row[i] < 80 and row[i + 1] < 80 and row[i + 2] < 80 for i in range(0, len(row), 3))
        if dark and top is None:
            top = y
        elif not dark and top is not None:
            bands.append((top, y - 1))
            top = None
    return bands


def print_report(p, display, window):
    """File > Print and Return in its dialog (the whole report)."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "p")
    deadline = time.time() + 30
    while time.time() < deadline:
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^Print$")
        if code == 0 and out:
            break
        time.sleep(0.2)
    else:
        fail(f"the print dialog did not appear:\n{p.errors()}")
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", out.split()[0])
    xdotool(display, "key", "Return")


def printed_lines(p, display, window, printed):
    """The report printed into the emptied folder printed, line by line,
    each line's words."""
    for name in os.listdir(printed):
        os.remove(os.path.join(printed, name))
    print_report(p, display, window)
    _, text = printed_text(printed, p, lambda t: "195" in t)
    return [line.split() for line in text.splitlines() if line.split()]


def run_report_case(program, display, work):
    p, window, printed = open_document(program, display, work, "sales_report.ksr")
    png = os.path.join(work, "report.png")
    width, _, pixels = screenshot(display, window, png)
    lines = text_lines(pixels, width)
    if len(lines) < len(REPORT):
        fail(f"the report shows {len(lines)} lines, not the {len(REPORT)} of its towns, sales and totals "
             f"(see {png}):\n{p.errors()}")

    shown = printed_lines(p, display, window, printed)
    if shown != REPORT:
        fail(f"the printed report is not the towns, their sales and totals in order (see {printed}): {shown}\n"
             f"{p.errors()}")

    p.keys(display, window, "alt+v", "d")
    click(p, display, window, *AMOUNT_BOX)
    p.keys(display, window, "alt+v", "y", "t")
    screenshot(display, window, os.path.join(work, "design.png"))
    p.keys(display, window, "alt+v", "b")
    shown = printed_lines(p, display, window, printed)
    heads = [line for line in shown if line and line[0] in ("Bonn", "Koeln", "Ulm")]
    if heads != HEADED:
        fail(f"after Summary > Total on AMOUNT the towns' bands do not show their totals (see {printed}, "
             f"{work}/design.png): {shown}\n{p.errors()}")
    end_cleanly(p, display, window, changed=True)


if __name__ == "__main__":
    run_main("e2e_report_test.py", run_report_case)
