#!/usr/bin/env python3
"""Writes the seeds of the picture_import fuzz target into picture_import/.

The first byte picks the reader: odd, the status block; even, a converted
metafile file. Run from this directory: python3 make_picture_import_seeds.py
"""
import struct

# A status block (72 bytes) whose frame is 10, 20 .. 1450, 740 with units 0.
block = bytearray(72)
struct.pack_into('<6i', block, 40, 0, 10, 20, 1450, 740, 0)
# The smallest standard metafile: a 9-word header and the end record.
wmf = struct.pack('<HHHIHIH', 1, 9, 0x300, 12, 0, 3, 0) + struct.pack('<IH', 3, 0)
# Its placeable header: key, handle, box, units, reserved, then the checksum.
head = bytearray(struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, 100, 50, 1440, 0))
checksum = 0
for i in range(10):
    checksum ^= struct.unpack_from('<H', head, 2 * i)[0]
head += struct.pack('<H', checksum)

for name, data in (('status_block', b'\x01' + bytes(block)),
                   ('placeable_wmf', b'\x00' + bytes(head) + wmf),
                   ('plain_wmf', b'\x00' + wmf)):
    with open('picture_import/' + name, 'wb') as f:
        f.write(data)
