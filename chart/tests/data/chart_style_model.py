#!/usr/bin/python3
"""The style pool of a new chart as its save writes it, modelled from the
pool's rules and the chart's default-style set-up, independently of the
engine.

    from chart_style_model import new_chart_pool
    styles = new_chart_pool()

gives the pool's live styles in the order the pool writer visits them
(chunk by chunk, slot by slot), each a dict:

    {'id': 0x1005,                 # style id
     'count': 1,                   # use count as written (0 for stock styles)
     'stock': False,               # a built-in default of the pool
     'elements': {17: 95, 18: 95}, # element number -> value, the fields in
                                   # which the style differs from its kind's
                                   # built-in default record (the base id);
                                   # empty for the stock defaults
     'record': b'...'}             # the style's record bytes in memory

new_chart_slots() gives the style id that each place of the chart holds
(the numbers its object records carry), series_marker() the marker symbol
of a series record.

How the model goes:
- A new pool holds the built-in defaults (stock): text 0x0000, edges
  0x1000-0x1003, fills 0x2000-0x2003, the face 0x3000 ("Helvetica"), frame
  0x4000, cells 0x5000 and 0x5001, named styles 0x6000 and 0x6001.
- The chart's pool has no reclaim attribute, so every element set works on
  a copy: the changed record is looked up among the chunk's records (the
  old id first, then slot order; unused styles included) and a new id is
  taken only when none is equal. Styles made on the way (a text style with
  its face but not yet its size, an edge with its pattern but not yet its
  colour) keep their ids, so later ids skip over them.
- The default-style set-up builds the chart's styles in the order of its
  table, then the styles of series records 0-29.
- The save clears every use count, marks every style a slot holds as used
  (the count becomes 1 however many slots hold it), marks the kinds' base
  and default styles and the faces of used text styles, and writes the
  stock styles with count 0 and the used ones with their count; styles
  nobody holds are not written.

Run as a script it prints the model; with a saved chart stream it also
decodes that stream's pool section and lists where the two differ:

    /usr/bin/python3 chart/tests/data/chart_style_model.py [STREAM.bin]
"""
import struct
import sys

# ---- The pool ------------------------------------------------------------------

TEXT, EDGE, FILL, FONT, FRAME, CELL, NAMED = range(7)
RECORD_SIZE = {TEXT: 16, EDGE: 8, FILL: 6, FONT: 46, FRAME: 29, CELL: 24, NAMED: 2}
NEW_ID = 0xFFFC


def w16(v):
    return struct.pack('<H', v & 0xFFFF)


def text_record(reserved, font, size, colour, bg, face, mask, pack12, pack13, angle):
    return bytes([reserved, font]) + w16(size) + w16(colour) + w16(bg) + w16(face) + w16(mask) + \
        bytes([pack12, pack13]) + w16(angle)


def edge_record(fg, bg, byte_a=0, width=0, dashed=0):
    return w16(fg) + w16(bg) + bytes([byte_a, width, dashed, 0])


def fill_record(fg, bg, pattern):
    return w16(fg) + w16(bg) + w16(pattern)


DEFAULT_TEXT = text_record(255, 0, 320, 239, 0, 0, 0, 0x14, 1, 45)
UNSET_TEXT = text_record(255, 255, 0xFFFF, 0xFFFF, 0xFFFF, 0x8000, 0xFFFF, 0, 192, 3600)
DEFAULT_FRAME = edge_record(239, 0) + fill_record(239, 0, 2) + fill_record(239, 0, 2) + bytes(4) + \
    bytes([2, 0, 0]) + bytes(2)
FACE = b'Helvetica'


def font_record(name):
    # The platform words, font id and flags come from the installed font
    # list; they are not stored in the stream and are left zero here.
    return bytes(14) + name + bytes(32 - len(name))


class Slot:
    def __init__(self, record):
        self.record = bytearray(record)
        self.count = 0
        self.stock = False
        self.hash = pool_hash(record, None)


def pool_hash(record, chunk):
    if chunk == FONT:
        name = bytes(record[14:46]).split(b'\0', 1)[0]
        total = sum(name) or 1
    else:
        total = sum(record) or 1
    return total & 0xFFFF


