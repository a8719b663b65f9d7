#!/usr/bin/python3
"""End-to-end test of the find assistant in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_find_assistant_test.py PROGRAM

On a copy of the sample customers table the form is first shown on the
first customer of Dunmere (record 7, by Records > Go to Record) and then
on record 1 again. Find > Find Assistant... opens the assistant on its
kind page with the conditions kind chosen; Next shows the first condition
page, where TOWN is chosen in the field list, the first operator ("is one
of") in the operator list and Dunmere typed into the value grid; Next twice
shows the name page, where the find is named Locals (the cell, the
buttons and the name edit are clicked); Finish stores the
find and performs it: the form shows the Dunmere customer again. Then Show
All Records and Ctrl+Home show record 1, the named find list (Find > Named
Finds and Sorts...) has Locals selected first, and its Run shows the
Dunmere customer once more. A find by form (TOWN Brenwick) is then the
current find; the list's Edit runs find by form on it, where Dunmere
typed and Enter ask for a name (Town) and show the list again with Town,
which Run shows on the Dunmere customer; Edit on Town and Escape bring
the list back as it was. File > Exit without saving ends the program
with exit code 0 and nothing on its error output from the sanitizers.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_sample import run_on_sample  # noqa: E402
from e2e_test import go_to_record, wait_window, wait_window_gone  # noqa: E402

DUNMERE_RECORD = 7  # the first customer of Dunmere in the sample
TOWN_FIELD = (120, 204)  # the form's TOWN value (below the icon bars and view tabs)
FORM_TOP = 148
LIST_TOP = 80  # the list dialog's rows below its name edit  # the first row of the form below the tool bar
# Places in the assistant window.
VALUE_CELL = (420, 122)  # the value grid's first cell
NEXT_BUTTON = (322, 352)
FINISH_BUTTON = (400, 352)
NAME_EDIT = (313, 274)  # the name page's name


def form_rows(display, window, png):
    """The pixels of the form: the window's rows from below the tool bar
    (whose find list names the found set's find) to half its height (above
    the status bar, which counts the found records)."""
    width, height, pixels = screenshot(display, window, png)
    return pixels[width * 3 * FORM_TOP:width * 3 * (height // 2)]


def click_in(p, window, at):
    """A left click at (x, y) of the window; waits for the program to go
    idle after it."""
    seen = idle_count(p.idle_file)
    xdotool(p.display, "mousemove", "--window", window, str(at[0]), str(at[1]))
    xdotool(p.display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.3)


def press(p, key, window=None):
    """A key (to the window when given, else to the focused one); waits for
    the program to go idle after it."""
    seen = idle_count(p.idle_file)
    xdotool(p.display, "key", *(["--window", window] if window else []), key)
    p.wait_idle(seen)
    time.sleep(0.2)


def list_rows(display, dialog, png):
    """The pixels of the list dialog below its name edit (whose caret
    blinks)."""
    width, _, pixels = screenshot(display, dialog, png)
    return pixels[width * 3 * LIST_TOP:]


def drive(p, display, work, window):

    def shot(name, wanted=lambda rows: True):
        deadline = time.time() + 10
        time.sleep(0.5)
        while True:
            rows = form_rows(display, window, os.path.join(work, name + ".png"))
            if wanted(rows) or time.time() >= deadline:
                return rows
            time.sleep(0.3)

    def click_form(at):
        click_in(p, window, at)

    def click_key(key):
        press(p, key)

    def expect(name, want, what):
        if shot(name, lambda rows: rows == want) != want:
            fail(f"{what} (see {work}/{name}.png):\n{p.errors()}")

    first = shot("first")
    go_to_record(p, display, window, DUNMERE_RECORD)
    dunmere = shot("dunmere", lambda rows: rows != first)
    if dunmere == first:
        fail(f"Go to record {DUNMERE_RECORD} showed no other customer:\n{p.errors()}")
    p.keys(display, window, "ctrl+Home")
    expect("home", first, "Ctrl+Home did not show the first customer again")

    p.keys(display, window, "alt+i", "s")
    sheet = wait_window(display, "^Find Assistant$", "the find assistant")
    time.sleep(0.5)

    def keys(*pressed):
        for key in pressed:
            press(p, key, sheet)

    def click(at):
        click_in(p, sheet, at)

    xdotool(display, "windowfocus", "--sync", sheet)
    keys("alt+x")  # the first condition page
    keys("alt+f", "Home", "Down", "Down")  # CUSTNO, NAME, TOWN
    keys("alt+o", "Home")  # is one of
    # The value grid's first cell, below its heading band.
    click(VALUE_CELL)
    xdotool(display, "type", "--window", sheet, "--delay", "60", "Dunmere")
    keys("Tab")  # the cell's edit ends
    click(NEXT_BUTTON)  # the sort page
    click(NEXT_BUTTON)  # the name page
    click(NAME_EDIT)
    xdotool(display, "type", "--window", sheet, "--delay", "60", "Locals")
    time.sleep(0.3)
    screenshot(display, sheet, os.path.join(work, "named.png"))
    click(FINISH_BUTTON)
    wait_window_gone(display, sheet, "the find assistant")
    p.wait_idle(idle_count(p.idle_file) - 1)
    expect("found", dunmere, "after Finish the form does not show the Dunmere customer")

    p.keys(display, window, "alt+i", "a")
    p.keys(display, window, "ctrl+Home")
    expect("all", first, "Show All Records did not show the first customer again")
    p.keys(display, window, "alt+i", "n")
    dialog = wait_window(display, "^Named Finds and Sorts$", "the named find list")
    time.sleep(0.5)
    screenshot(display, dialog, os.path.join(work, "list.png"))
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "alt+r")
    wait_window_gone(display, dialog, "the named find list")
    expect("run", dunmere, "running Locals from the list did not show the Dunmere customer")
    # A find by form (Brenwick) becomes the current find; the list's
    # Edit changes it by form (Dunmere) and Enter asks its name.
    p.keys(display, window, "alt+i", "f")
    click_form(TOWN_FIELD)
    xdotool(display, "type", "--delay", "60", "Brenwick")
    time.sleep(0.3)
    click_key("Return")
    brenwick = shot("brenwick", lambda rows: rows not in (first, dunmere))
    if brenwick in (first, dunmere):
        fail(f"the find by form of Brenwick showed no other customer:\n{p.errors()}")
    p.keys(display, window, "alt+i", "n")
    dialog = wait_window(display, "^Named Finds and Sorts$", "the named find list")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    click_key("alt+e")
    wait_window_gone(display, dialog, "the named find list during find by form")
    time.sleep(0.5)
    click_form(TOWN_FIELD)
    click_key("End")
    for _ in "Brenwick":
        click_key("BackSpace")
    xdotool(display, "type", "--delay", "60", "Dunmere")
    time.sleep(0.3)
    click_key("Return")
    name = wait_window(display, "^Name$", "the name dialog of the find by form")
    xdotool(display, "windowfocus", "--sync", name)
    xdotool(display, "type", "--delay", "60", "Town")
    time.sleep(0.3)
    click_key("Return")
    dialog = wait_window(display, "^Named Finds and Sorts$", "the named find list after find by form")
    time.sleep(0.5)
    screenshot(display, dialog, os.path.join(work, "listed.png"))
    # Town is the last entry: chosen and run.
    xdotool(display, "windowfocus", "--sync", dialog)
    click_key("shift+Tab")
    click_key("End")
    click_key("alt+r")
    wait_window_gone(display, dialog, "the named find list")
    expect("town", dunmere, "running Town from the list did not show the Dunmere customer")
    # Escape during find by form stores nothing: the list comes back
    # as it was.
    p.keys(display, window, "alt+i", "n")
    dialog = wait_window(display, "^Named Finds and Sorts$", "the named find list")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    click_key("shift+Tab")
    click_key("Home")
    before = list_rows(display, dialog, os.path.join(work, "before.png"))
    click_key("End")
    click_key("alt+e")
    wait_window_gone(display, dialog, "the named find list during find by form")
    time.sleep(0.5)
    click_form(TOWN_FIELD)
    xdotool(display, "type", "--delay", "60", "x")
    click_key("Escape")
    dialog = wait_window(display, "^Named Finds and Sorts$", "the named find list after Escape")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    click_key("shift+Tab")
    click_key("Home")
    again = list_rows(display, dialog, os.path.join(work, "again.png"))
    if again != before:
        fail(f"after Escape the list is not as before (see {work}/again.png, {work}/before.png):\n"
             f"{p.errors()}")
    xdotool(display, "key", "alt+F4")


def main():
    run_on_sample("e2e_find_assistant_test.py", "kestrane-find-assistant-", drive, "find assistant end to end: ok")

if __name__ == "__main__":
    main()
