#!/usr/bin/python3
"""End-to-end test of a worksheet over a table of a million records in the
real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_million_test.py PROGRAM

The test writes a dBASE-style table of 1,000,000 customers (CUSTNO the
record's number, NAME ten capital letters) and opens it. View > New
Worksheet... makes a worksheet of CUSTNO and NAME. The worksheet's scroll
handle dragged to the bottom of its bar shows the last customer: its row,
selected with the mouse and copied with Edit > Copy, reads 1000000 and its
name. A click on NAME's heading and Sort > Sort Ascending put the records
in order of their names: the first row is the one sqlite3 puts first when
it orders the same rows by name (python3's sqlite3 module, the records in
their order where names tie). Find > Show All Records shows customer 1
first again, and Page Down pages the rows: the first row shown is then a
later customer. Every step ends within the usual wait for the program to go
idle. File > Exit without saving ends the program cleanly.
"""

import os
import random
import sqlite3
import struct
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import worksheet_cells  # noqa: E402,F401  (puts the shared test folders on the module path)
from xsession import check_tools, fail, idle_count, start_xvfb, xdotool  # noqa: E402
from e2e_test import (MENU_BAR_BOTTOM, Program, exit_without_saving, frame_window, grid_geometry,  # noqa: E402
                      make_worksheet, screenshot, settled_shot, wait_for)
from e2e_crosstab_test import clipboard, crosstab_lines  # noqa: E402

RECORDS = 1_000_000
NAME_WIDTH = 20
WHITE, NAVY, BLACK = bytes((255, 255, 255)), bytes((0, 0, 128)), bytes((0, 0, 0))


_NAMES = []


def names():
    """The names of the records, ten capital letters each (the same order
    by byte and by the program's collation), from a fixed seed: index 0 is
    record 1's."""
    if not _NAMES:
        letters = bytes(ord("A") + b % 26 for b in range(256))
        raw = random.Random(152).randbytes(10 * RECORDS).translate(letters)
        _NAMES.extend(raw[10 * k:10 * k + 10].decode() for k in range(RECORDS))
    return _NAMES


def name_of(number):
    return names()[number - 1]


def write_table(path):
    """A dBASE III table of CUSTNO (N 7) and NAME (C 20), written straight
    to the file."""
    fields = [(b"CUSTNO", b"N", 7), (b"NAME", b"C", NAME_WIDTH)]
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(width for _, _, width in fields)
    header = bytearray(32)
    header[0] = 0x03
    header[1:4] = bytes((126, 1, 1))
    struct.pack_into("<IHH", header, 4, RECORDS, header_length, record_length)
    header[29] = 0x57
    for name, kind, width in fields:
        d = bytearray(32)
        d[:len(name)] = name
        d[11] = kind[0]
        d[16] = width
        header += d
    header += b"\x0d"
    pad = " " * (NAME_WIDTH - 10)
    with open(path, "wb") as f:
        f.write(header)
        f.write("".join(f" {number:7d}{name}{pad}" for number, name in enumerate(names(), 1)).encode())
        f.write(b"\x1a")


def first_by_name():
    """sqlite3's first row of the same records ordered by name (ties in
    record order): (number, name)."""
    db = sqlite3.connect(":memory:")
    db.execute("CREATE TABLE t(custno INTEGER, name TEXT)")
    db.executemany("INSERT INTO t VALUES(?, ?)", enumerate(names(), 1))
    row = db.execute("SELECT custno, name FROM t ORDER BY name, rowid LIMIT 1").fetchone()
    db.close()
    return row