class Pool:
    """A style pool without the reclaim attribute."""

    def __init__(self):
        self.chunks = [[] for _ in range(7)]
        # The built-in defaults, stock, in the order of creation.
        self.put(FONT, font_record(FACE), stock=True)
        self.put(TEXT, DEFAULT_TEXT, stock=True)
        for fg in (239, 0, 159, 95):
            self.put(EDGE, edge_record(fg, 0), stock=True)
        for bg in (0, 239, 159, 95):
            self.put(FILL, fill_record(239, bg, 2), stock=True)
        self.put(FRAME, DEFAULT_FRAME, stock=True)
        self.put(CELL, DEFAULT_TEXT + fill_record(239, 0, 2) + w16(0), stock=True)
        self.put(CELL, UNSET_TEXT + fill_record(0xFFFF, 0xFFFF, 0x00FF) + w16(0), stock=True)
        for _ in range(2):
            self.put(NAMED, w16(0x5001), stock=True)

    def put(self, chunk, record, stock=False):
        slot = Slot(record)
        slot.hash = pool_hash(record, chunk)
        slot.stock = stock
        self.chunks[chunk].append(slot)
        return (chunk << 12) + len(self.chunks[chunk]) - 1

    def slot(self, ident):
        return self.chunks[ident >> 12][ident & 0xFFF]

    def find(self, chunk, record, hint):
        """The id of an equal record: the hint first, then slot order."""
        wanted = pool_hash(record, chunk)
        slots = self.chunks[chunk]
        order = ([hint & 0xFFF] if hint != NEW_ID else []) + list(range(len(slots)))
        for index in order:
            if index < len(slots) and slots[index].hash == wanted and bytes(slots[index].record) == bytes(record):
                return (chunk << 12) + index
        return None

    def subscribe(self, ident, count):
        self.slot(ident).count += count

    def elem_set(self, ident, element, value, count=1):
        """Sets one element on a copy of the style; returns the resulting id."""
        chunk = ident >> 12
        record = bytearray(self.slot(ident).record)
        set_element(record, chunk, element, value)
        found = self.find(chunk, record, ident)
        if found is None:
            found = self.put(chunk, record)
            # The new record's references (its face) are subscribed; faces
            # are stock, so this changes nothing that is written.
        self.subscribe(found, count)
        self.subscribe(ident, -count)
        return found

    # The save's marking: clear, use what the slots hold, finish.
    def clear(self):
        for chunk in self.chunks:
            for slot in chunk:
                slot.count = 0

    def using(self, ident):
        slot = self.slot(ident)
        if slot.count <= 0:
            slot.count = 1

    def finish_resubscribe(self):
        for chunk in range(7):
            if self.chunks[chunk]:
                self.using(chunk << 12)  # base id, also the default id
        for chunk in (TEXT, CELL):
            for slot in self.chunks[chunk]:
                if slot.count != 0 and slot.record[1] != 255:
                    self.using((FONT << 12) + slot.record[1])

    def live(self):
        """The styles the writer stores, in its order (chunks 0-6)."""
        out = []
        for chunk in range(7):
            for index, slot in enumerate(self.chunks[chunk]):
                if not slot.stock and slot.count == 0:
                    continue
                ident = (chunk << 12) + index
                # The built-in defaults are the writer's own knowledge: no elements.
                elements = {} if slot.stock else elements_of(chunk, bytes(slot.record))
                out.append({'id': ident, 'count': 0 if slot.stock else slot.count, 'stock': slot.stock,
                            'elements': elements, 'record': bytes(slot.record)})
        return out


# ---- Elements ------------------------------------------------------------------

