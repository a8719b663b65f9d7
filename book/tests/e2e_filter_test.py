#!/usr/bin/python3
"""End-to-end test of a filter chosen from the filters menu, on an X server
of its own.

The book that File New makes opens on today's page of its Calendar. Two
appointments are made on the right-hand page through the new-appointment
dialog (a double-click on the page): "Gym" at 09:00, then "Dentist" at
11:00, and the page's pixels are kept after each. The book is saved and
closed. The test's fixture then writes one filter into the saved file (the
sqlite3 module): "Gym only", shown in the filters menu, one line on the
Calendar's tab: its "Text" field contains "Gym". The book is opened again;
View > Apply Filter > 1 applies the filter, and the page shows what it
showed with the Gym entry alone (the same pixels); View > Clear Filter
brings the Dentist entry back. The same filter is then made in the
filters dialog (View > Filters..., New: its name, shown in the menu, the
line's cells clicked in the grid and typed) and OK there applies it: the
page shows the Gym entry alone again. Screenshots are kept in the work
folder while the test runs.

    e2e_filter_test.py LAUNCHER
"""

import os
import sqlite3
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, screenshot, xdotool  # noqa: E402
from e2e_test import (BookSession, exit_book, exit_saving, new_appointment, press_closing_key, save_as,  # noqa: E402
                      settled_pages, settled_pixels, wait_for_window)

DIVIDER = 0xFEFFFFFC  # the section type of a tab's divider
DIARY = 0x100  # the table type of a calendar's entries
WHITE = bytes((255, 255, 255))
BLACK = bytes((0, 0, 0))
WIDTHS = (26, 26, 20, 18, 10)  # the grid's columns, in percent of its width


def write_filter(path):
    """The fixture's filter, written into the closed book: one line on the
    Calendar's tab, its "Text" field containing "Gym"; listed in the menu."""
    db = sqlite3.connect(path)
    try:
        def table(name):
            return db.execute("SELECT id FROM rs_tables WHERE name = ?", (name,)).fetchone()[0]

        def value(record, field):
            row = db.execute("SELECT value FROM rs_values WHERE record_id = ? AND field = ?",
                             (record, field)).fetchone()
            return bytes(row[0]) if row else None

        tab = None
        for (record,) in db.execute("SELECT id FROM rs_records WHERE table_id = ?", (table("__SECTIONS"),)):
            if value(record, 4) == struct.pack("<I", DIVIDER) and value(record, 2) == b"Calendar\0":
                tab = record
        if tab is None:
            fail(f"the saved book {path} has no Calendar tab")
        # The calendar's entries: the table of the diary type.
        fields = db.execute("SELECT f.number FROM rs_fields f JOIN rs_tables t ON f.table_id = t.id "
                            "WHERE t.type = ? AND f.name = 'Text'", (DIARY,)).fetchall()
        if len(fields) != 1:
            fail(f"the saved book {path} has no single calendar table with a Text field: {fields}")
        text_field = fields[0][0]
        cursor = db.execute("INSERT INTO rs_records(table_id) VALUES(?)", (table("__FILTER"),))
        record = cursor.lastrowid
        values = {
            2: b"Gym only\0",
            3: struct.pack("<q", tab),
            4: str(text_field).encode() + b"\0\0",
            5: b"contains\0\0",
            6: b"Gym\0\0",
            7: b"\0\0",
            8: struct.pack("<H", 1),
            9: struct.pack("<I", 1),
        }
        db.executemany("INSERT INTO rs_values(record_id, field, value) VALUES(?, ?, ?)",
                       [(record, field, v) for field, v in values.items()])
        db.commit()
    finally:
        db.close()


def grid_cells(pixels, width, height):
    """The filter grid of a "New Filter" screenshot: its left and right
    edges, the top of its first line and the height of a line. The lines
    are white cells under the grey titles, ruled in black; found down the
    Test column, which holds no editor at the start."""
    def at(x, y):
        return pixels[(y * width + x) * 3:(y * width + x + 1) * 3]
    x = width * 60 // 100
    top = next((y for y in range(40, height) if at(x, y) == WHITE), None)
    if top is None:
        fail("the New Filter dialog shows no grid")
    rule = next(y for y in range(top, height) if at(x, y) == BLACK)
    middle = (top + rule) // 2
    left = next(x for x in range(width) if at(x, middle) == WHITE)
    right = next(x for x in range(width - 1, 0, -1) if at(x, middle) == WHITE)
    return left, right, top, rule - top + 1


