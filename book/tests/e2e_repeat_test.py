#!/usr/bin/python3
"""End-to-end test of a repeating appointment, on an X server of its own.

The book that File New makes opens on today's page of its Calendar. A
double-click on the right-hand page opens the new-appointment dialog for
that page's day; "09:00" and "Gym" are typed and Enter stores the entry.
A right-click on the entry opens its menu, whose Repeat item (its mnemonic
R) opens the repeat dialog: a new pattern is weekly on the entry's weekday,
and a count of 4 (weeks) makes it end after four weeks; Enter keeps it.
Page Down turns a spread (two days) at a time (late in the year the entry
is made on a page forty days back, Page Up): seven turns on, two weeks
later, the right-hand page shows the entry again in the place it had (the
same pixels); fourteen turns on, past the four weeks, it does not.
Screenshots are kept in the work folder while the test runs.

    e2e_repeat_test.py LAUNCHER
"""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import check_tools, fail, screenshot, start_xvfb, xdotool  # noqa: E402
from e2e_test import (FRAME, TITLE, book_environment, changed_rows, new_appointment, pages_area,  # noqa: E402
                      press_closing_key, settled_pages, settled_pixels, start_book, wait_for_window, wait_idle)


def band(pages, width, x, top, bottom):
    """The entry's rows of a pages_area capture, from its left column on."""
    left, right = width * 3 // 5, width - FRAME
    stride = (right - left) * 3
    return b"".join(pages[(y - 60) * stride + (x - left) * 3:(y - 59) * stride] for y in range(top, bottom + 1))


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_repeat_test.py LAUNCHER")
    launcher = sys.argv[1]
    check_tools()
    work = tempfile.mkdtemp(prefix="almerind-repeat-")
    xvfb, display = start_xvfb()
    proc = None
    try:
        env = book_environment(display, work)
        errors = os.path.join(work, "stderr.txt")

        def text():
            with open(errors) as f:
                return f.read()

        proc = start_book(launcher, env, work, "idle", errors, [])
        wait_idle(display, proc, os.path.join(work, "idle"), text)
        window = wait_for_window(display, "^" + TITLE)
        if not window:
            fail(f"the book window is not on the screen:\n{text()}")
        xdotool(display, "windowfocus", "--sync", window)

        def turn(key, spreads, png):
            last = settled_pages(display, window, png, lambda p: True, text)
            for _ in range(spreads):
                xdotool(display, "key", "--window", window, key)
                last = settled_pages(display, window, png, lambda p, before=last: p != before, text)
            return last

        # The pages end with the year: late in the year the entry is made
        # forty days back, so that four weeks on are still pages of it.
        empty_png = os.path.join(work, "empty.png")
        empty = turn("Prior", 20 if time.localtime().tm_yday > 300 else 0, empty_png)
        width, height, _ = screenshot(display, window, empty_png)
        new_appointment(display, window, work, int(width * 0.72), int(height * 0.6), "09:00", "Gym", text)
        stored_png = os.path.join(work, "stored.png")
        stored = settled_pages(display, window, stored_png, lambda p: p != empty, text)
        found = changed_rows(empty, stored, width, height)
        if not found:
            fail(f"the page does not show the entry (see {stored_png})")
        x, top, bottom = found
        entry = band(stored, width, x, top, bottom)

        # The entry's menu: R is its Repeat item.
        xdotool(display, "mousemove", "--window", window, str(x + 4), str((top + bottom) // 2), "click", "3")
        time.sleep(0.5)
        xdotool(display, "key", "r")
        repeat = wait_for_window(display, "^Repeat$")
        if not repeat:
            fail(f"the entry's menu opened no repeat dialog:\n{text()}")
        settled_pixels(display, repeat, os.path.join(work, "repeat.png"))
        xdotool(display, "windowfocus", "--sync", repeat)
        # Alt+F chooses "For:"; the end date, then the count.
        xdotool(display, "key", "--window", repeat, "alt+f", "Tab", "Tab", "End", "shift+Home", "BackSpace")
        xdotool(display, "type", "--window", repeat, "4")
        settled_pixels(display, repeat, os.path.join(work, "four_weeks.png"))
        press_closing_key(display, "Return")
        if not wait_for_window(display, "^Repeat$", gone=True):
            fail(f"the repeat dialog stayed after Enter:\n{text()}")
        xdotool(display, "windowfocus", "--sync", window)

        later = os.path.join(work, "two_weeks_on.png")
        pages = turn("Next", 7, later)
        if band(pages, width, x, top, bottom) != entry:
            fail(f"two weeks on, the page does not show the entry again (see {stored_png}, {later})")
        past = os.path.join(work, "four_weeks_on.png")
        pages = turn("Next", 7, past)
        if band(pages, width, x, top, bottom) == entry:
            fail(f"four weeks on, past its end, the page still shows the entry (see {past})")
        print("e2e repeat: passed")
    finally:
        if proc and proc.poll() is None:
            proc.kill()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
