#!/usr/bin/python3
"""Writes the small bitmaps of the book's test resource module.

    /usr/bin/python3 mkbmp.py DIR     (writes DIR/ring.bmp and DIR/hole.bmp)

24-bit pictures: '#' black, '.' white (the colour that region making leaves
out). box.cur and plus.cur beside them are written by
platform/res/tests/data/mkcur.py.
"""

import struct
import sys

RING = ["..####..",
        ".#....#.",
        "#......#",
        "#......#",
        ".#....#.",
        "..####.."]
HOLE = ["......",
        "..##..",
        ".####.",
        "..##..",
        "......"]


def bmp(lines):
    w, h = len(lines[0]), len(lines)
    stride = (w * 3 + 3) // 4 * 4
    rows = b""
    for line in reversed(lines):
        row = b"".join(b"\x00\x00\x00" if c == "#" else b"\xff\xff\xff" for c in line)
        rows += row + b"\x00" * (stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 0, 0, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return header + info + rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, lines in (("ring", RING), ("hole", HOLE)):
        with open(f"{out}/{name}.bmp", "wb") as f:
            f.write(bmp(lines))


if __name__ == "__main__":
    main()
