"""Helpers of the end-to-end tests that run a built program on an X server of
their own: a private Xvfb, the idle signal the program writes, xdotool to
act as a user would, and xwd screenshots read back as pixels.

A test script puts this directory on sys.path and imports the module.
"""

import os
import shutil
import subprocess
import sys
import time
import traceback

TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "xwd": "x11-apps", "xwdtopnm": "netpbm", "pnmtopng": "netpbm"}
IDLE_TIMEOUT = 60
EXIT_TIMEOUT = 10
SCREENSHOT_RETRY_SECONDS = 3


def fail(message):
    print("e2e: FAILED: " + message, file=sys.stderr)
    # Where the test stood: the case and the step that gave up.
    print("".join(traceback.format_stack()[:-1]), file=sys.stderr)
    sys.exit(1)


def check_tools():
    for tool, package in TOOLS.items():
        if shutil.which(tool) is None:
            fail(f"the tool {tool} is missing; install the package {package} (scripts/deps)")


def start_xvfb(repeat_delay=None, screen="1024x768x24"):
    """A private X server; with repeat_delay (milliseconds), key repeat
    starts only that long after a press; screen: width x height x depth."""
    read_fd, write_fd = os.pipe()
    options = ["-ardelay", str(repeat_delay)] if repeat_delay else []
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp"] +
                            options,
                            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    deadline = time.time() + 20
    while not number.endswith(b"\n") and time.time() < deadline:
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.strip():
        xvfb.kill()
        fail("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def stop_xvfb(xvfb):
    """Ends the X server start_xvfb started, killing it if it lingers."""
    xvfb.terminate()
    try:
        xvfb.wait(5)
    except subprocess.TimeoutExpired:
        xvfb.kill()


def idle_count(path):
    try:
        with open(path) as f:
            text = f.read().strip()
        return int(text) if text else 0
    except (OSError, ValueError):
        return 0


_KEY_OPTIONS_WITH_VALUE = {"--window", "--delay", "--repeat", "--repeat-delay"}


def _keys_of(args):
    """The key names of an xdotool "key" command, without its options."""
    keys, rest = [], iter(args[1:])
    for arg in rest:
        if arg in _KEY_OPTIONS_WITH_VALUE:
            next(rest, None)
        elif not arg.startswith("--"):
            keys.append(arg)
    return keys


def xdotool(display, *args):
    env = dict(os.environ, DISPLAY=display)
    out = subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True)
    if args and args[0] == "key" and "--window" in args:
        # A key that opens a dialog moves the focus before its release, which
        # then goes to the old window as an event while the X server keeps
        # the key held (repeating it, or spoiling what is typed next):
        # release the keys on the server itself. The server drops the release
        # of a key that is not down.
        keys = list(dict.fromkeys(_keys_of(args)))
        if keys:
            subprocess.run(["xdotool", "keyup"] + keys, env=env, capture_output=True, text=True)
    return out.returncode, out.stdout.strip()


