#!/usr/bin/python3
"""Writes the cursors of the form design view (cursor files, 32 x 32, 1 bit):

    /usr/bin/python3 mkdesigncursors.py DIR      (run from kestrane/res: art)

- design_2.cur: over what moves (a selected object, a panel): four arrows,
  hot spot in the middle.
- design_18.cur: while the format painter holds a look: a pointer with a
  brush, hot spot at the pointer's tip.
- design_22.cur ... design_32.cur: the drawing tools, a cross (hot spot at
  its middle) with the tool's shape beside it: 22 button, 23 check box,
  24 ellipse, 25 field, 26 line, 27 picture, 28 radio button, 29 rectangle,
  30 rounded rectangle, 31 text, 32 chart.
- drag_21.cur and drag_16.cur: while a tab (or another item) is dragged: 21
  a drop is possible there, a pointer with a tab beside it; 16 no drop, a
  pointer with a barred circle (also an OLE drag that finds no drop). Hot
  spot at the pointer's tip.
- drag_36.cur, drag_37.cur, drag_42.cur: an OLE drag of the program's: 36
  the data moves, a pointer with a box; 37 a link is made, the box with a
  bent arrow; 42 the data is copied, the box with a plus. Hot spot at the
  pointer's tip.
- drag_7.cur and drag_13.cur: while a field (or a grid's column) is dragged:
  7 a pointer with the dashed box of the item carried; 13 over a field of
  another table list, where a drop relates the two, a pointer with two
  joined boxes. Hot spot at the pointer's tip.
- grid_3.cur ... grid_19.cur: the gestures of a grid's headers: 3 over a
  row header that selects the record, a thick arrow pointing right (hot
  spot at its tip); 4 on a row boundary, a double bar with arrows up and
  down; 19 on a column boundary, a double bar with arrows left and right;
  8 on a column boundary in the outer third, where a press makes a new
  column, a wide gap with an arrow pointing down into it; 9 while that
  press is held, a cross (hot spot at its middle) with a column beside it.
  Hot spot of 4, 8 and 19 in the middle of the bar or gap.
"""

import os
import sys

sys.dont_write_bytecode = True
# The cursor file writer of the resource tests (one 1-bit 32 x 32 image).
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "res",
                                "tests", "data"))
from mkcur import cursor_file  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mkstylecursors import draw, outlined  # noqa: E402


def frame(x, y, left, top, right, bottom):
    return left <= x <= right and top <= y <= bottom and (x in (left, right) or y in (top, bottom))


def cross(x, y):
    return (x == 7 and 0 <= y <= 14 and y != 7) or (y == 7 and 0 <= x <= 14 and x != 7)


def ring(x, y, cx, cy, rx, ry, width=0.18):
    d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
    return abs(d - 1) <= width


def button(x, y):
    return frame(x, y, 15, 18, 29, 27) or (y == 26 and 16 <= x <= 28) or (x == 28 and 19 <= y <= 26)


def check_box(x, y):
    return frame(x, y, 17, 17, 27, 27) or (19 <= x <= 25 and (y - 17 == x - 17 or y - 17 == 27 - x))


def ellipse(x, y):
    return ring(x, y, 22, 22, 7, 5)


def field(x, y):
    return frame(x, y, 14, 19, 30, 27) or (y == 23 and 17 <= x <= 24)


def line(x, y):
    return 15 <= x <= 29 and y == 44 - x


def picture(x, y):
    mountain = 20 <= y <= 26 and abs(x - 20) <= y - 20
    return frame(x, y, 14, 17, 30, 27) or mountain or (x in (26, 27) and y in (20, 21))


def radio(x, y):
    return ring(x, y, 22, 22, 6, 6, 0.3) or (21 <= x <= 23 and 21 <= y <= 23)


def rectangle(x, y):
    return frame(x, y, 15, 17, 29, 27)


def rounded(x, y):
    corner = x in (15, 29) and y in (17, 27)
    return frame(x, y, 15, 17, 29, 27) and not corner


def text(x, y):
    return (y == 17 and 17 <= x <= 27) or (x == 22 and 17 <= y <= 28) or (y == 28 and 20 <= x <= 24)


def chart(x, y):
    axis = (x == 15 and 16 <= y <= 28) or (y == 28 and 15 <= x <= 29)
    bars = (17 <= x <= 19 and y >= 22) or (21 <= x <= 23 and y >= 18) or (25 <= x <= 27 and y >= 24)
    return axis or (bars and y <= 27)


def tool(glyph):
    return lambda x, y: cross(x, y) or glyph(x, y)


def move(x, y):
    stem = (x == 15 and 3 <= y <= 27) or (y == 15 and 3 <= x <= 27)
    heads = any(abs(a - 15) <= b - 2 and 2 <= b <= 6 for a, b in ((x, y), (y, x), (x, 30 - y), (y, 30 - x)))
    return stem or heads


