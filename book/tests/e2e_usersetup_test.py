#!/usr/bin/python3
"""End-to-end test of the user set-up's folder browser on an X server of
its own.

File > User Setup (Alt+F, R) opens "User Setup" with the focus on its tabs; Right twice
shows the folders page, Alt+1 (the book-files folder's Browse) opens the
folder browser "Choose a Folder" showing the book's working folder, and
Return takes it into the book-files field; Return again is OK. The settings
file then holds that folder as the book-files folder.

    e2e_usersetup_test.py LAUNCHER
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, wait_for_window, xdotool  # noqa: E402
from e2e_test import BookSession, exit_book, window_names  # noqa: E402


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def main():
    with BookSession("e2e_usersetup_test.py", "almerind-usersetup-") as session:
        display, work, text = session.display, session.work, session.text
        registry = os.path.join(work, "settings", "HKEY_CURRENT_USER.REG")
        window = session.start()
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "--window", window, "alt+f")
        xdotool(display, "key", "--window", window, "r")
        dialog = wait_for_window(display, "^User Setup$")
        if not dialog:
            fail(f"File > User Setup showed no dialog {window_names(display)}:\n{text()}")
        xdotool(display, "windowfocus", "--sync", dialog)
        xdotool(display, "key", "--window", dialog, "Right", "Right", "alt+1")
        browser = wait_for_window(display, "^Choose a Folder$")
        if not browser:
            fail(f"Alt+1 on the folders page showed no folder browser {window_names(display)}:\n{text()}")
        xdotool(display, "windowfocus", "--sync", browser)
        xdotool(display, "key", "--window", browser, "Return")
        if not wait_for_window(display, "^Choose a Folder$", gone=True):
            fail(f"the folder browser stayed after Return:\n{text()}")
        xdotool(display, "windowfocus", "--sync", dialog)
        xdotool(display, "key", "--window", dialog, "Return")
        if not wait_for_window(display, "^User Setup$", gone=True):
            fail(f"the user set-up stayed after Return:\n{text()}")
        exit_book(display, window, session.proc, text)
        name = os.path.basename(work.rstrip("/"))
        if name not in read(registry):
            fail(f"the settings file does not hold the chosen folder {work}:\n{read(registry)}\n{text()}")

if __name__ == "__main__":
    main()
