#!/usr/bin/python3
"""End-to-end test of a book's attached file opened from the book, as a
user would, on an X server of its own:

    e2e_attachment_test.py LAUNCHER

The book File New makes at the start gets two Address entries (typed into
the entry dialog) and is saved with File > Save As. Then, as a book received
from someone else might, the file is given (with Python's sqlite3) a link
between the two entries and, on each, an attached file stored under the name
"x/../../victim/a.desktop". Started again with that file (the desktop opener
KESTRANE_OPENER a script of the test that notes what it is handed), the
first entry on the Address page is focused with a click, Edit > Links...
lists its links, Oldest first puts the attachment on top and Follow opens
it: the opener is handed a file named "a.desktop" (the last component of
the stored name) of mode 0600, in a folder of its own of mode 0700 inside
the book's temporary folder, holding the attachment's bytes; nothing is
written into the "victim" folder the stored name points at. File > Exit
ends the book with exit code 0.
"""

import os
import sqlite3
import stat
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, fail, wait_for_window, xdotool  # noqa: E402
from e2e_test import (TITLE, BookSession, click, click_letter_tab, entry_place, exit_book, save_as,  # noqa: E402
                      settled_pages, signals_so_far, turn_to_address, type_address_entry, wait_idle)

RS_LINK_ENTRY = 1
RS_LINK_ATTACHMENT = 0x10001
STORED_NAME = "x/../../victim/a.desktop"
BYTES = b"[Desktop Entry]\nType=Application\nExec=touch /tmp/never\n"


def attach_to_entries(book, surnames):
    """The entries of the surnames linked to each other, and the attachment
    added to each (before the link, so that it is the older)."""
    db = sqlite3.connect(book)
    try:
        ids = []
        for surname in surnames:
            row = db.execute("SELECT record_id FROM rs_values WHERE hex(value) LIKE '%' || hex(?) || '%'",
                             (surname,)).fetchone()
            if not row:
                fail(f"the saved book {book} holds no entry named {surname}")
            ids.append(row[0])
        for record in ids:
            made = db.execute("INSERT INTO rs_links(a, type) VALUES(?, ?)", (record, RS_LINK_ATTACHMENT)).lastrowid
            db.execute("INSERT INTO rs_attach VALUES(?, ?, ?)", (made, STORED_NAME, BYTES))
        db.execute("INSERT INTO rs_links(a, b, type) VALUES(?, ?, ?)", (ids[0], ids[1], RS_LINK_ENTRY))
        db.commit()
    except sqlite3.Error as e:
        fail(f"the attachments could not be added to {book}: {e}")
    finally:
        db.close()


def write_opener(work):
    """A desktop opener that notes the file it is handed, the file's and its
    folder's modes and the file's bytes; the script's path and its note's."""
    note = os.path.join(work, "opened.txt")
    opener = os.path.join(work, "opener.sh")
    with open(opener, "w") as f:
        f.write("#!/bin/sh\n"
                f"{{ echo \"$1\"; stat -c %a \"$1\"; stat -c %a \"$(dirname \"$1\")\"; cat \"$1\"; }} > '{note}.part'\n"
                f"mv '{note}.part' '{note}'\n")
    os.chmod(opener, 0o755)
    return opener, note


def wait_note(note, text):
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        if os.path.exists(note):
            with open(note) as f:
                return f.read().split("\n", 3)
        time.sleep(0.2)
    fail(f"the desktop opener was handed no file:\n{text()}")


