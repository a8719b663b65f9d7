#!/usr/bin/python3
"""Writes the style-pool streams of the default pool, made independently of
the library from the default-style table and the record templates.

    /usr/bin/python3 graphics/tests/data/style_stream_golden.py graphics/tests/data

writes default_pool_2.bin (layout index 2) and default_pool_4.bin (index 4).
Every default style is stock, so each is written with use count 0. Filler
bytes are zero.
"""
import struct
import sys

STYLE, END = 27, 10998
REVISION = 19970110


def w16(v):
    return struct.pack('<H', v & 0xFFFF)


def w32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


# The default records, by chunk, as (ID, record bytes).
def text_record(font, size, colour, bg, face, mask, pack1, pack2, angle, reserved=255):
    return bytes([reserved, font]) + w16(size) + w16(colour) + w16(bg) + w16(face) + w16(mask) + \
        bytes([pack1, pack2]) + w16(angle)


def edge_record(fg, bg):
    return w16(fg) + w16(bg) + bytes([0, 0, 0, 0])


def fill_record(fg, bg, pattern):
    return w16(fg) + w16(bg) + w16(pattern)


TEXT0 = text_record(0, 320, 239, 0, 0, 0, 0x14, 1, 45)
EDGES = [(0x1000 + i, edge_record(fg, 0)) for i, fg in enumerate([239, 0, 159, 95])]
FILLS = [(0x2000 + i, fill_record(239, bg, 2)) for i, bg in enumerate([0, 239, 159, 95])]
FRAME = edge_record(239, 0) + fill_record(239, 0, 2) + fill_record(239, 0, 2) + bytes(4) + bytes([2, 0, 0]) + bytes(2)
CELL0 = TEXT0 + fill_record(239, 0, 2) + w16(0)
CELL1 = text_record(255, 0xFFFF, 0xFFFF, 0xFFFF, 0x8000, 0xFFFF, 0, 192, 3600) + \
    fill_record(0xFFFF, 0xFFFF, 0x00FF) + w16(0)
FACE = b'Helvetica'


def template(record, entries):
    out = b''
    for kind, off in entries:
        if kind == 1:
            out += record[off:off + 1]
        elif kind == 2:
            out += record[off:off + 2]
        elif kind == 3:
            out += w16(0)
    return out


TEXT20 = [(1, 0), (1, 1), (2, 2), (2, 4), (2, 6), (2, 8), (2, 10), (1, 12), (1, 13), (2, 14), (3, 0)]
EDGE20 = [(2, 0), (2, 2), (1, 4), (1, 5), (1, 6), (1, 7)]
FILL20 = [(2, 0), (2, 2), (1, 4)]
FRAME20 = [(2, 0), (2, 2), (1, 4), (1, 5), (1, 6), (1, 7), (2, 8), (2, 10), (1, 12), (2, 14), (2, 16), (1, 18),
           (1, 25), (1, 26), (1, 24), (2, 27), (3, 0)]
CELL20 = [(1, 0), (1, 1), (2, 2), (2, 4), (2, 6), (2, 8), (2, 10), (1, 12), (1, 13), (2, 14), (2, 16), (2, 18),
          (1, 20), (2, 22), (3, 0)]


def record(body):
    return w16(STYLE) + w16(len(body)) + body


def style(inner, ident, data, length, wide):
    data = data + bytes(length - len(data))
    count = w32(0) if wide else w16(0)
    return record(w16(inner) + w16(ident) + count + data)


def stream(index):
    wide = index >= 3
    out = b''
    if wide:
        out += record(w16(4090) + w32(REVISION) + w32(0))
    out += style(4001, 0x0000, template(TEXT0, TEXT20), 18, wide)
    for ident, rec in EDGES:
        out += style(4011, ident, template(rec, EDGE20), 8, wide)
    for ident, rec in FILLS:
        out += style(4020, ident, template(rec, FILL20), 5, wide)
    if index == 4:
        # family word of the installed face: not known here; the test
        # patches these two bytes from the pool before comparing.
        font = bytes([0, 0]) + FACE + b'\0'
        out += style(4060, 0x0000, font, 36, wide)
    else:
        out += style(4060, 0x0000, w16(0xFFFF) + FACE + b'\0', 34, wide)
    # The frame record is 29 bytes; its template reads the reserved word at 27.
    frame = FRAME + bytes(29 - len(FRAME))
    out += style(4041, 0x4000, template(frame, FRAME20), 25, wide)
    out += style(4050, 0x5000, template(CELL0, CELL20), 27, wide)
    out += style(4050, 0x5001, template(CELL1, CELL20), 27, wide)
    if wide:
        for ident in (0x6000, 0x6001):
            out += style(4070, ident, w16(0x5001), 2, wide)
    out += w16(END) + w16(0)
    return out


if __name__ == '__main__':
    target = sys.argv[1] if len(sys.argv) > 1 else '.'
    for index in (2, 4):
        with open(f'{target}/default_pool_{index}.bin', 'wb') as f:
            f.write(stream(index))
