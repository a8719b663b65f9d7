#!/usr/bin/python3
"""End-to-end test of the icon bars on an X server of their own.

    icon_bars_e2e_test.py PROGRAM SAMPLES_DIR

The built program opens the sample customers table: the icon-bar manager's
main bar shows along the top of the frame under the action bar (its state
read back through the manager's test file, its buttons' pixels on screen),
and the documents' window begins below it; a click on the bar's Next Record
button moves to record 2 (the status bar's record pane reads 2).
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
                      settled, start_xvfb, wait_started, xdotool)

FRAME_TITLE = "Kestrane"
CLIENT_TOP = 44  # the frame's caption and menu bar (the client area starts there)
BUTTON = (24, 22)  # the manager's button size (outside/zvicno72)
BAR_MARGIN = 2
NEXT_RECORD = 4409
BROWSE_RECORD_PANE = 3  # the record pane's place in the browse layout (kestrane/res/kestrane_status.rc)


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


def main_bar(text):
    """The first bar's fields: id, visible, dock, rect, and its buttons."""
    for line in text.split("\n"):
        words = line.split()
        if words[:1] == ["bar"]:
            at = words.index("visible")
            bar = {"id": words[1], "visible": words[at + 1], "dock": words[at + 3],
                   "rect": [int(v) for v in words[at + 5:at + 9]]}
            bar["buttons"] = [w.split()[2] for w in text.split("\n") if w.startswith("button " + words[1] + " ")]
            return bar
    return None


def main():
    program, samples = sys.argv[1], sys.argv[2]
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kestrane-icon-bars-e2e-")
    try:
        for name in ("customers.dbf", "customers.dbt"):
            shutil.copy(os.path.join(samples, name), work)
        env, idle, stderr_path = private_env(display, work)
        bars_file = os.path.join(work, "bars.txt")
        panes_file = os.path.join(work, "panes.txt")
        env.update(ZVICNO72_TEST_FILE=bars_file, ZVSBO61_TEST_FILE=panes_file)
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

            def bar():
                return main_bar(read(bars_file))

            wait_for("the main bar never showed (manager: %r)" % read(bars_file),
                     lambda: bar() and bar()["visible"] == "1" and bar()["rect"][3] > bar()["rect"][1], errors)
            shown = bar()
            if shown["dock"] != "2" or str(NEXT_RECORD) not in shown["buttons"]:
                fail(f"the main bar is not docked at the top with its buttons: {shown}")
            left, top, right, bottom = shown["rect"]
            if top <= 0:
                fail(f"the main bar does not sit under the action bar: {shown}")

            def panes():
                return read(panes_file).split("\n")

            wait_for("the record pane never read 1 (panes: %r)" % panes(),
                     lambda: len(panes()) > BROWSE_RECORD_PANE and panes()[BROWSE_RECORD_PANE] == "1", errors)
            first_png = os.path.join(work, "first.png")
            width, _, pixels = settled(display, window, first_png, errors)
            # The bar's rows hold the buttons' edges: not all one colour.
            row = CLIENT_TOP + top + BAR_MARGIN + 1
            colours = {tuple(pixels[(row * width + x) * 3:(row * width + x) * 3 + 3]) for x in range(left, right)}
            if len(colours) < 2:
                fail(f"no buttons drawn on the main bar's rows (see {first_png}):\n{errors()}")

            # A click on Next Record.
            index = shown["buttons"].index(str(NEXT_RECORD))
            x = left + BAR_MARGIN + index * BUTTON[0] + BUTTON[0] // 2
            y = CLIENT_TOP + top + BAR_MARGIN + BUTTON[1] // 2
            seen = idle_count(idle)
            xdotool(display, "mousemove", "--window", window, str(x), str(y))
            xdotool(display, "click", "1")
            wait_for("a click on the Next Record button did not move to record 2 (panes: %r)" % panes(),
                     lambda: idle_count(idle) > seen and panes()[BROWSE_RECORD_PANE] == "2", errors)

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
