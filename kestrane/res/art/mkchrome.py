#!/usr/bin/python3
"""Writes the main window chrome's pictures (BMP files).

    /usr/bin/python3 mkchrome.py DIR      (run from kestrane/res: art)

- action_browse.bmp (27199), action_find.bmp (27200), action_find_macro.bmp
  (27198), action_tab_order.bmp (27197): the action bar's glyph strips, one
  16 x 15 cell per button record of the layout of the same mode
  (kestrane_chrome.rc), in record order; 24 bits.
- pane_NNNNN.bmp (27763-27770): the status panes' pictures, of the sizes
  the panes ask for: the icon bars' (27768) two rows of buttons, previous
  (27769) and next (27770) an arrow; the others a framed face.
- splash.bmp (27989): 320 x 200, 8 bits with a 256-entry palette (the
  splash realises it); about.bmp (27496): 96 x 96, 24 bits.
"""

import os
import struct
import sys

sys.dont_write_bytecode = True
from mkcontrols import bmp as bmp24  # noqa: E402  (24-bit strips, written one way)

FACE = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 64, 160)
GREEN = (0, 128, 64)
RED = (176, 32, 32)
GOLD = (208, 160, 32)
WHITE = (255, 255, 255)


def bmp8(width, height, palette, index):
    stride = (width + 3) // 4 * 4
    rows = b""
    for y in range(height - 1, -1, -1):
        row = bytes(index(x, y) for x in range(width))
        rows += row + b"\0" * (stride - len(row))
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    offset = 14 + 40 + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + table + rows


# Glyphs: small shapes drawn in a 16 x 15 cell.
def first(x, y):
    return INK if (x == 3 and 3 <= y <= 11) or (5 <= x <= 11 and abs(y - 7) <= (x - 5) * 4 // 6) else None


def previous(x, y):
    return INK if 4 <= x <= 11 and abs(y - 7) <= (x - 4) * 4 // 7 else None


def next_(x, y):
    return INK if 4 <= x <= 11 and abs(y - 7) <= (11 - x) * 4 // 7 else None


def last(x, y):
    return INK if (x == 12 and 3 <= y <= 11) or (4 <= x <= 10 and abs(y - 7) <= (10 - x) * 4 // 6) else None


def new(x, y):
    if 3 <= x <= 11 and 2 <= y <= 12:
        return INK if x in (3, 11) or y in (2, 12) else WHITE
    return None


def delete(x, y):
    return RED if 3 <= x <= 12 and 3 <= y <= 11 and (x - 3 == y - 3 or x - 3 == 11 - y) else None


def find(x, y):
    d = (x - 6) ** 2 + (y - 6) ** 2
    if 9 <= d <= 16:
        return BLUE
    return BLUE if 9 <= x <= 13 and x - 9 == y - 9 else None


def up(x, y):
    return GREEN if 3 <= y <= 11 and abs(x - 7) <= (y - 3) // 2 else None


def down(x, y):
    return GREEN if 3 <= y <= 11 and abs(x - 7) <= (11 - y) // 2 else None


def design(x, y):
    return GOLD if 3 <= x <= 12 and 3 <= y <= 11 and (x in (3, 12) or y in (3, 11) or x == y) else None


def browse(x, y):
    return BLUE if 2 <= x <= 13 and y in (4, 7, 10) else None


def blank(x, y):
    return None


def strip(glyphs):
    def pixel(x, y):
        colour = glyphs[x // 16](x % 16, y)
        return colour if colour else FACE
    return bmp24(16 * len(glyphs), 15, pixel)


# In the order of the kind-0 records of each layout in kestrane_chrome.rc.
STRIPS = {
    "action_browse.bmp": [first, previous, next_, last, new, delete, find, blank, up, down, design],
    "action_find.bmp": [find, blank, browse],
    "action_find_macro.bmp": [find, browse],
    "action_tab_order.bmp": [design, browse],
}

PANES = {27763: (12, 12), 27764: (23, 13), 27765: (11, 11), 27766: (10, 11), 27767: (11, 11), 27768: (22, 9),
         27769: (12, 12), 27770: (12, 12)}


def pane(width, height):
    return bmp24(width, height, lambda x, y: INK if x in (0, width - 1) or y in (0, height - 1) else FACE)


def arrow(width, height, left):
    """A solid triangle pointing left or right, on the face colour (the
    record panes' previous and next)."""
    middle = (height - 1) / 2

    def at(x, y):
        reach = (x - 2) if left else (width - 3 - x)  # columns from the point
        return INK if 0 <= reach <= width - 5 and abs(y - middle) <= reach * middle / (width - 5) else FACE

    return bmp24(width, height, at)


def icon_bars(width, height):
    """Two short rows of buttons (the pane that shows or hides the icon
    bars)."""
    def at(x, y):
        row = y in (1, 2, 3) or y in (5, 6, 7)
        return BLUE if row and x % 5 in (1, 2, 3) and 0 < x < width - 1 else FACE

    return bmp24(width, height, at)


PANE_PICTURES = {27768: lambda w, h: icon_bars(w, h), 27769: lambda w, h: arrow(w, h, True),
                 27770: lambda w, h: arrow(w, h, False)}


def splash():
    palette = [(i, i, min(255, i + 64)) for i in range(256)]
    return bmp8(320, 200, palette, lambda x, y: (x + y) * 255 // 519)


def about():
    return bmp24(96, 96, lambda x, y: BLUE if (x - 48) ** 2 + (y - 48) ** 2 < 40 ** 2 else WHITE)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    files = {name: strip(glyphs) for name, glyphs in STRIPS.items()}
    files.update({"pane_%d.bmp" % n: PANE_PICTURES.get(n, pane)(*size) for n, size in PANES.items()})
    files["splash.bmp"] = splash()
    files["about.bmp"] = about()
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


main()
