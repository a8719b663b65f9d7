#!/usr/bin/python3
"""End-to-end test of the privileges dialog on an X server of its own.

    privileges_e2e_test.py PROGRAM

The window manager's fixture document (a.ksr, no privileges) opens; Edit >
Privileges... shows the dialog with its default entries; New... makes the
user "clerk" with a password (typed twice: the editor, then the
confirmation) and the right to change the design; OK keeps the other
entries (No to the question about entries without a password), File >
Save writes the document, and File > Exit ends the program. Started again
on the document, the program asks for a password before it opens it (the
login dialog is captured); clerk's password opens the document, and as
clerk may not change privileges, Edit > Privileges... shows no dialog.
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
from xsession import IDLE_TIMEOUT, check_tools, fail, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402

# The window manager's end-to-end helpers (the program under a private
# environment, its windows and keys).
_spec = importlib.util.spec_from_file_location("winmgr_e2e", os.path.join(ROOT, "kestrane", "winmgr", "tests",
                                                                          "e2e_test.py"))
winmgr = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(winmgr)

FIXTURES = os.path.join(ROOT, "kestrane", "winmgr", "tests", "data")
PRIVILEGES_TITLE = "^Privileges$"
EDITOR_TITLE = "^User or Group$"
CONFIRM_TITLE = "^Table Password$"  # the password typed again (dialog 32696)
LOGIN_TITLE = "^Password$"  # dialog 32712
CLERK, PASSWORD = "clerk", "Secret7"


def type_text(display, window, text):
    xdotool(display, "type", "--window", window, "--delay", "50", text)
    time.sleep(0.3)


def key(display, window, *keys):
    xdotool(display, "windowfocus", "--sync", window)
    for k in keys:
        xdotool(display, "key", "--window", window, k)
        time.sleep(0.3)


def log_in(display, what):
    """Types clerk's password into the login dialog and closes it."""
    login = winmgr.wait_window(display, LOGIN_TITLE, what)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", login)
    type_text(display, login, PASSWORD)
    winmgr.press_closing_key(display, "Return")
    return login


def add_clerk(p, display, frame):
    """Edit > Privileges..., New..., clerk with a password and the design
    right, OK, No to the question, then File > Save."""
    key(display, frame, "alt+e")
    key(display, frame, "v")
    dialog = winmgr.wait_window(display, PRIVILEGES_TITLE, "the privileges dialog")
    time.sleep(1)
    key(display, dialog, "alt+n")
    editor = winmgr.wait_window(display, EDITOR_TITLE, "the entry editor")
    time.sleep(1)
    key(display, editor, "alt+n", "ctrl+a")
    type_text(display, editor, CLERK)
    key(display, editor, "alt+p")
    type_text(display, editor, PASSWORD)
    # The rights page: the third tab.
    key(display, editor, "ctrl+Tab", "ctrl+Tab", "alt+d")
    time.sleep(0.5)
    shot = os.path.join(p.work, "editor.png")
    width, height, _ = screenshot(display, editor, shot)
    if width < 300 or height < 250:
        fail(f"the entry editor is {width}x{height} (see {shot})")
    # Enter in the password edit is OK.
    key(display, editor, "alt+p", "Return")
    confirm = winmgr.wait_window(display, CONFIRM_TITLE, "the password's confirmation")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", confirm)
    type_text(display, confirm, PASSWORD)
    winmgr.press_closing_key(display, "Return")
    winmgr.wait_window_gone(display, editor, "the entry editor")
    time.sleep(1)
    key(display, dialog, "Return")
    # Four default entries have no password: No keeps them.
    time.sleep(1)
    winmgr.press_closing_key(display, "n")
    winmgr.wait_window_gone(display, dialog, "the privileges dialog")
    # The document now guards its data: saving asks who logs in.
    key(display, frame, "ctrl+s")
    login = log_in(display, "the login dialog of File > Save")
    winmgr.wait_window_gone(display, login, "the login dialog of File > Save")
    p.wait_idle()


def main():
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kestrane-privileges-e2e-")
    try:
        for name in ("a.ksr", "Customers.dbf", "Orders.dbf"):
            shutil.copy(os.path.join(FIXTURES, name), work)
        document = os.path.join(work, "a.ksr")
        with open(document, "rb") as f:
            before = f.read()

        def unchanged():
            with open(document, "rb") as f:
                return f.read() == before

        p = winmgr.Program(program, display, work, [document])
        p.wait_idle()
        frame = winmgr.frame_window(display)
        add_clerk(p, display, frame)
        deadline = time.time() + IDLE_TIMEOUT
        while unchanged() and time.time() < deadline:
            time.sleep(0.5)
        if unchanged():
            fail(f"File > Save did not write the document:\n{p.errors()}")
        winmgr.exit_cleanly(p, display, frame)

        # Started again: the login dialog before the document opens.
        again = os.path.join(work, "again")
        os.makedirs(again)
        p = winmgr.Program(program, display, again, [document])
        login = winmgr.wait_window(display, LOGIN_TITLE, "the login dialog")
        time.sleep(1)
        shot = os.path.join(work, "login.png")
        width, height, _ = screenshot(display, login, shot)
        if width < 150 or height < 60:
            fail(f"the login dialog is {width}x{height} (see {shot})")
        xdotool(display, "windowfocus", "--sync", login)
        type_text(display, login, PASSWORD)
        winmgr.press_closing_key(display, "Return")
        frame = winmgr.frame_window(display)
        winmgr.expect_page_frame(display, frame, os.path.join(work, "opened.png"), p, wait=IDLE_TIMEOUT)
        p.wait_idle()
        # clerk may not change privileges: the command shows nothing.
        key(display, frame, "alt+e")
        key(display, frame, "v")
        time.sleep(2)
        code, out = xdotool(display, "search", "--onlyvisible", "--name", PRIVILEGES_TITLE)
        if code == 0 and out.strip():
            fail(f"clerk could open the privileges dialog:\n{p.errors()}")
        key(display, frame, "Escape", "Escape")
        winmgr.exit_cleanly(p, display, frame)
    finally:
        stop_xvfb(xvfb)
        if not os.environ.get("KESTRANE_E2E_KEEP"):
            shutil.rmtree(work, ignore_errors=True)
    print("e2e: passed")


if __name__ == "__main__":
    main()
