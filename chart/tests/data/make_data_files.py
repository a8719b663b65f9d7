#!/usr/bin/python3
# Writes the data-file fixtures of the file-reader tests into the directory
# given (default: this one): a dBASE III table, two text files and a binary
# file. Run: /usr/bin/python3 chart/tests/data/make_data_files.py chart/tests/data
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))

fields = [(b"NAME", b"C", 8), (b"PAID", b"L", 1), (b"AMOUNT", b"N", 8), (b"DUE", b"D", 8)]
records = [
    (b" ", [b"Ann", b"T", b"   12.50", b"19991231"]),
    (b"*", [b"Bob", b"F", b"    3.00", b"20000101"]),
    (b" ", [b"Cy  x", b"T", b"  100.00", b"        "]),
    (b" ", [b"Dee", b"F", b"    0.25", b"19960315"]),
]
record_length = 1 + sum(f[2] for f in fields)
header_length = 32 + 32 * len(fields) + 1
head = struct.pack("<B3BIHH20x", 0x03, 99, 12, 31, len(records), header_length, record_length)
for name, kind, length in fields:
    head += struct.pack("<11sc4xBB14x", name, kind, length, 2 if kind == b"N" else 0)
head += b"\r"
body = b""
for mark, values in records:
    body += mark
    for (_, _, length), value in zip(fields, values):
        body += value.ljust(length)[:length]
with open(os.path.join(out, "paid.dbf"), "wb") as f:
    f.write(head + body + b"\x1a")

with open(os.path.join(out, "numbers.txt"), "wb") as f:
    f.write(b'1 2 "three four"\r\n10\t20\t30\r\n' + b"x" * 90 + b"\r\n7 8\r\n")
with open(os.path.join(out, "lines.txt"), "wb") as f:
    f.write(b"\tindented\r\n\r\nplain line\r\n" + b"y" * 90 + b"\r\nlast")
with open(os.path.join(out, "binary.bin"), "wb") as f:
    f.write(bytes(range(0, 64)) * 4)
