#!/usr/bin/python3
"""Seeds for dbx_table_reader: a 4-byte length, the table file, the memo
file. Made from the dBASE IV fixture and a python3-dbf table.

Run from this directory:  /usr/bin/python3 make_seeds.py
"""
import os
import struct
import subprocess
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
os.makedirs(os.path.join(here, 'dbx_table_reader'), exist_ok=True)


def seed(name, dbf, dbt):
    with open(os.path.join(here, 'dbx_table_reader', name), 'wb') as f:
        f.write(struct.pack('<I', len(dbf)) + dbf + dbt)


data = os.path.join(here, '..', 'data')
seed('dbase4', open(os.path.join(data, 'dbase4.dbf'), 'rb').read(), open(os.path.join(data, 'dbase4.dbt'), 'rb').read())
with tempfile.TemporaryDirectory() as d:
    path = os.path.join(d, 't.dbf')
    subprocess.check_call(['/usr/bin/python3', os.path.join(here, '..', 'dbf_readers.py'), 'make', path])
    seed('dbase3', open(path, 'rb').read(), open(os.path.join(d, 't.dbt'), 'rb').read())
