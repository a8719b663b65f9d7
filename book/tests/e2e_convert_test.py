#!/usr/bin/python3
"""End-to-end test of the conversion of an older book and the upgrade of an
older-line book, on an X server of its own.

An older book "old.ALM" is written by tests/data/mkoldbook.py (scenario
e2e). The book starts with a new book; its first address page is taken as
the empty one. File > Open names old.ALM: the conversion's questions are
answered (Continue, Yes to converting, OK to the result, Yes to opening the
book at start-up), the converted "old.AL4" opens, and its first address
page now shows the converted entry (it differs from the empty one and has
more dark pixels). After File > Exit the `sqlite3` tool reads old.AL4: the
entry's street, city and state, the two calendar entries and the note's
text.

A copy of old.AL4 made an older-line book ("line.AL2": version 0x66099620,
the anniversaries' yearly pattern removed) is opened the same way: Yes to
the upgrade, OK, Yes; `sqlite3` then reads version 0x66099640 and the
anniversary's field 15 again.

    e2e_convert_test.py LAUNCHER
"""

import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, screenshot, wait_for_window, xdotool  # noqa: E402
from e2e_test import (TITLE, BookSession, exit_book, press_closing_key, settled_pages, to_front_cover,  # noqa: E402
                      window_names)

CURRENT = 0x66099640
OLDER_LINE = 0x66099620


def sqlite(path, query):
    out = subprocess.run(["sqlite3", path, query], capture_output=True, text=True, timeout=30)
    if out.returncode != 0:
        fail(f"sqlite3 could not read {path}: {out.stderr}")
    return out.stdout


def values(path, table, field):
    """The texts of a field of a table's records, in the records' order."""
    out = sqlite(path, "SELECT CAST(v.value AS TEXT) FROM rs_values v JOIN rs_records r ON v.record_id = r.id "
                       f"JOIN rs_tables t ON r.table_id = t.id WHERE t.name = '{table}' AND v.field = {field} "
                       "ORDER BY r.id")
    return [line.rstrip("\0") for line in out.splitlines()]


def dark(pages):
    return sum(1 for i in range(0, len(pages), 3) if pages[i] + pages[i + 1] + pages[i + 2] < 200)


def first_address_page(display, window, work, name, text):
    """The front cover, then one page on: the Address divider with the
    first address page on the right."""
    to_front_cover(display, window, work, text)
    front = settled_pages(display, window, os.path.join(work, f"{name}-front.png"), lambda p: True, text)
    xdotool(display, "key", "--window", window, "Next")
    return settled_pages(display, window, os.path.join(work, f"{name}.png"), lambda p: p != front, text)


ANSWERED = [0]


