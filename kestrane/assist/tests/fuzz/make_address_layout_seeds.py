#!/usr/bin/python3
"""Writes the seeds of address_layouts: a layout of name, street and town
lines (one with a text after the town) followed by a layout without
entries and the end of the list, as the language module holds them.

    /usr/bin/python3 kestrane/assist/tests/fuzz/make_address_layout_seeds.py
"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def entry(slot, line, flags, rect):
    return struct.pack("<hHhHH4i", slot, 0, line, 0, flags, *rect)


def layout(name, entries):
    return name.ljust(30, b"\0") + struct.pack("<HhHI", 27978, 0, 0, len(entries)) + b"".join(entries)


seed = (layout(b"Name, street, town", [entry(0, 0, 0, (50, 100, 950, 250)), entry(1, 1, 0, (50, 400, 950, 550)),
                                        entry(2, 2, 0x0101, (50, 700, 950, 850))]) +
        layout(b"Empty", []) + b"\0")
out = os.path.join(here, "address_layouts")
os.makedirs(out, exist_ok=True)
with open(os.path.join(out, "name_street_town"), "wb") as f:
    f.write(seed)
