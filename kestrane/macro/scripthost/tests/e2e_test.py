#!/usr/bin/python3
"""End-to-end test of the script host in the real program on a private X server.

    e2e_test.py PROGRAM

The shell's end-to-end helpers (kestrane/winmgr/tests/e2e_test.py) run the
program. Two runs, each with the sample customers table on the command line and the
script host started on its worker thread (KESTRANE_MULTITHREAD unset):

- with every runtime module the main window shows the table and no message
  appears; File > Exit ends the program with exit code 0;
- with a program directory that lacks zvsrt31 (every other file of the
  build's program directory linked into it, KESTRANE_PROGRAM_DIR naming it)
  the loader names the missing module and the host then shows its message
  (both saved as screenshots); Return answers each, the table opens as
  usual, and File > Exit ends the program with exit code 0;
- with KESTRANE_RUN_SCRIPT naming a script file, its Main shows "Hello from "
  and the Application's name in the program's message box (saved as a
  screenshot, its text drawn in black); Return answers it, the script's
  Quit closes the program, which ends with exit code 0;
- with a document (tests/data/opened.ksr) whose Application module handles
  DocumentOpened with a message box: opening it asks whether to run its
  scripts (Run), then shows the box (saved as a screenshot, its text drawn
  in black); Return answers it, the document file is left as it was, and
  File > Exit ends the program with exit code 0 without asking to save;
- with a received document (tests/data/received/received.ksr) whose
  DocumentOpened fills the Name of its five customers with "RAN": the
  question before its scripts run is on the screen (saved as a
  screenshot, its text drawn in black); Don't Run, then File > Exit leaves
  the table as it was (read with python3-dbfread); started again, Run,
  then File > Exit leaves every Name "RAN".

A missing tool fails the test and names the package that brings it.
"""

import importlib.util
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import (IDLE_TIMEOUT, answer_scripts_question, check_tools, fail, screenshot, start_xvfb,  # noqa: E402
                      xdotool)

# The program's end-to-end helpers (the program under test, its windows,
# the sample table, File > Exit) are the shell's.
_spec = importlib.util.spec_from_file_location(
    "winmgr_e2e", os.path.join(ROOT, "kestrane", "winmgr", "tests", "e2e_test.py"))
winmgr_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(winmgr_e2e)
Program, shown_windows, copy_samples, exit_cleanly, count_colour = (
    winmgr_e2e.Program, winmgr_e2e.shown_windows, winmgr_e2e.copy_samples, winmgr_e2e.exit_cleanly,
    winmgr_e2e.count_colour)

FRAME_TITLE = "Kestrane"
MISSING = "zvsrt31.so"


def start(program, display, work, args, program_dir=None):
    """The program started with its script host on the worker thread, from
    program_dir when given, without the splash screen (its window would pass
    for a message box here)."""
    os.environ.pop("KESTRANE_MULTITHREAD", None)
    if program_dir:
        os.environ["KESTRANE_PROGRAM_DIR"] = program_dir
    try:
        return Program(program, display, work, ["/NOLOGO"] + args)
    finally:
        os.environ.pop("KESTRANE_PROGRAM_DIR", None)


def frame_window(display):
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + FRAME_TITLE)
        for window in out.split() if code == 0 else []:
            code, geometry = xdotool(display, "getwindowgeometry", window)
            # The frame is the large one; a message box has the same title.
            if code == 0 and "Geometry:" in geometry:
                width = int(geometry.split("Geometry:")[1].split("x")[0])
                if width >= 400:
                    return window
        time.sleep(0.1)
    fail("the main frame did not appear on the X server")


