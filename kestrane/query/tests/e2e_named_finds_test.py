#!/usr/bin/python3
"""End-to-end test of the named find and sort list in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_named_finds_test.py PROGRAM

On a copy of the sample customers table, Find > Named Finds and Sorts...
opens the list dialog (its template, its owner-drawn list and the glyph
bitmap from the language module). The first Escape, in the name edit,
only moves the focus to the list; the second closes the dialog. Opened
again, its New... asks how to make the find (the New Find question); By
Form hides the list and puts the form in find mode, where Dunmere typed
into TOWN and Enter ask for a name (Locals) and show the list again with
one entry more. File > Exit without saving ends the program with exit
code 0 and nothing on its error output from the sanitizers.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_sample import run_on_sample  # noqa: E402
from e2e_test import press_closing_key, settled_shot, wait_window, wait_window_gone  # noqa: E402
from e2e_find_assistant_test import TOWN_FIELD, click_in, list_rows, press  # noqa: E402


def drive(p, display, work, window):
    p.keys(display, window, "alt+i", "n")
    dialog = wait_window(display, "^Named Finds and Sorts$", "the named find list")
    time.sleep(0.5)
    settled_shot(display, dialog, work, "list")
    # The name edit has the focus and takes the first Escape (the
    # list shown again, the focus moved to it); the second closes.
    p.keys(display, dialog, "Escape")
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Escape")
    p.wait_idle(seen)
    wait_window_gone(display, dialog, "the named find list")

    # New asks; By Form makes the find in the form.
    p.keys(display, window, "alt+i", "n")
    dialog = wait_window(display, "^Named Finds and Sorts$", "the named find list")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    before = list_rows(display, dialog, os.path.join(work, "before.png"))
    press(p, "alt+n")
    question = wait_window(display, "^New Find$", "the question of New")
    time.sleep(0.5)
    settled_shot(display, question, work, "question")
    xdotool(display, "windowfocus", "--sync", question)
    press(p, "alt+f")
    wait_window_gone(display, dialog, "the named find list during find by form")
    time.sleep(0.5)
    click_in(p, window, TOWN_FIELD)
    xdotool(display, "type", "--delay", "60", "Dunmere")
    time.sleep(0.3)
    press(p, "Return")
    name = wait_window(display, "^Name$", "the name dialog of the find by form")
    xdotool(display, "windowfocus", "--sync", name)
    xdotool(display, "type", "--delay", "60", "Locals")
    time.sleep(0.3)
    press(p, "Return")
    dialog = wait_window(display, "^Named Finds and Sorts$", "the named find list after find by form")
    time.sleep(0.5)
    after = list_rows(display, dialog, os.path.join(work, "after.png"))
    if after == before:
        fail(f"the list shows no new find after find by form (see {work}/before.png, {work}/after.png):\n"
             f"{p.errors()}")
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "alt+F4")
    wait_window_gone(display, dialog, "the named find list")


def main():
    run_on_sample("e2e_named_finds_test.py", "kestrane-named-finds-", drive, "named finds end to end: ok")

if __name__ == "__main__":
    main()
