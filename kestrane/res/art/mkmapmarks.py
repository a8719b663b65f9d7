#!/usr/bin/python3
"""Writes the pictures of the field-mapping dialog (BMP files, 24 bits).

    /usr/bin/python3 mkmapmarks.py DIR      (run from kestrane/res: art)

Row marks, 16 x 16 on the window's white:
- map_27976.bmp: key column, row not marked (a grey ring).
- map_27977.bmp: key column, row marked (a dark gold key).
- map_27979.bmp: transfer column, row not marked (a grey dot).
- map_27980.bmp: transfer column, row marked (a green arrow to the right).
The other two marks of the mark box, 16 x 16 on white, loaded by name:
- map_impview_mapn.bmp ("impview_mapn"): a navy arrow with a bar behind it.
- map_impview_key.bmp ("impview_key"): the gold key with a green arrow under it.
Button faces, 16 x 14 on the button face, each pressed (ink shifted one
pixel right and down) and normal:
- map_27981/27982.bmp: previous record (a triangle to the left).
- map_27983/27984.bmp: next record (a triangle to the right).
- map_27985/27986.bmp: last record (a triangle to the right and a bar).
- map_27987/27988.bmp: field names (three lines of a list).
- map_27992/27993.bmp: move the target up (a triangle up).
- map_27990/27991.bmp: move the target down (a triangle down).
The cursor over the mark lists (32 x 32, 1 bit, its hot spot the arrow's
tip):
- map_marks.cur (14): the arrow with a tick beside it.
"""

import os
import sys

sys.dont_write_bytecode = True
from mkcontrols import bmp  # noqa: E402
# The cursor file writer of the resource tests (one 1-bit 32 x 32 image).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "res",
                                "tests", "data"))
from mkcur import cursor_file  # noqa: E402

WHITE = (255, 255, 255)
FACE = (192, 192, 192)
GREY = (128, 128, 128)
GOLD = (176, 128, 0)
GREEN = (0, 128, 64)
NAVY = (0, 0, 128)
INK = (0, 0, 0)


def ring(x, y):
    d = (x - 7.5) ** 2 + (y - 7.5) ** 2
    return GREY if 9 <= d <= 20 else WHITE


def key(x, y):
    if (x - 5) ** 2 + (y - 7.5) ** 2 <= 10 and not ((x - 5) ** 2 + (y - 7.5) ** 2 <= 2):
        return GOLD
    if 8 <= x <= 14 and 7 <= y <= 8:
        return GOLD
    if x in (11, 13) and 9 <= y <= 10:
        return GOLD
    return WHITE


def dot(x, y):
    return GREY if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 5 else WHITE


def arrow(x, y):
    if 2 <= x <= 8 and 6 <= y <= 9:
        return GREEN
    if 9 <= x <= 13 and abs(y - 7.5) <= 13 - x + 0.5:
        return GREEN
    return WHITE


def mapn(x, y):
    if x == 1 and 4 <= y <= 11:
        return NAVY
    return NAVY if arrow(x, y) == GREEN else WHITE


def key_arrow(x, y):
    if y <= 10:
        return key(x, y + 3) if y >= 1 else WHITE
    return GREEN if 3 <= x <= 12 and y == 13 or (x in (11, 12) and abs(y - 13) <= 13 - x) else WHITE


def face(shape, pressed):
    def pixel(x, y):
        if pressed:
            x, y = x - 1, y - 1
        return INK if shape(x, y) else FACE
    return pixel


def left(x, y):
    return 5 <= x <= 10 and abs(y - 6.5) <= x - 5 + 0.5


def right(x, y):
    return 5 <= x <= 10 and abs(y - 6.5) <= 10 - x + 0.5


def last(x, y):
    return right(x - 1, y) or (x == 12 and 2 <= y <= 11)


def lines(x, y):
    return 3 <= x <= 12 and y in (3, 6, 9)


def up(x, y):
    return 3 <= y <= 9 and abs(x - 7.5) <= y - 3 + 0.5


def down(x, y):
    return 3 <= y <= 9 and abs(x - 7.5) <= 9 - y + 0.5


# '#' black, 'o' white, ' ' clear.
POINTER = ["o", "oo", "o#o", "o##o", "o###o", "o####o", "o#####o", "o######o", "o#######o", "o########o",
           "o#####ooooo", "o##o##o", "o#o o##o", "oo  o##o", "o    o##o", "     o##o", "      oo"]
TICK = ["         oo", "        o##o", "       o##o", "  oo  o##o", " o##oo##o", "  o####o", "   o##o", "    oo"]


def marks_cursor():
    lines = [r.ljust(32) for r in POINTER] + [""] * (32 - len(POINTER))
    for i, row in enumerate(TICK):
        y = 4 + i
        lines[y] = lines[y][:12].ljust(12) + row
    return cursor_file([line.replace(" ", ".").ljust(32, ".")[:32] for line in lines], 0, 0)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    pictures = [(27976, 16, ring), (27977, 16, key), (27979, 16, dot), (27980, 16, arrow)]
    for pressed, normal, shape in ((27981, 27982, left), (27983, 27984, right), (27985, 27986, last),
                                   (27987, 27988, lines), (27992, 27993, up), (27990, 27991, down)):
        pictures += [(pressed, 14, face(shape, True)), (normal, 14, face(shape, False))]
    for number, height, pixel in pictures:
        with open(os.path.join(out, "map_%d.bmp" % number), "wb") as f:
            f.write(bmp(16, height, pixel))
    for name, pixel in (("impview_mapn", mapn), ("impview_key", key_arrow)):
        with open(os.path.join(out, "map_%s.bmp" % name), "wb") as f:
            f.write(bmp(16, 16, pixel))
    with open(os.path.join(out, "map_marks.cur"), "wb") as f:
        f.write(marks_cursor())


if __name__ == "__main__":
    main()
