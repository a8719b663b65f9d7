#!/usr/bin/python3
"""Style-pool streams made independently of the library: the pool's records
are built here from the default-style table, the element table and the
element kinds, and written through the layouts' record templates.

Made once with (run from the repository root):

    /usr/bin/python3 graphics/tests/data/style_stream_golden.py graphics/tests/data

which writes
  default_pool_2.bin, default_pool_4.bin   the default pool alone (layout
                                           index 2 and 4), every style stock
  mixed_pool_0.bin ... mixed_pool_4.bin    MIXED_POOL below in layout index
                                           0, 1, 2 and 4 (stream_test.cpp
                                           builds the same pool through the
                                           library's calls)

Interface for other fixture scripts (load this file by path with importlib):

    pool_stream(styles, layout=4, families=None, attributes=0, default_ids=None)
        -> bytes: the whole pool section, from the header record (layouts 3
        and 4) to the end record included.

    stream(layout) == pool_stream([], layout): the default pool alone.

`styles` lists the pool's styles besides the defaults, each a dict:

    {'id': 0x1004,              # the style ID (its chunk is the top 4 bits)
     'count': 2,                # the use count the pool holds before the write
     'base': 0x1000,            # optional: the style the caller's element sets
                                #   started from; default: the chunk's default
                                #   style (the base ID, or default_ids[chunk])
     'elements': {16: 3, 20: 19}}  # element number -> value, applied in order
                                #   to a copy of the base record, as a
                                #   WSMSElemSet caller gives them

Element values are integers (64 toggles a flag element), except element 35
(SE_FONT_NAME), which takes a face name (str). On a font style (0x30xx) it
sets the name and the family bytes (families[name], 0 when not given: the
face is not installed). On a text or cell style it picks the font slot of the
font style of that name, which must be in the pool: the caller lists new font
styles as styles of their own ({'id': 0x3001, 'count': n, 'elements':
{35: 'Courier'}}), since their ID and count are the caller's knowledge.
Elements 32, 34 and 71 act on a style's font style: give them in the font
style's own entry (on a text or cell entry they raise ValueError).
A named style (0x6xxx) takes {'id': 0x6002, 'count': n, 'cell': 0x5003}.

Entries for the default IDs (0x0000, 0x1000-0x1003, 0x2000-0x2003, 0x3000,
0x4000, 0x5000, 0x5001, 0x6000, 0x6001) may give a count (it only matters
for the font references below); they take no elements: defaults are stock.
'stock': True marks another style stock (as a read marks a style stored
with count 0): written with count 0, never left out. Other keys are ignored.

What the writer does with the counts, as the library's writer does: first
every chunk's base and default style and, for text and cell styles with a
non-zero count and a font slot other than 255, that font style are raised to
a count of 1 when theirs is 0 or less; then a stock style is written with
count 0, another style with count 0 is left out, any other is written with
its count (16 bits signed in layouts 0-2, 32 bits in 3 and 4). Styles go out
chunk by chunk (text, edge, fill, font, frame, cell, and named in layouts 3
and 4), each chunk in ID order; font styles carry their slot in the ID
field's high byte. Layouts 0-2 have no named styles and write every cell's
named-style reference as 0.

families: {face name: 16-bit family word (character set in the high byte,
pitch-and-family in the low byte)} of the installed faces; the default font
"Helvetica" takes its word from there too. attributes: the pool attributes
written in the header (bit 0: reclaim). default_ids: {chunk: style ID} for
chunks whose default style was changed with WSMRegisterDefaultStyle; it is
the parent for inheritance and the default 'base' of that chunk's styles, so
styles made before the change give their 'base'.

Filler bytes are zero. A ValueError reports a style the pool could not hold
(an ID outside its chunk, a duplicate, an element outside the style's kind
or its record, a face name over 31 characters, two written styles of a
chunk other than the named one with equal records, which interning never
leaves).
"""
import struct
import sys

STYLE, END = 27, 10998
HEADER, REVISION, FONT21 = 4090, 19970110, 19961210

TEXT, EDGE, FILL, FONT, FRAME, CELL, NAMED = range(7)
SIZES = (16, 8, 6, 46, 29, 24, 2)
FACE_LEN = 32