def main():
    with BookSession("e2e_attachment_test.py", "almerind-attachment-") as session:
        display, work, text = session.display, session.work, session.text
        window = session.start()
        proc = session.proc
        front = settled_pages(display, window, os.path.join(work, "front.png"), lambda pages: True, text)
        turn_to_address(display, window, front, work, text)
        click_letter_tab(display, window, work, "G", text)
        empty = settled_pages(display, window, os.path.join(work, "address-g.png"), lambda pages: True, text)
        type_address_entry(display, window, "Lovelace", text)
        one = settled_pages(display, window, os.path.join(work, "one.png"), lambda pages: pages != empty, text)
        type_address_entry(display, window, "Babbage", text)
        settled_pages(display, window, os.path.join(work, "two.png"), lambda pages: pages != one, text)
        if not wait_for_window(display, "^" + TITLE + r" - \[Untitled\]$"):
            fail(f"no untitled book after the start:\n{text()}")
        saved = save_as(display, window, work, "received", text)
        exit_book(display, window, proc, text)
        attach_to_entries(saved, ["Lovelace", "Babbage"])

        victim = os.path.join(work, "victim")
        os.makedirs(victim)
        opener, note = write_opener(work)
        env = dict(session.env, KESTRANE_OPENER=opener)
        window = session.start(env=env, idle="idle2", args=[os.path.basename(saved)],
                               title="^" + TITLE + r" - \[.*received\.AL4\]$",
                               missing=f"almerind {saved} did not open it")
        proc = session.proc
        idle = os.path.join(work, "idle2")
        front = settled_pages(display, window, os.path.join(work, "front2.png"), lambda pages: True, text)
        shown = turn_to_address(display, window, front, work, text)
        _, _, x, top, bottom = entry_place(display, window, work, "entries.png", empty, shown, "the entries' page")
        # A click on the first entry focuses it; Edit > Links... lists its
        # links.
        xdotool(display, "windowfocus", "--sync", window)
        seen = signals_so_far(idle)
        click(display, window, x + 4, (top + bottom) // 2)
        wait_idle(display, proc, idle, text, seen)
        time.sleep(1.0)
        xdotool(display, "key", "--window", window, "alt+e")
        time.sleep(0.3)
        xdotool(display, "key", "--window", window, "l")
        dialog = wait_for_window(display, "^Links$")
        if not dialog:
            fail(f"Edit > Links... showed no Links dialog for the focused entry:\n{text()}")
        time.sleep(0.5)
        xdotool(display, "windowfocus", "--sync", dialog)
        # Oldest first: the attachment (added before the entries' link) on
        # top; a click on the list's first row (dialog units 8, 18 and a
        # row's height: about 30, 57 in the window, its caption included)
        # selects it; Follow opens it.
        xdotool(display, "key", "--window", dialog, "alt+o")
        time.sleep(0.5)
        xdotool(display, "mousemove", "--window", dialog, "40", "57", "click", "1")
        time.sleep(0.5)
        xdotool(display, "key", "--window", dialog, "alt+f")
        path, file_mode, folder_mode, content = wait_note(note, text)
        temporary = os.path.realpath(env["KESTRANE_TEMP_DIR"])
        if os.path.basename(path) != "a.desktop":
            fail(f"the attachment was handed to the opener as {path}, not under its last name component")
        if not os.path.realpath(path).startswith(temporary + os.sep):
            fail(f"the attachment {path} is not inside the book's temporary folder {temporary}")
        if os.path.dirname(os.path.realpath(path)) == temporary:
            fail(f"the attachment {path} is not in a folder of its own")
        if file_mode != "600" or folder_mode != "700":
            fail(f"the attachment {path} has mode {file_mode} in a folder of mode {folder_mode}, not 600 and 700")
        if content.encode() != BYTES:
            fail(f"the opened attachment holds {content!r}, not the attached bytes")
        if os.listdir(victim):
            fail(f"the stored name wrote into {victim}: {os.listdir(victim)}")
        xdotool(display, "key", "--window", dialog, "Escape")
        if not wait_for_window(display, "^Links$", gone=True):
            fail(f"the Links dialog stayed after Escape:\n{text()}")
        exit_book(display, window, proc, text)
        if os.path.exists(path):
            fail(f"the attachment's copy {path} stayed after the book closed")
        print("e2e: passed")


if __name__ == "__main__":
    main()
