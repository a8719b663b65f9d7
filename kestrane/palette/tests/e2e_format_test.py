#!/usr/bin/python3
"""End-to-end test of a display format given to a field in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_format_test.py PROGRAM DATA

On the form of the amounts table of DATA (ITEM, and AMOUNT whose first
record holds 1234.50), View > Design; a click selects the AMOUNT box;
View > Arrange > Display Format opens the display-format dialog, where
Currency (its list showing the program's own currency, "$") and OK give
the box the currency format. Browse then shows the amount wider by its
"$" and thousands separator (screenshots compared), and the page printed
to the PDF printer reads "$1,234.50".
"""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "formview", "tests"))
from xsession import check_tools, fail, idle_count, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (dark_columns, exit_without_saving, open_sample_form, pdf_printer,  # noqa: E402
                      press_closing_key, print_form, printed_text, settled_shot, wait_window)
from e2e_design_edit_test import click  # noqa: E402

FORMATTED = "$1,234.50"


def run(program, display, work, data):
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    os.makedirs(work)
    table = os.path.join(work, "amounts.dbf")
    shutil.copy(os.path.join(data, "amounts.dbf"), table)
    printed = pdf_printer(work)
    p, window, width, _, browse, bands = open_sample_form(program, display, work, table, fields=2)
    png = os.path.join(work, "shown.png")
    amount = bands[1]
    raw = [x for x in dark_columns(browse, width, amount) if x >= 90]
    if not raw:
        fail(f"no amount shown (see {png})")

    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    click(p, display, window, min(raw) + 4, (amount[0] + amount[1]) // 2)

    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    for key in ("alt+v", "a", "y"):
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)
    dialog = wait_window(display, "^Display Format$", "the display-format dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "alt+c")
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)

    p.keys(display, window, "alt+v", "b")
    shown = settled_shot(display, window, work, "formatted", lambda now: now != design)
    now = [x for x in dark_columns(shown, width, amount) if x >= 90]
    # "$1,234.50" is two characters longer than "1234.50", at either end
    # of the box as the number is aligned.
    if not now or max(now) - min(now) <= max(raw) - min(raw) + 4:
        fail(f"Browse does not show the amount wider by its currency (columns {min(raw)}-{max(raw)} before, "
             f"{min(now, default=-1)}-{max(now, default=-1)} now; see {png}, {work}/formatted.png):\n{p.errors()}")

    print_form(p, display, window)
    pdf, text = printed_text(printed, p, lambda t: FORMATTED in t)
    if FORMATTED not in text:
        fail(f"the printed page does not read {FORMATTED} (see {pdf}):\n{text}\n{p.errors()}")
    exit_without_saving(p, display, window)


def main():
    if len(sys.argv) != 3:
        fail("usage: e2e_format_test.py PROGRAM DATA")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-format-") as work:
            run(program, display, os.path.join(work, "format"), os.path.abspath(sys.argv[2]))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
