#!/usr/bin/python3
"""Writes kestrane_builtin_styles.rc, the program's built-in styles (data
resource 26300) from the table below. Run from this directory:

    /usr/bin/python3 builtin_styles.py > kestrane_builtin_styles.rc

Each style is a 186-byte entry (little-endian fields at fixed offsets, as
the styles library reads them); a 186-byte entry of zeros ends the list.
An entry named "Default" stands for the document's own default style."""

import struct

ENTRY = 186
# name, size, weight (or italic below 100), justification, border sides,
# fill, line, shadow colours of the panel and object style, line width,
# label flags, option 1, based-on (-1 none, 0 the document's default, n > 0
# built-in style n)
STYLES = [
    ("Default", 10, 400, 0, 15, 0xFFFFFF, 0x000000, 0xFF000000, 20, 0x20, 0, -1),
    ("Standard", 10, 400, 0, 15, 0xFFFFFF, 0x000000, 0xFF000000, 20, 0x20, 0, 0),
    ("Title", 18, 700, 1, 0, 0xFFFFFF, 0x000000, 0xFF000000, 20, 0x00, 0, 1),
    ("Heading", 14, 700, 0, 0, 0xFFFFFF, 0x000000, 0xFF000000, 20, 0x00, 0, 1),
    ("Label", 10, 700, 2, 0, 0xFFFFFF, 0x000000, 0xFF000000, 20, 0x00, 0, 1),
    ("Field", 10, 400, 0, 15, 0xFFFFFF, 0x000000, 0xFF000000, 20, 0x20, 1, 1),
    ("Boxed", 10, 400, 0, 15, 0xFFFFFF, 0x000000, 0x808080, 40, 0x20, 1, 5),
    ("Shaded", 10, 400, 0, 15, 0xC0C0C0, 0x808080, 0xFF000000, 20, 0x20, 1, 5),
    ("Note", 8, 1, 0, 0, 0xFFFFFF, 0x000000, 0xFF000000, 20, 0x00, 0, 1),
]


def entry(name, size, weight, justify, sides, fill, line, shadow, width, label, option1, base):
    b = bytearray(ENTRY)
    b[0:len(name)] = name.encode("ascii")
    struct.pack_into("<hHhB", b, 64, size, 0x10 << justify if justify < 3 else 0x2000, weight, justify)
    struct.pack_into("<I", b, 76, 0x000000)
    struct.pack_into("<hHhB", b, 114, 8, 0x10, 400, 0)
    struct.pack_into("<I", b, 126, 0x000000)
    struct.pack_into("<H", b, 132, label)
    struct.pack_into("<HHHIII", b, 138, sides, 0, width, shadow, line, fill)
    struct.pack_into("<HHHIII", b, 156, sides, 0, width, shadow, line, fill)
    struct.pack_into("<hhhhhh", b, 174, 1, option1, 0, 0, 0, base)
    return bytes(b)


def main():
    print("// The built-in styles (data 26300), written by builtin_styles.py:")
    print("//     /usr/bin/python3 builtin_styles.py > kestrane_builtin_styles.rc")
    print("// Edit the table there, not this file.")
    print()
    print("IDR_BUILTIN_STYLES RCDATA")
    print("{")
    data = b"".join(entry(*s) for s in STYLES) + bytes(ENTRY)
    rows = [data[i:i + 16] for i in range(0, len(data), 16)]
    for n, row in enumerate(rows):
        tail = "," if n + 1 < len(rows) else ""
        print("    " + ", ".join("BYTE 0x%02X" % c for c in row) + tail)
    print("}")


main()
