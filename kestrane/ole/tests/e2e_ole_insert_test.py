#!/usr/bin/python3
"""End-to-end test of Insert > Object and an object's verb menu, in the
real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_ole_insert_test.py PROGRAM

The fixture document (kestrane/winmgr/tests/data/a.ksr, its tables empty)
opens; Ctrl+G shows its form in design. Edit > Insert > Object opens the
Insert Object dialog, whose list holds the sample class (the program
registers it at start in the test's own settings); Return (OK) places a
new sample object on the form, and its frame is drawn. A right click on it
opens the context menu, whose last entry is the object's verb popup: Open
shows the sample's own window. Ctrl+B goes to browse, a new record (Ctrl+N,
an Id, Return) gives the form a record, and File > Print to the PDF printer
shows the new object's caption "Sample" where pdftotext reads it. File >
Exit, No to saving, ends the program with exit code 0.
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
                      shown_windows, wait_new_window, wait_window, wait_window_gone)
from e2e_ole_object_test import FRAME_WIDTH  # noqa: E402

TABLES = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data")


def find_frame(pixels, width, height):
    """The top-left corner and width of the new object's frame: the first
    row holding a dark run as wide as the frame (the object lands at the
    top left of the form)."""
    for y in range(height):
        run = 0
        for x in range(width):
            i = 3 * (y * width + x)
            if pixels[i] < 80 and pixels[i + 1] < 80 and pixels[i + 2] < 80:
                run += 1
                continue
            if run in FRAME_WIDTH:
                return x - run, y, run
            run = 0
    return None


def run_case(program, display, work):
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    os.makedirs(work)
    for name in ("Customers.dbf", "Orders.dbf", "a.ksr"):
        shutil.copy(os.path.join(TABLES, name), work)
    printed = pdf_printer(work)
    p = Program(program, display, work, [os.path.join(work, "a.ksr")])
    if wait_for_window(display, SCRIPTS_QUESTION, timeout=10):
        answer_scripts_question(display, False)
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    p.keys(display, window, "ctrl+g")
    time.sleep(0.5)

    # Edit > Insert > Object.
    seen = p.wait_idle()
    xdotool(display, "windowfocus", "--sync", window)
    for key in ("alt+e", "i", "o"):
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)
    dialog = wait_window(display, "^Insert Object$", "the Insert Object dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    screenshot(display, dialog, os.path.join(work, "insert_dialog.png"))
    seen = p.wait_idle()
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "Return")
    p.wait_idle(seen)
    time.sleep(1)

    png = os.path.join(work, "inserted.png")
    width, height, pixels = screenshot(display, window, png)
    frame = find_frame(pixels, width, height)
    if not frame:
        fail(f"no sample object's frame is drawn on the form after Insert > Object (see {png}):\n{p.errors()}")
    x, y, w = frame

    # The context menu's last entry: the object's verbs; Open.
    before = shown_windows(display)
    seen = p.wait_idle()
    xdotool(display, "mousemove", "--window", window, str(x + w // 2), str(y + 20))
    xdotool(display, "click", "3")
    p.wait_idle(seen)
    menu = wait_new_window(display, before, "the context menu")
    screenshot(display, menu, os.path.join(work, "context_menu.png"))
    for key in ("Up", "Right", "o"):
        xdotool(display, "key", key)
        time.sleep(0.3)
    wait_window_gone(display, menu, "the context menu")
    if not wait_for_window(display, "^Kestrane Sample Object", timeout=10):
        screenshot(display, window, os.path.join(work, "no_open.png"))
        fail(f"the verb Open of the object's context menu showed no window of the sample:\n{p.errors()}")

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
    _, text = printed_text(printed, p, lambda t: "Sample" in t)
    if "Sample" not in text:
        fail(f"the printed form does not show the inserted object's caption 'Sample': {text!r}\n{p.errors()}")
    exit_without_saving(p, display, window)
    errors = p.errors()
    if "ERROR" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_ole_insert_test.py PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-ole-insert-") as work:
            run_case(program, display, os.path.join(work, "insert"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
