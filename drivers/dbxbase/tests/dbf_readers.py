#!/usr/bin/python3
"""Test helper: the views of two independent readers of dBASE-style tables
(python3-dbfread and python3-dbf), printed in one canonical text form, and a
table written by python3-dbf for the driver to read.

  dump READER PATH   READER is dbfread or dbf; prints
                       F <name> <type> <length> <decimals>   per field
                       R <0|1 deleted> <value> ...           per record, file order
                     values separated by " | ": ~ for none (an empty memo is empty), numbers %.4f,
                     dates YYYY-MM-DD, T/F, text and memos as they read (UTF-8),
                     binary memos in hex (dbfread only)
  make PATH          writes the fixture table the driver test expects
"""
import datetime
import sys


def fmt(v):
    if v is None:
        return '~'
    if isinstance(v, bool):
        return 'T' if v else 'F'
    if isinstance(v, (int, float)):
        return '%.4f' % v
    if isinstance(v, datetime.date):
        return v.isoformat()
    if isinstance(v, bytes):
        v = v.decode('latin-1')
    # python3-dbfread hands out a dBASE IV memo with the bytes after its end
    # (it reads the block's length from the data's start): cut at the end byte.
    return str(v).split('\x1a', 1)[0].rstrip(' ')


def dump_dbfread(path):
    import dbfread
    t = dbfread.DBF(path, load=False, char_decode_errors='strict', lowernames=False)
    for f in t.fields:
        print('F', f.name, f.type, f.length, f.decimal_count)
    live = iter(t.records)
    # dbfread keeps deleted records apart; the raw flags give the file order.
    with open(path, 'rb') as raw:
        header = raw.read(12)
        count = int.from_bytes(header[4:8], 'little')
        hlen = int.from_bytes(header[8:10], 'little')
        rlen = int.from_bytes(header[10:12], 'little')
        flags = []
        for i in range(count):
            raw.seek(hlen + i * rlen)
            flags.append(raw.read(1) == b'*')
    deleted = iter(t.deleted)
    for is_deleted in flags:
        rec = next(deleted) if is_deleted else next(live)
        values = ['' if v is None and f.type == 'M' else v for f, v in zip(t.fields, rec.values())]
        # Binary memos (B, not 8 wide) in hex: python3-dbfread hands out the
        # stored bytes up to the first 0x1F and the 8 after them (see fmt).
        values = [v.hex() if f.type == 'B' and isinstance(v, bytes) else v for f, v in zip(t.fields, values)]
        print('R', 1 if is_deleted else 0, ' | '.join(fmt(v) for v in values))


def dump_dbf(path):
    import dbf
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    for name in t.field_names:
        info = t.field_info(name)
        print('F', name.upper(), chr(info.field_type), info.length, info.decimal)
    for rec in t:
        values = []
        for name in t.field_names:
            v = rec[name]
            if (isinstance(v, str) and v.strip() == '' and chr(t.field_info(name).field_type) in 'C') or \
                    (v is None and chr(t.field_info(name).field_type) == 'M'):
                v = ''
            values.append(v)
        print('R', 1 if dbf.is_deleted(rec) else 0, ' | '.join(fmt(v) for v in values))
    t.close()


def make(path):
    import dbf
    t = dbf.Table(path, 'name C(12); amount N(10,2); born D; ok L; note M', dbf_type='db3', codepage='cp850')
    t.open(dbf.READ_WRITE)
    t.append(('Zo\u00eb', 12.5, datetime.date(2020, 2, 29), True, 'memo \u00e9 text'))
    t.append(('Bob', -3.25, datetime.date(1999, 12, 31), False, 'x' * 700))
    t.append(('gone', 1, None, None, ''))
    t.append(('', None, None, None, ''))
    dbf.delete(t[2])
    t.close()


if __name__ == '__main__':
    if sys.argv[1] == 'dump':
        (dump_dbfread if sys.argv[2] == 'dbfread' else dump_dbf)(sys.argv[3])
    elif sys.argv[1] == 'make':
        make(sys.argv[2])
    else:
        sys.exit('unknown command')
