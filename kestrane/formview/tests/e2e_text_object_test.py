#!/usr/bin/python3
"""End-to-end test of a text object with a merged field in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_text_object_test.py PROGRAM

On the sample customers table's form, View > Design; View > Tools > Text
and a drag below the fields make a text object, typing goes into it
("Dear "), Edit > Insert > Field... picks the NAME field (its marker goes
in after the typing), a click elsewhere ends the edit; the text tool on
the text opens it again for a "!" at its end; the text selected, Edit >
Copy, a click lower down and Edit > Paste make a second text; a click
lower still and Edit > Insert > Page Number make a third, holding the
page number. Browse shows the texts; printed to the PDF printer (all
records) each page reads "Dear", that record's customer name and the "!"
twice, and the form's page number. The document saved under a name
typed, closed and opened again prints the same; a new name typed into
the record shows in the text at once.
"""

import os
import shutil
import struct
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import (COMPOUND_FILE, copy_samples, drag, exit_cleanly, file_dialog,  # noqa: E402
                      open_sample_form, pdf_printer, press_closing_key, print_form, printed_text,
                      run_cases, settled_shot, wait_for, wait_window, wait_window_gone)

STATUS_BAR = 40


def customer_names(table):
    """The NAME of every record of the dBASE table (the flag, the 6-digit
    CUSTNO, then 28 characters of NAME)."""
    with open(table, "rb") as f:
        data = f.read()
    count, header, length = struct.unpack_from("<IHH", data, 4)
    return [data[header + i * length + 7:header + i * length + 35].decode("cp1252").rstrip() for i in range(count)]


