#!/usr/bin/python3
"""End-to-end test of a host query's table opened in the real program.

    e2e_host_form_test.py PROGRAM DRIVER

Runs a copy of the built `kestrane` from a program folder of its own that
also holds the host query test driver DRIVER (as "dbthostq.so"), on a
private Xvfb, acting through the X server with xdotool. The driver serves
a result table (TOWN, NAME, AMOUNT: Bonn Adler 10, Berger 20; Koeln Claus
100, Dorn 50; Ulm Engel 7, Fink 3) and names a form file the test wrote:
BREAK1 on TOWN, NAME, SUM on AMOUNT, the page heading "Sales by town" and
the final text "Total". File > Open (Ctrl+O) opens the table: the form
becomes the document's report view and the form file is gone. View >
Browse (Ctrl+B) and File > Print print it to the PDF printer: pdftotext
reads the heading, each town with its names, each town's sum (30, 150,
10) and the grand total 190. File > Exit (No to saving) ends the program.
"""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import check_tools, fail, idle_count, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (Program, exit_without_saving, file_dialog, frame_window, pdf_printer,  # noqa: E402
                      printed_text, wait_window)

TOWNS = {"Bonn": ("Adler", "Berger", "30"), "Koeln": ("Claus", "Dorn", "150"), "Ulm": ("Engel", "Fink", "10")}


def at(line, position, field):
    line = line.ljust(position + len(field))
    return line[:position] + field + line[position + len(field):]


def column(kind, heading, usage, edit):
    row = ""
    for position, field in ((0, "C"), (2, kind), (10, heading), (51, usage), (59, "0"), (66, "12"), (72, edit),
                            (82, "DEFAULT"), (91, "DEFAULT")):
        row = at(row, position, field)
    return row


def text_row(number, text):
    return at(at(at(at("", 0, "R"), 2, str(number)), 7, "CENTER"), 14, text)


def sales_form():
    return "\n".join(["H QMF FORM", "T 1110 003 001", column("CHAR", "Town", "BREAK1", "C"),
                      column("CHAR", "Name", "", "C"), column("NUMERIC", "Amount", "SUM", "L2"),
                      "T 1210 001 001", text_row(1, "Sales by town"), "T 1410 001 001", text_row(1, "Total"),
                      "V 1402 001 1", "E", ""])


def program_folder(program, driver, folder):
    """A program folder of its own: the program copied (it finds its
    modules beside itself), the build folder's files linked, the driver."""
    os.makedirs(folder)
    source = os.path.dirname(program)
    for name in os.listdir(source):
        if name != os.path.basename(program):
            os.symlink(os.path.join(source, name), os.path.join(folder, name))
    copy = os.path.join(folder, os.path.basename(program))
    try:
        os.link(program, copy)
    except OSError:
        shutil.copy2(program, copy)
    shutil.copy(driver, os.path.join(folder, "dbthostq.so"))
    return copy


def run_case(program, driver, display, work):
    os.makedirs(work)
    table = os.path.join(work, "sales.hqt")
    shutil.copy(os.path.join(HERE, "data", "sales.hqt"), table)
    form = os.path.join(work, "sales.qcf")
    with open(form, "w") as f:
        f.write(sales_form())
    os.environ["KST_TEST_HOST_FORM"] = form
    printed = pdf_printer(work)
    p = Program(program_folder(program, driver, os.path.join(work, "program")), display, work, [])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    file_dialog(p, display, window, ("ctrl+o",), "Open", table)
    time.sleep(1)
    if os.path.exists(form):
        fail(f"the form file is still there after the open:\n{p.errors()}")
    seen = idle_count(p.idle_file)
    p.keys(display, window, "ctrl+b")
    p.wait_idle(seen)
    xdotool(display, "windowfocus", "--sync", window)
    p.keys(display, window, "alt+f", "p")
    dialog = wait_window(display, "^Print", "the print dialog")
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "Return")
    pdf, text = printed_text(printed, p, lambda t: "190" in t)
    lines = [line.split() for line in text.splitlines() if line.split()]
    words = [w for line in lines for w in line]
    if "Sales" not in words or "town" not in words:
        fail(f"the printed report has no page heading (see {pdf}): {lines}\n{p.errors()}")
    for town, (first, second, total) in TOWNS.items():
        for word in (town, first, second):
            if word not in words:
                fail(f"the printed report lacks {word} (see {pdf}): {lines}\n{p.errors()}")
        if not any(w.startswith(total) for w in words):
            fail(f"the printed report lacks the sum {total} of {town} (see {pdf}): {lines}\n{p.errors()}")
    if not any(w.startswith("190") for w in words):
        fail(f"the printed report lacks the grand total 190 (see {pdf}): {lines}\n{p.errors()}")
    exit_without_saving(p, display, window)
    errors = p.errors()
    if "ERROR" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    if len(sys.argv) != 3:
        fail("usage: e2e_host_form_test.py PROGRAM DRIVER")
    program, driver = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-hostform-") as work:
            run_case(program, driver, display, os.path.join(work, "case"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
