#!/usr/bin/python3
"""End-to-end test of the script dialog objects in the real program.

    e2e_test.py PROGRAM

The program opens a copy of the sample customers table with
KESTRANE_RUN_SCRIPT naming a script whose Main makes a label object
(`New ZorvaLabel("Label1")`) and clicks it (`l.DoClick`); the label's Click
handler of the same script (`Sub Label1_Click`) sets the NAME field box's
text to "Clicked". The screenshot of the frame differs from the one of the
same table opened without the script (both saved); File > Exit (answering No
should the program ask to save the untitled document) ends the program with
exit code 0, and the table file holds "Clicked" as the first customer's
NAME (read with python3-dbfread). A second script builds a dialog with three
labels, changes a tab index, traps an out-of-range Width and clamps a font
size; the tab indexes in collection order, the trapped error and the size
("2,3,1|13019|128") reach the NAME field and the table file.

A missing tool fails the test and names the package that brings it.
"""

import importlib.util
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, check_tools, fail, screenshot, start_xvfb, xdotool  # noqa: E402

_spec = importlib.util.spec_from_file_location(
    "winmgr_e2e", os.path.join(ROOT, "kestrane", "winmgr", "tests", "e2e_test.py"))
winmgr_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(winmgr_e2e)
Program, shown_windows, copy_samples, read_table, frame_window, exit_through_menu = (
    winmgr_e2e.Program, winmgr_e2e.shown_windows, winmgr_e2e.copy_samples, winmgr_e2e.read_table,
    winmgr_e2e.frame_window, winmgr_e2e.exit_through_menu)

SCRIPT = """Sub Main()
    Set l = New ZorvaLabel("Label1")
    l.DoClick
End Sub

Sub Label1_Click()
    CurrentView.Body.NAME.Text = "Clicked"
End Sub
"""


DIALOG_SCRIPT = """Sub Main()
    Set d = New ZorvaDialog("Dialog1")
    Set Label1 = New ZorvaLabel("Label1", d)
    Set Label2 = New ZorvaLabel("Label2", d)
    Set Label3 = New ZorvaLabel("Label3", d)
    Label3.TabIndex = 1
    On Error Resume Next
    d.Width = 0
    trapped = Err.Number
    Label1.Font.Size = 200
    s = ""
    sep = ""
    For Each c In d.Controls
        s = s & sep & c.TabIndex
        sep = ","
    Next
    CurrentView.Body.NAME.Text = s & "|" & trapped & "|" & Label1.Font.Size
End Sub
"""
DIALOG_TEXT = "2,3,1|13019|128"


def open_table(program, display, work, samples, script=None):
    """The program on a copy of the sample table (with the script to run at
    start when given), settled; the process, its frame, the table's path and
    the frame's pixels (saved as shown.png)."""
    table = copy_samples(samples, work)
    if script:
        path = os.path.join(work, "click.zss")
        with open(path, "w") as f:
            f.write(script)
        os.environ["KESTRANE_RUN_SCRIPT"] = path
    os.environ.pop("KESTRANE_MULTITHREAD", None)
    try:
        p = Program(program, display, work, ["/NOLOGO", table])
    finally:
        os.environ.pop("KESTRANE_RUN_SCRIPT", None)
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1.0)
    pixels = screenshot(display, frame, os.path.join(work, "shown.png"))[2]
    return p, frame, table, pixels


def exit_program(p, display, frame):
    """File > Exit; a question whether to save the untitled document is
    answered No. The program must end with exit code 0."""
    before = shown_windows(display)
    exit_through_menu(display, frame)
    deadline = time.time() + IDLE_TIMEOUT
    while p.proc.poll() is None and time.time() < deadline:
        boxes = shown_windows(display) - before - {frame}
        if boxes:
            box = min(boxes)
            time.sleep(0.5)
            xdotool(display, "windowfocus", "--sync", box)
            xdotool(display, "key", "n")
            before |= boxes
        time.sleep(0.2)
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code}:\n{p.errors()}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-controls-e2e-") as work:
            plain = os.path.join(work, "plain")
            p, frame, _, before = open_table(program, display, plain, samples)
            exit_program(p, display, frame)
            clicked = os.path.join(work, "clicked")
            p, frame, table, after = open_table(program, display, clicked, samples, SCRIPT)
            if after == before:
                fail(f"the click handler changed nothing on screen (see {clicked}/shown.png):\n{p.errors()}")
            exit_program(p, display, frame)
            name = read_table(table)[0]["NAME"]
            if name != "Clicked":
                fail(f"the table's first NAME is {name!r}, not 'Clicked':\n{p.errors()}")
            # Dialog and control objects built by a script, their properties
            # read back into the field.
            objects = os.path.join(work, "objects")
            p, frame, table, _ = open_table(program, display, objects, samples, DIALOG_SCRIPT)
            exit_program(p, display, frame)
            name = read_table(table)[0]["NAME"]
            if name != DIALOG_TEXT:
                fail(f"the table's first NAME is {name!r}, not {DIALOG_TEXT!r}:\n{p.errors()}")
            if os.environ.get("KESTRANE_E2E_KEEP"):
                shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: script dialog objects: passed")


if __name__ == "__main__":
    main()
