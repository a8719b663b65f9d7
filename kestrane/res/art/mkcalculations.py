#!/usr/bin/python3
"""Writes calculations.bmp (27099): the icons of the calculation kinds of
the report assistant's totals page, 29 x 16 cells in the order of the
summary functions (average, count, total, minimum, maximum, standard
deviation, variance); each cell a tag with as many pips as its place.

    /usr/bin/python3 mkcalculations.py DIR      (run from kestrane/res: art)
"""

import os
import sys

from bmp24 import bmp

WHITE = (255, 255, 255)
TAG = (0, 96, 160)
KINDS = 7


def calculations():
    def pixel(x, y):
        cell, cx = divmod(x, 29)
        if cx < 2 or cx > 26 or y < 2 or y > 13:
            return WHITE
        if cx in (2, 26) or y in (2, 13):
            return TAG
        if y in (7, 8) and cx >= 4 and (cx - 4) % 3 == 0 and (cx - 4) // 3 <= cell:
            return TAG
        return WHITE
    return bmp(29 * KINDS, 16, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(out, "calculations.bmp"), "wb") as f:
        f.write(calculations())


if __name__ == "__main__":
    main()
