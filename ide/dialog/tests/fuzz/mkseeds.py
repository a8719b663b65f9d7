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

# The stored_dialogs seeds: the end-to-end document's stored objects (the
# index's length, the index, the dialog's record), then the same with the
# versions of an older form and cut short.
import os  # noqa: E402

import olefile  # noqa: E402

ole = olefile.OleFileIO('tests/data/stored/stored.ksr')
INDEX = ole.openstream('SCRIPT/A007KstrGlobObj897.d0').read()
RECORD = ole.openstream('SCRIPT/A007KstrGlobObj897.d1').read()
os.makedirs('tests/fuzz/stored_dialogs', exist_ok=True)
with open('tests/fuzz/stored_dialogs/document', 'wb') as f:
    f.write(struct.pack('<I', len(INDEX)) + INDEX + RECORD)
with open('tests/fuzz/stored_dialogs/version7', 'wb') as f:
    f.write(struct.pack('<I', len(INDEX)) + struct.pack('<I', 7) + INDEX[4:] + struct.pack('<I', 7) + RECORD[4:])
with open('tests/fuzz/stored_dialogs/cut', 'wb') as f:
    f.write(struct.pack('<I', len(INDEX)) + INDEX + RECORD[:len(RECORD) // 2])
