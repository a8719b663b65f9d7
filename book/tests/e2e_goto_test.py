#!/usr/bin/python3
"""End-to-end test of bubble help, the go-to dialog and the speed search on
an X server of its own.

A test book is made first: the book that File New makes at the start gets
the address entries Miller and Smith (Entry > Create > Address...) and two
more notes (Entry > Create > Note..., the notepad starts with one), is saved
under a name typed into the Save dialog and ended; its start page is then
set to "last page" in the file with the `sqlite3` tool (the user set-up's
open-to type, 1). The settings start with bubble help off.

Started again with that book: Help > Bubble Help turns bubble help on, and
the pointer resting on the bin (at the bottom of the tool strip) shows the
bin's text (the bubble library writes each bubble's text into the file
ZVBUBR12_TEST_FILE names). Edit > Go To opens the go-to dialog; Home picks
the first section (Address), Tab goes to the place, "Smi" and Enter go there
and close the dialog: the pages show the address page with Smith's line as
it was drawn when Smith was stored (the rows that changed on the address
page then; go-to.png shows Smith). Ctrl+Page Down turns to the notes; "3" typed on the book turns, a
second later, to the third note's page. File > Exit saves the book: the
settings file holds "BubbleHelp" 1, and `sqlite3` reads the saved right page
of the user set-up: page 3 of the notes (the third page, numbered from 0).

    e2e_goto_test.py LAUNCHER
"""

import os
import re
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, screenshot, wait_for_window, xdotool  # noqa: E402
from e2e_test import (FRAME, TITLE, BookSession, exit_book, exit_saving, press_closing_key, save_as,  # noqa: E402
                      settled_pages, type_address_entry, window_names)

BIN_TEXT = "Bin: drop an entry here to delete it"  # string 15200 of the book's language module
SETTINGS_KEY = "Software\\Zorva\\Almerind\\97.1\\Settings"


def sqlite(path, query, text):
    try:
        out = subprocess.run(["sqlite3", path, query], capture_output=True, text=True, timeout=30)
    except FileNotFoundError:
        fail("the sqlite3 tool is missing (package sqlite3)")
    if out.returncode != 0:
        fail(f"sqlite3 could not read {path}: {out.stderr}\n{text()}")
    return out.stdout.strip()


USERSETUP = "(SELECT r.id FROM rs_records r JOIN rs_tables t ON r.table_id = t.id WHERE t.name = '__USERSETUP')"


def open_to_last_page(path, text):
    """The user set-up's open-to type (field 2, one byte) becomes 1."""
    sqlite(path, f"INSERT OR REPLACE INTO rs_values(record_id, field, value) SELECT id, 2, x'01' FROM {USERSETUP} "
           "LIMIT 1;", text)


def saved_right_page(path, text):
    """The right page the user set-up kept at the last save (field 7, a
    32-bit number), or None."""
    value = sqlite(path, f"SELECT hex(value) FROM rs_values WHERE field = 7 AND record_id IN {USERSETUP};", text)
    if len(value) != 8:
        return None
    return struct.unpack("<i", bytes.fromhex(value))[0]


def new_note(display, window, title, text):
    """Entry > Create > Note... (the first item), the title typed, Enter."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, "Right", "Right", "Right")
    xdotool(display, "key", "--window", window, "c")
    xdotool(display, "key", "--window", window, "Down", "Return")
    dialog = wait_for_window(display, "^New Note$")
    if not dialog:
        fail(f"Entry > Create > Note... showed no entry dialog {window_names(display)}:\n{text()}")
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "type", "--window", dialog, title)
    press_closing_key(display, "Return")
    if not wait_for_window(display, "^New Note$", gone=True):
        fail(f"the note dialog stayed after Enter:\n{text()}")


def window_width(display, window, work):
    width, _, _ = screenshot(display, window, os.path.join(work, "width.png"))
    return width


def line_rows(before, after, width):
    """The byte ranges, one a row, of the first band of rows in which two
    captures of the right page (pages_area) differ."""
    stride = (width - FRAME - width * 3 // 5) * 3
    if len(before) != len(after) or stride <= 0:
        return []
    rows = [y for y in range(len(after) // stride) if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]
    band = rows[:1]
    while band and band[-1] + 1 in rows:
        band.append(band[-1] + 1)
    return [(y * stride, (y + 1) * stride) for y in band]


def bubble_text(path):
    try:
        with open(path) as f:
            return f.read().strip()
    except FileNotFoundError:
        return ""


def rest_on_bin(display, window, work, bubbles, text):
    """The pointer rests on a few points at the bottom of the tool strip
    until the bubble shows the bin's text."""
    width, height, _ = screenshot(display, window, os.path.join(work, "bin.png"))
    for x in (24, 16, 32, 40):
        for y in (height - FRAME - 14, height - FRAME - 24, height - FRAME - 8):
            xdotool(display, "mousemove", "--window", window, str(x), str(y))
            deadline = time.time() + 4
            while time.time() < deadline:
                if bubble_text(bubbles) == BIN_TEXT:
                    return
                time.sleep(0.2)
    fail(f"resting on the bin showed no bubble with its text (the bubble file holds "
         f"{bubble_text(bubbles)!r}; see {work}/bin.png):\n{text()}")


