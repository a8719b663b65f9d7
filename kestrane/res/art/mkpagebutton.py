#!/usr/bin/python3
"""Writes the faces of the page button (24-bit BMP, 40 x 32), the design
object that turns a form's pages: a grey face split into a left half (the
page before) and a right half (the page after), each holding an arrow.

    /usr/bin/python3 mkpagebutton.py DIR      (run from kestrane/res: art)

Named pagebutton_<id>.bmp, a released face and its pressed face (edges
swapped, the arrows one pixel down and right) for each place of the page:

- 27601 / 27602 on the first page: the left arrow greyed;
- 27603 / 27604 on the last page: the right arrow greyed;
- 27605 / 27606 on any page between: both arrows black.
"""

import os
import sys

from bmp24 import bmp

WIDTH, HEIGHT = 40, 32
FACE = (192, 192, 192)
LIGHT = (255, 255, 255)
SHADE = (128, 128, 128)
INK = (0, 0, 0)


def in_arrow(x, y, centre_x, pointing_left):
    # 7 columns wide, 7 rows high at its base.
    dx = x - (centre_x - 3)
    if not 0 <= dx <= 6:
        return False
    reach = dx if pointing_left else 6 - dx
    return abs(y - HEIGHT // 2) <= reach // 2


def face(left_ink, right_ink, pressed):
    shift = 1 if pressed else 0
    top_left, bottom_right = (SHADE, LIGHT) if pressed else (LIGHT, SHADE)

    def pixel(x, y):
        if x == 0 or y == 0 or x == WIDTH - 1 or y == HEIGHT - 1:
            return INK
        if x == 1 or y == 1:
            return top_left
        if x == WIDTH - 2 or y == HEIGHT - 2:
            return bottom_right
        if x == WIDTH // 2 and 4 <= y <= HEIGHT - 5:
            return SHADE
        if in_arrow(x - shift, y - shift, WIDTH // 4, True):
            return left_ink
        if in_arrow(x - shift, y - shift, 3 * WIDTH // 4, False):
            return right_ink
        return FACE

    return bmp(WIDTH, HEIGHT, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    faces = {27601: (SHADE, INK), 27603: (INK, SHADE), 27605: (INK, INK)}
    for released, (left, right) in faces.items():
        for offset, pressed in ((0, False), (1, True)):
            with open(os.path.join(out, "pagebutton_%d.bmp" % (released + offset)), "wb") as f:
                f.write(face(left, right, pressed))


if __name__ == "__main__":
    main()
