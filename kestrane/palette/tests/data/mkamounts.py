#!/usr/bin/python3
"""Writes amounts.dbf: a dBASE III table of three items and their amounts
(ITEM C(20), AMOUNT N(10,2)). Run once in this folder:

    python3 mkamounts.py
"""
import struct

FIELDS = [(b"ITEM", b"C", 20, 0), (b"AMOUNT", b"N", 10, 2)]
ROWS = [("Lamp", 1234.5), ("Desk", 98765.4), ("Pen", 3.0)]

header_length = 32 + 32 * len(FIELDS) + 1
record_length = 1 + sum(f[2] for f in FIELDS)
out = bytearray(struct.pack("<BBBBIHH20x", 0x03, 126, 12, 16, len(ROWS), header_length, record_length))
for name, kind, width, decimals in FIELDS:
    out += struct.pack("<11sc4xBB14x", name, kind, width, decimals)
out += b"\r"
for item, amount in ROWS:
    out += b" " + item.encode("ascii").ljust(20) + f"{amount:10.2f}".encode("ascii")
out += b"\x1a"
with open("amounts.dbf", "wb") as f:
    f.write(out)
