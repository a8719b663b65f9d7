# Writes the stored-block seeds of the fnd_criteria fuzz target (mode byte 0,
# then a criteria FindBlock). Run: /usr/bin/python3 make_fnd_seeds.py
import struct

def block(parts, texts):
    size, requests, rows = 1024, 1, 1
    grid = size - 4 * requests * rows
    stack = grid - 4
    b = bytearray(size)
    top = stack
    offsets = []
    for t in texts:
        rec = b'\x00' + t.encode() + b'\x00'
        top -= len(rec)
        b[top:top + len(rec)] = rec
        offsets.append(top)
    struct.pack_into('<II', b, 0, size, 1)
    struct.pack_into('<HHHHIIHHI', b, 252, len(parts), requests, rows, 1, grid, top, 0, 0, stack)
    for i, (op, conn, field, text_index) in enumerate(parts):
        at = 276 + 32 * i
        struct.pack_into('<BBHHH', b, at, op, 0, conn, field, 1)
        struct.pack_into('<HBBI', b, at + 8, 1, 0, 0, offsets[text_index])
    struct.pack_into('<Hh', b, grid, 1, 0)
    return bytes(b)

seeds = {
    'block_oslo': block([(3, 0x80, 1, 0)], ['Oslo']),
    'block_or': block([(3, 1, 1, 0), (11, 0x80, 1, 1)], ['Oslo', 'B*n']),
}
for name, data in seeds.items():
    with open('fnd_criteria/' + name, 'wb') as f:
        f.write(b'\x00' + data)
