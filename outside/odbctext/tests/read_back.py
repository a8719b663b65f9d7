#!/usr/bin/python3
"""Reads a table the driver wrote with an independent reader and compares
it with the rows the test expected:

    read_back.py csv|dbf TABLE EXPECTED.json

csv: the csv module (the first line names the columns); dbf: python3-dbf,
which takes the code page from the table's header. Values are compared as
the driver's canonical texts: dates "YYYY-MM-DD", truth values "1"/"0",
numbers as written with the field's decimals (dbf) or as they stand (csv);
null stands for an empty value. EXPECTED holds the header (csv) or the field
names (dbf) first, then the rows. Prints the differences and exits 1 when
there are any.
"""

import csv
import datetime
import json
import sys


def dbf_rows(path):
    import dbf
    table = dbf.Table(path)
    table.open()
    rows = [[f.upper() for f in table.field_names]]
    for record in table:
        if dbf.is_deleted(record):
            continue
        row = []
        for name in table.field_names:
            value = record[name]
            info = table.field_info(name)
            if value is None:
                row.append(None)
            elif isinstance(value, bool):
                row.append("1" if value else "0")
            elif isinstance(value, datetime.date):
                row.append(value.isoformat())
            elif isinstance(value, (int, float)):
                row.append("%.*f" % (info.decimal, value))
            else:
                row.append(str(value).rstrip())
        rows.append(row)
    table.close()
    return rows


def csv_rows(path):
    with open(path, newline="", encoding="cp1252") as f:
        return [[v if v != "" else None for v in row] for row in csv.reader(f)]


def main():
    kind, path, expected_path = sys.argv[1:4]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    got = dbf_rows(path) if kind == "dbf" else csv_rows(path)
    if got != expected:
        print("expected:", json.dumps(expected, ensure_ascii=False))
        print("read:    ", json.dumps(got, ensure_ascii=False))
        sys.exit(1)


if __name__ == "__main__":
    main()
