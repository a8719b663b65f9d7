#!/usr/bin/python3
# Writes the seed corpus of the stored_page_items fuzz target (run once from
# this folder: /usr/bin/python3 make_page_item_seeds.py): one stored query
# item per seed, in the stored-body layout of kestrane/dbcore.
import struct

def body(content):
    inner = struct.pack('<H', 1) + content
    return struct.pack('<I', len(inner)) + inner

def words(v):
    return struct.pack('<I', len(v)) + b''.join(struct.pack('<I', x) for x in v)

def halves(v):
    return struct.pack('<I', len(v)) + b''.join(struct.pack('<H', x) for x in v)

def text(s):
    return struct.pack('<I', len(s)) + s

def texts(v):
    return struct.pack('<I', len(v)) + b''.join(text(s) for s in v)

def item(tag, flag=0, choice=0, value=0, table=0, fields=(), w=(), w2=(), kinds=(), t=(), t2=(), s=b''):
    return body(struct.pack('<HIBiH', tag, flag, choice, value, table) + words(fields) + words(w) + words(w2)
                + halves(kinds) + texts(t) + texts(t2) + text(s))

seeds = {
    'count': item(3, choice=2, value=10, fields=[0x10003]),
    'count_percent': item(3, choice=1, value=250, fields=[0x10001]),
    'conditions': item(5, s=b"(TOWN = 'York') and (NAME > 'M')"),
    'links': item(9, kinds=[1, 2], t=[b'A', b'ID', b'B', b'AID', b'A', b'X', b'B']),
    'fields': item(10, t=[b'NAME', b'TOWN'], t2=[b'CUSTOMERS']),
    'sort': item(12, w=[0, 1, 0], t=[b'A', b'B', b'C'], t2=[b'T', b'T', b'T']),
    'find_fields': item(2, fields=[0x10001, 0x10002]),
}
for name, data in seeds.items():
    with open('stored_page_items/' + name, 'wb') as f:
        f.write(data)
