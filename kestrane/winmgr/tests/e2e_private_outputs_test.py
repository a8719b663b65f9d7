#!/usr/bin/python3
"""End-to-end test of what the program keeps private and what it refuses,
in the real program on a private X server, acting as a user would:

    e2e_private_outputs_test.py PROGRAM FIXTURE_DIR

- Printouts: with no printer set up, File > Print of the sample table's
  form prints to the default PDF printer, whose port names no folder: the
  PDF lands in the user's own printout folder ($XDG_RUNTIME_DIR/kestrane,
  which is mode 0700), as a file of mode 0600. A link planted under that
  file's name (to a file of the test) is not followed by the next print:
  the linked file keeps its text and the printout is a new file beside it,
  again 0600.
- A password-protected document (FIXTURE_DIR/p.ksr, password "opensesame"):
  a wrong password typed into its Password dialog is refused with a message
  (saved as a screenshot), and no document opens. A copy whose stored
  password record names another cost (a time cost of hundreds of millions
  of passes, which would never end if it were computed) is refused at once
  with a message, without asking for a password; File > Exit then ends the
  program at once with exit code 0.

A missing tool fails the test and names the package that brings it.
"""

import os
import shutil
import stat
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import IDLE_TIMEOUT, check_tools, fail, idle_count, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa
from e2e_test import (Program, copy_samples, count_colour, exit_cleanly, expect_page_frame, press_closing_key,  # noqa
                      print_form, shown_windows, wait_window, wait_window_gone)

FRAME_TITLE = "Kestrane"


def frame_of(display):
    """The main frame: the large window of the program's title (a message
    box may carry the same title)."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + FRAME_TITLE)
        for window in out.split() if code == 0 else []:
            code, geometry = xdotool(display, "getwindowgeometry", window)
            if code == 0 and "Geometry:" in geometry and int(geometry.split("Geometry:")[1].split("x")[0]) >= 400:
                return window
        time.sleep(0.1)
    fail("the main frame did not appear on the X server")


def wait_box(p, display, frame, what, png):
    """The first window of the program besides the frame (a message box;
    the program runs without its splash screen), saved as png; fails when
    the program ends or nothing comes."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        others = shown_windows(display) - {frame}
        if others:
            box = min(others)
            time.sleep(0.5)
            screenshot(display, box, png)
            return box
        if p.proc.poll() is not None:
            fail(f"the program ended while waiting for {what} ({p.proc.returncode}):\n{p.errors()}")
        time.sleep(0.1)
    fail(f"{what} did not appear:\n{p.errors()}")


def window_name(display, window):
    code, out = xdotool(display, "getwindowname", window)
    return out.strip() if code == 0 else ""


def expect_no_document(p, display, frame, png):
    """The frame shows no document's page frame."""
    width, height, pixels = screenshot(display, frame, png)
    black = count_colour(pixels, (0, 0, 0))
    face = count_colour(pixels, (192, 192, 192))
    if black >= 400 and face >= width * height // 4:
        fail(f"a document opened although it was refused (see {png}):\n{p.errors()}")


