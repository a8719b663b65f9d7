#!/usr/bin/python3
"""The sample chart of the test host as a new chart saves it through the
host's stream: a new chart (activation of a new chart with the default
texts, its default styles) given a block of four series over three
categories and their names through the data requests. Written from the
chart's new-chart defaults, its default-style set-up and the stream's
record tables, independently of the engine; the pool section comes from
the style-pool model (chart_style_model.py) written by the graphics
library's general pool encoder (graphics/tests/data/style_stream_golden.py).

make_chart_streams.py writes it as chart_sample.bin. sections() gives the
stream cut into its sections, for the comparison with a saved chart.
"""
import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name, path):
    found = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


enc = load('make_chart_streams', os.path.join(HERE, 'make_chart_streams.py'))
model = load('chart_style_model', os.path.join(HERE, 'chart_style_model.py'))
rec, u8, u16, u32, real, text = enc.rec, enc.u8, enc.u16, enc.u32, enc.real, enc.text

# A new chart is designed at the last text scale step (text size 33.0).
NEW_CHART_TEXT_SIZE = 33.0
END = enc.END
FORMAT_GENERAL = enc.FORMAT_GENERAL

# ---- The new chart -------------------------------------------------------------

NAMES = ['North', 'South', 'East', 'West']
CATEGORIES = ['1st Qtr', '2nd Qtr', '3rd Qtr']
# The data block of the sample: columns 1-4 (the series), rows 1-3 (the
# categories), given row by row.
VALUES = [[20, 10, 15, 12], [30, 25, 27, 29], [25, 15, 21, 17]]

# Data-sheet texts of a new chart made with the default texts: the title
# (item 211) and the two axis titles (items 231 and 235) from the language
# library's strings 101, 105 and 106; the other text lines empty.
DEFAULT_TEXTS = {211: 'Chart Title', 231: 'X Axis', 235: 'Y Axis'}

# The chart's option word (its 3D flags word): 0x0e00 for a chart made with
# the default texts, plus bit 7 (missing points connected; no registry
# value says otherwise).
OPTION_WORD = 0x0E00 | 0x80
# The presence byte (frame flags): 243 - title (bits 0x02 and 0x20) shown,
# note only its 0x40 bit, legend option bit (8) clear.
PRESENCE = 243
# Placements: title 1, note 6, legend 4 (the objects' flag bytes).
TITLE_PLACEMENT, NOTE_PLACEMENT, LEGEND_PLACEMENT = 1, 6, 4
# Chart flags word: the new chart's style word, bit 5.
CHART_FLAGS = 0x0020
KIND = 1  # bar
STYLE_NUMBER = 0  # no chart type is applied to a chart whose host holds data
SHEET_FLAGS = 3  # a new sheet: flag bits 0 and 1 (series in columns)


def slots():
    """Style slot name -> id after the default-style set-up."""
    chart = model.Chart()
    chart.set_default_styles()
    return chart.slots


def sheet_items():
    items = dict(DEFAULT_TEXTS)
    for i, name in enumerate(NAMES):
        items[121 + i] = name
    return items


# ---- Header and trailer --------------------------------------------------------

def header():
    # Flags: 4 (text scale follows) + 1 (the own data sheet is in use); the
    # sheet's flag bit 0 is set, so no 8.
    return enc.chart_header(version=220, flags=0x5, radar_axes=0)


# ---- Pool section -------------------------------------------------------------

def pool():
    styles = model.new_chart_pool()
    path = os.path.join(HERE, '..', '..', '..', 'graphics', 'tests', 'data', 'style_stream_golden.py')
    graphics = load('style_stream_golden', path)
    return graphics.pool_stream(styles, 4)


# ---- Compatibility section ------------------------------------------------------

SIZE_STEPS = [9, 10, 12, 14, 18, 24, 36]
DEFAULT_SIZE_CODES = [5, 2, 1]


def size_code(size):
    return min(1 + sum(1 for s in SIZE_STEPS if s < size), 8)


