#!/usr/bin/python3
"""Builds the small worksheet fixtures of the worksheet driver tests by hand
from the published record layouts (no program in the distribution writes
these formats). Run from this directory: /usr/bin/python3 make_wks_fixtures.py

Every record: 16-bit type, 16-bit length, data; little-endian throughout.
"""
import struct


def rec(rtype, data=b""):
    return struct.pack("<HH", rtype, len(data)) + data


# --- WKS/WK1 family: cells begin with a format byte, 16-bit column and row.
def wk1_int(col, row, value, fmt=0xFF):
    return rec(13, struct.pack("<BHHh", fmt, col, row, value))


def wk1_num(col, row, value, fmt=0xFF):
    return rec(14, struct.pack("<BHHd", fmt, col, row, value))


def wk1_formula(col, row, value, fmt=0xFF):
    # value, then the formula's own bytes (a 16-bit size and the code).
    return rec(16, struct.pack("<BHHdH", fmt, col, row, value, 1) + b"\x03")


def wk1_label(col, row, text, fmt=0xFF):
    return rec(15, struct.pack("<BHH", fmt, col, row) + b"'" + text + b"\0")


def wk1_fixtures():
    # Header row 2; a number above it is no data; "Empty" names a column
    # without data; column 3 has data but no name.
    cells = [
        wk1_num(0, 0, 99),
        wk1_label(0, 2, b"Name"), wk1_label(1, 2, b"Born"), wk1_label(2, 2, b"Amount"),
        wk1_num(3, 2, 5), wk1_label(4, 2, b"Empty"),
        wk1_label(0, 3, b"Ann"), wk1_num(1, 3, 35000, fmt=0x79), wk1_int(2, 3, -12), wk1_num(3, 3, 1),
        wk1_label(0, 4, b"Bob"), wk1_num(1, 4, 59.5, fmt=0x79), wk1_formula(2, 4, 2.5),
        wk1_label(2, 5, b"7"),
        wk1_label(0, 6, b"Cy\xd7"),  # WK1 text: 0xD7 is the OE ligature
    ]
    data = rec(0, struct.pack("<H", 0x0406)) + b"".join(cells) + rec(1)
    open("wks_header.wk1", "wb").write(data)

    # A WKS file read without a header: names are column letters; a time
    # format; a column beyond Z; a non-finite formula holds no value.
    nan = struct.unpack("<d", b"\0\0\0\0\0\0\xf8\x7f")[0]
    cells = [
        wk1_label(0, 0, b"x"), wk1_num(1, 0, 0.5, fmt=0x77), wk1_num(27, 0, 3),
        wk1_formula(1, 1, nan), wk1_num(27, 1, 4),
    ]
    data = rec(0, struct.pack("<H", 0x0404)) + b"".join(cells) + rec(1)
    open("wks_plain.wks", "wb").write(data)


# --- WK3/WK4 family: cells begin with a 16-bit row, 8-bit sheet, 8-bit column.
def bof3(version, first_sheet, last_sheet):
    b = bytearray(26)
    struct.pack_into("<H", b, 0, version)
    b[6] = first_sheet
    b[10] = last_sheet
    return rec(0, bytes(b))


def label3(row, sheet, col, text):
    return rec(22, struct.pack("<HBB", row, sheet, col) + b"'" + text + b"\0")


def string3(row, sheet, col, text):
    return rec(26, struct.pack("<HBB", row, sheet, col) + text + b"\0")


def extended(value):
    """A 10-byte extended real: 64-bit mantissa with its leading bit, then
    sign and 15-bit exponent."""
    if value == 0:
        return bytes(10)
    import math
    m, e = math.frexp(abs(value))  # value = m * 2**e, 0.5 <= m < 1
    mantissa = int(m * (1 << 64))
    exponent = e - 1 + 16383
    top = exponent | (0x8000 if value < 0 else 0)
    return struct.pack("<QH", mantissa, top)


def number3(row, sheet, col, value):
    return rec(23, struct.pack("<HBB", row, sheet, col) + extended(value))


def small3(row, sheet, col, word):
    return rec(24, struct.pack("<HBBh", row, sheet, col, word))


def formula3(row, sheet, col, value):
    return rec(25, struct.pack("<HBB", row, sheet, col) + extended(value) + b"\x02\x00\x03")


def wk3_fixtures():
    name = rec(9, struct.pack("<H", 0) + b"Block".ljust(16, b"\0") + struct.pack("<HBBHBB", 1, 0, 0, 2, 0, 1))
    sheet_name = rec(27, struct.pack("<HBB", 14000, 1, 0) + b"Sales\0")
    # Format runs of row 1 of sheet 0: columns 0-1 general (a run with a
    # repeat byte), column 2 a date format.
    runs = rec(19, struct.pack("<BBH", 0, 0, 1) + bytes([0xFF, 0, 0, 0x80, 1]) + bytes([0x72, 0, 0, 0]))
    cells = [
        label3(0, 0, 0, b"Qty"), label3(0, 0, 1, b"Price"), label3(0, 0, 2, b"When"),
        small3(1, 0, 0, 6), number3(1, 0, 1, 2.5), number3(1, 0, 2, 35000),
        small3(2, 0, 0, 51), formula3(2, 0, 1, -4), number3(2, 0, 2, 35001.25),
        label3(0, 1, 0, b"Item"), string3(1, 1, 0, b"pen"), string3(2, 1, 0, b"ink"),
    ]
    data = bof3(0x1000, 0, 1) + name + sheet_name + runs + b"".join(cells) + rec(1)
    open("wks_sheets.wk3", "wb").write(data)

    data = bof3(0x1000, 0, 0) + rec(2, b"\x01") + label3(0, 0, 0, b"A") + rec(1)
    open("wks_password.wk3", "wb").write(data)


def wk4_fixtures():
    def number4(row, sheet, col, value):
        return rec(39, struct.pack("<HBBd", row, sheet, col, value))

    def scaled4(row, sheet, col, word):
        return rec(37, struct.pack("<HBBI", row, sheet, col, word))

    def run(rtype, n):
        return rec(rtype, struct.pack("<HHH", n, 0, 0))

    cells = [
        label3(0, 0, 0, b"Day"), label3(0, 0, 1, b"Val"),
        number4(1, 0, 0, 36000), scaled4(1, 0, 1, (5 << 6) | 18),
        number4(2, 0, 0, 36001), scaled4(2, 0, 1, (7 << 6) | 34),
    ]
    # Style area: sheet 0 / column 0 / rows 0-9 take a date format (code
    # 100); column 1 a plain one.
    styles = [
        rec(659), rec(2052),
        run(262, 1), run(262, 1), run(262, 10), rec(2049, struct.pack("<I", 0x80000000 | (100 << 16))),
        rec(263),
        run(2048, 1), run(262, 10), rec(2049, struct.pack("<I", 0)), rec(263), rec(263), rec(263),
        rec(659),
    ]
    data = bof3(0x1004, 0, 0) + rec(260) + b"".join(cells) + b"".join(styles) + rec(1)
    open("wks_styles.wk4", "wb").write(data)


wk1_fixtures()
wk3_fixtures()
wk4_fixtures()