def mode_of(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


def printouts_in(folder):
    return sorted(f for f in os.listdir(folder) if f.endswith(".pdf")) if os.path.isdir(folder) else []


def wait_printout(p, folder, before):
    """The name of a PDF in folder that was not in before, once it is
    written whole (its end marker there)."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        for name in printouts_in(folder):
            path = os.path.join(folder, name)
            if name not in before and os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    if b"%%EOF" in f.read():
                        return name
        time.sleep(0.3)
    fail(f"nothing new was printed into {folder} ({printouts_in(folder)}):\n{p.errors()}")


def run_printout_case(program, display, work, samples):
    table = copy_samples(samples, os.path.join(work, "table"))
    p = Program(program, display, work, ["/NOLOGO", table])
    p.wait_idle()
    frame = frame_of(display)
    expect_page_frame(display, frame, os.path.join(work, "opened.png"), p, wait=IDLE_TIMEOUT)
    folder = os.path.join(p.env["XDG_RUNTIME_DIR"], "kestrane")
    print_form(p, display, frame)
    first = wait_printout(p, folder, [])
    path = os.path.join(folder, first)
    if mode_of(folder) != 0o700:
        fail(f"the printout folder {folder} has mode {oct(mode_of(folder))}, not 0700")
    if mode_of(path) != 0o600:
        fail(f"the printout {path} has mode {oct(mode_of(path))}, not 0600")
    # A link planted under the printout's name is not followed.
    victim = os.path.join(work, "victim.txt")
    with open(victim, "w") as f:
        f.write("keep me")
    os.rename(path, os.path.join(work, "first.pdf"))
    os.symlink(victim, path)
    print_form(p, display, frame)
    second = wait_printout(p, folder, [first])
    with open(victim) as f:
        if f.read() != "keep me":
            fail(f"the second print wrote through the link {path} into {victim}:\n{p.errors()}")
    if not os.path.islink(path):
        fail(f"the second print replaced the link {path} instead of making a file of its own")
    if mode_of(os.path.join(folder, second)) != 0o600:
        fail(f"the second printout {second} has mode {oct(mode_of(os.path.join(folder, second)))}, not 0600")
    exit_cleanly(p, display, frame)


def run_wrong_password_case(program, display, work, fixtures):
    os.makedirs(work)
    for name in ("p.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(fixtures, name), work)
    p = Program(program, display, work, ["/NOLOGO", os.path.join(work, "p.ksr")])
    dialog = wait_window(display, "^Password$", "the password dialog")
    time.sleep(0.5)
    frame = frame_of(display)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "type", "--window", dialog, "opensesamE")
    press_closing_key(display, "Return")
    wait_window_gone(display, dialog, "the password dialog")
    box = wait_box(p, display, frame, "the message that the password is wrong",
                   os.path.join(work, "wrong-password.png"))
    if window_name(display, box) == "Password":
        fail(f"the wrong password was asked again instead of refused (see {work}/wrong-password.png)")
    xdotool(display, "windowfocus", "--sync", box)
    press_closing_key(display, "Return")
    wait_window_gone(display, box, "the message that the password is wrong")
    p.wait_idle()
    time.sleep(1)
    expect_no_document(p, display, frame, os.path.join(work, "refused.png"))
    exit_cleanly(p, display, frame)


STORED = b"$argon2id$v=19$m=65536,t=2,p=1$"


def crafted_copy(source, target):
    """source with its stored password hash replaced, byte for byte in the
    same length, by one of a memory cost of 8 KiB and a time cost of
    429496729 passes."""
    with open(source, "rb") as f:
        data = f.read()
    at = data.find(STORED)
    if at < 0:
        fail(f"{source} holds no stored password hash")
    length = int.from_bytes(data[at - 2:at], "little")  # the stored text's length word
    end = at + length
    prefix = b"$argon2id$v=19$m=8,t=429496729,p=1$"
    rest = length - len(prefix) - 1 - 43
    crafted = prefix + b"A" * rest + b"$" + b"A" * 43
    if len(crafted) != length or rest < 11:
        fail(f"the crafted hash does not fit the stored one ({len(crafted)} for {length})")
    with open(target, "wb") as f:
        f.write(data[:at] + crafted + data[end:])


def run_crafted_hash_case(program, display, work, fixtures):
    os.makedirs(work)
    for name in ("Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(fixtures, name), work)
    document = os.path.join(work, "crafted.ksr")
    crafted_copy(os.path.join(fixtures, "p.ksr"), document)
    p = Program(program, display, work, ["/NOLOGO", document])
    frame = frame_of(display)
    box = wait_box(p, display, frame, "the message that the password record is damaged",
                   os.path.join(work, "damaged.png"))
    if window_name(display, box) == "Password":
        fail(f"a password was asked for although the record cannot be checked (see {work}/damaged.png)")
    xdotool(display, "windowfocus", "--sync", box)
    press_closing_key(display, "Return")
    wait_window_gone(display, box, "the message that the password record is damaged")
    p.wait_idle()
    time.sleep(1)
    others = shown_windows(display) - {frame}
    if others:
        other = min(others)
        screenshot(display, other, os.path.join(work, "stayed.png"))
        fail(f"a window besides the frame stayed after the message ({window_name(display, other)!r}; see "
             f"{work}/stayed.png):\n{p.errors()}")
    expect_no_document(p, display, frame, os.path.join(work, "refused.png"))
    exit_cleanly(p, display, frame)


def main():
    if len(sys.argv) != 3:
        fail("usage: e2e_private_outputs_test.py PROGRAM FIXTURE_DIR")
    program, fixtures = sys.argv[1], sys.argv[2]
    check_tools()
    samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
    xvfb, display = start_xvfb()
    # A failed run keeps its folder: the failure names its screenshots.
    work = tempfile.mkdtemp(prefix="kestrane-private-")
    try:
        run_printout_case(program, display, os.path.join(work, "printout"), samples)
        run_wrong_password_case(program, display, os.path.join(work, "wrong"), fixtures)
        run_crafted_hash_case(program, display, os.path.join(work, "crafted"), fixtures)
    finally:
        stop_xvfb(xvfb)
    shutil.rmtree(work, ignore_errors=True)
    print("private outputs and refused passwords end to end: ok")


if __name__ == "__main__":
    main()
