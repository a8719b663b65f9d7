#!/usr/bin/python3
"""Prints the 16-bit words that differ between two documents:

    compare_documents.py FIRST SECOND

Both are compound files read with olefile. Streams of the same name and
length are compared, but for the document information (INFO), which
counts every save; each difference within one aligned-or-not pair of
bytes is printed as the old and the new 16-bit word (hexadecimal), read
little-endian at the first differing byte. A stream whose length differs
is reported on the error output.
"""

import struct
import sys

import olefile


def streams(path):
    with olefile.OleFileIO(path) as ole:
        return {"/".join(e): ole.openstream(e).read() for e in ole.listdir()}


def main():
    first, second = streams(sys.argv[1]), streams(sys.argv[2])
    for name, old in sorted(first.items()):
        if name == "INFO":
            continue
        new = second.get(name)
        if new is None or len(new) != len(old):
            if new != old:
                print(f"{name}: {len(old)} and {None if new is None else len(new)} bytes", file=sys.stderr)
            continue
        at = 0
        while at < len(old):
            if old[at] == new[at]:
                at += 1
                continue
            start = at if at + 1 < len(old) else at - 1
            print(f"{struct.unpack_from('<H', old, start)[0]:x} {struct.unpack_from('<H', new, start)[0]:x}")
            print(f"{name} at {start}", file=sys.stderr)
            at = start + 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
