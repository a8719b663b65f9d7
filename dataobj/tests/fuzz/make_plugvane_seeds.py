#!/usr/bin/python3
"""Writes the seed corpus of plugvane_parse: a registry file with one record
(a kind-16 driver "DBTCACHE.DLL") and its header alone.

    /usr/bin/python3 dataobj/tests/fuzz/make_plugvane_seeds.py
"""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'plugvane_parse')
image = bytearray(715)
struct.pack_into('<I', image, 224, 16)           # kind
struct.pack_into('<I', image, 232, 0xFFFF)       # vector index: not loaded
struct.pack_into('<I', image, 348, 1)            # load kind: plug-in
image[409:409 + 12] = b'DBTCACHE.DLL'
image[422:422 + 8] = b'ZZZ Data'
image[490:493] = b'ZZZ'
struct.pack_into('<I', image, 654, 0x00610000)   # version 97.0
image[678] = 0xC8                                # capabilities of entries 0, 1, 4
s = 0
for b in image:
    s = (2 * s + b) & 0xFFFFFFFF
record = struct.pack('<I', s) + bytes(8) + bytes(image) + b'ZZZ'.ljust(256, b'\0') + bytes(512)
header = struct.pack('<IHHHH', 0x4501F2FE, 7, 255, 14, 1) + b'EN'
os.makedirs(here, exist_ok=True)
with open(os.path.join(here, 'one-record.dat'), 'wb') as f:
    f.write(header + record + bytes(640))
with open(os.path.join(here, 'header-only.dat'), 'wb') as f:
    f.write(header)