def find_other(display, title, book, timeout=60):
    """A visible window titled title (a pattern) other than the book window
    (which has the program's bare name while no book is bound)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        code, out = xdotool(display, "search", "--onlyvisible", "--name", title)
        for w in (out.split() if code == 0 else []):
            if w != book:
                return w
        time.sleep(0.2)
    return None


def answer(display, title, text, key="Return", book=None):
    """The window titled title (a pattern), not the book window: key pressed
    in it (each answered window's picture kept as answerN.png in the work
    folder)."""
    found = find_other(display, title, book)
    if not found:
        fail(f"no window {title} (windows {window_names(display)}):\n{text()}")
    ANSWERED[0] += 1
    screenshot(display, found, os.path.join(os.environ.get("E2E_WORK", "/tmp"), f"answer{ANSWERED[0]}.png"))
    xdotool(display, "windowfocus", "--sync", found)
    time.sleep(0.3)
    press_closing_key(display, key)
    deadline = time.time() + 30
    while time.time() < deadline and found in (xdotool(display, "search", "--onlyvisible", "--name", title)[1]).split():
        time.sleep(0.2)


def file_open(display, window, path, text):
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, "o")
    dialog = wait_for_window(display, "^Open$", timeout=30)
    if not dialog:
        fail(f"File > Open showed no Open dialog (windows {window_names(display)}):\n{text()}")
    xdotool(display, "windowfocus", "--sync", dialog)
    time.sleep(0.5)
    xdotool(display, "key", "--window", dialog, "End", "shift+Home", "BackSpace")
    xdotool(display, "type", "--window", dialog, path)
    press_closing_key(display, "Return")


def main():
    with BookSession("e2e_convert_test.py", "almerind-convert-") as session:
        display, work, text = session.display, session.work, session.text
        os.environ["E2E_WORK"] = work
        old = os.path.join(work, "old.ALM")
        subprocess.run(["/usr/bin/python3", os.path.join(HERE, "data", "mkoldbook.py"), old, "e2e"], check=True)
        window = session.start()
        xdotool(display, "windowfocus", "--sync", window)
        empty = first_address_page(display, window, work, "empty", text)
        file_open(display, window, old, text)
        answer(display, "^Convert Book$", text)           # Continue
        answer(display, "^Start$", text)                  # Yes: convert
        answer(display, "^" + TITLE + "$", text, book=window)          # the book was converted
        answer(display, "^" + TITLE + "$", text, book=window)          # Yes: open it at start-up
        if not wait_for_window(display, "^" + TITLE + r" - \[.*old\.AL4\]$", timeout=60):
            fail(f"the converted book did not open (windows {window_names(display)}):\n{text()}")
        shown = first_address_page(display, window, work, "converted", text)
        if shown == empty or dark(shown) <= dark(empty):
            fail(f"the converted address entry does not show (see {work}/converted.png and empty.png)")
        exit_book(display, window, session.proc, text)
        converted = os.path.join(work, "old.AL4")
        for field, want in ((12, "12 Main St"), (13, "Springfield"), (14, "IL")):
            if values(converted, "Addresses", field) != [want]:
                fail(f"field {field} of the converted address is {values(converted, 'Addresses', field)}")
        if sorted(values(converted, "Diary", 8)) != ["Dentist", "Haircut"]:
            fail(f"the calendar entries are {values(converted, 'Diary', 8)}")
        if not any("Milk and bread" in v for v in values(converted, "Notes", 7)):
            fail(f"the note's text is not stored: {values(converted, 'Notes', 7)}")

        # An older-line book: opened, upgraded in its place.
        line = os.path.join(work, "line.AL2")
        shutil.copy(converted, line)
        sqlite(line, f"UPDATE rs_info SET value = {OLDER_LINE} WHERE key = 'version'; "
                     "DELETE FROM rs_values WHERE field = 15 AND record_id IN (SELECT r.id FROM rs_records r "
                     "JOIN rs_tables t ON r.table_id = t.id WHERE t.name = 'Birthdays');")
        window = session.start(idle="idle2")
        file_open(display, window, line, text)
        answer(display, "^" + TITLE + "$", text, book=window)          # Yes: upgrade
        answer(display, "^" + TITLE + "$", text, book=window)          # upgraded
        answer(display, "^" + TITLE + "$", text, book=window)          # Yes: open it at start-up
        if not wait_for_window(display, "^" + TITLE + r" - \[.*line\.AL2\]$", timeout=60):
            fail(f"the upgraded book did not open (windows {window_names(display)}):\n{text()}")
        exit_book(display, window, session.proc, text)
        version = sqlite(line, "SELECT value FROM rs_info WHERE key = 'version'").strip()
        if version != str(CURRENT):
            fail(f"the upgraded book's version is {version}")
        if len(sqlite(line, "SELECT hex(v.value) FROM rs_values v JOIN rs_records r ON v.record_id = r.id JOIN rs_tables t "
                            "ON r.table_id = t.id WHERE t.name = 'Birthdays' AND v.field = 15").strip()) == 0:
            fail("the upgraded anniversary has no field 15")
        print("e2e convert: passed")


if __name__ == "__main__":
    main()
