#!/usr/bin/python3
"""End-to-end test of a document's own menu bar on an X server of its own.

    menu_bars_e2e_test.py PROGRAM

The fixture document (tests/data/menubar.ksr: a form with a red rectangle
whose click handler gives the view the menu bar "Menu 1") opens with the
program's bar. Edit > Menu Bars... copies the first built-in bar in the
menu list editor (whose grid shows the copied menus) under its proposed
name "Menu 1" with one menu added; OK in both dialogs; the view keeps the
program's bar. A click on the rectangle puts the new bar in place of the
program's (the menu bar's pixels change), File > Save from that bar writes
the document, and File > Exit from it ends the program. Started again on
the document, the program shows the document's bar (not the program's),
and Records > Next Record from it moves the form to the second record (the
status bar's panes, read back through the status-bar module's test file,
change, and so does the screen).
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
sys.path.insert(0, HERE)
from xsession import (IDLE_TIMEOUT, answer_scripts_question, check_tools, fail, screenshot, start_xvfb,  # noqa: E402
                      stop_xvfb, xdotool)
from icon_bars_e2e_test import read  # noqa: E402


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# The program under a private environment, its windows and keys.
winmgr = load("winmgr_e2e", os.path.join(ROOT, "kestrane", "winmgr", "tests", "e2e_test.py"))
# Finding the fixture's red rectangle on the screen.
scriptobj = load("scriptobj_e2e", os.path.join(ROOT, "kestrane", "scriptobj", "tests", "e2e_test.py"))

DOCUMENT = os.path.join(HERE, "data", "menubar.ksr")
TABLES = os.path.join(ROOT, "kestrane", "scriptobj", "tests", "data")
LISTS_TITLE = "^Menu Bars$"  # dialog 32421
EDITOR_TITLE = "^Edit Menu Bar$"  # dialog 26398
BLACK = bytes((0, 0, 0))
# The frame's menu bar: under the caption, above the action bar.
MENU_BAR_ROWS = range(24, 42)


def key(display, window, *keys):
    xdotool(display, "windowfocus", "--sync", window)
    for k in keys:
        xdotool(display, "key", "--window", window, k)
        time.sleep(0.3)


def menu_bar(shot):
    """The menu bar's rows of a (width, height, pixels) screenshot."""
    width, _, pixels = shot
    return pixels[MENU_BAR_ROWS.start * width * 3:MENU_BAR_ROWS.stop * width * 3]


def wait_menu_bar(display, frame, png, test, what, p):
    """The frame's screenshot once test(menu bar rows) holds."""
    deadline = time.time() + IDLE_TIMEOUT
    while True:
        shot = screenshot(display, frame, png)
        if test(menu_bar(shot)):
            return shot
        if time.time() >= deadline:
            fail(f"{what} (see {png}):\n{p.errors()}")
        time.sleep(0.3)


