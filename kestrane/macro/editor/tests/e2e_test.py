#!/usr/bin/python3
"""End-to-end test of the macro editor in the real program on a private X server.

    e2e_test.py PROGRAM

The program opens the sample document kestrane/winmgr/tests/data/a.ksr
(with its tables) from the command line. Then, as a user does:

- Script > Macros... opens the Macros dialog; New opens the macro
  definition dialog on a new macro "Macro" (a View step and the empty
  last row);
- in the step grid, Tab from the name box reaches the grid, Down moves to
  the empty last row, and "S" chooses the action Save in the step-kind
  drop-down, which adds a new empty row and shows the Save page (a
  screenshot of the dialog is kept); a click on OK stores the macro;
- Run in the Macros dialog runs it: its Save step writes the document;
- /usr/bin/python3 with olefile then finds in the document on disk a
  tag-15 record "Macro" with a View step naming the view and a Save step;
- File > Exit ends the program.

A second program records a macro: Script > Record Macro..., the name
"Tour", OK; Ctrl+End and Ctrl+Home; Script > Stop Recording opens the
definition dialog with the two Records steps (screenshot); OK, Ctrl+S; the
document on disk then holds "Tour" with Records last (560) and Records
first (550). Script > Macros..., Convert to Script, "TourScript", OK and
Ctrl+S then leave in the document's "SCRIPT" storage a Sub TourScript with
CurrentWindow.LastRecord and CurrentWindow.FirstRecord.

A third program gives a new macro (a View and a Save step) the key F5 in
the definition dialog's Key list; after OK and Escape, F5 pressed in the
document window runs it: the document on disk then holds "Macro" with key
5.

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
DATA = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, check_tools, fail, screenshot, start_xvfb, wait_for_window, xdotool  # noqa: E402


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, os.path.join(ROOT, *path))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


model_e2e = load("macro_model_e2e", ("kestrane", "macro", "model", "tests", "e2e_test.py"))
scripthost_e2e = model_e2e.scripthost_e2e
start, frame_window, exit_cleanly = scripthost_e2e.start, scripthost_e2e.frame_window, scripthost_e2e.exit_cleanly
count_colour = scripthost_e2e.count_colour

KIND_VIEW, KIND_SAVE = 11, 21


def key(display, window, *keys):
    xdotool(display, "windowfocus", "--sync", window)
    for k in keys:
        xdotool(display, "key", "--window", window, k)
        time.sleep(0.4)


def dialog(display, title, p, what):
    window = wait_for_window(display, "^" + title + "$", timeout=IDLE_TIMEOUT)
    if not window:
        fail(f"{what} did not open:\n{p.errors()}")
    time.sleep(0.5)
    return window


# Step kinds whose word 0 text follows the step's head as a counted string.
TEXT_KINDS = (2, 11, 14, 17, 21, 28)


def read_macro(body):
    """Name and steps (kind, four words, text) of a tag-15 body whose steps
    carry at most a text."""
    name = body[14:44].split(b"\0")[0].decode("latin-1")
    (count,) = struct.unpack_from("<H", body, 126)
    steps, at = [], 128
    for _ in range(count):
        kind, w0, w1, w2, w3 = struct.unpack_from("<hIIII", body, at)
        at += 18
        text = b""
        if kind in TEXT_KINDS:
            (n,) = struct.unpack_from("<H", body, at)
            text = body[at + 2:at + 2 + n]
            at += 2 + n
        steps.append((kind, (w0, w1, w2, w3), text))
    if at != len(body):
        fail(f"macro {name!r}: {len(body) - at} bytes left after its steps")
    return name, steps


def stored_macros(document):
    import olefile
    with olefile.OleFileIO(document) as ole:
        data = ole.openstream("DOCUMENT").read()
    return [read_macro(body) for tag, body in model_e2e.records(data) if tag == model_e2e.TAG_MACRO]


def define_and_run(program, display, work):
    os.makedirs(work)
    for name in ("a.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    document = os.path.join(work, "a.ksr")
    with open(document, "rb") as f:
        before = f.read()
    p = start(program, display, work, [document])
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    key(display, frame, "alt+c", "m")
    macros = dialog(display, "Macros", p, "Script > Macros...")
    key(display, macros, "alt+n")
    definition = dialog(display, "Define Macro", p, "New in the Macros dialog")
    key(display, definition, "Tab", "Down", "s")
    width, height, pixels = screenshot(display, definition, os.path.join(work, "definition.png"))
    if count_colour(pixels, (0, 0, 0)) < 50:
        fail(f"the definition dialog shows no text (see {work}/definition.png):\n{p.errors()}")
    click_ok(display, definition)
    if not wait_for_window(display, "^Define Macro$", gone=True, timeout=IDLE_TIMEOUT):
        fail(f"OK did not close the definition dialog (see {work}/definition.png):\n{p.errors()}")
    macros = dialog(display, "Macros", p, "the Macros dialog again")
    screenshot(display, macros, os.path.join(work, "macros.png"))
    key(display, macros, "alt+r")
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        with open(document, "rb") as f:
            if f.read() != before:
                break
        time.sleep(0.5)
    else:
        screenshot(display, frame, os.path.join(work, "run.png"))
        fail(f"running the macro did not save the document (see {work}/run.png):\n{p.errors()}")
    time.sleep(1)
    p.wait_idle()
    saved = stored_macros(document)
    if [name for name, _ in saved] != ["Macro"]:
        fail(f"the document holds the macros {[name for name, _ in saved]}, not the new one")
    steps = saved[0][1]
    if [kind for kind, _, _ in steps] != [KIND_VIEW, KIND_SAVE]:
        fail(f"the new macro's steps are {steps}, not View and Save")
    if steps[0][2] != b"Form 1" or steps[1][1][1] != 0:
        fail(f"the View step does not name the view, or the Save step is not a plain save: {steps}")
    exit_cleanly(p, display, frame)


def key_of(document, name):
    """The key word (1-12 for F1-F12) of the stored macro name."""
    import olefile
    with olefile.OleFileIO(document) as ole:
        data = ole.openstream("DOCUMENT").read()
    for tag, body in model_e2e.records(data):
        if tag == model_e2e.TAG_MACRO and body[14:44].split(b"\0")[0].decode("latin-1") == name:
            return struct.unpack_from("<H", body, 124)[0]
    return None


def run_by_key(program, display, work):
    os.makedirs(work)
    for name in ("a.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    document = os.path.join(work, "a.ksr")
    p = start(program, display, work, [document])
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    key(display, frame, "alt+c", "m")
    macros = dialog(display, "Macros", p, "Script > Macros...")
    key(display, macros, "alt+n")
    definition = dialog(display, "Define Macro", p, "New in the Macros dialog")
    key(display, definition, "Tab", "Down", "s")
    # The Key list: (none), then F1-F12.
    key(display, definition, "alt+k", "Down", "Down", "Down", "Down", "Down")
    screenshot(display, definition, os.path.join(work, "keyed.png"))
    click_ok(display, definition)
    if not wait_for_window(display, "^Define Macro$", gone=True, timeout=IDLE_TIMEOUT):
        fail(f"OK did not close the definition dialog (see {work}/keyed.png):\n{p.errors()}")
    macros = dialog(display, "Macros", p, "the Macros dialog again")
    key(display, macros, "Escape")
    if not wait_for_window(display, "^Macros$", gone=True, timeout=IDLE_TIMEOUT):
        fail(f"Escape did not close the Macros dialog:\n{p.errors()}")
    time.sleep(0.5)
    before = os.stat(document).st_mtime_ns
    time.sleep(1.1)
    key(display, frame, "F5")
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline and os.stat(document).st_mtime_ns == before:
        time.sleep(0.5)
    if os.stat(document).st_mtime_ns == before:
        screenshot(display, frame, os.path.join(work, "f5.png"))
        fail(f"F5 did not run the macro bound to it (see {work}/f5.png, {work}/keyed.png):\n{p.errors()}")
    time.sleep(1)
    p.wait_idle()
    if key_of(document, "Macro") != 5:
        fail(f"the stored macro's key is {key_of(document, 'Macro')}, not F5 (see {work}/keyed.png)")
    exit_cleanly(p, display, frame)


def click_ok(display, window):
    """A click on the button at the top right of a dialog (its OK)."""
    code, geometry = xdotool(display, "getwindowgeometry", window)
    width = int(geometry.split("Geometry:")[1].split("x")[0])
    xdotool(display, "mousemove", "--window", window, str(width - 56), "43")
    xdotool(display, "click", "1")


def record_tour(program, display, work):
    # The form of a.ksr over the five customers of sheet/ (the same tables).
    os.makedirs(work)
    shutil.copy(os.path.join(DATA, "a.ksr"), work)
    for name in ("Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, "sheet", name), work)
    document = os.path.join(work, "a.ksr")
    with open(document, "rb") as f:
        before = f.read()
    p = start(program, display, work, [document])
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    key(display, frame, "alt+c", "e")
    record = dialog(display, "Record Macro", p, "Script > Record Macro...")
    key(display, record, "alt+m", "Tab", "ctrl+a", "T", "o", "u", "r", "Return")
    if not wait_for_window(display, "^Record Macro$", gone=True, timeout=IDLE_TIMEOUT):
        fail(f"OK did not close the record dialog:\n{p.errors()}")
    time.sleep(0.5)
    key(display, frame, "ctrl+End", "ctrl+Home")
    key(display, frame, "alt+c", "e")
    definition = dialog(display, "Define Macro", p, "Script > Stop Recording")
    width, height, pixels = screenshot(display, definition, os.path.join(work, "recorded.png"))
    if count_colour(pixels, (0, 0, 0)) < 50:
        fail(f"the definition dialog shows no text (see {work}/recorded.png):\n{p.errors()}")
    click_ok(display, definition)
    if not wait_for_window(display, "^Define Macro$", gone=True, timeout=IDLE_TIMEOUT):
        fail(f"OK did not close the definition dialog (see {work}/recorded.png):\n{p.errors()}")
    time.sleep(0.5)
    key(display, frame, "ctrl+s")
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        with open(document, "rb") as f:
            if f.read() != before:
                break
        time.sleep(0.5)
    else:
        fail(f"Ctrl+S did not save the document:\n{p.errors()}")
    time.sleep(1)
    p.wait_idle()
    saved = stored_macros(document)
    if [name for name, _ in saved] != ["Tour"]:
        fail(f"the document holds the macros {[name for name, _ in saved]}, not Tour (see {work}/recorded.png)")
    steps = [(kind, words[1]) for kind, words, _ in saved[0][1]]
    if steps != [(10, 560), (10, 550)]:
        fail(f"Tour's steps are {steps}, not Records last and Records first (see {work}/recorded.png)")
    # Script > Macros..., Tour (selected), Convert to Script, "TourScript".
    with open(document, "rb") as f:
        before = f.read()
    key(display, frame, "alt+c", "m")
    macros = dialog(display, "Macros", p, "Script > Macros...")
    key(display, macros, "alt+v")
    convert = dialog(display, "Convert to Script", p, "Convert to Script")
    xdotool(display, "type", "--window", convert, "TourScript")
    time.sleep(0.5)
    key(display, convert, "Return")
    if not wait_for_window(display, "^Macros$", gone=True, timeout=IDLE_TIMEOUT):
        fail(f"the conversion did not close the Macros dialog:\n{p.errors()}")
    time.sleep(1)
    key(display, frame, "ctrl+s")
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        with open(document, "rb") as f:
            if f.read() != before:
                break
        time.sleep(0.5)
    else:
        fail(f"Ctrl+S did not save the converted script:\n{p.errors()}")
    time.sleep(1)
    p.wait_idle()
    text = script_text(document)
    for wanted in (b"Sub TourScript", b"CurrentWindow.LastRecord", b"CurrentWindow.FirstRecord"):
        if wanted not in text:
            fail(f"the document's script lacks {wanted!r}:\n{text[:2000]!r}\n{p.errors()}")
    exit_cleanly(p, display, frame)


def script_text(document):
    """The bytes of every stream of the document's "SCRIPT" storage."""
    import olefile
    out = b""
    with olefile.OleFileIO(document) as ole:
        for entry in ole.listdir():
            if entry and entry[0].upper() == "SCRIPT" and len(entry) > 1:
                out += ole.openstream(entry).read() + b"\n"
    return out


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
        with tempfile.TemporaryDirectory(prefix="kestrane-macro-editor-e2e-") as work:
            try:
                define_and_run(program, display, os.path.join(work, "define"))
                record_tour(program, display, os.path.join(work, "record"))
                run_by_key(program, display, os.path.join(work, "keyed"))
            finally:
                if os.environ.get("KESTRANE_E2E_KEEP"):
                    shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: macro editor: passed")


if __name__ == "__main__":
    main()