def make_filter_in_dialog(display, window, work, text):
    """View > Filters..., New: the name, shown in the menu, one line typed
    into the grid's cells (each clicked first), OK; OK in the filters
    dialog applies the new filter."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+v")
    xdotool(display, "key", "--window", window, "i")
    filters = wait_for_window(display, "^Filters$")
    if not filters:
        fail(f"View > Filters... showed no filters dialog:\n{text()}")
    settled_pixels(display, filters, os.path.join(work, "filters.png"))
    xdotool(display, "windowfocus", "--sync", filters)
    xdotool(display, "key", "--window", filters, "alt+n")
    editor = wait_for_window(display, "^New Filter$")
    if not editor:
        fail(f"New in the filters dialog showed no New Filter dialog:\n{text()}")
    png = os.path.join(work, "new_filter.png")
    settled_pixels(display, editor, png)
    width, height, pixels = screenshot(display, editor, png)
    left, right, top, line = grid_cells(pixels, width, height)
    xdotool(display, "windowfocus", "--sync", editor)
    y = top + line // 2
    start = left
    for column, typed in enumerate(("Calendar", "Text", "contains", "Gym")):
        x = start + (right - left) * WIDTHS[column] // 200
        start += (right - left) * WIDTHS[column] // 100
        xdotool(display, "mousemove", "--window", editor, str(x), str(y), "click", "1")
        # The cell's editor must be up before the keys arrive: on a loaded
        # machine the first letters would otherwise reach the grid itself.
        settled_pixels(display, editor, os.path.join(work, "new_filter_cell.png"))
        xdotool(display, "type", "--window", editor, typed)
    xdotool(display, "key", "--window", editor, "alt+n")
    xdotool(display, "type", "--window", editor, "Gym again")
    xdotool(display, "key", "--window", editor, "alt+s")
    typed_png = os.path.join(work, "new_filter_typed.png")
    settled_pixels(display, editor, typed_png)
    press_closing_key(display, "Return")
    if not wait_for_window(display, "^New Filter$", gone=True):
        fail(f"the New Filter dialog stayed after Enter (see {typed_png}):\n{text()}")
    xdotool(display, "windowfocus", "--sync", filters)
    settled_pixels(display, filters, os.path.join(work, "filters_new.png"))
    press_closing_key(display, "Return")
    if not wait_for_window(display, "^Filters$", gone=True):
        fail(f"the filters dialog stayed after Enter:\n{text()}")


def main():
    with BookSession("e2e_filter_test.py", "almerind-filter-") as session:
        display, work, text = session.display, session.work, session.text
        window = session.start()
        xdotool(display, "windowfocus", "--sync", window)
        empty_png = os.path.join(work, "empty.png")
        empty = settled_pages(display, window, empty_png, lambda p: True, text)
        width, height, _ = screenshot(display, window, empty_png)
        x = int(width * 0.72)
        new_appointment(display, window, work, x, int(height * 0.6), "09:00", "Gym", text)
        gym_png = os.path.join(work, "gym.png")
        gym = settled_pages(display, window, gym_png, lambda p: p != empty, text)
        new_appointment(display, window, work, x, int(height * 0.85), "11:00", "Dentist", text)
        both_png = os.path.join(work, "both.png")
        both = settled_pages(display, window, both_png, lambda p: p != gym, text)
        saved = save_as(display, window, work, "filters", text)
        exit_book(display, window, session.proc, text)

        write_filter(saved)
        window = session.start(args=[saved], idle="idle2")
        xdotool(display, "windowfocus", "--sync", window)
        opened_png = os.path.join(work, "opened.png")
        opened = settled_pages(display, window, opened_png, lambda p: True, text)
        if opened != both:
            fail(f"the book opened again on another page (see {both_png}, {opened_png})")
        # View > Apply Filter > 1: the first shown filter.
        xdotool(display, "key", "--window", window, "alt+v")
        xdotool(display, "key", "--window", window, "a")
        xdotool(display, "key", "--window", window, "1")
        filtered_png = os.path.join(work, "filtered.png")
        settled_pages(display, window, filtered_png, lambda p: p != both, text)
        filtered = settled_pages(display, window, filtered_png, lambda p: True, text)
        if filtered != gym:
            fail(f"with the filter the page does not show the Gym entry alone (see {gym_png}, {filtered_png})")
        # View > Clear Filter: both entries again.
        xdotool(display, "key", "--window", window, "alt+v")
        xdotool(display, "key", "--window", window, "l")
        settled_pages(display, window, os.path.join(work, "cleared.png"), lambda p: p == both, text)
        # The same filter made in the filters dialog is applied by its OK.
        make_filter_in_dialog(display, window, work, text)
        made_png = os.path.join(work, "made.png")
        settled_pages(display, window, made_png, lambda p: p == gym, text)
        exit_saving(display, window, session.proc, text)
        print("e2e filter: passed")


if __name__ == "__main__":
    main()
