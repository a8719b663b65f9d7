#!/usr/bin/python3
"""End-to-end test of a stored script dialog in the real program.

    stored_e2e_test.py PROGRAM

The program opens a copy of tests/data/stored/stored.ksr (its README): a
form whose red button's Click runs `Dialog1.Show 1`, and the document's
stored dialog "Dialog1" (caption "Enter a name") with a text box "Text1"
and a button "OK", whose `Sub OK_Click` in the dialog's own module writes
`Dialog1.Text1.Text` into the first record's Name through the form's
"Last Name" field box and closes the dialog. The test clicks the form's
button through the X server, waits for the dialog, types "Stored" into it
(screenshot kept), clicks OK; after File > Exit the customers' table holds
"Stored". Then the document's stored objects are decoded with olefile and
struct: stored object 0 (version 8, one dialog "Dialog1") and the dialog's
record (version 8; the names "Dialog1", "Text1", "OK" and the caption).
Keep the pictures with KESTRANE_E2E_KEEP=<dir>.

A missing tool fails the test and names the package that brings it.
"""

import importlib.util
import os
import shutil
import struct
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import (answer_scripts_question, check_tools, fail, screenshot, start_xvfb,  # noqa: E402
                      wait_for_window, xdotool)


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


winmgr_e2e = load("winmgr_e2e", os.path.join(ROOT, "kestrane", "winmgr", "tests", "e2e_test.py"))
dialogs_e2e = load("dialogs_e2e", os.path.join(ROOT, "ide", "controls", "tests", "dialog_e2e_test.py"))
DATA = os.path.join(HERE, "data", "stored")
RED = bytes((255, 0, 0))
CAPTION = "Enter a name"
# The OK button in the dialog, in twips (stored.ksr's README).
OK_TWIPS = (300, 300, 450)


def box_of(pixels, width, rgb):
    found = [i // 3 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == rgb]
    if not found:
        return None
    xs = [i % width for i in found]
    ys = [i // width for i in found]
    return min(xs), min(ys), max(xs), max(ys)


def click_at(display, window, x, y):
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")


def utf16(data, at):
    """A length-prefixed UCS-2 name at offset at: the text and the offset
    after it."""
    (units,) = struct.unpack_from("<I", data, at)
    at += 4
    text = data[at:at + 2 * units].decode("utf-16-le").split("\0")[0]
    return text, at + 2 * units


def check_stored(path):
    """Stored object 0 and the dialog record, decoded from the document."""
    try:
        import olefile
    except ImportError:
        fail("python3-olefile is needed to read the document")
    ole = olefile.OleFileIO(path)
    index = ole.openstream("SCRIPT/A007KstrGlobObj897.d0").read()
    version, length = struct.unpack_from("<II", index, 0)
    (count,) = struct.unpack_from("<I", index, 24)
    if version != 8 or length != len(index) or count != 1:
        fail(f"stored object 0 holds version {version}, length {length} of {len(index)}, {count} dialogs")
    (dialog_id,) = struct.unpack_from("<I", index, 28)
    name, _ = utf16(index, 32)
    if name != "Dialog1":
        fail(f"the index names the dialog {name!r}")
    record = ole.openstream(f"SCRIPT/A007KstrGlobObj897.d{dialog_id}").read()
    version, length, rid = struct.unpack_from("<III", record, 0)
    name, _ = utf16(record, 12)
    if version != 8 or length != len(record) or rid != dialog_id or name != "Dialog1":
        fail(f"the dialog record holds version {version}, length {length}, id {rid}, name {name!r}")
    for text in ("Text1", "OK"):
        if text.encode("utf-16-le") not in record:
            fail(f"the dialog record holds no control named {text}")
    if CAPTION.encode("latin-1") not in record and CAPTION.encode("utf-16-le") not in record:
        fail("the dialog record holds no caption")
    ole.close()


def run(program, display, work):
    os.makedirs(work)
    for name in ("stored.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    os.environ.pop("KESTRANE_MULTITHREAD", None)
    os.environ["ZSCRIPT_JOURNAL"] = os.path.join(work, "journal.txt")
    p = winmgr_e2e.Program(program, display, work, [os.path.join(work, "stored.ksr")])
    answer_scripts_question(display, True)
    p.wait_idle()
    window = winmgr_e2e.frame_window(display)
    time.sleep(1)
    width, _, opened = screenshot(display, window, os.path.join(work, "opened.png"))
    red = box_of(opened, width, RED)
    if not red:
        fail(f"the form shows no red button (see {work}/opened.png):\n{p.errors()}")
    left, top, right, bottom = red
    click_at(display, window, (left + right) // 2, (top + bottom) // 2)
    dialog = wait_for_window(display, "^" + CAPTION + "$", timeout=30)
    if not dialog:
        fail(f"the stored dialog did not appear:\n{p.errors()}")
    time.sleep(1.0)
    xdotool(display, "type", "Stored")
    time.sleep(0.7)
    dwidth, dheight, pixels = screenshot(display, dialog, os.path.join(work, "typed.png"))
    bottom_row = dialogs_e2e.client_bottom(pixels, dwidth, dheight)
    x, y = dialogs_e2e.control_point(bottom_row, *OK_TWIPS[:2], OK_TWIPS[2])
    click_at(display, dialog, x, y)
    if wait_for_window(display, "^" + CAPTION + "$", gone=True, timeout=30) is None:
        pass
    p.wait_idle()
    time.sleep(0.5)
    winmgr_e2e.exit_cleanly(p, display, window)
    with open(os.path.join(work, "Customers.dbf"), "rb") as f:
        if b"Stored" not in f.read():
            fail(f"the customers' table does not hold the text typed into the dialog (see {work}/typed.png):\n"
                 f"{p.errors()}")
    check_stored(os.path.join(work, "stored.ksr"))


def main():
    if len(sys.argv) != 2:
        fail("usage: stored_e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-stored-dialog-e2e-") as work:
            try:
                run(program, display, os.path.join(work, "stored"))
            finally:
                if os.environ.get("KESTRANE_E2E_KEEP"):
                    shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: a stored dialog shown by a form's script: passed")


if __name__ == "__main__":
    main()
