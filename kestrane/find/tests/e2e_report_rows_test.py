#!/usr/bin/python3
"""End-to-end test of moving from row to row on a report, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_report_rows_test.py PROGRAM

On a copy of the sales report (tests/data/sales_report.ksr: a line per sale,
a band with the town above each town's sales, one with the town's total
below them), no row is framed at first. Records > Next Record (Ctrl+PgDn)
twice frames the third sale's row (Bonn 5.00 with the town's total below
it) in blue: the line of its text lies between the frame's top and bottom
edges and the second sale's line above it. Records > First Record
(Ctrl+Home) frames the first row again (the town's band and the first
sale: its lower edge between the first and the second sale, no edge below).
A press on the third sale's AMOUNT box frames its row (the box has the
focus there). A click on the first sale and then one on the second sale's
line (beside its fields) frame the second row: the frame holds that line
alone, below the first sale.
Ctrl and a click on the third sale marks it, and Records > Delete Record,
answered Yes, deletes both sales from the table. File > Exit ends the program with exit
code 0.
"""

import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, HERE)
from xsession import fail, screenshot  # noqa: E402
from e2e_report_test import PAGE_LEFT, PAGE_RIGHT, REPORT, text_lines  # noqa: E402
from e2e_sales import end_cleanly, open_document, run_main  # noqa: E402
from e2e_test import (click, press_closing_key, read_table, shown_windows, steady_shot,  # noqa: E402
                      wait_for, wait_new_window, wait_window_gone)
from xsession import idle_count, xdotool  # noqa: E402

# A frame edge: a row of the window with this many pure blue pixels or more.
EDGE_PIXELS = 400
# A point of a sale's line beside its fields (a press on a field would give
# that field the focus in its row).
BESIDE_FIELDS = 600
# The left part of the AMOUNT box (the window's pixels, from and to).
AMOUNT_LEFT = (348, 390)


def frame_edges(pixels, width, height):
    """The rows of the window that hold a blue frame's horizontal edge."""
    edges = []
    for y in range(height):
        row = pixels[3 * y * width:3 * (y + 1) * width]
        blue = sum(1 for i in range(0, len(row), 3) if row[i] < 40 and row[i + 1] < 40 and row[i + 2] > 200)
        if blue >= EDGE_PIXELS:
            edges.append(y)
    return edges


def dark_between(pixels, width, x0, x1, band):
    """Whether the window's pixels from x0 to x1 on the rows of band hold text."""
    for y in range(band[0], band[1] + 1):
        row = pixels[3 * (y * width + x0):3 * (y * width + x1)]
        if any(row[i] < 80 and row[i + 1] < 80 and row[i + 2] < 80 for i in range(0, len(row), 3)):
            return True
    return False


def lines_in_frame(pixels, width, height):
    """The frame's top and bottom edges and the lines of text between them."""
    edges = frame_edges(pixels, width, height)
    if not edges:
        return None, []
    top, bottom = edges[0], edges[-1]
    lines = [band for band in text_lines(pixels, width) if top < band[0] and band[1] < bottom]
    return (top, bottom), lines


def framed_lines(p, display, window, png):
    """The same on a screenshot of the window."""
    width, height, pixels = screenshot(display, window, png)
    return lines_in_frame(pixels, width, height)


