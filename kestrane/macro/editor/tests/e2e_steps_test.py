#!/usr/bin/python3
"""End-to-end test of the step pages in the real program on a private X server.

    e2e_steps_test.py PROGRAM

The test writes CUSTOMERS.DBF (NAME, NOTE; the customers Ada and Bob) with
python3-dbf and the program opens it from the command line. Then, as a
user does:

- Script > Macros..., New opens the definition dialog on a new macro;
- in the step grid, Down reaches the empty last row and "m" three times
  give it the action Message; on its page the title becomes "Done" and the
  text <<NAME>>;
- a click on Insert puts an empty step before it; after a click in the name
  box, Tab reaches it in
  the grid and "s" twice gives it the action Set field; on its page the
  field (NOTE, below NAME in the field list) and the formula 'called' (a
  text in single quotes) are chosen by the keyboard;
- OK stores the macro; Run in the Macros dialog runs it: the message box
  "Done" comes up (screenshot) and Return closes it;
- Enter stores the record; Ctrl+S asks for the document's name and
  writes it;
- Script > Dial a Number..., 123 and OK dial through the dialer stand-in
  (its journal named in the test's settings): Hang Up closes the dialing
  dialog and the journal holds 123.

/usr/bin/python3 with python3-dbf then reads NOTE = "called" for Ada, and
with olefile the document's tag-15 record: the macro with a Set-field and
a Message step whose text holds "<<", NAME's field id in hexadecimal and
">>". File > Exit ends the program.

A missing tool fails the test and names the package that brings it.
"""

import importlib.util
import os
import re
import shutil
import struct
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, check_tools, fail, screenshot, start_xvfb, wait_for_window, xdotool  # noqa: E402


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, os.path.join(ROOT, *path))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


editor_e2e = load("macro_editor_e2e", ("kestrane", "macro", "editor", "tests", "e2e_test.py"))
model_e2e = editor_e2e.model_e2e
start, frame_window, exit_cleanly = editor_e2e.start, editor_e2e.frame_window, editor_e2e.exit_cleanly
key, dialog, click_ok = editor_e2e.key, editor_e2e.dialog, editor_e2e.click_ok

NAME_FIELD = 0x00010001  # table 1, field 1
# Where the definition dialog's Insert button and name box are (its window's
# pixels: the caption is 20 pixels high).
INSERT_BUTTON, NAME_BOX = (431, 111), (150, 43)


