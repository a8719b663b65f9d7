#!/usr/bin/python3
"""End-to-end test of a report running over several pages, in the real
program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_report_pages_test.py PROGRAM

The sales report (tests/data/sales_report.ksr) over a sales table of 40
sales in each of three towns (0.10 to 4.00), written by the test: the
report runs over
several printed pages. Page Down in the window shows the next page (other
lines than the one before) until the last page, where it stays; Page Up
goes back to the page before. The window shows as many pages as File >
Print prints, and the printed report ends with each town's total and the
grand total. File > Exit ends the program with exit code 0.
"""

import os
import re
import struct
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from e2e_report_test import PAGE_BOTTOM, PAGE_LEFT, PAGE_RIGHT, PAGE_TOP, printed_lines  # noqa: E402
from e2e_sales import end_cleanly, open_document, run_main  # noqa: E402
from xsession import fail, screenshot  # noqa: E402

TOWNS = ("Bonn", "Koeln", "Ulm")
PER_TOWN = 40
TOWN_TOTAL = PER_TOWN * (PER_TOWN + 1) // 20  # 0.1 + 0.2 + ... + 4.0


def write_sales(path):
    """A dBASE III table of TOWN C(20) and AMOUNT N(10,2): 0.10 to 4.00 in
    each town, the towns in order."""
    rows = [(town, n / 10) for town in TOWNS for n in range(1, PER_TOWN + 1)]
    fields = [(b"TOWN", b"C", 20, 0), (b"AMOUNT", b"N", 10, 2)]
    size = 1 + sum(f[2] for f in fields)
    head = struct.pack("<BBBBIHH20x", 3, 126, 1, 1, len(rows), 32 + 32 * len(fields) + 1, size)
    for name, kind, length, decimals in fields:
        head += struct.pack("<11sc4xBB14x", name, kind, length, decimals)
    body = b"".join(b" " + town.encode().ljust(20) + ("%10.2f" % amount).encode() for town, amount in rows)
    with open(path, "wb") as f:
        f.write(head + b"\r" + body + b"\x1a")


def page_pixels(display, window, work, name):
    """The page area of the window's screenshot."""
    width, _, pixels = screenshot(display, window, os.path.join(work, name))
    return b"".join(pixels[3 * (y * width + PAGE_LEFT):3 * (y * width + PAGE_RIGHT)]
                    for y in range(PAGE_TOP, PAGE_BOTTOM))


def run_pages_case(program, display, work):
    p, window, printed = open_document(program, display, work, "sales_report.ksr", write_sales)
    shown = [page_pixels(display, window, work, "page1.png")]
    for n in range(2, 12):
        p.keys(display, window, "Next")
        time.sleep(0.5)
        pixels = page_pixels(display, window, work, f"page{n}.png")
        if pixels == shown[-1]:
            break
        if pixels in shown:
            fail(f"Page Down showed page {shown.index(pixels) + 1} again as page {n} (see {work}):\n{p.errors()}")
        shown.append(pixels)
    if len(shown) < 2:
        fail(f"Page Down did not show another page of the report (see {work}/page2.png):\n{p.errors()}")

    p.keys(display, window, "Prior")
    time.sleep(0.5)
    if len(shown) > 1 and page_pixels(display, window, work, "back.png") != shown[-2]:
        fail(f"Page Up from the last page did not show the page before it (see {work}/back.png):\n{p.errors()}")

    lines = printed_lines(p, display, window, printed)
    pdf = [os.path.join(printed, f) for f in os.listdir(printed) if f.endswith(".pdf")]
    pages = None
    if pdf:
        with open(pdf[0], "rb") as f:
            pages = len(re.findall(rb"/Type\s*/Page[^s]", f.read())) or None
    totals = [line for line in lines if len(line) == 1]
    wanted = [[town] for town in TOWNS]
    heads = [line for line in totals if line in wanted]
    sums = [line[0] for line in totals if line not in wanted]
    if heads != wanted or sums != [str(TOWN_TOTAL)] * len(TOWNS) + [str(TOWN_TOTAL * len(TOWNS))]:
        fail(f"the printed report does not end each town with its total and end with {TOWN_TOTAL * len(TOWNS)}: "
             f"{totals}\n{p.errors()}")
    if pages is not None and pages != len(shown):
        fail(f"the window showed {len(shown)} pages, the printer printed {pages} (see {work}):\n{p.errors()}")
    end_cleanly(p, display, window)


if __name__ == "__main__":
    run_main("e2e_report_pages_test.py", run_pages_case)
