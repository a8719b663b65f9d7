#!/usr/bin/python3
"""End-to-end test of a button drawn in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_button_test.py PROGRAM

On the sample customers table's form, View > Design; View > Tools > Button
and a small drag below the fields make a button: its white highlight edge
shows there, wider than the drag (it holds its default label). Browse shows it too; the
document saved under a name typed, closed and opened again still shows it.
"""

import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail  # noqa: E402
from e2e_test import (COMPOUND_FILE, copy_samples, drag, exit_cleanly, file_dialog,  # noqa: E402
                      open_sample_form, run_cases, settled_shot, wait_for)

EDGE = bytes((255, 255, 255))  # the button's highlight edge (its face is the form's grey)


def face_columns(pixels, width, top, bottom, left=60, right=400):
    """The columns left..right in rows top..bottom that hold the button's
    highlight edge."""
    columns = set()
    for y in range(top, bottom):
        row = pixels[y * 3 * width:(y + 1) * 3 * width]
        columns.update(x for x in range(left, min(right, width)) if row[3 * x:3 * x + 3] == EDGE)
    return columns


def run_button(program, display, work, samples):
    table = copy_samples(samples, work)
    p, window, width, height, browse, bands = open_sample_form(program, display, work, table)
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    top = bands[-1][1] + 150
    x0 = 100
    rows = (top - 2, top + 40)
    if len(face_columns(design, width, *rows)) > 10:
        fail(f"the place for the button shows white already (see {work}/design.png)")

    # View > Tools > Button, a drag 20 pixels wide.
    p.keys(display, window, "alt+v", "t", "b")
    drag(p, display, window, x0, top, x0 + 20, top + 10)
    # The repaint may pass through a frame with the area erased to white:
    # wait for an edge that starts at the drag.
    def button_drawn(now):
        columns = face_columns(now, width, *rows)
        return len(columns) > 20 and min(columns) >= x0 - 2

    drawn = settled_shot(display, window, work, "drawn", button_drawn)
    columns = face_columns(drawn, width, *rows)
    if len(columns) <= 20 or min(columns) < x0 - 2:
        fail(f"no button edge wider than the drag at ({x0}, {top}) (see {work}/design.png, {work}/drawn.png): "
             f"columns {sorted(columns)[:3]}..{sorted(columns)[-3:] if columns else []}\n{p.errors()}")

    p.keys(display, window, "alt+v", "b")
    shown = settled_shot(display, window, work, "browse", lambda now: now != drawn)
    if len(face_columns(shown, width, *rows)) <= 20:
        fail(f"Browse shows no button (see {work}/browse.png):\n{p.errors()}")

    document = os.path.join(work, "buttons.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"Ctrl+S wrote no document {document}:\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "buttons.ksr")
    reopened = settled_shot(display, window, work, "reopened",
                            lambda now: len(face_columns(now, width, *rows)) > 20)
    if len(face_columns(reopened, width, *rows)) <= 20:
        fail(f"the reopened document shows no button (see {work}/reopened.png):\n{p.errors()}")
    exit_cleanly(p, display, window)


def main():
    run_cases("e2e_button_test.py", "kestrane-button-", [("form", run_button)])


if __name__ == "__main__":
    main()
