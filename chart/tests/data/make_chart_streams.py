#!/usr/bin/python3
"""Writes the chart-stream fixtures: whole charts as the chart stream's
record tables give them (framing, header and trailer, compatibility
section, text scale, object records, data-sheet section), encoded here
independently of the engine. The style pool section is the graphics
library's default pool in its newest layout (4), made by that library's own
fixture encoder (graphics/tests/data/style_stream_golden.py). Made once with:

    /usr/bin/python3 chart/tests/data/make_chart_streams.py chart/tests/data

Files (all host streams unless said otherwise):
  chart_basic.bin     four series over three categories, a title and a
                      legend at manual rectangles, series names
  chart_formats.bin   the same with a custom axis format ("0.0 kg"), a date
                      format, a logarithmic value axis, a regression line,
                      extra styles, and the records that travel as data: a
                      pie set with its option lists, radar and 3D settings,
                      picture records and a record of an unknown type
  chart_style.bin     a style file (8270 ... 10996 8014) with host attributes
  chart_sample.bin    the test host's sample chart as a new chart saves it
                      (chart_sample.py)
  old_*.bin           older or unusual streams the loader must accept
                      (checked against the chart they give, not re-saved)
"""
import importlib.util
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
GRAPHICS = os.path.join(HERE, '..', '..', '..', 'graphics', 'tests', 'data', 'style_stream_golden.py')


def pool_section():
    found = importlib.util.spec_from_file_location('style_stream_golden', GRAPHICS)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.stream(4)


def u8(v):
    return struct.pack('<B', v & 0xFF)


def s8(v):
    return struct.pack('<b', v)


def u16(v):
    return struct.pack('<H', v & 0xFFFF)


def s16(v):
    return struct.pack('<h', v)


def u32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def real(v):
    return struct.pack('<d', v)


def rec(kind, body=b''):
    return u16(kind) + u16(len(body)) + body


def text(s):
    return s.encode('utf-16-le') + b'\0\0'


# Style numbers of the default pool: the text style, the first edge and
# fill, the frame and the cell styles.
TEXT, EDGE, FILL, FRAME = 0x0000, 0x1000, 0x2000, 0x4000
FORMAT_GENERAL = bytes(21)
END = 10998


# ---- Header, trailer, text scale -------------------------------------------------

def chart_header(version=220, flags=0x5, radar_axes=0):
    return rec(10997, u16(version) + u16(1) + u16(flags) + u16(radar_axes))


def text_scale(size):
    # Bytes 0-3: the upper half of the design size's double; 4-7 zero.
    return rec(10010, struct.pack('<d', size)[4:] + bytes(4))


# ---- Compatibility section -------------------------------------------------------

TEXT_ITEMS = [121, 122, 123, 124, 125, 126, 232, 236, 240, 231, 235, 239, 211, 212, 213, 214, 215, 216]


def compat_format(index, string):
    return rec(4030, u16(index) + u16(0) + u8(0) + u8(1) + u8(0) + string.encode('cp1252') + b'\0' + bytes(3))


