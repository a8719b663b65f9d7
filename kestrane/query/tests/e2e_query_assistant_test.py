#!/usr/bin/python3
"""End-to-end test of the query assistant in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_query_assistant_test.py PROGRAM

On a copy of the sample customers table, File > Query Assistant... opens
the assistant on its tables page. Add Table... opens the file dialog, where
the name of a copy of the sample table is typed; the table is listed. Next twice shows the
field page, where the first available field is selected and Add moves it
to the query's fields; OK opens the query's result as a new document: the
assistant is gone and the main window shows the new document's form (the
query's one field) in place of the sample's. The result opens as an
untitled document over the query, as a table opens, and the sample's
document is left as it was: neither is changed, so File > Exit ends the
program with exit code 0 without asking whether to save, and with nothing
on its error output from the sanitizers.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_sample import run_on_sample  # noqa: E402
from e2e_test import wait_window, wait_window_gone  # noqa: E402


def at(x, y):
    """A place of the sheet's window, from dialog units of the sheet (the
    template's font: 1.5 pixels across and 1.625 down per unit, inside the
    frame and below the caption)."""
    return (int(x * 1.5 + 5.5), int(y * 1.625 + 22))


PAGE = (9, 34)  # where the pages go in the sheet, in its dialog units
FIRST_FIELD = at(PAGE[0] + 24, PAGE[1] + 42)  # the field page's first available field
ADD_FIELD = at(PAGE[0] + 161, PAGE[1] + 51)  # its Add >> button
OK_BUTTON = at(261, 203)
FORM_TOP = 100  # the main window's first row below the tool bar


def press_on(p, display, key, target):
    """The key on the window; waits for the program to settle."""
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", target, key)
    p.wait_idle(seen)
    time.sleep(0.2)


def click_on(p, display, target, place):
    """A left click at place of the window; waits for the program to settle."""
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", target, str(place[0]), str(place[1]))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.3)


def drive(p, display, work, window):
    def press(key, target):
        press_on(p, display, key, target)

    def click(target, place):
        click_on(p, display, target, place)

    # A copy of the table for the query: the document holds the sample
    # table itself open.
    for ext in ("dbf", "dbt"):
        shutil.copy(os.path.join(work, "customers." + ext), os.path.join(work, "people." + ext))

    def form(png):
        # The main window's rows below the tool bar down to above the status bar.
        width, height, pixels = screenshot(display, window, png)
        return pixels[width * 3 * FORM_TOP:width * 3 * (height - 40)]

    p.keys(display, window, "alt+f", "q")
    sheet = wait_window(display, "^Query Assistant$", "the query assistant")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", sheet)
    press("alt+d", sheet)
    dialog = wait_window(display, "^Open$", "the file dialog of Add Table")
    # The dialog lists the work folder: the name alone is typed.
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--delay", "10", "End", *(["BackSpace"] * 240))
    xdotool(display, "type", "--delay", "80", "people.dbf")
    time.sleep(0.3)
    xdotool(display, "key", "Return")
    wait_window_gone(display, dialog, "the file dialog of Add Table")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", sheet)
    press("alt+x", sheet)  # the condition page
    press("alt+x", sheet)  # the field page
    click(sheet, FIRST_FIELD)
    press("space", sheet)  # the field selected
    click(sheet, ADD_FIELD)
    screenshot(display, sheet, os.path.join(work, "fields.png"))
    sample = form(os.path.join(work, "sample.png"))
    click(sheet, OK_BUTTON)
    wait_window_gone(display, sheet, "the query assistant after OK")
    p.wait_idle(idle_count(p.idle_file) - 1)
    # The new document's form shows the one field of the query instead of
    # the sample's form.
    deadline = time.time() + 10
    while form(os.path.join(work, "result.png")) == sample and time.time() < deadline:
        time.sleep(0.3)
    if form(os.path.join(work, "result.png")) == sample:
        fail(f"OK showed no new document (see {work}/fields.png, {work}/result.png):\n{p.errors()}")


def main():
    run_on_sample("e2e_query_assistant_test.py", "kestrane-query-assistant-", drive, "query assistant end to end: ok",
                  changed=False)


if __name__ == "__main__":
    main()
