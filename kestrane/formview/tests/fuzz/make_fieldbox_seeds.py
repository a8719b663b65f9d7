#!/usr/bin/python3
"""Writes the seeds of fieldbox_read: a field box in the document stream
(first byte 0: a record header, the kind data's sub-block, then the common
part taken from objects' object_read seed) and in the transfer form (first
byte 1: the length and the stored part).

    /usr/bin/python3 kestrane/formview/tests/fuzz/make_fieldbox_seeds.py
"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "..", "..", "..")
common = open(os.path.join(root, "kestrane/objects/tests/fuzz/object_read/stored_current"), "rb").read()[7:]
fixed = bytearray(69)
struct.pack_into("<IH", fixed, 0, 0x00010001, 0)
struct.pack_into("<I", fixed, 40, 900)
struct.pack_into("<I", fixed, 44, 300)
for i in range(4):
    struct.pack_into("<I", fixed, 53 + 4 * i, 0xAAAAAAAA)
part = bytes(fixed) + b"Name\0"
body = struct.pack("<H", len(part)) + part + common
out = os.path.join(here, "fieldbox_read")
os.makedirs(out, exist_ok=True)
with open(os.path.join(out, "stored"), "wb") as f:
    f.write(b"\x00" + struct.pack("<IH", len(body), 4) + body)
with open(os.path.join(out, "transfer"), "wb") as f:
    f.write(b"\x01" + struct.pack("<I", len(part)) + part)
