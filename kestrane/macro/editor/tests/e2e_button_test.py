#!/usr/bin/python3
"""End-to-end test of a button that runs a macro, in the real program on a
private X server.

    e2e_button_test.py PROGRAM

tests/data/visit.ksr (see tests/data/README.md) is the worksheet fixture's
document with a button "Visit" lying in the middle of a red rectangle on
its form; the button runs the macro "Visit": the named find "Bonn" (City is
Bonn), Set field Name = 'seen', Records next. The test gives the copy of
the five customers (Ada, Bob, Cy, Dee, Eve) their towns (Bob and Dee in
Bonn) with /usr/bin/python3 and python3-dbf, then, as a user does:

- the program opens the document from the command line;
- xdotool clicks the button (in the middle of the red rectangle) in
  browse; the screen changes (screenshots before and after are kept);
- File > Exit ends the program;
- python3-dbf then reads Customers.dbf: the first Bonn customer (Bob) is
  named "seen", the others are unchanged.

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
SHEET = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data", "sheet")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, check_tools, fail, screenshot, start_xvfb, xdotool  # noqa: E402

_spec = importlib.util.spec_from_file_location(
    "scripthost_e2e", os.path.join(ROOT, "kestrane", "macro", "scripthost", "tests", "e2e_test.py"))
scripthost_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(scripthost_e2e)
start, frame_window, exit_cleanly = scripthost_e2e.start, scripthost_e2e.frame_window, scripthost_e2e.exit_cleanly

RED = bytes((255, 0, 0))
TOWNS = {"Bob": "Bonn", "Dee": "Bonn"}


def box_of(pixels, width, rgb):
    """The (left, top, right, bottom) of the pixels of colour rgb, or None."""
    found = [i // 3 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == rgb]
    if not found:
        return None
    xs = [i % width for i in found]
    ys = [i // width for i in found]
    return min(xs), min(ys), max(xs), max(ys)


def set_towns(table):
    import dbf
    t = dbf.Table(table)
    t.open(dbf.READ_WRITE)
    for record in t:
        with record:
            record.city = TOWNS.get(record.name.strip(), "Paris")
    t.close()


def names_of(table):
    import dbf
    t = dbf.Table(table)
    t.open(dbf.READ_ONLY)
    names = [record.name.strip() for record in t]
    t.close()
    return names


def visit(program, display, work):
    os.makedirs(work)
    shutil.copy(os.path.join(HERE, "data", "visit.ksr"), work)
    for name in ("Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(SHEET, name), work)
    table = os.path.join(work, "Customers.dbf")
    set_towns(table)
    before = names_of(table)
    p = start(program, display, work, [os.path.join(work, "visit.ksr")])
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    width, height, opened = screenshot(display, frame, os.path.join(work, "opened.png"))
    red = box_of(opened, width, RED)
    if not red:
        fail(f"the form shows no red rectangle around the button (see {work}/opened.png):\n{p.errors()}")
    left, top, right, bottom = red
    xdotool(display, "mousemove", "--window", frame, str((left + right) // 2), str((top + bottom) // 2))
    xdotool(display, "click", "1")
    deadline = time.time() + IDLE_TIMEOUT
    visited = opened
    while time.time() < deadline and visited == opened:
        time.sleep(0.5)
        width, height, visited = screenshot(display, frame, os.path.join(work, "visited.png"))
    if visited == opened:
        fail(f"the click on the button changed nothing on the screen (see {work}/opened.png):\n{p.errors()}")
    time.sleep(1)
    p.wait_idle()
    screenshot(display, frame, os.path.join(work, "visited.png"))
    exit_cleanly(p, display, frame)
    after = names_of(table)
    expected = [("seen" if name == "Bob" else name) for name in before]
    if after != expected:
        fail(f"the customers are {after} after the click, not {expected} (see {work}/visited.png)")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_button_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    try:
        import dbf  # noqa: F401
    except ImportError:
        fail("python3-dbf is missing (apt-get install python3-dbf)")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-macro-button-e2e-") as work:
            try:
                visit(program, display, os.path.join(work, "visit"))
            finally:
                if os.environ.get("KESTRANE_E2E_KEEP"):
                    shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: button macro: passed")


if __name__ == "__main__":
    main()
