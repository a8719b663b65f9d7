#!/usr/bin/python3
"""Writes the pictures the style dialog's options page draws (cursor files,
32 x 32, 1 bit, hot spot top left):

    /usr/bin/python3 mkstylecursors.py DIR      (run from kestrane/res: art)

- style_29993.cur: by the setting shown only in print, a printer.
- style_29994.cur: by the read-only setting, a padlock.
- style_29995.cur: by the size setting, an arrow up and down (the size grows).
"""

import os
import sys

sys.dont_write_bytecode = True
# The cursor file writer of the resource tests (one 1-bit 32 x 32 image).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "res",
                                "tests", "data"))
from mkcur import cursor_file  # noqa: E402


def draw(shape):
    """A 32 x 32 picture from shape(x, y): '#', 'o' or '.'."""
    return ["".join(shape(x, y) for x in range(32)) for y in range(32)]


def outlined(inside):
    """Black where inside holds, white around it, clear elsewhere."""
    def shape(x, y):
        if inside(x, y):
            return "#"
        if any(inside(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return "o"
        return "."
    return shape


def printer(x, y):
    paper = 8 <= x <= 19 and 2 <= y <= 9 and (x in (8, 19) or y == 2)
    body = 3 <= x <= 24 and 10 <= y <= 19 and (x in (3, 24) or y in (10, 19) or (y == 13 and 18 <= x <= 21))
    sheet = 8 <= x <= 19 and 17 <= y <= 25 and (x in (8, 19) or y == 25 or y in (21, 23) and x <= 16)
    return paper or body or sheet


def padlock(x, y):
    shackle = 7 <= y <= 13 and (x in (8, 9, 18, 19)) or 4 <= y <= 6 and 10 <= x <= 17 and (y == 4 or x in (10, 17))
    case = 6 <= x <= 21 and 14 <= y <= 26 and (x in (6, 21) or y in (14, 26) or (x in (13, 14) and 18 <= y <= 22))
    return shackle or case


def size_arrows(x, y):
    stem = x in (11, 12) and 5 <= y <= 22
    up = 1 <= y <= 6 and abs(x - 11.5) <= y - 0.5
    down = 21 <= y <= 26 and abs(x - 11.5) <= 26 - y + 0.5
    return stem or up or down


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for number, inside in ((29993, printer), (29994, padlock), (29995, size_arrows)):
        with open(os.path.join(out, "style_%d.cur" % number), "wb") as f:
            f.write(cursor_file(draw(outlined(inside)), 0, 0))


if __name__ == "__main__":
    main()
