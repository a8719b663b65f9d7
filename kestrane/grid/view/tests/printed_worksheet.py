"""What the end-to-end tests of a printed worksheet share: the real program
on a private Xvfb with a copy of the sample customers table and a PDF
printer, a worksheet of NAME and TOWN made with the worksheet assistant, the
File menu's items, and the end without saving."""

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
                      pdf_printer, press_closing_key, printed_text, read_table, wait_window)


def file_menu(p, display, window, key, title=None, what=None):
    """File and the item's key; waits for the dialog titled title (its
    window) or, without a title, for the program to settle."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, key)
    dialog = wait_window(display, title, what) if title else None
    p.wait_idle(seen)
    time.sleep(1 if title else 0.5)
    if dialog:
        xdotool(display, "windowfocus", "--sync", dialog)
    return dialog


def print_to_pdf(p, display, window, printed, first):
    """File > Print and Return in the print dialog: the PDF printed (the
    first that holds the word first) and its text."""
    file_menu(p, display, window, "p", "^Print", "the print dialog")
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    return printed_text(printed, p, lambda t: first in t)


def run_printed_worksheet(usage, prefix, sheet_name, case):
    """Starts the program on the sample table with a PDF printer, makes the
    worksheet sheet_name and runs case(p, display, window, work, customers,
    printed folder, the worksheet's pixels); then File > Exit without
    saving."""
    if len(sys.argv) != 2:
        fail(f"usage: {usage} PROGRAM")
    program = sys.argv[1]
    check_tools()
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix=prefix) as work:
            samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
            table = copy_samples(samples, os.path.join(work, "table"))
            customers = read_table(table)
            printed = pdf_printer(work)
            p = Program(program, display, work, [table])
            p.wait_idle()
            window = frame_window(display)
            sheet = make_worksheet(p, display, window, work, sheet_name, ("Down", "alt+a", "alt+a"))
            case(p, display, window, work, customers, printed, sheet)
            exit_without_saving(p, display, window)
    finally:
        stop_xvfb(xvfb)
