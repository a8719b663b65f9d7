#!/usr/bin/python3
"""Writes the small cursor files the tests compile, from the pictures below.

    /usr/bin/python3 mkcur.py DIR     (writes DIR/<name>.cur for each picture)

Each picture is 32 by 32 characters: '#' black, 'o' white, '.' clear (the
mask shows nothing there). The file holds one 1-bit image whose colour table
is black then white, the hot spot given beside the picture.
"""

import struct
import sys


def picture(rows):
    lines = [r.ljust(32, ".") for r in rows]
    return lines + ["." * 32] * (32 - len(lines))


# A hand-like block: a white frame around a black square, hot spot (4, 2).
BOX = picture(["....oooooooooooo"] * 2 +
              ["....oo########oo"] * 12 +
              ["....oooooooooooo"] * 2)
# A cross of black lines, hot spot (15, 15).
PLUS = picture(["...............#"] * 15 + ["#" * 31] + ["...............#"] * 15)

CURSORS = {"box": (BOX, 4, 2), "plus": (PLUS, 15, 15)}


def rows_of(bits):
    """One 1-bit row of 32 pixels: four bytes, leftmost pixel in the top bit."""
    value = 0
    for b in bits:
        value = (value << 1) | b
    return struct.pack(">I", value)


def cursor_file(lines, hot_x, hot_y):
    colour = b"".join(rows_of([1 if c == "o" else 0 for c in line]) for line in reversed(lines))
    mask = b"".join(rows_of([1 if c == "." else 0 for c in line]) for line in reversed(lines))
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(colour) + len(mask), 0, 0, 2, 0)
    table = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = info + table + colour + mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    return header + entry + image


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, (lines, x, y) in CURSORS.items():
        with open(f"{out}/{name}.cur", "wb") as f:
            f.write(cursor_file(lines, x, y))


if __name__ == "__main__":
    main()
