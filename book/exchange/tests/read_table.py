#!/usr/bin/python3
"""Reads a table the book exported with an independent reader and prints
it for the test that compares it with the book's entries:

    read_table.py csv|dbf TABLE

csv: Python's csv module, code page 1252; dbf: python3-dbf, which takes the
code page from the table's header (values without their padding). The first
row holds the column names (upper case for dbf). Fields are separated by
0x1F and rows by 0x1E, an empty value or NULL is empty; written in code
page 1252.
"""

import csv
import sys


def csv_rows(path):
    with open(path, newline="", encoding="cp1252") as f:
        return [row for row in csv.reader(f)]


def dbf_rows(path):
    import dbf
    table = dbf.Table(path)
    table.open()
    rows = [[name.upper() for name in table.field_names]]
    for record in table:
        if dbf.is_deleted(record):
            continue
        rows.append(["" if record[name] is None else str(record[name]).rstrip() for name in table.field_names])
    table.close()
    return rows


def main():
    kind, path = sys.argv[1:3]
    rows = dbf_rows(path) if kind == "dbf" else csv_rows(path)
    sys.stdout.buffer.write("\x1e".join("\x1f".join(row) for row in rows).encode("cp1252"))


if __name__ == "__main__":
    main()
