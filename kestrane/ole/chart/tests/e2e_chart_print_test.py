#!/usr/bin/python3
"""End-to-end test of a chart on a form in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_chart_print_test.py PROGRAM

The fixture document sales_chart.ksr (tests/data; its table sales.dbf:
TOWN and AMOUNT, seven sales in Bonn, Koeln and Ulm) opens on its form,
whose chart of the towns by the total of AMOUNT the chart engine draws from
the found set. File > Print prints the record to the PDF printer: the page
shows the three towns and the axes' titles, "Town" and the value caption
"Amount" (the form's own labels are in capitals). File > Save As writes the
document under a new name (keeping its table); File > Close and File > Open of that name show
the chart again. Record 1's TOWN edited to "Zug" in browse, the chart
follows on the screen, and printed again the new page's chart lists "Zug"
beside Bonn (its two other sales), Koeln and Ulm. In design a double click
opens the chart for editing, and a click on one of its bars then reaches
the chart, which marks its bars as selected.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import (COMPOUND_FILE, Program, exit_cleanly, file_dialog, frame_window,  # noqa: E402
                      keep_table_dialog, pdf_printer, print_form, printed_text, run_cases, settled_shot, wait_for)

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
# The form's TOWN box (its value) in a window without icon bars, and the
# chart's place below the boxes.
TOWN_BOX = (150, 129)
CHART_ROWS = (200, 500)
# In design (the edit bar below the menu): the chart's middle, and its
# tallest bar (Koeln's).
CHART_CENTRE = (300, 380)
TALL_BAR = (280, 330)


def shows_chart(text, towns, shown):
    """The printed chart: every town, and the two axis titles. The record's
    own TOWN box (shown) prints its town once more."""
    words = text.split()
    return (all(words.count(t) >= 1 + (t == shown) for t in towns) and "Town" in words and
            "Amount" in words)


def changed_rows(before, after, width, rows):
    stride = 3 * width
    return [y for y in range(*rows) if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]


def print_and_read(p, display, window, printed, towns, shown, what):
    for old in os.listdir(printed):
        os.remove(os.path.join(printed, old))
    print_form(p, display, window)
    pdf, text = printed_text(printed, p, lambda t: shows_chart(t, towns, shown))
    if not shows_chart(text, towns, shown):
        fail(f"the {what} chart does not show {towns}, Town and Amount (see {pdf}):\n{text}\n{p.errors()}")
    return text


def run_chart(program, display, work):
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    os.makedirs(work)
    for name in ("sales.dbf", "sales_chart.ksr"):
        shutil.copy(os.path.join(DATA, name), work)
    printed = pdf_printer(work)
    p = Program(program, display, work, [os.path.join(work, "sales_chart.ksr")])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    print_and_read(p, display, window, printed, ("Bonn", "Koeln", "Ulm"), "Bonn", "printed")

    # Saved under a new name, closed, and opened again.
    document = os.path.join(work, "again.ksr")
    file_dialog(p, display, window, ("alt+f", "a"), "Save As", document)
    keep_table_dialog(p, display)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"File > Save As wrote no document {document}:\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "again.ksr")
    time.sleep(1)
    reopened = settled_shot(display, window, work, "reopened")
    print_and_read(p, display, window, printed, ("Bonn", "Koeln", "Ulm"), "Bonn", "reopened")

    # Record 1's TOWN becomes Zug: the chart on the screen follows, and so
    # does the printed page.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(TOWN_BOX[0]), str(TOWN_BOX[1]))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "End")
    for _ in range(25):
        xdotool(display, "key", "--window", window, "BackSpace")
    xdotool(display, "type", "--window", window, "Zug")
    xdotool(display, "key", "--window", window, "Return")
    p.wait_idle(seen)
    width = 1024
    edited = settled_shot(display, window, work, "edited",
                          lambda now: changed_rows(reopened, now, width, CHART_ROWS))
    if not changed_rows(reopened, edited, width, CHART_ROWS):
        fail(f"the chart did not follow the edited TOWN (see {work}/reopened.png, {work}/edited.png):\n"
             f"{p.errors()}")
    # Bonn keeps its two other sales; Zug is the chart's fourth town.
    print_and_read(p, display, window, printed, ("Bonn", "Koeln", "Ulm", "Zug"), "Zug", "edited")

    # In design a double click opens the chart for editing (the properties
    # palette shows it); a click on its tallest bar then goes to the chart,
    # which marks the bars as its selection, where the design view would
    # only keep the chart object selected.
    p.keys(display, window, "alt+v", "d")
    time.sleep(1)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(CHART_CENTRE[0]), str(CHART_CENTRE[1]))
    xdotool(display, "click", "--repeat", "2", "1")
    p.wait_idle(seen)
    opened = settled_shot(display, window, work, "design-open")
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(TALL_BAR[0]), str(TALL_BAR[1]))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    picked = settled_shot(display, window, work, "design-picked",
                          lambda now: changed_rows(opened, now, width, CHART_ROWS))
    if not changed_rows(opened, picked, width, CHART_ROWS):
        fail(f"a click on the open chart's bar did not reach the chart (see {work}/design-open.png, "
             f"{work}/design-picked.png):\n{p.errors()}")
    exit_cleanly(p, display, window)


def main():
    run_cases("e2e_chart_print_test.py", "kestrane-chart-", [("chart", run_chart)], with_samples=False)


if __name__ == "__main__":
    main()