def font_code(face=0, bold=False, italic=False):
    # 1 + (italic: 2) + (bold: 1) + (face 0: 4)
    return 1 + (2 if italic else 0) + (1 if bold else 0) + (4 if face == 0 else 0)


# Legacy series entries of a new chart: nothing sets them, all bytes 0.
LEGACY_ENTRIES = [{'mode': 0, 'option': 0, 'value': 0, 'styles': (0, 0)} for _ in range(6)]


def text_style_element(element):
    # A fill element asked of a text style reads the text record at the
    # element's own offset (only frame and cell bundles move fill elements):
    # element 22 the 16-bit word at 0 (reserved byte 255, font slot 0),
    # element 21 the word at 4 (the text colour).
    at = {22: 0, 21: 4}[element]
    return struct.unpack_from('<H', model.DEFAULT_TEXT, at)[0]


def legacy_settings(settings):
    # Setting 3 is entry 0's, 4-8 entries 1-5's: 254 for the no-colour bit,
    # else element 22 of the entry's first style (0 when it equals k + 2).
    # The entries' styles are 0, the default text style.
    for k in range(6):
        e = LEGACY_ENTRIES[k]
        colour = text_style_element(22) & 0xFF
        settings[3 + k] = 254 if e['option'] & 0x40 else (0 if colour == k + 2 else colour)
        settings[10 + k] = text_style_element(21) & 0xFF  # element 21 of the second style
        settings[43 + k] = 2 if e['option'] & 1 else 1
        if e['mode'] & 4:
            code = 4
        else:
            code = {(1, 1): 0, (1, 0): 2, (0, 1): 1, (0, 0): 3}[((e['option'] >> 2) & 1, (e['option'] >> 1) & 1)]
        settings[49 + k] = code
        settings[55 + k] = e['value']


def compat_section(styles, axes):
    out = rec(END)  # no custom number formats
    settings = bytearray(71)
    title_sizes = [model.SIZE_TITLE, model.SIZE_MEDIUM, model.SIZE_MEDIUM]  # title lines 1-3
    for k in range(3):
        code = font_code()
        settings[k] = 0 if (k < 2 and code == 5) else code
        sc = size_code(title_sizes[k])
        settings[22 + k] = 0 if sc == DEFAULT_SIZE_CODES[k] else sc
        settings[68 + k] = 239  # the text colour (element 14) of the default text style
    legacy_settings(settings)
    settings[25] = {(1, 1): 3, (0, 1): 1, (1, 0): 2, (0, 0): 0}[
        (1 if axes[0]['flags1'] & 4 else 0, 1 if axes[1]['flags1'] & 4 else 0)]
    settings[26] = (OPTION_WORD >> 13) & 3
    settings[27] = KIND
    for k in range(3):
        a = axes[k]
        settings[28 + k] = 255 if not (a['flags2'] & 3) else 0
        settings[31 + k] = 255 if a['flags3'] & 4 else 0
        settings[34 + k] = 0  # label rotation byte 0
        settings[37 + k] = 1 if a['scale'] & 4 else 0
        settings[40 + k] = 255 if a['flags3'] & 2 else 0
    bits = (OPTION_WORD >> 9) & 3
    settings[61] = 2 if bits == 3 else 0 if bits == 1 else 1
    settings[62] = 1 if not axes[0]['flags3'] & 1 else 0
    settings[63] = 1 if OPTION_WORD & 0x100 else 0
    settings[64] = 1 if (axes[1]['scale'] & 2 and axes[2]['scale'] & 2) else 0
    settings[66] = OPTION_WORD & 0xFF
    words = [axes[0]['skip'], 0, 0, 0, 0, 0, 0, 0, 0]
    body = u8(STYLE_NUMBER) + bytes(16) + bytes(settings) + b''.join(u16(w) for w in words)
    body += u32(0x71) * 3  # general formats
    body += real(0.0) * 6  # stored limits: minimum of axes 0-2, maximum of axes 0-2
    out += rec(17, body)
    items = sheet_items()
    for index, item in enumerate(enc.TEXT_ITEMS):
        t = items.get(item, '')
        out += rec(18, u8(STYLE_NUMBER) + u8(index) + (text(t) if t else b''))
    return out + rec(END)


