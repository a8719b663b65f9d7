#!/usr/bin/python3
"""End-to-end test of the spell check, in the real program.

Runs the built `kestrane` on a private Xvfb and acts through the X server
with xdotool, as a user would:

    e2e_spell_test.py PROGRAM

A dBASE III table written by the test with python3-dbf holds one record:
NAME "cat" and the memo NOTE "teh cat". The spell engine's main dictionary
is a word file of the test's own (the engine's directory registered in the
test's settings). Edit > Check Spelling opens the start dialog; OK; the
check dialog shows "teh"; "the" is typed as its replacement and Replace
pressed; the finished dialog is closed with OK. Then Edit > Find and
Replace (Ctrl+H) replaces "cat" by "dog" with Replace All and its report
is closed. File > Exit (Yes when asked to save). The record read back from
disk with python3-dbf holds NAME "dog" and NOTE "the dog".
"""

import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import check_tools, fail, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import FRAME_TITLE, Program, exit_through_menu, frame_window, shown_windows, wait_window  # noqa: E402

# Every other word the form shows (its field labels) is known, so that
# "teh" is the one word the check stops at.
WORDS = ["cat", "dog", "the", "name", "note"]
# The settings module's section of registered directories; the spell
# engine is optional module 3.
DIRECTORIES = "[Directories]\n3=%s\n"


def write_table(path):
    import dbf
    table = dbf.Table(path, "NAME C(10); NOTE M", dbf_type="db3")
    table.open(dbf.READ_WRITE)
    table.append(("cat", "teh cat"))
    table.close()


def read_records(path):
    import dbf
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        return [(str(record.name).strip(), str(record.note).strip()) for record in table]
    finally:
        table.close()


def register_dictionary(settings, program, dictionary):
    """The settings file with the engine's directory: the installation's
    own file (which the settings module would otherwise copy in) and the
    registered directory."""
    os.makedirs(settings, exist_ok=True)
    text = ""
    folder = os.path.dirname(program)
    for name in os.listdir(folder):
        if name.lower() == "kestrane.ini":
            with open(os.path.join(folder, name), encoding="latin-1") as f:
                text = f.read()
    if "[Directories]" in text:
        text = text.replace("[Directories]\n", DIRECTORIES % dictionary, 1)
    else:
        text += "\n" + DIRECTORIES % dictionary
    with open(os.path.join(settings, "KESTRANE.INI"), "w", encoding="latin-1") as f:
        f.write(text)


def wait_spelling(display, others, what):
    """A window titled Spelling that is not among others."""
    deadline = time.time() + 60
    while time.time() < deadline:
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^Spelling$")
        shown = set(out.split()) - others if code == 0 else set()
        if shown:
            return min(shown)
        time.sleep(0.1)
    fail(f"{what} did not appear")


def wait_gone(display, window, what):
    deadline = time.time() + 60
    while time.time() < deadline:
        if window not in shown_windows(display):
            return
        time.sleep(0.1)
    fail(f"{what} did not close")


def answer_boxes(display, window, known, dialog):
    """Until the dialog has closed and no other window is left: every new
    one (the report of the replacements, a question) gets its default
    button."""
    deadline = time.time() + 30
    known = set(known)
    while time.time() < deadline:
        boxes = sorted(shown_windows(display) - known - {window})
        for box in boxes:
            time.sleep(0.5)
            xdotool(display, "windowfocus", "--sync", box)
            xdotool(display, "key", "Return")
            known.add(box)
        if not boxes and dialog not in shown_windows(display):
            time.sleep(1)
            if not shown_windows(display) - known - {window}:
                return
        time.sleep(0.2)
    names = [xdotool(display, "getwindowname", w)[1].strip() for w in sorted(shown_windows(display))]
    fail(f"the find and replace dialog or its boxes did not close (windows shown: {names})")


def run_case(program, display, work):
    os.makedirs(work)
    dictionary = os.path.join(work, "dict")
    os.makedirs(dictionary)
    with open(os.path.join(dictionary, "1033.dic"), "w") as f:
        f.write("\n".join(WORDS) + "\n")
    table = os.path.join(work, "notes.dbf")
    write_table(table)
    register_dictionary(os.path.join(work, "settings"), program, dictionary)

    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    # Edit > Check Spelling...
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+e")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "k")
    start = wait_spelling(display, set(), "the spell check's start dialog")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", start)
    xdotool(display, "key", "Return")
    wait_gone(display, start, "the start dialog")
    check = wait_spelling(display, {start}, "the check dialog")
    time.sleep(1)
    # The word's replacement edit has the focus with "teh" selected.
    xdotool(display, "windowfocus", "--sync", check)
    xdotool(display, "type", "--delay", "50", "the")
    time.sleep(0.3)
    xdotool(display, "key", "alt+r")
    finished = wait_spelling(display, {start, check}, "the finished dialog")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", finished)
    xdotool(display, "key", "Return")
    wait_gone(display, finished, "the finished dialog")
    time.sleep(0.5)

    # Edit > Find and Replace (Ctrl+H): "cat" by "dog" in the record's
    # fields, Replace All; the report of the replacements is closed.
    before = shown_windows(display)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "ctrl+h")
    replace = wait_window(display, "^Find and Replace$", "the find and replace dialog")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", replace)
    xdotool(display, "key", "alt+n")
    xdotool(display, "type", "--delay", "50", "cat")
    xdotool(display, "key", "alt+p")
    xdotool(display, "type", "--delay", "50", "dog")
    time.sleep(0.3)
    xdotool(display, "key", "alt+a")
    answer_boxes(display, window, before | {replace}, replace)
    time.sleep(0.5)

    # File > Exit; a question to save is answered Yes.
    before = shown_windows(display)
    exit_through_menu(display, window)
    deadline = time.time() + 60
    while p.proc.poll() is None and time.time() < deadline:
        for shown in sorted(shown_windows(display) - before - {window}):
            code, name = xdotool(display, "getwindowname", shown)
            if code == 0 and name.strip() == FRAME_TITLE:
                time.sleep(0.5)
                xdotool(display, "windowfocus", "--sync", shown)
                xdotool(display, "key", "y")
                before.add(shown)
        time.sleep(0.2)
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code}:\n{p.errors()}")
    errors = p.errors()
    if "ERROR" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")
    records = read_records(table)
    if records != [("dog", "the dog")]:
        fail(f"the record on disk reads {records}, not NAME 'dog' and NOTE 'the dog':\n{errors}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_spell_test.py PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-spell-") as work:
            run_case(program, display, os.path.join(work, "spell"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
