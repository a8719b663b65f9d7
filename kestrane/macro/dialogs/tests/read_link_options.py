#!/usr/bin/python3
"""Prints the two option words of the first link record of a document:

    read_link_options.py DOCUMENT

The document is a compound file read with olefile; its streams hold
records (a 32-bit length that counts the 6-byte header, a 16-bit tag, the
body). A link record (tag 2) holds its kind and flags (16 bits each), then
for each of its two sides the table (16 bits), an index (32 bits), the
option word and the committed option word (16 bits each), then its field
pairs (a count, then two names, each a 16-bit length and its bytes). The
link of the Id and CustId fields is looked for in every stream. Exits 1
when there is none.
"""

import struct
import sys

import olefile

LINK_TAG = 2
HEADER = 6


def link_at(data, at):
    """The option words of a link record starting at at, or None: a plausible
    header, kind 1-3, tables 1 and 2, one pair of named fields."""
    if at + HEADER + 26 > len(data):
        return None
    length, tag = struct.unpack_from("<IH", data, at)
    if tag != LINK_TAG or length < HEADER + 26 or at + length > len(data):
        return None
    body = data[at + HEADER:at + length]
    kind, _ = struct.unpack_from("<HH", body, 0)
    first = struct.unpack_from("<HIHH", body, 4)
    second = struct.unpack_from("<HIHH", body, 14)
    pairs, = struct.unpack_from("<H", body, 24)
    if not 1 <= kind <= 3 or sorted((first[0], second[0])) != [1, 2] or pairs != 1:
        return None
    names, cursor = [], 26
    for _ in range(2):
        if cursor + 2 > len(body):
            return None
        n, = struct.unpack_from("<H", body, cursor)
        names.append(body[cursor + 2:cursor + 2 + n])
        cursor += 2 + n
    if sorted(name.upper() for name in names) != [b"CUSTID", b"ID"]:
        return None
    return first[2], second[2]


def main():
    with olefile.OleFileIO(sys.argv[1]) as ole:
        for entry in ole.listdir():
            data = ole.openstream(entry).read()
            for at in range(len(data)):
                words = link_at(data, at)
                if words:
                    print(*words)
                    return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