def main():
    with BookSession("e2e_goto_test.py", "almerind-goto-") as session:
        display, work, text = session.display, session.work, session.text
        bubbles = os.path.join(work, "bubbles.txt")
        session.env["ZVBUBR12_TEST_FILE"] = bubbles
        registry = os.path.join(work, "settings", "HKEY_CURRENT_USER.REG")
        with open(registry, "a") as f:
            f.write(f"[{SETTINGS_KEY}]\n\"BubbleHelp\"=dword:00000000\n")

        # The test book. The address page is kept as it shows Miller alone
        # and then with Smith: the rows that changed are Smith's line.
        window = session.start()
        shown = settled_pages(display, window, os.path.join(work, "new.png"), lambda p: True, text)
        for surname in ("Miller", "Smith"):
            type_address_entry(display, window, surname, text)
            before = shown
            shown = settled_pages(display, window, os.path.join(work, f"{surname}.png"), lambda p: p != before, text)
        smith_rows = line_rows(before, shown, window_width(display, window, work))
        if not smith_rows:
            fail(f"storing Smith changed no rows of the address page (see {work}/Smith.png):\n{text()}")
        for title in ("Second", "Third"):
            new_note(display, window, title, text)
        saved = save_as(display, window, work, "goto", text)
        exit_book(display, window, session.proc, text)
        open_to_last_page(saved, text)

        window = session.start(idle="idle2", args=[os.path.basename(saved)],
                               title="^" + TITLE + r" - \[.*goto\.AL4\]$",
                               missing=f"almerind {saved} did not open it")
        xdotool(display, "windowfocus", "--sync", window)
        # Help > Bubble Help, then the pointer rests on the bin.
        xdotool(display, "key", "--window", window, "alt+h")
        xdotool(display, "key", "--window", window, "b")
        rest_on_bin(display, window, work, bubbles, text)
        width, height, _ = screenshot(display, window, os.path.join(work, "start.png"))
        xdotool(display, "mousemove", "--window", window, str(width // 2), str(height - FRAME - 2))
        start = settled_pages(display, window, os.path.join(work, "start.png"), lambda p: True, text)

        # Edit > Go To: Address, "Smi", Enter.
        xdotool(display, "key", "--window", window, "alt+e")
        xdotool(display, "key", "--window", window, "g")
        dialog = wait_for_window(display, "^Go To$")
        if not dialog:
            fail(f"Edit > Go To showed no dialog {window_names(display)}:\n{text()}")
        xdotool(display, "windowfocus", "--sync", dialog)
        xdotool(display, "key", "--window", dialog, "Home")
        xdotool(display, "key", "--window", dialog, "Tab")
        xdotool(display, "type", "--window", dialog, "Smi")
        press_closing_key(display, "Return")
        if not wait_for_window(display, "^Go To$", gone=True):
            fail(f"the go-to dialog stayed after Enter:\n{text()}")
        address = settled_pages(display, window, os.path.join(work, "go-to.png"), lambda p: p != start, text)
        if len(address) != len(shown) or any(address[a:b] != shown[a:b] for a, b in smith_rows):
            fail(f"the go-to did not show Smith's line as it was drawn when stored (see {work}/go-to.png and "
                 f"{work}/Smith.png):\n{text()}")

        # The notes, and "3" typed on the book.
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "--window", window, "ctrl+Next")
        notes = settled_pages(display, window, os.path.join(work, "notes.png"), lambda p: p != address, text)
        xdotool(display, "type", "--window", window, "3")
        time.sleep(1.5)
        settled_pages(display, window, os.path.join(work, "note3.png"), lambda p: p != notes, text)
        exit_saving(display, window, session.proc, text)

        with open(registry) as f:
            settings = f.read()
        if not re.search(r'^"BubbleHelp"=(dword:00000001|sz:"1")$', settings, re.M):
            fail(f"the settings file does not hold BubbleHelp 1:\n{settings}")
        page = saved_right_page(saved, text)
        if page != 2:
            fail(f"the saved right page is {page}, not the notes' third page (2):\n{text()}")
        print("e2e goto: passed")


if __name__ == "__main__":
    main()
