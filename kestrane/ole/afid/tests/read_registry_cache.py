#!/usr/bin/python3
"""Reads a component registry cache file on its own, as a check of the
framework's writer: prints the format number, the stamp, one line per class
record (five texts and the capability word, "|"-separated) and the end byte.

    read_registry_cache.py CACHE
"""

import struct
import sys


def main(path):
    data = open(path, "rb").read()
    at = 0

    def take(n):
        nonlocal at
        if at + n > len(data):
            raise SystemExit("short cache")
        piece = data[at:at + n]
        at += n
        return piece

    number, stamp = struct.unpack("<II", take(8))
    print("format %d" % number)
    print("stamp %d" % stamp)
    while True:
        separator = take(1)[0]
        if separator != 1:
            break
        texts = []
        for _ in range(5):
            (length,) = struct.unpack("<H", take(2))
            texts.append(take(length).decode("cp1252"))
        (capabilities,) = struct.unpack("<I", take(4))
        print("class " + "|".join(texts) + "|%d" % capabilities)
    print("end %d" % separator)
    if at != len(data):
        print("trailing %d" % (len(data) - at))


if __name__ == "__main__":
    main(sys.argv[1])
