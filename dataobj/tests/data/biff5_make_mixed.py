#!/usr/bin/python3
# Writes two BIFF5 workbooks (the stream "Book" of a compound file, made by
# the GNOME structured-file library through python3-gi and gir1.2-gsf-1)
# whose column C mixes a date cell with labels and numbers of general and
# number formats, record by record from the published record layouts; the
# workbook driver's tests read them without a header row. Each is read back
# with python3-xlrd (1.2.0) and the cells' types checked, so the files are
# what another reader sees. Run from this directory with /usr/bin/python3.
#
#   biff5_mixed_title.xls   a title row (A "Scores", C a date, D a date),
#       then a row of labels "Column 1" .. "Column 4", then two rows:
#       "Ann", 7.2 (RK, general), a date; "Bob", 8.8 (number, format "0.0"),
#       a date: column D too holds its label between dates.
#   biff5_mixed_numbers.xls  column C: a date and time, 16 (RK, general),
#       11.511 (number, format "0.000"), the label "Column 3"; column D a date
#       and time in every row; column E a time, then a true/false value.
import struct

import gi

from biff_make_fixtures import bstr, rec, w

gi.require_version("Gsf", "1")
from gi.repository import Gsf  # noqa: E402

# XF indexes of the cells (0-15 are the style records and the default cell).
GENERAL, DATE, DATE_TIME, ONE_DECIMAL, THREE_DECIMALS, TIME = 15, 16, 17, 18, 19, 20
FORMATS = [(0, "General"), (14, "m/d/yy"), (22, "m/d/yy h:mm"), (20, "h:mm"), (164, "0.0"), (165, "0.000")]
CELL_FORMATS = [(DATE, 14), (DATE_TIME, 22), (ONE_DECIMAL, 164), (THREE_DECIMALS, 165), (TIME, 20)]


def xf(font, fmt, style):
    # font, format, type (bit 2: style) and parent, alignment, used
    # attributes, then colours and borders.
    kind = 0xFFF5 if style else 0x0001
    return rec(0x00E0, w(font, fmt, kind) + bytes([0x20, 0 if style else 0xF8]) + struct.pack("<II", 0x20C0, 0))


def label(row, col, text):
    raw = text.encode("cp1252")
    return rec(0x0204, w(row, col, GENERAL, len(raw)) + raw)


def number(row, col, xf_index, value):
    return rec(0x0203, w(row, col, xf_index) + struct.pack("<d", value))


def rk(row, col, xf_index, word):
    return rec(0x027E, w(row, col, xf_index) + struct.pack("<I", word))


def boolean(row, col, value):
    return rec(0x0205, w(row, col, GENERAL) + bytes([value, 0]))


def workbook(cells, columns, rows):
    font = rec(0x0031, w(200, 0, 0x7FFF, 400, 0) + bytes([0, 0, 0, 0]) + bstr("Arial"))
    globals_ = rec(0x0809, w(0x0500, 0x0005, 0x0DBB, 0x07CC)) + rec(0x0042, w(1252)) + font * 4
    globals_ += b"".join(rec(0x041E, w(n) + bstr(text)) for n, text in FORMATS)
    globals_ += b"".join(xf(0, 0, True) for _ in range(15)) + xf(0, 0, False)
    globals_ += b"".join(xf(0, fmt, False) for _, fmt in CELL_FORMATS)
    sheet_name = bstr("Sheet1")
    bound_length = 4 + 4 + 2 + len(sheet_name)
    eof = rec(0x000A)
    sheet_at = len(globals_) + bound_length + len(eof)
    globals_ += rec(0x0085, struct.pack("<I", sheet_at) + bytes([0, 0]) + sheet_name) + eof
    sheet = rec(0x0809, w(0x0500, 0x0010, 0x0DBB, 0x07CC)) + rec(0x0200, w(0, rows, 0, columns, 0))
    return globals_ + sheet + b"".join(cells) + eof


def save(path, stream):
    ole = Gsf.OutfileMSOle.new(Gsf.OutputStdio.new(path))
    child = ole.new_child("Book", False)
    child.write(stream)
    child.close()
    ole.close()


def title():
    return workbook([
        label(0, 0, "Scores"), number(0, 2, DATE, 36526.0), number(0, 3, DATE, 36527.0),
        label(1, 0, "Column 1"), label(1, 1, "Column 2"), label(1, 2, "Column 3"), label(1, 3, "Column 4"),
        label(2, 0, "Ann"), rk(2, 2, GENERAL, (720 << 2) | 3), number(2, 3, DATE, 36528.0),
        label(3, 0, "Bob"), number(3, 2, ONE_DECIMAL, 8.8), number(3, 3, DATE, 36529.0),
    ], columns=4, rows=4)


def numbers():
    return workbook([
        number(0, 2, DATE_TIME, 36600.5), number(0, 3, DATE_TIME, 36601.25), number(0, 4, TIME, 0.5),
        rk(1, 2, GENERAL, (16 << 2) | 2), number(1, 3, DATE_TIME, 36602.75), boolean(1, 4, 1),
        number(2, 2, THREE_DECIMALS, 11.511), number(2, 3, DATE_TIME, 36603.0),
        label(3, 2, "Column 3"), number(3, 3, DATE_TIME, 36604.5),
    ], columns=5, rows=4)


def check(path, want):
    """The cells' types as python3-xlrd reads them: (row, col) -> type."""
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    for (row, col), kind in want.items():
        got = sheet.cell_type(row, col)
        assert got == kind, (path, row, col, got, kind)


TEXT, NUMBER, DATE_CELL, BOOLEAN = 1, 2, 3, 4
save("biff5_mixed_title.xls", title())
check("biff5_mixed_title.xls", {(0, 2): DATE_CELL, (1, 2): TEXT, (2, 2): NUMBER, (3, 2): NUMBER, (2, 3): DATE_CELL})
save("biff5_mixed_numbers.xls", numbers())
check("biff5_mixed_numbers.xls", {(0, 2): DATE_CELL, (1, 2): NUMBER, (2, 2): NUMBER, (3, 2): TEXT,
                                  (1, 3): DATE_CELL, (0, 4): DATE_CELL, (1, 4): BOOLEAN})