def make_menu_bar(p, display, frame):
    """Edit > Menu Bars..., Copy... of the first bar listed, one menu added
    under the proposed name, OK in the editor and in the dialog."""
    key(display, frame, "alt+e", "m")
    dialog = winmgr.wait_window(display, LISTS_TITLE, "the menu lists dialog")
    time.sleep(1)
    key(display, dialog, "alt+c")
    editor = winmgr.wait_window(display, EDITOR_TITLE, "the menu list editor")
    time.sleep(1)
    shot = os.path.join(p.work, "editor.png")
    width, height, pixels = screenshot(display, editor, shot)
    if width < 300 or height < 250:
        fail(f"the menu list editor is {width}x{height} (see {shot})")
    # The upper grid lists the copied bar's menus: their names' black text
    # in its rows.
    text = sum(1 for y in range(height * 20 // 100, height * 47 // 100)
               for x in range(width * 30 // 100, width * 72 // 100)
               if pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] == BLACK)
    if text < 100:
        fail(f"the menu list editor's grid shows no menus (see {shot}):\n{p.errors()}")
    key(display, editor, "alt+m")
    # Enter in the name's edit is OK.
    key(display, editor, "alt+n")
    winmgr.press_closing_key(display, "Return")
    winmgr.wait_window_gone(display, editor, "the menu list editor")
    time.sleep(0.5)
    key(display, dialog, "alt+m")
    winmgr.press_closing_key(display, "Return")
    winmgr.wait_window_gone(display, dialog, "the menu lists dialog")
    p.wait_idle()


def main():
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kestrane-menu-bars-e2e-")
    try:
        shutil.copy(DOCUMENT, work)
        for name in ("Customers.dbf", "Orders.dbf"):
            shutil.copy(os.path.join(TABLES, name), work)
        document = os.path.join(work, "menubar.ksr")
        with open(document, "rb") as f:
            before = f.read()
        panes_file = os.path.join(work, "panes.txt")
        os.environ["ZVSBO61_TEST_FILE"] = panes_file
        os.environ.pop("KESTRANE_MULTITHREAD", None)

        p = winmgr.Program(program, display, work, [document])
        answer_scripts_question(display, True)
        p.wait_idle()
        frame = winmgr.frame_window(display)
        time.sleep(1)
        opened = screenshot(display, frame, os.path.join(work, "opened.png"))
        program_bar = menu_bar(opened)
        red = scriptobj.box_of(opened[2], opened[0], opened[1], scriptobj.RED)
        if not red:
            fail(f"the form shows no red rectangle (see {work}/opened.png):\n{p.errors()}")
        make_menu_bar(p, display, frame)
        # Made, but the view still shows the program's bar.
        time.sleep(1)
        if menu_bar(screenshot(display, frame, os.path.join(work, "made.png"))) != program_bar:
            fail(f"making a menu bar changed the view's bar (see {work}/made.png):\n{p.errors()}")
        left, top, right, bottom = red
        winmgr.click(p, display, frame, (left + right) // 2, (top + bottom) // 2)
        own = wait_menu_bar(display, frame, os.path.join(work, "own.png"), lambda bar: bar != program_bar,
                            "the click did not put the document's menu bar in place of the program's", p)
        own_bar = menu_bar(own)
        key(display, frame, "alt+f", "s")
        deadline = time.time() + IDLE_TIMEOUT
        while time.time() < deadline:
            with open(document, "rb") as f:
                if f.read() != before:
                    break
            time.sleep(0.5)
        else:
            fail(f"File > Save of the document's menu bar did not write the document:\n{p.errors()}")
        p.wait_idle()
        winmgr.exit_cleanly(p, display, frame)

        # Started again: the document's bar, and a command from it.
        again = os.path.join(work, "again")
        os.makedirs(again)
        open(panes_file, "w").close()
        p = winmgr.Program(program, display, again, [document])
        answer_scripts_question(display, True)
        p.wait_idle()
        frame = winmgr.frame_window(display)
        reopened = wait_menu_bar(display, frame, os.path.join(work, "reopened.png"), lambda bar: bar == own_bar,
                                 "the reopened document does not show its own menu bar", p)
        panes = read(panes_file)
        p.keys(display, frame, "alt+r", "x")
        deadline = time.time() + IDLE_TIMEOUT
        while read(panes_file) == panes and time.time() < deadline:
            time.sleep(0.2)
        if read(panes_file) == panes:
            fail(f"Records > Next Record of the document's bar left the status panes as they were "
                 f"({panes!r}):\n{p.errors()}")
        nxt = winmgr.settled_shot(display, frame, work, "next", lambda shown: shown != reopened[2])
        if nxt == reopened[2]:
            fail(f"Records > Next Record changed nothing on the screen (see {work}/next.png):\n{p.errors()}")
        winmgr.exit_cleanly(p, display, frame)
    finally:
        stop_xvfb(xvfb)
        if not os.environ.get("KESTRANE_E2E_KEEP"):
            shutil.rmtree(work, ignore_errors=True)
    print("e2e: a document's menu bar: passed")


if __name__ == "__main__":
    main()