def wait_for_window(display, name, gone=False, timeout=10):
    """The first visible window whose name matches (or True once none does,
    with gone), or None at the time-out."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        code, out = xdotool(display, "search", "--onlyvisible", "--name", name)
        found = out.split() if code == 0 else []
        if gone and not found:
            return True
        if found and not gone:
            return found[0]
        time.sleep(0.2)
    return None


# The question the program asks before code stored in a document runs.
SCRIPTS_QUESTION = "^Document Scripts$"


def answer_scripts_question(display, run, png=None, timeout=IDLE_TIMEOUT):
    """Waits for the question asked before a document's scripts run and
    answers it: Run (Alt+R) or Don't Run (Alt+D); with png, a screenshot of
    the question first. Fails when it does not appear or stays."""
    window = wait_for_window(display, SCRIPTS_QUESTION, timeout=timeout)
    if not window:
        fail("the question before the document's scripts run did not appear")
    time.sleep(0.5)
    shot = screenshot(display, window, png) if png else None
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "alt+r" if run else "alt+d")
    if not wait_for_window(display, SCRIPTS_QUESTION, gone=True, timeout=timeout):
        fail("the question before the document's scripts run did not close")
    return shot


def screenshot(display, window, png):
    """Writes the window to png; its (width, height, pixels), the pixels as
    (r, g, b) bytes row by row."""
    env = dict(os.environ, DISPLAY=display)
    # A new top-level window is unmapped for a moment while the window
    # manager takes it into its frame, and xwd refuses an unmapped window:
    # a refusal is tried again for a little while before it counts.
    deadline = time.time() + SCREENSHOT_RETRY_SECONDS
    while True:
        shot = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True)
        if shot.returncode == 0 or time.time() >= deadline:
            break
        time.sleep(0.1)
    shot.check_returncode()
    xwd = shot.stdout
    pnm = subprocess.run(["xwdtopnm"], input=xwd, capture_output=True, check=True).stdout
    with open(png, "wb") as f:
        f.write(subprocess.run(["pnmtopng"], input=pnm, capture_output=True, check=True).stdout)
    return parse_ppm(pnm, "xwdtopnm")


def parse_ppm(pnm, source):
    """A binary PPM ("P6 width height maxval", then the pixels) as (width,
    height, pixels), the pixels as (r, g, b) bytes row by row."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while pnm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while pos < len(pnm) and not pnm[pos:pos + 1].isspace():
            pos += 1
        fields.append(pnm[start:pos])
    pos += 1
    if fields[0] != b"P6":
        fail(f"{source} did not give a colour image")
    width, height = int(fields[1]), int(fields[2])
    return width, height, pnm[pos:pos + width * height * 3]


def read_png(png):
    """A PNG file's (width, height, pixels), read through pngtopnm."""
    try:
        pnm = subprocess.run(["pngtopnm", png], capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        fail(f"pngtopnm could not read {png} (package netpbm)")
    return parse_ppm(pnm, png)


def differing(a, b, tolerance):
    """Pixels whose red, green or blue value differs by more than the
    tolerance."""
    count = 0
    for i in range(0, min(len(a), len(b)), 3):
        if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > tolerance:
            count += 1
    return count


def private_env(display, work):
    """The environment for a program under test that keeps everything in
    work: its idle signal, settings, temporary, data, runtime (printouts) and
    cache folders. Answers (env,
    idle file, stderr file)."""
    idle = os.path.join(work, "idle")
    env = dict(os.environ, DISPLAY=display, KESTRANE_IDLE_FILE=idle,
               KESTRANE_SETTINGS_DIR=os.path.join(work, "settings"), KESTRANE_TEMP_DIR=os.path.join(work, "tmp"),
               KESTRANE_DATA_DIR=os.path.join(work, "data"),
               XDG_RUNTIME_DIR=os.path.join(work, "run"), XDG_CACHE_HOME=os.path.join(work, "cache"))
    env.pop("KESTRANE_DISPLAY", None)
    for d in ("settings", "tmp", "data"):
        os.makedirs(os.path.join(work, d), exist_ok=True)
    os.makedirs(os.path.join(work, "run"), mode=0o700, exist_ok=True)
    return env, idle, os.path.join(work, "stderr.txt")


def wait_started(proc, idle, name, text):
    """Waits for the program's first idle signal; fails when it ends first
    or stays busy."""
    deadline = time.time() + IDLE_TIMEOUT
    while idle_count(idle) == 0:
        if proc.poll() is not None:
            fail(f"{name} ended early ({proc.returncode}):\n{text()}")
        if time.time() > deadline:
            fail(f"no idle signal within {IDLE_TIMEOUT} s:\n{text()}")
        time.sleep(0.1)


def settled(display, window, png, text, idle=None, seen=0):
    """The window's pixels once two screenshots in a row agree; with an idle
    file, first once the program was idle after `seen`."""
    deadline = time.time() + IDLE_TIMEOUT
    while idle and idle_count(idle) <= seen:
        if time.time() > deadline:
            fail(f"no idle signal within {IDLE_TIMEOUT} s:\n{text()}")
        time.sleep(0.1)
    last = None
    while True:
        width, height, pixels = screenshot(display, window, png)
        if pixels == last:
            return width, height, pixels
        if time.time() > deadline:
            fail(f"the window did not settle (see {png}):\n{text()}")
        last = pixels
        time.sleep(0.3)
