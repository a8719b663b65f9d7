#!/usr/bin/python3
"""End-to-end test of a divider's picture and of a section included from
another book, on an X server of its own.

The book is saved first and a copy of its file made as the other book.
Section > Customize Book opens the customize dialog; Notes is selected with
a click and its Divider button (Alt+D) opens the picture dialog "Picture of
Notes": From a file (Alt+I), the name of a small bitmap typed into the file
field, Return; OK closes the customize dialog. Section > Include Section
opens the include dialog: the other book's name is typed, and once its
sections are listed (the first one selected, its name proposed with ":1"
after it) Return includes it. File > Exit saves the book; `sqlite3` reads
the notes divider's picture (field 12 a DIB, field 16 0x640010) and the
included section's records and include entries from the saved file.

    e2e_sections_test.py LAUNCHER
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
from xsession import fail, wait_for_window, xdotool  # noqa: E402
from e2e_test import BookSession, exit_saving, save_as, window_names  # noqa: E402

# The customize dialog's third list item (Notes in a new book) and its OK
# button, in the dialog window at 96 dpi.
NOTES_ITEM, OK_BUTTON = (80, 117), (300, 333)
SECTIONS = "(SELECT r.id FROM rs_records r JOIN rs_tables t ON r.table_id = t.id WHERE t.name = '__SECTIONS')"


def write_bitmap(path):
    """A 2 x 2 bitmap file of 24 bits a pixel."""
    rows = b"".join(bytes((0x40 * y, 0x80, 0xC0, 0x20, 0x10 * y, 0x00)) + b"\0\0" for y in range(2))
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(rows), 0, 0, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(header + info + rows)


def sqlite(path, query, text):
    try:
        out = subprocess.run(["sqlite3", path, query], capture_output=True, text=True, timeout=30)
    except FileNotFoundError:
        fail("the sqlite3 tool is missing (package sqlite3)")
    if out.returncode != 0:
        fail(f"sqlite3 could not read {path}: {out.stderr}\n{text()}")
    return out.stdout.strip()


def divider_field(path, name, field, text):
    """A field of the divider record named name (field 2), as hex."""
    return sqlite(path, f"SELECT hex(v.value) FROM rs_values v JOIN rs_values n ON n.record_id = v.record_id "
                  f"JOIN rs_values k ON k.record_id = v.record_id "
                  f"WHERE v.field = {field} AND n.field = 2 AND CAST(n.value AS TEXT) LIKE '{name}%' "
                  f"AND k.field = 4 AND hex(k.value) = 'FCFFFFFE' AND v.record_id IN {SECTIONS} LIMIT 1;", text)


def open_dialog(display, window, keys, title, text):
    xdotool(display, "windowfocus", "--sync", window)
    for key in keys:
        xdotool(display, "key", "--window", window, key)
    dialog = wait_for_window(display, title)
    if not dialog:
        fail(f"{' '.join(keys)} showed no dialog {title} {window_names(display)}:\n{text()}")
    xdotool(display, "windowfocus", "--sync", dialog)
    return dialog


def click(display, window, x, y):
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")


def main():
    with BookSession("e2e_sections_test.py", "almerind-sections-") as session:
        display, work, text = session.display, session.work, session.text
        window = session.start()
        saved = save_as(display, window, work, "sections", text)
        other = os.path.join(work, "other.AL4")
        shutil.copyfile(saved, other)
        bitmap = os.path.join(work, "divider.bmp")
        write_bitmap(bitmap)

        # The notes divider's picture through the customize dialog.
        customize = open_dialog(display, window, ["alt+s", "u"], "^Customize Book$", text)
        click(display, customize, *NOTES_ITEM)
        xdotool(display, "key", "--window", customize, "alt+d")
        picture = wait_for_window(display, "^Picture of Notes$")
        if not picture:
            fail(f"the Divider button showed no picture dialog {window_names(display)}:\n{text()}")
        xdotool(display, "windowfocus", "--sync", picture)
        xdotool(display, "key", "--window", picture, "alt+i", "Tab")
        xdotool(display, "type", "--window", picture, bitmap)
        xdotool(display, "key", "--window", picture, "Return")
        if not wait_for_window(display, "^Picture of Notes$", gone=True):
            fail(f"the picture dialog stayed after Return:\n{text()}")
        xdotool(display, "windowfocus", "--sync", customize)
        click(display, customize, *OK_BUTTON)
        if not wait_for_window(display, "^Customize Book$", gone=True):
            fail(f"the customize dialog stayed after OK:\n{text()}")

        # A section of the other book through Section > Include Section.
        include = open_dialog(display, window, ["alt+s", "i"], "^Include Section$", text)
        xdotool(display, "type", "--window", include, other)
        # The file is loaded a second after the last key.
        time.sleep(3)
        xdotool(display, "windowfocus", "--sync", include)
        xdotool(display, "key", "--window", include, "Return")
        if not wait_for_window(display, "^Include Section$", gone=True):
            fail(f"the include dialog stayed after Return {window_names(display)}:\n{text()}")

        exit_saving(display, window, session.proc, text)
        details = divider_field(saved, "Notes", 16, text)
        if details != "10006400":
            fail(f"the notes divider keeps the picture details {details!r}, not 0x640010:\n{text()}")
        dib = divider_field(saved, "Notes", 12, text)
        if not dib.startswith("28000000") or len(dib) // 2 <= 40:
            fail(f"the notes divider keeps no bitmap in field 12 ({dib[:32]!r}):\n{text()}")
        included = sqlite(saved, "SELECT count(*) FROM rs_included;", text)
        if not included.isdigit() or int(included) < 1:
            fail(f"the saved book includes no table of {other} ({included!r}):\n{text()}")
        names = sqlite(saved, f"SELECT CAST(value AS TEXT) FROM rs_values WHERE field = 2 AND record_id IN {SECTIONS} "
                       f"AND CAST(value AS TEXT) LIKE '%:1%';", text)
        if not names:
            fail(f"the saved book has no included section named with ':1':\n{text()}")


if __name__ == "__main__":
    main()