# Element -> (chunk of the element, kind, offset, shift, mask). Only the
# elements the chart's set-up uses, and those needed to describe a record.
ELEMENTS = {
    0: (TEXT, 0, 1, 0, 0),
    1: (TEXT, 9, 2, 0, 0),
    4: (TEXT, 5, 8, 0, 0x0001),
    5: (TEXT, 5, 8, 0, 0x0002),
    6: (TEXT, 5, 8, 0, 0x0004),
    12: (TEXT, 6, 12, 0, 0x000F),
    13: (TEXT, 6, 13, 0, 0x003F),
    14: (TEXT, 7, 4, 0, 0),
    15: (TEXT, 7, 6, 0, 0),
    16: (EDGE, 0, 5, 0, 0),
    17: (EDGE, 0, 4, 0, 0),
    18: (EDGE, 7, 0, 0, 0),
    19: (EDGE, 7, 2, 0, 0),
    20: (EDGE, 0, 6, 0, 0),
    21: (FILL, 7, 4, 0, 0),
    22: (FILL, 7, 0, 0, 0),
    23: (FILL, 7, 2, 0, 0),
    24: (FILL, 7, 4, 0, 0),
    25: (FILL, 7, 0, 0, 0),
    26: (FILL, 7, 2, 0, 0),
    27: (FILL, 0, 25, 0, 0),
    28: (FILL, 0, 26, 0, 0),
    40: (FRAME, 3, 24, 0, 0),
    62: (TEXT, 7, 14, 0, 0),
    72: (TEXT, 6, 13, 6, 0x00C0),
    73: (CELL, 2, 22, 0, 0),
    74: (TEXT, 6, 12, 4, 0x0070),
    77: (TEXT, 6, 12, 7, 0x0080),
}
UNMOVED = {27, 28, 40, 73}  # address the bundle record itself


def element_offset(chunk, element):
    """Where an element lives in a record of `chunk` (bundles hold parts)."""
    own, _, offset, _, _ = ELEMENTS[element]
    if element in UNMOVED or own != FILL:
        return offset
    if chunk == FRAME:
        return offset + (14 if element in (24, 25, 26) else 8)
    if chunk == CELL:
        return offset + 16
    return offset


def set_element(record, chunk, element, value):
    _, kind, _, shift, mask = ELEMENTS[element]
    at = element_offset(chunk, element)
    if kind in (0, 3):
        record[at] = value & 0xFF
    elif kind in (2, 7, 14):
        record[at:at + 2] = w16(value)
    elif kind == 9:
        record[at:at + 2] = w16(value * 32)
    elif kind == 5:
        face, inherit = struct.unpack_from('<HH', record, 8)
        face = face | mask if value else face & ~mask
        inherit &= ~mask
        record[8:12] = w16(face) + w16(inherit)
    elif kind == 6:
        record[at] = ((record[at] & ~mask) | ((value << shift) & mask)) & 0xFF
    else:
        raise ValueError(f'element {element} is not modelled')


BASE = {
    TEXT: DEFAULT_TEXT,
    EDGE: edge_record(239, 0),
    FILL: fill_record(239, 0, 2),
    FONT: font_record(FACE),
    FRAME: DEFAULT_FRAME,
    CELL: DEFAULT_TEXT + fill_record(239, 0, 2) + w16(0),
    NAMED: w16(0x5001),
}


def u16_at(record, at):
    return struct.unpack_from('<H', record, at)[0]


def text_elements(record, base, out):
    if record[0] != base[0]:
        out[53] = record[0]
    if record[1] != base[1]:
        out[0] = record[1]
    size = u16_at(record, 2)
    if size != u16_at(base, 2):
        if size % 32 == 0 and size != 0xFFFF:
            out[1] = size // 32
        else:
            out[76] = size
    for element, at in ((14, 4), (15, 6), (62, 14)):
        if u16_at(record, at) != u16_at(base, at):
            out[element] = u16_at(record, at)
    face, inherit = u16_at(record, 8), u16_at(record, 10)
    if inherit == u16_at(base, 10) and not (face ^ u16_at(base, 8)) & ~0x0007:
        for element, bit in ((4, 1), (5, 2), (6, 4)):
            if (face ^ u16_at(base, 8)) & bit:
                out[element] = 1 if face & bit else 0
    elif face != u16_at(base, 8) or inherit != u16_at(base, 10):
        out[2] = face
        out['inherit_mask'] = inherit
    for element, at, shift, mask in ((12, 12, 0, 0x0F), (74, 12, 4, 0x70), (77, 12, 7, 0x80), (13, 13, 0, 0x3F),
                                      (72, 13, 6, 0xC0)):
        if (record[at] ^ base[at]) & mask:
            out[element] = (record[at] & mask) >> shift


