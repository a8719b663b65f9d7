#!/usr/bin/python3
"""End-to-end test of the Styles dialog reached from the design menus.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_styles_test.py PROGRAM DATA

On the form of the amounts table of DATA, View > Design, then View >
Arrange > Styles... opens the Styles dialog over the document's named
styles; Return (its Close button) closes it. A click selects the AMOUNT
box; View > Arrange > New Style from Selection... opens its dialog, where a
name and a description typed and Return make the style; the program then
ends cleanly.
"""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "formview", "tests"))
from xsession import check_tools, fail, idle_count, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (dark_columns, exit_without_saving, open_sample_form, press_closing_key,  # noqa: E402
                      settled_shot, wait_window, wait_window_gone)
from e2e_design_edit_test import click  # noqa: E402


def arrange_keys(p, display, window, last):
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    for key in ("alt+v", "a", last):
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)
    return seen


def design_amounts(program, display, work, data):
    """The program on a copy of the amounts table, in View > Design: the
    program, its frame, the screenshot width, the Browse pixels, the AMOUNT
    band's rows and the columns of its value."""
    os.makedirs(work)
    table = os.path.join(work, "amounts.dbf")
    shutil.copy(os.path.join(data, "amounts.dbf"), table)
    p, window, width, _, browse, bands = open_sample_form(program, display, work, table, fields=2)
    amount = bands[1]
    raw = [x for x in dark_columns(browse, width, amount) if x >= 90]
    if not raw:
        fail(f"no amount shown (see {work}/shown.png)")
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    return p, window, width, browse, amount, raw


def style_from_amount(p, display, window, amount, raw, name, description):
    """A click selects the AMOUNT box; View > Arrange > New Style from
    Selection... makes the style from it."""
    click(p, display, window, min(raw) + 4, (amount[0] + amount[1]) // 2)
    seen = arrange_keys(p, display, window, "n")
    dialog = wait_window(display, "^New Style from Selection$", "the new-style dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "type", "--window", dialog, name)
    xdotool(display, "key", "--window", dialog, "Tab")
    xdotool(display, "type", "--window", dialog, description)
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    wait_window_gone(display, dialog, "the new-style dialog")
    p.wait_idle(seen)


def run(program, display, work, data):
    p, window, _, _, amount, raw = design_amounts(program, display, work, data)

    seen = arrange_keys(p, display, window, "s")
    dialog = wait_window(display, "^Styles$", "the Styles dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    wait_window_gone(display, dialog, "the Styles dialog")
    p.wait_idle(seen)

    style_from_amount(p, display, window, amount, raw, "Money", "amounts")
    exit_without_saving(p, display, window)


def main():
    if len(sys.argv) != 3:
        fail("usage: e2e_styles_test.py PROGRAM DATA")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-styles-") as work:
            run(program, display, os.path.join(work, "styles"), os.path.abspath(sys.argv[2]))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
