#!/usr/bin/python3
"""End-to-end test of a script dialog on screen in the real program.

    dialog_e2e_test.py PROGRAM

The program opens a copy of the sample customers table with
KESTRANE_RUN_SCRIPT naming a script whose Main builds the dialog "Order"
(a check box "Gift", option buttons "Post" and "Courier", a default button
"OK" and a cancel button "Cancel") and shows it modally (`Show 1`). The
dialog's window is found by its title; the test clicks the check box,
"Courier" and OK through the X server: `Sub OK_Click` writes
"Gift 1 Courier 1" into the NAME field box and closes the dialog. A second
run presses Escape: `Sub Cancel_Click` writes "Cancelled". Screenshots of
the dialog are kept (each click changes it); after File > Exit the table
file holds each run's text as the first customer's NAME (read with
python3-dbfread). A third run goes the way a document's script goes: the
program opens a document (tests/data/order/order.ksr, its README) whose
DocumentOpened shows the same dialog; the question before its scripts run
is answered Run, Gift, Courier and OK are clicked, and after File > Exit
every customer's Name in the document's table is "Gift 1 Courier 1".
A fourth run shows the dialog "Towns": a label "&Town:" before a drop-down
list combo box "Towns" (Bonn, Paris, Rome), a list box "Colours" (Red,
Green, Blue) and OK. Alt+T moves the focus to the combo box and End picks
Rome (`Sub Towns_Pick` runs), a click picks Green (`Sub Colours_Pick`
runs and shows a message box while the list handles the press: once it
is answered the dialog must still take input), and OK writes
`Towns.Text & " " & Colours.Text`: the table holds "Rome Green".
Keep the pictures with KESTRANE_E2E_KEEP=<dir>.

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
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import (answer_scripts_question, check_tools, fail, idle_count, screenshot, start_xvfb,  # noqa: E402
                      wait_for_window, xdotool)

_spec = importlib.util.spec_from_file_location("controls_e2e", os.path.join(HERE, "e2e_test.py"))
controls_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(controls_e2e)
open_table, exit_program, read_table = controls_e2e.open_table, controls_e2e.exit_program, controls_e2e.read_table
shown_windows = controls_e2e.shown_windows
winmgr_e2e = controls_e2e.winmgr_e2e
DATA = os.path.join(HERE, "data", "order")

# The dialog's controls in twips, measured up from the bottom of the
# dialog's client area (the controls' coordinates).
SCRIPT = """Dim d
Dim Gift
Dim Post
Dim Courier
Dim OK
Dim Cancel

Sub Main()
    Set d = New ZorvaDialog("Order")
    d.Caption = "Order"
    Set Gift = New ZorvaCheckBox("Gift", d)
    Gift.Caption = "&Gift"
    Gift.Move 300, 2700, 2400, 360
    Set Post = New ZorvaOptionButton("Post", d)
    Post.Caption = "&Post"
    Post.Move 300, 2100, 2400, 360
    Post.Value = 1
    Set Courier = New ZorvaOptionButton("Courier", d)
    Courier.Caption = "&Courier"
    Courier.Move 300, 1500, 2400, 360
    Set OK = New ZorvaCommandButton("OK", d)
    OK.Caption = "OK"
    OK.Move 300, 300, 1500, 450
    OK.Default = -1
    Set Cancel = New ZorvaCommandButton("Cancel", d)
    Cancel.Caption = "Cancel"
    Cancel.Move 2100, 300, 1500, 450
    Cancel.Cancel = -1
    d.Show 1
End Sub

Sub OK_Click()
    CurrentView.Body.NAME.Text = "Gift " & Gift.Value & " Courier " & Courier.Value
    d.Close
End Sub

Sub Cancel_Click()
    CurrentView.Body.NAME.Text = "Cancelled"
    d.Close
End Sub
"""

TOWNS_SCRIPT = """Dim d
Dim Town
Dim Towns
Dim Colours
Dim OK
Dim picks

Sub Main()
    Set d = New ZorvaDialog("Towns")
    d.Caption = "Towns"
    Set Town = New ZorvaLabel("Town", d)
    Town.Caption = "&Town:"
    Town.Move 300, 2700, 1200, 360
    Set Towns = New ZorvaComboBox("Towns", d)
    Towns.Style = 2
    Towns.Move 1600, 2700, 2000, 360
    Towns.AddItem "Bonn", -1
    Towns.AddItem "Paris", -1
    Towns.AddItem "Rome", -1
    Set Colours = New ZorvaListBox("Colours", d)
    Colours.Move 300, 1000, 2400, 1400
    Colours.AddItem "Red", -1
    Colours.AddItem "Green", -1
    Colours.AddItem "Blue", -1
    Set OK = New ZorvaCommandButton("OK", d)
    OK.Caption = "OK"
    OK.Move 300, 300, 1500, 450
    picks = ""
    d.Show 1
