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

Then a person finds by a summary value, marks rows and deletes them with
one command: ">20" in the town's Total box shows Bonn's and Koeln's ten
lines on screen; a click on Bonn's sale of 10 makes it current, Ctrl and a
click on Koeln's sale of 100 marks that one, and Records > Delete Record,
answered Yes, deletes both from the table (the other five sales stay).
The window then shows two lines fewer, and the printed report holds Bonn
20 and 5 (total 25), Koeln 50 (total 50) and 75 for all that is left.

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
from e2e_test import (click, press_closing_key, printed_text, read_table, shown_windows, steady_shot,  # noqa: E402
                      wait_for, wait_new_window, wait_window_gone)
from e2e_report_test import PAGE_LEFT, PAGE_RIGHT, REPORT, print_report, text_lines  # noqa: E402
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


# What is left of Bonn and Koeln once the sales of 10 and 100 are deleted.
LEFT_AFTER_DELETE = [["Bonn"], ["TOWN", "Bonn", "AMOUNT", "20.00"], ["TOWN", "Bonn", "AMOUNT", "5.00"], ["25"],
                     ["Koeln"], ["TOWN", "Koeln", "AMOUNT", "50.00"], ["50"], ["75"]]
# A point of a sale's line beside its fields (a press on a field would give
# that field the focus in its row).
BESIDE_FIELDS = 600


def find_by(p, display, window, work, box, condition):
    """Find > Find, the condition typed into the request's box, Return."""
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


def printed_report(p, display, window, printed, found):
    """The report printed into the emptied folder printed, line by line,
    each line's words (waiting for found's last line)."""
    for name in os.listdir(printed):
        os.remove(os.path.join(printed, name))
    print_report(p, display, window)
    _, text = printed_text(printed, p, lambda t: found[-1][0] in t)
    return [line.split() for line in text.splitlines() if line.split()]


def find_and_print(program, display, work, box, condition, found):
    p, window, printed = open_document(program, display, work, "sales_report.ksr")
    find_by(p, display, window, work, box, condition)
    shown = printed_report(p, display, window, printed, found)
    end_cleanly(p, display, window)
    return shown, printed


def find_mark_and_delete(program, display, work):
    """Finds the towns whose total passes 20, marks two of their sales and
    deletes them with one command; checks the window, the table and the
    printed report."""
    p, window, printed = open_document(program, display, work, "sales_report.ksr")
    width, _, pixels = screenshot(display, window, os.path.join(work, "start.png"))
    # The lines above the report's own (the view's tab).
    above = len(text_lines(pixels, width)) - len(REPORT)
    if above < 0:
        fail(f"the report shows fewer lines than its {len(REPORT)} (see {work}/start.png):\n{p.errors()}")
    find_by(p, display, window, work, TOWN_TOTAL_BOX, ">20")
    # Bonn's band, its three sales and total, Koeln's band, its two sales
    # and total, the total of what was found.
    found_count = len(BONN + KOELN) + 1
    png = os.path.join(work, "found-lines.png")
    pixels = steady_shot(display, window, png, lambda shown: len(text_lines(shown, width)) == above + found_count)
    lines = text_lines(pixels, width)
    if len(lines) != above + found_count:
        fail(f"after the find of the town's Total >20 the window shows {len(lines) - above} report lines, "
             f"not the {found_count} of Bonn and Koeln (see {png}):\n{p.errors()}")
    report = lines[above:]
    bonn10, koeln100 = report[1], report[len(BONN) + 1]

    table = os.path.join(work, "sales.dbf")
    before = sorted(float(r["AMOUNT"]) for r in read_table(table))
    click(p, display, window, BESIDE_FIELDS, (bonn10[0] + bonn10[1]) // 2)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str((PAGE_LEFT + PAGE_RIGHT) // 2),
            str((koeln100[0] + koeln100[1]) // 2))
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
    for amount in (10.0, 100.0):
        left.remove(amount)
    wait_for(lambda: sorted(float(r["AMOUNT"]) for r in read_table(table)) == left)
    after = sorted(float(r["AMOUNT"]) for r in read_table(table))
    if after != left:
        fail(f"Delete Record with Koeln's sale of 100 marked and Bonn's of 10 current left the amounts "
             f"{after}, not {left}:\n{p.errors()}")
    png = os.path.join(work, "deleted.png")
    remaining = len(LEFT_AFTER_DELETE)
    pixels = steady_shot(display, window, png, lambda shown: len(text_lines(shown, width)) == above + remaining)
    if len(text_lines(pixels, width)) != above + remaining:
        fail(f"after deleting two sales the window shows {len(text_lines(pixels, width)) - above} report "
             f"lines, not {remaining} (see {png}):\n{p.errors()}")
    shown = printed_report(p, display, window, printed, LEFT_AFTER_DELETE)
    if shown != LEFT_AFTER_DELETE:
        fail(f"after deleting two sales the printed report is not {LEFT_AFTER_DELETE} (see {printed}, "
             f"{png}): {shown}\n{p.errors()}")
    end_cleanly(p, display, window)


def run_report_find_case(program, display, work):
    for n, (name, box, condition, found) in enumerate(CASES):
        case_work = f"{work}-{n}"
        shown, printed = find_and_print(program, display, case_work, box, condition, found)
        if shown != found:
            fail(f"after the find of {name} the printed report is not {found} (see {printed}, "
                 f"{case_work}/request.png, {case_work}/typed.png, {case_work}/found.png): {shown}")
    find_mark_and_delete(program, display, f"{work}-delete")


if __name__ == "__main__":
    run_main("e2e_report_find_test.py", run_report_find_case)