def vertical_bar(pixels, width, height, rows):
    """The worksheet's vertical scroll bar: (x, thumb top, lower arrow's
    top). The bar stands at the right edge of the document window, whose
    caption is the navy band below the menu bar that ends short of the
    frame's edge; down the bar's middle, below the split box, the raised
    edges (white) are met in turn: the upper arrow's, the thumb's, the
    lower arrow's."""

    def at(x, y):
        return pixels[3 * (y * width + x):3 * (y * width + x) + 3]

    right = None
    for y in range(MENU_BAR_BOTTOM, rows[0][0]):
        if at(width // 2, y) == NAVY:
            x = width // 2
            while x + 1 < width and at(x + 1, y) == NAVY:
                x += 1
            if x < width - 10:
                right = x
                break
    if right is None:
        return None
    x = right - 7  # the bar's middle: bars are 15 pixels wide inside the window's edge
    # Down from the caption: the split box (a black block) stands above
    # the bar.
    y, black = MENU_BAR_BOTTOM, 0
    while y < height and black < 4:
        black = black + 1 if at(x, y) == BLACK else 0
        y += 1
    edges, inside = [], False
    for y in range(y, height):
        white = at(x, y) == WHITE
        if white and not inside:
            edges.append(y)
        inside = white
    return (x, edges[1], edges[2]) if len(edges) >= 3 else None


def copied_row(p, display, window, work, sheet_rows, columns, row, name):
    """The cells of one shown row, selected by a drag across them and copied
    with Edit > Copy: their texts (an empty list when nothing came)."""
    top, bottom = sheet_rows[row]
    y = str((top + bottom) // 2)
    seen = idle_count(p.idle_file)
    # From NAME back to CUSTNO: a press on the current cell (the first
    # cell after a sort) would edit it.
    xdotool(display, "mousemove", "--window", window, str((columns[1][0] + columns[1][1]) // 2), y)
    xdotool(display, "mousedown", "1")
    time.sleep(0.2)
    xdotool(display, "mousemove", "--window", window, str((columns[0][0] + columns[0][1]) // 2), y)
    time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    time.sleep(0.3)
    copied = {}

    def cells():
        p.keys(display, window, "alt+e", "c")
        lines = crosstab_lines(clipboard(display))
        copied["cells"] = [cell.strip() for cell in lines[-1]] if lines else []
        return len(copied["cells"]) == 2

    wait_for(cells)
    settled_shot(display, window, work, name)
    return copied["cells"]


def drive(p, display, work, window):
    sheet = make_worksheet(p, display, window, work, "Million", ("alt+a", "alt+a"))
    width, height, pixels = screenshot(display, window, os.path.join(work, "sheet.png"))
    columns, rows = grid_geometry(pixels, width, height)
    if len(columns) != 2 or len(rows) < 5:
        fail(f"the worksheet shows columns {columns} and rows {rows} (see {work}/sheet.png):\n{p.errors()}")
    first = copied_row(p, display, window, work, rows, columns, 0, "first")
    if first != ["1", name_of(1)]:
        fail(f"the first row copies as {first}, not customer 1 (see {work}/first.png):\n{p.errors()}")

    # The scroll handle dragged to the bottom of the bar.
    pixels = settled_shot(display, window, work, "before_drag")
    bar = vertical_bar(pixels, width, height, rows)
    if not bar:
        fail(f"no vertical scroll bar right of the cells (see {work}/before_drag.png)")
    x, thumb, lower = bar
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(thumb + 4))
    xdotool(display, "mousedown", "1")
    for k in (1, 2, 3, 4):
        time.sleep(0.2)
        xdotool(display, "mousemove", "--window", window, str(x), str(thumb + 4 + (lower - 2 - thumb - 4) * k // 4))
    time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    end = settled_shot(display, window, work, "end", lambda shown: shown != pixels)
    _, end_rows = grid_geometry(end, width, height)
    if not end_rows:
        fail(f"no rows shown after the handle went to the end (see {work}/end.png):\n{p.errors()}")
    last = copied_row(p, display, window, work, end_rows, columns, len(end_rows) - 1, "last")
    if last != [str(RECORDS), name_of(RECORDS)]:
        fail(f"after the handle went to the end the last row shown copies as {last}, not customer "
             f"{RECORDS} (see {work}/end.png, {work}/last.png):\n{p.errors()}")

    # Sort by NAME: the first row is sqlite3's first.
    expected = first_by_name()
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str((columns[1][0] + columns[1][1]) // 2), str(rows[0][0] - 6))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    p.keys(display, window, "alt+s", "a")
    shown = settled_shot(display, window, work, "sorted")
    _, sorted_rows = grid_geometry(shown, width, height)
    # The column stays selected across the sort: a click on the second
    # row's CUSTNO (Escape ends an edit it opens) takes the band away.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str((columns[0][0] + columns[0][1]) // 2),
            str((sorted_rows[-1][0] + sorted_rows[-1][1]) // 2))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    p.keys(display, window, "Escape")
    shown = settled_shot(display, window, work, "sorted", lambda s: s != shown)
    _, sorted_rows = grid_geometry(shown, width, height)
    top = copied_row(p, display, window, work, sorted_rows, columns, 0, "sorted_first")
    if top != [str(expected[0]), expected[1]]:
        fail(f"after Sort > Sort Ascending by NAME the first row copies as {top}, not sqlite3's first "
             f"{list(expected)} (see {work}/sorted.png):\n{p.errors()}")

    # Show All Records: customer 1 first again; Page Down pages on.
    p.keys(display, window, "alt+i", "a")
    shown = settled_shot(display, window, work, "all")
    _, all_rows = grid_geometry(shown, width, height)
    again = copied_row(p, display, window, work, all_rows, columns, 0, "all_first")
    if again != ["1", name_of(1)]:
        fail(f"after Show All Records the first row copies as {again}, not customer 1 "
             f"(see {work}/all.png):\n{p.errors()}")
    p.keys(display, window, "Escape")
    p.keys(display, window, "Next")
    paged = settled_shot(display, window, work, "paged")
    _, paged_rows = grid_geometry(paged, width, height)
    down = copied_row(p, display, window, work, paged_rows, columns, 0, "paged_first")
    if len(down) != 2 or not down[0].isdigit() or int(down[0]) < len(all_rows) - 1:
        fail(f"after Page Down the first row copies as {down}, not a customer a page further on "
             f"(see {work}/paged.png):\n{p.errors()}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_million_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-million-") as work:
            table = os.path.join(work, "customers.dbf")
            write_table(table)
            p = Program(program, display, work, [table])
            p.wait_idle()
            window = frame_window(display)
            drive(p, display, work, window)
            exit_without_saving(p, display, window)
            errors = p.errors()
            if "Sanitizer" in errors or "runtime error" in errors:
                fail(f"the program reported errors:\n{errors}")
    finally:
        xvfb.kill()
    print("grid million records end to end: ok")


if __name__ == "__main__":
    main()
