#!/usr/bin/python3
"""End-to-end test of a find on a report, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_report_find_test.py PROGRAM

On a copy of the sales report (tests/data/sales_report.ksr: a line per sale,
a band with the town above each town's sales, one with the town's Total
below them, one with the Total of every sale at the end), Find > Find shows
one request with every band. A click on the AMOUNT box of the sale's line,
">40" typed into it and Return find Koeln's two sales (100 and 50; no
other sale passes). Printed, the report holds Koeln, its two sales, its
total and the total of what was found, 150 again. File >
Exit ends the program with exit code 0.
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
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import click, printed_text  # noqa: E402
from e2e_report_test import print_report  # noqa: E402
from e2e_sales import end_cleanly, open_document, run_main  # noqa: E402

# Koeln's group alone, as pdftotext reads the printed report word by word.
FOUND = [["Koeln"], ["TOWN", "Koeln", "AMOUNT", "100.00"], ["TOWN", "Koeln", "AMOUNT", "50.00"], ["150"], ["150"]]
# Where the AMOUNT box of the sale's line stands in find mode (the
# window's pixels): the request shows every band once, the town's first.
AMOUNT_BOX = (411, 150)


def run_report_find_case(program, display, work):
    p, window, printed = open_document(program, display, work, "sales_report.ksr")
    p.keys(display, window, "alt+i", "f")
    time.sleep(0.5)
    screenshot(display, window, os.path.join(work, "request.png"))
    click(p, display, window, *AMOUNT_BOX)
    time.sleep(0.3)
    xdotool(display, "type", ">40")
    time.sleep(0.3)
    screenshot(display, window, os.path.join(work, "typed.png"))
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "Return")
    p.wait_idle(seen)
    time.sleep(1)
    screenshot(display, window, os.path.join(work, "found.png"))

    for name in os.listdir(printed):
        os.remove(os.path.join(printed, name))
    print_report(p, display, window)
    _, text = printed_text(printed, p, lambda t: "150" in t)
    shown = [line.split() for line in text.splitlines() if line.split()]
    if shown != FOUND:
        fail(f"after the find of AMOUNT >40 the printed report is not Koeln's group alone "
             f"(see {printed}, {work}/request.png, {work}/typed.png): {shown}\n{p.errors()}")
    end_cleanly(p, display, window)


if __name__ == "__main__":
    run_main("e2e_report_find_test.py", run_report_find_case)
