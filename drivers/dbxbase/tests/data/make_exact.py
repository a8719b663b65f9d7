#!/usr/bin/python3
"""Builds the fixtures of stored bytes that must stay exact, with python3-dbf
(the distribution's python3-dbf 0.96) as the writer:

  long437.dbf    Clipper form, code page 437: a character field of 260
                 (stored as length 4, decimals 1) and text with box-drawing
                 characters that code page 1252 lacks.
  exact850.dbf   dBASE III form, code page 850: F 19 17, N 19 0, a logical
                 and text. python3-dbf writes numbers through a float and
                 logicals as T/F, so three stored forms other writers use are
                 set afterwards, byte for byte: the float as
                 "1.12345678901234567", the integer as all 19 digits
                 "1234567890123456789", the logical as 'Y'; and the third
                 text field's name fills all 11 bytes ("ELEVENCHARS", no
                 terminating zero), as some writers store it.
  vfp.dbf/.fpt   a Visual FoxPro table (version 0x30) with its memo file.
  fox.dbf/.fpt   a FoxPro 2 table with memos (version 0xF5).

Run once from this directory:  /usr/bin/python3 make_exact.py
"""
import os

import dbf


def make(name, specs, rows, **kw):
    t = dbf.Table(name, specs, **kw)
    t.open(dbf.READ_WRITE)
    for r in rows:
        t.append(r)
    t.close()


def patch(name, record, field, text):
    """Sets the stored text of one field of one record (0-based)."""
    with open(name, 'r+b') as f:
        head = f.read(32)
        hlen = int.from_bytes(head[8:10], 'little')
        rlen = int.from_bytes(head[10:12], 'little')
        f.seek(32 + 32 * field + 16)
        length = f.read(1)[0]
        offset = 1
        for i in range(field):
            f.seek(32 + 32 * i + 16)
            offset += f.read(1)[0]
        assert len(text) == length
        f.seek(hlen + record * rlen + offset)
        f.write(text)


def rename(name, field, new):
    with open(name, 'r+b') as f:
        f.seek(32 + 32 * field)
        f.write(new)


for stale in ('long437.dbf', 'exact850.dbf', 'vfp.dbf', 'vfp.fpt', 'fox.dbf', 'fox.fpt'):
    if os.path.exists(stale):
        os.remove(stale)

make('long437.dbf', 'NAME C(260); BOX C(12); N N(5,0)',
     [('x' * 258 + 'yz', '\u2500\u253c\u2551 \u00e9 box', 7), ('short', '\u2554\u2550\u2557', 8)],
     dbf_type='clp', codepage='cp437')

make('exact850.dbf', 'RATE F(19,17); BIG N(19,0); OK L; NAME C(8); TAG C(3)',
     [(1.12345678901234567, 1234567890123456768, True, 'Zo\u00eb \u2550', 'a'),
      (0.25, -999999999999999, False, 'second', 'b')],
     dbf_type='db3', codepage='cp850')
patch('exact850.dbf', 0, 0, b'1.12345678901234567')
patch('exact850.dbf', 0, 1, b'1234567890123456789')
patch('exact850.dbf', 0, 2, b'Y')
rename('exact850.dbf', 4, b'ELEVENCHARS')

make('vfp.dbf', 'NAME C(5); NOTE M', [('ab', 'memo')], dbf_type='vfp')
make('fox.dbf', 'NAME C(5); NOTE M', [('ab', 'memo')], dbf_type='fp')