def pointer_and_brush(x, y):
    arrow = 0 <= y <= 15 and x <= min(y // 2, 7)
    brush = (17 <= x <= 29 and 16 <= y <= 19) or (22 <= x <= 24 and 20 <= y <= 28) or (18 <= x <= 28 and y == 16)
    return arrow or brush


def pointer(x, y):
    return 0 <= y <= 15 and x <= min(y // 2, 7)


def pointer_and_tab(x, y):
    top = y == 18 and 16 <= x <= 27
    slant = 19 <= y <= 20 and x in (15, 28)
    sides = 21 <= y <= 27 and x in (14, 29)
    return pointer(x, y) or top or slant or sides or (y == 27 and 14 <= x <= 29)


def pointer_and_bar(x, y):
    barred = ring(x, y, 22, 22, 7, 7, 0.3) or (15 <= x <= 29 and 15 <= y <= 29 and abs(x - y) <= 1 and
                                               (x - 22) ** 2 + (y - 22) ** 2 <= 49)
    return pointer(x, y) or barred


def pointer_and_item(x, y):
    dashed = (y in (19, 27) and 14 <= x <= 29 and x % 2 == 0) or (x in (14, 29) and 19 <= y <= 27 and y % 2 == 1)
    return pointer(x, y) or dashed


def pointer_and_link(x, y):
    first = frame(x, y, 12, 17, 19, 22)
    second = frame(x, y, 22, 24, 29, 29)
    joint = (y == 19 and 20 <= x <= 25) or (x == 25 and 19 <= y <= 23)
    return pointer(x, y) or first or second or joint


def pointer_and_box(x, y):
    return pointer(x, y) or frame(x, y, 14, 19, 29, 29)


def pointer_and_copy(x, y):
    plus = (x == 22 and 21 <= y <= 27) or (y == 24 and 19 <= x <= 25)
    return pointer_and_box(x, y) or plus


def pointer_and_shortcut(x, y):
    shaft = (x == 18 and 23 <= y <= 27) or (y == 23 and 18 <= x <= 25)
    head = (y == 22 and x == 24) or (y == 24 and x == 24) or (y == 21 and x == 23) or (y == 25 and x == 23)
    return pointer_and_box(x, y) or shaft or head


DRAG_CURSORS = {
    7: (pointer_and_item, 0, 0),
    13: (pointer_and_link, 0, 0),
    16: (pointer_and_bar, 0, 0),
    21: (pointer_and_tab, 0, 0),
    36: (pointer_and_box, 0, 0),
    37: (pointer_and_shortcut, 0, 0),
    42: (pointer_and_copy, 0, 0),
}


def arrow_right(x, y):
    shaft = 4 <= x <= 16 and 12 <= y <= 18
    head = 16 <= x <= 27 and abs(y - 15) <= 27 - x
    return shaft or head


def double_bar_across(x, y):
    """A double bar along y = 15 with arrows up and down."""
    bars = y in (14, 16) and 5 <= x <= 25
    stem = x == 15 and 3 <= y <= 27 and y != 15
    heads = (3 <= y <= 8 and abs(x - 15) <= y - 3) or (22 <= y <= 27 and abs(x - 15) <= 27 - y)
    return bars or stem or heads


def double_bar_along(x, y):
    return double_bar_across(y, x)


def gap_with_arrow(x, y):
    sides = x in (12, 18) and 14 <= y <= 29
    stem = x == 15 and 1 <= y <= 11
    head = 7 <= y <= 12 and abs(x - 15) <= 12 - y
    return sides or stem or head


def column(x, y):
    return frame(x, y, 16, 12, 25, 29) or (y == 15 and 16 <= x <= 25)


GRID_CURSORS = {
    3: (arrow_right, 27, 15),
    4: (double_bar_across, 15, 15),
    8: (gap_with_arrow, 15, 15),
    9: (tool(column), 7, 7),
    19: (double_bar_along, 15, 15),
}

CURSORS = {
    2: (move, 15, 15),
    18: (pointer_and_brush, 0, 0),
    22: (tool(button), 7, 7),
    23: (tool(check_box), 7, 7),
    24: (tool(ellipse), 7, 7),
    25: (tool(field), 7, 7),
    26: (tool(line), 7, 7),
    27: (tool(picture), 7, 7),
    28: (tool(radio), 7, 7),
    29: (tool(rectangle), 7, 7),
    30: (tool(rounded), 7, 7),
    31: (tool(text), 7, 7),
    32: (tool(chart), 7, 7),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for number, (inside, hot_x, hot_y) in CURSORS.items():
        with open(os.path.join(out, "design_%d.cur" % number), "wb") as f:
            f.write(cursor_file(draw(outlined(inside)), hot_x, hot_y))
    for number, (inside, hot_x, hot_y) in DRAG_CURSORS.items():
        with open(os.path.join(out, "drag_%d.cur" % number), "wb") as f:
            f.write(cursor_file(draw(outlined(inside)), hot_x, hot_y))
    for number, (inside, hot_x, hot_y) in GRID_CURSORS.items():
        with open(os.path.join(out, "grid_%d.cur" % number), "wb") as f:
            f.write(cursor_file(draw(outlined(inside)), hot_x, hot_y))


if __name__ == "__main__":
    main()