# Element names, for callers.
SE_TEXT_FONT, SE_TEXT_SIZE, SE_TEXT_FACE, SE_TEXT_PLAIN, SE_TEXT_BOLD, SE_TEXT_ITALIC = 0, 1, 2, 3, 4, 5
SE_TEXT_UNDERLINE, SE_TEXT_STRIKEOUT, SE_TEXT_ALIGN, SE_TEXT_CODE_D = 6, 10, 12, 13
SE_TEXT_COLOR, SE_TEXT_BG_COLOR = 14, 15
SE_EDGE_WIDTH, SE_EDGE_BYTE_A, SE_EDGE_FG_COLOR, SE_EDGE_BG_COLOR, SE_EDGE_DASHED_STYLE = 16, 17, 18, 19, 20
SE_FILL_PATTERN, SE_FILL_FG_COLOR, SE_FILL_BG_COLOR = 21, 22, 23
SE_SHADOW_PATTERN, SE_SHADOW_FG_COLOR, SE_SHADOW_BG_COLOR, SE_SHADOW_OFFSET_X, SE_SHADOW_OFFSET_Y = 24, 25, 26, 27, 28
SE_FONT_PLATFORM, SE_FONT_PLATFORM_BYTE, SE_FONT_PLATFORM_2, SE_FONT_NAME = 32, 33, 34, 35
SE_FRAME_FLAGS, SE_FRAME_FLAG_02, SE_FRAME_SHADOW = 40, 42, 46
SE_TEXT_ANGLE, SE_TEXT_FACE_0100, SE_FONT_FLAGS, SE_TEXT_CODE_E = 62, 64, 71, 72
SE_CELL_NAMED, SE_TEXT_ORIENTATION, SE_TEXT_SIZE_RAW, SE_TEXT_FLAG_C = 73, 74, 76, 77
TOGGLE = 64

# The element table: element -> (chunk, kind, offset, shift, mask, unset or exclusive bits).
T, E, F, O, R, C, N = TEXT, EDGE, FILL, FONT, FRAME, CELL, NAMED
ELEMENTS = {
    0: (T, 0, 1, 0, 0, 0x00FF), 1: (T, 9, 2, 0, 0, 0xFFFF), 2: (T, 11, 8, 0, 0x7FFF, 0x8000),
    3: (T, 8, 0, 0, 0, 0), 4: (T, 5, 8, 0, 0x0001, 0), 5: (T, 5, 8, 0, 0x0002, 0),
    6: (T, 5, 8, 0, 0x0004, 0x0700), 7: (T, 5, 8, 0, 0x0008, 0), 8: (T, 5, 8, 0, 0x0010, 0),
    9: (T, 5, 8, 0, 0x0020, 0), 10: (T, 5, 8, 0, 0x0040, 0), 11: (T, 5, 8, 0, 0x0040, 0),
    12: (T, 6, 12, 0, 0x000F, 0), 13: (T, 6, 13, 0, 0x003F, 0), 14: (T, 7, 4, 0, 0, 0xFFFF),
    15: (T, 7, 6, 0, 0, 0xFFFF), 16: (E, 0, 5, 0, 0, 0x00FF), 17: (E, 0, 4, 0, 0, 0x00FF),
    18: (E, 7, 0, 0, 0, 0xFFFF), 19: (E, 7, 2, 0, 0, 0xFFFF), 20: (E, 0, 6, 0, 0, 0x00FF),
    21: (F, 7, 4, 0, 0, 0x00FF), 22: (F, 7, 0, 0, 0, 0xFFFF), 23: (F, 7, 2, 0, 0, 0xFFFF),
    24: (F, 7, 4, 0, 0, 0x00FF), 25: (F, 7, 0, 0, 0, 0xFFFF), 26: (F, 7, 2, 0, 0, 0xFFFF),
    27: (F, 0, 25, 0, 0, 0), 28: (F, 0, 26, 0, 0, 0),
    29: (N, 0, 0, 0, 0, 0), 30: (N, 0, 0, 0, 0, 0), 31: (N, 0, 0, 0, 0, 0),
    32: (O, 7, 0, 0, 0, 0xFFFF), 33: (O, 0, 0, 0, 0, 0), 34: (O, 7, 2, 0, 0, 0xFFFF), 35: (O, 10, 14, 0, 0, 0),
    36: (R, 12, 0, 0, 0, 0), 37: (E, 12, 0, 0, 0, 0), 38: (F, 12, 0, 0, 0, 0), 39: (F, 12, 0, 0, 0, 0),
    40: (R, 3, 24, 0, 0, 0), 41: (R, 4, 24, 0, 0x01, 0), 42: (R, 4, 24, 0, 0x02, 0), 43: (R, 4, 24, 0, 0x04, 0),
    44: (R, 4, 24, 0, 0x08, 0), 45: (R, 4, 24, 0, 0x10, 0), 46: (R, 4, 24, 0, 0x20, 0), 47: (R, 4, 24, 0, 0x40, 0),
    48: (C, 12, 0, 0, 0, 0), 49: (T, 12, 0, 0, 0, 0), 50: (E, 12, 0, 0, 0, 0), 51: (F, 12, 0, 0, 0, 0),
    52: (N, 12, 0, 0, 0, 0), 53: (C, 0, 0, 0, 0, 0),
    54: (C, 12, 0, 0, 0, 0), 55: (C, 12, 0, 0, 0, 0), 56: (C, 12, 0, 0, 0, 0), 57: (C, 12, 0, 0, 0, 0),
    58: (C, 12, 0, 0, 0, 0), 59: (C, 12, 0, 0, 0, 0), 60: (C, 12, 0, 0, 0, 0), 61: (C, 12, 0, 0, 0, 0),
    62: (T, 7, 14, 0, 0, 3600), 63: (T, 5, 8, 0, 0x0080, 0), 64: (T, 5, 8, 0, 0x0100, 0x0604),
    65: (T, 5, 8, 0, 0x0200, 0x0504), 66: (T, 5, 8, 0, 0x0400, 0x0304), 67: (T, 5, 8, 0, 0x0800, 0),
    68: (T, 5, 8, 0, 0x1000, 0), 69: (T, 5, 8, 0, 0x2000, 0), 70: (T, 5, 8, 0, 0x4000, 0),
    71: (O, 13, 10, 0, 0, 0), 72: (T, 6, 13, 6, 0x00C0, 3), 73: (C, 2, 22, 0, 0, 0),
    74: (T, 6, 12, 4, 0x0070, 0), 75: (T, 12, 0, 0, 0, 0), 76: (T, 14, 2, 0, 0, 0xFFFF),
    77: (T, 6, 12, 7, 0x0080, 0),
}
FONT_ELEMENTS = (32, 34, 35, 71)
# Bytes an element's kind touches at its offset (kinds 5, 8 and 11: the
# face word and the inherit mask behind it).
WIDTHS = {0: 1, 1: 4, 2: 2, 3: 1, 4: 1, 5: 4, 6: 2, 7: 2, 8: 4, 9: 2, 10: FACE_LEN, 11: 4, 12: 0, 13: 0, 14: 2}
TEXT_FACE = 8


