#!/usr/bin/python3
"""Draws the range-options dialog's preview bitmaps as 24-bit BMP files
beside this script: a small table of three series over four categories,
each series in its own colour, run along the rows (116: categories across,
series down) or along the columns (117: series across, categories down).

Run: /usr/bin/python3 chart/res/art/mkrange.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from mkdatawin import write_bmp  # noqa: E402

PALETTE = {'#': (0, 0, 0), 'r': (192, 0, 0), 'g': (0, 160, 0), 'b': (0, 0, 192)}
SERIES = 'rgb'
CATEGORIES = 4
CELL_WIDTH, CELL_HEIGHT = 20, 12


def table(columns, rows, colour_of):
    """Rows of pixel letters: a grid of cells with one-pixel black lines,
    cell (column, row) filled with colour_of(column, row)."""
    width = columns * (CELL_WIDTH + 1) + 1
    lines = []
    for row in range(rows):
        lines.append('#' * width)
        inner = '#' + ''.join(colour_of(c, row) * CELL_WIDTH + '#' for c in range(columns))
        lines.extend([inner] * CELL_HEIGHT)
    lines.append('#' * width)
    return lines


PICTURES = {
    'range_series_rows.bmp': table(CATEGORIES, len(SERIES), lambda c, r: SERIES[r]),
    'range_series_columns.bmp': table(len(SERIES), CATEGORIES, lambda c, r: SERIES[c]),
}

if __name__ == '__main__':
    for name, rows in PICTURES.items():
        write_bmp(os.path.join(HERE, name), rows, PALETTE)
