#!/usr/bin/python3
"""End-to-end test of the print page's Layout button and a list report, on
an X server of its own.

WIN.INI names a PDF printer writing into the test's printouts folder as the
default printer. Three address entries are made through Entry > Create >
Address...; File > Quick Print... shows the print page ("Print") with the
address section and its shipped layout "Address List". Its Layout...
button (Alt+Y) opens the layout dialog ("Page Layout"); the report type
box (Alt+T) goes one down, from "Address cards" to "Address list", and
Enter saves the layout. All entries (Alt+A), then Enter on the print page
prints. The layout file in
the user's layouts folder now holds the list report's type, and the PDF
lists the three entries in order under the title "Addresses", with the
page number, one line each (no blank line between them).

    e2e_layout_test.py LAUNCHER
"""

import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, xdotool  # noqa: E402
from e2e_test import (BookSession, exit_book, press_closing_key, save_as, type_address_entry,  # noqa: E402
                      wait_for_window, window_names)
from e2e_print_test import finished_pdf, run, write_default_printer  # noqa: E402

LAYOUT_FILE = "ADDRLIST.RPT"
CHOICE_FIRST_BIT = 8  # report type c is bit 8 + c of the options word


def report_type(path):
    """The report type a layout file's options record holds (1 to 4)."""
    with open(path, "rb") as f:
        data = f.read()
    tasks = struct.unpack_from("<H", data, 42)[0]
    at = 44 + 4 * tasks
    kind, length, word = struct.unpack_from("<HHI", data, at)
    if kind != 5 or length != 8:
        fail(f"{path} has no options record where expected ({kind}, {length})")
    choice = 1
    for c in (2, 3, 4):
        if word & (1 << (CHOICE_FIRST_BIT + c)):
            choice = c
    return choice


def find_file(root, name):
    for folder, _, files in os.walk(root):
        for f in files:
            if f.upper() == name:
                return os.path.join(folder, f)
    return None


def main():
    with BookSession("e2e_layout_test.py", "almerind-layout-") as session:
        display, work, text = session.display, session.work, session.text
        printouts = os.path.join(work, "printouts")
        os.makedirs(printouts)
        write_default_printer(work, printouts)
        window = session.start()
        proc = session.proc
        for surname in ("Lovelace", "Babbage", "Curie"):
            type_address_entry(display, window, surname, text)

        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "--window", window, "alt+f")
        xdotool(display, "key", "--window", window, "q")
        page = wait_for_window(display, "^Print$")
        if not page:
            fail(f"File > Quick Print... showed no print page {window_names(display)}:\n{text()}")
        layout = find_file(work, LAYOUT_FILE)
        if not layout or report_type(layout) != 1:
            fail(f"the shipped address list is not a card report before the change ({layout})")
        xdotool(display, "windowfocus", "--sync", page)
        xdotool(display, "key", "--window", page, "alt+y")
        dialog = wait_for_window(display, "^Page Layout$")
        if not dialog:
            fail(f"the print page's Layout... button showed no layout dialog {window_names(display)}:\n{text()}")
        xdotool(display, "windowfocus", "--sync", dialog)
        xdotool(display, "key", "--window", dialog, "alt+t")
        xdotool(display, "key", "--window", dialog, "Down")
        press_closing_key(display, "Return")
        if not wait_for_window(display, "^Page Layout$", gone=True):
            fail(f"the layout dialog stayed after Enter:\n{text()}")
        if report_type(layout) != 2:
            fail(f"the layout file holds report type {report_type(layout)}, not the list (2)")
        # The focus is on the Layout... button: All entries (Alt+A) takes it
        # so that Enter answers OK.
        xdotool(display, "windowfocus", "--sync", page)
        xdotool(display, "key", "--window", page, "alt+a")
        press_closing_key(display, "Return")
        if not wait_for_window(display, "^Print$", gone=True):
            fail(f"the print page stayed after Enter:\n{text()}")
        pdf = finished_pdf(printouts, text)
        printed = run(["pdftotext", "-layout", pdf, "-"])
        lines = [line.strip() for line in printed.splitlines()]
        names = ["Babbage, Ada", "Curie, Ada", "Lovelace, Ada"]
        at = [lines.index(n) if n in lines else -1 for n in names]
        if -1 in at or at != list(range(at[0], at[0] + 3)):
            fail(f"the list report does not print the three entries on three lines in a row:\n{printed}")
        if "Addresses" not in printed or "Page 1" not in printed:
            fail(f"the list has no title or page number:\n{printed}")
        save_as(display, window, work, "listed", text)
        exit_book(display, window, proc, text)
        print("e2e layout: passed")


if __name__ == "__main__":
    main()