def w16(v):
    return struct.pack('<H', v & 0xFFFF)


def w32(v):
    return struct.pack('<I', v & 0xFFFFFFFF)


def r16(b, at):
    return b[at] | (b[at + 1] << 8)


def put16(b, at, v):
    b[at:at + 2] = w16(v)


# ---- the default styles ----------------------------------------------------------


def text_record(reserved, font, size, colour, bg, face, mask, pack1, pack2, angle):
    return bytearray(bytes([reserved, font]) + w16(size) + w16(colour) + w16(bg) + w16(face) + w16(mask) +
                     bytes([pack1, pack2]) + w16(angle))


def edge_record(fg, bg, byte_a=0, width=0, dashed=0):
    return bytearray(w16(fg) + w16(bg) + bytes([byte_a, width, dashed, 0]))


def fill_record(fg, bg, pattern):
    return bytearray(w16(fg) + w16(bg) + w16(pattern))


def font_record(face, platform):
    r = bytearray(SIZES[FONT])
    put16(r, 0, platform)  # the installed face's family word; the second word stays 0
    set_face(r, face)
    return r


def set_face(r, face):
    name = face.encode('latin-1')
    if len(name) >= FACE_LEN:
        raise ValueError(f'face name {face!r} is over {FACE_LEN - 1} characters')
    r[14:14 + FACE_LEN] = name + bytes(FACE_LEN - len(name))


