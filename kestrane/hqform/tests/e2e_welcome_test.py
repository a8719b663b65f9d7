#!/usr/bin/python3
"""End-to-end test of the welcome dialog, in the real program.

Runs the built `kestrane` on a private Xvfb and acts through the X server
with xdotool, as a user would:

    e2e_welcome_test.py PROGRAM

Two tables (FIRST.DBF and SECOND.DBF) are the recent documents of the
test's settings, FIRST.DBF the newest; the program starts on FIRST.DBF.
File > Close closes its window, the last one: the welcome dialog appears
on its page of recent documents, and Enter opens the first of them (the
dialog ends only when a document window is active); closing that window
shows the dialog again, Escape closes it. File > Exit ends the program
with exit code 0.
"""

import os
import struct
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import check_tools, fail, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import Program, exit_cleanly, frame_window, wait_window  # noqa: E402


def write_table(path, names):
    """A table of one field NAME C(10) with the names given."""
    head = struct.pack("<BBBBIHH20x", 3, 126, 1, 1, len(names), 32 + 32 + 1, 11)
    head += struct.pack("<11sc4xBB14x", b"NAME", b"C", 10, 0)
    body = b"".join(b" " + n.encode().ljust(10) for n in names)
    with open(path, "wb") as f:
        f.write(head + b"\r" + body + b"\x1a")


def title(display, window):
    code, out = xdotool(display, "getwindowname", window)
    return out.strip() if code == 0 else ""


def visible(display, name):
    code, out = xdotool(display, "search", "--onlyvisible", "--name", name)
    return code == 0 and bool(out.strip())


def run_case(program, display, work):
    os.makedirs(os.path.join(work, "settings"))
    first, second = os.path.join(work, "FIRST.DBF"), os.path.join(work, "SECOND.DBF")
    write_table(first, ["Anna"])
    write_table(second, ["Bert"])
    with open(os.path.join(work, "settings", "KESTRANE.INI"), "w") as f:
        f.write(f"[Preferences]\r\nFile1={first}\r\nFile2={second}\r\n")
    p = Program(program, display, work, [first], welcome=True)
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    p.keys(display, window, "alt+f", "c")
    welcome = wait_window(display, "^Welcome$", "the welcome dialog")
    time.sleep(1)
    if "FIRST" in title(display, window).upper():
        fail(f"the closed document still names the frame: {title(display, window)!r}\n{p.errors()}")
    xdotool(display, "windowfocus", "--sync", welcome)
    xdotool(display, "key", "Return")
    # The dialog ends only once the chosen document's window is active.
    deadline = time.time() + 20
    while time.time() < deadline and visible(display, "^Welcome$"):
        time.sleep(0.5)
    if visible(display, "^Welcome$"):
        fail(f"Enter in the welcome dialog opened no document:\n{p.errors()}")
    # That window is the last one again: closing it brings the dialog back.
    p.keys(display, window, "alt+f", "c")
    welcome = wait_window(display, "^Welcome$", "the welcome dialog after the reopened document closed")
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", welcome)
    xdotool(display, "key", "Escape")
    time.sleep(1)
    if visible(display, "^Welcome$"):
        fail(f"Escape did not close the welcome dialog:\n{p.errors()}")
    exit_cleanly(p, display, window)
    errors = p.errors()
    if "ERROR" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_welcome_test.py PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-welcome-") as work:
            run_case(program, display, work)
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
