#!/usr/bin/python3
"""Builds the dBASE IV fixture dbase4.dbf + dbase4.dbt by hand from the
published layout (version byte 0x8B; memo blocks of 512 bytes that start with
FF FF 08 00 and a 32-bit length counting those 8 bytes).

Run once from this directory:  /usr/bin/python3 make_dbase4.py
"""
import struct

BLOCK = 512
fields = [(b'TITLE', b'C', 20, 0), (b'PAGES', b'N', 5, 0), (b'NOTE', b'M', 10, 0)]
memos = [b'Short memo', ('Long memo \u00e9 ' * 80).encode('cp1252')]
records = [(b'First', b'   12', 1), (b'Second', b'  300', 2), (b'Third', b'     ', 0)]

# Memo file: header block, then one memo per run of blocks.
dbt = bytearray(BLOCK)
blocks = []
for m in memos:
    blocks.append(len(dbt) // BLOCK)
    body = b'\xff\xff\x08\x00' + struct.pack('<I', len(m) + 8) + m + b'\x1a\x1a'
    body += b'\0' * (-len(body) % BLOCK)
    dbt += body
struct.pack_into('<I', dbt, 0, len(dbt) // BLOCK)
dbt[8:16] = b'DBASE4\0\0'
dbt[16:19] = b'\x00\x02\x01'
struct.pack_into('<H', dbt, 20, BLOCK)

reclen = 1 + sum(f[2] for f in fields)
hdrlen = 32 + 32 * len(fields) + 1
head = bytearray(32)
head[0] = 0x8B
head[1:4] = bytes([126, 12, 13])
struct.pack_into('<IHH', head, 4, len(records), hdrlen, reclen)
head[29] = 0x57  # ANSI (code page 1252)
desc = b''
for name, typ, length, dec in fields:
    desc += name.ljust(11, b'\0') + typ + b'\0' * 4 + bytes([length, dec]) + b'\0' * 14
body = b''
for title, pages, memo in records:
    ref = (b'%10d' % blocks[memo - 1]) if memo else b' ' * 10
    body += b' ' + title.ljust(20) + pages + ref
with open('dbase4.dbf', 'wb') as f:
    f.write(bytes(head) + desc + b'\r' + body + b'\x1a')
with open('dbase4.dbt', 'wb') as f:
    f.write(bytes(dbt))
