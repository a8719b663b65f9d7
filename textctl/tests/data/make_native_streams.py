#!/usr/bin/env python3
"""Writes saved text streams of the formatted-text control, encoded here
field by field from the written description of the native layout (not from
the control's code), for the control's load and save tests.

    python3 textctl/tests/data/make_native_streams.py textctl/tests/data

abc_301.bin   "abc" in the default font, as the control saves it (version 301)
old_205.bin   16-bit lengths, 12-byte section header, 14-byte runs
old_206.bin   32-bit lengths, otherwise as 205
old_210.bin   20-byte section header, 14-byte runs (automatic colour, slot 1)
old_211.bin   text only: its section is not read
old_300.bin   counts-only section header, 18-byte runs
picture_301.bin  "pic", a line feed and an empty paragraph; the first
              paragraph shows a centred picture of 4 x 4 pixels (the picture
              library's data: kind 1, length, a BMP file)
"""
import os
import struct
import sys

AUTOMATIC = 0x40000000
US_LAYOUT = 0x04090409


def font_record(face=b"Helv", height=240, weight=400, italic=0, charset=0):
    # LOGFONT fields, then the text effect byte.
    rec = struct.pack("<iiiii", height, 0, 0, 0, weight)
    rec += bytes([italic, 0, 0, charset, 0, 0, 2, 0x22])
    rec += face.ljust(32, b"\0")
    rec += b"\0"  # effect
    assert len(rec) == 61
    return rec


def default_paragraph_format():
    fmt = struct.pack("<HiiiiiH", 0, 0, 0, 0, 0, 0, 100)
    for i in range(14):
        fmt += struct.pack("<BH", 1, 1134 * (i + 1))
    assert len(fmt) == 66
    return fmt


def tiny_bmp():
    """4 x 4 pixels of 24 bits, all blue."""
    pixels = (b"\xff\0\0" * 4) * 4
    info = struct.pack("<IiiHHIIiiII", 40, 4, 4, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54) + info + pixels


def picture(frame, width, height, data):
    """The 26-byte record (no window), the data's length and the data."""
    record = struct.pack("<IH8xii4x", 0, frame, width, height)
    assert len(record) == 26
    return record + struct.pack("<I", len(data)) + data


def section(runs, fonts, run_kind, header, slots=(), paras=(), formats=(), pictures=()):
    """runs: (font, start, length, offset, colour, slot, hot spot, flags)."""
    out = struct.pack("<6H", len(runs), len(fonts), len(slots), len(paras), len(formats), len(pictures))
    if header == 20:
        out += b"\0" * 8  # separator and seven zero bytes
    for font, start, length, offset, colour, slot, hot, flags in runs:
        out += struct.pack("<HHHi", font, start, length, offset)
        if run_kind == 20:
            out += struct.pack("<IHHBB", colour, slot, hot, flags, 0)
        elif run_kind == 18:
            out += struct.pack("<IHH", colour, slot, hot)
        else:  # 14: no colour, no slot
            out += struct.pack("<HBB", hot, flags, 0)
    for f in fonts:
        out += f
    for layout, font in slots:
        out += struct.pack("<IH", layout, font)
    for fmt, first, last in paras:
        out += struct.pack("<HHH", fmt, first, last)
    for f in formats:
        out += f
    for p in pictures:
        out += p
    return out


def stream(version, text, sec):
    width = "<H" if version <= 205 else "<I"
    out = struct.pack("<H", version)
    out += struct.pack(width, len(text)) + text + b"\0"
    out += struct.pack(width, len(sec)) + sec
    return out


def main(directory):
    helv = font_record()
    bold = font_record(weight=700)
    files = {}
    # As the control saves "abc": whole text with paragraphs and separator.
    files["abc_301.bin"] = stream(
        301, b"abc",
        section([(1, 1, 3, 0, AUTOMATIC, 1, 0, 0)], [helv], 20, 20,
                slots=[(US_LAYOUT, 1)], paras=[(1, 1, 4)], formats=[default_paragraph_format()]))
    two_runs = [(1, 1, 3, 0, 0x0000FF, 1, 0, 0), (2, 4, 4, 0, 0x00FF00, 1, 0, 0)]
    text = b"one two"
    files["old_205.bin"] = stream(205, text, section(two_runs, [helv, bold], 14, 12))
    files["old_206.bin"] = stream(206, text, section(two_runs, [helv, bold], 14, 12))
    files["old_210.bin"] = stream(210, text, section(two_runs, [helv, bold], 14, 20))
    files["old_211.bin"] = stream(211, text, b"\x55" * 9)
    files["old_300.bin"] = stream(300, text, section(two_runs, [helv, bold], 18, 12))
    centred = 8
    with_picture = struct.pack("<H", 1) + default_paragraph_format()[2:]
    data = struct.pack("<HI", 1, len(tiny_bmp())) + tiny_bmp()
    files["picture_301.bin"] = stream(
        301, b"pic\n",
        section([(1, 1, 4, 0, AUTOMATIC, 1, 0, 0)], [helv], 20, 20, slots=[(US_LAYOUT, 1)],
                paras=[(1, 1, 4), (2, 5, 5)], formats=[with_picture, default_paragraph_format()],
                pictures=[picture(centred, 60, 60, data)]))
    for name, data in files.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
