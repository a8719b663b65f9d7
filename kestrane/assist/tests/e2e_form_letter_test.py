#!/usr/bin/python3
"""End-to-end test of the form-letter assistant, in the real program.

Runs the built `kestrane` on a private Xvfb and acts through the X server
with xdotool, as a user would:

    e2e_form_letter_test.py PROGRAM

In a CUSTOMERS table written by the test (NAME, STREET, TOWN, ZIP; four
customers), View > New Form Letter... (reached with the arrow keys: the
entry has no letter of its own) opens the assistant on its address page:
the name / street / town layout with its first slot lit and NAME marked.
Place three times puts NAME, STREET and TOWN into the three slots; on the
salutation and text page the salutation "Dear" takes NAME, a text block
is typed and the envelope is asked for; Done makes the envelope view and
the letter view. File > Print prints the letter (all records) to the PDF printer:
pdftotext shows "Dear <name>," for every customer, each after that
customer's address and followed by the text. View > Previous View
(Ctrl+Shift+PgUp) shows the envelope; printed, pdfinfo shows a landscape
page and pdftotext the first customer's address. File > Exit (No to
saving) ends the program with exit code 0.
"""

import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from e2e_mail_labels_test import CUSTOMERS, entry_steps, keys, menu_models, write_customers  # noqa: E402
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import Program, frame_window, pdf_printer, printed_text, wait_window  # noqa: E402
from e2e_sales import end_cleanly, run_main  # noqa: E402

TEXT = "Thank you for your order."


def new_form_letter(p, display, window):
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    keys(display, window, "alt+v")
    keys(display, window, *(["Down"] * entry_steps(menu_models.VIEW, "IDM_NEW_LETTER")), "Return")
    assistant = wait_window(display, "^New Form Letter$", "the form-letter assistant")
    p.wait_idle(seen)
    time.sleep(0.5)
    # NAME, STREET and TOWN, each into the next slot.
    keys(display, assistant, "alt+p", "alt+p", "alt+p")
    # The salutation and text page: "Dear" with NAME, then the text.
    keys(display, assistant, "alt+e", "Down")
    time.sleep(0.5)
    keys(display, assistant, "alt+f", "Down")
    keys(display, assistant, "alt+t")
    xdotool(display, "type", "--delay", "30", TEXT)
    time.sleep(0.5)
    keys(display, assistant, "alt+v")
    seen = idle_count(p.idle_file)
    keys(display, assistant, "alt+d")
    p.wait_idle(seen)
    time.sleep(1)
    code, out = xdotool(display, "search", "--onlyvisible", "--name", "^New Form Letter$")
    if code == 0 and out.strip():
        fail(f"the form-letter assistant is still open:\n{p.errors()}")


def print_view(display, window):
    """File > Print, All records and Return in its dialog."""
    xdotool(display, "windowfocus", "--sync", window)
    keys(display, window, "alt+f", "p")
    dialog = wait_window(display, "^Print", "the print dialog")
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", dialog)
    keys(display, dialog, "alt+a")
    xdotool(display, "key", "Return")


def run_case(program, display, work):
    os.makedirs(work)
    table = os.path.join(work, "customers.dbf")
    write_customers(table)
    printed = pdf_printer(work)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    new_form_letter(p, display, window)
    print_view(display, window)
    last = f"Dear {CUSTOMERS[-1][0]},"
    pdf, text = printed_text(printed, p, lambda t: last in t)
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    at = 0
    for name, street, town, _ in CUSTOMERS:
        want = [name, street, town, f"Dear {name},", TEXT]
        for piece in want:
            found = next((n for n in range(at, len(lines)) if lines[n] == piece), -1)
            if found < 0:
                fail(f"the letter to {name} lacks the line {piece!r} in its place (see {pdf}): {lines}\n{p.errors()}")
            at = found + 1
    # The envelope: the view before the letter.
    os.makedirs(os.path.join(work, "letters"))
    shutil.move(pdf, os.path.join(work, "letters"))
    xdotool(display, "windowfocus", "--sync", window)
    keys(display, window, "ctrl+shift+Prior")
    time.sleep(1)
    print_view(display, window)
    pdf, text = printed_text(printed, p, lambda t: CUSTOMERS[0][0] in t)
    if CUSTOMERS[0][0] not in text or CUSTOMERS[0][2] not in text:
        fail(f"the envelope does not show the first customer's address (see {pdf}): {text}\n{p.errors()}")
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    size = next((line.split() for line in info.splitlines() if line.startswith("Page size:")), [])
    if len(size) < 5 or not float(size[2]) > float(size[4]):
        fail(f"the envelope's page is not landscape (see {pdf}): {info}\n{p.errors()}")
    end_cleanly(p, display, window, changed=True)


if __name__ == "__main__":
    run_main("e2e_form_letter_test.py", run_case)
