#!/usr/bin/env python3
"""Writes the picture files of the formatted-text control's tests: BMP files
of 24 bits per pixel at 96 dots per inch, encoded here field by field.

    python3 textctl/tests/data/make_pictures.py textctl/tests/data

picture_96dpi.bmp   64 x 40 pixels: a teal top half with a yellow band, an
                    orange bottom half
"""
import os
import struct
import sys

TEAL = (0, 128, 128)
YELLOW = (255, 220, 0)
ORANGE = (255, 128, 0)


def bmp(width, height, colour_at):
    """A bottom-up 24-bit BMP; colour_at(x, y) with y counted from the top."""
    row = (width * 3 + 3) // 4 * 4
    pixels = b""
    for y in reversed(range(height)):
        line = b"".join(bytes((b, g, r)) for r, g, b in (colour_at(x, y) for x in range(width)))
        pixels += line + b"\0" * (row - width * 3)
    per_metre = 3780  # 96 dots per inch
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), per_metre, per_metre, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def fixture(x, y):
    if y >= 20:
        return ORANGE
    return YELLOW if 8 <= y < 12 else TEAL


def main(directory):
    with open(os.path.join(directory, "picture_96dpi.bmp"), "wb") as f:
        f.write(bmp(64, 40, fixture))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
