#!/usr/bin/python3
"""End-to-end test of a text box, a spin button and a progress bar in a
script dialog of the real program.

    note_e2e_test.py PROGRAM

The program opens a copy of the sample customers table with
KESTRANE_RUN_SCRIPT naming a script whose Main shows the modal dialog
"Notes": a text box "Note", a spin button "Count" whose `Count_SpinUp`
raises the progress bar "Bar" (0 to 10, started at 1) by one, the image
"Img" loaded from a red 32 x 32 bitmap file the test writes, and OK. The
first screenshot must show the red picture. Through the X
server the test types "Hello" into the text box, clicks the spin button's
up arrow twice (a quick click is one SpinUp) and clicks OK: `Sub OK_Click`
writes `Note.Text & " " & Bar.Value` into the NAME field box. Screenshots
before and after the clicks must show the bar grown (its dark blue grows);
after File > Exit the table file holds "Hello 3" as the first customer's
NAME (read with python3-dbfread). Keep the pictures with
KESTRANE_E2E_KEEP=<dir>.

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
from xsession import check_tools, fail, idle_count, screenshot, start_xvfb, wait_for_window, xdotool  # noqa: E402

_spec = importlib.util.spec_from_file_location("dialog_e2e", os.path.join(HERE, "dialog_e2e_test.py"))
dialog_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(dialog_e2e)
open_table, exit_program, read_table = dialog_e2e.open_table, dialog_e2e.exit_program, dialog_e2e.read_table
client_bottom, click_at, TWIPS_PER_PIXEL = dialog_e2e.client_bottom, dialog_e2e.click_at, dialog_e2e.TWIPS_PER_PIXEL

# Positions in twips, measured up from the bottom of the dialog's client
# area (the controls' coordinates).
SCRIPT = """Dim d
Dim Note
Dim Count
Dim Bar
Dim Img
Dim OK

Sub Main()
    Set d = New ZorvaDialog("Notes")
    d.Caption = "Notes"
    Set Note = New ZorvaTextBox("Note", d)
    Note.Move 300, 2400, 2400, 450
    Set Count = New ZorvaSpinButton("Count", d)
    Count.Move 3000, 2100, 450, 900
    Set Bar = New ZorvaProgressBar("Bar", d)
    Bar.Move 300, 1200, 3000, 450
    Bar.Min = 0
    Bar.Max = 10
    Bar.Value = 1
    Set Img = New ZorvaImage("Img", d)
    Img.LoadImage "@PICTURE@", 0
    Img.Left = 2100
    Img.Top = 300
    Set OK = New ZorvaCommandButton("OK", d)
    OK.Caption = "OK"
    OK.Move 300, 300, 1500, 450
    d.Show 1
End Sub

Sub Count_SpinUp()
    Bar.Value = Bar.Value + 1
End Sub

Sub OK_Click()
    CurrentView.Body.NAME.Text = Note.Text & " " & Bar.Value
    d.Close
End Sub
"""

BAR_BLUE = (0x00, 0x00, 0x80)
RED = (0xFF, 0x00, 0x00)


def red_bitmap(path, side=32):
    """A 24-bit bitmap file, side x side red pixels."""
    row = (side * 3 + 3) // 4 * 4
    pixels = b"".join((b"\x00\x00\xff" * side).ljust(row, b"\0") for _ in range(side))
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(struct.pack("<HIHHI", 0x4D42, 54 + len(pixels), 0, 0, 54) + info + pixels)


def point(bottom, x_twips, y_twips, height_twips):
    """A point inside a control: x_twips in from the dialog's left edge,
    the control's middle row."""
    return x_twips // TWIPS_PER_PIXEL, bottom - (y_twips + height_twips // 2) // TWIPS_PER_PIXEL


def colour_count(pixels, colour):
    return sum(1 for i in range(0, len(pixels), 3) if tuple(pixels[i:i + 3]) == colour)


def blue_count(pixels):
    return colour_count(pixels, BAR_BLUE)


def run(program, display, work, samples):
    os.makedirs(work)
    picture = os.path.join(work, "red.bmp")
    red_bitmap(picture)
    p, frame, table, _ = open_table(program, display, work, samples, SCRIPT.replace("@PICTURE@", picture))
    dialog = wait_for_window(display, "^Notes$", timeout=30)
    if not dialog:
        fail(f"the dialog Notes did not appear:\n{p.errors()}")
    time.sleep(1.0)
    width, height, before = screenshot(display, dialog, os.path.join(work, "notes.png"))
    bottom = client_bottom(before, width, height)
    if blue_count(before) == 0:
        fail(f"the progress bar shows no bar at 1 of 10 (see {work}):\n{p.errors()}")
    if colour_count(before, RED) < 32 * 32:
        fail(f"the dialog does not show the red 32 x 32 picture (see {work}):\n{p.errors()}")
    click_at(display, dialog, point(bottom, 600, 2400, 450))
    seen = idle_count(p.idle_file)
    xdotool(display, "type", "--delay", "80", "Hello")
    p.wait_idle(seen)
    # The up arrow: the spin button's upper half.
    up = point(bottom, 3000 + 225, 2100 + 450, 450)
    for _ in range(2):
        click_at(display, dialog, up)
    time.sleep(0.5)
    after = screenshot(display, dialog, os.path.join(work, "spun.png"))[2]
    if blue_count(after) <= blue_count(before):
        fail(f"two clicks on the up arrow did not grow the bar (see {work}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    click_at(display, dialog, point(bottom, 600, 300, 450))
    if not wait_for_window(display, "^Notes$", gone=True, timeout=20):
        fail(f"OK did not close the dialog (see {work}):\n{p.errors()}")
    p.wait_idle(seen)
    exit_program(p, display, frame)
    return read_table(table)[0]["NAME"]


def main():
    if len(sys.argv) != 2:
        fail("usage: note_e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-note-e2e-") as work:
            try:
                name = run(program, display, os.path.join(work, "notes"), samples)
                if name != "Hello 3":
                    fail(f"after OK the table's first NAME is {name!r}, not 'Hello 3'")
            finally:
                if os.environ.get("KESTRANE_E2E_KEEP"):
                    shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: text box, spin button, progress bar and image: passed")


if __name__ == "__main__":
    main()
