#!/usr/bin/python3
"""Writes the cursors of the chart's language module.

    /usr/bin/python3 mkcursors.py DIR      (writes the CUR files into DIR)

Run from chart/res: /usr/bin/python3 art/mkcursors.py art
Each cursor is drawn as a set of black pixels on a 32 x 32 grid, outlined
in white; the hot spot is the middle (15, 15).
"""

import os
import sys

# The cursor file writer of the resource tests (one 1-bit 32 x 32 image);
# no bytecode is left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "res",
                                "tests", "data"))
from mkcur import cursor_file  # noqa: E402

SIZE = 32
HOT = 15


def across():
    """A double arrow from left to right: a shaft two pixels thick and a
    head of six steps at each end."""
    ink = set()
    for x in range(5, 27):
        ink |= {(x, 15), (x, 16)}
    for k in range(6):
        for y in range(15 - k, 17 + k):
            ink |= {(4 + k, y), (27 - k, y)}
    return ink


def up_down():
    return {(y, x) for (x, y) in across()}


def diagonal():
    """A double arrow from the top left to the bottom right."""
    ink = set()
    for i in range(7, 25):
        ink |= {(i, i), (i + 1, i), (i, i + 1)}
    for x in range(4, 28):
        for y in range(4, 28):
            if x + y <= 4 + 4 + 8 or x + y >= 27 + 27 - 8:
                ink.add((x, y))
    return ink


def other_diagonal():
    """A double arrow from the top right to the bottom left."""
    return {(SIZE - 1 - x, y) for (x, y) in diagonal()}


def moving():
    """Arrows to all four sides."""
    return across() | up_down()


def text_beam():
    """The beam of text editing."""
    ink = {(15, y) for y in range(7, 25)}
    for x in range(12, 19):
        if x != 15:
            ink |= {(x, 6), (x, 25)}
    return ink


def drawn(ink):
    """The cursor's picture: '#' the ink, 'o' its white outline, '.' clear."""
    lines = []
    for y in range(SIZE):
        row = ""
        for x in range(SIZE):
            if (x, y) in ink:
                row += "#"
            elif any((x + dx, y + dy) in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                row += "o"
            else:
                row += "."
        lines.append(row)
    return lines


# The file of each cursor, with its resource id in zchr22en.rc.
CURSORS = {
    "move.cur": moving(),              # 4100
    "size_diagonal.cur": diagonal(),   # 4125
    "size_other_diagonal.cur": other_diagonal(),  # 4113
    "size_across.cur": across(),       # 4124
    "size_up_down.cur": up_down(),     # 4110
    "text.cur": text_beam(),           # 4114
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, ink in CURSORS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(cursor_file(drawn(ink), HOT, HOT))


if __name__ == "__main__":
    main()
