#!/usr/bin/python3
"""End-to-end test of the context menus of the design view on an X server of
its own.

    context_menus_e2e_test.py PROGRAM SAMPLES

The program opens the sample customers table (its generated form) and
goes to design with View > Design. A right click on a field box and one on
the layout's background each open a context menu of their own (a new
window that is no message box: a missing menu model would show one), and
Escape closes it. Chosen from the background's menu, Select All selects
every object of the layout (the screen changes: the selection's handles).
View > Tools > Text and a click on the background start a text edited in
place; a right click in it opens the edited text's own menu, whose Current
Date (its key d) puts a date marker into the text (the screen changes). The program writes nothing
to its error output.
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
from xsession import check_tools, fail, idle_count, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# The program under a private environment, its windows and keys.
winmgr = load("winmgr_e2e", os.path.join(ROOT, "kestrane", "winmgr", "tests", "e2e_test.py"))


def right_click(p, display, window, x, y, what):
    """The right button at (x, y) of the window: the context menu that
    opens (a window without the message boxes' title)."""
    before = winmgr.shown_windows(display)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "3")
    p.wait_idle(seen)
    screenshot(display, window, os.path.join(p.work, "right_click.png"))
    deadline = time.time() + winmgr.IDLE_TIMEOUT
    while not (winmgr.shown_windows(display) - before) and time.time() < deadline:
        time.sleep(0.2)
    if not (winmgr.shown_windows(display) - before):
        fail(f"{what} did not open:\n{p.errors()}")
    menu = winmgr.wait_new_window(display, before, what)
    code, name = xdotool(display, "getwindowname", menu)
    if code == 0 and name.strip() == winmgr.FRAME_TITLE:
        fail(f"{what} showed a message box, not a menu:\n{p.errors()}")
    return menu


def leave(p, display, window):
    """File > Exit; a question whether to save the document is answered
    No. The program ends with exit code 0."""
    before = winmgr.shown_windows(display)
    winmgr.exit_through_menu(display, window)
    deadline = time.time() + winmgr.IDLE_TIMEOUT
    while p.proc.poll() is None and time.time() < deadline:
        for shown in sorted(winmgr.shown_windows(display) - before - {window}):
            code, name = xdotool(display, "getwindowname", shown)
            if code == 0 and name.strip() == winmgr.FRAME_TITLE:
                xdotool(display, "windowfocus", "--sync", shown)
                winmgr.press_closing_key(display, "n")
        time.sleep(0.3)
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code}:\n{p.errors()}")


def main():
    if len(sys.argv) != 3:
        fail("usage: context_menus_e2e_test.py PROGRAM SAMPLES")
    program, samples = sys.argv[1], sys.argv[2]
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kst-context-")
    try:
        table = winmgr.copy_samples(samples, work)
        p, window, width, height, shown, bands = winmgr.open_sample_form(program, display, work, table)
        seen = idle_count(p.idle_file)
        p.keys(display, window, "alt+v", "d")
        p.wait_idle(seen)
        time.sleep(1)
        design_png = os.path.join(work, "design.png")
        winmgr.settled_shot(display, window, work, "design")
        field = bands[1]
        points = [
            ("the background's context menu", (width - 120, height // 2)),
            ("the field box's context menu", (140, (field[0] + field[1]) // 2)),
        ]
        for what, (x, y) in points:
            menu = right_click(p, display, window, x, y, what)
            xdotool(display, "key", "Escape")
            winmgr.wait_window_gone(display, menu, what)
        # Select All from the background's menu selects the layout's objects.
        _, _, before = screenshot(display, window, design_png)
        menu = right_click(p, display, window, width - 120, height // 2, "the background's context menu")
        seen = idle_count(p.idle_file)
        xdotool(display, "key", "a")
        winmgr.wait_window_gone(display, menu, "the background's context menu")
        p.wait_idle(seen)
        selected_png = os.path.join(work, "selected.png")
        selected = winmgr.shot_until(display, window, selected_png, lambda now: now != before)
        if selected == before:
            fail(f"Select All from the context menu changed nothing (see {selected_png}):\n{p.errors()}")
        # View > Tools > Text and a click on the background start a text
        # edited in place, which takes a date marker from its own menu.
        bx, by = width - 160, height // 2 + 40
        seen = idle_count(p.idle_file)
        xdotool(display, "mousemove", "--window", window, str(bx), str(by))
        xdotool(display, "click", "1")
        p.wait_idle(seen)
        seen = idle_count(p.idle_file)
        p.keys(display, window, "alt+v", "t", "t")
        p.wait_idle(seen)
        x, y = bx + 6, by + 6
        seen = idle_count(p.idle_file)
        xdotool(display, "mousemove", "--window", window, str(x), str(y))
        xdotool(display, "click", "1")
        p.wait_idle(seen)
        time.sleep(0.5)
        editing_png = os.path.join(work, "editing.png")
        _, _, editing = screenshot(display, window, editing_png)
        menu = right_click(p, display, window, x, y, "the edited text's context menu")
        seen = idle_count(p.idle_file)
        xdotool(display, "key", "d")
        winmgr.wait_window_gone(display, menu, "the edited text's context menu")
        p.wait_idle(seen)
        marked_png = os.path.join(work, "marked.png")
        marked = winmgr.shot_until(display, window, marked_png, lambda now: now != editing)
        if marked == editing:
            fail(f"Current Date from the edited text's menu changed nothing (see {marked_png}):\n{p.errors()}")
        if p.errors():
            fail(f"the program wrote to stderr:\n{p.errors()}")
        leave(p, display, window)
    finally:
        stop_xvfb(xvfb)
    shutil.rmtree(work, ignore_errors=True)
    print("context menus: 4 opened in design, Select All and Current Date chosen")


if __name__ == "__main__":
    main()
