#!/usr/bin/python3
"""End-to-end test of the chart viewer on an X server of its own.

Starts a private Xvfb, runs chartview --kind 5 (bars and lines) on it with
the X11 backend, waits for its idle signal (KESTRANE_IDLE_FILE), picks
Type > Bar and then Type > 3D view from the viewer's menu with xdotool as a
user would, and looks at the window with xwd: the picture changed with each
pick, and the 3D bar chart matches its golden (tests/data/chartview_3d_bar.png)
within a tolerance. File > Exit ends the program with exit code 0.

    chartview_e2e.py CHARTVIEW DATA_DIR

With KESTRANE_UPDATE_GOLDENS=1 the golden is written from the screen
instead. A missing tool fails the test and names the package that brings it.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import (EXIT_TIMEOUT, check_tools, differing, fail, idle_count, private_env,  # noqa: E402
                      read_png, settled, start_xvfb, wait_started, xdotool)

TITLE = "Chart viewer"
GOLDEN = "chartview_3d_bar.png"
CHANNEL_TOLERANCE = 16  # per red, green, blue value
MAX_DIFFERING = 600  # pixels beyond the channel tolerance (font hinting, the menu bar's text)


def pick(display, window, keys):
    """A menu item picked by its keys (Alt and the menu's letter, then the
    item's letter)."""
    xdotool(display, "windowfocus", "--sync", window)
    for key in keys:
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)


def main():
    if len(sys.argv) != 3:
        fail("usage: chartview_e2e.py CHARTVIEW DATA_DIR")
    viewer, data = sys.argv[1], sys.argv[2]
    check_tools()
    if shutil.which("pngtopnm") is None:
        fail("the tool pngtopnm is missing; install the package netpbm (scripts/deps)")
    work = tempfile.mkdtemp(prefix="chartview-e2e-")
    xvfb, display = start_xvfb()
    proc = None
    try:
        env, idle, errors = private_env(display, work)

        def text():
            with open(errors) as f:
                return f.read()

        with open(errors, "w") as err:
            # From the program directory, where the engine is found by name.
            proc = subprocess.Popen([viewer, "--kind", "5"], env=env, cwd=os.path.dirname(viewer),
                                    stdout=subprocess.DEVNULL, stderr=err)
        wait_started(proc, idle, "chartview", text)
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + TITLE + "$")
        if code != 0 or not out:
            fail("the viewer's window is not on the screen")
        window = out.split()[0]
        png = os.path.join(work, "mixed.png")
        _, _, mixed = settled(display, window, png, text, idle, 0)
        # Type > Bar, then Type > 3D view.
        seen = idle_count(idle)
        pick(display, window, ["alt+t", "b"])
        png = os.path.join(work, "bar.png")
        _, _, bar = settled(display, window, png, text, idle, seen)
        if bar == mixed:
            fail(f"Type > Bar did not change the picture (see {png}):\n{text()}")
        seen = idle_count(idle)
        pick(display, window, ["alt+t", "3"])
        png = os.path.join(work, "bar3d.png")
        width, height, bar3d = settled(display, window, png, text, idle, seen)
        if bar3d == bar:
            fail(f"Type > 3D view did not change the picture (see {png}):\n{text()}")
        golden = os.path.join(data, GOLDEN)
        if os.environ.get("KESTRANE_UPDATE_GOLDENS", "") not in ("", "0"):
            shutil.copyfile(png, golden)
        else:
            gw, gh, gold = read_png(golden)
            if (gw, gh) != (width, height):
                fail(f"the window is {width} x {height}, its golden {gw} x {gh} (see {png})")
            bad = differing(bar3d, gold, CHANNEL_TOLERANCE)
            if bad > MAX_DIFFERING:
                fail(f"{bad} pixels differ from {golden} (see {png})")
        # File > Exit ends the program.
        pick(display, window, ["alt+f", "x"])
        try:
            code = proc.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            proc.kill()
            fail(f"chartview did not end within {EXIT_TIMEOUT} s after File > Exit:\n{text()}")
        if code != 0:
            fail(f"chartview ended with {code}:\n{text()}")
        print("e2e: passed")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
