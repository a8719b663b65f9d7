#!/usr/bin/python3
"""Writes sheet_section.bin: the data-sheet section of the sample sheet, as
the chart stream's record table gives it, encoded here independently of the
engine. Made once with:

    /usr/bin/python3 chart/tests/data/make_sheet_section.py chart/tests/data/sheet_section.bin

The sample sheet: series store with category labels in column 0 (rows 1-3),
series names in row 0 (columns 1-4), the values 20 10 15 12 / 30 25 27 29 /
25 15 21 17 in columns 1-4, rows 1-3; extras store with the text "Title" at
(31, 31) and the number 2.5 at (36, 2); header value 7.
"""
import struct
import sys

NAMES = ["North", "South", "East", "West"]
CATEGORIES = ["Q1", "Q2", "Q3"]
VALUES = [[20, 10, 15, 12], [30, 25, 27, 29], [25, 15, 21, 17]]


def record(kind, body):
    return struct.pack("<HH", kind, len(body)) + body


def text(s):
    return s.encode("utf-16-le") + b"\0\0"


def cells_in_store_order(cells):
    # Blocks of 8 x 8 in (base column, base row) order; inside a block column
    # by column, row by row.
    def key(cell):
        (column, row), _ = cell
        return (column // 8 * 8, row // 8 * 8, column % 8, row % 8)
    return sorted(cells.items(), key=key)


def store_records(cells, text_kind, number_kind):
    out = b""
    for (column, row), value in cells_in_store_order(cells):
        position = struct.pack("<HH", column, row)
        if isinstance(value, str):
            out += record(text_kind, position + text(value))
        else:
            out += record(number_kind, position + struct.pack("<d", float(value)))
    return out


def main():
    series = {}
    for i, name in enumerate(NAMES):
        series[(i + 1, 0)] = name
    for i, name in enumerate(CATEGORIES):
        series[(0, i + 1)] = name
    for r, row in enumerate(VALUES):
        for c, v in enumerate(row):
            series[(c + 1, r + 1)] = v
    extras = {(31, 31): "Title", (36, 2): 2.5}
    data = record(10989, struct.pack("<HH", 1, 7))
    data += store_records(series, 10987, 10986)
    data += store_records(extras, 10985, 10984)
    data += record(10988, b"")
    with open(sys.argv[1], "wb") as f:
        f.write(data)


main()
