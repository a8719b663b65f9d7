#!/usr/bin/python3
"""Draws the data window's bitmaps as 24-bit BMP files beside this script:
the corner markers of the label row (726) and of the series names (727),
and the cut, copy and paste pictures of its buttons (4115-4117).

Run: /usr/bin/python3 chart/res/art/mkdatawin.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
PALETTE = {'.': (192, 192, 192), '#': (0, 0, 0), 'w': (255, 255, 255), 'b': (0, 0, 128), 'y': (255, 255, 0),
           'g': (128, 128, 128)}

PICTURES = {
    'dw_marker_labels.bmp': [
        '.......',
        '.......',
        '#######',
        '.#####.',
        '..###..',
        '...#...',
        '.......',
    ],
    'dw_marker_series.bmp': [
        '..#....',
        '..##...',
        '..###..',
        '..####.',
        '..###..',
        '..##...',
        '..#....',
    ],
    'dw_cut.bmp': [
        '................',
        '...#.......#....',
        '...#.......#....',
        '...##.....##....',
        '....#.....#.....',
        '....##...##.....',
        '.....#...#......',
        '.....##.##......',
        '......###.......',
        '.......#........',
        '.....bb.bb......',
        '....b..b..b.....',
        '...b...b...b....',
        '...b...b...b....',
        '....bbb.bbb.....',
        '................',
    ],
    'dw_copy.bmp': [
        '................',
        '.#######........',
        '.#wwwww##.......',
        '.#w###w#w#......',
        '.#wwwww#######..',
        '.#w####wwwww##..',
        '.#wwwww#w###w#w#',
        '.#w###w#wwwww###',
        '.#wwwww#w#####w#',
        '.#######wwwwwww#',
        '.......#w#####w#',
        '.......#wwwwwww#',
        '.......#w#####w#',
        '.......#wwwwwww#',
        '.......#########',
        '................',
    ],
    'dw_paste.bmp': [
        '................',
        '.....####.......',
        '.####g..g####...',
        '.#yy#gggg#yy#...',
        '.#yy######yy#...',
        '.#yyyyyyyyyy#...',
        '.#yyyy########..',
        '.#yyyy#wwwwww##.',
        '.#yyyy#w####w#w#',
        '.#yyyy#wwwwww###',
        '.#yyyy#w#####ww#',
        '.#yyyy#wwwwwwww#',
        '.#yyyy#w######w#',
        '.######wwwwwwww#',
        '......##########',
        '................',
    ],
}


def write_bmp(path, rows, palette=PALETTE):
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


if __name__ == '__main__':
    for name, rows in PICTURES.items():
        assert all(len(r) == len(rows[0]) for r in rows), name
        write_bmp(os.path.join(HERE, name), rows)
