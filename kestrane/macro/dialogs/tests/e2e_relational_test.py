#!/usr/bin/python3
"""End-to-end test of a link's relational options in the real program, on a
private Xvfb, acting through the X server with xdotool:

    e2e_relational_test.py PROGRAM

The customers table opened, File > Join adds the orders and a drag from the
customers' Id to the orders' CustId links them (the new link selected).
Options... (Alt+O) opens the link's relational options; Alt+A checks the
first box (102), OK closes them and OK the Join dialog. Ctrl+S saves the
document under a new name; /usr/bin/python3 with olefile then reads the
link record of the document stream: one side's option word has bit 1 set
and the other's does not.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import (Program, exit_cleanly, file_dialog, frame_window, join_line_pixels, join_tables,  # noqa: E402
                      open_join_dialog, press_closing_key, run_cases, shot_until, steady_shot, type_file_name,
                      wait_for, wait_window, wait_window_gone)

FIXTURES = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data")


def link_and_options(p, display, window, work):
    """File > Join: Orders.dbf added, Id dragged onto CustId; Options...,
    the first box checked, OK twice."""
    dialog = open_join_dialog(p, display, window)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "alt+a")
    opened = wait_window(display, "^Open$", "the Open dialog of Add Table")
    p.wait_idle(seen)
    type_file_name(p, display, opened, os.path.join(work, "Orders.dbf"))
    png = os.path.join(work, "join.png")
    width, height, _ = screenshot(display, dialog, png)
    pixels = steady_shot(display, dialog, png, lambda shown: len(join_tables(shown, width, height)) == 2)
    tables = join_tables(pixels, width, height)
    if len(tables) != 2 or len(tables[0]["rows"]) < 2 or len(tables[1]["rows"]) < 2:
        fail(f"the Join dialog does not show the two tables (see {png}): {tables}\n{p.errors()}")
    customers, orders = tables
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dialog, str(customers["left"] + 10), str(customers["rows"][0]))
    xdotool(display, "mousedown", "1")
    xdotool(display, "mousemove", "--window", dialog, str((customers["right"] + orders["left"]) // 2),
            str(orders["rows"][1]))
    xdotool(display, "mousemove", "--window", dialog, str(orders["left"] + 10), str(orders["rows"][1]))
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    top = min(customers["rows"][0], orders["rows"][1]) - 2
    bottom = max(customers["rows"][0], orders["rows"][1]) + 2
    gap = (customers["right"] + 3, orders["left"] - 3)
    linked = shot_until(display, dialog, png, lambda shown: join_line_pixels(shown, width, *gap, top, bottom) >= 20)
    if join_line_pixels(linked, width, *gap, top, bottom) < 20:
        fail(f"no line between Id and CustId after the drag (see {png}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "alt+o")
    options = wait_window(display, "^Relational Options$", "the Relational Options dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", options)
    xdotool(display, "key", "--window", options, "alt+a")
    time.sleep(0.3)
    screenshot(display, options, os.path.join(work, "options.png"))
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    wait_window_gone(display, options, "the Relational Options dialog")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    wait_window_gone(display, dialog, "the Join dialog")


def link_options(document):
    """The two option words of the link record (tag 2) of the saved
    document, found by the field names of its one pair; None when there is
    none."""
    checker = os.path.join(HERE, "read_link_options.py")
    import subprocess
    out = subprocess.run(["/usr/bin/python3", checker, document], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    words = out.stdout.split()
    return (int(words[0]), int(words[1])) if len(words) == 2 else None


def run_relational_case(program, display, work):
    os.makedirs(work)
    for name in ("Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(FIXTURES, name), work)
    p = Program(program, display, work, [os.path.join(work, "Customers.dbf")])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(0.5)
    link_and_options(p, display, window, work)
    document = os.path.join(work, "linked.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    wait_for(lambda: os.path.exists(document) and link_options(document) is not None)
    words = link_options(document)
    if words is None:
        fail(f"the saved document {document} holds no link record:\n{p.errors()}")
    bits = [w & 0x2 for w in words]
    if sorted(bits) != [0, 2]:
        fail(f"the link's option words are {words}: the box of one side did not set its bit 1\n{p.errors()}")
    errors = p.errors()
    if "Sanitizer" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")
    exit_cleanly(p, display, window)


def main():
    run_cases("e2e_relational_test.py", "kestrane-relational-", [("relational", run_relational_case)],
              with_samples=False)


if __name__ == "__main__":
    main()
