#!/usr/bin/python3
"""Writes the glyph of the named find list (a 24-bit BMP).

    /usr/bin/python3 mkfindglyph.py DIR      (run from kestrane/res: art)

findglyph_27609.bmp: a 9 x 9 check mark in black on white; white is
transparent where the list draws it.
"""

import os
import sys

from bmp24 import bmp

WHITE = (255, 255, 255)
INK = (0, 0, 0)
SIZE = 9


def pixel(x, y):
    # Two strokes: down to the lower middle, then up to the right.
    if (1 <= x <= 3 and y - x in (2, 3)) or (3 <= x <= 7 and x + y in (8, 9)):
        return INK
    return WHITE


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(os.path.join(out, "findglyph_27609.bmp"), "wb") as f:
        f.write(bmp(SIZE, SIZE, pixel))


if __name__ == "__main__":
    main()
