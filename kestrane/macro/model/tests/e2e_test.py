#!/usr/bin/python3
"""End-to-end test of a document's macros in the real program on a private X server.

    e2e_test.py PROGRAM

tests/data/macros.ksr (see tests/data/README.md) holds an "Open" macro (a
Keys step, a Run step and an older find with a sort key) and "Report" on
key F3. The program opens it from the command line:

- the question before the document's code runs is on the screen (saved as
  a screenshot, its text drawn in black): the Open macro would run; Don't
  Run answers it;
- File > Save writes the document; /usr/bin/python3 with olefile then reads
  its "VERSION" (0x8000012E) and the tag-15 records of "DOCUMENT": both
  macros with their names, keys and steps (owning words stored as 1, the
  Run step's words; the older find with a sort key read as a named find of
  a new stored find, saved as a tag-10 record);
- File > Exit ends the program with exit code 0.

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
ROOT = os.path.join(HERE, "..", "..", "..", "..")
DATA = os.path.join(HERE, "data")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, answer_scripts_question, check_tools, fail, start_xvfb  # noqa: E402

_spec = importlib.util.spec_from_file_location("scripthost_e2e",
                                               os.path.join(ROOT, "kestrane", "macro", "scripthost", "tests",
                                                            "e2e_test.py"))
scripthost_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(scripthost_e2e)
start, frame_window = scripthost_e2e.start, scripthost_e2e.frame_window
exit_cleanly, count_colour = scripthost_e2e.exit_cleanly, scripthost_e2e.count_colour

TAG_MACRO = 15
TAG_STORED_FIND = 10
FORMAT_CURRENT = 0x8000012E


def records(data):
    """(tag, body) of every record of a "DOCUMENT" stream."""
    at = 0
    while at + 6 <= len(data):
        total, tag = struct.unpack_from("<IH", data, at)
        if total < 6 or at + total > len(data):
            fail(f"a damaged record at {at} (length {total})")
        yield tag, data[at + 6:at + total]
        at += total


def read_macro(body):
    """Name, key and steps (kind, four words, the rest up to the next
    step is not split) of a tag-15 body."""
    name = body[14:44].split(b"\0")[0].decode("latin-1")
    key, count = struct.unpack_from("<HH", body, 124)
    steps = []
    at = 128
    for _ in range(count):
        kind, w0, w1, w2, w3 = struct.unpack_from("<hIIII", body, at)
        at += 18
        extra = b""
        if kind == 28:  # Keys: one counted string
            (n,) = struct.unpack_from("<H", body, at)
            extra = body[at + 2:at + 2 + n]
            at += 2 + n
        elif kind in (20, 23):  # Run, Set field: presence word, then an expression
            (present,) = struct.unpack_from("<I", body, at)
            at += 4
            if present:
                fail("the fixture's Run step has no condition")
        elif kind in (24, 27):  # Sort and the older find: presence word, then the key
            (present,) = struct.unpack_from("<I", body, at)
            at += 4
            if present:
                (size,) = struct.unpack_from("<I", body, at)
                extra = body[at + 4:at + 4 + size]
                at += 4 + size
        steps.append((kind, (w0, w1, w2, w3), extra))
    if at != len(body):
        fail(f"macro {name!r}: {len(body) - at} bytes left after its steps")
    return name, key, steps


def check_saved(document):
    import olefile
    with olefile.OleFileIO(document) as ole:
        version = struct.unpack_from("<I", ole.openstream("VERSION").read())[0]
        data = ole.openstream("DOCUMENT").read()
    if version != FORMAT_CURRENT:
        fail(f"the saved document's format is {version:#x}, not {FORMAT_CURRENT:#x}")
    macros = [read_macro(body) for tag, body in records(data) if tag == TAG_MACRO]
    names = [(name, key) for name, key, _ in macros]
    if names != [("Open", 0), ("Report", 3)]:
        fail(f"the saved macros are {names}, not Open and Report on F3")
    steps = macros[0][2]
    kinds = [kind for kind, _, _ in steps]
    if kinds != [28, 20, 9]:
        fail(f"the Open macro's steps are of kinds {kinds}, not Keys, Run and the older find made a Find")
    keys, run, older = steps
    if keys[1][0] != 1 or keys[2] != b"abc":
        fail(f"the Keys step is stored as {keys}: its text word is not 1 or its text not abc")
    if run[1][:3] != (1, 0, 0):
        fail(f"the Run step's words are {run[1]}, not macro 1, unconditional, no condition")
    # The older find with its key is now a named find (500) of a new stored
    # find (a tag-10 record named find<n>) sorting by that key.
    find = older[1][1] >> 16
    if older[1][1] & 0xFFFF != 500 or not find:
        fail(f"the older find was not made a named find: {older}")
    named = ("find%d" % find).encode()
    if not any(tag == TAG_STORED_FIND and named in body for tag, body in records(data)):
        fail(f"no stored find {named!r} (tag 10) was saved for the older find")


def run_open_and_save(program, display, work):
    os.makedirs(work)
    for name in ("macros.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    document = os.path.join(work, "macros.ksr")
    with open(document, "rb") as f:
        before = f.read()
    p = start(program, display, work, [document])
    width, height, pixels = answer_scripts_question(display, False, os.path.join(work, "question.png"))
    if count_colour(pixels, (0, 0, 0)) < 50:
        fail(f"the question shows no text (see {work}/question.png):\n{p.errors()}")
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    p.keys(display, frame, "alt+f", "s")
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        with open(document, "rb") as f:
            if f.read() != before:
                break
        time.sleep(0.5)
    else:
        fail(f"File > Save did not write the document:\n{p.errors()}")
    p.wait_idle()
    check_saved(document)
    exit_cleanly(p, display, frame)


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    try:
        import olefile  # noqa: F401
    except ImportError:
        fail("python3-olefile is missing (apt-get install python3-olefile)")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-macro-e2e-") as work:
            run_open_and_save(program, display, os.path.join(work, "open"))
            if os.environ.get("KESTRANE_E2E_KEEP"):
                shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: macros: passed")


if __name__ == "__main__":
    main()
