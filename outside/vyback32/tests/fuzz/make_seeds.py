#!/usr/bin/env python3
"""Writes the seed corpora of the record store's fuzz targets.

Run from this directory: python3 make_seeds.py
The book seeds are SQLite files laid out as the store lays out a book (the
schema in book.cpp), made with Python's sqlite3 module.
"""
import os
import sqlite3
import struct

SCHEMA = """
CREATE TABLE rs_info(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE rs_tables(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE, type INTEGER NOT NULL);
CREATE TABLE rs_fields(table_id INTEGER NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL,
  type INTEGER NOT NULL, count INTEGER NOT NULL, PRIMARY KEY(table_id, number));
CREATE TABLE rs_records(id INTEGER PRIMARY KEY, table_id INTEGER NOT NULL);
CREATE INDEX rs_records_table ON rs_records(table_id);
CREATE TABLE rs_values(record_id INTEGER NOT NULL, field INTEGER NOT NULL, value BLOB,
  PRIMARY KEY(record_id, field)) WITHOUT ROWID;
CREATE INDEX rs_values_field ON rs_values(field, value);
CREATE TABLE rs_access(user TEXT PRIMARY KEY COLLATE NOCASE, level INTEGER NOT NULL);
CREATE TABLE rs_protect(kind INTEGER PRIMARY KEY, verifier TEXT NOT NULL);
CREATE TABLE rs_storage(record_id INTEGER PRIMARY KEY, bytes BLOB NOT NULL);
"""
APPLICATION_ID = 0x4B535442


def book(path, version=0x66099640, damage=None):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=512")
    db.execute("PRAGMA application_id=%d" % APPLICATION_ID)
    db.executescript(SCHEMA)
    db.execute("INSERT INTO rs_info VALUES('version', ?)", (version,))
    db.execute("INSERT INTO rs_info VALUES('option', 1)")
    db.execute("INSERT INTO rs_tables VALUES(1, 'Entries', 256)")
    for number, name, kind in [(1, "Name", 6), (2, "Count", 3), (3, "When", 8), (4, "Tags", 6 | 0x400)]:
        db.execute("INSERT INTO rs_fields VALUES(1, ?, ?, ?, 1)", (number, name, kind))
    for k in range(1, 4):
        db.execute("INSERT INTO rs_records VALUES(?, 1)", (k,))
        db.execute("INSERT INTO rs_values VALUES(?, 1, ?)", (k, b"entry %d\0" % k))
        db.execute("INSERT INTO rs_values VALUES(?, 2, ?)", (k, struct.pack("<I", k)))
        db.execute("INSERT INTO rs_values VALUES(?, 3, ?)", (k, struct.pack("<HBBBBBB", 2026, 12, k, 9, 30, 0, 0)))
        db.execute("INSERT INTO rs_values VALUES(?, 4, ?)", (k, b"a\0bc\0"))
    db.execute("INSERT INTO rs_access VALUES('reader', 1)")
    if damage:
        db.execute(damage)
    db.commit()
    db.execute("VACUUM")
    db.close()


def record(values, ident=1):
    out = b"KRS1" + struct.pack("<QH", ident, len(values))
    for number, data in values:
        out += struct.pack("<HI", number, len(data)) + data
    return out


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


os.makedirs("vyback_open", exist_ok=True)
os.makedirs("vyback_record_blob", exist_ok=True)
os.makedirs("vyback_vfile_text", exist_ok=True)
book("vyback_open/book")
book("vyback_open/old_version", version=0x66099630)
book("vyback_open/bad_size", damage="UPDATE rs_values SET value = x'0102' WHERE field = 2")
book("vyback_open/bad_type", damage="UPDATE rs_fields SET type = 65536 WHERE number = 1")

write("vyback_record_blob/all_kinds", record([
    (1, b"\x07"), (2, b"\x01\x02"), (3, b"\x01\x02\x03\x04"), (4, b"\x01\x00"), (5, b"text\0"),
    (6, struct.pack("<HBBBBBB", 2026, 12, 13, 20, 30, 0, 0)), (7, b"\x10\x20\x30\x00"), (8, b"a\0bc\0")]))
write("vyback_record_blob/empty", record([]))
write("vyback_record_blob/bad_size", record([(3, b"\x01\x02")]))

write("vyback_vfile_text/drive_path", b"\x00C:\\books\\home.AL4")
write("vyback_vfile_text/unix_path", b"\x02/tmp/x/y/z.al4")
write("vyback_vfile_text/bare", b"\x04plain")
block = b"\x56\x01" + b"\0".join([b"C:\\b\\h.AL4", b"C", b"b", b"h", b"AL4", b"", b"Home"]) + b"\0"
write("vyback_vfile_text/block", b"\x01" + block)
