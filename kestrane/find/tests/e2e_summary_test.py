#!/usr/bin/python3
"""End-to-end test of a summary field in a form, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_summary_test.py PROGRAM

On a copy of the sales document (tests/data: TOWN, AMOUNT and the summary
field Total = SSum(AMOUNT) over seven sales that add up to 195), File >
Print prints the first record to the PDF printer: the page shows the total
of every sale, 195. Find > Find, Koeln typed into TOWN and Enter find the
two sales of Koeln; printed again, the page shows Koeln and their total,
150, and no longer 195. File > Exit ends the program with exit code 0.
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
from e2e_test import (click, print_form,  # noqa: E402
                      printed_text, value_bands)
from e2e_sales import end_cleanly, open_document, run_main  # noqa: E402

WHOLE_TOTAL = "195"
TOWN = "Koeln"
TOWN_TOTAL = "150"


def printed_page(p, display, window, printed, wanted):
    """Prints the current record into the emptied folder printed; the
    page's words once wanted(text) holds or the time is up."""
    for name in os.listdir(printed):
        os.remove(os.path.join(printed, name))
    print_form(p, display, window)
    _, text = printed_text(printed, p, wanted)
    return text.split()


def run_summary_case(program, display, work):
    p, window, printed = open_document(program, display, work, "sales.ksr")

    words = printed_page(p, display, window, printed, lambda text: WHOLE_TOTAL in text)
    if WHOLE_TOTAL not in words:
        fail(f"the printed record does not show the total of every sale, {WHOLE_TOTAL} "
             f"(see {printed}): {words}\n{p.errors()}")

    width, height, pixels = screenshot(display, window, os.path.join(work, "start.png"))
    bands = value_bands(pixels, width, height)
    if not bands:
        fail(f"the form shows no values (see {work}/start.png):\n{p.errors()}")
    town_y = sum(bands[0]) // 2
    p.keys(display, window, "alt+i", "f")
    click(p, display, window, 120, town_y)
    time.sleep(0.3)
    xdotool(display, "type", TOWN)
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "Return")
    p.wait_idle(seen)
    time.sleep(1)
    screenshot(display, window, os.path.join(work, "found.png"))

    words = printed_page(p, display, window, printed, lambda text: TOWN_TOTAL in text)
    if TOWN not in words or TOWN_TOTAL not in words or WHOLE_TOTAL in words:
        fail(f"after the find of {TOWN} the printed record does not show {TOWN} and their total {TOWN_TOTAL} "
             f"alone (see {printed}, {work}/found.png): {words}\n{p.errors()}")
    end_cleanly(p, display, window)


if __name__ == "__main__":
    run_main("e2e_summary_test.py", run_summary_case)