def defaults(families):
    """The default styles in the order the pool creates them: {ID: record}."""
    d = {0x3000: font_record('Helvetica', families.get('Helvetica', 0))}
    d[0x0000] = text_record(255, 0, 320, 239, 0, 0, 0, 0x14, 1, 45)
    for i, fg in enumerate((239, 0, 159, 95)):
        d[0x1000 + i] = edge_record(fg, 0)
    for i, bg in enumerate((0, 239, 159, 95)):
        d[0x2000 + i] = fill_record(239, bg, 2)
    frame = d[0x1000] + d[0x2000] + d[0x2000] + bytes(4) + bytes([2, 0, 0]) + w16(0)
    d[0x4000] = bytearray(frame)
    d[0x5000] = d[0x0000] + d[0x2000] + w16(0)
    d[0x5001] = text_record(255, 255, 0xFFFF, 0xFFFF, 0xFFFF, 0x8000, 0xFFFF, 0, 192, 3600) + \
        fill_record(0xFFFF, 0xFFFF, 0x00FF) + w16(0)
    d[0x6000] = bytearray(w16(0x5001))
    d[0x6001] = bytearray(w16(0x5001))
    return d


DEFAULT_IDS = frozenset(defaults({}))

# ---- element sets ----------------------------------------------------------------


def belongs(chunk, element):
    """Whether an element may be set on a style of `chunk`."""
    ec = ELEMENTS[element][0]
    if element in FONT_ELEMENTS:
        return chunk in (FONT, TEXT, CELL)
    if ec == chunk:
        return True
    if chunk == FRAME:
        return ec in (EDGE, FILL)
    if chunk == CELL:
        return ec in (TEXT, EDGE, FILL)
    return False


def never_moved(e):
    return e in (27, 28, 73) or 37 <= e <= 47 or 49 <= e <= 61


def sub_offset(chunk, e):
    """Where the fields an element addresses start inside a style of `chunk`."""
    if never_moved(e) or ELEMENTS[e][0] != FILL:
        return 0
    if chunk == CELL:
        return 16
    if chunk == FRAME:
        return 14 if 24 <= e <= 26 else 8
    return 0


