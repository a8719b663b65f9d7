#!/usr/bin/python3
"""End-to-end test of a find on a report, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_report_find_test.py PROGRAM

On a copy of the sales report (tests/data/sales_report.ksr: a line per sale,
a band with the town above each town's sales, one with the town's Total
below them, one with the Total of every sale at the end), Find > Find shows
one request with every band. Each case clicks a box of the request, types a
condition into it and presses Return, then prints the report:

- ">40" in the AMOUNT box of the sale's line finds Koeln's two sales (100
  and 50; no other sale passes): Koeln, its sales, its total 150 and the
  total of what was found, 150 again;
- ">100" in the Total box of the town's band keeps the towns whose total
  passes: Koeln alone (150; Bonn's is 35, Ulm's 10), printed as above;
- ">20" there keeps Bonn and Koeln with all their sales, and the total of
  what was found is 185.

File > Exit ends the program with exit code 0 after each case.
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
KOELN = [["Koeln"], ["TOWN", "Koeln", "AMOUNT", "100.00"], ["TOWN", "Koeln", "AMOUNT", "50.00"], ["150"]]
BONN = [["Bonn"], ["TOWN", "Bonn", "AMOUNT", "10.00"], ["TOWN", "Bonn", "AMOUNT", "20.00"],
        ["TOWN", "Bonn", "AMOUNT", "5.00"], ["35"]]
# Where the boxes stand in find mode (the window's pixels): the request
# shows every band once, the town's first, then the sale's line, then the
# town's total.
AMOUNT_BOX = (411, 150)
TOWN_TOTAL_BOX = (428, 171)
CASES = [
    ("AMOUNT >40", AMOUNT_BOX, ">40", KOELN + [["150"]]),
    ("the town's Total >100", TOWN_TOTAL_BOX, ">100", KOELN + [["150"]]),
    ("the town's Total >20", TOWN_TOTAL_BOX, ">20", BONN + KOELN + [["185"]]),
]


def find_and_print(program, display, work, box, condition, found):
    p, window, printed = open_document(program, display, work, "sales_report.ksr")
    p.keys(display, window, "alt+i", "f")
    time.sleep(0.5)
    screenshot(display, window, os.path.join(work, "request.png"))
    click(p, display, window, *box)
    time.sleep(0.3)
    xdotool(display, "type", condition)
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
    _, text = printed_text(printed, p, lambda t: found[-1][0] in t)
    shown = [line.split() for line in text.splitlines() if line.split()]
    end_cleanly(p, display, window)
    return shown, printed


def run_report_find_case(program, display, work):
    for n, (name, box, condition, found) in enumerate(CASES):
        case_work = f"{work}-{n}"
        shown, printed = find_and_print(program, display, case_work, box, condition, found)
        if shown != found:
            fail(f"after the find of {name} the printed report is not {found} (see {printed}, "
                 f"{case_work}/request.png, {case_work}/typed.png, {case_work}/found.png): {shown}")

if __name__ == "__main__":
    run_main("e2e_report_find_test.py", run_report_find_case)