def changed_rows(before, after, width):
    stride = 3 * width
    return [y for y in range(len(before) // stride - STATUS_BAR)
            if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]


def pages_greet(text, names):
    """Each record's page greets its customer twice (the text and its copy)
    and shows the form's page number on a line of its own; no marker is
    left unmerged."""
    pages = text.split("\f")
    return all(sum(1 for line in page.splitlines() if "Dear" in line and name + "!" in line) >= 2 and
               any(line.strip() == "1" for line in page.splitlines())
               for page, name in zip(pages, names)) and len(pages) >= len(names) and "<<" not in text


def run_text_object(program, display, work, samples):
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    table = copy_samples(samples, work)
    names = customer_names(table)
    printed = pdf_printer(work)
    p, window, width, height, browse, bands = open_sample_form(program, display, work, table)
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")

    # View > Tools > Text, then a box dragged well below the fields (the
    # notes box reaches below its value's row).
    p.keys(display, window, "alt+v", "t", "t")
    top = bands[-1][1] + 150
    x0 = 100
    drag(p, display, window, x0, top, x0 + 300, top + 22)
    seen = idle_count(p.idle_file)
    xdotool(display, "type", "--delay", "60", "Dear ")
    p.wait_idle(seen)
    # Edit > Insert > Field...: in the picker the field list (Tab from the
    # table box) takes "n" for NAME, and Return confirms.
    p.keys(display, window, "alt+e", "i", "f")
    picker = wait_window(display, "^Choose Fields$", "the field picker")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", picker)
    xdotool(display, "key", "Tab")
    xdotool(display, "type", "n")
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    wait_window_gone(display, picker, "the field picker")
    p.wait_idle(seen)
    typed = settled_shot(display, window, work, "typed", lambda shown: shown != design)
    if not [y for y in changed_rows(design, typed, width) if top - 4 <= y <= top + 30]:
        fail(f"the drag and the typing showed nothing at row {top} (see {work}/design.png, "
             f"{work}/typed.png):\n{p.errors()}")
    # A click elsewhere on the form ends the edit; the text tool on the
    # text opens it again, and what is typed at its end is added.
    def click_at(x, y):
        seen = idle_count(p.idle_file)
        xdotool(display, "mousemove", "--window", window, str(x), str(y))
        xdotool(display, "click", "1")
        p.wait_idle(seen)

    click_at(x0 + 420, top + 120)
    p.keys(display, window, "alt+v", "t", "t")
    click_at(x0 + 20, top + 8)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "End")
    xdotool(display, "type", "--delay", "60", "!")
    p.wait_idle(seen)
    click_at(x0 + 420, top + 120)
    # The text selected, Edit > Copy, a click lower down for the paste
    # point and Edit > Paste: a second text, markers and all.
    click_at(x0 + 20, top + 8)
    p.keys(display, window, "alt+e", "c")
    click_at(x0, top + 50)
    before_paste = settled_shot(display, window, work, "copied")
    p.keys(display, window, "alt+e", "p")
    pasted = settled_shot(display, window, work, "pasted", lambda now: now != before_paste)
    if not [y for y in changed_rows(before_paste, pasted, width) if top + 46 <= y <= top + 80]:
        fail(f"Edit > Paste showed no copy of the text at row {top + 50} (see {work}/copied.png, "
             f"{work}/pasted.png):\n{p.errors()}")
    click_at(x0 + 420, top + 120)
    # With no text being edited, Edit > Insert > Page Number places a new
    # text holding the page number where the user last clicked.
    click_at(x0, top + 100)
    before_page = settled_shot(display, window, work, "unnumbered")
    p.keys(display, window, "alt+e", "i", "p")
    numbered = settled_shot(display, window, work, "numbered", lambda now: now != before_page)
    if not [y for y in changed_rows(before_page, numbered, width) if top + 96 <= y <= top + 130]:
        fail(f"Edit > Insert > Page Number showed no text at row {top + 100} (see {work}/unnumbered.png, "
             f"{work}/numbered.png):\n{p.errors()}")
    click_at(x0 + 420, top + 120)

    p.keys(display, window, "alt+v", "b")
    shown = settled_shot(display, window, work, "browse", lambda now: now != typed)
    for row in (top, top + 50):
        if not [y for y in changed_rows(browse, shown, width) if row - 4 <= y <= row + 30]:
            fail(f"Browse shows nothing where a text stands, row {row} (see {work}/shown.png, "
                 f"{work}/browse.png):\n{p.errors()}")
    print_form(p, display, window, "alt+a")
    pdf, text = printed_text(printed, p, lambda t: pages_greet(t, names))
    if not pages_greet(text, names):
        fail(f"the printed pages do not greet {names} twice (see {pdf}):\n{text}\n{p.errors()}")
    os.remove(pdf)

    document = os.path.join(work, "letter.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"Ctrl+S wrote no document {document}:\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "letter.ksr")
    time.sleep(1)
    print_form(p, display, window, "alt+a")
    pdf, text = printed_text(printed, p, lambda t: pages_greet(t, names))
    if not pages_greet(text, names):
        fail(f"the reopened document's pages do not greet {names} (see {pdf}):\n{text}\n{p.errors()}")

    # A new name typed into the record's NAME shows in the text at once.
    before = settled_shot(display, window, work, "reopened")
    name_row = bands[1]
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, "120", str((name_row[0] + name_row[1]) // 2))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "End")
    for _ in range(30):
        xdotool(display, "key", "--window", window, "BackSpace")
    xdotool(display, "type", "--window", window, "Quill")
    xdotool(display, "key", "--window", window, "Return")
    p.wait_idle(seen)
    renamed = settled_shot(display, window, work, "renamed",
                           lambda now: [y for y in changed_rows(before, now, width) if top - 4 <= y <= top + 30])
    if not [y for y in changed_rows(before, renamed, width) if top - 4 <= y <= top + 30]:
        fail(f"the text did not follow the changed NAME (see {work}/reopened.png, {work}/renamed.png):\n"
             f"{p.errors()}")
    exit_cleanly(p, display, window)


def main():
    run_cases("e2e_text_object_test.py", "kestrane-text-object-", [("letter", run_text_object)])


if __name__ == "__main__":
    main()