class Pool:
    def __init__(self, families, default_ids):
        self.families = families
        self.records = defaults(families)
        self.stock = set(self.records)
        self.counts = {}
        self.default_ids = {chunk: chunk << 12 for chunk in range(7)}
        self.default_ids.update(default_ids)

    def default_record(self, chunk):
        return self.records[self.default_ids[chunk]]

    def parents(self, chunk, record):
        """First and second parent of a style for inheritance."""
        default = self.default_record(chunk)
        if chunk == CELL and r16(record, 22):
            named = self.records.get(r16(record, 22))
            if named is not None and r16(named, 0) in self.records:
                return self.records[r16(named, 0)], default
        return default, None

    def effective_face(self, chunk, record):
        first, second = self.parents(chunk, record)

        def face(r):
            return r16(r, TEXT_FACE) if r is not None else 0

        def mask(r):
            return r16(r, TEXT_FACE + 2) if r is not None else 0
        return face(record) | (mask(record) & (face(first) | (face(second) & mask(first))))

    def font_slot(self, face):
        for ident in sorted(i for i in self.records if i >> 12 == FONT):
            r = self.records[ident]
            if bytes(r[14:14 + FACE_LEN]).split(b'\0')[0] == face.encode('latin-1'):
                return ident - 0x3000
        raise ValueError(f'no font style named {face!r} in the pool: list it as a style of its own')

    def set_element(self, ident, r, e, v):
        chunk = ident >> 12
        if e not in ELEMENTS or not belongs(chunk, e):
            raise ValueError(f'element {e} does not belong to style {ident:#06x}')
        if e in FONT_ELEMENTS and chunk != FONT:
            if e != SE_FONT_NAME:
                raise ValueError(f'element {e} of style {ident:#06x} changes its font style: set it there')
            self.set_element(ident, r, SE_TEXT_FONT, self.font_slot(v))
            return
        _, kind, offset, shift, mask, unset = ELEMENTS[e]
        at = sub_offset(chunk, e) + (TEXT_FACE if kind == 8 else offset)
        if at + WIDTHS[kind] > SIZES[chunk]:
            raise ValueError(f'element {e} lies outside the record of style {ident:#06x}')
        if kind in (0, 3):
            r[at] = v & 0xFF
        elif kind == 1:
            r[at:at + 4] = w32(v)
        elif kind in (2, 7, 14):
            put16(r, at, v)
        elif kind == 4:
            if v == TOGGLE:
                r[at] = r[at] & ~mask if r[at] & mask else r[at] | mask
            elif v:
                r[at] |= mask
            else:
                r[at] &= ~mask & 0xFF
        elif kind == 5:
            face, inherit = r16(r, at), r16(r, at + 2)
            on = not (self.effective_face(chunk, r) & mask) if v == TOGGLE else v != 0
            inherit &= ~mask
            if on:
                face = (face | mask) & ~unset
                inherit &= ~unset
            else:
                face &= ~mask
            put16(r, at, face)
            put16(r, at + 2, inherit)
        elif kind == 6:
            put16(r, at, (r16(r, at) & ~mask) | ((v << shift) & mask))
        elif kind == 8:
            put16(r, at, 0)
            put16(r, at + 2, r16(r, at + 2) & 0xF800)
        elif kind == 9:
            put16(r, at, v * 32)
        elif kind == 10:
            set_face(r, v)
            family = self.families.get(v, 0)
            r[0] = family & 0xFF
            r[2] = (family >> 8) & 0xFF
        elif kind == 11:
            current = self.effective_face(chunk, r) & mask
            put16(r, at + 2, r16(r, at + 2) & ~(v ^ current))
            put16(r, at, v)
        # kinds 12 and 13 change nothing

    def add(self, style):
        ident = style['id']
        chunk = ident >> 12
        if not 0 <= ident < 0x7000 or ident - (chunk << 12) >= 4095:
            raise ValueError(f'style ID {ident:#06x} lies outside its chunk')
        if chunk == FONT and ident > 0x30FE:
            raise ValueError(f'font style {ident:#06x} has no one-byte slot')
        if ident in self.counts:
            raise ValueError(f'style {ident:#06x} is listed twice')
        self.counts[ident] = style.get('count', 0)
        if style.get('stock'):
            self.stock.add(ident)
        elif 'stock' in style and ident in DEFAULT_IDS:
            raise ValueError(f'default style {ident:#06x} is always stock')
        if ident in DEFAULT_IDS:
            if style.get('elements') or 'base' in style or 'cell' in style:
                raise ValueError(f'default style {ident:#06x} is stock and cannot change')
            return
        base = style.get('base', self.default_ids[chunk])
        if base >> 12 != chunk or base not in self.records:
            raise ValueError(f'base {base:#06x} of style {ident:#06x} is not a style of its chunk')
        r = bytearray(self.records[base])
        for e, v in style.get('elements', {}).items():
            self.set_element(ident, r, e, v)
        if chunk == NAMED and 'cell' in style:
            put16(r, 0, style['cell'])
        self.records[ident] = r

    def finish_resubscribe(self):
        def using(ident):
            if ident in self.records and self.counts.get(ident, 0) <= 0:
                self.counts[ident] = 1

        for chunk in range(7):
            using(chunk << 12)
            using(self.default_ids[chunk])
            if chunk in (TEXT, CELL):
                for ident in sorted(i for i in self.records if i >> 12 == chunk):
                    slot = self.records[ident][1]
                    if self.counts.get(ident, 0) != 0 and slot != 255:
                        using(0x3000 + slot)

    def written(self, chunk):
        """(ID, count) of the styles of a chunk that the writer stores, in ID order."""
        out = []
        for ident in sorted(i for i in self.records if i >> 12 == chunk):
            count = self.counts.get(ident, 0)
            if ident in self.stock:
                out.append((ident, 0))
            elif count != 0:
                out.append((ident, count))
        return out

    def check_interned(self):
        for chunk in range(NAMED):  # a named style always gets an ID of its own
            seen = {}
            for ident, _ in self.written(chunk):
                r = self.records[ident]
                key = bytes(r[14:14 + FACE_LEN]).split(b'\0')[0] if chunk == FONT else bytes(r)
                if key in seen:
                    raise ValueError(f'styles {seen[key]:#06x} and {ident:#06x} hold equal records')
                seen[key] = ident


# ---- the layouts -----------------------------------------------------------------

