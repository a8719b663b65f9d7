#!/usr/bin/python3
"""End-to-end test of editing a chart in the viewer with the mouse and keys.

Starts a private Xvfb, runs chartview on the sample chart with the X11
backend and waits for its idle signal. Then, as a user would with xdotool:
presses the chart title and drags it 60 pixels down (the window then matches
tests/data/chartview_title_moved.png within a tolerance), presses Ctrl+Z
(the window is the untouched chart again), presses L (the legend switched
on through the engine's tool command: the picture changes) and L again (the
legend gone: the untouched chart again). File > Exit ends the program.

    chartview_interaction_e2e.py CHARTVIEW DATA_DIR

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
GOLDEN = "chartview_title_moved.png"
CHANNEL_TOLERANCE = 16  # per red, green, blue value
MAX_DIFFERING = 600  # pixels beyond the channel tolerance (font hinting, the menu bar's text)
SAME_AS_BEFORE = 40  # pixels an undone picture may differ by
DRAG = 60  # pixels the title is dragged down
DARK = 96  # a text pixel: each of red, green and blue below this


def dark(width, pixels, rows):
    """The dark pixels (x, y) of the rows in the middle third of the window
    (the menu bar's items stand at its left)."""
    found = []
    for y in rows:
        row = y * width * 3
        for x in range(width // 3, 2 * width // 3):
            r, g, b = pixels[row + 3 * x:row + 3 * x + 3]
            if r < DARK and g < DARK and b < DARK:
                found.append((x, y))
    return found


def title_centre(width, height, pixels):
    """The centre of the first run of rows with dark pixels from the top of
    the window's middle third, below the menu bar: the chart title."""
    rows = [y for y in range(height // 3) if dark(width, pixels, [y])]
    if not rows:
        return None
    # The first band of rows that follow one another.
    band = [rows[0]]
    for y in rows[1:]:
        if y != band[-1] + 1:
            break
        band.append(y)
    found = dark(width, pixels, band)
    return sum(p[0] for p in found) // len(found), sum(p[1] for p in found) // len(found), band


def main():
    if len(sys.argv) != 3:
        fail("usage: chartview_interaction_e2e.py CHARTVIEW DATA_DIR")
    viewer, data = sys.argv[1], sys.argv[2]
    check_tools()
    if shutil.which("pngtopnm") is None:
        fail("the tool pngtopnm is missing; install the package netpbm (scripts/deps)")
    work = tempfile.mkdtemp(prefix="chartview-edit-e2e-")
    xvfb, display = start_xvfb()
    proc = None
    try:
        env, idle, errors = private_env(display, work)

        def text():
            with open(errors) as f:
                return f.read()

        with open(errors, "w") as err:
            # From the program directory, where the engine is found by name.
            proc = subprocess.Popen([viewer], env=env, cwd=os.path.dirname(viewer), stdout=subprocess.DEVNULL,
                                    stderr=err)
        wait_started(proc, idle, "chartview", text)
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + TITLE + "$")
        if code != 0 or not out:
            fail("the viewer's window is not on the screen")
        window = out.split()[0]

        def after(action, name):
            seen = idle_count(idle)
            action()
            png = os.path.join(work, name)
            return png, settled(display, window, png, text, idle, seen)

        png = os.path.join(work, "untouched.png")
        width, height, untouched = settled(display, window, png, text, idle, 0)
        title = title_centre(width, height, untouched)
        if title is None:
            fail(f"no chart title in the window's top (see {png})")

        # The title pressed and dragged down in steps, then released.
        def drag():
            x, y = title[0], title[1]
            xdotool(display, "mousemove", "--window", window, str(x), str(y))
            xdotool(display, "mousedown", "1")
            for step in range(1, 5):
                time.sleep(0.1)
                xdotool(display, "mousemove", "--window", window, str(x), str(y + DRAG * step // 4))
            xdotool(display, "mouseup", "1")

        png, (_, _, moved) = after(drag, "moved.png")
        # The title's rows are empty now, and the same rows 60 lower hold it.
        band = title[2]
        if dark(width, moved, band):
            fail(f"the title did not leave its place (see {png}):\n{text()}")
        lower = [y + DRAG for y in band]
        if len(dark(width, moved, lower)) < len(dark(width, untouched, band)) // 2:
            fail(f"the title is not {DRAG} pixels lower (see {png}):\n{text()}")
        golden = os.path.join(data, GOLDEN)
        if os.environ.get("KESTRANE_UPDATE_GOLDENS", "") not in ("", "0"):
            shutil.copyfile(png, golden)
        else:
            gw, gh, gold = read_png(golden)
            if (gw, gh) != (width, height):
                fail(f"the window is {width} x {height}, its golden {gw} x {gh} (see {png})")
            bad = differing(moved, gold, CHANNEL_TOLERANCE)
            if bad > MAX_DIFFERING:
                fail(f"{bad} pixels differ from {golden} (see {png})")

        def key(name):
            return lambda: (xdotool(display, "windowfocus", "--sync", window),
                            xdotool(display, "key", "--window", window, name))

        png, (_, _, undone) = after(key("ctrl+z"), "undone.png")
        bad = differing(undone, untouched, CHANNEL_TOLERANCE)
        if bad > SAME_AS_BEFORE:
            fail(f"after Ctrl+Z {bad} pixels differ from the untouched chart (see {png}):\n{text()}")

        png, (_, _, legend) = after(key("l"), "legend.png")
        if differing(legend, untouched, CHANNEL_TOLERANCE) <= SAME_AS_BEFORE:
            fail(f"L did not switch the legend on (see {png}):\n{text()}")
        png, (_, _, gone) = after(key("l"), "gone.png")
        bad = differing(gone, untouched, CHANNEL_TOLERANCE)
        if bad > SAME_AS_BEFORE:
            fail(f"after L again {bad} pixels differ from the chart without its legend (see {png}):\n{text()}")

        # File > Exit ends the program.
        xdotool(display, "windowfocus", "--sync", window)
        for name in ("alt+f", "x"):
            xdotool(display, "key", "--window", window, name)
            time.sleep(0.3)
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
