#!/usr/bin/python3
"""End-to-end test of the preferences dialog on an X server of its own.

    e2e_test.py PROGRAM

The built program starts without a document and its settings in a file of
the test's own ("-INI="); Edit > Preferences... opens the preferences
dialog (its window appears and is captured), Enter (OK) closes it, and File
> Exit ends the program with exit code 0; the settings file then holds the
measurement unit the display page showed (inches or centimetres by the
locale, with their default grid) and the settings of both pages.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import (EXIT_TIMEOUT, check_tools, fail, private_env, screenshot, start_xvfb,  # noqa: E402
                      wait_for_window, wait_started, xdotool)

FRAME_TITLE = "Kestrane"
DIALOG_TITLE = "Preferences"
UNIT_KEY = "DefaultGrid"  # setting 352 (kestrane/res/kestraneen.rc)
# The default unit words: twelve divisions of an inch, ten of a centimetre
# (kestrane/formview/viewdata.h).
DEFAULT_UNITS = ("4108", "10")
# A setting of each page (kestrane/res/kestrane_preferences.rc, kestraneen.rc).
PAGE_KEYS = ("ShowRulers", "EnterMovesToNextField")


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def stored_unit(ini):
    """The unit word of the settings file, or None."""
    for line in read(ini).splitlines():
        key, _, value = line.partition("=")
        if key.strip() == UNIT_KEY:
            return value.strip()
    return None


def main():
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kestrane-prefs-e2e-")
    try:
        env, idle, stderr_path = private_env(display, work)
        # The program's settings in a file of the test's own.
        ini = os.path.join(work, "prefs.ini")
        with open(stderr_path, "w") as stderr:
            proc = subprocess.Popen([program, "-INI=" + ini], env=env, cwd=work, stdout=subprocess.DEVNULL,
                                    stderr=stderr)

            def errors():
                stderr.flush()
                return read(stderr_path)

            wait_started(proc, idle, "the program", errors)
            frame = wait_for_window(display, "^" + FRAME_TITLE)
            if not frame:
                fail(f"the main frame did not appear:\n{errors()}")
            xdotool(display, "windowfocus", "--sync", frame)
            xdotool(display, "key", "--window", frame, "alt+e")
            time.sleep(0.3)
            xdotool(display, "key", "--window", frame, "e")
            dialog = wait_for_window(display, "^" + DIALOG_TITLE + "$")
            if not dialog:
                fail(f"Edit > Preferences... showed no dialog:\n{errors()}")
            time.sleep(1)
            shot = os.path.join(work, "preferences.png")
            width, height, _ = screenshot(display, dialog, shot)
            if width < 200 or height < 150:
                fail(f"the preferences dialog is {width}x{height} (see {shot})")
            # Enter is OK.
            xdotool(display, "windowfocus", "--sync", dialog)
            xdotool(display, "key", "--window", dialog, "Return")
            if not wait_for_window(display, "^" + DIALOG_TITLE + "$", gone=True):
                fail(f"OK did not close the preferences dialog:\n{errors()}")
            xdotool(display, "windowfocus", "--sync", frame)
            xdotool(display, "key", "--window", frame, "alt+f")
            time.sleep(0.3)
            xdotool(display, "key", "--window", frame, "x")
            try:
                code = proc.wait(EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                proc.kill()
                fail(f"the program did not end through File > Exit:\n{errors()}")
            if code != 0:
                fail(f"the program ended with {code}:\n{errors()}")
            unit = stored_unit(ini)
            if unit not in DEFAULT_UNITS:
                fail(f"OK stored the measurement unit {unit} in {ini} ({read(ini)}):\n{errors()}")
            for key in PAGE_KEYS:
                if key + "=" not in read(ini):
                    fail(f"OK did not store {key} in {ini} ({read(ini)})")
    finally:
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


main()
