#!/usr/bin/python3
"""End-to-end test of the script IDE in the real program on a private X server.

    e2e_test.py PROGRAM

The program opens the sample document kestrane/winmgr/tests/data/a.ksr
(with its tables) from the command line, with the PDF printer writing into
a folder of the work directory. Then, as a user does:

- Script > Script Editor opens the IDE frame "Script Editor - a.ksr" on the
  document's Globals object (first in its object list; a screenshot is
  kept), and the lines "Sub Hello", "MsgBox "Hi"", "End Sub" are typed
  into its editor;
- the IDE's File > Save writes the script into the document's script
  storage, and the document's Ctrl+S (in the main window) writes the
  document: /usr/bin/python3 with olefile then finds "Sub Hello" in the
  Globals object's ".s" stream of the "SCRIPT" storage on disk;
- the IDE's File > Print, OK, prints to the PDF printer: pdftotext shows
  the three lines;
- the IDE's File > Export Script Text..., a name typed, Return, writes a
  .ZSS file holding those lines with CR LF ends;
- a click on the New Sub button of the IDE's icon bar opens the New Sub
  dialog; "Bye" typed, Return, and a second export holds "Sub Bye";
- File > Exit ends the program with exit code 0.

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
DATA = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, check_tools, fail, screenshot, start_xvfb, wait_for_window, xdotool  # noqa: E402


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, os.path.join(ROOT, *path))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


winmgr_e2e = load("winmgr_e2e", ("kestrane", "winmgr", "tests", "e2e_test.py"))
scripthost_e2e = load("scripthost_e2e", ("kestrane", "macro", "scripthost", "tests", "e2e_test.py"))
start, frame_window, exit_cleanly = scripthost_e2e.start, scripthost_e2e.frame_window, scripthost_e2e.exit_cleanly
count_colour = scripthost_e2e.count_colour
pdf_printer, printed_text, type_file_name = winmgr_e2e.pdf_printer, winmgr_e2e.printed_text, winmgr_e2e.type_file_name
press_closing_key, idle_count = winmgr_e2e.press_closing_key, winmgr_e2e.idle_count

IDE_TITLE = "Script Editor - a.ksr"
STAR = bytes((208, 160, 0))  # the star of the bar's New Sub icon (kestrane/res/art/mkicons.py)
LINES = ["Sub Hello", 'MsgBox "Hi"', "End Sub"]


def key(display, window, *keys):
    xdotool(display, "windowfocus", "--sync", window)
    for k in keys:
        xdotool(display, "key", "--window", window, k)
        time.sleep(0.4)


def menu(p, display, window, *keys):
    """Keys on the window (a menu and its entry), then the program idle."""
    seen = idle_count(p.idle_file)
    key(display, window, *keys)
    p.wait_idle(seen)


def globals_source(document):
    """The bytes of the ".s" stream of the Globals object in the document's
    "SCRIPT" storage (the stream whose storage path names Globals), or of
    every ".s" stream when none does."""
    import olefile
    found, every = b"", b""
    with olefile.OleFileIO(document) as ole:
        for entry in ole.listdir():
            if not entry or entry[0].upper() != "SCRIPT" or not entry[-1].lower().endswith(".s"):
                continue
            data = ole.openstream(entry).read()
            every += data + b"\n"
            if any("globals" in part.lower() for part in entry):
                found += data
    return found or every


def run(program, display, work):
    os.makedirs(work)
    for name in ("a.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    printed = pdf_printer(work)
    document = os.path.join(work, "a.ksr")
    with open(document, "rb") as f:
        before = f.read()
    p = start(program, display, work, [document])
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    # Script > Script Editor.
    key(display, frame, "alt+c", "d")
    ide = wait_for_window(display, "^" + IDE_TITLE + "$", timeout=IDLE_TIMEOUT)
    if not ide:
        screenshot(display, frame, os.path.join(work, "main.png"))
        fail(f"Script > Script Editor opened no window titled {IDE_TITLE!r} (see {work}/main.png):\n{p.errors()}")
    p.wait_idle()
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", ide)
    for line in LINES:
        xdotool(display, "type", "--window", ide, "--delay", "30", line)
        xdotool(display, "key", "--window", ide, "Return")
        time.sleep(0.2)
    time.sleep(0.5)
    width, height, pixels = screenshot(display, ide, os.path.join(work, "ide.png"))
    if count_colour(pixels, (0, 0, 0)) < 50:
        fail(f"the IDE shows no text (see {work}/ide.png):\n{p.errors()}")

    # The IDE's File > Save, then the document's Ctrl+S.
    menu(p, display, ide, "alt+f", "s")
    time.sleep(0.5)
    menu(p, display, frame, "ctrl+s")
    deadline = time.time() + IDLE_TIMEOUT
    source = b""
    while time.time() < deadline:
        with open(document, "rb") as f:
            if f.read() != before:
                time.sleep(0.5)
                try:
                    source = globals_source(document)
                except Exception:  # the file is being replaced
                    source = b""
                if b"Sub Hello" in source:
                    break
        time.sleep(0.5)
    if b"Sub Hello" not in source or b'MsgBox "Hi"' not in source:
        fail(f"the document's Globals script lacks the Sub typed (see {work}/ide.png):\n{source[:2000]!r}\n"
             f"{p.errors()}")

    # File > Print, OK: the PDF printer gets the three lines.
    key(display, ide, "alt+f", "p")
    dialog = wait_for_window(display, "^Print Script$", timeout=IDLE_TIMEOUT)
    if not dialog:
        fail(f"File > Print opened no print dialog:\n{p.errors()}")
    time.sleep(1.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    time.sleep(2)
    other = wait_for_window(display, "^Print$", timeout=2)
    if other:
        screenshot(display, other, os.path.join(work, "print-other.png"))
    p.wait_idle(seen)
    pdf, text = printed_text(printed, p, lambda t: all(line in t for line in LINES))
    for line in LINES:
        if line not in text:
            fail(f"the printout {pdf} lacks {line!r}:\n{text}\n{p.errors()}")

    # File > Export Script Text...: the module's text with CR LF ends.
    exported = os.path.join(work, "hello.zss")
    key(display, ide, "alt+f", "e")
    dialog = wait_for_window(display, "^Save As$", timeout=IDLE_TIMEOUT)
    if not dialog:
        fail(f"File > Export Script Text... opened no save dialog:\n{p.errors()}")
    type_file_name(p, display, dialog, exported)
    if not winmgr_e2e.wait_for(lambda: os.path.exists(exported)):
        fail(f"the export wrote no {exported}:\n{p.errors()}")
    time.sleep(0.5)
    with open(exported, "rb") as f:
        data = f.read()
    wanted = "".join(line + "\r\n" for line in LINES).encode("cp1252")
    if data != wanted:
        fail(f"the exported text is {data!r}, not {wanted!r}")

    # The IDE's icon bar: its New Sub button (the rightmost one with the
    # yellow of its star) asks for a name; the Sub it adds is in the next
    # export.
    width, height, pixels = screenshot(display, ide, os.path.join(work, "bar.png"))
    star = [(x, y) for y in range(min(height, 160)) for x in range(width)
            if pixels[3 * (y * width + x):3 * (y * width + x) + 3] == STAR]
    if not star:
        fail(f"the IDE shows no icon bar with a New Sub button (see {work}/bar.png):\n{p.errors()}")
    right = max(x for x, _ in star)
    button = [(x, y) for x, y in star if x > right - 16]
    x = sum(x for x, _ in button) // len(button)
    y = sum(y for _, y in button) // len(button)
    xdotool(display, "mousemove", "--window", ide, str(x), str(y))
    xdotool(display, "click", "1")
    dialog = wait_for_window(display, "^New Sub$", timeout=IDLE_TIMEOUT)
    if not dialog:
        fail(f"the bar's New Sub button opened no dialog (see {work}/bar.png):\n{p.errors()}")
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "type", "--window", dialog, "--delay", "30", "Bye")
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    time.sleep(0.5)
    again = os.path.join(work, "bye.zss")
    key(display, ide, "alt+f", "e")
    dialog = wait_for_window(display, "^Save As$", timeout=IDLE_TIMEOUT)
    if not dialog:
        fail(f"File > Export Script Text... opened no save dialog the second time:\n{p.errors()}")
    type_file_name(p, display, dialog, again)
    if not winmgr_e2e.wait_for(lambda: os.path.exists(again)):
        fail(f"the second export wrote no {again}:\n{p.errors()}")
    time.sleep(0.5)
    with open(again, "rb") as f:
        data = f.read()
    if b"Sub Bye" not in data or b"Sub Hello" not in data:
        fail(f"the bar's New Sub added no Sub Bye: the module exported is {data!r}")
    # Saved as before, so that nothing is left to ask about at the end.
    menu(p, display, ide, "alt+f", "s")
    time.sleep(0.5)
    menu(p, display, frame, "ctrl+s")
    time.sleep(1)
    exit_cleanly(p, display, frame)


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    if shutil.which("pdftotext") is None:
        fail("pdftotext is missing (apt-get install poppler-utils)")
    try:
        import olefile  # noqa: F401
    except ImportError:
        fail("python3-olefile is missing (apt-get install python3-olefile)")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-script-ide-e2e-") as work:
            try:
                run(program, display, os.path.join(work, "ide"))
            finally:
                if os.environ.get("KESTRANE_E2E_KEEP"):
                    shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: script IDE: passed")


if __name__ == "__main__":
    main()
