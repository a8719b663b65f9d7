#!/usr/bin/python3
"""End-to-end test of a document saved while it shows a worksheet, opened
again in the real program on a private Xvfb:

    e2e_saved_worksheet_test.py PROGRAM

A worksheet of NAME and TOWN is made on the sample customers' form (View >
New Worksheet...) and the document saved (Ctrl+S) while it shows it.
Opened again, the window shows the worksheet's rows at once: no black
view, and the record pane at 1.
Opened again with a startup script (KESTRANE_RUN_SCRIPT) whose Main moves
twice to the next record, the worksheet shows its rows and the record pane
says 3; File > Exit ends the program.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "testkit", "e2e"))
sys.path.insert(0, HERE)
from xsession import fail  # noqa: E402
from e2e_test import (COMPOUND_FILE, Program, copy_samples, exit_cleanly, file_dialog, frame_window,  # noqa: E402
                      make_worksheet, open_sample_form, run_cases, settled_shot, wait_for)

SCRIPT = ("Sub Main\nCurrentApplication.ActiveDocWindow.NextRecord\n"
          "CurrentApplication.ActiveDocWindow.NextRecord\nEnd Sub\n")
VIEW_AREA = (20, 150, 800, 700)  # inside the document window, below its tabs


def black_share(pixels, width):
    left, top, right, bottom = VIEW_AREA
    black = sum(1 for y in range(top, bottom, 4) for x in range(left, right, 4)
                if pixels[3 * (y * width + x):3 * (y * width + x) + 3] == b"\x00\x00\x00")
    return black / (((right - left) // 4) * ((bottom - top) // 4))


def opened(program, display, work, document, script=None):
    """The program on the document, its status panes written to a file: the
    program, its frame and a function reading the panes."""
    os.makedirs(work)
    panes_file = os.path.join(work, "panes.txt")
    os.environ["ZVSBO61_TEST_FILE"] = panes_file
    if script:
        os.environ["KESTRANE_RUN_SCRIPT"] = script
    try:
        p = Program(program, display, work, [document])
    finally:
        del os.environ["ZVSBO61_TEST_FILE"]
        os.environ.pop("KESTRANE_RUN_SCRIPT", None)
    p.wait_idle()

    def panes():
        try:
            with open(panes_file) as f:
                return f.read().split("\n")
        except OSError:
            return []

    return p, frame_window(display), panes


def expect_sheet(p, display, window, work, panes, record, width):
    if not wait_for(lambda: record in panes() and "Browse" in panes()):
        fail(f"the reopened worksheet's panes are {panes()}, not Browse at record {record}:\n{p.errors()}")
    time.sleep(1)
    shown = settled_shot(display, window, work, "sheet")
    if black_share(shown, width) > 0.2:
        fail(f"the reopened document's worksheet is black (see {work}/sheet.png):\n{p.errors()}")


def run_case(program, display, work, samples):
    table = copy_samples(samples, work)
    p, window, width, _, _, _ = open_sample_form(program, display, work, table)
    make_worksheet(p, display, window, work, "Sheet", ("Down", "alt+a", "alt+a"))
    document = os.path.join(work, "sheet.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"Ctrl+S wrote no document {document}:\n{p.errors()}")
    exit_cleanly(p, display, window)

    again = os.path.join(work, "again")
    p, window, panes = opened(program, display, again, document)
    expect_sheet(p, display, window, again, panes, "1", width)
    exit_cleanly(p, display, window)

    script = os.path.join(work, "moves.zss")
    with open(script, "w") as f:
        f.write(SCRIPT)
    moved = os.path.join(work, "moved")
    p, window, panes = opened(program, display, moved, document, script)
    expect_sheet(p, display, window, moved, panes, "3", width)
    exit_cleanly(p, display, window)


def main():
    run_cases("e2e_saved_worksheet_test.py", "kestrane-saved-worksheet-", [("sheet", run_case)])


if __name__ == "__main__":
    main()
