#!/usr/bin/python3
"""End-to-end test of a worksheet's page set-up and printing in the real
program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_print_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. File > Page Setup shows the page set-up dialog;
Cancel closes it and the worksheet is as before. File > Print and Return in
the print dialog print the worksheet to the PDF printer: the first page
holds the two column headings above the rows and the first customers'
names and towns (pdftotext reads them). File > Exit without saving ends the program
cleanly. With KST_KEEP_PRINTED=FOLDER the printed PDF is copied there.
"""

import os
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from printed_worksheet import file_menu, print_to_pdf, run_printed_worksheet  # noqa: E402
from xsession import fail, idle_count  # noqa: E402
from e2e_test import press_closing_key, settled_shot, wait_window_gone  # noqa: E402


def print_case(p, display, window, work, customers, printed, sheet):
    dialog = file_menu(p, display, window, "u", "^Page Setup$", "the page set-up dialog")
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Escape")
    wait_window_gone(display, dialog, "the page set-up dialog")
    p.wait_idle(seen)
    after = settled_shot(display, window, work, "after-setup")
    if after != sheet:
        fail(f"Cancel in the page set-up changed the worksheet (see {work}/sheet.png, "
             f"{work}/after-setup.png):\n{p.errors()}")

    first = customers[0]["NAME"].split()[0]
    pdf, text = print_to_pdf(p, display, window, printed, first)
    if os.environ.get("KST_KEEP_PRINTED"):
        shutil.copytree(printed, os.environ["KST_KEEP_PRINTED"], dirs_exist_ok=True)
    # The words of the first page, each whole, as pdftotext finds them.
    boxes = subprocess.run(["pdftotext", "-bbox", "-l", "1", pdf, "-"], capture_output=True,
                           text=True).stdout
    placed = [(w, float(top), float(bottom)) for top, bottom, w in
              re.findall(r'<word [^>]*yMin="([\d.]+)"[^>]*yMax="([\d.]+)">([^<]*)</word>', boxes)]
    words = [w for w, _, _ in placed]
    for heading in ("NAME", "TOWN"):
        if heading not in words:
            fail(f"the printed worksheet has no {heading} heading (see {pdf}):\n{text}\n{p.errors()}")
    # The headings stand above the first row, not over it.
    heading_bottom = max(bottom for w, _, bottom in placed if w in ("NAME", "TOWN"))
    first_top = min(top for w, top, _ in placed if w == first)
    if heading_bottom > first_top + 1:
        fail(f"the headings overlap the first row (see {pdf}): {placed[:6]}\n{p.errors()}")
    for record in customers[:3]:
        for value in (record["NAME"], record["TOWN"]):
            missing = [w for w in value.split() if w not in words]
            if missing:
                fail(f"the printed worksheet does not show {value!r} (see {pdf}):\n{text}\n{p.errors()}")
    if len(text.split("\f")[0].splitlines()) < len(customers) // 2:
        fail(f"the first printed page holds few rows (see {pdf}):\n{text}\n{p.errors()}")


if __name__ == "__main__":
    run_printed_worksheet("e2e_print_test.py", "kestrane-print-", "Printed", print_case)
    print("grid print end to end: ok")