def edge_elements(record, base, out):
    for element, at in ((18, 0), (19, 2)):
        if u16_at(record, at) != u16_at(base, at):
            out[element] = u16_at(record, at)
    for element, at in ((17, 4), (16, 5), (20, 6)):
        if record[at] != base[at]:
            out[element] = record[at]


def fill_elements(record, base, out, pattern, fg, bg):
    for element, at in ((fg, 0), (bg, 2), (pattern, 4)):
        if u16_at(record, at) != u16_at(base, at):
            out[element] = u16_at(record, at)


def elements_of(chunk, record):
    """The elements in which `record` differs from its kind's base record."""
    base = BASE[chunk]
    out = {}
    if chunk == TEXT:
        text_elements(record, base, out)
    elif chunk == EDGE:
        edge_elements(record, base, out)
    elif chunk == FILL:
        fill_elements(record, base, out, 21, 22, 23)
    elif chunk == FONT:
        name = record[14:46].split(b'\0', 1)[0]
        if name != base[14:46].split(b'\0', 1)[0]:
            out[35] = name.decode('latin-1')
    elif chunk == FRAME:
        edge_elements(record[0:8], base[0:8], out)
        fill_elements(record[8:14], base[8:14], out, 21, 22, 23)
        fill_elements(record[14:20], base[14:20], out, 24, 25, 26)
        for element, at in ((27, 25), (28, 26), (40, 24)):
            if record[at] != base[at]:
                out[element] = record[at]
    elif chunk == CELL:
        text_elements(record[0:16], base[0:16], out)
        fill_elements(record[16:22], base[16:22], out, 21, 22, 23)
        if u16_at(record, 22) != u16_at(base, 22):
            out[73] = u16_at(record, 22)
    elif chunk == NAMED:
        if record != base:
            out[78] = u16_at(record, 0)
    return out


# ---- The chart's default styles --------------------------------------------------

SIZE_TITLE, SIZE_MEDIUM, SIZE_SMALL = 81, 56, 43
GREY, SHADOW_PATTERN, GRID_BACK, SHADOW_COLOUR = 95, 27, 8, 159
SERIES_RECORDS = 30
# Series colours: the palette with offset and wide set (key n mod 23 + 2).
PALETTE = {2: 168, 3: 98, 4: 156, 5: 52, 6: 104, 7: 161, 8: 83, 9: 125, 10: 95, 11: 171, 12: 65, 13: 132}
for _k in range(14, 31):
    PALETTE[_k] = PALETTE[_k - 12]


def series_colour(n):
    return PALETTE[max(n, 0) % 23 + 2]


