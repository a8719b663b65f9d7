#!/usr/bin/python3
"""Builds the code-page 437 and 850 tables whose records are copied in
tests/copy_test.cpp, with python3-dbf (the distribution's python3-dbf 0.96)
as the writer: dBASE III tables with a memo file, text with characters that
code page 1252 lacks (box drawing, a dotless i), two frames that 1252 shows
alike ("+-+" drawn in single and in double lines, and in plain characters),
and memos with the same characters.

  box437.dbf/.dbt   code page 437
  box850.dbf/.dbt   code page 850

Fields of both: NAME C(10), FRAME C(8), N N(4,0), NOTE M.

Run once from this directory:  /usr/bin/python3 make_copies.py
"""
import os

import dbf

ROWS = {
    'cp437': [
        ('Ada', '\u250c\u2500\u2510\u2502 \u03b1\u2264', 1, 'memo \u2551 \u255a\u2550\u255d end'),
        ('Bob', '\u2554\u2550\u2557\u2551 \u03b1\u2264', 2, 'plain memo'),
        ('Cy', '+-+| a<', 3, ''),
        ('Dee \u2593', '\u2502', 4, '\u2500' * 600),
    ],
    'cp850': [
        ('Ada', '\u250c\u2500\u2510\u2502 \u0131', 1, 'memo \u2551 \u0131 end'),
        ('Bob', '\u2554\u2550\u2557\u2551 \u0131', 2, 'plain memo'),
        ('Cy', '+-+| i', 3, ''),
        ('Dee \u2593', '\u2502', 4, '\u2500' * 600),
    ],
}

for page, rows in ROWS.items():
    name = 'box%s' % page[2:]
    for stale in (name + '.dbf', name + '.dbt'):
        if os.path.exists(stale):
            os.remove(stale)
    t = dbf.Table(name + '.dbf', 'NAME C(10); FRAME C(8); N N(4,0); NOTE M', dbf_type='db3', codepage=page)
    t.open(dbf.READ_WRITE)
    for row in rows:
        t.append(row)
    t.close()
