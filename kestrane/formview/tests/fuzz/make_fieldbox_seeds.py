#!/usr/bin/python3
"""Writes the seeds of fieldbox_read: a field box in the document stream
(first byte 0: a record header, the kind data's sub-block, then the common
part taken from objects' object_read seed) and in the transfer form (first
byte 1: the length and the stored part); one with its own value list (the
list block after the common part); a check box in both (first bytes 2 and
3: its fixed part and three texts).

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
listed = bytearray(fixed)
struct.pack_into("<I", listed, 36, 1)
items = struct.pack("<HH", 2, 6) + b"Oslo\0\0Bergen"
lpart = bytes(listed) + b"Name\0"
lbody = struct.pack("<H", len(lpart)) + lpart + common + struct.pack("<I", len(items)) + items
with open(os.path.join(out, "stored_list"), "wb") as f:
    f.write(b"\x00" + struct.pack("<IH", len(lbody), 4) + lbody)
with open(os.path.join(out, "transfer"), "wb") as f:
    f.write(b"\x01" + struct.pack("<I", len(part)) + part)

check = bytearray(46)
struct.pack_into("<IHI", check, 0, 0x00010002, 0, 0x00000F00)
texts = [b"Active\0", b"Yes\0", b"No\0"]
at = 46
for word, text in zip((14, 10, 12), texts):
    struct.pack_into("<H", check, word, at)
    at += len(text)
cpart = bytes(check) + b"".join(texts)
cbody = struct.pack("<H", len(cpart)) + cpart + common
with open(os.path.join(out, "check_stored"), "wb") as f:
    f.write(b"\x02" + struct.pack("<IH", len(cbody), 4) + cbody)
with open(os.path.join(out, "check_transfer"), "wb") as f:
    f.write(b"\x03" + struct.pack("<I", len(cpart)) + cpart)
