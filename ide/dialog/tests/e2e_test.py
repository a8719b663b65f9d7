#!/usr/bin/python3
"""End-to-end test of the dialog editor's connection in the real program.

    e2e_test.py PROGRAM

The program starts with its script host on the worker thread
(KESTRANE_MULTITHREAD unset) and the sample customers table on the command
line, its runtime's call journal going to a file (ZSCRIPT_JOURNAL):

- with the build's program directory (the editor's library and its language
  library in it) the journal shows the editor connected with result 0, the
  document opened (slot 1) when its modules are loaded; File > Close closes
  the document (slot 2) and File > Exit ends the program (slot 0) with exit
  code 0;
- with a program directory without "zsdo31en.res" (every other file of the
  build's program directory linked into it, KESTRANE_PROGRAM_DIR naming it)
  the journal shows the connection refused with 2 and nothing of an editor
  after it; the table is shown as usual and File > Exit ends the program
  with exit code 0.

A missing tool fails the test and names the package that brings it.
"""

import importlib.util
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, check_tools, fail, screenshot, start_xvfb, xdotool  # noqa: E402

_spec = importlib.util.spec_from_file_location(
    "winmgr_e2e", os.path.join(ROOT, "kestrane", "winmgr", "tests", "e2e_test.py"))
winmgr_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(winmgr_e2e)
Program, shown_windows, copy_samples, frame_window, exit_through_menu, count_colour = (
    winmgr_e2e.Program, winmgr_e2e.shown_windows, winmgr_e2e.copy_samples, winmgr_e2e.frame_window,
    winmgr_e2e.exit_through_menu, winmgr_e2e.count_colour)

LANGUAGE = "zsdo31en.res"
PREFIX = "runtime editor "


def editor_lines(journal):
    """The editor's lines of the runtime's journal, without their prefix;
    the engine's declarations left out."""
    if not os.path.exists(journal):
        return []
    with open(journal, errors="replace") as f:
        return [line[len(PREFIX):].strip() for line in f
                if line.startswith(PREFIX) and not line.startswith(PREFIX + "engine ")]


def start(program, display, work, table, program_dir=None):
    journal = os.path.join(work, "journal.txt")
    os.environ.pop("KESTRANE_MULTITHREAD", None)
    os.environ["ZSCRIPT_JOURNAL"] = journal
    if program_dir:
        os.environ["KESTRANE_PROGRAM_DIR"] = program_dir
    try:
        p = Program(program, display, work, ["/NOLOGO", table])
    finally:
        os.environ.pop("KESTRANE_PROGRAM_DIR", None)
        os.environ.pop("ZSCRIPT_JOURNAL", None)
    p.wait_idle()
    return p, journal


def wait_for_line(p, journal, line, what):
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        if line in editor_lines(journal):
            return
        if p.proc.poll() is not None:
            break
        time.sleep(0.2)
    fail(f"{what}: no '{line}' in the journal {editor_lines(journal)}:\n{p.errors()}")


def answer_boxes(p, display, frame, before, until):
    """Answers No to any box (a question whether to save) until until()."""
    deadline = time.time() + IDLE_TIMEOUT
    while not until() and time.time() < deadline:
        boxes = shown_windows(display) - before - {frame}
        if boxes:
            box = min(boxes)
            time.sleep(0.5)
            xdotool(display, "windowfocus", "--sync", box)
            xdotool(display, "key", "n")
            before |= boxes
        time.sleep(0.2)


def exit_program(p, display, frame):
    before = shown_windows(display)
    exit_through_menu(display, frame)
    answer_boxes(p, display, frame, before, lambda: p.proc.poll() is not None)
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code}:\n{p.errors()}")


def run_with_editor(program, display, work, samples):
    table = copy_samples(samples, os.path.join(work, "table"))
    p, journal = start(program, display, work, table)
    frame = frame_window(display)
    wait_for_line(p, journal, "slot 1 0", "the document's modules loaded")
    before = shown_windows(display)
    xdotool(display, "windowfocus", "--sync", frame)
    xdotool(display, "key", "--window", frame, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", frame, "c")
    answer_boxes(p, display, frame, before, lambda: "slot 2 0" in editor_lines(journal))
    wait_for_line(p, journal, "slot 2 0", "File > Close")
    exit_program(p, display, frame)
    lines = editor_lines(journal)
    if lines != ["connect 0", "slot 1 0", "slot 2 0", "slot 0"]:
        fail(f"the editor's journal is {lines}:\n{p.errors()}")


def run_without_language(program, display, work, samples):
    bin_dir = os.path.dirname(os.path.abspath(program))
    program_dir = os.path.join(work, "bin")
    os.makedirs(program_dir)
    for name in os.listdir(bin_dir):
        if name.lower() != LANGUAGE:
            os.symlink(os.path.join(bin_dir, name), os.path.join(program_dir, name))
    table = copy_samples(samples, os.path.join(work, "table"))
    p, journal = start(program, display, work, table, program_dir)
    frame = frame_window(display)
    wait_for_line(p, journal, "connect 2", "the start without the language library")
    time.sleep(1)
    pixels = screenshot(display, frame, os.path.join(work, "frame.png"))[2]
    if count_colour(pixels, (0, 0, 0)) < 400:
        fail(f"the table's form is not shown (see {work}/frame.png):\n{p.errors()}")
    exit_program(p, display, frame)
    lines = editor_lines(journal)
    if lines != ["connect 2"]:
        fail(f"the editor's journal is {lines}:\n{p.errors()}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-editor-e2e-") as work:
            run_with_editor(program, display, os.path.join(work, "editor"), samples)
            run_without_language(program, display, os.path.join(work, "bare"), samples)
    finally:
        xvfb.kill()
    print("e2e: dialog editor connection: passed")


if __name__ == "__main__":
    main()
