#!/usr/bin/python3
"""End-to-end test of a linked object and Edit > Insert > Links, in the real
program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_ole_links_test.py PROGRAM

A file note.kso (the sample class's file: its text is the caption) says
"Before". The fixture document (kestrane/winmgr/tests/data/a.ksr) opens;
Ctrl+G shows its form in design. Edit > Insert > Object, Create from File,
the file's name, Link and Return place a linked object showing "Before".
The file then says "After" (written later than before); Edit > Insert > Links shows
the Links dialog, Update Now (Alt+U) takes the file's new picture and
Return closes it. Ctrl+B goes to browse, a new record (Ctrl+N, an Id,
Return) gives the form a record, and File > Print to the PDF printer shows
"After" where pdftotext reads it, and no "Before". File > Exit, No to
saving, ends the program with exit code 0.
"""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import SCRIPTS_QUESTION, answer_scripts_question, check_tools, fail, wait_for_window, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (Program, exit_without_saving, frame_window, pdf_printer, print_form, printed_text,  # noqa: E402
                      wait_window, wait_window_gone)

TABLES = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data")


def write_note(path, text, later):
    with open(path, "w") as f:
        f.write(text)
    if later:
        now = time.time() + later
        os.utime(path, (now, now))


def run_case(program, display, work):
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    os.makedirs(work)
    for name in ("Customers.dbf", "Orders.dbf", "a.ksr"):
        shutil.copy(os.path.join(TABLES, name), work)
    note = os.path.join(work, "note.kso")
    write_note(note, "Before", 0)
    printed = pdf_printer(work)
    p = Program(program, display, work, [os.path.join(work, "a.ksr")])
    if wait_for_window(display, SCRIPTS_QUESTION, timeout=10):
        answer_scripts_question(display, False)
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    p.keys(display, window, "ctrl+g")
    time.sleep(0.5)

    # Edit > Insert > Object: Create from File, the file, Link, OK.
    seen = p.wait_idle()
    xdotool(display, "windowfocus", "--sync", window)
    for key in ("alt+e", "i", "o"):
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)
    dialog = wait_window(display, "^Insert Object$", "the Insert Object dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", dialog, "alt+l")
    time.sleep(0.3)
    xdotool(display, "type", "--window", dialog, note)
    time.sleep(0.3)
    xdotool(display, "key", "--window", dialog, "Tab")
    xdotool(display, "key", "--window", dialog, "space")
    time.sleep(0.3)
    screenshot(display, dialog, os.path.join(work, "insert_dialog.png"))
    seen = p.wait_idle()
    xdotool(display, "key", "--window", dialog, "Return")
    wait_window_gone(display, dialog, "the Insert Object dialog")
    p.wait_idle(seen)
    time.sleep(1)
    screenshot(display, window, os.path.join(work, "linked.png"))

    # The file changes; Edit > Insert > Links, Update Now, Close.
    write_note(note, "After", 5)
    seen = p.wait_idle()
    xdotool(display, "windowfocus", "--sync", window)
    for key in ("alt+e", "i", "n"):
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)
    links = wait_window(display, "^Links$", "the Links dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    screenshot(display, links, os.path.join(work, "links_dialog.png"))
    xdotool(display, "windowfocus", "--sync", links)
    seen = p.wait_idle()
    xdotool(display, "key", "--window", links, "alt+u")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "key", "--window", links, "Return")
    wait_window_gone(display, links, "the Links dialog")
    time.sleep(0.5)

    # Browse, a record, and the printed form.
    p.keys(display, window, "ctrl+b")
    time.sleep(0.5)
    seen = p.wait_idle()
    p.keys(display, window, "ctrl+n")
    p.wait_idle(seen)
    time.sleep(1)
    p.keys(display, window, "7", "Return")
    time.sleep(0.5)
    print_form(p, display, window)
    _, text = printed_text(printed, p, lambda t: "After" in t)
    if "After" not in text or "Before" in text:
        fail(f"the printed form does not show the updated link's 'After' alone: {text!r}\n{p.errors()}")
    exit_without_saving(p, display, window)
    errors = p.errors()
    if "ERROR" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_ole_links_test.py PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-ole-links-") as work:
            run_case(program, display, os.path.join(work, "links"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
