#!/usr/bin/python3
# Writes the seed corpus of vyiso_picture_field: the first byte chooses the
# reader (0 bitmap, 1 metafile), the rest is the field.
#   cd outside/vyiso32/tests/fuzz && ./make_picture_seeds.py
import struct

def placeable():
    # Header: key, handle word, box 0,0,100,100, 100 units per inch,
    # reserved, then the XOR of the ten words before it.
    hdr = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, 100, 100, 100, 0)
    chk = 0
    for w in struct.unpack('<10H', hdr):
        chk ^= w
    # A metafile header of 9 words and the end record (3 words).
    mf = struct.pack('<HHHIHIH', 1, 9, 0x300, 12, 0, 3, 0) + struct.pack('<IH', 3, 0)
    return hdr + struct.pack('<H', chk) + mf

for name, src in (('bmp24', '../data/picture24.bmp'), ('bmp8', '../data/picture8.bmp')):
    with open(src, 'rb') as f, open('vyiso_picture_field/' + name, 'wb') as out:
        out.write(b'\x00' + f.read())
with open('vyiso_picture_field/placeable', 'wb') as out:
    out.write(b'\x01' + placeable())