def write_table(path):
    import dbf
    table = dbf.Table(path, "NAME C(20); NOTE C(20)", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    for name in ("Ada", "Bob"):
        table.append((name, ""))
    table.close()


def read_notes(path):
    import dbf
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        return {str(r.name).strip(): str(r.note).strip() for r in table}
    finally:
        table.close()


def macro_bodies(document):
    import olefile
    with olefile.OleFileIO(document) as ole:
        data = ole.openstream("DOCUMENT").read()
    return [body for tag, body in model_e2e.records(data) if tag == model_e2e.TAG_MACRO]


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_steps_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    try:
        import dbf  # noqa: F401
        import olefile  # noqa: F401
    except ImportError:
        fail("python3-dbf or python3-olefile is missing (apt-get install python3-dbf python3-olefile)")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-step-pages-e2e-") as work:
            try:
                run(program, display, work)
            finally:
                if os.environ.get("KESTRANE_E2E_KEEP"):
                    shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: macro step pages: passed")


def run(program, display, work):
    table = os.path.join(work, "CUSTOMERS.DBF")
    write_table(table)
    document = os.path.join(work, "calls.ksr")
    p = start(program, display, work, [table])
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    key(display, frame, "alt+c", "m")
    macros = dialog(display, "Macros", p, "Script > Macros...")
    key(display, macros, "alt+n")
    definition = dialog(display, "Define Macro", p, "New in the Macros dialog")
    # The empty last row becomes a Message step.
    key(display, definition, "Tab", "Down", "m", "m", "m")
    key(display, definition, "alt+t")
    xdotool(display, "type", "--window", definition, "Done")
    key(display, definition, "alt+x")
    xdotool(display, "type", "--window", definition, "<<NAME>>")
    time.sleep(0.5)
    screenshot(display, definition, os.path.join(work, "message.png"))
    # Insert puts an empty step before it; from the name box Tab reaches the
    # grid on that step, which becomes a Set-field step.
    click_at(display, definition, *INSERT_BUTTON)
    click_at(display, definition, *NAME_BOX)
    key(display, definition, "Tab", "s", "s")
    key(display, definition, "alt+s", "Down", "alt+v")
    xdotool(display, "type", "--window", definition, "'called'")
    time.sleep(0.5)
    screenshot(display, definition, os.path.join(work, "set_field.png"))
    click_ok(display, definition)
    if not wait_for_window(display, "^Define Macro$", gone=True, timeout=IDLE_TIMEOUT):
        fail(f"OK did not close the definition dialog (see {work}/message.png):\n{p.errors()}")
    macros = dialog(display, "Macros", p, "the Macros dialog again")
    key(display, macros, "alt+r")
    box = wait_for_window(display, "^Done$", timeout=IDLE_TIMEOUT)
    if not box:
        screenshot(display, frame, os.path.join(work, "run.png"))
        fail(f"running the macro showed no box titled Done (see {work}/run.png):\n{p.errors()}")
    time.sleep(0.5)
    screenshot(display, box, os.path.join(work, "done.png"))
    key(display, box, "Return")
    if not wait_for_window(display, "^Done$", gone=True, timeout=IDLE_TIMEOUT):
        fail(f"Return did not close the message box:\n{p.errors()}")
    time.sleep(0.5)
    p.wait_idle()
    # Enter stores the record the Set-field step changed.
    key(display, frame, "Return")
    p.wait_idle()
    save_as(p, display, frame, document)
    notes = read_notes(table)
    if notes != {"Ada": "called", "Bob": ""}:
        fail(f"the customers' notes on disk are {notes}, not Ada's 'called' (see {work}/set_field.png):\n"
             f"{p.errors()}")
    bodies = macro_bodies(document)
    if len(bodies) != 1:
        fail(f"the document holds {len(bodies)} macros, not the new one")
    body = bodies[0]
    (count,) = struct.unpack_from("<H", body, 126)
    if count != 3:
        fail(f"the stored macro has {count} steps, not View, Set field and Message: {body!r}")
    markers = [int(m, 16) for m in re.findall(rb"<<([0-9A-Fa-f]+)>>", body)]
    if NAME_FIELD not in markers or b"Done" not in body:
        fail(f"the stored macro has no Message step titled Done with NAME's marker: {body!r}")
    if b"<<NAME>>" in body:
        fail("the Message text is stored with the field's name instead of its id")
    dial_typed_number(p, display, frame, work)
    exit_cleanly(p, display, frame)


def dial_typed_number(p, display, frame, work):
    """Script > Dial a Number..., 123 typed, OK; Hang Up in the dialing dialog.
    The dialer stand-in's journal (named in its settings) holds 123."""
    journal = os.path.join(work, "dialled.txt")
    with open(os.path.join(work, "settings", "DIALER.INI"), "w") as f:
        f.write(f"[Dialer]\r\nJournal={journal}\r\n")
    key(display, frame, "alt+c", "b")
    number = dialog(display, "Dial", p, "Script > Dial a Number...")
    xdotool(display, "type", "--window", number, "123")
    time.sleep(0.3)
    key(display, number, "Return")
    dialing = dialog(display, "Dialing", p, "OK in the Dial dialog")
    screenshot(display, dialing, os.path.join(work, "dialing.png"))
    key(display, dialing, "Return")
    if not wait_for_window(display, "^Dialing$", gone=True, timeout=IDLE_TIMEOUT):
        fail(f"Hang Up did not close the dialing dialog:\n{p.errors()}")
    p.wait_idle()
    text = open(journal).read() if os.path.exists(journal) else None
    if text != "123\n":
        fail(f"the dialer's journal holds {text!r}, not the number dialled:\n{p.errors()}")


def click_at(display, window, x, y):
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    time.sleep(0.5)


def save_as(p, display, frame, document):
    """Ctrl+S names the new document in its Save As dialog."""
    key(display, frame, "ctrl+s")
    save = dialog(display, "Save As", p, "Ctrl+S on the new document")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", save)
    xdotool(display, "key", "--delay", "10", "End", *(["BackSpace"] * 240))
    xdotool(display, "type", "--window", save, document)
    time.sleep(0.3)
    key(display, save, "Return")
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        if os.path.exists(document) and os.path.getsize(document) > 0:
            break
        time.sleep(0.3)
    else:
        fail(f"Ctrl+S wrote no document {document}:\n{p.errors()}")
    time.sleep(1)
    p.wait_idle()


if __name__ == "__main__":
    main()
