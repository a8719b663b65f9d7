#!/usr/bin/python3
"""End-to-end test of dialing and team mail on an X server of its own, with
the portability layer's fake line device (its journal in the work folder)
and the team-mail stand-in beside the book (its mail folder in the work
folder's data folder).

Two addresses are made through Entry > Create > Address...: Ada Lovelace
with the telephone number +49 (30) 1234567 and an e-mail address, and
Charles Babbage with an e-mail address. Ada's entry is dragged with the
mouse onto the dial button of the tool strip: the "Dial" dialog opens,
filled from the entry, and Enter dials; the "Dialing" dialog shows the
call and Enter (Talk) ends both. The fake's journal holds the dialable
number (the location is country 49, area 89: 030 1234567). Then both
entries are selected (a click and a Ctrl+click) and File > Send Mail...
opens "Send Mail", whose OK hands the message over: Python's e-mail
parser reads the one file in the outbox, both addresses in To and the two
entries' descriptions in its text. The book is saved and File > Exit ends
it.

    e2e_dial_mail_test.py LAUNCHER
"""

import email
import os
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, fail, screenshot, xdotool  # noqa: E402
import e2e_test as book  # noqa: E402

# The tool strip's launch buttons: file and mail above, dial and print below
# (window coordinates of the 640 x 480 book window).
DIAL_BUTTON = (19, 192)
# Tabs from the first name to the telephone, and from there to the e-mail
# address, in the entry dialog.
TABS_TO_PHONE, TABS_TO_MAIL = 5, 9


