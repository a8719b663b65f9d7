#!/usr/bin/python3
"""Seeds of the style_stream fuzz target in old layouts (no header):
text, edge and fill records of the oldest layouts and an old frame record
naming them. Run from the repository root:

    /usr/bin/python3 graphics/tests/fuzz/make_style_stream_seeds.py

(The other seeds are the goldens of graphics/tests/data with a mode byte in
front: printf '\\x0N' | cat - graphics/tests/data/default_pool_2.bin.)
"""
import struct


def rec(inner, ident, count, data):
    body = struct.pack('<HHh', inner, ident, count) + data
    return struct.pack('<HH', 27, len(body)) + body


stream = rec(4000, 0x0001, 1, bytes([255, 0]) + struct.pack('<H', 320) + bytes([5, 0]) + struct.pack('<H', 0x4801))
stream += rec(4010, 0x1005, 1, bytes([7, 9]) + struct.pack('<H', 0x1842))
stream += rec(4020, 0x2005, 1, bytes([3, 4, 1]))
stream += rec(4040, 0x4005, 1, struct.pack('<HHH', 0x1005, 0x2005, 0x2007) + bytes([2, 3, 0x20]))
stream += rec(4060, 0x0100, 1, struct.pack('<H', 0xFFFF) + b'Courier\0' + bytes(24))
stream += rec(4050, 0x5003, 1, bytes(27))
stream += struct.pack('<HH', 10998, 0)
with open('graphics/tests/fuzz/style_stream/old_layouts', 'wb') as f:
    f.write(b'\x00' + stream)
