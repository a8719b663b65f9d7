#!/usr/bin/python3
"""Writes the box images of check boxes and radio buttons (24-bit BMP grids).

    /usr/bin/python3 mkboxes.py DIR      (run from kestrane/res: art)

boxes_27610.bmp (plain), boxes_27611.bmp (raised) and boxes_27612.bmp
(sunken): 4 columns by 3 rows of 13 x 13 cells. Row 0 check boxes, row 1
radio buttons, row 2 empty; columns 0 cleared, 1 checked, 2 cleared and
pressed, 3 checked and pressed. Teal (0, 128, 128) is transparent.
"""

import os
import sys

from bmp24 import bmp

TEAL = (0, 128, 128)
WHITE = (255, 255, 255)
FACE = (192, 192, 192)
INK = (0, 0, 0)
SHADOW = (128, 128, 128)
LIGHT = (255, 255, 255)
DARK = (64, 64, 64)
CELL = 13


def check_mark(x, y):
    # Two strokes: down to the lower middle, then up to the right.
    return (3 <= x <= 5 and y - x in (2, 3)) or (5 <= x <= 9 and x + y in (13, 14))


def box(look, x, y, checked, pressed):
    inside = FACE if pressed else WHITE
    if look == 0:
        if x in (0, CELL - 1) or y in (0, CELL - 1):
            return INK
    else:
        top_left, bottom_right = (LIGHT, DARK) if look == 1 else (SHADOW, LIGHT)
        if x == 0 or y == 0:
            return top_left
        if x == CELL - 1 or y == CELL - 1:
            return bottom_right
        if x == 1 or y == 1:
            return SHADOW if look == 2 else FACE
    if checked and check_mark(x, y):
        return INK
    return inside


def radio(look, x, y, checked, pressed):
    c = (CELL - 1) / 2.0
    d2 = (x - c) ** 2 + (y - c) ** 2
    r = c
    if d2 > r * r:
        return TEAL
    if d2 > (r - 1.2) ** 2:
        if look == 0:
            return INK
        upper = x + y < CELL - 1
        if look == 1:
            return LIGHT if upper else DARK
        return SHADOW if upper else LIGHT
    if checked and d2 <= (r / 2.5) ** 2:
        return INK
    return FACE if pressed else WHITE


def images(look):
    def pixel(x, y):
        column, cx = divmod(x, CELL)
        row, cy = divmod(y, CELL)
        checked, pressed = column in (1, 3), column >= 2
        if row == 0:
            return box(look, cx, cy, checked, pressed)
        if row == 1:
            return radio(look, cx, cy, checked, pressed)
        return TEAL
    return bmp(4 * CELL, 3 * CELL, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for look, number in enumerate((27610, 27611, 27612)):
        with open(os.path.join(out, "boxes_%d.bmp" % number), "wb") as f:
            f.write(images(look))


if __name__ == "__main__":
    main()