def compat_section(chart, formats=(), packed=(0x71, 0x71, 0x71), old=False):
    # old: a stream before version 20 (ANSI texts, limits ten bytes apart).
    out = b''.join(compat_format(i, s) for i, s in enumerate(formats))
    out += rec(END)
    settings = bytearray(71)
    settings[27] = chart['kind']
    # The charts here: no 3D flags word bits, axes without gridlines whose
    # limits are automatic and whose labels stand flat.
    for k, a in enumerate(chart['axes']):
        settings[37 + k] = 1 if a.get('scale_type', 0) & 4 else 0  # logarithmic
    settings[61] = 1  # neither option bit 9 nor 10
    # The title's three text styles are the default text style (font 0,
    # plain, 10 points, colour 239): font code 5 (written 0 in settings 0
    # and 1), size code 2 (0 where that is the setting's default: 23), the
    # colour.
    settings[0:3] = bytes([0, 0, 5])
    settings[22:25] = bytes([2, 0, 2])
    settings[68:71] = bytes([239, 239, 239])
    settings[62] = 0  # axis 0's flag byte 3 bit 0 set: it lies flat
    # The six older-form series entries are empty: both their styles are
    # style 0, the default text style, whose element 22 (the word at offset
    # 0, the unset font slot) reads 255 and element 21 (the text colour)
    # 239; option bit 0 clear gives 1. Settings 49-54 stay 0 (both label
    # code bits set), which a load keeps.
    settings[3:9] = bytes([255] * 6)
    settings[10:16] = bytes([239] * 6)
    settings[43:49] = bytes([1] * 6)
    words = [chart['axis0_skip'], 0, 0, 0, 0, 0, 0, 0, 0]
    body = u8(chart['style_number']) + bytes(16) + bytes(settings)
    body += b''.join(u16(w) for w in words)
    body += b''.join(u32(p) for p in packed)
    pad = bytes(2) if old else b''
    body += b''.join(real(a['minimum']) + pad for a in chart['axes'])
    body += b''.join(real(a['maximum']) + pad for a in chart['axes'])
    out += rec(17, body)
    for index, item in enumerate(TEXT_ITEMS):
        t = chart['items'].get(item, '')
        encoded = (t.encode('cp1252') + b'\0' if old else text(t)) if t else b''
        out += rec(18, u8(chart['style_number']) + u8(index) + encoded)
    return out + rec(END)


# ---- Object records --------------------------------------------------------------

def chart_record(chart, length=110):
    body = u8(chart['style_number']) + u16(0) + u8(0) + u16(chart['flags_word'])
    body += u8(0) + u8(chart['overlap']) + u8(chart['gap']) + u8(chart['hlco'] | 4) + u8(0)
    body += u32(chart['series_mask']) + u16(chart['type_code']) + u8(0)
    body += u16(8192) + u16(8192) + FORMAT_GENERAL * 4 + u16(4096) + u16(4096)
    return rec(10000, body[:length])


def frame_rect(left, top, right, bottom):
    return rec(10500, s16(left) + s16(top) + s16(right) + s16(bottom) + u8(0))


def text_object(number, flags, styles, rect=None):
    out = rec(10100, u8(number | 0x30) + u8(flags) + b''.join(u16(s) for s in styles))
    return out + (frame_rect(*rect) if rect else b'')


def legend(flags, styles, rect=None):
    out = rec(10110, u8(flags) + u8(1) + u16(styles[0]) + u16(styles[1]) + u8(0))
    return out + (frame_rect(*rect) if rect else b'')


def plot(fill, edge):
    return rec(10120, u16(fill) + u16(edge) + u8(0) + u8(0) + u32(0))


def grid(number, styles, texts=()):
    body = u16(number) + u16(0) + u16(0) + b''.join(u16(s) for s in styles) + u8(0) + u8(0)
    body += s16(0) + s16(0) + s16(0) + s16(0) + u8(0)  # rectangle, then one zero byte: 39 bytes
    return rec(10800, body + b''.join(text(t) for t in texts))


def axis(index, scale_type=0, auto=0x07, ticks=0x22, skip=1, styles=None, values=(0.0, 0.0, 0.0), limits=(0.0, 0.0),
         flags1=0, flags3=0):
    styles = styles or [EDGE, EDGE, EDGE, EDGE, EDGE, TEXT, TEXT, TEXT, FRAME]
    body = u8(index) + u8(flags1) + u8(scale_type) + u8(auto) + u8(ticks) + u8(0) + u16(skip)
    body += b''.join(u16(s) for s in styles)
    body += b''.join(real(v) for v in values)  # cross point, major, minor interval
    body += u8(16) + real(limits[1]) + real(limits[0])  # axis byte, maximum, minimum
    body += real(0.0) * 20 + u32(0) + u32(0) + u8(flags3)
    assert len(body) == 236
    return rec(10200, body)


