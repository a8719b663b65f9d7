#!/usr/bin/python3
"""End-to-end test of the main window's chrome on an X server of its own.

    e2e_test.py PROGRAM SAMPLES_DIR

The built program opens the sample customers table: the action bar shows its
buttons under the menu bar and the status bar its panes along the bottom;
Ctrl+Page Down twice (the Next Record key) makes the record pane read 3 (its
text read back through the status-bar module's test file, and its pixels
changed on screen); the pointer resting on the action bar's Find button shows
the Find command's bubble (read back through the bubble module's test file).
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
from xsession import (EXIT_TIMEOUT, IDLE_TIMEOUT, check_tools, fail, idle_count, private_env,  # noqa: E402
                      screenshot, settled, start_xvfb, wait_started, xdotool)

FRAME_TITLE = "Kestrane"
MENU_BAR_BOTTOM = 44  # the frame's caption and menu bar, where the action bar starts
ACTION_BAR_HEIGHT = 32
FIND_GLYPH = (0, 64, 160)  # the magnifier of the Find button (kestrane/res/art/mkchrome.py)
BROWSE_RECORD_PANE = 3  # the record pane's place in the browse layout (kestrane/res/kestrane_status.rc)
FIND_PROMPT = "Finds records"  # string 4401 (kestrane/res/kestrane_prompts.rc)


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def wait_for(what, test, errors):
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        if test():
            return
        time.sleep(0.2)
    fail(f"{what}:\n{errors()}")


def pixel(shot, x, y):
    width, _, pixels = shot
    i = (y * width + x) * 3
    return tuple(pixels[i:i + 3])


def main():
    program, samples = sys.argv[1], sys.argv[2]
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kestrane-chrome-e2e-")
    try:
        for name in ("customers.dbf", "customers.dbt"):
            shutil.copy(os.path.join(samples, name), work)
        env, idle, stderr_path = private_env(display, work)
        panes_file = os.path.join(work, "panes.txt")
        bubble_file = os.path.join(work, "bubble.txt")
        env.update(ZVSBO61_TEST_FILE=panes_file, ZVBUBR12_TEST_FILE=bubble_file)
        with open(stderr_path, "w") as stderr:
            proc = subprocess.Popen([program, "customers.dbf"], env=env, cwd=work, stdout=subprocess.DEVNULL,
                                    stderr=stderr)

            def errors():
                stderr.flush()
                return read(stderr_path)

            wait_started(proc, idle, "the program", errors)
            code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + FRAME_TITLE)
            if code != 0 or not out:
                fail(f"the main frame did not appear:\n{errors()}")
            window = out.split()[0]

            def panes():
                return read(panes_file).split("\n")

            wait_for("the record pane never read 1 (panes: %r)" % panes(),
                     lambda: len(panes()) > BROWSE_RECORD_PANE and panes()[BROWSE_RECORD_PANE] == "1", errors)
            first_png = os.path.join(work, "first.png")
            first = settled(display, window, first_png, errors)
            width, height, _ = first
            # The action bar: the Find button's magnifier in the rows under
            # the menu bar.
            find = None
            for y in range(MENU_BAR_BOTTOM, MENU_BAR_BOTTOM + ACTION_BAR_HEIGHT):
                for x in range(width):
                    if pixel(first, x, y) == FIND_GLYPH:
                        find = (x, y)
                        break
                if find:
                    break
            if not find:
                fail(f"no Find button in the action bar (see {first_png}):\n{errors()}")

            # Next Record twice by its key: the record pane reads 3.
            seen = idle_count(idle)
            xdotool(display, "windowfocus", "--sync", window)
            for _ in range(2):
                xdotool(display, "key", "--window", window, "ctrl+Next")
                time.sleep(0.3)
            wait_for("after two Next Record keys the record pane did not read 3 (panes: %r)" % panes(),
                     lambda: idle_count(idle) > seen and panes()[BROWSE_RECORD_PANE] == "3", errors)
            third_png = os.path.join(work, "third.png")
            third = settled(display, window, third_png, errors)
            status_rows = range(height - 24, height)
            if all(pixel(first, x, y) == pixel(third, x, y) for y in status_rows for x in range(width)):
                fail(f"the status bar's pixels did not change (see {first_png} and {third_png}):\n{errors()}")

            # Resting on the Find button shows its bubble.
            xdotool(display, "mousemove", "--window", window, str(find[0] + 2), str(find[1]))
            time.sleep(0.2)
            xdotool(display, "mousemove", "--window", window, str(find[0] + 3), str(find[1]))
            wait_for("resting on the Find button showed no bubble (shown: %r)" % read(bubble_file),
                     lambda: read(bubble_file) == FIND_PROMPT, errors)

            xdotool(display, "key", "--window", window, "alt+f", "x")
            try:
                proc.wait(EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                proc.kill()
                fail(f"the program did not end through File > Exit:\n{errors()}")
    finally:
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


main()
