#!/usr/bin/python3
"""End-to-end test of anniversaries and to-do items showing through into
the calendar, on an X server of its own.

The book that File New makes opens on today's page of its Calendar; no text
on it is in the second colour (dark blue), the colour of entries shown from
other sections. Entry > Create > Anniversary... makes "Ada's birthday" on
today's month and day in 1992 (a leap year: 29 February too), and Entry >
Create > To Do Item... makes "Pay taxes", begun and due today. Section >
Today turns back to today's page: it shows two lines of dark blue text, the
anniversary above the item. Section > Show Through... opens the dialog on
the Calendar, whose sources are the Anniversaries and the To Do list, both
chosen; the To Do list is taken off (Tab to the list, Down, Space) and Enter
keeps it: today's page shows the anniversary's line alone, where it was.
Screenshots are kept in the work folder while the test runs.

    e2e_yearly_test.py LAUNCHER
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, screenshot, xdotool  # noqa: E402
from e2e_test import (FRAME, BookSession, press_closing_key, settled_pages, settled_pixels,  # noqa: E402
                      wait_for_window, window_names)

SECOND_COLOUR = bytes((0, 0, 128))  # the texts of entries shown through from another section


def blue_bands(pages, row_bytes):
    """The runs of rows of a pages_area capture that hold second-colour
    pixels, as (first row, last row)."""
    bands = []
    for y in range(len(pages) // row_bytes):
        row = pages[y * row_bytes:(y + 1) * row_bytes]
        if any(row[x:x + 3] == SECOND_COLOUR for x in range(0, row_bytes, 3)):
            if bands and bands[-1][1] == y - 1:
                bands[-1] = (bands[-1][0], y)
            else:
                bands.append((y, y))
    return bands


def menu(display, window, rights, keys):
    """The menu bar's menu rights places on from File, then keys in it."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    if rights:
        xdotool(display, "key", "--window", window, *(["Right"] * rights))
    xdotool(display, "key", "--window", window, *keys)


def create_entry(display, window, work, downs, title, fields, text):
    """Entry > Create's item downs places down, whose dialog is named title;
    the fields typed one after the other (Tab between them), Enter stores."""
    menu(display, window, 3, ["c"] + ["Down"] * downs + ["Return"])
    dialog = wait_for_window(display, f"^{title}$")
    if not dialog:
        fail(f"Entry > Create showed no \"{title}\" dialog {window_names(display)}:\n{text()}")
    settled_pixels(display, dialog, os.path.join(work, "dialog.png"))
    xdotool(display, "windowfocus", "--sync", dialog)
    for i, value in enumerate(fields):
        if i:
            xdotool(display, "key", "--window", dialog, "Tab")
        xdotool(display, "type", "--window", dialog, value)
    press_closing_key(display, "Return")
    if not wait_for_window(display, f"^{title}$", gone=True):
        fail(f"the \"{title}\" dialog stayed after Enter:\n{text()}")


def main():
    with BookSession("e2e_yearly_test.py", "almerind-yearly-") as session:
        display, work, text = session.display, session.work, session.text
        window = session.start()
        xdotool(display, "windowfocus", "--sync", window)
        # Today's page: page n of the calendar is day n of the year (from
        # 0); even pages are on the right.
        now = time.localtime()
        on_left = (now.tm_yday - 1) % 2 == 1
        png = os.path.join(work, "today.png")
        today = settled_pages(display, window, png, lambda p: True, text, on_left)
        width, height, _ = screenshot(display, window, png)
        # A row of the page as pages_area cuts it out.
        left, right = (width // 5, width // 2) if on_left else (width * 3 // 5, width - FRAME)
        row_bytes = (right - left) * 3
        if blue_bands(today, row_bytes):
            fail(f"a new book's calendar page shows entries of other sections (see {png})")

        day = f"{now.tm_mon}/{now.tm_mday}"
        create_entry(display, window, work, 3, "New Anniversary", [f"{day}/1992", "Ada's birthday"], text)
        create_entry(display, window, work, 4, "New To Do Item",
                     [f"{day}/{now.tm_year}", f"{day}/{now.tm_year}", "Pay taxes"], text)

        # Section > Today.
        menu(display, window, 4, ["t"])
        both_png = os.path.join(work, "both.png")
        both = settled_pages(display, window, both_png, lambda p: len(blue_bands(p, row_bytes)) >= 2, text, on_left)
        bands = blue_bands(both, row_bytes)
        if len(bands) != 2:
            fail(f"today's page shows {len(bands)} lines in the second colour, not the anniversary and the item "
                 f"(see {both_png})")

        # Section > Show Through...: the To Do list (the second source)
        # taken off.
        menu(display, window, 4, ["h"])
        dialog = wait_for_window(display, "^Show Through$")
        if not dialog:
            fail(f"Section > Show Through... showed no dialog {window_names(display)}:\n{text()}")
        settled_pixels(display, dialog, os.path.join(work, "showthrough.png"))
        xdotool(display, "windowfocus", "--sync", dialog)
        xdotool(display, "key", "--window", dialog, "Tab", "Down", "space")
        settled_pixels(display, dialog, os.path.join(work, "todo_off.png"))
        press_closing_key(display, "Return")
        if not wait_for_window(display, "^Show Through$", gone=True):
            fail(f"the show-through dialog stayed after Enter:\n{text()}")
        xdotool(display, "windowfocus", "--sync", window)
        one_png = os.path.join(work, "anniversary_only.png")
        one = settled_pages(display, window, one_png, lambda p: len(blue_bands(p, row_bytes)) < 2, text, on_left)
        if blue_bands(one, row_bytes) != bands[:1]:
            fail(f"with the To Do list taken off, today's page does not show the anniversary alone where it was "
                 f"(see {both_png}, {one_png})")
        print("e2e yearly: passed")


if __name__ == "__main__":
    main()
