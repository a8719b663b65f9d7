#!/usr/bin/python3
"""Writes the pictures of the label sheet page (24-bit BMP):

    /usr/bin/python3 mklabelpage.py DIR      (run from kestrane/res: art)

- labelpage_27925.bmp (32 x 32): a sheet of labels, three rows of two;
- labelpage_29989.bmp / labelpage_29990.bmp (36 x 32): the order labels
  are filled in, numbered boxes with an arrow running down the columns
  first (29989) or across the rows first (29990). Magenta is the
  transparent colour of the page's arrangement picture.
"""

import os
import sys

from bmp24 import bmp

PAPER = (255, 255, 255)
INK = (0, 0, 0)
LABEL = (192, 192, 192)
ARROW = (0, 0, 128)
CLEAR = (255, 0, 255)


def sheet():
    width, height = 32, 32

    def pixel(x, y):
        if x in (2, width - 3) and 1 <= y <= height - 2 or y in (1, height - 2) and 2 <= x <= width - 3:
            return INK
        if not (3 <= x <= width - 4 and 2 <= y <= height - 3):
            return CLEAR
        column = (x - 5) // 12
        row = (y - 4) // 9
        if 0 <= column < 2 and 0 <= row < 3 and (x - 5) % 12 < 10 and (y - 4) % 9 < 7:
            return LABEL
        return PAPER

    return bmp(width, height, pixel)


def order(down_first):
    width, height = 36, 32

    def pixel(x, y):
        column, row = x // 18, y // 16
        inside = 2 <= x % 18 <= 15 and 2 <= y % 16 <= 13
        edge = x % 18 in (2, 15) or y % 16 in (2, 13)
        if down_first and x == 17 and 6 <= y <= 25 or not down_first and y == 15 and 6 <= x <= 29:
            return ARROW
        if inside:
            return INK if edge else LABEL
        return CLEAR

    return bmp(width, height, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    pictures = {27925: sheet(), 29989: order(True), 29990: order(False)}
    for number, data in pictures.items():
        with open(os.path.join(out, "labelpage_%d.bmp" % number), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
