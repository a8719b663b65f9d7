#!/usr/bin/python3
# Writes the filter tests' images into this directory (run once here):
#   python3 make_images.py
# BMP and PNG files are written byte by byte below; the JPEG files come from
# netpbm's encoder:
#   pnmtojpeg -quality=95 halves.ppm > halves.jpg
#   pnmtojpeg -quality=95 -progressive -greyscale halves.ppm > grey.jpg
import struct
import subprocess
import zlib

# 5 x 3 pixels, top row first: (r, g, b).
PIXELS = [
    [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (0, 0, 0)],
    [(10, 20, 30), (40, 50, 60), (70, 80, 90), (100, 110, 120), (130, 140, 150)],
    [(1, 2, 3), (4, 5, 6), (7, 8, 9), (11, 12, 13), (14, 15, 16)],
]


def bmp(bits, rows, palette=b"", used=0, top_down=False):
    w, h = len(rows[0]), len(rows)
    stride = (w * bits + 31) // 32 * 4
    data = b""
    for row in (rows if top_down else reversed(rows)):
        if bits == 24:
            line = b"".join(bytes((b, g, r)) for r, g, b in row)
        elif bits == 8:
            line = bytes(row)
        else:  # 1 bit: row holds 0/1 values
            line = b""
            for i in range(0, w, 8):
                byte = 0
                for j, v in enumerate(row[i : i + 8]):
                    byte |= v << (7 - j)
                line += bytes((byte,))
        data += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, w, -h if top_down else h, 1, bits, 0, 0, 2835, 2835, used, 0)
    offset = 14 + 40 + len(palette)
    return struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset) + info + palette + data


def png(width, height, colour_type, raw_rows, interlace=0):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    head = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, interlace)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw_rows)) + chunk(b"IEND", b"")


open("rgb24.bmp", "wb").write(bmp(24, PIXELS))
open("topdown.bmp", "wb").write(bmp(24, PIXELS, top_down=True))
# 8 bits with no used-colour count: a table of 256 entries; entry i is (i, 255 - i, 7).
palette = b"".join(bytes((7, 255 - i, i, 0)) for i in range(256))
open("pal8.bmp", "wb").write(bmp(8, [[0, 1, 2, 3, 4], [250, 251, 252, 253, 254], [9, 9, 9, 9, 9]], palette))
# 1 bit, 10 x 2: black and white entries.
mono = [[1, 0, 1, 0, 1, 0, 1, 0, 1, 1], [0, 0, 0, 0, 0, 0, 0, 0, 0, 1]]
open("mono.bmp", "wb").write(bmp(1, mono, b"\0\0\0\0\xff\xff\xff\0"))

raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in PIXELS)
open("rgb.png", "wb").write(png(5, 3, 2, raw))
# Grey, Adam7-interlaced, 5 x 3 (grey level = 40 * x + y): the passes'
# rows each with filter byte 0.
grey = [[40 * x + y for x in range(5)] for y in range(3)]
passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
raw = b""
for x0, y0, dx, dy in passes:
    xs = list(range(x0, 5, dx))
    if not xs:
        continue
    for y in range(y0, 3, dy):
        raw += b"\0" + bytes(grey[y][x] for x in xs)
open("grey_interlaced.png", "wb").write(png(5, 3, 0, raw, interlace=1))

# 16 x 8: the left half red, the right half blue.
ppm = b"P6 16 8 255\n" + b"".join((b"\xff\0\0" * 8 + b"\0\0\xff" * 8) for _ in range(8))
open("halves.ppm", "wb").write(ppm)
# (halves.ppm is removed afterwards)
open("halves.jpg", "wb").write(subprocess.run(["pnmtojpeg", "-quality=95", "halves.ppm"], capture_output=True, check=True).stdout)
open("grey.jpg", "wb").write(
    subprocess.run(["pnmtojpeg", "-quality=95", "-progressive", "-greyscale", "halves.ppm"], capture_output=True, check=True).stdout)

# 10000 x 10000 grey (level 128), for loads too large to take whole.
raw = (b"\0" + b"\x80" * 10000) * 10000
open("huge_grey.png", "wb").write(png(10000, 10000, 0, raw))
