#!/usr/bin/env python3
"""Writes the seeds of the fuzz target calc_field_owner_refs, each a record
stream that starts with the join header (two tables, no password) that the
other join records need:

two_fields: one record of calculated fields ("One" = 1, "Two" = 2) followed
by their placements (the first: a table group of table 5 and a view not
saved; the second: view 2, container position 3, panel 1).

aliases: the same fields without placements, then aliases of People.Name
(each an owner slot of 0, the context and the view number): the group of
table 5 without view; panel 259 of view 2's place 2; the group of table 2
under view 1; a view not saved (-1, place -1); panel 259 of place 4 of
view 2 (beyond its three containers); view 3 (beyond the two views); and
one in the older form (a view handle in the owner slot, no view number).

    python3 calc_field_owner_refs_seed.py <directory>"""
import os
import struct
import sys


def text(t):
    b = t.encode()
    return struct.pack('<H', len(b)) + b


def record(tag, body):
    return struct.pack('<IH', 6 + len(body), tag) + body


def header():
    body = struct.pack('<HHHHIBH', 2, 0, 0, 0, 0, 0, 0) + struct.pack('<8H', *[0] * 8)
    return record(1, body + struct.pack('<HH', 0, 0) + text(''))


def calc_fields(placements):
    body = struct.pack('<H', 2)
    for name, formula in (("One", "1"), ("Two", "2")):
        body += text(name) + struct.pack('<HIIHIHB', 0, 0, 8, 0, 0, 0, 0) + text(formula)
    return record(6, body + placements)


def alias(number, code, place, view, owner=0, old=False):
    body = struct.pack('<HH', number, 1) + text('Name') + struct.pack('<IHI', owner, code, place)
    if not old:
        body += struct.pack('<h', view)
    return record(16, body)


out = sys.argv[1]
placements = struct.pack('<H', 2) + struct.pack('<hHI', 0, 5, 0) + struct.pack('<hHI', -1, 3, 0xFFFFFFFF)
placements += struct.pack('<H', 1) + struct.pack('<hHI', 2, 1, 3)
with open(os.path.join(out, 'two_fields'), 'wb') as f:
    f.write(header() + calc_fields(placements))

aliases = [(0, 5, 0), (259, 2, 2), (0, 2, 1), (259, 0xFFFFFFFF, -1), (259, 4, 2), (259, 1, 3)]
stream = header() + calc_fields(b'')
for i, (code, place, view) in enumerate(aliases):
    stream += alias(i + 1, code, place, view)
stream += alias(len(aliases) + 1, 257, 1, 0, owner=0x1234, old=True)
with open(os.path.join(out, 'aliases'), 'wb') as f:
    f.write(stream)
