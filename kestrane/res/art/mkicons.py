#!/usr/bin/python3
"""Writes the icon bars' icon strip (a BMP file).

    /usr/bin/python3 mkicons.py DIR      (run from kestrane/res: art)

icons_small.bmp (bitmap 1 of the icon library kspicven.rc, icon type 2):
16 cells of 16 x 15 pixels side by side, cell n the picture of icon index n
of the bar files (kestrane/res/bars): 0-3 first, previous, next and last
record, 4 new record, 5 delete record, 6 find, 7 browse, 8 design, 9
preview, 10 pointer, 11 rectangle, 12 ellipse, 13 rounded rectangle, 14
line, 15 field; then the script editor's bar (kestrane/res/bars/SCRIPT): 16
save, 17 cut, 18 copy, 19 paste, 20 undo, 21 find, 22 find next, 23 new Sub,
24 print, 25 run, 26 step into, 27 step over, 28 step out, 29 stop, 30
breakpoint; 24 bits.

icons_shaded.bmp (bitmap 1 of the icon library kspic8en.rc, icon type 3):
the same cells in many colours: a warmer face and each picture's colour
shaded from light at the top to its own colour at the bottom.
"""

import os
import sys

sys.dont_write_bytecode = True
from bmp24 import bmp  # noqa: E402

W, H, COUNT = 16, 15, 31
FACE = (192, 192, 192)
INK = (0, 0, 0)
BLUE = (0, 64, 160)
GREEN = (0, 128, 64)
RED = (176, 32, 32)
YELLOW = (208, 160, 0)


def arrow(x, y, right, tip, bar=None):
    d = (tip - x) if right else (x - tip)
    inside = 0 <= d <= 5 and abs(y - 7) <= d
    return inside or (bar is not None and x == bar and 2 <= y <= 12)


def icon(n, x, y):
    if n == 0:
        return BLUE if arrow(x, y, False, 5, 3) else None
    if n == 1:
        return BLUE if arrow(x, y, False, 5) else None
    if n == 2:
        return BLUE if arrow(x, y, True, 10) else None
    if n == 3:
        return BLUE if arrow(x, y, True, 10, 12) else None
    if n == 4:
        return GREEN if (x in (7, 8) and 3 <= y <= 11) or (y in (7,) and 3 <= x <= 12) else None
    if n == 5:
        return RED if 3 <= x <= 12 and (x - 3 == y - 3 or x - 3 == 11 - y) and 3 <= y <= 11 else None
    if n == 6:
        r = (x - 6) ** 2 + (y - 6) ** 2
        return BLUE if 9 <= r <= 18 or (x - y == 0 and 9 <= x <= 13) else None
    if n in (7, 8, 9):
        letter = {7: ["11110", "10001", "11110", "10001", "11110"],
                  8: ["11100", "10010", "10001", "10010", "11100"],
                  9: ["11110", "10001", "11110", "10000", "10000"]}[n]
        cx, cy = (x - 4) // 2, (y - 2) // 2
        return INK if 0 <= cx < 5 and 0 <= cy < 5 and letter[cy][cx] == "1" else None
    if n == 10:
        return INK if 3 <= y <= 12 and 4 <= x <= 4 + (y - 3) * 0.6 else None
    if n == 11:
        return INK if (x in (2, 13) and 3 <= y <= 11) or (y in (3, 11) and 2 <= x <= 13) else None
    if n == 12:
        v = ((x - 7.5) / 6) ** 2 + ((y - 7) / 4.5) ** 2
        return INK if 0.75 <= v <= 1.15 else None
    if n == 13:
        edge = (x in (2, 13) and 5 <= y <= 9) or (y in (3, 11) and 4 <= x <= 11)
        corner = (x, y) in {(3, 4), (12, 4), (3, 10), (12, 10)}
        return INK if edge or corner else None
    if n == 14:
        return INK if abs((x - 2) - (12 - y) * 1.1) < 0.8 and 2 <= x <= 13 else None
    if n == 15:
        return INK if (y in (4, 10) and 2 <= x <= 13) or (x in (2, 13) and 4 <= y <= 10) or \
            (y == 7 and 4 <= x <= 8) else None
    if n >= 16:
        return script_icon(n, x, y)
    return None


def page(x, y, left, top, right, bottom):
    """The outline of a sheet of paper."""
    return (x in (left, right) and top <= y <= bottom) or (y in (top, bottom) and left <= x <= right)


def down_arrow(x, y, cx, top):
    """An arrow pointing down: a stem from top, a head below it."""
    stem = x == cx and top <= y <= top + 4
    head = 0 <= y - (top + 5) <= 3 and abs(x - cx) <= 3 - (y - (top + 5))
    return stem or head