# ---- Object section ------------------------------------------------------------

def axes_of():
    """The three axes of a new chart as their records give them."""
    out = []
    for i in range(3):
        out.append({
            # Flag byte 1: bit 2 clear on the category axis and set on both
            # value axes (option bits 0x800, 0x200 and 0x400 of the option
            # word), 0x20 title and 0x40 subtitle shown. Its other bits, the
            # automatic bits' cross-point bit, the tick, placement and skip
            # bytes are not fixed by the new-chart defaults as our tables
            # give them: these are the values a new axis is made with, not
            # an independent check.
            'flags1': 0x71 if i == 0 else 0xF5,
            'scale': 1 if i == 0 else 0,  # the category axis: scale kind 1 (category), the value axes 0
            'flags2': 0x0F,  # maximum, minimum, major and minor interval automatic
            'ticks': 0,
            'label_place': 0,
            'skip': 0,
            # Flag byte 3: the new axis's first attribute byte (111) without
            # bits 1 and 2, which the axis scale keeps (clear in a new chart).
            'flags3': 111 & ~0x06,
        })
    return out


def objects(s, axes):
    out = rec(10000, u8(STYLE_NUMBER) + u16(0) + u8(0) + u16(CHART_FLAGS) + u8(0) + u8(0) + u8(0) + u8(0 | 4) +
              u8(0) +
              # Series-in-use mask: the has-data flags are refreshed by the
              # layout; the sample is saved before it is laid out.
              u32(0) +
              u16(0) + u8(0) + u16(8192) + u16(8192) + FORMAT_GENERAL * 4 + u16(4096) + u16(4096))
    # Title and note: object number, presence bits 0x10 / 0x20 from the
    # presence byte (title 0x02 and 0x20, note 0x04 and 0x40).
    title = 1 | (0x10 if PRESENCE & 0x02 else 0) | (0x20 if PRESENCE & 0x20 else 0)
    note = 2 | (0x10 if PRESENCE & 0x04 else 0) | (0x20 if PRESENCE & 0x40 else 0)
    out += rec(10100, u8(title) + u8(TITLE_PLACEMENT) + u16(s['title_frame']) + u16(s['title_text1']) +
               u16(s['title_text2']) + u16(s['title_text3']))
    out += rec(10100, u8(note) + u8(NOTE_PLACEMENT) + u16(s['note_frame']) + u16(s['note_text1']) +
               u16(s['note_text2']) + u16(s['note_text3']))
    out += rec(10110, u8(LEGEND_PLACEMENT) + u8(1 if PRESENCE & 8 else 0) + u16(s['legend_frame']) +
               u16(s['legend_text']) + u8(0))
    # Plot: flags 0, bit 6 from option bit 7, bit 7 from option bit 15.
    plot_flags = (0x40 if OPTION_WORD & 0x80 else 0) | (0x80 if OPTION_WORD & 0x8000 else 0)
    out += rec(10120, u16(s['plot_fill']) + u16(s['plot_edge']) + u8(plot_flags) + u8(0) + u32(0))
    for name, number in (('table', 2), ('grid', 1)):
        styles = [s[f'{name}_edge'], s[f'{name}_fill'], s[f'{name}_text0'], s[f'{name}_text1'], s[f'{name}_text2'],
                  s[f'{name}_lines0'], s[f'{name}_lines1'], s[f'{name}_lines2'], s[f'{name}_lines3'],
                  s[f'{name}_text3'], s[f'{name}_text4']]
        out += rec(10800, u16(number) + u16(0) + u16(0) + b''.join(u16(x) for x in styles) + u8(0) + u8(0) +
                   bytes(8) + u8(0))
    for i, a in enumerate(axes):
        styles = [s[f'axis{i}_line'], s[f'axis{i}_major_ticks'], s[f'axis{i}_minor_ticks'], s[f'axis{i}_major_grid'],
                  s[f'axis{i}_minor_grid'], s[f'axis{i}_label_text'], s[f'axis{i}_title_text'],
                  s[f'axis{i}_subtitle_text'], s[f'axis{i}_frame']]
        body = u8(i) + u8(a['flags1']) + u8(a['scale']) + u8(a['flags2']) + u8(a['ticks']) + u8(a['label_place'])
        body += u16(a['skip']) + b''.join(u16(x) for x in styles)
        body += real(0.0) * 3 + u8(16) + real(0.0) + real(0.0) + real(0.0) * 20 + u32(0) + u32(0) + u8(a['flags3'])
        assert len(body) == 236
        out += rec(10200, body)
    for i in range(30):
        out += series(s, i)
        if i < len(NAMES):
            out += rec(10112, text(NAMES[i]))
    out += enc.category_labels(CATEGORIES)
    # Stacked totals: hidden (option bit 3 clear), their text style.
    out += rec(10910, u32(1 if OPTION_WORD & 8 else 0) + u16(s['stack_totals_text']) + FORMAT_GENERAL + u32(0))
    # The stand-alone text slot and its two flag bytes (0, then 1).
    out += rec(10666, u16(s['standalone_text']) + u8(0) + u8(1))
    return out + rec(END)