class Chart:
    """The slots of a new chart and the pool they hold ids of."""

    def __init__(self):
        self.pool = Pool()
        self.slots = {}  # place name -> style id; every other place holds 0

    def hold(self, names, ident):
        for name in names:
            self.slots[name] = ident

    def text(self, size):
        ident = self.pool.elem_set(0x0000, 0, 0)
        return self.pool.elem_set(ident, 1, size)

    def styled(self, ident, *settings):
        for element, value in settings:
            ident = self.pool.elem_set(ident, element, value)
        return ident

    def set_default_styles(self):
        p = self.pool
        axes = range(3)

        title = self.text(SIZE_TITLE)
        self.hold(['title_text1', 'title_work1'], title)
        p.subscribe(title, 1)

        medium = self.text(SIZE_MEDIUM)
        self.hold(['title_text2', 'title_text3', 'title_work2', 'title_work3', 'legend_text', 'standalone_text'] +
                  [f'axis{a}_label_text' for a in axes], medium)
        p.subscribe(medium, 7)

        small = self.text(SIZE_SMALL)
        self.hold([f'note_text{i}' for i in (1, 2, 3)] + [f'axis{a}_subtitle_text' for a in axes], small)
        p.subscribe(small, 5)

        bold = self.styled(small, (4, 1))
        self.hold([f'axis{a}_title_text' for a in axes] + ['stack_totals_text'], bold)
        p.subscribe(bold, 3)

        frame_elements = [(25, SHADOW_COLOUR), (26, 0xFFFF), (24, 1), (27, 7), (28, 7), (22, 0)]
        chart_frame = self.styled(0x4000, *frame_elements, (21, 1))
        self.hold(['chart_frame'], chart_frame)
        p.subscribe(chart_frame, 1)

        box = self.styled(0x4000, (40, 2), *frame_elements, (21, 0))
        self.hold(['title_frame', 'note_frame', 'legend_frame'], box)
        p.subscribe(box, 3)

        self.hold(['plot_fill'], self.styled(0x2000, (21, 0), (21, 1), (22, 0)))
        self.hold(['plot_edge'], self.styled(0x1000, (17, GREY), (18, GREY)))

        axis_frame = self.styled(0x4000, (24, SHADOW_PATTERN), (27, 7), (28, 7))
        self.hold([f'axis{a}_frame' for a in axes], axis_frame)
        p.subscribe(axis_frame, 2)

        grid = self.styled(0x1000, (17, GREY), (18, GREY), (23, GRID_BACK))
        self.hold([f'axis{a}_{g}_grid' for a in axes for g in ('major', 'minor')], grid)
        p.subscribe(grid, 5)

        self.hold(['axis0_line'], self.styled(0x1000, (16, 1)))
        y_line = self.styled(0x1000, (16, 1), (17, GREY), (18, GREY))
        self.hold(['axis1_line', 'axis2_line'], y_line)
        p.subscribe(y_line, 1)

        grid_text = self.text(SIZE_MEDIUM)
        self.hold([f'{t}_text{i}' for t in ('grid', 'table') for i in range(5)], grid_text)
        p.subscribe(grid_text, 9)

        grid_lines = self.styled(0x1000, (17, SHADOW_PATTERN))
        self.hold([f'{t}_lines{i}' for t in ('grid', 'table') for i in range(4)], grid_lines)
        p.subscribe(grid_lines, 7)

        for box_name in ('grid', 'table'):
            self.hold([f'{box_name}_fill'], self.styled(0x2000, (21, 1), (22, 0)))
            self.hold([f'{box_name}_edge'], self.styled(0x1000, (17, SHADOW_PATTERN)))

        # Tick mark edges keep the default edge; the further fill and edge
        # slots are the default fill and edge.
        self.hold([f'axis{a}_{t}_ticks' for a in axes for t in ('major', 'minor')], 0x1000)
        self.hold(['extra_fill1', 'extra_fill2'], 0x2000)
        self.hold(['extra_edge1', 'extra_edge2'], 0x1000)

        for i in range(SERIES_RECORDS):
            self.series_styles(i, number=i)

    def series_styles(self, i, number):
        p = self.pool
        colour = series_colour(i)
        line = self.styled(0x1000, (16, 3), (18, colour))
        fill = self.styled(0x2000, (22, colour), (21, 1))
        text = self.text(SIZE_SMALL)
        self.hold([f'series{i}_line_edge'], line)
        self.hold([f'series{i}_border_edge'], 0x1000)
        self.hold([f'series{i}_fill', f'series{i}_marker_fill'], fill)
        p.subscribe(fill, 1)
        self.hold([f'series{i}_marker_edge'], 0x1000)
        p.subscribe(0x1000, 1)
        self.hold([f'series{i}_text'], text)
        label = self.text(SIZE_SMALL)
        self.hold([f'series{i}_label_text', f'series{i}_label_work'], label)
        p.subscribe(label, 1)

    def save(self):
        """The save's marking and the styles it writes."""
        self.pool.clear()
        for ident in self.slots.values():
            self.pool.using(ident)
        self.pool.finish_resubscribe()
        return self.pool.live()


def new_chart():
    """A new chart with its default styles set up (its `slots` and `pool`)."""
    chart = Chart()
    chart.set_default_styles()
    return chart


def new_chart_pool():
    """The live styles of a new chart's pool as its save writes them."""
    return new_chart().save()


