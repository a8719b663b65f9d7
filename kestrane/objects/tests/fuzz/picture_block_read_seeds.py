#!/usr/bin/python3
# Writes the seeds of picture_block_read/: a metafile block whose metafile
# ends in two delete-object records ("block"), and the same metafile as a
# placeable file ("placeable"). Run once from picture_block_read/.
import struct

def rec(function, *params):
    return struct.pack("<IH", 3 + len(params), function) + b"".join(struct.pack("<H", p) for p in params)

body = rec(0x041B, 10, 10, 0, 0) + rec(0x01F0, 0) + rec(0x01F0, 1) + rec(0)
meta = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(body)) // 2, 2, 5, 0) + body
block = struct.pack("<IHI4sBhhhH", 23 + len(meta), 23, 0xABCD, b"WMF\0", 0, 8, 2540, 1270, 0) + meta
head = list(struct.unpack("<10H", struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 1440, 720, 1440, 0)))
check = 0
for w in head:
    check ^= w
placeable = struct.pack("<10HH", *head, check) + meta
open("block", "wb").write(b"\0" + block)
open("placeable", "wb").write(b"\1" + placeable)
