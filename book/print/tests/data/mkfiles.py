#!/usr/bin/python3
"""Writes the layout and paper files the print engine's tests read.

    /usr/bin/python3 mkfiles.py DIR      (run here: /usr/bin/python3 mkfiles.py .)

Layout files: a 44-byte header (format word, header value, 34 kept bytes,
task count), the task identifiers, then records of a 4-byte head (type,
length with the head): 1 end, 2 frame (20-byte body), 3 end of a frame's
children, 4 a frame's text, 5 options, 6 a style (160-byte body).
Paper files: 44 bytes (format word and twenty 16-bit fields) or the older
1050-byte block with 32-bit fields from offset 258.
"""

import os
import struct
import sys

CURRENT = 0x1B902809
OLDER = 0x1B902808


def header(magic, tasks, value=0, kept=b""):
    kept = kept.ljust(34, b"\0")
    return struct.pack("<II", magic, value) + kept + struct.pack("<H", len(tasks)) + \
        b"".join(struct.pack("<I", t) for t in tasks)


def record(kind, body=b""):
    return struct.pack("<HH", kind, 4 + len(body)) + body


def frame(frame_id, object_id, static=0, border=0, place=(0, 0, 10000, 10000), text=None, children=()):
    body = struct.pack("<IIhHHHHH", frame_id, object_id, static, border, *place)
    out = record(2, body)
    if text is not None:
        out += record(4, text)
    for child in children:
        out += child
    return out + record(3)


def options(word):
    return record(5, struct.pack("<I", word))


def style(object_id, kind, face=b"Arial", font=(0, 0, 0, 0, 10), colour=0, background=0xFFFFFF, sub_key=0,
          pattern=0, text=b""):
    body = struct.pack("<II", object_id, background) + face.ljust(32, b"\0") + struct.pack("<5H", *font) + \
        struct.pack("<IHHH", colour, sub_key, kind, pattern) + text.ljust(100, b"\0")
    assert len(body) == 160
    return record(6, body)


END = record(1)


def layouts():
    return {
        # The smallest layout: a header and the end record.
        "empty.rpt": header(CURRENT, []) + END,
        # An older layout: positions in whole percent (50 % wide, 100 % high,
        # and a left of 700 %, more than 16 bits can hold once multiplied).
        "older.rpt": header(OLDER, [1024]) + options(0) +
        frame(1, 1024, place=(700, 0, 50, 100)) + END,
        # Object 1280 in a task, a frame and a style.
        "ids1280.rpt": header(CURRENT, [1280]) + options(0) + style(1280, 3) + frame(5, 1280) + END,
        # Two sibling frames, each with its text and children, and a record
        # of another type between them.
        "siblings.rpt": header(CURRENT, [1024]) + options(0) +
        frame(10, 1024, text=b"A-text", children=[frame(11, 1024)]) + record(9, b"skip") +
        frame(20, 1024, text=b"B-text", children=[frame(21, 1024), frame(22, 1024)]) + END,
        # Everything a layout holds, in the order the writer emits it.
        "full.rpt": header(CURRENT, [1024, 1296], value=0x00012345, kept=b"kept header bytes") +
        options(0x823) +
        style(0, 4, font=(1, 0, 0, 0, 12), text=b"&lPage &p&rAlmerind") +
        style(6, 1, face=b"Times New Roman", font=(1, 0, 1, 1, 9), colour=0x0000FF, background=0xC0C0C0,
              sub_key=1, pattern=3) +
        frame(1, 1024, border=1, place=(0, 0, 10000, 5000), text=b"Header text!",
              children=[frame(4, 6, static=1, place=(500, 500, 9000, 9000))]) +
        frame(2, 1296, place=(0, 5000, 10000, 5000)) + END,
    }


def paper(magic=0x11AA9F9A, fields=None):
    values = fields or [1, 1, 127, 127, 127, 127, 0, 0, 0, 0, 2159, 2794, 1651, 2286, 0, 0, 0, 0, 0, 100]
    return struct.pack("<I", magic) + struct.pack("<20H", *values)


def older_paper(width, height):
    block = bytearray(1050)
    struct.pack_into("<I", block, 0, 0x2578B7AE)
    struct.pack_into("<18i", block, 258, 2, 3, 100, 110, 120, 130, 10, 20, 30, 40, width, height, 990, 880,
                     1, 2, 3, 4)
    return bytes(block)


def papers():
    return {
        # Two columns, three rows and every field different.
        "current.plt": paper(fields=[2, 3, 127, 130, 140, 150, 11, 12, 13, 14, 2159, 2794, 900, 700, 5, 6, 7, 8,
                                     1, 90]),
        "nocells.plt": paper(fields=[0, 0, 127, 127, 127, 127, 0, 0, 0, 0, 2100, 2970, 1592, 2462, 0, 0, 0, 0,
                                     1, 100]),
        # A4 to the millimetre (2104 x 2973 tenths), and a size no built-in has.
        "oldera4.plt": older_paper(2104, 2973),
        "olderodd.plt": older_paper(1234, 2345),
        "other.plt": b"OTHER MAGIC" + bytes(33),
        "short.plt": b"\x9a\x9f\xaa",
    }


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, data in list(layouts().items()) + list(papers().items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