def run_rows_case(program, display, work):
    p, window, _ = open_document(program, display, work, "sales_report.ksr")
    width, height, pixels = screenshot(display, window, os.path.join(work, "start.png"))
    if frame_edges(pixels, width, height):
        fail(f"a row is framed before any move (see {work}/start.png)")
    lines = text_lines(pixels, width)
    if len(lines) < len(REPORT):
        fail(f"the report shows {len(lines)} lines (see {work}/start.png):\n{p.errors()}")
    # The report's lines (the view's tab above them): Bonn's band, its three
    # sales, its total.
    _, first, second, third, total = lines[-len(REPORT):][:5]

    p.keys(display, window, "ctrl+Next", "ctrl+Next")
    frame, inside = framed_lines(p, display, window, os.path.join(work, "third.png"))
    if frame is None or inside != [third, total] or not second[1] < frame[0]:
        fail(f"after Next Record twice the frame {frame} does not hold the third sale and the town's total "
             f"{[third, total]} but {inside} (see {work}/third.png):\n{p.errors()}")

    # The first row's top edge lies on the page's border (drawn inverted
    # it is not blue there): its bottom edge lies between the first and the
    # second sale, and the third sale's frame is gone.
    p.keys(display, window, "ctrl+Home")
    png = os.path.join(work, "first.png")
    width, height, pixels = screenshot(display, window, png)
    edges = frame_edges(pixels, width, height)
    if not edges or edges[-1] >= second[0] or not any(first[1] < y < second[0] for y in edges):
        fail(f"after First Record the blue edges {edges} do not close the first row between the first sale "
             f"{first} and the second {second} (see {png}):\n{p.errors()}")

    # A press on the third sale's AMOUNT box gives the box the focus in
    # that row: its record becomes current, the frame goes round its row,
    # and the box's typing control shows the value from the box's left
    # (where the shown value, right-aligned, leaves the box empty).
    if dark_between(pixels, width, *AMOUNT_LEFT, third):
        fail(f"the third sale's AMOUNT shows at the box's left before any press (see {png})")
    click(p, display, window, (PAGE_LEFT + PAGE_RIGHT) // 2, (third[0] + third[1]) // 2)
    png = os.path.join(work, "field.png")
    pixels = steady_shot(display, window, png, lambda shown: bool(frame_edges(shown, width, height)))
    edges = frame_edges(pixels, width, height)
    if not edges or not (second[1] < edges[0] < third[0] and third[1] < edges[-1]):
        fail(f"after a press on the third sale's AMOUNT box the blue edges {edges} do not frame its row "
             f"{third} (see {png}):\n{p.errors()}")
    if not dark_between(pixels, width, *AMOUNT_LEFT, third):
        fail(f"after a press on the third sale's AMOUNT box no typing control shows its value in its row "
             f"(see {png}):\n{p.errors()}")

    # A click on the current row changes nothing; one on another row's line
    # makes its record current: the frame moves there.
    click(p, display, window, BESIDE_FIELDS, (first[0] + first[1]) // 2)
    click(p, display, window, BESIDE_FIELDS, (second[0] + second[1]) // 2)
    # (A click may repaint the window after the program went idle: the
    # frame is looked for until the window stays alike.)
    png = os.path.join(work, "clicked.png")
    pixels = steady_shot(display, window, png, lambda shown: bool(frame_edges(shown, width, height)))
    frame, inside = lines_in_frame(pixels, width, height)
    if frame is None or inside != [second] or not first[1] < frame[0]:
        fail(f"after a click on the second sale the frame {frame} does not hold its line {second} alone "
             f"but {inside} (see {work}/clicked.png):\n{p.errors()}")

    # Ctrl and a click on the third sale marks it; Delete Record, answered
    # Yes, deletes the current sale and the marked one.
    table = os.path.join(work, "sales.dbf")
    before = sorted(float(r["AMOUNT"]) for r in read_table(table))
    seen = idle_count(p.idle_file)
    middle = (PAGE_LEFT + PAGE_RIGHT) // 2
    xdotool(display, "mousemove", "--window", window, str(middle), str((third[0] + third[1]) // 2))
    xdotool(display, "keydown", "ctrl")
    xdotool(display, "click", "1")
    xdotool(display, "keyup", "ctrl")
    p.wait_idle(seen)
    shown = shown_windows(display)
    p.keys(display, window, "alt+r")
    menu = wait_new_window(display, shown, "the Records menu")
    xdotool(display, "key", "d")
    wait_window_gone(display, menu, "the Records menu")
    box = wait_new_window(display, shown, "the question before deleting")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", box)
    press_closing_key(display, "y")
    p.wait_idle(seen)
    left = before[:]
    for amount in (20.0, 5.0):
        left.remove(amount)
    wait_for(lambda: sorted(float(r["AMOUNT"]) for r in read_table(table)) == left)
    after = sorted(float(r["AMOUNT"]) for r in read_table(table))
    if after != left:
        fail(f"Delete Record with a marked row left the amounts {after}, not {left}:\n{p.errors()}")
    end_cleanly(p, display, window)


if __name__ == "__main__":
    run_main("e2e_report_rows_test.py", run_rows_case)
