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
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
for folder in (("platform", "testkit", "e2e"), ("kestrane", "winmgr", "tests")):
    sys.path.insert(0, os.path.join(ROOT, *folder))
from xsession import check_tools, fail, idle_count, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (Program, copy_samples, exit_without_saving, frame_window, make_worksheet,  # noqa: E402
                      pdf_printer, press_closing_key, printed_text, read_table, settled_shot, wait_window)


def file_command(p, display, window, key):
    """File and the item's key (a command without a dialog); waits for the
    program to settle."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, key)
    p.wait_idle(seen)
    time.sleep(0.5)


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_preview_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-preview-") as work:
            samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
            table = copy_samples(samples, os.path.join(work, "table"))
            customers = read_table(table)
            printed = pdf_printer(work)
            p = Program(program, display, work, [table])
            p.wait_idle()
            window = frame_window(display)
            sheet = make_worksheet(p, display, window, work, "Previewed", ("Down", "alt+a", "alt+a"))

            file_command(p, display, window, "v")
            pages = settled_shot(display, window, work, "preview", lambda shown: shown != sheet)
            if pages == sheet:
                fail(f"File > Print Preview left the worksheet as it was (see {work}/sheet.png):\n{p.errors()}")

            seen = idle_count(p.idle_file)
            xdotool(display, "windowfocus", "--sync", window)
            xdotool(display, "key", "--window", window, "alt+f")
            time.sleep(0.3)
            xdotool(display, "key", "--window", window, "p")
            wait_window(display, "^Print", "the print dialog")
            p.wait_idle(seen)
            time.sleep(1)
            seen = idle_count(p.idle_file)
            press_closing_key(display, "Return")
            p.wait_idle(seen)
            first = customers[0]["NAME"].split()[0]
            pdf, text = printed_text(printed, p, lambda t: first in t)
            words = text.split()
            for word in ("NAME", "TOWN", first):
                if word not in words:
                    fail(f"the pages printed from the preview do not show {word} (see {pdf}):\n{text}\n{p.errors()}")

            file_command(p, display, window, "v")
            back = settled_shot(display, window, work, "back", lambda shown: shown == sheet)
            if back != sheet:
                fail(f"File > Print Preview again did not bring the worksheet back (see {work}/sheet.png, "
                     f"{work}/back.png):\n{p.errors()}")
            exit_without_saving(p, display, window)
    finally:
        stop_xvfb(xvfb)
    print("grid preview end to end: ok")


if __name__ == "__main__":
    main()