def new_address(display, window, first, surname, phone, mail, text):
    """Entry > Create > Address... with the names, the telephone (when
    given) and the e-mail address typed into their fields, and Enter."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, "Right", "Right", "Right")
    xdotool(display, "key", "--window", window, "c")
    xdotool(display, "key", "--window", window, "Down", "Down", "Down", "Down", "Down", "Return")
    dialog = book.wait_for_window(display, "^New Address$")
    if not dialog:
        fail(f"Entry > Create > Address... showed no entry dialog {book.window_names(display)}:\n{text()}")
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "type", "--window", dialog, first)
    xdotool(display, "key", "--window", dialog, "Tab")
    xdotool(display, "type", "--window", dialog, surname)
    xdotool(display, "key", "--window", dialog, *(["Tab"] * (TABS_TO_PHONE - 1)))
    if phone:
        xdotool(display, "type", "--window", dialog, phone)
    xdotool(display, "key", "--window", dialog, *(["Tab"] * TABS_TO_MAIL))
    xdotool(display, "type", "--window", dialog, mail)
    book.press_closing_key(display, "Return")
    if not book.wait_for_window(display, "^New Address$", gone=True):
        fail(f"the entry dialog stayed after Enter:\n{text()}")


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def wait_for(what, test, text):
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        found = test()
        if found:
            return found
        time.sleep(0.2)
    fail(f"{what}:\n{text()}")


def main():
    with book.BookSession("e2e_dial_mail_test.py", "almerind-dialmail-") as session:
        display, work, text = session.display, session.work, session.text
        journal = os.path.join(work, "line-journal.txt")
        outbox = os.path.join(work, "data", "mail", "outbox")
        env = dict(session.env, VYISO32_FAKE_LINE_JOURNAL=journal)
        window = session.start(env)
        proc = session.proc
        front = book.settled_pages(display, window, os.path.join(work, "front.png"), lambda pages: True, text)
        empty = book.turn_to_address(display, window, front, work, text)

        new_address(display, window, "Ada", "Lovelace", "+49 (30) 1234567", "ada@example.org", text)
        one = book.settled_pages(display, window, os.path.join(work, "one.png"), lambda p: p != empty, text)
        new_address(display, window, "Charles", "Babbage", "", "charles@example.org", text)
        two = book.settled_pages(display, window, os.path.join(work, "two.png"), lambda p: p != one, text)

        # The entries stand in name order: Babbage first, Lovelace below.
        _, _, x, top, bottom = book.entry_place(display, window, work, "entries.png", empty, two, "the two entries")
        line = bottom - top + 1
        babbage = (x + 4, (top + bottom) // 2)
        lovelace = (x + 4, babbage[1] + max(line, 12) + 2)

        # Ada's entry dragged onto the dial button opens "Dial" for her.
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "mousemove", "--window", window, str(lovelace[0]), str(lovelace[1]))
        xdotool(display, "mousedown", "1")
        for step in range(1, 9):
            px = lovelace[0] + (DIAL_BUTTON[0] - lovelace[0]) * step // 8
            py = lovelace[1] + (DIAL_BUTTON[1] - lovelace[1]) * step // 8
            xdotool(display, "mousemove", "--window", window, str(px), str(py))
            time.sleep(0.1)
        xdotool(display, "mouseup", "1")
        dial = book.wait_for_window(display, "^Dial$", timeout=IDLE_TIMEOUT)
        if not dial:
            png = os.path.join(work, "after-drop.png")
            screenshot(display, window, png)
            fail(f"dropping the entry on the dial button showed no Dial dialog (see {png}) "
                 f"{book.window_names(display)}:\n{text()}")
        book.settled_pixels(display, dial, os.path.join(work, "dial.png"))
        xdotool(display, "windowfocus", "--sync", dial)
        xdotool(display, "key", "Return")
        dialing = book.wait_for_window(display, "^Dialing$", timeout=IDLE_TIMEOUT)
        if not dialing:
            fail(f"Enter in the Dial dialog showed no Dialing dialog {book.window_names(display)}:\n"
                 f"{read(journal)}\n{text()}")
        calls = wait_for("the fake line's journal shows no call", lambda: read(journal), text)
        if "dial 0301234567 " not in calls:
            fail(f"the call did not dial 0301234567:\n{calls}")
        xdotool(display, "windowfocus", "--sync", dialing)
        xdotool(display, "key", "Return")
        if not book.wait_for_window(display, "^Dial", gone=True, timeout=IDLE_TIMEOUT):
            fail(f"Talk left a dialing dialog open {book.window_names(display)}:\n{text()}")

        # Both entries selected, then File > Send Mail... and OK.
        xdotool(display, "windowfocus", "--sync", window)
        book.click(display, window, *babbage)
        time.sleep(0.5)
        xdotool(display, "keydown", "ctrl")
        book.click(display, window, *lovelace)
        xdotool(display, "keyup", "ctrl")
        time.sleep(0.5)
        xdotool(display, "key", "--window", window, "alt+f")
        xdotool(display, "key", "--window", window, "d")
        crewnote = book.wait_for_window(display, "^Send Mail$", timeout=IDLE_TIMEOUT)
        if not crewnote:
            fail(f"File > Send Mail... showed no Send Mail dialog {book.window_names(display)}:\n{text()}")
        book.settled_pixels(display, crewnote, os.path.join(work, "sendmail.png"))
        xdotool(display, "windowfocus", "--sync", crewnote)
        xdotool(display, "key", "Return")
        if not book.wait_for_window(display, "^Send Mail$", gone=True):
            fail(f"the Send Mail dialog stayed after Enter:\n{text()}")
        files = wait_for("the outbox holds no message",
                         lambda: os.path.isdir(outbox) and sorted(os.listdir(outbox)), text)
        if len(files) != 1:
            fail(f"the outbox holds {files}, not one message")
        path = os.path.join(outbox, files[0])
        if os.stat(path).st_mode & 0o777 != 0o600:
            fail(f"the message {path} is open to others: {oct(os.stat(path).st_mode)}")
        with open(path, "rb") as f:
            message = email.message_from_bytes(f.read())
        to = [a.strip() for a in (message["To"] or "").split(",")]
        if sorted(to) != ["ada@example.org", "charles@example.org"]:
            fail(f"the message goes to {to}:\n{message}")
        body = message.get_payload()
        lines = [l for l in body.splitlines() if l.strip()]
        described = [l for l in lines if "Lovelace" in l or "Babbage" in l]
        if len(described) != 2:
            fail(f"the message's text does not describe the two entries:\n{body}")
        book.save_as(display, window, work, "dialmail", text)
        book.exit_saving(display, window, proc, text)
        print("e2e dial and mail: passed")


if __name__ == "__main__":
    main()
