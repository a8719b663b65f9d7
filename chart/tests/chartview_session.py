"""The chart viewer on a private X server, for its end-to-end tests.

`run(viewer, args, body)` starts Xvfb and chartview with the X11 backend in
a private environment, waits for its first idle signal, finds its window
and calls body(session); afterwards File > Exit must end the program with
exit code 0. Xvfb and a program left running are stopped in every case.
With KESTRANE_UPDATE_GOLDENS=1 goldens are written from the screen instead
of compared; a missing tool fails the test and names the package that
brings it.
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
                      read_png, settled, start_xvfb, wait_for_window, wait_started, xdotool)

TITLE = "Chart viewer"
DATA_WINDOW = "^Chart Data$"
CHANNEL_TOLERANCE = 16  # per red, green, blue value
MAX_DIFFERING = 600  # pixels beyond the channel tolerance (font hinting, the menu bar's text)


class Session:
    def __init__(self, display, window, work, idle, errors):
        self.display, self.window, self.work, self.idle, self.errors = display, window, work, idle, errors

    def text(self):
        """What the viewer wrote to stderr."""
        with open(self.errors) as f:
            return f.read()

    def keys(self, *names):
        """Keys pressed on the focused window, one after the other."""
        xdotool(self.display, "windowfocus", "--sync", self.window)
        for name in names:
            xdotool(self.display, "key", "--window", self.window, name)
            time.sleep(0.3)

    def data_window(self):
        """D pressed on the viewer (the engine's command that opens the data
        window over the chart's own data): the data window, focused."""
        xdotool(self.display, "windowfocus", "--sync", self.window)
        xdotool(self.display, "key", "--window", self.window, "d")
        window = wait_for_window(self.display, DATA_WINDOW)
        if not window:
            fail(f"D opened no data window:\n{self.text()}")
        xdotool(self.display, "windowfocus", "--sync", window)
        return window

    def picture(self, name, action=None):
        """The window's (width, height, pixels) once settled after the action
        (a callable, or none); the screenshot is kept as name in the work
        folder, its path in self.last."""
        seen = idle_count(self.idle)
        if action:
            action()
        self.last = os.path.join(self.work, name)
        return settled(self.display, self.window, self.last, self.text, self.idle, seen if action else 0)

    def matches_golden(self, data, golden, width, height, pixels):
        """Fails unless the pixels match the golden within the tolerance; with
        KESTRANE_UPDATE_GOLDENS=1 the last screenshot becomes the golden."""
        path = os.path.join(data, golden)
        if os.environ.get("KESTRANE_UPDATE_GOLDENS", "") not in ("", "0"):
            shutil.copyfile(self.last, path)
            return
        gw, gh, gold = read_png(path)
        if (gw, gh) != (width, height):
            fail(f"the window is {width} x {height}, its golden {gw} x {gh} (see {self.last})")
        bad = differing(pixels, gold, CHANNEL_TOLERANCE)
        if bad > MAX_DIFFERING:
            fail(f"{bad} pixels differ from {path} (see {self.last})")


def run(viewer, args, body, prepare=None):
    check_tools()
    if shutil.which("pngtopnm") is None:
        fail("the tool pngtopnm is missing; install the package netpbm (scripts/deps)")
    work = tempfile.mkdtemp(prefix="chartview-e2e-")
    # The viewer's cases type paths and hold the mouse through drags: key
    # repeat waits five seconds, so a key held long on a loaded machine is
    # not typed twice.
    xvfb, display = start_xvfb(repeat_delay=5000)
    proc = None
    try:
        env, idle, errors = private_env(display, work)
        if prepare:
            prepare(work)
        with open(errors, "w") as err:
            # From the program directory, where the engine is found by name.
            proc = subprocess.Popen([viewer] + args, env=env, cwd=os.path.dirname(viewer),
                                    stdout=subprocess.DEVNULL, stderr=err)
        session = Session(display, None, work, idle, errors)
        wait_started(proc, idle, "chartview", session.text)
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + TITLE + "$")
        if code != 0 or not out:
            fail("the viewer's window is not on the screen")
        session.window = out.split()[0]
        body(session)
        session.keys("alt+f", "x")
        try:
            code = proc.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            proc.kill()
            fail(f"chartview did not end within {EXIT_TIMEOUT} s after File > Exit:\n{session.text()}")
        if code != 0:
            fail(f"chartview ended with {code}:\n{session.text()}")
        print("e2e: passed")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def main(script, args, body, prepare=None):
    """The test's command line (CHARTVIEW DATA_DIR) read, then run with
    body(session, data directory); prepare(work folder, data directory), when
    given, runs before the viewer starts (its settings folder made)."""
    if len(sys.argv) != 3:
        fail(f"usage: {script} CHARTVIEW DATA_DIR")
    viewer, data = sys.argv[1], sys.argv[2]
    run(viewer, args, lambda session: body(session, data), prepare and (lambda work: prepare(work, data)))
