"""What the end-to-end tests of the sales fixtures share: a case run on a
private Xvfb in a temporary folder, and the program ended through File >
Exit without errors."""

import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import check_tools, fail, start_xvfb, stop_xvfb  # noqa: E402
from e2e_test import Program, exit_cleanly, exit_without_saving, frame_window, pdf_printer  # noqa: E402


def open_document(program, display, work, document, write_table=None):
    """The program on a copy of the sales table and document (of
    tests/data) in work, printing to the PDF printer: the program, its
    frame window and the folder printed into. write_table(path), when
    given, writes the sales table instead of the copy."""
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    os.makedirs(work)
    for name in ("sales.dbf", document):
        if name == "sales.dbf" and write_table:
            write_table(os.path.join(work, name))
        else:
            shutil.copy(os.path.join(HERE, "data", name), work)
    printed = pdf_printer(work)
    p = Program(program, display, work, [os.path.join(work, document)])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    return p, window, printed


def end_cleanly(p, display, window, changed=False):
    """File > Exit (No to saving a changed document); the program must not
    have reported errors."""
    if changed:
        exit_without_saving(p, display, window)
    else:
        exit_cleanly(p, display, window)
    errors = p.errors()
    if "ERROR" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def run_main(script, case):
    """script PROGRAM: case(program, display, work) on its own Xvfb."""
    if len(sys.argv) != 2:
        fail(f"usage: {script} PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-sales-") as work:
            case(program, display, os.path.join(work, "sales"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")
