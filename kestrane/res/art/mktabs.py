#!/usr/bin/python3
"""Writes the tab box's pictures (24-bit BMP), light grey (192, 192, 192)
being transparent everywhere.

    /usr/bin/python3 mktabs.py DIR      (run from kestrane/res: art)

The tab pieces, in a small set (16 pixels high, joins 8 wide, edges 8 wide)
and a large set (22 high, joins 10, edges 10), named tab_<id>.bmp:

- 27743 / 27750 left edge of tab 0, tab 0 selected; 27741 / 27748 not
  selected: the tab's left side rising from the bottom to its top line
  (row 1 selected, row 2 not) over the first half-join of columns.
- 27742 / 27749 right edge of the last tab, selected; 27740 / 27747 not
  selected: its right side falling over the last half-join of columns.
- 27739 / 27746 join where the tab to the right is selected, 27738 / 27745
  where the tab to the left is, 27737 / 27744 between two tabs that are
  not: the right side of the left tab in the left half, the left side of
  the right tab in the right half, the selected one drawn last.

A left side is white; a right side is black with a dark grey line inside.
A tab that is not selected has a white base line (second row from the
bottom), the selected one none: it opens onto the page below.

The scroll arrows, named arrows_<id>.bmp: 27598 the button's face (two
raised halves, 16 x 16, drawn stretched), 27594 and 27593 the large left
and right arrows (7 x 9), 27600 and 27599 the small ones (4 x 7).

The spin button of the find count page, named arrows_<id>.bmp too: 27597
its face (as 27598), 27596 the up arrow and 27595 the down arrow (7 x 4).
"""

import os
import sys

from mkcontrols import bmp

GREY = (192, 192, 192)
WHITE = (255, 255, 255)
INK = (0, 0, 0)
SHADE = (128, 128, 128)


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [[GREY] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def data(self):
        return bmp(self.width, self.height, lambda x, y: self.rows[y][x])


def top(selected):
    return 1 if selected else 2


def left_side(c, x0, half, height, selected):
    """The left side of a tab over columns x0 .. x0 + half - 1."""
    bottom = height - 1 if selected else height - 2
    if not selected:
        c.line(x0, height - 2, x0 + half - 1, height - 2, WHITE)
    c.line(x0, bottom, x0 + half - 1, top(selected), WHITE)


def right_side(c, x0, half, height, selected):
    """The right side of a tab over columns x0 .. x0 + half - 1."""
    bottom = height - 1 if selected else height - 2
    if not selected:
        c.line(x0, height - 2, x0 + half - 1, height - 2, WHITE)
    c.line(x0, top(selected), x0 + half - 1, bottom, INK)
    c.line(x0 - 1, top(selected) + 1, x0 + half - 2, bottom, SHADE)


def pieces(join, edge, height):
    half = join // 2
    out = {}

    def edge_left(selected):
        c = Canvas(edge, height)
        left_side(c, 0, half, height, selected)
        if not selected:
            c.line(half, height - 2, edge - 1, height - 2, WHITE)
        return c.data()

    def edge_right(selected):
        c = Canvas(edge, height)
        if not selected:
            c.line(0, height - 2, edge - half - 1, height - 2, WHITE)
        right_side(c, edge - half, half, height, selected)
        return c.data()

    def joint(left_selected, right_selected):
        c = Canvas(join, height)
        # The selected tab in front.
        if left_selected:
            left_side(c, half, half, height, False)
            right_side(c, 0, half, height, True)
        else:
            right_side(c, 0, half, height, False)
            left_side(c, half, half, height, right_selected)
        return c.data()

    out["edge_left_selected"] = edge_left(True)
    out["edge_left"] = edge_left(False)
    out["edge_right_selected"] = edge_right(True)
    out["edge_right"] = edge_right(False)
    out["join_right_selected"] = joint(False, True)
    out["join_left_selected"] = joint(True, False)
    out["join"] = joint(False, False)
    return out


# Piece names by id, small set then large set.
IDS = {
    "edge_left_selected": (27743, 27750),
    "edge_left": (27741, 27748),
    "edge_right_selected": (27742, 27749),
    "edge_right": (27740, 27747),
    "join_right_selected": (27739, 27746),
    "join_left_selected": (27738, 27745),
    "join": (27737, 27744),
}


def face():
    c = Canvas(16, 16)
    for half in (0, 8):
        for y in range(16):
            for x in range(half, half + 8):
                c.put(x, y, (212, 208, 200))
        c.line(half, 0, half + 7, 0, WHITE)
        c.line(half, 0, half, 15, WHITE)
        c.line(half, 15, half + 7, 15, INK)
        c.line(half + 7, 0, half + 7, 15, INK)
        c.line(half + 1, 14, half + 6, 14, SHADE)
        c.line(half + 6, 1, half + 6, 14, SHADE)
    return c.data()


def arrow(width, height, pointing):
    """A filled triangle pointing "left", "right", "up" or "down"."""
    c = Canvas(width, height)
    across, along = (height, width) if pointing in ("left", "right") else (width, height)
    middle = across // 2
    for a in range(along):
        reach = a if pointing in ("left", "up") else along - 1 - a
        for b in range(middle - reach, middle + reach + 1):
            if pointing in ("left", "right"):
                c.put(a, b, INK)
            else:
                c.put(b, a, INK)
    return c.data()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    files = {}
    for which, (join, edge, height) in enumerate(((8, 8, 16), (10, 10, 22))):
        for name, data in pieces(join, edge, height).items():
            files["tab_%d.bmp" % IDS[name][which]] = data
    files["arrows_27598.bmp"] = face()
    files["arrows_27594.bmp"] = arrow(7, 9, "left")
    files["arrows_27593.bmp"] = arrow(7, 9, "right")
    files["arrows_27600.bmp"] = arrow(4, 7, "left")
    files["arrows_27599.bmp"] = arrow(4, 7, "right")
    files["arrows_27597.bmp"] = face()
    files["arrows_27596.bmp"] = arrow(7, 4, "up")
    files["arrows_27595.bmp"] = arrow(7, 4, "down")
    for name, data in sorted(files.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