def marker_byte(shape, border_edge_pattern=0):
    # (shape mod 3) + 6 x (shape div 3), plus 3 when the border edge style
    # (slot 2) has element 21 (the fill pattern) at 0: an edge style of the
    # default pool has none.
    return shape % 3 + 6 * (shape // 3) + (3 if border_edge_pattern == 0 else 0)


def series(index, kind=1, styles=(EDGE, EDGE, FILL, TEXT, EDGE), extra=(FILL, TEXT), shape=0, option=0, flags=0,
           picture=(0, 0.0, 0)):
    # option: the series option byte (where its data labels stand: 0 centre,
    # 1 right, 2 below, 3 left, 4 above); flags: the series flag byte (bit 0
    # second value axis, bit 1 line drawn, bit 2 markers drawn, bit 6
    # hidden, bit 7 hidden in the table); picture: its layout byte (1
    # stretched, 2 stacked by units, 4 stacked keeping proportions), units
    # and number (0: none).
    layout, units, number = picture
    body = u8(index) + u8(kind) + b''.join(u16(s) for s in styles) + u8(marker_byte(shape)) + u8(layout)
    body += real(units) + u32(number)
    body += u16(extra[0]) + u16(extra[1]) + u8(option) + u8(flags) + FORMAT_GENERAL
    assert len(body) == 53
    return rec(10210, body)


def series_labels(style=TEXT, flags=0, angle=0):
    return rec(10220, u16(style) + u8(flags) + u32(angle))


def category_labels(labels):
    return rec(10600, u16(0) + u16(len(labels) - 1) + b''.join(text(t) for t in labels))


def stacked_totals():
    return rec(10910, u32(0) + u16(TEXT) + FORMAT_GENERAL + u32(0))


def label_skip():
    return rec(10666, u16(0) + u8(0) + u8(0))


def objects(chart, extras=None):
    extras = extras or {}
    out = chart_record(chart)
    out += text_object(1, 0x10, [FRAME, TEXT, TEXT, TEXT], (100, 50, 400, 120))
    out += text_object(2, 0x00, [FRAME, TEXT, TEXT, TEXT])
    out += legend(0x10, [FRAME, TEXT], (700, 300, 900, 600))
    out += plot(FILL, EDGE)
    grid_styles = [EDGE, FILL, TEXT, TEXT, TEXT, EDGE, EDGE, EDGE, EDGE, TEXT, TEXT]
    out += grid(2, grid_styles)
    out += grid(1, grid_styles)
    for i, a in enumerate(chart['axes']):
        # Shown: major ticks, tick labels, title, subtitle and line (flag
        # byte 1); ascending, the X axis lying flat (flag byte 3).
        out += axis(i, scale_type=a.get('scale_type', 0), skip=a.get('skip', 1), limits=(a['minimum'], a['maximum']),
                    flags1=0xF1, flags3=0x41 if i == 0 else 0x40)
        out += extras.get(('axis', i), b'')
    for i in range(30):
        out += series(i, **chart.get('series', {}).get(i, {}))
        out += series_labels()
        out += extras.get(('regression', i), b'')
        if i < len(chart['names']):
            out += rec(10112, text(chart['names'][i]))
        out += extras.get(('series', i), b'')
    out += category_labels(chart['categories'])
    out += extras.get('tail', b'')
    out += stacked_totals() + label_skip() + rec(END)
    return out


# ---- Data-sheet section ----------------------------------------------------------

def sheet_section(chart, header_value=3):
    series_store, extras_store = {}, {}
    for i, name in enumerate(chart['names']):
        series_store[(i + 1, 0)] = name
    for i, name in enumerate(chart['categories']):
        series_store[(0, i + 1)] = name
    for r, row in enumerate(chart['values']):
        for c, v in enumerate(row):
            series_store[(c + 1, r + 1)] = v
    # Items of the sheet's second store: 211 at (31, 31); the other-slice
    # and pie-total templates 229 and 230 at (37, 33) and (37, 34).
    for item, place in ((211, (31, 31)), (229, (37, 33)), (230, (37, 34))):
        if chart['items'].get(item):
            extras_store[place] = chart['items'][item]

    def cells(store, text_kind, number_kind):
        out = b''
        order = sorted(store.items(), key=lambda c: (c[0][0] // 8 * 8, c[0][1] // 8 * 8, c[0][0] % 8, c[0][1] % 8))
        for (column, row), value in order:
            position = u16(column) + u16(row)
            if isinstance(value, str):
                out += rec(text_kind, position + text(value))
            else:
                out += rec(number_kind, position + real(float(value)))
        return out
    return rec(10989, u16(1) + u16(header_value)) + cells(series_store, 10987, 10986) + \
        cells(extras_store, 10985, 10984) + rec(10988)


# ---- Charts ----------------------------------------------------------------------

def sample():
    names = ['North', 'South', 'East', 'West']
    chart = {
        'kind': 1, 'style_number': 0, 'flags_word': 0, 'overlap': 0, 'gap': 50, 'hlco': 0,
        'series_mask': 0x0F, 'type_code': 10, 'axis0_skip': 1,
        'axes': [{'minimum': 0.0, 'maximum': 0.0}, {'minimum': 0.0, 'maximum': 0.0},
                 {'minimum': 0.0, 'maximum': 0.0}],
        'names': names, 'categories': ['Q1', 'Q2', 'Q3'],
        'values': [[20, 10, 15, 12], [30, 25, 27, 29], [25, 15, 21, 17]],
        'items': {121: 'North', 122: 'South', 123: 'East', 124: 'West', 211: 'Sales'},
    }
    return chart


def host_stream(chart, formats=(), packed=(0x71, 0x71, 0x71), extras=None, size=3.5):
    return chart_header() + pool_section() + compat_section(chart, formats, packed) + text_scale(size) + \
        objects(chart, extras) + sheet_section(chart) + rec(10996)


def basic():
    return host_stream(sample())


def picture_records(number, kind, data):
    # A header (marker 0x242C, size, kind, number), then the bytes in data
    # records of at most 2045 (marker 0x242E, last-chunk flag, the chunk,
    # four zero bytes).
    out = rec(9230, u16(0x242C) + u16(0) + u32(0) + u32(0) + u32(len(data)) + u8(kind) + u8(0) + u16(0) +
              u32(number) + u32(0))
    for at in range(0, len(data), 2045):
        chunk = data[at:at + 2045]
        out += rec(9232, u16(0x242E) + u8(1 if len(data) - at <= 2045 else 0) + chunk + u32(0))
    return out


def pictures():
    # Picture 1: a bitmap of 2 x 2 pixels at 32 bits (header: type, width,
    # height, bytes per line, planes, bits per pixel, bits pointer); picture
    # 2: 2100 bytes of a metafile picture (a header of 16 bytes, then bytes
    # that are never drawn here: the series showing it draws lines), so
    # they take two data records.
    bitmap = u32(0) + u32(2) + u32(2) + u32(8) + u16(1) + u16(32) + u32(0)
    bitmap += b''.join(u32(c) for c in (0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF))
    metafile = u32(8) + u32(100) + u32(100) + u32(0) + bytes(i % 251 for i in range(2084))
    return picture_records(1, 6, bitmap) + picture_records(2, 5, metafile)


def formats():
    chart = sample()
    # Axis 1: logarithmic (scale type bit 2: 4), fixed limits 1 and 1000,
    # custom format "0.0 kg" (list entry 0); axis 2: date format 3 (an
    # empty-string entry 1).
    chart['axes'][1] = {'minimum': 1.0, 'maximum': 1000.0, 'scale_type': 4}
    custom = 1 | 7 << 4 | 0x1000 | 0 << 26
    date = 8 << 4 | 3 << 26
    # The pie set: sorted like the first pie (1), names per pie (0x10), the
    # percent joining the other label (0x200), slices counterclockwise
    # (0x2000) and a high flag (0x10000); value 2 = 3, value 3 = 2, value 1
    # = 1, option value 3, shadow size 1 (45 degrees), label distance 25.
    # Its lists: a slice label entry for every slice of pie 0 (mode 1, no
    # value), a slice option for slice 2 of pie 0 (its first style), a pie
    # option for every pie (flags 2, value 4); the default other-slice text.
    # A chart with a pie set holds the two templates in its sheet.
    chart['items'][229] = 'Other'
    chart['items'][230] = 'Total'
    flags = 0x12211
    pie = rec(10300, s16(3) + u16(EDGE) + u16(TEXT) + u8(1 if flags & 0x2000 else 2) + u8(0) + u8(2) + u8(1) +
              u16(flags & 0xFFFF) + u16(TEXT) + u16(TEXT) + u16(TEXT) + u16(TEXT) + u8(39) +
              u8(3 | (0x10 if flags & 0x200 else 0)) + u16(flags >> 16))
    pie += rec(10320, u8(0) + u8(0) + u8(45) + s16(25))
    pie += rec(10302, u16(0x1FFF) + s16(-1) + u8(0) + u8(1))
    pie += rec(10322, u16(2) + u8(0) + u16(1) + u16(FILL) + u16(0) + u16(0))
    pie += rec(10308, u8(255) + u8(4) + u8(2))
    pie += rec(10306, s8(-1) + text('Other'))
    tail = pie + rec(10326, u16(0x06)) + \
        rec(10310, u8(15) + u8(20) + u8(0x21) + u8(150) + b''.join(u16(s) for s in [FILL, FILL, FILL, EDGE, EDGE, EDGE]) +
            u8(0)) + \
        pictures() + \
        rec(10444, b'unknown kept')
    # Series 1: its labels on the left, its line and markers drawn. Series
    # 0 and 1 name pictures 1 and 2 (so both are saved again).
    chart['series'] = {0: {'picture': (4, 10.0, 1)}, 1: {'option': 3, 'flags': 0x06, 'picture': (1, 0.0, 2)}}
    extras = {
        ('axis', 1): rec(10202, s16(5) + u16(EDGE)),
        ('regression', 0): rec(10700, u8(1) + u32(0) + u32(2) + real(3.0) + real(1.0) + u16(0)),
        ('series', 2): rec(10214, s16(-2) + u16(FILL)),
        'tail': tail,
    }
    return host_stream(chart, formats=('0.0 kg', ''), packed=(0x71, custom, date), extras=extras, size=7.5)


def style_file():
    # A style file of a chart without data whose axes scale themselves and
    # whose series have no type yet (a style file does not give a chart its
    # series types, so only such a chart saves it back unchanged).
    chart = sample()
    chart['series_mask'] = 0
    attributes = b''
    for i in range(18):
        present = 1 if i in (0, 4) else 0
        attributes += u32(present) + u32(100 + i if present else 0)
    body = rec(8270, u32(1) + u32(0) + u32(0) + u32(0)) + chart_header(flags=0x4) + pool_section()
    body += text_scale(3.5)
    out = chart_record(chart)
    out += text_object(1, 0x10, [FRAME, TEXT, TEXT, TEXT], (100, 50, 400, 120))
    out += text_object(2, 0x00, [FRAME, TEXT, TEXT, TEXT])
    out += legend(0x10, [FRAME, TEXT], (700, 300, 900, 600))
    out += plot(FILL, EDGE)
    grid_styles = [EDGE, FILL, TEXT, TEXT, TEXT, EDGE, EDGE, EDGE, EDGE, TEXT, TEXT]
    out += grid(2, grid_styles) + grid(1, grid_styles)
    # Flag byte 1 bit 0x40, flag byte 3 bits 0x35 and the scale type are the
    # chart's own through a style file: these are a new chart's (subtitle
    # shown; laid out horizontally, number format following the data; the
    # category axis of scale kind 1).
    for i in range(3):
        out += axis(i, scale_type=1 if i == 0 else 0, auto=0x0F, flags1=0x40, flags3=0x21)
    for i in range(30):
        out += series(i, kind=0) + series_labels()
    out += rec(10330, attributes)
    out += stacked_totals() + label_skip() + rec(END)
    return body + out + rec(10996) + rec(8014)


# Older or unusual streams.
def old_no_header():
    # A host stream without a chart header: read with the chart's version,
    # the pool reader sees the first record again.
    chart = sample()
    return pool_section() + compat_section(chart) + objects(chart)


def old_version19():
    # Version 19: axis values at 26, 36 and 46 (ten bytes apart); a chart
    # record of 15 bytes derives its type code (kind 3: code 1); grids and
    # regressions under their older type numbers; a 9-byte pie set record.
    chart = sample()
    chart['kind'] = 3
    chart['axes'][0] = {'minimum': -1.0, 'maximum': 9.0}
    out = chart_header(version=19, flags=0x4) + pool_section() + compat_section(chart, old=True) + text_scale(3.5)
    out += chart_record(chart, length=15)
    short_axis = u8(1) + u8(0) + u8(0) + u8(0x04) + u8(0x22) + u8(0) + u16(1) + \
        b''.join(u16(s) for s in [EDGE] * 5 + [TEXT] * 3 + [FRAME])
    short_axis += real(2.0) + bytes(2) + real(5.0) + bytes(2) + real(1.0) + bytes(2)
    out += rec(10200, short_axis)
    grid_styles = [EDGE, FILL, TEXT, TEXT, TEXT, EDGE, EDGE, EDGE, EDGE, TEXT, TEXT]
    body = u16(1) + u16(0) + u16(0) + b''.join(u16(s) for s in grid_styles) + bytes(2) + bytes(8) + bytes(1)
    out += rec(12330, body + text('Row'))
    out += series(0)
    out += rec(52265, u8(2) + u32(0) + u32(1) + real(4.0) + real(0.0) + u16(0))
    out += rec(10300, s16(1) + u16(EDGE) + u16(FILL) + u8(2) + u8(0) + u8(0))
    out += rec(END) + rec(10996)
    return out


def old_scatter():
    # Version 200 scatter chart (kind 2): its sheet holds the category labels
    # as series 1, which the loader moves.
    chart = sample()
    chart['kind'] = 2
    chart['names'] = ['X', 'Alpha', 'Beta']
    chart['values'] = [[1, 10, 100], [2, 20, 200], [3, 30, 300]]
    chart['items'] = {121: 'X', 122: 'Alpha', 123: 'Beta'}
    chart['series_mask'] = 0x7
    out = chart_header(version=200, flags=0x5) + pool_section() + compat_section(chart) + text_scale(3.5)
    out += objects(chart) + sheet_section(chart) + rec(10996)
    return out


def sample_chart():
    # The test host's sample chart as a new chart saves it (chart_sample.py).
    found = importlib.util.spec_from_file_location('chart_sample', os.path.join(HERE, 'chart_sample.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module.stream()


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else HERE
    for name, make in [('chart_sample', sample_chart), ('chart_basic', basic), ('chart_formats', formats), ('chart_style', style_file),
                       ('old_no_header', old_no_header), ('old_version19', old_version19),
                       ('old_scatter', old_scatter)]:
        with open(os.path.join(target, name + '.bin'), 'wb') as f:
            f.write(make())


if __name__ == '__main__':
    main()