TEXT20 = [(1, 0), (1, 1), (2, 2), (2, 4), (2, 6), (2, 8), (2, 10), (1, 12), (1, 13), (2, 14), (3, 0)]
TEXT20B = [(1, 0), (1, 1), (2, 2), (2, 4), (2, 6), (2, 8)]
TEXT10 = [(1, 0), (1, 1), (2, 2), (1, 4), (1, 6), (2, 8)]
EDGE20 = [(2, 0), (2, 2), (1, 4), (1, 5), (1, 6), (1, 7)]
EDGE20B = [(2, 0), (2, 2), (2, 4)]
EDGE10 = [(1, 0), (1, 2), (2, 4)]
FILL20 = [(2, 0), (2, 2), (1, 4)]
FILL10 = [(1, 0), (1, 2), (1, 4)]
FONTTAB = [(4, 14)]
FONTTAB21 = [(1, 2), (1, 0), (4, 14)]
FRAME20 = [(2, 0), (2, 2), (1, 4), (1, 5), (1, 6), (1, 7), (2, 8), (2, 10), (1, 12), (2, 14), (2, 16), (1, 18),
           (1, 25), (1, 26), (1, 24), (2, 27), (3, 0)]
FRAME10 = [(2, 0), (2, 8), (2, 14), (1, 25), (1, 26), (1, 24)]
CELL20 = [(1, 0), (1, 1), (2, 2), (2, 4), (2, 6), (2, 8), (2, 10), (1, 12), (1, 13), (2, 14), (2, 16), (2, 18),
          (1, 20), (2, 22), (3, 0)]
CELL10 = []
NAMEDSTYLE = [(2, 0)]

# FileRecTab: per layout index, (inner type, declared data length, template) of chunks 0-6.
FILE_REC_TAB = [
    [(4000, 8, TEXT10), (4010, 4, EDGE10), (4020, 3, FILL10), (4060, 34, FONTTAB), (4040, 9, FRAME10),
     (4050, 27, CELL10), None],
    [(4000, 10, TEXT20B), (4010, 6, EDGE20B), (4020, 5, FILL20), (4060, 34, FONTTAB), (4040, 9, FRAME10),
     (4050, 27, CELL10), None],
    [(4001, 18, TEXT20), (4011, 8, EDGE20), (4020, 5, FILL20), (4060, 34, FONTTAB), (4041, 25, FRAME20),
     (4050, 27, CELL20), None],
    [(4001, 18, TEXT20), (4011, 8, EDGE20), (4020, 5, FILL20), (4060, 34, FONTTAB), (4041, 25, FRAME20),
     (4050, 27, CELL20), (4070, 2, NAMEDSTYLE)],
    [(4001, 18, TEXT20), (4011, 8, EDGE20), (4020, 5, FILL20), (4060, 36, FONTTAB21), (4041, 25, FRAME20),
     (4050, 27, CELL20), (4070, 2, NAMEDSTYLE)],
]


def data_area(record, template, length, revision):
    out = b''
    for kind, off in template:
        if kind == 1:
            out += record[off:off + 1]
        elif kind == 2:
            out += bytes(record[off:off + 2])
        elif kind == 3:
            out += w16(0)
        elif kind == 4:
            if revision < FONT21:
                out += w16(0xFFFF)
            out += bytes(record[off:]).split(b'\0')[0] + b'\0'
        elif kind == 5:
            out += bytes(record[off:off + 4])
    if len(out) > length:
        raise ValueError('a record does not fit its declared length')
    return out + bytes(length - len(out))


def record(body):
    return w16(STYLE) + w16(len(body)) + body


def pool_stream(styles, layout=4, families=None, attributes=0, default_ids=None):
    """The pool section of a pool holding the defaults and `styles` (see the
    module docstring), written in layout index `layout` (0 to 4)."""
    if layout not in range(5):
        raise ValueError('layout index must lie between 0 and 4')
    pool = Pool(families or {}, default_ids or {})
    for style in styles:
        pool.add(style)
    pool.finish_resubscribe()
    pool.check_interned()
    wide = layout >= 3
    revision = REVISION if wide else 0
    out = b''
    if wide:
        out += record(w16(HEADER) + w32(REVISION) + w32(attributes))
    for chunk in range(7):
        entry = FILE_REC_TAB[layout][chunk]
        if entry is None:
            continue
        inner, length, template = entry
        for ident, count in pool.written(chunk):
            r = bytearray(pool.records[ident])
            if chunk == CELL and not wide:
                put16(r, 22, 0)  # these layouts have no named styles
            field = (ident - 0x3000) << 8 if chunk == FONT else ident
            head = w16(inner) + w16(field) + (w32(count) if wide else w16(count))
            out += record(head + data_area(r, template, length, revision))
    return out + w16(END) + w16(0)


def stream(index):
    """The default pool alone (every style stock, written with count 0)."""
    return pool_stream([], index)


