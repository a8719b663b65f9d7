#!/usr/bin/python3
"""End-to-end test of the view bar on an X server of its own.

    view_bar_e2e_test.py PROGRAM FIXTURE_DIR

The built program opens the two-view fixture (kestrane/winmgr/tests/data/
two.ksr, its views "Form 1" and "Second"): the document window shows the
view bar under its caption, and a click on the second tab switches the
document to that view (the status bar's view pane, read back through the
status-bar module's test file, names it).
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "chrome", "tests"))
from xsession import (EXIT_TIMEOUT, check_tools, fail, idle_count, private_env, settled, start_xvfb,  # noqa: E402
                      wait_started, xdotool)
from icon_bars_e2e_test import read, wait_for  # noqa: E402

FRAME_TITLE = "Kestrane"
# The document window's tab row: under the frame's caption, menu, action and
# icon bars and the document's caption; the second tab's text ("Second")
# begins 60 pixels from the window's left.
TAB_ROW = 133
SECOND_TAB_X = 85


def main():
    program, fixtures = sys.argv[1], sys.argv[2]
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kestrane-view-bar-e2e-")
    try:
        for name in ("two.ksr", "Customers.dbf", "Orders.dbf"):
            shutil.copy(os.path.join(fixtures, name), work)
        env, idle, stderr_path = private_env(display, work)
        panes_file = os.path.join(work, "panes.txt")
        env.update(ZVSBO61_TEST_FILE=panes_file)
        with open(stderr_path, "w") as stderr:
            proc = subprocess.Popen([program, os.path.join(work, "two.ksr")], env=env, cwd=work,
                                    stdout=subprocess.DEVNULL, stderr=stderr)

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

            wait_for("the view pane never named Form 1 (panes: %r)" % panes(), lambda: "Form 1" in panes(), errors)
            first_png = os.path.join(work, "first.png")
            width, _, pixels = settled(display, window, first_png, errors)
            # The tab row holds the tabs' text and edges: not all one colour.
            row = {tuple(pixels[(TAB_ROW * width + x) * 3:(TAB_ROW * width + x) * 3 + 3]) for x in range(8, 200)}
            if len(row) < 2:
                fail(f"no view tabs under the document's caption (see {first_png}):\n{errors()}")

            seen = idle_count(idle)
            xdotool(display, "mousemove", "--window", window, str(SECOND_TAB_X), str(TAB_ROW))
            xdotool(display, "click", "1")
            wait_for("a click on the second tab did not show the view Second (panes: %r)" % panes(),
                     lambda: idle_count(idle) > seen and "Second" in panes(), errors)
            second_png = os.path.join(work, "second.png")
            settled(display, window, second_png, errors)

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
