#!/usr/bin/python3
# Writes the hand-made BIFF3 and BIFF4 worksheet fixtures of the workbook
# driver's tests, record by record, from the published record layouts:
#   biff4_types.xls    header row, date/time/number formats, RK, MULRK,
#                      formulas with string, boolean and error results,
#                      boolean cells with and without the error byte, an
#                      index record that says where the XF records are
#   biff3_refmode.xls  no labels, reference mode R1C1, a row of blanks only
#   biff2.xls          a version 2 beginning-of-file record
# Run from this directory: /usr/bin/python3 biff_make_fixtures.py
import struct


def rec(rtype, data=b""):
    return struct.pack("<HH", rtype, len(data)) + data


def w(*values):
    return b"".join(struct.pack("<H", v) for v in values)


def bstr(text):
    raw = text.encode("cp1252")
    return bytes([len(raw)]) + raw


def cell(rtype, row, col, xf, payload):
    return rec(rtype, w(row, col, xf) + payload)


def number(row, col, xf, value):
    return cell(0x0203, row, col, xf, struct.pack("<d", value))


def label(row, col, text, xf=0):
    raw = text.encode("cp1252")
    return cell(0x0204, row, col, xf, w(len(raw)) + raw)


def boolerr(row, col, value, error=0):
    return cell(0x0205, row, col, 0, bytes([value, error]))


def rk(row, col, xf, word):
    return cell(0x027E, row, col, xf, struct.pack("<I", word))


def formula(rtype, row, col, xf, result):
    # result: 8 bytes; then option flags, 4 unused bytes (BIFF4/5) and an
    # empty token array.
    return cell(rtype, row, col, xf, result + w(0) + b"\0\0\0\0" + w(0))


def special(kind, value=0):
    return bytes([kind, 0, value, 0, 0, 0]) + w(0xFFFF)


def biff4():
    formats = ["General", "mm/dd/yy", "m/d/yy", "hh:mm", "yyyy", "MM/DD/YY"]
    head = rec(0x0409, w(0, 0x10, 0)) + rec(0x0042, w(1252))
    index_at = len(head)
    index_len = 4 + 16
    body = b"".join(rec(0x041E, w(0) + bstr(f)) for f in formats)
    xf_at = index_at + index_len + len(body)
    # XF i uses format i: font, format, type/protection/parent, alignment,
    # orientation and used attributes, background, borders.
    body += b"".join(rec(0x0443, bytes([0, i]) + w(0x0001) + bytes([0x20, 0]) + w(0) + b"\0" * 4)
                     for i in range(len(formats)))
    index = rec(0x020B, b"\0" * 4 + w(0, 5) + struct.pack("<I", xf_at) + b"\0" * 4)
    assert len(index) == index_len
    thirty = "A name of exactly thirty chars"
    assert len(thirty) == 30
    names = ["Name", "Stamp", "Day", "Clock", "Year", "Upper", "Flag", "Result", thirty]
    cells = rec(0x0200, w(0, 5, 0, len(names), 0))
    cells += b"".join(label(0, c, n) for c, n in enumerate(names))
    # Row 1: text, date and time, date by RK, time, year, upper-case format,
    # boolean, formula with a string result, date and time at midnight.
    cells += label(1, 0, "Ann")
    cells += number(1, 1, 1, 36525.5)
    cells += rk(1, 2, 2, (36526 << 2) | 2)
    cells += number(1, 3, 3, 0.75)
    cells += number(1, 4, 4, 2000.0)
    cells += number(1, 5, 5, 7.0)
    cells += boolerr(1, 6, 1)
    cells += formula(0x0406, 1, 7, 0, special(0))
    cells += rec(0x0207, w(5) + b"hello")
    cells += number(1, 8, 1, 36526.0)
    # Row 2: RK of 12.34 (bits 0 and 1 set), a boolean with its error byte
    # set (no value), a formula with a boolean result.
    cells += label(2, 0, "Bob")
    cells += rk(2, 5, 5, 1234 * 4 + 3)
    cells += boolerr(2, 6, 0x07, 1)
    cells += formula(0x0406, 2, 7, 0, special(1, 1))
    # Row 3: a formula with an error result (no value) and a number result;
    # a MULRK over columns 2-4 (date, time, year).
    cells += label(3, 0, "Cy")
    cells += formula(0x0406, 3, 7, 0, special(2, 7))
    cells += rec(0x00BD, w(3, 2) + w(2) + struct.pack("<I", (40000 << 2) | 2)
                 + w(3) + struct.pack("<I", 0x3FD00000) + w(4) + struct.pack("<I", (1999 << 2) | 2) + w(4))
    cells += formula(0x0406, 3, 5, 0, struct.pack("<d", 2.5))
    tail = rec(0x000A)
    return head + index + body + cells + tail


def biff3():
    out = rec(0x0209, w(0, 0x10))
    out += rec(0x000F, w(0))  # R1C1 references
    out += rec(0x001E, bstr("General")) + rec(0x001E, bstr("d-mmm-yy"))
    # XF records of BIFF3: font, format, then ten more bytes.
    out += rec(0x0243, bytes([0, 0]) + b"\0" * 10) + rec(0x0243, bytes([0, 1]) + b"\0" * 10)
    out += rec(0x0200, w(0, 4, 0, 4, 0))
    out += number(0, 0, 0, 1.5) + number(0, 1, 1, 35000.0) + boolerr(0, 2, 0) + label(0, 3, "x")
    out += cell(0x0201, 1, 0, 0, b"") + cell(0x0201, 1, 1, 0, b"")
    out += number(2, 0, 0, -4.0) + label(2, 3, "y")
    out += rec(0x000A)
    return out


def biff2():
    return rec(0x0009, w(2, 0x10)) + rec(0x000A)


if __name__ == "__main__":
    for name, data in (("biff4_types.xls", biff4()), ("biff3_refmode.xls", biff3()), ("biff2.xls", biff2())):
        with open(name, "wb") as f:
            f.write(data)
