#!/usr/bin/python3
"""Writes the control kit's pictures (24-bit BMP strips of equal cells).

    /usr/bin/python3 mkcontrols.py DIR      (run from kestrane/res: art)

- checks.bmp (27097): check-list state images, 16 x 16 cells: unchecked,
  checked; pure red is transparent.
- type_icons.bmp (27098): typed icons of chosen fields, 29 x 16 cells:
  0 plain value, 1-6 date, 7-9 time, 10-15 text, 16-27 number; each cell
  a coloured tag of its type with as many pips as its place in the run.
- sort_order.bmp (27100): ascending and descending arrows, 16 x 16 cells;
  teal (0, 128, 128) is transparent.
- folders.bmp (576): directory-list folders, 16 x 16 cells: blank, open,
  closed; blue (0, 0, 255) is transparent.
"""

import os
import sys

from bmp24 import bmp

RED = (255, 0, 0)
TEAL = (0, 128, 128)
WHITE = (255, 255, 255)
INK = (0, 0, 0)
GREY = (128, 128, 128)
BLUE = (0, 0, 255)
YELLOW = (224, 192, 64)


def checks():
    def pixel(x, y):
        cell, cx = divmod(x, 16)
        if cx < 2 or cx > 13 or y < 2 or y > 13:
            return RED
        if cx in (2, 13) or y in (2, 13):
            return GREY
        if cell == 1 and (abs((cx - 4) - (y - 7)) <= 0 and 4 <= cx <= 6 or abs((cx - 6) + (y - 9)) <= 0 and 6 <= cx <= 11):
            return INK
        return WHITE
    return bmp(32, 16, pixel)


RUNS = [(0, 1, (96, 96, 96)), (1, 6, (0, 96, 192)), (7, 3, (160, 96, 0)), (10, 6, (0, 128, 64)),
        (16, 12, (160, 0, 96))]


def type_icons():
    def pixel(x, y):
        cell, cx = divmod(x, 29)
        for first, count, colour in RUNS:
            if first <= cell < first + count:
                place = cell - first + 1
                break
        if cx < 2 or cx > 26 or y < 2 or y > 13:
            return WHITE
        if cx in (2, 26) or y in (2, 13):
            return colour
        if y in (7, 8) and cx >= 4 and (cx - 4) % 2 == 0 and (cx - 4) // 2 < place:
            return colour
        return WHITE
    return bmp(29 * 28, 16, pixel)


def sort_order():
    def pixel(x, y):
        cell, cx = divmod(x, 16)
        row = y if cell == 0 else 15 - y  # ascending points up
        if 3 <= row <= 12 and abs(cx - 7.5) <= (row - 3) / 2.0:
            return INK
        return TEAL
    return bmp(32, 16, pixel)


def folders():
    def pixel(x, y):
        cell, cx = divmod(x, 16)
        if cell == 0 or cx < 1 or cx > 14 or y < 3 or y > 13:
            return BLUE
        if y == 3 and cx > 6:
            return BLUE  # the tab
        if cell == 1 and y >= 8:  # open: the front flap leans right
            if cx < 1 + (y - 8) // 2:
                return BLUE
            edge = cx == 1 + (y - 8) // 2 or cx == 14 or y in (8, 13)
            return INK if edge else YELLOW
        edge = cx in (1, 14) or y in (3, 13) or (y == 4 and cx > 6)
        return INK if edge else YELLOW
    return bmp(48, 16, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, data in (("checks.bmp", checks()), ("type_icons.bmp", type_icons()),
                       ("sort_order.bmp", sort_order()), ("folders.bmp", folders())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