# ---- the mixed pool of stream_test.cpp ---------------------------------------------
# A reclaiming pool (attribute 1) in which each style below was made from its
# base by setting the elements in order, then every count cleared and the
# counts given here subscribed; the edge default was moved to 0x1004 before.
# "Gpool Mono" and "Gpool Serif" are installed nowhere (family word 0).

MIXED_ATTRIBUTES = 1
MIXED_DEFAULTS = {EDGE: 0x1004}
MIXED_POOL = [
    {'id': 0x3001, 'count': 0, 'elements': {SE_FONT_NAME: 'Gpool Mono'}},  # raised to 1 by its text's use
    {'id': 0x3002, 'count': 5, 'elements': {SE_FONT_NAME: 'Gpool Serif'}},
    {'id': 0x0001, 'count': 2, 'elements': {
        SE_TEXT_SIZE: 14, SE_TEXT_COLOR: 5, SE_TEXT_BOLD: 1, SE_TEXT_UNDERLINE: 1, SE_FONT_NAME: 'Gpool Mono',
        SE_TEXT_ORIENTATION: 6, SE_TEXT_ANGLE: 30, SE_TEXT_ALIGN: 2}},
    {'id': 0x0002, 'count': 1, 'elements': {
        SE_TEXT_FACE: 0x0106, SE_TEXT_BG_COLOR: 200, SE_TEXT_FACE_0100: 1, SE_TEXT_ITALIC: TOGGLE,
        SE_TEXT_CODE_E: 2, SE_TEXT_FLAG_C: 1, SE_TEXT_CODE_D: 7, SE_FONT_NAME: 'Gpool Serif'}},
    {'id': 0x1004, 'count': 0, 'base': 0x1000, 'elements': {  # the edge default: raised to 1
        SE_EDGE_WIDTH: 3, SE_EDGE_DASHED_STYLE: 19, SE_EDGE_FG_COLOR: 12, SE_EDGE_BYTE_A: 1}},
    {'id': 0x1005, 'count': 0, 'base': 0x1000, 'elements': {SE_EDGE_WIDTH: 9}},  # neither stock nor used: left out
    {'id': 0x2004, 'count': -2, 'elements': {SE_FILL_PATTERN: 7, SE_FILL_FG_COLOR: 20, SE_FILL_BG_COLOR: 100}},
    {'id': 0x4001, 'count': 2, 'elements': {
        SE_EDGE_FG_COLOR: 33, SE_FILL_PATTERN: 1, SE_FRAME_SHADOW: 1, SE_SHADOW_OFFSET_X: 4,
        SE_SHADOW_OFFSET_Y: 5, SE_SHADOW_PATTERN: 9, SE_SHADOW_FG_COLOR: 77, SE_EDGE_WIDTH: 2,
        SE_FRAME_FLAG_02: TOGGLE}},
    {'id': 0x4002, 'count': 1, 'elements': {
        SE_FRAME_FLAGS: 0x41, SE_FILL_BG_COLOR: 3, SE_EDGE_BG_COLOR: 7, SE_SHADOW_BG_COLOR: 8}},
    {'id': 0x5002, 'count': 4, 'base': 0x5001, 'elements': {
        SE_TEXT_COLOR: 9, SE_FONT_NAME: 'Gpool Mono', SE_FILL_PATTERN: 3, SE_FILL_BG_COLOR: 44,
        SE_CELL_NAMED: 0x6000, SE_TEXT_ITALIC: TOGGLE, SE_TEXT_SIZE: 12}},
    {'id': 0x5003, 'count': 1, 'elements': {
        SE_TEXT_SIZE_RAW: 200, SE_TEXT_PLAIN: 0, SE_TEXT_ORIENTATION: 3, SE_FILL_FG_COLOR: 66}},
    {'id': 0x6002, 'count': 1, 'cell': 0x5003},
]


def mixed_stream(index):
    return pool_stream(MIXED_POOL, index, attributes=MIXED_ATTRIBUTES, default_ids=MIXED_DEFAULTS)


if __name__ == '__main__':
    target = sys.argv[1] if len(sys.argv) > 1 else '.'
    for index in (2, 4):
        with open(f'{target}/default_pool_{index}.bin', 'wb') as f:
            f.write(stream(index))
    for index in (0, 1, 2, 4):
        with open(f'{target}/mixed_pool_{index}.bin', 'wb') as f:
            f.write(mixed_stream(index))
