#!/usr/bin/python3
"""End-to-end test of a sample OLE object on a form, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_ole_object_test.py PROGRAM

The document (tests/data/ole_form.ksr, made by the program's own save in
ole_form_test.cpp) holds on its form a sample object captioned "Before";
its tables are empty. A new record (Ctrl+N, an Id, Return) gives the form
a record to print: File > Print of the current record to the PDF printer
then shows "Before" where pdftotext reads it (with no record at all the
print job has no page to print). A
double click on the object in browse opens its edit control in place;
"After" and Return change the caption; printed again, pdftotext finds
"After". File > Exit (No to saving) ends the program with exit code 0.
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
from xsession import SCRIPTS_QUESTION, answer_scripts_question, check_tools, fail, wait_for_window, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import Program, exit_cleanly, frame_window, pdf_printer, print_form, printed_text  # noqa: E402

TABLES = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data")
# The sample object's frame: about 5 cm by 2.5 cm at 96 dots per inch.
FRAME_WIDTH = range(170, 210)


def print_document(p, display, window, printed):
    """File > Print of the current record into the emptied folder."""
    for name in os.listdir(printed):
        os.remove(os.path.join(printed, name))
    print_form(p, display, window)


def find_frame(pixels, width, height):
    """The top-left corner of the object's frame: the first row holding a
    dark run as wide as the frame, right of the form's first fields."""
    for y in range(height):
        run = 0
        for x in range(width // 3, width):
            i = 3 * (y * width + x)
            dark = pixels[i] < 80 and pixels[i + 1] < 80 and pixels[i + 2] < 80
            if dark:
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
    for name in ("Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(TABLES, name), work)
    shutil.copy(os.environ.get("OLE_E2E_DOC", os.path.join(HERE, "data", "ole_form.ksr")),
                os.path.join(work, "ole_form.ksr"))
    printed = pdf_printer(work)
    p = Program(program, display, work, [os.path.join(work, "ole_form.ksr")])
    # The document is new to this test's settings: its scripts do not run.
    if wait_for_window(display, SCRIPTS_QUESTION, timeout=10):
        answer_scripts_question(display, False)
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    # A record to print: the new record's Id typed and stored.
    seen = p.wait_idle()
    p.keys(display, window, "ctrl+n")
    p.wait_idle(seen)
    time.sleep(1)
    p.keys(display, window, "7", "Return")
    time.sleep(0.5)
    print_document(p, display, window, printed)
    _, text = printed_text(printed, p, lambda t: "Before" in t)
    if "Before" not in text:
        fail(f"the printed form does not show the object's caption 'Before': {text!r}\n{p.errors()}")

    png = os.path.join(work, "form.png")
    width, height, pixels = screenshot(display, window, png)
    frame = find_frame(pixels, width, height)
    if not frame:
        fail(f"the object's frame is not drawn on the form (see {png}):\n{p.errors()}")
    x, y, w = frame
    seen = p.wait_idle()
    xdotool(display, "mousemove", "--window", window, str(x + w // 2), str(y + 20))
    xdotool(display, "click", "--repeat", "2", "--delay", "80", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    screenshot(display, window, os.path.join(work, "editing.png"))
    for key in ("A", "f", "t", "e", "r", "Return"):
        xdotool(display, "key", key)
        time.sleep(0.1)
    time.sleep(0.5)

    print_document(p, display, window, printed)
    _, text = printed_text(printed, p, lambda t: "After" in t)
    if "After" not in text:
        fail(f"after editing in place the printed form does not show 'After' (see {work}/editing.png): "
             f"{text!r}\n{p.errors()}")
    exit_cleanly(p, display, window)
    errors = p.errors()
    if "ERROR" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_ole_object_test.py PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-ole-") as work:
            run_case(program, display, os.path.join(work, "ole"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
