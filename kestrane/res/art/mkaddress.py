#!/usr/bin/python3
"""Writes the pictures of the address layouts and the label fields page
(24-bit BMP):

    /usr/bin/python3 mkaddress.py DIR      (run from kestrane/res: art)

- address_23999.bmp (12 x 12): the arrow that points at the chosen slot
  (magenta is transparent);
- address_27978.bmp (32 x 24): an envelope with three address lines, the
  picture of every address layout in the layout list.
"""

import os
import sys

from bmp24 import bmp

PAPER = (255, 255, 255)
INK = (0, 0, 0)
ARROW = (0, 0, 128)
CLEAR = (255, 0, 255)


def arrow():
    def pixel(x, y):
        # A triangle pointing right, its tip at the middle of the right edge.
        half = 5 - abs(y - 5.5)
        return ARROW if 1 <= x <= 10 and (x - 1) / 2 <= half else CLEAR

    return bmp(12, 12, pixel)


def layout():
    width, height = 32, 24

    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return INK
        if y in (9, 13, 17) and 8 <= x <= 8 + (20 if y != 17 else 14):
            return INK
        return PAPER

    return bmp(width, height, pixel)


def main(out):
    for name, data in (("address_23999.bmp", arrow()), ("address_27978.bmp", layout())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
