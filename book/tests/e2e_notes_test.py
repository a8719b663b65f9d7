#!/usr/bin/python3
"""End-to-end test of formatted notes on an X server of its own.

The book that File New makes at the start has a Notes section after its
Address section: four pages on from the front cover (the Address divider,
the Address page, the Notes divider) the first note shows. A click focuses
the note, a second one starts editing its text in place; "Hello" is typed,
selected with Shift+Home and made bold with Ctrl+B: the word's dark pixels
on the page grow against the same word before (a plain rendering of it).
F2 ends the edit. The book is saved under a name typed into the Save dialog and ended with
File > Exit; the `sqlite3` tool then finds a stored value that begins with
"{\\rtf" and holds "\\b" and "Hello"; started again with that book, the
note's page shows as it was left.

    e2e_notes_test.py LAUNCHER
"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, screenshot, xdotool  # noqa: E402
from e2e_test import (TITLE, BookSession, click, exit_book, exit_saving, save_as, settled_pages,  # noqa: E402
                      to_front_cover)

DOUBLE_CLICK_GAP = 0.7  # seconds: two clicks further apart than the book's double-click time


def dark_pixels(pages):
    """How many pixels of a pages_area capture are dark (text)."""
    return sum(1 for i in range(0, len(pages), 3) if pages[i] + pages[i + 1] + pages[i + 2] < 200)


def notes_rtf(path):
    """The stored values of the book file that are RTF with bold text."""
    query = ("SELECT count(*) FROM rs_values WHERE substr(CAST(value AS TEXT), 1, 5) = '{\\rtf' "
             "AND instr(CAST(value AS TEXT), '\\b') > 0 AND instr(CAST(value AS TEXT), 'Hello') > 0;")
    try:
        out = subprocess.run(["sqlite3", path, query], capture_output=True, text=True, timeout=30)
    except FileNotFoundError:
        fail("the sqlite3 tool is missing (package sqlite3)")
    if out.returncode != 0:
        fail(f"sqlite3 could not read {path}: {out.stderr}")
    return int(out.stdout.strip() or "0")


def turn_to_note(display, window, work, name, text):
    """The pages of the first note, four pages on from the front cover (a
    book opens on today's calendar page); the screenshots on the way are
    name0.png to name3.png."""
    to_front_cover(display, window, work, text)
    pages = settled_pages(display, window, os.path.join(work, f"{name}-front.png"), lambda p: True, text)
    for step in range(4):
        before = pages
        xdotool(display, "key", "--window", window, "Next")
        pages = settled_pages(display, window, os.path.join(work, f"{name}{step}.png"),
                              lambda p, b=before: p != b, text)
    return pages


def main():
    with BookSession("e2e_notes_test.py", "almerind-notes-") as session:
        display, work, text = session.display, session.work, session.text
        window = session.start()
        xdotool(display, "windowfocus", "--sync", window)
        note = turn_to_note(display, window, work, "turn", text)
        width, height, _ = screenshot(display, window, os.path.join(work, "note.png"))
        x, y = width * 4 // 5, height // 2
        click(display, window, x, y)
        time.sleep(DOUBLE_CLICK_GAP)
        click(display, window, x, y)
        time.sleep(DOUBLE_CLICK_GAP)
        xdotool(display, "type", "--window", window, "Hello")
        plain = settled_pages(display, window, os.path.join(work, "plain.png"), lambda p: p != note, text)
        xdotool(display, "key", "--window", window, "shift+Home")
        selected = settled_pages(display, window, os.path.join(work, "selected.png"), lambda p: p != plain, text)
        # Through the keyboard (XTEST; the book window has the X focus), not
        # sent to the window: the book's Ctrl+B is a key of the edit table
        # with Ctrl held down.
        xdotool(display, "key", "ctrl+b")
        settled_pages(display, window, os.path.join(work, "bold-selected.png"), lambda p: p != selected, text)
        # The selection goes (End), so that the word shows as the page
        # draws it, and is compared with its plain rendering.
        xdotool(display, "key", "--window", window, "End")
        bold = settled_pages(display, window, os.path.join(work, "bold.png"), lambda p: p != plain, text)
        if dark_pixels(bold) <= dark_pixels(plain):
            fail(f"the word made bold is not darker than before ({dark_pixels(bold)} against "
                 f"{dark_pixels(plain)} dark pixels; see {work}/plain.png and bold.png)")
        # F2 ends the edit, storing the note; then the book is saved under a
        # name and ended with File > Exit.
        xdotool(display, "key", "--window", window, "F2")
        stored = settled_pages(display, window, os.path.join(work, "stored.png"), lambda p: True, text)
        saved = save_as(display, window, work, "notes", text)
        exit_saving(display, window, session.proc, text)
        if notes_rtf(saved) < 1:
            fail(f"the book {saved} holds no note stored as RTF with bold text")
        # Started again with that file, the book shows the note as it was
        # left: the same pixels on its page, the bold word among them.
        window = session.start(idle="idle2", args=[os.path.basename(saved)],
                               title="^" + TITLE + r" - \[.*notes\.AL4\]$",
                               missing=f"almerind {saved} did not open it")
        xdotool(display, "windowfocus", "--sync", window)
        if turn_to_note(display, window, work, "again", text) != stored:
            fail(f"the reopened note does not show as it was stored (see {work}/stored.png and again3.png)")
        exit_book(display, window, session.proc, text)
        print("e2e notes: passed")


if __name__ == "__main__":
    main()
