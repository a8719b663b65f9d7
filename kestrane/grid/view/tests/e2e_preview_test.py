#!/usr/bin/python3
"""End-to-end test of a worksheet's print preview in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_preview_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. File > Print Preview shows its pages in place
of the grid (the window changes, the grid's scroll bars go); File > Print
there prints those pages to the PDF printer: the first page holds the two
column headings and the first customer's name (pdftotext reads them).
File > Print Preview again brings the grid back exactly as it was. File >
Exit without saving ends the program cleanly.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from printed_worksheet import file_menu, print_to_pdf, run_printed_worksheet  # noqa: E402
from xsession import fail  # noqa: E402
from e2e_test import settled_shot  # noqa: E402


def preview_case(p, display, window, work, customers, printed, sheet):
    file_menu(p, display, window, "v")
    pages = settled_shot(display, window, work, "preview", lambda shown: shown != sheet)
    if pages == sheet:
        fail(f"File > Print Preview left the worksheet as it was (see {work}/sheet.png):\n{p.errors()}")

    first = customers[0]["NAME"].split()[0]
    pdf, text = print_to_pdf(p, display, window, printed, first)
    words = text.split()
    for word in ("NAME", "TOWN", first):
        if word not in words:
            fail(f"the pages printed from the preview do not show {word} (see {pdf}):\n{text}\n{p.errors()}")

    file_menu(p, display, window, "v")
    back = settled_shot(display, window, work, "back", lambda shown: shown == sheet)
    if back != sheet:
        fail(f"File > Print Preview again did not bring the worksheet back (see {work}/sheet.png, "
             f"{work}/back.png):\n{p.errors()}")


if __name__ == "__main__":
    run_printed_worksheet("e2e_preview_test.py", "kestrane-preview-", "Previewed", preview_case)
    print("grid preview end to end: ok")
