#!/usr/bin/python3
"""Draws the data-file dialog's take-button bitmaps as 24-bit BMP files
beside this script: a block of cells in the colour of the part's grid mark
and an arrow into the part's field, for the series names (4120, red), the
category labels (4121, green), the series data (4122, blue) and the title
lines (4119, teal).

Run: /usr/bin/python3 chart/res/art/mkfiledialog.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from mkdatawin import write_bmp  # noqa: E402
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


for name, mark in MARKS.items():
    palette = {'.': (192, 192, 192), '#': (0, 0, 0), 'm': mark}
    write_bmp(os.path.join(HERE, name), SHAPE, palette)