End Sub

Sub Towns_Pick(Index)
    picks = picks & "T" & Index
    CurrentView.Body.NAME.Text = picks
End Sub

Sub Colours_Pick(Index)
    picks = picks & "C" & Index
    CurrentView.Body.NAME.Text = picks
    MsgBox "Colour " & Index
End Sub

Sub OK_Click()
    CurrentView.Body.NAME.Text = Towns.Text & " " & Colours.Text
    d.Close
End Sub
"""

TWIPS_PER_PIXEL = 15


def control_point(client_bottom, x_twips, y_twips, height_twips):
    """The middle of a control's left part (over its box or caption), in
    the dialog window's pixels."""
    x = (x_twips + 300) // TWIPS_PER_PIXEL
    y = client_bottom - (y_twips + height_twips // 2) // TWIPS_PER_PIXEL
    return x, y


def client_bottom(pixels, width, height):
    """The last row of the dialog's client area: the lowest row above the
    bottom border whose middle pixel is the dialog face colour."""
    face = pixels[((height // 2) * width + width // 2) * 3:((height // 2) * width + width // 2) * 3 + 3]
    for y in range(height - 1, 0, -1):
        i = (y * width + width // 2) * 3
        if pixels[i:i + 3] == face:
            return y + 1
    fail("no client area found in the dialog's picture")


def wait_dialog(p, display, work):
    window = wait_for_window(display, "^Order$", timeout=30)
    if not window:
        fail(f"the dialog Order did not appear:\n{p.errors()}")
    time.sleep(1.0)
    return window


def click_at(display, window, point):
    xdotool(display, "mousemove", "--window", window, str(point[0]), str(point[1]))
    xdotool(display, "click", "1")
    time.sleep(0.7)


def shot(display, window, path):
    return screenshot(display, window, path)


def changed_shot(display, window, path, before, timeout=10):
    """The window's pixels once they differ from before (a loaded machine
    may repaint late), or the last ones taken at the time-out."""
    deadline = time.time() + timeout
    while True:
        pixels = screenshot(display, window, path)[2]
        if pixels != before or time.time() >= deadline:
            return pixels
        time.sleep(0.3)


def click_through(p, display, work, dialog):
    """Gift, Courier and OK clicked, each click seen on screen; waits until
    the dialog has gone and the program is idle."""
    width, height, before = shot(display, dialog, os.path.join(work, "dialog.png"))
    bottom = client_bottom(before, width, height)
    click_at(display, dialog, control_point(bottom, 300, 2700, 360))
    gift = changed_shot(display, dialog, os.path.join(work, "gift.png"), before)
    if gift == before:
        fail(f"clicking the check box changed nothing on screen (see {work}):\n{p.errors()}")
    click_at(display, dialog, control_point(bottom, 300, 1500, 360))
    courier = changed_shot(display, dialog, os.path.join(work, "courier.png"), gift)
    if courier == gift:
        fail(f"clicking Courier changed nothing on screen (see {work}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    click_at(display, dialog, control_point(bottom, 300, 300, 450))
    if not wait_for_window(display, "^Order$", gone=True, timeout=20):
        fail(f"OK did not close the dialog:\n{p.errors()}")
    p.wait_idle(seen)


def run_ok(program, display, work, samples):
    """Gift, Courier and OK: the field gets both values."""
    os.makedirs(work)
    p, frame, table = start_with_script(program, display, work, samples)
    click_through(p, display, work, wait_dialog(p, display, work))
    exit_program(p, display, frame)
    return read_table(table)[0]["NAME"]


def run_document(program, display, work):
    """The document's DocumentOpened shows the dialog once its scripts may
    run; OK fills every Name."""
    os.makedirs(work)
    for name in ("order.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    p = winmgr_e2e.Program(program, display, work, ["/NOLOGO", os.path.join(work, "order.ksr")])
    answer_scripts_question(display, True)
    click_through(p, display, work, wait_dialog(p, display, work))
    frame = winmgr_e2e.frame_window(display)
    winmgr_e2e.exit_cleanly(p, display, frame)
    return [r["Name"] for r in read_table(os.path.join(work, "Customers.dbf"))]


def run_escape(program, display, work, samples):
    """Escape clicks the cancel button."""
    os.makedirs(work)
    p, frame, table = start_with_script(program, display, work, samples)
    dialog = wait_dialog(p, display, work)
    shot(display, dialog, os.path.join(work, "dialog.png"))
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "Escape")
    if not wait_for_window(display, "^Order$", gone=True, timeout=20):
        fail(f"Escape did not close the dialog:\n{p.errors()}")
    p.wait_idle(seen)
    exit_program(p, display, frame)
    return read_table(table)[0]["NAME"]


def run_towns(program, display, work, samples):
    """Alt+T and End pick Rome in the combo box, a click picks Green in the
    list box, and OK (clicked after the list's Pick handler ran) writes
    both."""
    os.makedirs(work)
    p, frame, table, _ = open_table(program, display, work, samples, TOWNS_SCRIPT)
    dialog = wait_for_window(display, "^Towns$", timeout=30)
    if not dialog:
        fail(f"the dialog Towns did not appear:\n{p.errors()}")
    time.sleep(1.0)
    width, height, before = shot(display, dialog, os.path.join(work, "towns.png"))
    bottom = client_bottom(before, width, height)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "alt+t")
    time.sleep(0.5)
    xdotool(display, "key", "--window", dialog, "End")
    p.wait_idle(seen)
    rome = changed_shot(display, dialog, os.path.join(work, "rome.png"), before)
    if rome == before:
        fail(f"Alt+T and End changed nothing on screen (see {work}):\n{p.errors()}")
    # Green: the list's second line, the list's top 2400 twips up.
    green = (40, bottom - 2400 // TWIPS_PER_PIXEL + 24)
    # The list's Pick handler shows a message box while the list handles the
    # press; once it is answered, the dialog must still take clicks.
    before = shown_windows(display)
    click_at(display, dialog, green)
    box = wait_new_window(display, before | {dialog})
    if not box:
        fail(f"Colours_Pick showed no message box (see {work}):\n{p.errors()}")
    screenshot(display, box, os.path.join(work, "box.png"))
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", box)
    xdotool(display, "key", "--window", box, "Return")
    deadline = time.time() + 20
    while box in shown_windows(display) and time.time() < deadline:
        time.sleep(0.3)
    if box in shown_windows(display):
        fail(f"Return did not answer the message box (see {work}):\n{p.errors()}")
    p.wait_idle(seen)
    picked = changed_shot(display, dialog, os.path.join(work, "green.png"), rome)
    if picked == rome:
        fail(f"clicking Green changed nothing on screen (see {work}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    click_at(display, dialog, control_point(bottom, 300, 300, 450))
    if not wait_for_window(display, "^Towns$", gone=True, timeout=20):
        fail(f"OK did not close the dialog after the list's Pick (see {work}):\n{p.errors()}")
    p.wait_idle(seen)
    exit_program(p, display, frame)
    return read_table(table)[0]["NAME"]


def wait_new_window(display, known, timeout=30):
    """A shown window that is none of known, once one appears (or None)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        new = shown_windows(display) - known
        if new:
            time.sleep(0.5)
            return min(new)
        time.sleep(0.3)
    return None


def start_with_script(program, display, work, samples):
    p, frame, table, _ = open_table(program, display, work, samples, SCRIPT)
    return p, frame, table


def main():
    if len(sys.argv) != 2:
        fail("usage: dialog_e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-dialog-e2e-") as work:
            try:
                name = run_ok(program, display, os.path.join(work, "ok"), samples)
                if name != "Gift 1 Courier 1":
                    fail(f"after OK the table's first NAME is {name!r}, not 'Gift 1 Courier 1'")
                name = run_escape(program, display, os.path.join(work, "escape"), samples)
                if name != "Cancelled":
                    fail(f"after Escape the table's first NAME is {name!r}, not 'Cancelled'")
                name = run_towns(program, display, os.path.join(work, "towns"), samples)
                if name != "Rome Green":
                    fail(f"after the dialog Towns the table's first NAME is {name!r}, not 'Rome Green'")
                names = run_document(program, display, os.path.join(work, "document"))
                if names != ["Gift 1 Courier 1"] * 5:
                    fail(f"after the document's dialog the Names are {names}")
            finally:
                if os.environ.get("KESTRANE_E2E_KEEP"):
                    shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: script dialog on screen: passed")


if __name__ == "__main__":
    main()
