#!/usr/bin/python3
# Writes the seed inputs of the fuzz target document_info_read (run here):
#   /usr/bin/python3 make_seeds.py
# Each input: u32 format version, u32 tag-18 length, u16 "ROUTEINFO" size,
# the "ROUTEINFO" bytes (a stored routing record), then the "INFO" text.
import struct

def seed(name, version, info, route=b""):
    with open(name, "wb") as f:
        f.write(struct.pack("<IIH", version, len(info) + 1, len(route)) + route + info)

seed("current", 0x8000012E, b"Ann\n\nSec\n\nSub\n\nCat\n\n01/02/03\n\n10:00\n\n01/02/03\n\n11:00\n\n4\n\n")
seed("routed", 0x8000012E, b"\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n1\n\n", struct.pack("<I", 196) + bytes(196))
seed("legacy", 0x80000100, b"A\n\nC\n\nD\n\n\n\n\n\n\n\n\n\n9\n\nlist\n\nstored\n\n6\n\n1\n\norig\n\n1\n\nsecond\n\nfirst\n\n2")
