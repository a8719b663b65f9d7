#!/usr/bin/python3
# Writes the seeds of text_block_read/: a plain block ("plain") and a rich
# block of revision 301 with one run, one font and one paragraph format
# ("rich"). Run once from text_block_read/.
import struct

def header(flags):
    return struct.pack("<HHhh8x", 1, flags, 100, 50)

text = b"Dear <<NAME>>"
runs = struct.pack("<HHHiIHHBB", 1, 1, len(text) + 1, 0, 0x40000000, 1, 0, 0, 0)
font = struct.pack("<i", 240) + bytes(57)
para = struct.pack("<HHH", 1, 0, 0)
fmt = struct.pack("<H20xH", 0, 100) + b"".join(struct.pack("<BH", 1, 720 * (i + 1)) for i in range(14))
table = struct.pack("<6HB7x", 1, 1, 0, 1, 1, 0, 0) + runs + font + para + fmt
native = struct.pack("<HI", 301, len(text)) + text + b"\0" + struct.pack("<I", len(table)) + table
open("plain", "wb").write(header(0) + b"Dear customer\0")
open("rich", "wb").write(header(0x13) + native)
