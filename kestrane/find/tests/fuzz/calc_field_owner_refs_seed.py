#!/usr/bin/env python3
"""Writes the seed of the fuzz target calc_field_owner_refs: one record of
calculated fields ("One" = 1, "Two" = 2) followed by their placements (the
first: a table group of table 5 and a view not saved; the second: view 2,
container position 3, panel 1)."""
import struct
import sys


def text(t):
    b = t.encode()
    return struct.pack('<H', len(b)) + b


body = struct.pack('<H', 2)
for name, formula in (("One", "1"), ("Two", "2")):
    body += text(name) + struct.pack('<HIIHIHB', 0, 0, 8, 0, 0, 0, 0) + text(formula)
body += struct.pack('<H', 2) + struct.pack('<hHI', 0, 5, 0) + struct.pack('<hHI', -1, 3, 0xFFFFFFFF)
body += struct.pack('<H', 1) + struct.pack('<hHI', 2, 1, 3)
with open(sys.argv[1], 'wb') as out:
    out.write(struct.pack('<IH', 6 + len(body), 6) + body)
