#!/usr/bin/python3
"""Writes the icon strips of the book's toolbar (24-bit BMP files).

    /usr/bin/python3 art/mkglyphs.py art      (run from book/res)

glyphs_small.bmp (bitmap 1 of falmiven.rc, icon size 2) and
glyphs_shaded.bmp (bitmap 1 of falmi8en.rc, icon size 3): 20 cells of
16 x 15 pixels side by side, cell n the picture of icon index n of
bars/macro.tbl: 0 new book, 1 open, 2 save, 3 print, 4 cut, 5 copy, 6 paste,
7 new address, 8 new appointment, 9 new note, 10 page back, 11 page forward,
12 today, 13 find, 14 float or dock, 15 dock left, 16 dock top, 17 help,
18 paste the time, 19 paste the date. The shaded strip has a warmer face
and each picture shaded from light at the top.
"""

import os
import struct
import sys

W, H, COUNT = 16, 15, 20
FACE = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 64, 160)
GREEN = (0, 128, 64)
RED = (176, 32, 32)
BROWN = (128, 80, 16)


def bmp(width, height, pixel):
    stride = (width * 3 + 3) // 4 * 4
    rows = b""
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(width)))
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(rows), 0, 0, 54) + header + rows


def box(x, y, l, t, r, b):
    return (x in (l, r) and t <= y <= b) or (y in (t, b) and l <= x <= r)


def arrow(x, y, right):
    d = (12 - x) if right else (x - 3)
    return 0 <= d <= 5 and abs(y - 7) <= d or (3 <= x <= 12 and y == 7)


def icon(n, x, y):
    if n == 0:
        return INK if box(x, y, 3, 1, 12, 13) else None
    if n == 1:
        return BROWN if box(x, y, 1, 4, 14, 12) or (y == 3 and 1 <= x <= 6) else None
    if n == 2:
        return BLUE if box(x, y, 2, 2, 13, 13) or (4 <= x <= 11 and y == 4) else None
    if n == 3:
        return INK if box(x, y, 2, 6, 13, 11) or box(x, y, 4, 2, 11, 6) else None
    if n == 4:
        return INK if (x - 3 == y - 2 or x - 3 == 12 - y) and 2 <= y <= 12 and 3 <= x <= 13 else None
    if n == 5:
        return INK if box(x, y, 2, 2, 9, 10) or box(x, y, 6, 5, 13, 13) else None
    if n == 6:
        return BROWN if box(x, y, 3, 2, 12, 13) or (6 <= x <= 9 and y == 1) else None
    if n == 7:
        return GREEN if box(x, y, 2, 3, 13, 12) or (y == 6 and 5 <= x <= 10) or (y == 9 and 5 <= x <= 10) else None
    if n == 8:
        return RED if box(x, y, 2, 3, 13, 13) or y == 6 and 2 <= x <= 13 else None
    if n == 9:
        return BLUE if box(x, y, 3, 1, 12, 13) or (y in (4, 7, 10) and 5 <= x <= 10) else None
    if n == 10:
        return BLUE if arrow(x, y, False) else None
    if n == 11:
        return BLUE if arrow(x, y, True) else None
    if n == 12:
        return RED if box(x, y, 3, 3, 12, 12) or (7 <= x <= 8 and 5 <= y <= 10) else None
    if n == 13:
        return INK if (4 <= x <= 10 and 2 <= y <= 8 and (x - 7) ** 2 + (y - 5) ** 2 in range(7, 13)) or \
            (x == y + 1 and 9 <= x <= 13) else None
    if n == 14:
        return INK if box(x, y, 4, 4, 13, 11) or box(x, y, 1, 1, 8, 6) else None
    if n == 15:
        return GREEN if box(x, y, 1, 1, 14, 13) or (2 <= x <= 4 and 2 <= y <= 12) else None
    if n == 16:
        return GREEN if box(x, y, 1, 1, 14, 13) or (2 <= y <= 4 and 2 <= x <= 13) else None
    if n == 17:
        return BLUE if (box(x, y, 5, 1, 10, 5) and not (x == 5 and y == 5)) or (x in (7, 8) and 6 <= y <= 9) or \
            (x in (7, 8) and y == 12) else None
    if n == 18:
        return INK if (x - 7) ** 2 + (y - 7) ** 2 in range(30, 45) or (x == 7 and 3 <= y <= 7) or \
            (y == 7 and 7 <= x <= 10) else None
    if n == 19:
        return RED if box(x, y, 2, 2, 13, 13) or (y == 5 and 2 <= x <= 13) or (x in (5, 8, 11) and y in (8, 11)) else None
    return None


def strip(shaded):
    face = (212, 200, 176) if shaded else FACE

    def pixel(x, y):
        c = icon(x // W, x % W, y)
        if c is None:
            return face
        if shaded:
            k = (H - y) * 6
            return tuple(min(255, v + k) for v in c)
        return c
    return bmp(W * COUNT, H, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, shaded in (("glyphs_small.bmp", False), ("glyphs_shaded.bmp", True)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(strip(shaded))


if __name__ == "__main__":
    main()
