#!/usr/bin/python3
"""Writes pictures.dbf and pictures.dbt into the current directory: a
dBASE IV table of two people (NAME C 20), each with an empty picture field
PHOTO (B 10, a binary memo kept in the dBASE IV memo file, whose memos
carry their length and so may hold any byte)."""
import struct

FIELDS = [(b"NAME", b"C", 20), (b"PHOTO", b"B", 10)]
NAMES = [b"Ada", b"Bob"]

record_length = 1 + sum(length for _, _, length in FIELDS)
header_length = 32 + 32 * len(FIELDS) + 1
head = struct.pack("<BBBBIHH", 0x8B, 126, 1, 1, len(NAMES), header_length, record_length)
head += bytes(17) + bytes([0x03]) + bytes(2)  # byte 29: code page 1252
for name, kind, length in FIELDS:
    head += name.ljust(11, b"\0") + kind + bytes(4) + bytes([length, 0]) + bytes(14)
head += b"\r"
records = b"".join(b" " + n.ljust(20) + b" " * 10 for n in NAMES)
with open("pictures.dbf", "wb") as f:
    f.write(head + records + b"\x1a")

# The memo file: its first block holds the next free block (1), the base
# name, the form's bytes and the block length (512).
memo = struct.pack("<I", 1) + bytes(4) + b"PICTURES" + bytes([0, 2, 1, 0]) + struct.pack("<H", 512)
with open("pictures.dbt", "wb") as f:
    f.write(memo.ljust(512, b"\0"))
