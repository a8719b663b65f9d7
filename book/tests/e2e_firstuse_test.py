#!/usr/bin/python3
"""End-to-end test of the first commands a new user tries, on an X server of
its own, with a fresh ODBC settings folder where nobody registered a driver.

The book that File New makes opens on today's calendar page; Ctrl+Page Up
twice shows its Address section. Three addresses are made one after
another through Entry > Create > Address... (Lovelace, Babbage, Hopper);
after each OK no second entry dialog comes up. Ctrl+Z then takes back
only the last one. The book is saved under a name and File > Export writes
the Address section to a ".csv" name (the book registers its own file
driver in the ODBC settings folder it is given): the exported rows, read
with Python's csv module, are Babbage and Lovelace. A click on Babbage's
entry focuses it and Entry > Categorize... gives it the new category "Chess
club" (typed, Enter). The Del key deletes the focused entry (the page
changes) and Ctrl+Z brings it back (the page as before). After File > Exit the `sqlite3` tool finds Lovelace
and Babbage in the saved book and not Hopper, and "Chess club" both as a
category and in an entry.

    e2e_firstuse_test.py LAUNCHER
"""

import csv
import os
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "exchange", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, xdotool  # noqa: E402
import e2e_test as book  # noqa: E402
from e2e_exchange_test import file_dialog  # noqa: E402

SURNAMES = ("Lovelace", "Babbage", "Hopper")


def main():
    with book.BookSession("e2e_firstuse_test.py", "almerind-firstuse-") as session:
        display, work, text = session.display, session.work, session.text
        odbc = session.env["ODBCSYSINI"]
        if os.listdir(odbc):
            fail(f"the ODBC settings folder {odbc} is not fresh: {os.listdir(odbc)}")
        idle = os.path.join(work, "idle")
        window = session.start()
        proc = session.proc
        front = book.settled_pages(display, window, os.path.join(work, "front.png"), lambda pages: True, text)
        pages = book.turn_to_address(display, window, front, work, text)
        empty = pages

        # Three addresses, one after another; no entry dialog follows an OK.
        for n, surname in enumerate(SURNAMES):
            seen = book.signals_so_far(idle)
            book.type_address_entry(display, window, surname, text)
            book.wait_idle(display, proc, idle, text, seen)
            pages = book.settled_pages(display, window, os.path.join(work, f"made{n}.png"),
                                       lambda p, before=pages: p != before, text)
            if book.wait_for_window(display, "^New Address$", timeout=1):
                fail(f"a second New Address dialog came up after {surname}'s OK:\n{text()}")

        # Ctrl+Z takes back the last New only.
        seen = book.signals_so_far(idle)
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "ctrl+z")
        book.wait_idle(display, proc, idle, text, seen)
        undone = book.settled_pages(display, window, os.path.join(work, "undone.png"), lambda p: p != pages, text)

        saved = book.save_as(display, window, work, "firstuse", text)

        # File > Export of the Address section to a ".csv" name writes ".txt".
        files = os.path.join(work, "files")
        os.makedirs(files)
        file_dialog(display, window, "e", "Export", os.path.join(files, "out.csv"), text)
        exported = os.path.join(files, "out.txt")
        deadline = time.time() + 30
        while not os.path.exists(exported) and time.time() < deadline and proc.poll() is None:
            time.sleep(0.1)
        if not os.path.exists(exported):
            fail(f"the export wrote {sorted(os.listdir(files))}, not out.txt {book.window_names(display)}:\n{text()}")
        with open(exported, newline="", encoding="cp1252") as f:
            rows = list(csv.reader(f))
        names = sorted(row[1] for row in rows[1:])
        if names != ["Babbage", "Lovelace"]:
            fail(f"the exported entries are {names}, not Babbage and Lovelace:\n{rows}")

        # A click on the first entry (Babbage) focuses it; Entry > Categorize...
        # gives it a category the book does not know yet.
        _, _, x, top, bottom = book.entry_place(display, window, work, "before-click.png", empty, undone,
                                                "the page after the undo")
        xdotool(display, "windowfocus", "--sync", window)
        book.click(display, window, x + 4, (top + bottom) // 2)
        time.sleep(1.0)
        xdotool(display, "key", "--window", window, "alt+f")
        xdotool(display, "key", "--window", window, "Right", "Right", "Right")
        xdotool(display, "key", "--window", window, "z")
        dialog = book.wait_for_window(display, "^Categorize$")
        if not dialog:
            fail(f"Entry > Categorize... showed no dialog {book.window_names(display)}:\n{text()}")
        book.settled_pixels(display, dialog, os.path.join(work, "categorize.png"))
        xdotool(display, "windowfocus", "--sync", dialog)
        xdotool(display, "type", "--window", dialog, "Chess club")
        book.press_closing_key(display, "Return")
        if not book.wait_for_window(display, "^Categorize$", gone=True):
            fail(f"the Categorize dialog stayed after Enter:\n{text()}")
        categorized = book.settled_pages(display, window, os.path.join(work, "categorized.png"), lambda p: True, text)

        # The Del key deletes the focused entry; Ctrl+Z brings it back.
        seen = book.signals_so_far(idle)
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "--window", window, "Delete")
        book.wait_idle(display, proc, idle, text, seen)
        book.settled_pages(display, window, os.path.join(work, "deleted.png"), lambda p: p != categorized, text)
        seen = book.signals_so_far(idle)
        xdotool(display, "key", "ctrl+z")
        book.wait_idle(display, proc, idle, text, seen)
        book.settled_pages(display, window, os.path.join(work, "restored.png"), lambda p: p == categorized, text)

        book.exit_saving(display, window, proc, text)
        # The category's own record, and the entry's list naming it.
        if book.stored_texts(saved, "Chess club") < 2:
            fail(f"no entry of {saved} carries the category Chess club")
        for surname in SURNAMES:
            held = book.stored_texts(saved, surname)
            if (held > 0) != (surname != "Hopper"):
                fail(f"the saved book holds {surname} {held} times after the undo of the last New")
        print("e2e first use: passed")


if __name__ == "__main__":
    main()
