#!/usr/bin/python3
"""End-to-end test of linked text controls on an X server of their own.

Starts a private Xvfb, runs the demo program txdemo (three linked controls,
the first showing the picture fixture) on it with the X11 backend, waits for
its idle signal (KESTRANE_IDLE_FILE), types two sentences into the first
control with xdotool as a user would, and looks at the window with xwd: the
text has flowed on into the second box, and the window matches its golden
(tests/data/txdemo_typed.png) within a tolerance. Closing the window (Alt+F4) ends the
program with exit code 0.

    e2e_test.py TXDEMO DATA_DIR

With KESTRANE_UPDATE_GOLDENS=1 the golden is written from the screen
instead. A missing tool fails the test and names the package that brings it.
"""

import os
import shutil
import subprocess
import sys
import tempfile

# The shared end-to-end helpers live with the test kit; no bytecode is left
# in the source tree.
sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import (EXIT_TIMEOUT, check_tools, differing, fail, private_env, read_png,  # noqa: E402
                      settled, start_xvfb, wait_started, xdotool)

TITLE = "Text flow"
TYPED = "The quick brown fox jumps over the lazy dog. Then the text flows on from box to box around the picture."
GOLDEN = "txdemo_typed.png"
CHANNEL_TOLERANCE = 16  # per red, green, blue value
MAX_DIFFERING = 400  # pixels beyond the channel tolerance (the caret, font hinting)
# The boxes of the demo, in the window's client area: 180 x 120 each, 10
# pixels apart and from the edges.
BOX_WIDTH, BOX_HEIGHT, BOX_GAP = 180, 120, 10
SECOND_BOX = (BOX_GAP + BOX_WIDTH + BOX_GAP, BOX_GAP, 2 * (BOX_WIDTH + BOX_GAP), BOX_GAP + BOX_HEIGHT)


def dark_pixels(pixels, width, box, frame):
    """Text pixels (dark) inside a box of the client area."""
    left, top, right, bottom = box
    count = 0
    for y in range(top + frame[1], bottom + frame[1]):
        for x in range(left + frame[0], right + frame[0]):
            i = (y * width + x) * 3
            if i + 2 < len(pixels) and pixels[i] < 80 and pixels[i + 1] < 80 and pixels[i + 2] < 80:
                count += 1
    return count


def main():
    if len(sys.argv) != 3:
        fail("usage: e2e_test.py TXDEMO DATA_DIR")
    demo, data = sys.argv[1], sys.argv[2]
    check_tools()
    if shutil.which("pngtopnm") is None:
        fail("the tool pngtopnm is missing; install the package netpbm (scripts/deps)")
    work = tempfile.mkdtemp(prefix="txdemo-e2e-")
    xvfb, display = start_xvfb()
    proc = None
    try:
        env, idle, errors = private_env(display, work)

        def text():
            with open(errors) as f:
                return f.read()

        with open(errors, "w") as err:
            proc = subprocess.Popen([demo, os.path.join(data, "picture_96dpi.bmp")], env=env, cwd=work,
                                    stdout=subprocess.DEVNULL, stderr=err)
        wait_started(proc, idle, "txdemo", text)
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + TITLE + "$")
        if code != 0 or not out:
            fail("the demo window is not on the screen")
        window = out.split()[0]
        xdotool(display, "windowfocus", "--sync", window)
        png = os.path.join(work, "before.png")
        width, height, before = settled(display, window, png, text)
        # Where the client area starts in the screenshot: below the caption,
        # inside the frame (the first row and column of the white client).
        frame = (4, height - 4 - (BOX_HEIGHT + 2 * BOX_GAP))
        if dark_pixels(before, width, SECOND_BOX, frame) != 0:
            fail(f"the second box shows text before anything was typed (see {png})")
        # Typed into the first box, the sentences flow on into the second.
        xdotool(display, "type", "--delay", "20", TYPED)
        png = os.path.join(work, "typed.png")
        width, height, typed = settled(display, window, png, text)
        if dark_pixels(typed, width, SECOND_BOX, frame) < 50:
            fail(f"the text does not continue in the second box (see {png}):\n{text()}")
        golden = os.path.join(data, GOLDEN)
        if os.environ.get("KESTRANE_UPDATE_GOLDENS", "") not in ("", "0"):
            shutil.copyfile(png, golden)
        else:
            gw, gh, gold = read_png(golden)
            if (gw, gh) != (width, height):
                fail(f"the window is {width} x {height}, its golden {gw} x {gh} (see {png})")
            bad = differing(typed, gold, CHANNEL_TOLERANCE)
            if bad > MAX_DIFFERING:
                fail(f"{bad} pixels differ from {golden} (see {png})")
        # Closing the window (Alt+F4) ends the program.
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "alt+F4")
        try:
            code = proc.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            proc.kill()
            fail(f"txdemo did not end within {EXIT_TIMEOUT} s after its window closed:\n{text()}")
        if code != 0:
            fail(f"txdemo ended with {code}:\n{text()}")
        print("e2e: passed")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
