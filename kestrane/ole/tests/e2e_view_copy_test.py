#!/usr/bin/python3
"""End-to-end test of a view copied for other programs, in the real
program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_view_copy_test.py PROGRAM

The fixture document (kestrane/winmgr/tests/data/a.ksr) opens in browse.
With no field being edited, Ctrl+C (Edit > Copy) asks how the view is to
be copied (the Copy View dialog); OK puts the copy on the desktop's
clipboard. xclip reads the target "Embed Source": a compound file that
olefile (an independent reader) opens, whose root names the document
class and which holds the document's streams; "Object Descriptor" names
the form's user type. The copy leaves the document unchanged: File >
Exit ends the program without a question.
"""

import os
import shutil
import struct
import subprocess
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
from e2e_test import Program, exit_cleanly, frame_window, wait_window, wait_window_gone  # noqa: E402

import olefile  # noqa: E402

TABLES = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data")
DOCUMENT_CLASS = "4B535200-7A61-4E0B-9C3D-4B5354524E45"


def clipboard(display, target):
    """The bytes of a clipboard target, or None when it cannot be read."""
    env = dict(os.environ, DISPLAY=display)
    for _ in range(20):
        r = subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-o"], env=env,
                           capture_output=True, timeout=20)
        if r.returncode == 0 and r.stdout:
            return r.stdout
        time.sleep(0.5)
    return None


def descriptor_type(block):
    """The user type text of an object descriptor (offset at byte 44)."""
    if len(block) < 52:
        return ""
    offset = struct.unpack_from("<I", block, 44)[0]
    text = []
    while offset + 1 < len(block):
        c = struct.unpack_from("<H", block, offset)[0]
        if c == 0:
            break
        text.append(chr(c))
        offset += 2
    return "".join(text)


def run_case(program, display, work):
    if not shutil.which("xclip"):
        fail("xclip is missing (package xclip)")
    os.makedirs(work)
    for name in ("Customers.dbf", "Orders.dbf", "a.ksr"):
        shutil.copy(os.path.join(TABLES, name), work)
    p = Program(program, display, work, [os.path.join(work, "a.ksr")])
    if wait_for_window(display, SCRIPTS_QUESTION, timeout=10):
        answer_scripts_question(display, False)
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)

    # Ctrl+C with no field being edited: the Copy View dialog; OK.
    seen = p.wait_idle()
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "ctrl+c")
    dialog = wait_window(display, "^Copy View$", "the Copy View dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    screenshot(display, dialog, os.path.join(work, "copy_dialog.png"))
    seen = p.wait_idle()
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "Return")
    wait_window_gone(display, dialog, "the Copy View dialog")
    p.wait_idle(seen)
    time.sleep(0.5)

    data = clipboard(display, "Embed Source")
    if not data:
        fail(f"the clipboard holds no 'Embed Source' after the copy:\n{p.errors()}")
    path = os.path.join(work, "embed.bin")
    with open(path, "wb") as f:
        f.write(data)
    if not olefile.isOleFile(path):
        fail(f"'Embed Source' is no compound file ({len(data)} bytes, first {data[:8]!r})")
    ole = olefile.OleFileIO(path)
    root = ole.root.clsid.upper()
    if root != DOCUMENT_CLASS:
        fail(f"the copy's root class is {root!r}, not the document class {DOCUMENT_CLASS}")
    streams = ["/".join(s) for s in ole.listdir()]
    for wanted in ("DOCUMENT", "VERSION"):
        if wanted not in streams:
            fail(f"the copy lacks the document's stream {wanted!r}: {streams}")
    ole.close()

    descriptor = clipboard(display, "Object Descriptor")
    if not descriptor:
        fail(f"the clipboard holds no 'Object Descriptor':\n{p.errors()}")
    kind = descriptor_type(descriptor)
    if kind != "Kestrane Form":
        fail(f"the object descriptor names {kind!r}, not the form's user type")

    # The copy left the document unchanged: File > Exit asks nothing.
    exit_cleanly(p, display, window)
    errors = p.errors()
    if "ERROR" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_view_copy_test.py PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-view-copy-") as work:
            run_case(program, display, os.path.join(work, "copy"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
