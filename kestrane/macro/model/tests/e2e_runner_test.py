#!/usr/bin/python3
"""End-to-end test of the macro runner in the real program on a private X server.

    e2e_runner_test.py PROGRAM

tests/data/runner/runner.ksr (see tests/data/README.md) is the worksheet
sample of five customers (Ada, Bob, Cy, Dee, Eve) with an "Open" macro:
Records next (Bob), Set field Name = "seen", Records refresh (which
commits the record). The program starts without a document and the user
opens it through File > Open:

- the question before the document's code runs is answered Run;
- the Open macro runs through the run queue and the runner; the screenshot
  shows the record;
- File > Exit ends the program;
- /usr/bin/python3 with dbfread then reads Customers.dbf: Bob's name is
  "seen", the others are unchanged.

A missing tool fails the test and names the package that brings it.
"""

import importlib.util
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..", "..")
DATA = os.path.join(HERE, "data", "runner")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, answer_scripts_question, check_tools, fail, screenshot, start_xvfb  # noqa: E402

_spec = importlib.util.spec_from_file_location("scripthost_e2e",
                                               os.path.join(ROOT, "kestrane", "macro", "scripthost", "tests",
                                                            "e2e_test.py"))
scripthost_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(scripthost_e2e)
start, frame_window = scripthost_e2e.start, scripthost_e2e.frame_window
exit_cleanly, count_colour = scripthost_e2e.exit_cleanly, scripthost_e2e.count_colour
file_dialog = scripthost_e2e.winmgr_e2e.file_dialog


def customer_names(table):
    import dbfread
    return [record["Name"] for record in dbfread.DBF(table)]


def run_open_macro(program, display, work):
    os.makedirs(work)
    for name in ("runner.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    document = os.path.join(work, "runner.ksr")
    table = os.path.join(work, "Customers.dbf")
    before = customer_names(table)
    if before != ["Ada", "Bob", "Cy", "Dee", "Eve"]:
        fail(f"the fixture's table is not the five customers: {before}")
    # Opened through File > Open, as a user does.
    p = start(program, display, work, [])
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    file_dialog(p, display, frame, ("alt+f", "o"), "Open", document)
    answer_scripts_question(display, True)
    p.wait_idle()
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline and customer_names(table) != ["Ada", "seen", "Cy", "Dee", "Eve"]:
        time.sleep(0.2)
    p.wait_idle()
    width, height, pixels = screenshot(display, frame, os.path.join(work, "found.png"))
    if count_colour(pixels, (0, 0, 0)) < 50:
        fail(f"the document shows no text (see {work}/found.png):\n{p.errors()}")
    exit_cleanly(p, display, frame)
    names = customer_names(table)
    if names != ["Ada", "seen", "Cy", "Dee", "Eve"]:
        fail(f"the Open macro did not set Bob's name alone: {names}:\n{p.errors()}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_runner_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    try:
        import dbfread  # noqa: F401
    except ImportError:
        fail("python3-dbfread is missing (apt-get install python3-dbfread)")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-macro-runner-e2e-") as work:
            try:
                run_open_macro(program, display, os.path.join(work, "open"))
            finally:
                if os.environ.get("KESTRANE_E2E_KEEP"):
                    shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: macro runner: passed")


if __name__ == "__main__":
    main()
