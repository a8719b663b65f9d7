#!/usr/bin/python3
"""Writes the seed images of the zso_read fuzz target into zso_read/.

    /usr/bin/python3 make_zso_seeds.py

Each seed is a compiled-module image as the runtime writes it: "ZSO1",
version 1, flags 0, the source, then the procedure table.
"""
import os
import struct


def image(source, procedures):
    out = b"ZSO1" + struct.pack("<HHI", 1, 0, len(source)) + source
    out += struct.pack("<H", len(procedures))
    for name, is_function, is_private, params, line in procedures:
        out += bytes([len(name)]) + name + bytes([is_function, is_private]) + struct.pack("<HI", params, line)
    return out


SEEDS = {
    "main": image(b"Sub Main\nMsgBox 1\nEnd Sub\n", [(b"Main", 0, 0, 0, 1)]),
    "two": image(b"Function F(a, b)\nF = a + b\nEnd Function\nPrivate Sub S\nEnd Sub\n",
                 [(b"F", 1, 0, 2, 1), (b"S", 0, 1, 0, 4)]),
    "empty": image(b"", []),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zso_read")
os.makedirs(here, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
