#!/usr/bin/python3
# Writes the seed corpus of the wtab_files fuzz target (run once from this
# directory: /usr/bin/python3 make_seeds.py). Layout of an input: eight
# little-endian words (data, memo and index sizes, first and last record,
# free-list head, memo list head, index root), the three files, then words
# the target uses for its changes.
import struct

NONE = 0x3FFFFFFF

def record(nxt, prev, text, number, memo):
    # Fields: text(30), number, date, bool, memo, binary memo.
    body = struct.pack('<d', number) + struct.pack('<I', 730000) + b'\x01' + struct.pack('<I', memo) + struct.pack('<I', 0xFFFFFFFF)
    fixed = 16 + len(body)
    t = text.encode() + b'\x00'
    length = fixed + len(t)
    head = struct.pack('<IIIH', nxt, prev, length, 0) + struct.pack('<H', fixed)
    return head + body + t

def seed(name, data, memo, index, first, last, free, memohead, root, tail):
    words = struct.pack('<8I', len(data), len(memo), len(index), first, last, free, memohead, root)
    with open('wtab_files/' + name, 'wb') as f:
        f.write(words + data + memo + index + tail)

r1 = record(40, NONE, 'ab', 1.0, 0)
r2 = record(80, 0, 'cd', 2.0, 0xFFFFFFFF)
value = b'hello'
memo = struct.pack('<IIH', len(value) + 10, 0, 0xFFFF) + value
memo += b'\x00' * (32 - len(memo))
tail = struct.pack('<6I', 0, 40, 40, 0, 0, 0) + b'\x00' * 24
seed('two_records', r1 + r2, memo, b'', 0, 40, NONE, 1, 0, tail)
free = struct.pack('<IIII', 0xFFFFFFFE, NONE, NONE, 40) + b'\x00' * 19 + struct.pack('<I', 40) + b'\x7f'
seed('free_area', free + r2, memo, b'', 40, 40, 0, 1, 0, tail)
leaf = struct.pack('<HHii', 1, 0, -1, -1) + struct.pack('<HH', 1, 4096 - 16) + b'\x00' * (4096 - 16 - 16) + b'\x00' * 8 + struct.pack('<II', 0, 40)
seed('one_leaf', r1 + r2, memo, leaf, 0, 40, NONE, 1, 0, tail)
