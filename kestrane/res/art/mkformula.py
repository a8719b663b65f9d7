#!/usr/bin/python3
"""Writes the formula status pictures (BMP files, 24 bits, 24 x 24).

    /usr/bin/python3 mkformula.py DIR      (run from kestrane/res: art)

- formula_bad.bmp (29979): a red cross, the formula does not compile.
- formula_good.bmp (29980): a green tick, the formula compiles.
The corner pixel's colour is the transparent one.
"""

import os
import sys

sys.dont_write_bytecode = True
from mkcontrols import bmp  # noqa: E402

FACE = (192, 192, 192)
GREEN = (0, 128, 64)
RED = (176, 32, 32)
SIZE = 24


def cross(x, y):
    if 4 <= x <= 19 and 4 <= y <= 19 and (abs(x - y) <= 1 or abs(x + y - 23) <= 1):
        return RED
    return FACE


def tick(x, y):
    # The short stroke down to the bottom point, the long one up from it.
    if 4 <= x <= 9 and abs(y - (x + 8)) <= 1:
        return GREEN
    if 9 <= x <= 20 and abs(y - (17 - (x - 9))) <= 1:
        return GREEN
    return FACE


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, pixel in (("formula_bad.bmp", cross), ("formula_good.bmp", tick)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp(SIZE, SIZE, pixel))


if __name__ == "__main__":
    main()
