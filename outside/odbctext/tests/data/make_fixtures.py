#!/usr/bin/python3
"""Writes people.dbf, the dBASE fixture of the driver's tests, with
python3-dbf (an independent writer of the format):

    cd outside/odbctext/tests/data && /usr/bin/python3 make_fixtures.py

A dBASE III table in code page 1252 (mark 0x03) of five fields, C, N, D, L
and N with decimals; four records, the third deleted. The record written
last holds blanks where its date and truth value are unknown.
"""

import datetime

import dbf

table = dbf.Table('people.dbf', 'NAME C(20); AGE N(3,0); BORN D; MEMBER L; BALANCE N(8,2)',
                  codepage='cp1252', dbf_type='db3')
table.open(dbf.READ_WRITE)
table.append(('Ada Lovelace', 36, datetime.date(1815, 12, 10), True, 12.5))
table.append(('\u00c9milie du Ch\u00e2telet', 42, datetime.date(1706, 12, 17), False, -3.25))
table.append(('Nobody', 1, None, None, 0))
table.append(('Grace Hopper', 85, None, None, 7))
with table[2] as record:
    dbf.delete(record)
table.close()
