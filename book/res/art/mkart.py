#!/usr/bin/python3
"""Writes the pictures of the book's language module.

    /usr/bin/python3 mkart.py DIR      (writes the BMP files into DIR)

Run from book/res: /usr/bin/python3 art/mkart.py art
Each picture is a small 24-bit BMP drawn from a pattern: '#' the ink
colour, '.' the paper colour. Later items add their pictures here.
"""

import os
import struct
import sys

INK = (0x30, 0x30, 0x80)
PAPER = (0xF0, 0xF0, 0xE0)


def bmp(width, height, pixel):
    stride = (width * 3 + 3) // 4 * 4
    rows = b""
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(width)))
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(rows), 0, 0, 54) + header + rows


def framed(width, height):
    """A frame one pixel wide around paper."""
    def pixel(x, y):
        edge = x in (0, width - 1) or y in (0, height - 1)
        return INK if edge else PAPER
    return bmp(width, height, pixel)


def ring(size):
    """A ring of the binder."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        return INK if c - 2 <= d <= c else PAPER
    return bmp(size, size, pixel)


def splash(width, height):
    """The splash picture: a book's cover with a ring binding on the left."""
    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return INK
        if x < 24:
            return (0x60, 0x30, 0x20) if (y // 6) % 4 else (0xC0, 0xC0, 0xC0)
        return (0xE8, 0xE0, 0xC8)
    return bmp(width, height, pixel)


PICTURES = {
    "tool_large.bmp": framed(32, 24),   # 1000
    "tool_medium.bmp": framed(24, 20),  # 1001
    "tool_small.bmp": framed(16, 16),   # 1002
    "splash.bmp": splash(240, 150),     # 90, 94, 95
    "ring.bmp": ring(12),
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, data in PICTURES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
