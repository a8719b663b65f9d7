#!/usr/bin/python3
# Writes the seed inputs of the fuzz target routing_record (run here):
#   /usr/bin/python3 make_seeds.py
# Each input is a stored routing record: u32 size 196, the 196-byte image,
# then the lists and texts the image marks present.
import struct


def text(s):
    return struct.pack("<H", len(s)) + s


def image(recipients=0, originators=0, stored=False, texts=0, attach=0):
    b = bytearray(196)
    if recipients:
        struct.pack_into("<IHHI", b, 4, 1, recipients, 0, 1)
        struct.pack_into("<I", b, 80, 1)
    if originators:
        struct.pack_into("<IHHI", b, 16, 1, originators, 0, 1)
    if stored:
        struct.pack_into("<I", b, 32, 1)
    if texts:
        struct.pack_into("<IHHI", b, 44, 1, texts, 0, 1)
    if attach:
        struct.pack_into("<IHHIII", b, 60, 1, attach, 0, 1, 1, 1)
    return bytes(b)


def entries(addresses):
    out = b""
    for _ in addresses:  # present, name absent, address present, no third, no date
        out += struct.pack("<12I", 1, 0, 1, 0, 0, 7, 1, 2, 3, 4, 5, 6)
    for a in addresses:
        out += text(a)
    return out


def seed(name, body):
    with open(name, "wb") as f:
        f.write(body)


seed("none", struct.pack("<I", 0))
seed("empty", struct.pack("<I", 196) + image())
seed("routed", struct.pack("<I", 196) + image(recipients=2, originators=1, stored=True, texts=1, attach=1)
     + entries([b"a@example.org", b"b@example.org"]) + entries([b"me@example.org"])
     + text(b"please read") + text(b"stored text")
     + text(b"/tmp/x.KST") + text(b"x.KST") + text(b"x.KST"))
