#!/usr/bin/python3
"""Draws the data-file dialog's take-button bitmaps as 24-bit BMP files
beside this script: a block of cells in the colour of the part's grid mark
and an arrow into the part's field, for the series names (4120, red), the
category labels (4121, green), the series data (4122, blue) and the title
lines (4119, teal).

Run: /usr/bin/python3 chart/res/art/mkfiledialog.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MARKS = {'fd_take_names.bmp': (128, 0, 0), 'fd_take_labels.bmp': (0, 128, 0),
         'fd_take_data.bmp': (0, 0, 128), 'fd_take_titles.bmp': (0, 128, 128)}

SHAPE = [
    '..............',
    '.mmmmm........',
    '.m.m.m........',
    '.mmmmm....#...',
    '.m.m.m....##..',
    '.mmmmm#######.',
    '.m.m.m....##..',
    '.mmmmm....#...',
    '.m.m.m........',
    '.mmmmm........',
    '..............',
]


def write_bmp(path, rows, palette):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for ch in row:
            r, g, b = palette[ch]
            line += bytes((b, g, r))
        line += b'\0' * (stride - len(line))
        pixels += line
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    file_header = struct.pack('<2sIHHI', b'BM', 14 + len(header) + len(pixels), 0, 0, 14 + len(header))
    with open(path, 'wb') as out:
        out.write(file_header + header + pixels)


for name, mark in MARKS.items():
    palette = {'.': (192, 192, 192), '#': (0, 0, 0), 'm': mark}
    write_bmp(os.path.join(HERE, name), SHAPE, palette)
