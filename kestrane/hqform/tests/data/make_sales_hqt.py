#!/usr/bin/env python3
"""Writes sales.hqt: a host query's result table in the dBASE format that
the test driver DBTHOSTQ.DLL reads (TOWN, NAME, AMOUNT; six rows).

Made once with: python3 kestrane/hqform/tests/data/make_sales_hqt.py
"""
import os
import struct

FIELDS = [(b"TOWN", b"C", 12, 0), (b"NAME", b"C", 12, 0), (b"AMOUNT", b"N", 8, 2)]
ROWS = [("Bonn", "Adler", 10), ("Bonn", "Berger", 20), ("Koeln", "Claus", 100),
        ("Koeln", "Dorn", 50), ("Ulm", "Engel", 7), ("Ulm", "Fink", 3)]


def main():
    record = 1 + sum(f[2] for f in FIELDS)
    header = 32 + 32 * len(FIELDS) + 1
    out = bytearray(struct.pack("<BBBBIHH20x", 3, 126, 12, 18, len(ROWS), header, record))
    for name, kind, length, decimals in FIELDS:
        out += struct.pack("<11sc4xBB14x", name, kind, length, decimals)
    out += b"\x0d"
    for town, name, amount in ROWS:
        out += b" " + town.ljust(12).encode() + name.ljust(12).encode() + ("%8.2f" % amount).encode()
    out += b"\x1a"
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "sales.hqt"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
