#!/usr/bin/python3
"""End-to-end test of import and export on the book program, on an X server
of its own, as a user would do them with the keyboard.

The book starts with the test's ODBCSYSINI, where the file driver of the
program directory is registered under its two names (`odbcinst`). Its new
book's Address section is empty; File > Import, the path of contacts.csv
typed into the file dialog and Enter bring the file's 25 rows in as
entries, which the section's page then shows. The book saved under a name
holds them (read with `sqlite3`). File > Export to a new name ending ".csv"
writes that name with ".txt", whose rows, read with Python's csv module,
are the entries: the file's columns in the address type's column order,
a bare line feed now after a carriage return. The book is saved and ends
with File > Exit.

    e2e_exchange_test.py LAUNCHER
"""

import csv
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
import e2e_test as book  # noqa: E402
from xsession import fail, screenshot, xdotool  # noqa: E402

FIXTURE = os.path.join(HERE, "data", "contacts.csv")
# The address type's export columns, and where the fixture's columns go.
HEADER = ["Firstname", "Surname", "Title", "Jobtitle", "Company", "Street", "City", "State", "Postcode", "Country",
          "Phone", "Phone2", "Fax", "Email", "Mobile", "Pager", "Note", "Homejobtitle", "Homestreet", "Homecity",
          "Homestate", "Homepostcode", "Homecountry", "Homephone", "Homephone2", "Homefax", "Homeemail",
          "Homemobile", "Homepager", "Homenote"]
ODBC_DRIVERS = ("Kestrane Text Files", "Kestrane dBASE Files")


def register_driver(env, launcher, work):
    """The file driver of the program directory under its two names, in the
    test's ODBCSYSINI."""
    driver = os.path.join(os.path.dirname(os.path.realpath(launcher)), "odbctext.so")
    template = os.path.join(work, "drivers.template")
    with open(template, "w") as f:
        for name in ODBC_DRIVERS:
            f.write(f"[{name}]\nDriver={driver}\nSetup={driver}\n")
    if shutil.which("odbcinst") is None:
        fail("the tool odbcinst is missing; install the package unixodbc (scripts/deps)")
    out = subprocess.run(["odbcinst", "-i", "-d", "-f", template], env=env, capture_output=True, text=True)
    if out.returncode != 0:
        fail(f"odbcinst could not register the file driver: {out.stderr}")


def expected_rows():
    """The entries the fixture becomes, as the export writes them."""
    with open(FIXTURE, newline="", encoding="cp1252") as f:
        rows = list(csv.reader(f))[1:]
    out = [HEADER]
    for row in rows:
        fields = [v.replace("\r\n", "\n").replace("\n", "\r\n") for v in row]
        out.append(fields + [""] * (len(HEADER) - len(fields)))
    return out


def settled(display, dialog, title, text):
    """Waits until two pictures of the dialog, a moment apart, are equal."""
    png = os.path.join(tempfile.gettempdir(), f"almerind-exchange-{os.getpid()}.png")
    try:
        deadline = time.time() + 30
        last = None
        while time.time() < deadline:
            now = screenshot(display, dialog, png)
            if now == last:
                return
            last = now
            time.sleep(0.3)
    finally:
        if os.path.exists(png):
            os.remove(png)
    fail(f"the {title} dialog did not settle:\n{text()}")


def file_dialog(display, window, command_key, title, path, text):
    """File > (Import or Export) by its menu key, the path typed into the
    file dialog's name field, then Enter; waits until the dialog is gone."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, command_key)
    dialog = book.wait_for_window(display, f"^{title}$")
    if not dialog:
        fail(f"File > {title} showed no file dialog {book.window_names(display)}:\n{text()}")
    # The dialog is on the screen before the book's part below it is made
    # and takes the focus: keys wait until its picture stops changing.
    settled(display, dialog, title, text)
    # The file name field by its label's key: the dialog opens on the
    # book's part (the section box).
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "alt+n", "End", "shift+Home", "BackSpace")
    xdotool(display, "type", "--window", dialog, path)
    book.press_closing_key(display, "Return")
    if not book.wait_for_window(display, f"^{title}$", gone=True, timeout=30):
        fail(f"the {title} dialog stayed after Enter {book.window_names(display)}:\n{text()}")


def main():
    with book.BookSession("e2e_exchange_test.py", "almerind-exchange-") as session:
        display, work, text = session.display, session.work, session.text
        register_driver(session.env, session.launcher, work)
        files = os.path.join(work, "files")
        os.makedirs(files)
        contacts = os.path.join(files, "contacts.csv")
        shutil.copyfile(FIXTURE, contacts)

        idle = os.path.join(work, "idle")
        window = session.start()
        proc = session.proc
        front = book.settled_pages(display, window, os.path.join(work, "front.png"), lambda pages: True, text)
        empty = book.turn_to_address(display, window, front, work, text)

        # File > Import: the file's rows become entries the page shows.
        seen = book.signals_so_far(idle)
        file_dialog(display, window, "i", "Import", contacts, text)
        book.wait_idle(display, proc, idle, text, seen)
        png = os.path.join(work, "imported.png")
        book.settled_pages(display, window, png, lambda pages: pages != empty, text)

        # Saved under a name.
        saved = os.path.join(work, "addresses")
        book.save_as(display, window, work, "addresses", text)

        # File > Export to a new ".csv" name: the ".txt" file holds the entries.
        file_dialog(display, window, "e", "Export", os.path.join(files, "out.csv"), text)
        exported = os.path.join(files, "out.txt")
        # The export runs once the dialog is gone (an idle moment can come
        # before it, while the menu closes): its file, which takes its name
        # only when complete, is waited for.
        deadline = time.time() + 30
        while not os.path.exists(exported) and time.time() < deadline and proc.poll() is None:
            time.sleep(0.1)
        if os.path.exists(os.path.join(files, "out.csv")) or not os.path.exists(exported):
            fail(f"the export wrote {sorted(os.listdir(files))}, not out.txt {book.window_names(display)}:\n{text()}")
        with open(exported, newline="", encoding="cp1252") as f:
            rows = list(csv.reader(f))
        if rows != expected_rows():
            fail(f"the exported rows are not the entries:\n{rows[:3]}\n{expected_rows()[:3]}")

        # Saved again (the export remembered the section's mapping), then ended.
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "--window", window, "ctrl+s")
        time.sleep(0.5)
        book.exit_book(display, window, proc, text)
        # The book file holds the imported entries (read once the book is closed).
        for name in ("Lovelace", "Berners-Lee", "Dock Road"):
            if book.stored_texts(saved + ".AL4", name) < 1:
                fail(f"the saved book holds no entry with {name}")
        print("e2e: passed")


if __name__ == "__main__":
    main()