def wait_box(display, frame, what, p):
    """The first mapped window of the program that is not its frame."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        others = shown_windows(display) - {frame}
        if others:
            return min(others)
        if p.proc.poll() is not None:
            fail(f"the program ended while waiting for {what} ({p.proc.returncode}):\n{p.errors()}")
        time.sleep(0.1)
    fail(f"{what} did not appear:\n{p.errors()}")


def document_shown(display, frame, png):
    width, height, pixels = screenshot(display, frame, png)
    return width, height, count_colour(pixels, (0, 0, 0))


def run_all_modules(program, display, work, table):
    p = start(program, display, work, [table])
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    others = shown_windows(display) - {frame}
    if others:
        screenshot(display, min(others), os.path.join(work, "unexpected.png"))
        fail(f"a window besides the frame appeared (see {work}/unexpected.png):\n{p.errors()}")
    width, height, black = document_shown(display, frame, os.path.join(work, "frame.png"))
    if black < 400:
        fail(f"the table's form is not shown ({black} black pixels; see {work}/frame.png):\n{p.errors()}")
    exit_cleanly(p, display, frame)


def run_missing_runtime(program, display, work, table):
    bin_dir = os.path.dirname(os.path.abspath(program))
    program_dir = os.path.join(work, "bin")
    os.makedirs(program_dir)
    for name in os.listdir(bin_dir):
        if name.lower() != MISSING:
            os.symlink(os.path.join(bin_dir, name), os.path.join(program_dir, name))
    p = start(program, display, work, [table], program_dir)
    frame = frame_window(display)
    # The loader's message naming the module, then the host's 11004.
    for n, what in enumerate(("the loader's message", "the script host's message")):
        box = wait_box(display, frame, what, p)
        screenshot(display, box, os.path.join(work, f"message{n + 1}.png"))
        xdotool(display, "windowfocus", "--sync", box)
        xdotool(display, "key", "Return")
        deadline = time.time() + IDLE_TIMEOUT
        while box in shown_windows(display) and time.time() < deadline:
            time.sleep(0.1)
        if box in shown_windows(display):
            fail(f"{what} did not close with Return:\n{p.errors()}")
    p.wait_idle()
    time.sleep(1)
    others = shown_windows(display) - {frame}
    if others:
        screenshot(display, min(others), os.path.join(work, "unexpected.png"))
        fail(f"a third window appeared (see {work}/unexpected.png):\n{p.errors()}")
    width, height, black = document_shown(display, frame, os.path.join(work, "frame.png"))
    if black < 400:
        fail(f"the table's form is not shown ({black} black pixels; see {work}/frame.png):\n{p.errors()}")
    exit_cleanly(p, display, frame)


SCRIPT = 'Sub Main\nMsgBox "Hello from " & CurrentApplication.Name\nCurrentApplication.Quit\nEnd Sub\n'


def run_startup_script(program, display, work):
    os.makedirs(work)
    script = os.path.join(work, "hello.zss")
    with open(script, "w") as f:
        f.write(SCRIPT)
    os.environ["KESTRANE_RUN_SCRIPT"] = script
    try:
        p = start(program, display, work, [])
    finally:
        os.environ.pop("KESTRANE_RUN_SCRIPT", None)
    frame = frame_window(display)
    box = wait_box(display, frame, "the script's message box", p)
    time.sleep(0.5)
    width, height, pixels = screenshot(display, box, os.path.join(work, "hello.png"))
    if count_colour(pixels, (0, 0, 0)) < 50:
        fail(f"the message box shows no text (see {work}/hello.png):\n{p.errors()}")
    xdotool(display, "windowfocus", "--sync", box)
    xdotool(display, "key", "Return")
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code} after the script's Quit:\n{p.errors()}")


DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def run_document_opened(program, display, work):
    os.makedirs(work)
    for name in ("opened.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    document = os.path.join(work, "opened.ksr")
    with open(document, "rb") as f:
        before = f.read()
    p = start(program, display, work, [document])
    answer_scripts_question(display, True)
    frame = frame_window(display)
    box = wait_box(display, frame, "the document's DocumentOpened box", p)
    time.sleep(0.5)
    width, height, pixels = screenshot(display, box, os.path.join(work, "opened.png"))
    if count_colour(pixels, (0, 0, 0)) < 50:
        fail(f"the message box shows no text (see {work}/opened.png):\n{p.errors()}")
    xdotool(display, "windowfocus", "--sync", box)
    xdotool(display, "key", "Return")
    deadline = time.time() + IDLE_TIMEOUT
    while box in shown_windows(display) and time.time() < deadline:
        time.sleep(0.1)
    if box in shown_windows(display):
        fail(f"the DocumentOpened box did not close with Return:\n{p.errors()}")
    p.wait_idle()
    exit_cleanly(p, display, frame)
    with open(document, "rb") as f:
        if f.read() != before:
            fail("the program changed the document file without being asked")


def customer_names(table):
    import dbfread
    return [record["Name"] for record in dbfread.DBF(table)]


def run_received_document(program, display, work):
    os.makedirs(work)
    for name in ("received.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, "received", name), work)
    document = os.path.join(work, "received.ksr")
    table = os.path.join(work, "Customers.dbf")
    before = customer_names(table)
    if len(before) != 5 or "RAN" in before:
        fail(f"the received document's table is not the five customers: {before}")

    # Don't Run: the document opens as data; its script never runs.
    p = start(program, display, work, [document])
    width, height, pixels = answer_scripts_question(display, False, os.path.join(work, "question.png"))
    if count_colour(pixels, (0, 0, 0)) < 50:
        fail(f"the question shows no text (see {work}/question.png):\n{p.errors()}")
    p.wait_idle()
    frame = frame_window(display)
    time.sleep(1)
    exit_cleanly(p, display, frame)
    if customer_names(table) != before:
        fail(f"Don't Run changed the table: {customer_names(table)}:\n{p.errors()}")

    # Started again: Run, and DocumentOpened fills the names.
    again = os.path.join(work, "again")
    os.makedirs(again)
    p = start(program, display, again, [document])
    answer_scripts_question(display, True)
    p.wait_idle()
    frame = frame_window(display)
    deadline = time.time() + IDLE_TIMEOUT
    time.sleep(1)
    p.wait_idle()
    exit_cleanly(p, display, frame)
    while time.time() < deadline and customer_names(table) != ["RAN"] * 5:
        time.sleep(0.2)
    if customer_names(table) != ["RAN"] * 5:
        fail(f"Run did not let DocumentOpened fill the names: {customer_names(table)}:\n{p.errors()}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-scripthost-e2e-") as work:
            samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
            every = os.path.join(work, "every")
            run_all_modules(program, display, every, copy_samples(samples, every))
            missing = os.path.join(work, "missing")
            run_missing_runtime(program, display, missing, copy_samples(samples, missing))
            run_startup_script(program, display, os.path.join(work, "script"))
            run_document_opened(program, display, os.path.join(work, "opened"))
            run_received_document(program, display, os.path.join(work, "received"))
            if os.environ.get("KESTRANE_E2E_KEEP"):
                shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: script host: passed")


if __name__ == "__main__":
    main()
