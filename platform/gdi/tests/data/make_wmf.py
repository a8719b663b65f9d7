#!/usr/bin/env python3
# Writes the hand-built metafile fixtures from the published record layout:
#   python3 make_wmf.py   (in this directory)
# boxes.wmf: a placeable file (1440 units per inch, box 0,0-400,400) that
# sets its window to 400 x 400, fills a red rectangle with a blue pen at
# (0,0)-(200,200), a green ellipse at (200,200)-(400,400) and draws a black
# line from (0,399) to (399,0) with the stock-like pen it creates.
import struct

def rec(fn, *words, raw=b""):
    body = b"".join(struct.pack("<h", w) for w in words) + raw
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, fn) + body

def colour(r, g, b):
    return struct.pack("<I", r | (g << 8) | (b << 16))

records = [
    rec(0x020B, 0, 0),                                   # SETWINDOWORG y, x
    rec(0x020C, 400, 400),                               # SETWINDOWEXT y, x
    rec(0x02FC, raw=struct.pack("<H", 0) + colour(255, 0, 0) + struct.pack("<H", 0)),   # brush 0
    rec(0x012D, 0),                                      # SELECTOBJECT 0
    rec(0x02FA, raw=struct.pack("<Hhh", 0, 0, 0) + colour(0, 0, 255)),                  # pen 1
    rec(0x012D, 1),
    rec(0x041B, 200, 200, 0, 0),                         # RECTANGLE b, r, t, l
    rec(0x02FC, raw=struct.pack("<H", 0) + colour(0, 255, 0) + struct.pack("<H", 0)),   # brush 2
    rec(0x012D, 2),
    rec(0x01F0, 0),                                      # DELETEOBJECT 0 (not selected any more)
    rec(0x0418, 400, 400, 200, 200),                     # ELLIPSE
    rec(0x02FA, raw=struct.pack("<Hhh", 0, 0, 0) + colour(0, 0, 0)),                    # pen 0 (reused slot)
    rec(0x012D, 0),
    rec(0x0214, 399, 0),                                 # MOVETO y, x
    rec(0x0213, 0, 399),                                 # LINETO y, x
    rec(0x0234, 7),                                      # SELECTPALETTE of a slot that does not exist
    rec(0x0000),
]
body = b"".join(records)
max_record = max(struct.unpack_from("<I", r)[0] for r in records)
header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 3, max_record, 0)
place = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 400, 400, 1440, 0)
check = 0
for i in range(0, 20, 2):
    check ^= struct.unpack_from("<H", place, i)[0]
place += struct.pack("<H", check)
with open("boxes.wmf", "wb") as f:
    f.write(place + header + body)

# dib.wmf: a plain metafile (no placeable header) that stretches a 2 x 2
# 24-bit DIB (bottom row blue, white; top row red, green) over 0,0-20,20
# with STRETCHDIB, then draws a polyline from (0,19) to (19,19) to (19,0)
# with a created black pen.
dib = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0)
dib += bytes([255, 0, 0, 255, 255, 255, 0, 0]) + bytes([0, 0, 255, 0, 255, 0, 0, 0])
records = [
    rec(0x0F43, 0x0020, 0x00CC, 0, 2, 2, 0, 0, 20, 20, 0, 0, raw=dib),  # rop lo, hi, usage, sh, sw, sy, sx, dh, dw, dy, dx
    rec(0x02FA, raw=struct.pack("<Hhh", 0, 0, 0) + colour(0, 0, 0)),
    rec(0x012D, 0),
    rec(0x0325, 3, 0, 19, 19, 19, 19, 0),                             # POLYLINE count, points
    rec(0x0000),
]
body = b"".join(records)
max_record = max(struct.unpack_from("<I", r)[0] for r in records)
header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 1, max_record, 0)
with open("dib.wmf", "wb") as f:
    f.write(header + body)
