#!/usr/bin/python3
"""Writes the icon bars' icon strip (a BMP file).

    /usr/bin/python3 mkicons.py DIR      (run from kestrane/res: art)

icons_small.bmp (bitmap 1 of the icon library kspicven.rc, icon type 2):
16 cells of 16 x 15 pixels side by side, cell n the picture of icon index n
of the bar files (kestrane/res/bars): 0-3 first, previous, next and last
record, 4 new record, 5 delete record, 6 find, 7 browse, 8 design, 9
preview, 10 pointer, 11 rectangle, 12 ellipse, 13 rounded rectangle, 14
line, 15 field; 24 bits.

icons_shaded.bmp (bitmap 1 of the icon library kspic8en.rc, icon type 3):
the same cells in many colours: a warmer face and each picture's colour
shaded from light at the top to its own colour at the bottom.
"""

import os
import sys

sys.dont_write_bytecode = True
from bmp24 import bmp  # noqa: E402

W, H, COUNT = 16, 15, 16
FACE = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 64, 160)
GREEN = (0, 128, 64)
RED = (176, 32, 32)


def arrow(x, y, right, tip, bar=None):
    d = (tip - x) if right else (x - tip)
    inside = 0 <= d <= 5 and abs(y - 7) <= d
    return inside or (bar is not None and x == bar and 2 <= y <= 12)


def icon(n, x, y):
    if n == 0:
        return BLUE if arrow(x, y, False, 5, 3) else None
    if n == 1:
        return BLUE if arrow(x, y, False, 5) else None
    if n == 2:
        return BLUE if arrow(x, y, True, 10) else None
    if n == 3:
        return BLUE if arrow(x, y, True, 10, 12) else None
    if n == 4:
        return GREEN if (x in (7, 8) and 3 <= y <= 11) or (y in (7,) and 3 <= x <= 12) else None
    if n == 5:
        return RED if 3 <= x <= 12 and (x - 3 == y - 3 or x - 3 == 11 - y) and 3 <= y <= 11 else None
    if n == 6:
        r = (x - 6) ** 2 + (y - 6) ** 2
        return BLUE if 9 <= r <= 18 or (x - y == 0 and 9 <= x <= 13) else None
    if n in (7, 8, 9):
        letter = {7: ["11110", "10001", "11110", "10001", "11110"],
                  8: ["11100", "10010", "10001", "10010", "11100"],
                  9: ["11110", "10001", "11110", "10000", "10000"]}[n]
        cx, cy = (x - 4) // 2, (y - 2) // 2
        return INK if 0 <= cx < 5 and 0 <= cy < 5 and letter[cy][cx] == "1" else None
    if n == 10:
        return INK if 3 <= y <= 12 and 4 <= x <= 4 + (y - 3) * 0.6 else None
    if n == 11:
        return INK if (x in (2, 13) and 3 <= y <= 11) or (y in (3, 11) and 2 <= x <= 13) else None
    if n == 12:
        v = ((x - 7.5) / 6) ** 2 + ((y - 7) / 4.5) ** 2
        return INK if 0.75 <= v <= 1.15 else None
    if n == 13:
        edge = (x in (2, 13) and 5 <= y <= 9) or (y in (3, 11) and 4 <= x <= 11)
        corner = (x, y) in {(3, 4), (12, 4), (3, 10), (12, 10)}
        return INK if edge or corner else None
    if n == 14:
        return INK if abs((x - 2) - (12 - y) * 1.1) < 0.8 and 2 <= x <= 13 else None
    if n == 15:
        return INK if (y in (4, 10) and 2 <= x <= 13) or (x in (2, 13) and 4 <= y <= 10) or \
            (y == 7 and 4 <= x <= 8) else None
    return None


def pixel(x, y):
    return icon(x // W, x % W, y) or FACE


SHADED_FACE = (212, 208, 200)


def shaded_pixel(x, y):
    ink = icon(x // W, x % W, y)
    if ink is None:
        return SHADED_FACE
    light = (H - 1 - y) / (H - 1) * 0.6
    return tuple(round(c + (255 - c) * light) for c in ink)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "art"
    with open(os.path.join(out, "icons_small.bmp"), "wb") as f:
        f.write(bmp(W * COUNT, H, pixel))
    with open(os.path.join(out, "icons_shaded.bmp"), "wb") as f:
        f.write(bmp(W * COUNT, H, shaded_pixel))


main()