def new_chart_slots():
    """The style id each place of a new chart holds; places not named hold 0.

    Chart: title_text1-3 and their working copies title_work1-3, title_frame,
    note_text1-3, note_frame, legend_text, legend_frame, standalone_text,
    stack_totals_text, chart_frame, plot_fill, plot_edge, extra_fill1-2,
    extra_edge1-2; number grid and data table (prefix grid_ and table_):
    text0-4 (row headers, column headers, series data, row totals, column
    totals), lines0-3 (first horizontal, interior horizontals, first
    vertical, interior verticals), fill, edge.
    Axis a (0 category, 1 value, 2 second value): axis{a}_line,
    _major_ticks, _minor_ticks, _major_grid, _minor_grid, _label_text,
    _title_text, _subtitle_text, _frame.
    Series record i (0-29; record 30 holds 0 everywhere): series{i}_line_edge,
    _border_edge, _fill, _text, _marker_edge, _marker_fill, _label_text,
    _label_work.
    """
    return dict(new_chart().slots)


# Marker symbols of series records by their own number (number mod 18).
MARKER_CYCLE = [0, 3, 2, 5, 1, 4, 12, 15, 14, 17, 13, 16, 18, 19, 22, 20, 21, 23]


def series_marker(number):
    return MARKER_CYCLE[number % len(MARKER_CYCLE)]


# ---- Reading a saved stream's pool section (for the comparison) --------------------

def decode_pool_section(data):
    """The style records of a chart stream's pool section: a list of dicts with
    'id', 'count', 'inner' and the stored data bytes."""
    at = 0
    kind, length = struct.unpack_from('<HH', data, at)
    if kind == 10997:
        at += 4 + length
    wide = False
    out = []
    while at + 4 <= len(data):
        kind, length = struct.unpack_from('<HH', data, at)
        body = data[at + 4:at + 4 + length]
        at += 4 + length
        if kind != 27:
            break
        inner = struct.unpack_from('<H', body, 0)[0]
        if inner == 4090:
            wide = True
            continue
        ident = struct.unpack_from('<H', body, 2)[0]
        count = struct.unpack_from('<i' if wide else '<h', body, 4)[0]
        stored = body[8:] if wide else body[6:]
        if inner == 4060:
            ident = 0x3000 | ident >> 8
        out.append({'id': ident, 'count': count, 'inner': inner, 'data': stored})
    return out


def stored_record(style):
    """The in-memory record a stored style stands for (revision 2 to 4 layouts)."""
    inner, data = style['inner'], style['data']
    if inner == 4001:
        return data[:16]
    if inner == 4011:
        return data[:8]
    if inner == 4020:
        return data[:4] + w16(data[4])
    if inner == 4041:
        return data[0:8] + data[8:12] + w16(data[12]) + data[13:17] + w16(data[17]) + bytes(4) + \
            bytes([data[20], data[18], data[19]]) + data[21:23]
    if inner == 4050:
        return data[:16] + data[16:20] + w16(data[20]) + data[21:23]
    if inner == 4070:
        return data[:2]
    if inner == 4060:
        name = data.lstrip(b'\xff')
        name = name[2:] if len(data) == 36 else name
        return font_record(name.split(b'\0', 1)[0])
    return data


def compare(model, stored):
    """Differences between the model and a decoded pool section, as texts."""
    notes = []
    by_id = {s['id']: s for s in stored}
    for style in model:
        got = by_id.pop(style['id'], None)
        if got is None:
            notes.append(f"{style['id']:#06x}: in the model, not in the stream")
            continue
        if got['count'] != style['count']:
            notes.append(f"{style['id']:#06x}: count {got['count']} in the stream, {style['count']} in the model")
        if style['id'] >> 12 == FONT:
            continue
        record = stored_record(got)
        if record != style['record']:
            notes.append(f"{style['id']:#06x}: stream {record.hex()} model {style['record'].hex()}")
    for ident in by_id:
        notes.append(f'{ident:#06x}: in the stream, not in the model')
    order = [s['id'] for s in stored]
    if order != sorted(order, key=lambda i: (i >> 12, i)):
        notes.append('the stream is not in chunk and slot order')
    return notes


def main(argv):
    model = new_chart_pool()
    for style in model:
        print(f"{style['id']:#06x} count {style['count']}{' stock' if style['stock'] else ''} {style['elements']}")
    if len(argv) > 1:
        with open(argv[1], 'rb') as f:
            notes = compare(model, decode_pool_section(f.read()))
        print('\n'.join(notes) if notes else 'the stream holds the same styles')
        return 1 if notes else 0
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
