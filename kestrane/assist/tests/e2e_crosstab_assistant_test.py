#!/usr/bin/python3
"""End-to-end test of the crosstab assistant, in the real program.

Runs the built `kestrane` on a private Xvfb and acts through the X server
with xdotool, as a user would:

    e2e_crosstab_assistant_test.py PROGRAM

On a sales table written by the test (TOWN, YEAR, AMOUNT: Bonn 10 and 20 in
2023 and 5 in 2024, Koeln 100 in 2023 and 50 in 2024, Ulm 7 and 3 in 2024),
View > New Crosstab... opens the crosstab assistant: TOWN makes the rows,
YEAR the columns and AMOUNT, summed (a number's calculation starts as its
total), the values; Done shows the crosstab, and File > Print prints it to
the PDF printer. pdftotext shows the years as column heads, 2023 before
2024, and each town's line with its yearly totals in those columns (Bonn
30 and 5, Koeln 100 and 50, Ulm only 10 in 2024) followed by the town's
total. File > Exit (No to saving) ends the program with exit code 0.
"""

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
sys.path.insert(0, HERE)
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_mail_labels_test import entry_steps, menu_models  # noqa: E402
from e2e_test import printed_text, wait_window  # noqa: E402
from e2e_sales import end_cleanly, open_document, run_main  # noqa: E402

SALES = [("Bonn", 2023, 10), ("Bonn", 2023, 20), ("Bonn", 2024, 5), ("Koeln", 2023, 100), ("Koeln", 2024, 50),
         ("Ulm", 2024, 7), ("Ulm", 2024, 3)]
# Each town's totals of 2023 and 2024 (None: no sale) and its own total.
EXPECTED = {"Bonn": ("30", "5", "35"), "Koeln": ("100", "50", "150"), "Ulm": (None, "10", "10")}


def write_sales(path):
    """The sales table: TOWN C(20), YEAR N(4,0), AMOUNT N(10,2)."""
    fields = [(b"TOWN", b"C", 20, 0), (b"YEAR", b"N", 4, 0), (b"AMOUNT", b"N", 10, 2)]
    size = 1 + sum(f[2] for f in fields)
    head = struct.pack("<BBBBIHH20x", 3, 126, 1, 1, len(SALES), 32 + 32 * len(fields) + 1, size)
    for name, kind, length, decimals in fields:
        head += struct.pack("<11sc4xBB14x", name, kind, length, decimals)
    body = b"".join(b" " + town.encode().ljust(20) + (b"%4d" % year) + (b"%10.2f" % amount)
                    for town, year, amount in SALES)
    with open(path, "wb") as f:
        f.write(head + b"\r" + body + b"\x1a")


def keys(display, window, *pressed):
    for key in pressed:
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)


def new_crosstab(p, display, window):
    """View > New Crosstab...: the assistant's steps taken with the keyboard."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    # The View menu opens on its first item; New Crosstab... is reached by
    # Down (its mnemonic C is Icon Bars' too, which comes first).
    keys(display, window, "alt+v")
    xdotool(display, "key", "--delay", "60", *(["Down"] * entry_steps(menu_models.VIEW, "IDM_NEW_TABLE_VIEW")))
    keys(display, window, "Return")
    assistant = wait_window(display, "^New Crosstab$", "the crosstab assistant")
    p.wait_idle(seen)
    time.sleep(0.5)
    # The rows: TOWN, the first field.
    keys(display, assistant, "alt+n", "alt+f", "alt+a")
    # The columns: YEAR, the second.
    keys(display, assistant, "alt+n", "alt+f", "Down", "alt+a")
    # The values: AMOUNT, the third, its calculation its total.
    keys(display, assistant, "alt+n", "alt+f", "Down", "Down", "alt+a")
    seen = idle_count(p.idle_file)
    keys(display, assistant, "alt+d")
    p.wait_idle(seen)
    time.sleep(1)
    code, out = xdotool(display, "search", "--onlyvisible", "--name", "^New Crosstab$")
    if code == 0 and out.strip():
        fail(f"the crosstab assistant is still open:\n{p.errors()}")


def print_view(p, display, window):
    """File > Print and Return in its dialog."""
    xdotool(display, "windowfocus", "--sync", window)
    keys(display, window, "alt+f", "p")
    dialog = wait_window(display, "^Print", "the print dialog")
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "Return")


def number(word):
    return word.split(".")[0]


def check(p, pdf, text):
    lines = [line.split() for line in text.splitlines() if line.split()]
    heads = [line for line in lines if "2023" in line and "2024" in line]
    if not heads or heads[0].index("2023") > heads[0].index("2024"):
        fail(f"the years are not the column heads, 2023 first (see {pdf}): {lines}\n{p.errors()}")
    for town, (first, second, total) in EXPECTED.items():
        rows = [line for line in lines if line and line[0] == town]
        if len(rows) != 1:
            fail(f"{town} is not printed once as a row (see {pdf}): {lines}\n{p.errors()}")
        values = [number(w) for w in rows[0][1:]]
        wanted = [v for v in (first, second, total) if v is not None]
        if values[:len(wanted)] != wanted:
            fail(f"{town}'s totals are not {wanted} in the year columns (see {pdf}): {rows[0]}\n{p.errors()}")


def run_case(program, display, work):
    p, window, printed = open_document(program, display, work, "sales.dbf", write_sales)
    new_crosstab(p, display, window)
    print_view(p, display, window)
    pdf, text = printed_text(printed, p, lambda t: "Koeln" in t)
    check(p, pdf, text)
    end_cleanly(p, display, window, changed=True)


if __name__ == "__main__":
    run_main("e2e_crosstab_assistant_test.py", run_case)