MARKER_CYCLE = [0, 3, 2, 5, 1, 4, 12, 15, 14, 17, 13, 16, 18, 19, 22, 20, 21, 23]


def series(s, i):
    shape = MARKER_CYCLE[i % 18]
    # Plus 3: the border edge (slot 2) is an edge style, without a fill
    # pattern (element 21 reads 0).
    marker = shape % 3 + 6 * (shape // 3) + 3
    styles = [s[f'series{i}_line_edge'], s[f'series{i}_border_edge'], s[f'series{i}_fill'], s[f'series{i}_text'],
              s[f'series{i}_marker_edge']]
    # Type: no plot kind is given to a new chart's series. Flag byte: the
    # series' first attribute byte (2: the line drawn).
    body = u8(i) + u8(0) + b''.join(u16(x) for x in styles) + u8(marker) + u8(0) + real(0.0) + u32(0)
    body += u16(s[f'series{i}_marker_fill']) + u16(s[f'series{i}_label_text']) + u8(0) + u8(2) + FORMAT_GENERAL
    assert len(body) == 53
    return rec(10210, body) + rec(10220, u16(s[f'series{i}_label_text']) + u8(0) + u32(0))


# ---- Data-sheet section --------------------------------------------------------

def sheet_section():
    chart = {'names': NAMES, 'categories': CATEGORIES, 'values': VALUES, 'items': {}}
    out = enc.sheet_section(chart, header_value=SHEET_FLAGS)
    # The default texts of the extras store (items 211, 231, 235) at their
    # cells (31, 31), (33, 31), (34, 31): written behind the series store.
    extras = {(31, 31): DEFAULT_TEXTS[211], (33, 31): DEFAULT_TEXTS[231], (34, 31): DEFAULT_TEXTS[235]}
    assert out.endswith(rec(10988))
    body = out[:-len(rec(10988))]
    order = sorted(extras.items(), key=lambda c: (c[0][0] // 8 * 8, c[0][1] // 8 * 8, c[0][0] % 8, c[0][1] % 8))
    for (column, row), value in order:
        body += rec(10985, u16(column) + u16(row) + text(value))
    return body + rec(10988)


# ---- The stream ----------------------------------------------------------------

def sections():
    s = slots()
    axes = axes_of()
    return [('header', header()), ('pool', pool()), ('compatibility', compat_section(s, axes)),
            ('text scale', enc.text_scale(NEW_CHART_TEXT_SIZE)), ('objects', objects(s, axes)), ('data sheet', sheet_section()),
            ('trailer', rec(10996))]


def stream():
    return b''.join(body for _, body in sections())
