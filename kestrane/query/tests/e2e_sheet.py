"""What the end-to-end tests of the test sheet's program share: the
program run on a private Xvfb with a work directory of its own, and the
user's actions through xdotool, each waited for until the program is idle
again."""

import os
import subprocess
import sys
import tempfile
import time

from xsession import EXIT_TIMEOUT, check_tools, fail, idle_count, private_env, start_xvfb, stop_xvfb, xdotool


def run_program(script, args, prefix, drive, done):
    """Runs PROGRAM (the script's one argument) with the work directory and
    args on a private X server; drive(proc, display, work, idle,
    errors_path) acts as the user; done is printed when it passed."""
    if len(sys.argv) != 2:
        fail(f"usage: {script} PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix=prefix) as work:
            env, idle, errors_path = private_env(display, work)
            with open(errors_path, "w") as errors:
                proc = subprocess.Popen([program, work, *args], env=env, cwd=os.path.dirname(program),
                                        stderr=errors)
            try:
                drive(proc, display, work, idle, errors_path)
            finally:
                if proc.poll() is None:
                    proc.kill()
    finally:
        stop_xvfb(xvfb)
    print(done)


def error_reader(errors_path):
    """A function that answers what the program wrote to its error output."""
    def text():
        with open(errors_path) as f:
            return f.read()
    return text


def actor(display, idle, text):
    """A function that runs one xdotool command and waits until the program
    was idle after it."""
    def act(*args):
        seen = idle_count(idle)
        xdotool(display, *args)
        deadline = time.time() + 30
        while idle_count(idle) <= seen:
            if time.time() > deadline:
                fail(f"no idle signal after {args}:\n{text()}")
            time.sleep(0.1)
    return act


def reported(read, wanted, timeout=10):
    """What read() answers once it satisfies wanted, or its last answer at
    the time-out."""
    deadline = time.time() + timeout
    now = read()
    while not wanted(now) and time.time() < deadline:
        time.sleep(0.1)
        now = read()
    return now


def colours(pixels, width, xs, ys):
    """The colours of a screenshot's pixels over the columns xs and rows ys."""
    return {pixels[3 * (y * width + x):3 * (y * width + x) + 3] for y in ys for x in xs}


def end_on_ok(display, window, proc, text):
    """Return ends the program: exit code 0, nothing from the sanitizers."""
    xdotool(display, "key", "--window", window, "Return")
    try:
        code = proc.wait(EXIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        fail(f"the program did not end on OK:\n{text()}")
    errors = text()
    if code != 0 or "Sanitizer" in errors or "runtime error" in errors:
        fail(f"the program ended with {code}:\n{errors}")
