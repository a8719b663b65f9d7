#!/usr/bin/python3
# Writes the seed corpus of the stored_bodies fuzz target (run once from
# this folder: /usr/bin/python3 make_stored_seeds.py). The first byte of each seed
# chooses the reader: 0 query item, 1 export spec, 2 import spec, 3 field-ID
# array; then one body as stored_bodies.cpp describes it.
import struct

def body(content):
    inner = struct.pack('<H', 1) + content
    return struct.pack('<I', len(inner)) + inner

def text(s):
    return struct.pack('<I', len(s)) + s

def words(v):
    return struct.pack('<I', len(v)) + b''.join(struct.pack('<I', x) for x in v)

def halves(v):
    return struct.pack('<I', len(v)) + b''.join(struct.pack('<H', x) for x in v)

def texts(v):
    return struct.pack('<I', len(v)) + b''.join(text(s) for s in v)

delimited = struct.pack('<BII', ord(';'), 1, 0)
fixed = struct.pack('<I', 1) + b'Name'.ljust(33, b'\0') + struct.pack('<III', 1, 1, 20) + struct.pack('<II', 0, 0)
rows = struct.pack('<I', 2) + struct.pack('<II', 0x10001, 0x10001) + struct.pack('<II', 0xAAAAAAAA, 0x10002)

seeds = {
    'item_tables': b'\0' + body(struct.pack('<HIBiH', 11, 1, 3, -5, 2) + words([0x10001, 0x20003]) + words([1, 2])
                                + words([9]) + halves([16, 1]) + texts([b'a.dbf', b'']) + texts([b'a', b'b'])
                                + text(b'SELECT *')),
    'item_none': b'\0' + struct.pack('<I', 0),
    'export': b'\1' + body(struct.pack('<i', 2) + text(b'C:\\out\\list.txt') + delimited + fixed
                           + struct.pack('<BHI', 0x40, 2, 1) + rows),
    'import': b'\2' + body(struct.pack('<i', 1) + text(b'in.csv') + struct.pack('<HI', 3, 2) + delimited + fixed
                           + struct.pack('<B', 0) + rows),
    'ids': b'\3' + body(words([0x10001, 0xAAAAAAAA, 0x7FFF0001])),
}
for name, data in seeds.items():
    with open('stored_bodies/' + name, 'wb') as f:
        f.write(data)
