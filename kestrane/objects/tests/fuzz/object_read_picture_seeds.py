#!/usr/bin/python3
# Writes the picture-object seeds of object_read/ from its stored_current and
# transfer seeds and picture_block_read/block: the picture block (32-bit
# length, then its bytes) in front of the common record, with the picture
# procedure chosen in the first byte. Run once from this directory.
import struct

block = open("picture_block_read/block", "rb").read()[1:]
stored = open("object_read/stored_current", "rb").read()
length, tag = struct.unpack("<IH", stored[1:7])
body = struct.pack("<I", len(block)) + block + stored[7:]
open("object_read/stored_picture", "wb").write(bytes([0x60 | stored[0]]) + struct.pack("<IH", len(body), tag) + body)
transfer = open("object_read/transfer", "rb").read()
open("object_read/transfer_picture", "wb").write(bytes([0x60 | transfer[0]]) + struct.pack("<I", len(block)) + block + transfer[1:])
