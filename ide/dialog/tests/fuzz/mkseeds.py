#!/usr/bin/python3
"""Writes the seeds of the item_header fuzz target (run from ide/dialog)."""
import struct


def name(s):
    return struct.pack('<I', len(s) + 1) + s.encode('utf-16-le') + b'\0\0'


GUID = bytes.fromhex('c8381329ed2e6910bf5d00dd011186b7')
HEADER = struct.pack('<I', 1) + name('Dialog1') + GUID
REFS = struct.pack('<I', 2) + struct.pack('<II', 5, 9)
with open('tests/fuzz/item_header/header_and_refs', 'wb') as f:
    f.write(HEADER + REFS + struct.pack('<I', 2) + name('Text1') + GUID + struct.pack('<I', 0))
with open('tests/fuzz/item_header/long_count', 'wb') as f:
    f.write(struct.pack('<I', 3) + struct.pack('<I', 0x7fffffff))
with open('tests/fuzz/item_header/empty_name', 'wb') as f:
    f.write(struct.pack('<I', 4) + struct.pack('<I', 1) + b'\0\0' + GUID + struct.pack('<I', 0))
