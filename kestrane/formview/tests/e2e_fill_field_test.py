#!/usr/bin/python3
"""End-to-end test of Records > Fill Field in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_fill_field_test.py PROGRAM

On a copy of the members document (tests/data: three members, each with a
town), Records > Fill Field opens the fill dialog ("Fill Field"); the last
field of its list (TOWN) is chosen with the End key, "Oslo" typed into the
value, and Return on the formula check box presses OK. The table read back
with python3-dbfread then holds Oslo as the town of every member, names and
ACTIVE as they were. File > Exit ends the program with exit code 0 and
nothing on its error output from the sanitizers.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import (Program, exit_cleanly, frame_window, press_closing_key, read_table,  # noqa: E402
                      run_cases, wait_window, wait_window_gone)
from e2e_fields_test import wait_table  # noqa: E402

DATA = os.path.join(HERE, "data")


def fill_by_dialog(p, display, window, field_keys, value):
    """Records > Fill Field on the frame window: in the fill dialog
    ("Fill Field") field_keys move in the field list, which has the focus,
    Tab goes to the value, which value replaces, and Return on the formula
    check box presses OK; returns once the dialog is gone and the program
    idle."""
    # The dialog is modal: the idle signal rises while it waits.
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+r")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "i")
    p.wait_idle(seen)
    dialog = wait_window(display, "^Fill Field$", "the fill dialog")
    xdotool(display, "windowfocus", "--sync", dialog)
    time.sleep(0.5)
    for key in (*field_keys, "Tab"):
        xdotool(display, "key", key)
        time.sleep(0.3)
    xdotool(display, "key", "ctrl+a")
    xdotool(display, "type", value)
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "Tab")
    time.sleep(0.3)
    press_closing_key(display, "Return")
    wait_window_gone(display, dialog, "the fill dialog")
    p.wait_idle(seen)


def run_fill_case(program, display, work):
    os.makedirs(work)
    for name in ("members.ksr", "members.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    table = os.path.join(work, "members.dbf")
    before = read_table(table)
    p = Program(program, display, work, [os.path.join(work, "members.ksr")])
    p.wait_idle()
    window = frame_window(display)
    # The field list has the focus: End chooses TOWN.
    fill_by_dialog(p, display, window, ("End",), "Oslo")
    rows = wait_table(table, lambda rows: all(r["TOWN"] == "Oslo" for r in rows))
    expected = [dict(r, TOWN="Oslo") for r in before]
    if rows != expected:
        fail(f"the table after the fill is {rows}, not {expected}:\n{p.errors()}")
    exit_cleanly(p, display, window)
    errors = p.errors()
    if "Sanitizer" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    run_cases("e2e_fill_field_test.py", "kestrane-fill-", [("fill", run_fill_case)], with_samples=False)


if __name__ == "__main__":
    main()
