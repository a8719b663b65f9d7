#!/usr/bin/python3
"""Writes the seed corpus of the fuzz target picture_bytes: a bitmap file,
a bitmap array, stored bitmap bytes with a core header (no file header), a
metafile without and with its placeable header, an icon file.

    /usr/bin/python3 mkpictures.py picture_bytes      (run from tests/fuzz)
"""

import os
import struct
import sys


def bitmap_file(width, height, bgr):
    row = (width * 3 + 3) // 4 * 4
    pixels = b"".join((bgr * width).ljust(row, b"\0") for _ in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return struct.pack("<HIHHI", 0x4D42, 54 + len(pixels), 0, 0, 54) + info + pixels


def bitmap_array(width, height, bgr):
    inner = bytearray(bitmap_file(width, height, bgr))
    struct.pack_into("<I", inner, 10, 54 + 14)
    return struct.pack("<HIIHH", 0x4142, 40, 0, 0, 0) + bytes(inner)


def core_bitmap(width, height):
    table = b"".join(bytes([i, 255 - i, 7]) for i in range(256))
    row = (width + 3) // 4 * 4
    return struct.pack("<IHHHH", 12, width, height, 1, 8) + table + bytes(range(row)) * height


def record(function, *words):
    return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dh" % len(words), *words)


def metafile():
    body = (record(0x020B, 0, 0) + record(0x020C, 100, 200) +
            record(0x02FC, 0, 0x00FF, 0, 0) + record(0x012D, 0) + record(0x041B, 100, 200, 0, 0) +
            record(0x0000))
    words = (18 + len(body)) // 2
    return struct.pack("<HHHIHIH", 1, 9, 0x0300, words, 1, 8, 0) + body


def placeable(left, top, right, bottom, inch):
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, inch, 0)
    check = 0
    for (w,) in struct.iter_unpack("<H", head):
        check ^= w
    return head + struct.pack("<H", check)


def icon():
    colour = mask = b""
    for y in range(32):
        rim_row = y < 4 or y >= 28
        c = m = 0
        for x in range(32):
            rim = rim_row or x < 4 or x >= 28
            c = (c << 1) | (0 if rim else 1)
            m = (m << 1) | (1 if rim else 0)
        colour += struct.pack(">I", c)
        mask += struct.pack(">I", m)
    image = (struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(colour) + len(mask), 0, 0, 2, 0) +
             struct.pack("<II", 0, 0xFFFFFF) + colour + mask)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 2, 0, 1, 1, len(image), 22) + image


SEEDS = {
    "bitmap_file": bitmap_file(4, 3, b"\0\0\xff"),
    "bitmap_array": bitmap_array(3, 2, b"\xff\0\0"),
    "core_header": core_bitmap(5, 2),
    "metafile": metafile(),
    "placeable_metafile": placeable(0, 0, 1440, 720, 1440) + metafile(),
    "icon": icon(),
}

if __name__ == "__main__":
    for name, data in SEEDS.items():
        with open(os.path.join(sys.argv[1], name), "wb") as f:
            f.write(data)
