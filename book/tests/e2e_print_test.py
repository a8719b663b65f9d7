#!/usr/bin/python3
"""End-to-end test of printing the address list, on an X server of its own.

WIN.INI names a PDF printer writing into the test's printouts folder as the
default printer. Three address entries are made through Entry > Create >
Address...; File > Print shows the print page ("Print") with the address
section and its shipped layout "Address List" chosen; Enter prints. The PDF
appears in the folder: one page (six entries to a page), the first entry's
name ("Babbage, Ada") in its text, and its first page at 50 dots per inch
is not blank.

    e2e_print_test.py LAUNCHER
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, screenshot, xdotool  # noqa: E402
from e2e_test import (BookSession, dialog_pixels, exit_book, press_closing_key, save_as,  # noqa: E402
                      type_address_entry, wait_for_window, window_names)

PRINT_TIMEOUT = 60  # seconds from Enter to the finished PDF
PRINTER = "Test PDF"


def write_default_printer(work, printouts):
    with open(os.path.join(work, "settings", "WIN.INI"), "w") as f:
        f.write(f"[windows]\r\ndevice={PRINTER},KSTPDF,{printouts}\r\n\r\n[devices]\r\n"
                f"{PRINTER}=KSTPDF,{printouts}\r\n")


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, timeout=30)
    if done.returncode != 0:
        fail(f"{' '.join(args)} failed: {done.stderr}")
    return done.stdout


def finished_pdf(printouts, text):
    """The one PDF of the folder once its size stops changing."""
    deadline = time.time() + PRINT_TIMEOUT
    last = -1
    while time.time() < deadline:
        files = [f for f in os.listdir(printouts) if f.endswith(".pdf")]
        if len(files) == 1:
            path = os.path.join(printouts, files[0])
            size = os.path.getsize(path)
            if size > 0 and size == last:
                return path
            last = size
        time.sleep(0.5)
    fail(f"no finished PDF in {printouts} within {PRINT_TIMEOUT} s ({os.listdir(printouts)}):\n{text()}")


def not_blank(ppm):
    """Whether a binary PPM (P6) holds a pixel that is not white."""
    with open(ppm, "rb") as f:
        data = f.read()
    # Header: P6, width, height, maximum, each after white space.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    pixels = data[at + 1:]
    return any(b < 200 for b in pixels)


def main():
    with BookSession("e2e_print_test.py", "almerind-print-") as session:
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
        xdotool(display, "key", "--window", window, "p")
        dialog = wait_for_window(display, "^Print$")
        if not dialog:
            fail(f"File > Print showed no print page {window_names(display)}:\n{text()}")
        shot = os.path.join(work, "print-page.png")
        width, height, _ = dialog_pixels(display, dialog, shot)
        if width < 300 or height < 200:
            fail(f"the print page is only {width} x {height} (see {shot})")
        xdotool(display, "windowfocus", "--sync", dialog)
        press_closing_key(display, "Return")
        if not wait_for_window(display, "^Print$", gone=True):
            fail(f"the print page stayed after Enter (see {shot}):\n{text()}")
        pdf = finished_pdf(printouts, text)

        info = run(["pdfinfo", pdf])
        pages = [line.split()[-1] for line in info.splitlines() if line.startswith("Pages:")]
        if pages != ["1"]:
            fail(f"the PDF has {pages} pages, not 1:\n{info}")
        printed = run(["pdftotext", "-layout", pdf, "-"])
        names = [printed.find(n) for n in ("Babbage, Ada", "Curie, Ada", "Lovelace, Ada")]
        if -1 in names or names != sorted(names):
            fail(f"the PDF does not list the three entries in order:\n{printed}")
        prefix = os.path.join(work, "page")
        run(["pdftoppm", "-r", "50", "-f", "1", "-l", "1", pdf, prefix])
        ppms = [f for f in os.listdir(work) if f.startswith("page") and f.endswith(".ppm")]
        if len(ppms) != 1 or not not_blank(os.path.join(work, ppms[0])):
            fail(f"page 1 of the PDF is blank ({ppms})")
        # The book window is usable again: its changes are saved and it ends.
        save_as(display, window, work, "printed", text)
        exit_book(display, window, proc, text)
        print("e2e print: passed")


if __name__ == "__main__":
    main()
