#!/usr/bin/python3
"""End-to-end test of File > Archive and File > Merge on an X server of its
own.

The book that File New makes at the start is saved as "diary" and ended;
its calendar then gets four entries with the `sqlite3` tool: two of last
year (3 March and 31 December) and two of this year (1 January and 15
June). Started again with that book, File > Archive opens the archive
dialog; the archive file's name (without extension) is typed, the date
set to 31 December of last year, and OK pressed. The archive file is made
(with the extension "AL4"), and `sqlite3` finds last year's two entries in
its calendar and only this year's two in the book. File > Merge with a
copy of the book shows the message that the files are not copies of one
book (4431).

    e2e_archive_test.py LAUNCHER
"""

import os
import shutil
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, screenshot, wait_for_window, xdotool  # noqa: E402
from e2e_test import (TITLE, BookSession, exit_book, press_closing_key, save_as, settled_pixels,  # noqa: E402
                      window_names)

CALENDAR = "(SELECT id FROM rs_tables WHERE type = 256 AND name NOT LIKE '%~%')"


def sqlite(path, query, text):
    try:
        out = subprocess.run(["sqlite3", path, query], capture_output=True, text=True, timeout=30)
    except FileNotFoundError:
        fail("the sqlite3 tool is missing (package sqlite3)")
    if out.returncode != 0:
        fail(f"sqlite3 could not use {path}: {out.stderr}\n{text()}")
    return out.stdout.strip()


def text_value(s):
    return "x'" + (s.encode("cp1252") + b"\0").hex() + "'"


def add_entry(path, year, month, day, what, text):
    """A calendar entry with the values the calendar's store writes."""
    date = struct.pack("<HBBBBBB", year, month, day, 9, 0, 0, 0)
    zero = struct.pack("<I", 0)
    values = {3: "x'" + zero.hex() + "'", 4: text_value(""), 6: "x'" + date.hex() + "'", 8: text_value(what),
              9: "x'" + zero.hex() + "'", 10: "x'" + zero.hex() + "'"}
    rows = ", ".join(f"((SELECT max(id) FROM rs_records), {f}, {v})" for f, v in values.items())
    sqlite(path, f"BEGIN; INSERT INTO rs_records(table_id) VALUES({CALENDAR}); "
                 f"INSERT INTO rs_values(record_id, field, value) VALUES {rows}; COMMIT;", text)


def calendar_texts(path, text):
    """The texts of the calendar entries of the book at path, sorted."""
    out = sqlite(path, "SELECT v.value FROM rs_values v JOIN rs_records r ON v.record_id = r.id "
                       f"WHERE r.table_id = {CALENDAR} AND v.field = 8", text)
    return sorted(line.rstrip("\0") for line in out.splitlines() if line)


def menu_command(display, window, key, title, text):
    """File > the item with the underlined key; the dialog titled title."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, key)
    dialog = wait_for_window(display, title, timeout=30)
    if not dialog:
        shot = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(os.devnull))), "tmp", "archive-fail.png")
        screenshot(display, window, shot)
        fail(f"File > {key} showed no dialog {title} (windows {window_names(display)}, see {shot}):\n{text()}")
    return dialog


def main():
    with BookSession("e2e_archive_test.py", "almerind-archive-") as session:
        display, work, text = session.display, session.work, session.text
        window = session.start()
        book = save_as(display, window, work, "diary", text)
        exit_book(display, window, session.proc, text)
        this_year = time.localtime().tm_year
        last = this_year - 1
        old = ["Old dentist", "New Year's Eve"]
        new = ["New Year", "Summer fair"]
        add_entry(book, last, 3, 3, old[0], text)
        add_entry(book, last, 12, 31, old[1], text)
        add_entry(book, this_year, 1, 1, new[0], text)
        add_entry(book, this_year, 6, 15, new[1], text)
        copy = os.path.join(work, "copy.AL4")
        shutil.copyfile(book, copy)

        window = session.start(args=(book,))
        dialog = menu_command(display, window, "h", "^Archive$", text)
        settled_pixels(display, dialog, os.path.join(work, "archive.png"))
        xdotool(display, "windowfocus", "--sync", dialog)
        # From the section list: the criterion, the date, the file name.
        archive = os.path.join(work, "old")
        xdotool(display, "key", "--window", dialog, "Tab", "Tab", "Tab", "End", "shift+Home", "BackSpace")
        xdotool(display, "type", "--window", dialog, archive)
        xdotool(display, "key", "--window", dialog, "shift+Tab", "End", "shift+Home", "BackSpace")
        xdotool(display, "type", "--window", dialog, f"12/31/{last}")
        xdotool(display, "key", "--window", dialog, "shift+Tab", "Up", "Down")
        press_closing_key(display, "Return")
        if not wait_for_window(display, "^Archive$", gone=True, timeout=60):
            fail(f"the archive dialog stayed after OK:\n{text()}")
        made = archive + ".AL4"
        deadline = time.time() + 60
        while time.time() < deadline and not os.path.exists(made):
            time.sleep(0.5)
        if not os.path.exists(made):
            fail(f"no archive file {made}:\n{text()}")

        dialog = menu_command(display, window, "m", "^Merge$", text)
        settled_pixels(display, dialog, os.path.join(work, "merge.png"))
        xdotool(display, "windowfocus", "--sync", dialog)
        xdotool(display, "type", "--window", dialog, copy)
        press_closing_key(display, "Return")
        message = wait_for_window(display, "^" + TITLE + "$", timeout=30)
        if not message:
            shot = os.path.join(work, "merged.png")
            screenshot(display, window, shot)
            fail(f"merging a copy showed no message (windows {window_names(display)}, see {shot}):\n{text()}")
        shown = os.path.join(work, "not-replicas.png")
        settled_pixels(display, message, shown)
        xdotool(display, "windowfocus", "--sync", message)
        press_closing_key(display, "Return")
        exit_book(display, window, session.proc, text)
        # The copy was opened (it heads the recent merge files) before the
        # message: the one that says the two are not copies of one book.
        settings = ""
        for name in os.listdir(os.path.join(work, "settings")):
            with open(os.path.join(work, "settings", name), encoding="latin-1") as f:
                settings += f.read()
        if "MergeFile1" not in settings or "copy.AL4" not in settings:
            fail(f"the copy is not among the recent merge files:\n{settings}\n{text()}")

        kept, moved = calendar_texts(book, text), calendar_texts(made, text)
        if moved != sorted(old):
            fail(f"the archive holds {moved}, not last year's {sorted(old)}:\n{text()}")
        if kept != sorted(new):
            fail(f"the book holds {kept}, not only this year's {sorted(new)}:\n{text()}")
        if sqlite(book, "SELECT count(*) FROM rs_included", text) not in ("0", ""):
            fail(f"the book still includes the archive's section:\n{text()}")
        print("e2e archive: passed")


if __name__ == "__main__":
    main()
