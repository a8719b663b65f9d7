#!/usr/bin/python3
"""End-to-end test of the alignment picker in the real program, on a
private Xvfb, acting through the X server with xdotool:

    e2e_alignment_picker_test.py PROGRAM

The form view's fixture pictures.ksr shows a picture field below NAME. In
design (View > Design) a click selects the picture field and View >
Palette shows the palette with the picture field's page, which holds the
alignment picker (a 3x3 grid, 96 pixels square, below the rows). A click
on the picker's bottom-left cell and Ctrl+S save the document (the
baseline); a click on the bottom-right cell and Ctrl+S save it again. The
two saved documents differ (but for the document information, which
counts the saves) in one 16-bit word of the picture field's record: the object's flags, whose alignment bits (4-7) go from column 0,
row 2 (0x80) to column 2, row 2 (0x20 | 0x80); nothing else of the word
changes.
"""

import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, wait_for_window, xdotool  # noqa: E402
from e2e_test import Program, click, exit_cleanly, frame_window, run_cases, wait_for  # noqa: E402

DATA = os.path.join(ROOT, "kestrane", "formview", "tests", "data")
CAPTION, BORDER = 20, 4  # the palette window's caption and frame
PICKER_PAGE = 110  # the page's rows below the palette's rows (102 and margins)


def window_height(display, window):
    code, out = xdotool(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line) if code == 0 else {}
    return int(values.get("HEIGHT", 0))


def pick(p, display, palette, column):
    """A click on the picker's bottom row, in column (0-2)."""
    client_height = window_height(display, palette) - CAPTION - BORDER
    top = client_height - PICKER_PAGE + 3  # the picker's top in the page
    x = BORDER + 4 + 3 + 96 * (2 * column + 1) // 6
    y = CAPTION + top + 96 * 5 // 6
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", palette, str(x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)


def save(p, display, window, document, copy):
    """Ctrl+S; the saved file copied to copy once it changed."""
    before = os.path.getmtime(document)
    seen = idle_count(p.idle_file)
    time.sleep(1.1)  # a new modification time
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "ctrl+s")
    p.wait_idle(seen)
    wait_for(lambda: os.path.getmtime(document) != before)
    shutil.copy(document, copy)


def changed_words(first, second):
    out = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "compare_documents.py"), first, second],
                         capture_output=True, text=True)
    return [tuple(int(v, 16) for v in line.split()) for line in out.stdout.split("\n") if line.strip()], out.stderr


def run_picker_case(program, display, work):
    os.makedirs(work)
    for name in ("pictures.ksr", "pictures.dbf", "pictures.dbt"):
        shutil.copy(os.path.join(DATA, name), work)
    document = os.path.join(work, "pictures.ksr")
    p = Program(program, display, work, [document])
    p.wait_idle()
    window = frame_window(display)
    p.keys(display, window, "alt+v", "d")
    time.sleep(0.5)
    # The picture field lies below NAME, from (30, 170) to (130, 245).
    click(p, display, window, 80, 210)
    p.keys(display, window, "alt+v", "l")
    palette = wait_for_window(display, "^Properties$")
    if not palette:
        fail(f"View > Palette showed no palette window:\n{p.errors()}")
    time.sleep(1)
    pick(p, display, palette, 0)
    baseline = os.path.join(work, "baseline.ksr")
    save(p, display, window, document, baseline)
    pick(p, display, palette, 2)
    aligned = os.path.join(work, "aligned.ksr")
    save(p, display, window, document, aligned)
    words, errors = changed_words(baseline, aligned)
    if os.environ.get("KST_E2E_KEEP"):
        shutil.copytree(work, os.environ["KST_E2E_KEEP"], dirs_exist_ok=True)  # for a look after a run
    if len(words) != 1:
        fail(f"the two saves differ in {words}, not in the picture field's flags alone ({errors}):\n{p.errors()}")
    old, new = words[0]
    if old & 0xF0 != 0x80 or new & 0xF0 != 0xA0 or old & ~0xF0 != new & ~0xF0:
        fail(f"the picture field's flags went from {old:#x} to {new:#x}, not from column 0 to column 2 of row 2")
    errors = p.errors()
    if "Sanitizer" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")
    exit_cleanly(p, display, window)


def main():
    run_cases("e2e_alignment_picker_test.py", "kestrane-picker-", [("picker", run_picker_case)], with_samples=False)


if __name__ == "__main__":
    main()