def script_icon(n, x, y):
    if n == 16:  # save: a disk with its label and shutter
        edge = x in (2, 13) and 2 <= y <= 13 or y in (2, 13) and 2 <= x <= 13
        label = 4 <= x <= 11 and 3 <= y <= 6
        shutter = 5 <= x <= 10 and 10 <= y <= 12
        return BLUE if edge or shutter else (INK if label and y in (3, 6) else None)
    if n == 17:  # cut: two blades crossing over two rings
        slope = (y - 1) * 0.6
        blade = 1 <= y <= 8 and (abs((x - 4) - slope) < 0.8 or abs((11 - x) - slope) < 0.8)
        ring = 2 <= (x - 4) ** 2 + (y - 11) ** 2 <= 5 or 2 <= (x - 11) ** 2 + (y - 11) ** 2 <= 5
        return INK if blade else (RED if ring else None)
    if n == 18:  # copy: two sheets
        front = page(x, y, 6, 4, 13, 13)
        return INK if front or (page(x, y, 2, 1, 9, 10) and not (6 < x < 13 and 4 < y < 13)) else None
    if n == 19:  # paste: a board with a sheet on it
        board = page(x, y, 2, 2, 10, 13)
        clip = 4 <= x <= 8 and y in (1, 2)
        sheet = page(x, y, 7, 6, 13, 13)
        return INK if sheet else (YELLOW if board or clip else None)
    if n == 20:  # undo: an arrow turning back to the left
        arc = y == 4 and 5 <= x <= 10 or x == 11 and 5 <= y <= 9 or y == 10 and 7 <= x <= 10
        head = 0 <= x - 2 <= 3 and abs(y - 4) <= x - 2
        return BLUE if arc or head else None
    if n == 21:  # find: a magnifying glass
        r = (x - 6) ** 2 + (y - 6) ** 2
        return INK if 9 <= r <= 18 or (x - y == 0 and 9 <= x <= 13) else None
    if n == 22:  # find next: the glass and an arrow to the right
        r = (x - 5) ** 2 + (y - 5) ** 2
        glass = 6 <= r <= 12 or (x - y == 0 and 7 <= x <= 9)
        arrow = (y == 11 and 8 <= x <= 13) or (0 <= 13 - x <= 2 and abs(y - 11) <= 2 - (13 - x))
        return INK if glass else (GREEN if arrow else None)
    if n == 23:  # new Sub: a sheet with a star
        star = (x == 11 and 0 <= y <= 6) or (y == 3 and 8 <= x <= 14) or \
            (abs(x - 11) == abs(y - 3) and abs(x - 11) <= 2)
        return YELLOW if star else (INK if page(x, y, 2, 3, 10, 13) else None)
    if n == 24:  # print: a printer with a sheet coming out
        body = page(x, y, 1, 6, 14, 11)
        sheet = page(x, y, 4, 1, 11, 6) or (page(x, y, 4, 11, 11, 14) and y >= 11)
        return INK if body or sheet else None
    if n == 25:  # run: a triangle pointing right
        return GREEN if 4 <= x <= 12 and abs(y - 7) <= (12 - x) * 0.75 else None
    if n == 26:  # step into: an arrow down into a line
        return BLUE if down_arrow(x, y, 7, 1) else (INK if y == 12 and 2 <= x <= 12 else None)
    if n == 27:  # step over: an arc over a line
        arc = (y == 3 and 4 <= x <= 10) or (x == 3 and 4 <= y <= 6) or (x == 11 and 4 <= y <= 7)
        head = 0 <= y - 8 <= 2 and abs(x - 11) <= 2 - (y - 8)
        return BLUE if arc or head else (INK if y == 12 and 2 <= x <= 12 else None)
    if n == 28:  # step out: an arrow up out of a box
        stem = x == 7 and 1 <= y <= 9
        head = 0 <= y - 1 <= 3 and abs(x - 7) <= y - 1
        box = page(x, y, 2, 8, 12, 13) and not (5 <= x <= 9 and y == 8)
        return BLUE if stem or head else (INK if box else None)
    if n == 29:  # stop: a square
        return RED if 3 <= x <= 12 and 2 <= y <= 11 else None
    if n == 30:  # breakpoint: a dot
        return RED if (x - 7.5) ** 2 + (y - 7) ** 2 <= 16 else None
    return None


def pixel(x, y):
    return icon(x // W, x % W, y) or FACE


SHADED_FACE = (212, 208, 200)


def shaded_pixel(x, y):
    ink = icon(x // W, x % W, y)
    if ink is None:
        return SHADED_FACE
    light = (H - 1 - y) / (H - 1) * 0.6
    return tuple(round(c + (255 - c) * light) for c in ink)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "art"
    with open(os.path.join(out, "icons_small.bmp"), "wb") as f:
        f.write(bmp(W * COUNT, H, pixel))
    with open(os.path.join(out, "icons_shaded.bmp"), "wb") as f:
        f.write(bmp(W * COUNT, H, shaded_pixel))


main()
