#!/usr/bin/python3
"""End-to-end test of the mailing-label assistant, in the real program.

Runs the built `kestrane` on a private Xvfb and acts through the X server
with xdotool, as a user would:

    e2e_mail_labels_test.py PROGRAM

In a CUSTOMERS table written by the test (NAME, STREET, TOWN, ZIP; four
customers), View > New Mailing Labels... (reached with the arrow keys: the
entry has no letter of its own) opens the assistant on its label fields
page: the first label stock (three across), the name / street / town
layout with its first slot lit and NAME marked. Place three times puts
NAME, STREET and TOWN into the three slots; on the label sheet page the
labels are filled across first; Done makes the label view.
File > Print prints it to the PDF printer: pdftotext -layout shows the
first three customers' names side by side on one line, their streets on
the next and their towns below, the fourth customer on the next row of
labels. File > Exit (No to saving) ends the program with exit code 0.
"""

import contextlib
import io
import os
import struct
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "find", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "res"))
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import Program, frame_window, pdf_printer, printed_text, wait_window  # noqa: E402
from e2e_sales import end_cleanly, run_main  # noqa: E402
# The menu's tables (the script writes its resource text when loaded).
with contextlib.redirect_stdout(io.StringIO()):
    import menu_models  # noqa: E402

CUSTOMERS = [("Anna Berg", "Hauptstr 1", "Bonn", "53111"), ("Bert Cole", "Ringweg 2", "Koeln", "50667"),
             ("Cora Dahl", "Am Markt 3", "Ulm", "89073"), ("Dirk Eck", "Seeweg 4", "Kiel", "24103")]


def write_customers(path):
    """CUSTOMERS: NAME C(20), STREET C(24), TOWN C(16), ZIP C(6)."""
    fields = [(b"NAME", 20), (b"STREET", 24), (b"TOWN", 16), (b"ZIP", 6)]
    size = 1 + sum(f[1] for f in fields)
    head = struct.pack("<BBBBIHH20x", 3, 126, 1, 1, len(CUSTOMERS), 32 + 32 * len(fields) + 1, size)
    for name, length in fields:
        head += struct.pack("<11sc4xBB14x", name, b"C", length, 0)
    body = b"".join(b" " + b"".join(v.encode().ljust(f[1]) for v, f in zip(row, fields)) for row in CUSTOMERS)
    with open(path, "wb") as f:
        f.write(head + b"\r" + body + b"\x1a")


def keys(display, window, *pressed):
    for key in pressed:
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)


def entry_steps(menu, command):
    """The Down presses from the first entry of menu to command's entry."""
    entries = [e for e in menu[2] if e is not None]
    for n, entry in enumerate(entries):
        if entry[1] == command:
            return n
    fail(f"{command} is not in the menu {menu[0]}")


def new_mailing_labels(p, display, window):
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    keys(display, window, "alt+v")
    keys(display, window, *(["Down"] * entry_steps(menu_models.VIEW, "IDM_NEW_COLUMNS")), "Return")
    assistant = wait_window(display, "^New Mailing Labels$", "the mailing-label assistant")
    p.wait_idle(seen)
    time.sleep(0.5)
    # NAME, STREET and TOWN, each into the next slot.
    keys(display, assistant, "alt+p", "alt+p", "alt+p")
    # The label sheet page: labels filled across the rows first; then back
    # to the fields page.
    keys(display, assistant, "alt+e", "Down")
    time.sleep(0.5)
    keys(display, assistant, "alt+c", "alt+e", "Up")
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    keys(display, assistant, "alt+d")
    p.wait_idle(seen)
    time.sleep(1)
    code, out = xdotool(display, "search", "--onlyvisible", "--name", "^New Mailing Labels$")
    if code == 0 and out.strip():
        fail(f"the mailing-label assistant is still open:\n{p.errors()}")


def print_view(display, window):
    """File > Print and Return in its dialog."""
    xdotool(display, "windowfocus", "--sync", window)
    keys(display, window, "alt+f", "p")
    dialog = wait_window(display, "^Print", "the print dialog")
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "Return")


def column(line, text):
    return line.find(text)


def run_case(program, display, work):
    os.makedirs(work)
    table = os.path.join(work, "customers.dbf")
    write_customers(table)
    printed = pdf_printer(work)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    new_mailing_labels(p, display, window)
    print_view(display, window)
    pdf, text = printed_text(printed, p, lambda t: "Dirk Eck" in t)
    lines = [line for line in text.splitlines() if line.strip()]
    first = [n for n, line in enumerate(lines) if "Anna Berg" in line]
    if not first:
        fail(f"the labels do not show the first customer (see {pdf}): {lines}\n{p.errors()}")
    row = lines[first[0]]
    names = [c[0] for c in CUSTOMERS[:3]]
    if not all(name in row for name in names) or not column(row, names[0]) < column(row, names[1]) < column(
            row, names[2]):
        fail(f"the first three names are not side by side on one line (see {pdf}): {lines}\n{p.errors()}")
    below = lines[first[0] + 1:]
    streets = next((line for line in below if CUSTOMERS[0][1] in line), "")
    towns = next((line for line in below if "Bonn" in line), "")
    if not all(c[1] in streets for c in CUSTOMERS[:3]):
        fail(f"the streets are not printed below the names (see {pdf}): {lines}\n{p.errors()}")
    if not all(c[2] in towns for c in CUSTOMERS[:3]) or lines.index(towns) <= lines.index(streets):
        fail(f"the towns are not printed below the streets (see {pdf}): {lines}\n{p.errors()}")
    for c in CUSTOMERS[:3]:
        if abs(column(row, c[0]) - column(towns, c[2])) > 2:
            fail(f"{c[2]} is not printed on the label of {c[0]} (see {pdf}): {lines}\n{p.errors()}")
    last = next((n for n, line in enumerate(lines) if "Dirk Eck" in line), -1)
    if last <= lines.index(towns):
        fail(f"the fourth customer does not start the next row of labels (see {pdf}): {lines}\n{p.errors()}")
    end_cleanly(p, display, window, changed=True)


if __name__ == "__main__":
    run_main("e2e_mail_labels_test.py", run_case)
