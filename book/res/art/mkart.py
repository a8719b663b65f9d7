#!/usr/bin/python3
"""Writes the pictures and cursors of the book's language module, and the
print layouts and paper the section-types library ships (layouts.rc).

    /usr/bin/python3 mkart.py DIR      (writes the BMP, CUR and RC files into DIR)

Run from book/res: /usr/bin/python3 art/mkart.py art
Each picture is a small 24-bit BMP drawn from a pattern: '#' the ink
colour, '.' the paper colour. Later items add their pictures here.
"""

import os
import struct
import sys

# The cursor file writer of the resource tests (one 1-bit 32 x 32 image);
# no bytecode is left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "platform", "res",
                                "tests", "data"))
from mkcur import cursor_file  # noqa: E402

INK = (0x30, 0x30, 0x80)
PAPER = (0xF0, 0xF0, 0xE0)


def bmp(width, height, pixel):
    stride = (width * 3 + 3) // 4 * 4
    rows = b""
    for y in range(height - 1, -1, -1):
        row = b"".join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(width)))
        rows += row + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(rows), 0, 0, 54) + header + rows


def framed(width, height):
    """A frame one pixel wide around paper."""
    def pixel(x, y):
        edge = x in (0, width - 1) or y in (0, height - 1)
        return INK if edge else PAPER
    return bmp(width, height, pixel)


def ring(size):
    """A ring of the binder."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
        return INK if c - 2 <= d <= c else PAPER
    return bmp(size, size, pixel)


def splash(width, height):
    """The splash picture: a book's cover with a ring binding on the left."""
    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return INK
        if x < 24:
            return (0x60, 0x30, 0x20) if (y // 6) % 4 else (0xC0, 0xC0, 0xC0)
        return (0xE8, 0xE0, 0xC8)
    return bmp(width, height, pixel)


# ---- The book window: desk, binder, rings, pages and tool strip ----

WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0, 0, 0)
SILVER = (0xC0, 0xC0, 0xC0)
GRAY = (0x80, 0x80, 0x80)
DARK = (0x40, 0x40, 0x40)


def picture(width, height, paint):
    """A picture from a function of (x, y) giving a colour."""
    return bmp(width, height, paint)


def mask_of(width, height, opaque):
    """A mask: black where the picture shows, white where it is clear."""
    return bmp(width, height, lambda x, y: BLACK if opaque(x, y) else WHITE)


def in_circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring_shape(x, y):
    """The binder ring seen from above: a flat oval band, 40 x 12."""
    ex = ((x - 19.5) / 19.5) ** 2 + ((y - 5.5) / 5.5) ** 2
    return ex <= 1.0


def ring_pixel(x, y):
    if not ring_shape(x, y):
        return WHITE
    ex = ((x - 19.5) / 19.5) ** 2 + ((y - 5.5) / 5.5) ** 2
    return (0xE0, 0xE0, 0xE8) if ex < 0.35 else (0x90, 0x90, 0xA0) if ex > 0.8 else (0xC8, 0xC8, 0xD0)


hole_shape = in_circle(5.5, 5.5, 5.2)


def hole_pixel(x, y):
    if not hole_shape(x, y):
        return WHITE
    return GRAY if in_circle(5.5, 5.5, 3.6)(x, y) is False else SILVER


def button(width, height, glyph, states=3, rows=1, frames=0):
    """Button cells side by side: normal, pressed, disabled (then film
    frames); a second row shows the button held down."""
    cells = states + frames

    def pixel(x, y):
        cx, cy = x % width, y % height
        cell, row = x // width, y // height
        face = SILVER if row == 0 else (0xA8, 0xA8, 0xA8)
        if cell == 1:
            face = (0xA0, 0xA0, 0xA0)
        if cx in (0, width - 1) or cy in (0, height - 1):
            return BLACK
        if (cx == 1 or cy == 1) and cell != 1:
            return WHITE
        ink = GRAY if cell == 2 else INK
        if cell > 2:
            ink = ((cell * 40) % 256, 0x30, 0x80)
        return ink if glyph(cx - (1 if cell == 1 else 0), cy - (1 if cell == 1 else 0), width, height) else face
    return bmp(width * cells, height * rows, pixel)


def arrow(x, y, w, h):
    return 6 <= y <= h - 6 and x - 7 <= (y - 6) // 2 + 1 and x >= 7 and x - 7 >= 0 and x <= 7 + (y - 6) // 1.5


def magnet(x, y, w, h):
    return (7 <= x <= 9 or w - 10 <= x <= w - 8) and 5 <= y <= h - 6 or (7 <= x <= w - 8 and h - 8 <= y <= h - 6)


def anchor(x, y, w, h):
    return (w // 2 - 1 <= x <= w // 2 and 4 <= y <= h - 5) or (7 <= x <= w - 8 and h - 7 <= y <= h - 6) or (
        w // 2 - 4 <= x <= w // 2 + 3 and y == 7)


def axe(x, y, w, h):
    return (x - y) in (0, 1) and 5 <= x <= w - 6 or (w - 11 <= x <= w - 6 and 4 <= y <= 9)


def clip_glyph(x, y, w, h):
    return 6 <= x <= w - 7 and 5 <= y <= h - 5 and (x in (6, w - 7) or y in (5, h - 5) or y % 4 == 0)


def plus(x, y, w, h):
    return (w // 2 - 1 <= x <= w // 2 and 7 <= y <= h - 8) or (6 <= x <= w - 7 and h // 2 - 1 <= y <= h // 2)


def folder(x, y, w, h):
    return 5 <= x <= w - 6 and 9 <= y <= h - 7 and (x in (5, w - 6) or y in (9, h - 7)) or (5 <= x <= 11 and y == 8)


def letter(x, y, w, h):
    return 5 <= x <= w - 6 and 8 <= y <= h - 8 and (x in (5, w - 6) or y in (8, h - 8) or abs((x - 5) - (y - 8) * 1.4) < 1)


def phone(x, y, w, h):
    return 6 <= x <= w - 7 and 12 <= y <= h - 7 or (5 <= x <= w - 6 and 8 <= y <= 10)


def printer(x, y, w, h):
    return 5 <= x <= w - 6 and 11 <= y <= h - 9 or (8 <= x <= w - 9 and 6 <= y <= 10 and (x in (8, w - 9) or y == 6))


def clean_glyph(x, y, w, h):
    return abs(x - w // 2) + abs(y - h // 2) in (5, 6)


def dog_ear(left):
    """A page corner folded over: 24 x 24, the fold across the corner."""
    def shape(x, y):
        return (x + (23 - y) <= 23) if left else ((23 - x) + (23 - y) <= 23)

    def pixel(x, y):
        if not shape(x, y):
            return WHITE
        edge = (x + (23 - y) >= 22) if left else ((23 - x) + (23 - y) >= 22)
        return DARK if edge else (0xE8, 0xE8, 0xE0)
    return bmp(24, 24, pixel), mask_of(24, 24, shape)


BIN_CELLS = 12


def bin_film():
    """The bin's film: twelve cells in a row, the bin at rest first, then
    embers rising inside it and dying down again (the mask is the bin's
    shape in every cell)."""
    heat = [0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0]

    def shape(x, y):
        x %= 32
        return 4 <= y and 3 + y // 8 <= x <= 28 - y // 8 or (y < 4 and 12 <= x <= 19)

    def pixel(x, y):
        cell, cx = divmod(x, 32)
        if not shape(x, y):
            return WHITE
        if cell and y >= 36 - 5 * heat[cell] and (cx * 3 + y * 5 + cell * 7) % 6 == 0:
            return (0xFF, 0x80 + 0x10 * heat[cell], 0x00)
        return DARK if y in (4, 5) or cx % 5 == 0 else GRAY
    return bmp(32 * BIN_CELLS, 36, pixel), mask_of(32 * BIN_CELLS, 36, shape)


def fold_widget(left, folded):
    """A fold widget, 16 x 16 on the clear cyan: a page corner with an arrow
    that points out of the book to fold the page alone, and back into it to
    unfold."""
    def pixel(x, y):
        if not (2 <= x <= 13 and 2 <= y <= 13):
            return CYAN
        if x in (2, 13) or y in (2, 13):
            return DARK
        outwards = left != folded
        tip = 4 if outwards else 11
        arrow = abs(y - 7.5) <= 3.5 - abs(x - tip) * 0.5 if 4 <= x <= 11 else False
        return DARK if arrow or (y in (7, 8) and 5 <= x <= 10) else WHITE
    return bmp(16, 16, pixel)


def today_icon():
    def pixel(x, y):
        if x in (0, 47) or y in (0, 47):
            return BLACK
        if y < 12:
            return (0xC0, 0x20, 0x20)
        return (0xFA, 0xFA, 0xF4)
    return bmp(48, 48, pixel)


def corners():
    """The binder's four corners, each 16 x 16, rounded on the outside."""
    def shape(x, y):
        cx = 15.5 if x < 16 else 16.5
        cy = 15.5 if y < 16 else 16.5
        qx, qy = x % 16, y % 16
        near_x = qx < 8 if x < 16 else qx >= 8
        near_y = qy < 8 if y < 16 else qy >= 8
        if near_x and near_y:
            ox = 8 if x < 16 else 24
            oy = 8 if y < 16 else 24
            return (x - ox + (0.5 if x < 16 else -0.5)) ** 2 + (y - oy + (0.5 if y < 16 else -0.5)) ** 2 <= 64
        return True

    def pixel(x, y):
        return DARK if shape(x, y) else WHITE
    return bmp(32, 32, pixel), mask_of(32, 32, shape)


def pattern(paint):
    return bmp(8, 8, paint)


def texture(n):
    """Binder cover texture n: silver and gray, recoloured by the binder colour."""
    def pixel(x, y):
        if n % 3 == 0:
            on = (x + y * n) % (n % 5 + 3) == 0
        elif n % 3 == 1:
            on = ((x // (n % 4 + 2)) + (y // 3)) % 2 == 0
        else:
            on = (x * y + n) % 7 < 2
        return GRAY if on else SILVER
    return bmp(32, 32, pixel)


def address_card():
    """The address type's new-entry picture: a card with two lines of text
    and a head, on a clear ground (its mask beside it)."""
    def shape(x, y):
        return 2 <= x <= 19 and 4 <= y <= 17

    def pixel(x, y):
        if not shape(x, y):
            return CYAN
        edge = x in (2, 19) or y in (4, 17)
        head = in_circle(6, 9, 2)(x, y) or (4 <= x <= 8 and 12 <= y <= 14)
        line = 11 <= x <= 17 and y in (9, 12)
        return INK if edge or head or line else PAPER
    return bmp(22, 22, pixel), mask_of(22, 22, shape)


def link_indicator():
    # Two chain links on the clear colour (the link indicator, class 19).
    def pixel(x, y):
        ring = lambda cx: abs(((x - cx) ** 2) / 9 + ((y - 6) ** 2) / 16 - 1) < 0.45
        return INK if ring(4) or ring(9) else CYAN
    return bmp(14, 12, pixel)


def book_pictures():
    left_ear, left_ear_mask = dog_ear(True)
    right_ear, right_ear_mask = dog_ear(False)
    bin_bmp, bin_mask = bin_film()
    corner_bmp, corner_mask = corners()
    clip_shape = lambda x, y: 2 <= x <= 21
    card, card_mask = address_card()
    pics = {
        "address_new.bmp": card,                               # ALM32S 300
        "address_new_mask.bmp": card_mask,                     # ALM32S 3300
        "tool_pointer.bmp": button(25, 22, arrow, rows=2),     # 40
        "tool_anchor.bmp": button(25, 22, anchor, rows=2),     # 41
        "tool_axe.bmp": button(25, 22, axe, rows=2),           # 42
        "tool_magnet.bmp": button(25, 22, magnet, rows=2),     # 43
        "clipboard.bmp": button(25, 30, clip_glyph),           # 46
        "new_entry.bmp": button(25, 30, plus),                 # 47
        "film_file.bmp": button(25, 30, folder, frames=12),    # 48
        "film_mail.bmp": button(25, 30, letter, frames=12),    # 49
        "dial.bmp": button(25, 30, phone),                     # 50
        "film_print.bmp": button(25, 30, printer, frames=12),  # 51
        "bin.bmp": bin_bmp,                                    # 53
        "bin_mask.bmp": bin_mask,                              # 3053
        "dogear_left.bmp": left_ear,                           # 54
        "dogear_right.bmp": right_ear,                         # 55
        "dogear_left_mask.bmp": left_ear_mask,                 # 3054
        "dogear_right_mask.bmp": right_ear_mask,               # 3055
        "today.bmp": today_icon(),                             # 56
        "hole.bmp": bmp(12, 12, hole_pixel),                   # 57
        "hole_mask.bmp": mask_of(12, 12, hole_shape),          # 3057
        "ring58.bmp": bmp(40, 12, ring_pixel),                 # 58
        "ring_mask.bmp": mask_of(40, 12, ring_shape),          # 3058
        "tab_corner.bmp": bmp(16, 8, lambda x, y: BLACK if (x - 7.5) ** 2 / 64 + y * y / 64 > 1 else WHITE),  # 80
        "tab_corner_mask.bmp": mask_of(16, 8, lambda x, y: (x - 7.5) ** 2 / 64 + y * y / 64 <= 1),            # 81
        "corners.bmp": corner_bmp,                             # 2200
        "corners_mask.bmp": corner_mask,                       # 5200
        "edge_top.bmp": pattern(lambda x, y: DARK if y < 2 else GRAY),          # 2201
        "edge_left.bmp": pattern(lambda x, y: DARK if x < 2 else GRAY),         # 2202
        "edge_bottom.bmp": pattern(lambda x, y: DARK if y > 5 else GRAY),       # 2203
        "edge_right.bmp": pattern(lambda x, y: DARK if x > 5 else GRAY),        # 2204
        "groove_top.bmp": pattern(lambda x, y: DARK if (x + y) % 4 == 0 else GRAY),     # 2205
        "groove_side.bmp": pattern(lambda x, y: DARK if x in (0, 7) else SILVER),       # 2206
        "groove_bottom.bmp": pattern(lambda x, y: DARK if (x - y) % 4 == 0 else GRAY),  # 2207
        "spine_clip.bmp": bmp(24, 32, lambda x, y: WHITE if not clip_shape(x, y) else DARK if y in (0, 31) or x in (2, 21) else SILVER),  # 2208
        "spine_clip_mask.bmp": mask_of(24, 32, clip_shape),    # 5208
        "companion.bmp": pattern(lambda x, y: BLACK),          # 5201-5204, 5206
        "square_mask.bmp": mask_of(8, 8, lambda x, y: True),   # 5205, 5207
        "spine_middle.bmp": pattern(lambda x, y: GRAY if y % 4 == 0 else SILVER),       # 318
        "clean_screen.bmp": button(24, 24, clean_glyph),       # 2360
        "fold_left_open.bmp": fold_widget(True, False),        # 1800
        "fold_right_open.bmp": fold_widget(False, False),      # 1801
        "fold_left_folded.bmp": fold_widget(True, True),       # 1802
        "fold_right_folded.bmp": fold_widget(False, True),     # 1803
        "link.bmp": link_indicator(),                          # 2723
    }
    for n in range(1, 15):
        pics["texture%02d.bmp" % n] = texture(n)               # 900 + n
    return pics


CYAN = (0x00, 0xFF, 0xFF)  # the clear colour of the emblem and the corners
LEATHER = (0x5A, 0x2E, 0x1E)


def leather(x, y):
    """The default cover's ground, stretched over the page: dark leather
    with a faint grain and a gold rule near the edges."""
    if x in (3, 60) and 3 <= y <= 60 or y in (3, 60) and 3 <= x <= 60:
        return (0xC8, 0xA0, 0x40)
    grain = ((x * 7 + y * 13) % 11) - 5
    return tuple(max(0, min(255, c + grain)) for c in LEATHER)


def emblem_shape(x, y):
    """An open book seen from the front, 64 x 48."""
    in_pages = 6 <= y <= 41 and 4 <= x <= 59 and not (x in (31, 32) and y < 10)
    return in_pages or (42 <= y <= 44 and 2 <= x <= 61)


def emblem(x, y):
    if not emblem_shape(x, y):
        return CYAN
    if y >= 42 or x in (4, 59) or y == 6 or x in (31, 32):
        return (0xC8, 0xA0, 0x40)
    line = (y - 12) % 5 == 0 and y < 38 and (8 <= x <= 27 or 36 <= x <= 55)
    return DARK if line else (0xF8, 0xF0, 0xD8)


def cover_icon(front):
    def pixel(x, y):
        if x in (0, 15) or y in (0, 15):
            return BLACK
        if front:
            return (0xC8, 0xA0, 0x40) if 5 <= x <= 10 and 5 <= y <= 10 else LEATHER
        return LEATHER
    return bmp(16, 16, pixel)


def details_corner(i):
    """Corner i of the personal-details box (0 top-left, 1 top-right,
    2 bottom-left, 3 bottom-right): a quarter circle 12 x 12."""
    cx = 11.5 if i & 1 == 0 else -0.5
    cy = 11.5 if i < 2 else -0.5

    def shape(x, y):
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return d <= 12

    def pixel(x, y):
        if not shape(x, y):
            return CYAN
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return BLACK if d > 10.5 else WHITE
    return bmp(12, 12, pixel), mask_of(12, 12, shape)


def cover_pictures():
    pics = {
        "cover_leather.bmp": bmp(64, 64, leather),              # 2
        "cover_emblem.bmp": bmp(64, 48, emblem),                # 143
        "cover_emblem_mask.bmp": mask_of(64, 48, emblem_shape),  # 190
        "front_cover_icon.bmp": cover_icon(True),               # 118
        "back_cover_icon.bmp": cover_icon(False),               # 119
        "cover_icon_mask.bmp": mask_of(16, 16, lambda x, y: True),  # 3118, 3119
    }
    for i in range(4):
        corner, mask = details_corner(i)
        pics["details_corner%d.bmp" % i] = corner               # 1900 + i
        pics["details_corner%d_mask.bmp" % i] = mask            # 4900 + i
    return pics


PICTURES = {
    "tool_large.bmp": framed(32, 24),   # 1000
    "tool_medium.bmp": framed(24, 20),  # 1001
    "tool_small.bmp": framed(16, 16),   # 1002
    "splash.bmp": splash(240, 150),     # 90, 94, 95
    "ring.bmp": ring(12),
}


def dog_ear_cursor(left):
    """A folded page corner, its tip at the top outer corner (the hot spot):
    the left dog-ear's points left, the right one's right. '#' black, 'o'
    white, '.' clear."""
    corner = ["o" * (12 - n) if n == 0 else "o" + "#" * (10 - n) + "o" for n in range(11)] + ["o"]
    lines = [r.ljust(32, ".") if left else r[::-1].rjust(32, ".") for r in corner]
    return cursor_file(lines + ["." * 32] * (32 - len(lines)), 0 if left else 31, 0)


ARROW = ["o", "oo", "o#o", "o##o", "o###o", "o####o", "o#####o", "o######o", "o#######o", "o########o",
         "o#####ooooo", "o##o##o", "o#o o##o", "oo  o##o", "o    o##o", "     o##o", "      oo"]


def badged_cursor(badge):
    """The arrow (its tip the hot spot) with a badge of up to 14 lines below
    and right of it: '#' black, 'o' white, ' ' and '.' clear."""
    lines = [r.replace(" ", ".").ljust(32, ".") for r in ARROW]
    lines += ["." * 32] * (32 - len(lines))
    assert len(badge) <= 16
    for i, row in enumerate(badge):
        y = 15 + i
        line = lines[y]
        lines[y] = line[:12] + row.replace(" ", ".").ljust(20, ".")[:20]
    return cursor_file(lines, 0, 0)


BOX = ["oooooooooooo", "o##########o", "o#oooooooo#o", "o#oooooooo#o", "o#oooooooo#o", "o##########o",
       "oooooooooooo"]
PLUS = ["    ooo", "    o#o", "  ooo#ooo", "  o#####o", "  ooo#ooo", "    o#o", "    ooo"]
MAGNET = ["oooo    oooo", "o##o    o##o", "o##o    o##o", "o##oooooo##o", "o##########o", " o########o",
          "  oooooooo"]
LINK_OPEN = ["  oooooo", " o######o", "o##oooo##o", "o#o    o#o", "o##oooo##o", " o######o  o", "  oooooo  o#o",
             "          o#o", "           o"]
LINK_CLOSED = ["  oooooo", " o######o", "o##oooo##o", "o#o    o#oooo", "o##oooo#######o", " o######o   o#o",
               "  oooooo    o#o", "        o#######o", "        o##oooo##o", "         o######o", "          oooooo"]
AXE = ["     oooo", "    o####o", "   o#####o", "  o######o", " o###oo#o", " o#oo o#o", "  o  o#o", "     o#o",
       "     o#o", "     ooo"]


def beside(a, b):
    """Two badges side by side, their first lines level."""
    width = max(len(r) for r in a)
    rows = max(len(a), len(b))
    return [(a[i] if i < len(a) else "").ljust(width) + (b[i] if i < len(b) else "") for i in range(rows)]


def stacked(badge):
    """The badge with a second box behind it: several entries."""
    return ["  " + BOX[0]] + [b[:1] + "o" + b for b in BOX[1:]] + badge[len(BOX):]


CURSORS = {
    "dogear_left.cur": dog_ear_cursor(True),                 # 23 and 1023
    "dogear_right.cur": dog_ear_cursor(False),               # 24 and 1024
    "magnet.cur": badged_cursor(MAGNET),                     # 50 and 1050
    "link_start.cur": badged_cursor(LINK_OPEN),              # 52 and 1052
    "link_end.cur": badged_cursor(LINK_CLOSED),              # 53 and 1053
    "axe.cur": badged_cursor(AXE),                           # 54 and 1054
    "move.cur": badged_cursor(stacked(BOX)),                 # 100 and 1100
    "copy.cur": badged_cursor(stacked(BOX) + PLUS),          # 120 and 1120
    "magnet_move.cur": badged_cursor(MAGNET + BOX),          # 140 and 1140
    "magnet_copy.cur": badged_cursor(beside(MAGNET, [r[2:] for r in PLUS]) + BOX),  # 160 and 1160
    "entry_move.cur": badged_cursor(BOX),                    # ALM32S 200 (one entry moved)
    "entry_copy.cur": badged_cursor(BOX + PLUS),             # ALM32S 202 (one entry copied)
}


# ---- Printing: the fill patterns 300-317 (8 x 8, black on white); pattern
# 18 is the binder's middle clip (318) ----

PRINT_PATTERNS = [
    lambda x, y: (x + y) % 2 == 0,                   # 0: half grey (grey)
    lambda x, y: x % 2 == 0 and y % 2 == 0,          # 1: quarter dots (silver)
    lambda x, y: y % 4 == 0,                         # 2: horizontal lines
    lambda x, y: x % 4 == 0,                         # 3: vertical lines
    lambda x, y: (x + y) % 4 == 0,                   # 4: rising diagonals
    lambda x, y: (x - y) % 4 == 0,                   # 5: falling diagonals
    lambda x, y: x % 4 == 0 or y % 4 == 0,           # 6: grid
    lambda x, y: (x + y) % 4 == 0 or (x - y) % 4 == 0,  # 7: diagonal cross
    lambda x, y: x % 4 == 0 and y % 4 == 0,          # 8: sparse dots
    lambda x, y: not (x % 2 == 0 and y % 2 == 0),    # 9: three quarters
    lambda x, y: y % 4 == 0 or (x + (y // 4) * 4) % 8 == 0,  # 10: bricks
    lambda x, y: y % 4 == 0 and x % 4 < 2,           # 11: horizontal dashes
    lambda x, y: x % 4 == 0 and y % 4 < 2,           # 12: vertical dashes
    lambda x, y: (x // 2 + y // 2) % 2 == 0,         # 13: small checks
    lambda x, y: (x + y) % 8 < 2,                    # 14: broad diagonals
    lambda x, y: x % 8 == 0 or y % 8 == 0,           # 15: wide grid
    lambda x, y: (x + 2 * y) % 4 == 0,               # 16: scattered dots
    lambda x, y: (y + (x // 2) % 2) % 4 == 0,        # 17: waves
]


# ---- Links: the far ends' pictures in link lists (16 x 16 on cyan, the
# colour of their top-left pixel, which is drawn clear) and the arrow of a
# link menu's submenu cell ----

def link_picture(glyph):
    return bmp(16, 16, lambda x, y: INK if glyph(x, y, 20, 20) else CYAN)


def globe(x, y, w, h):
    d = ((x - 8) ** 2 + (y - 8) ** 2) ** 0.5
    return 5.5 <= d <= 6.5 or (x == 8 and d <= 6) or (y == 8 and d <= 6)


def paper_clip(x, y, w, h):
    return (x in (5, 10) and 3 <= y <= 12) or (x == 7 and 5 <= y <= 10) or (y == 13 and 6 <= x <= 9) or (
        y == 2 and 6 <= x <= 9)


def link_pictures():
    return {
        "link_file.bmp": link_picture(lambda x, y, w, h: folder(x + 2, y + 2, w, h)),  # 120
        "link_internet.bmp": link_picture(globe),                                     # 122
        "link_attached.bmp": link_picture(paper_clip),                                # 1910
        "menu_arrow.bmp": bmp(8, 12, lambda x, y: BLACK if 2 <= x <= 2 + (5 - abs(y - 5)) and y <= 10 else CYAN),  # 72
        "conflict_main.bmp": conflict_state(False),                   # 2725
        "conflict_copy.bmp": conflict_state(True),                    # 2728
        "conflict_mask.bmp": mask_of(16, 16, conflict_sheet),         # 2740
    }


def conflict_sheet(x, y):
    """The outline the conflict states share: a sheet 12 x 14."""
    return 2 <= x <= 13 and 1 <= y <= 14


def conflict_state(copy):
    """A conflict's state: the main record a sheet with a bold bar, a copy
    a sheet with a second one drawn behind it."""
    def pixel(x, y):
        if not conflict_sheet(x, y):
            return WHITE
        edge = x in (2, 13) or y in (1, 14)
        if copy and (x == 5 and y >= 4 or y == 4 and x >= 5):
            return INK
        if not copy and 5 <= x <= 10 and 6 <= y <= 8:
            return (0xC0, 0x20, 0x20)
        return INK if edge else PAPER
    return bmp(16, 16, pixel)


# ---- The clipboard tool's pictures of what the clipboard holds (25 x 30,
# the tool's face, on cyan, which is drawn clear) ----

def clip_content(glyph):
    return bmp(25, 30, lambda x, y: INK if glyph(x, y) else CYAN)


def card_at(x, y, left, top):
    return left <= x <= left + 12 and top <= y <= top + 8 and (
        x in (left, left + 12) or y in (top, top + 8) or (y == top + 3 and x <= left + 8))


def clip_contents():
    return {
        "clip_one.bmp": clip_content(lambda x, y: card_at(x, y, 6, 11)),                              # ALM32S 301
        "clip_several.bmp": clip_content(lambda x, y: card_at(x, y, 4, 9) or card_at(x, y, 8, 14)),   # ALM32S 302
        "clip_calendar.bmp": clip_content(lambda x, y: 5 <= x <= 19 and 9 <= y <= 23 and (
            (x - 5) % 7 == 0 or (y - 9) % 7 == 0 or y == 10)),                                        # 500
        "clip_card.bmp": clip_content(lambda x, y: card_at(x, y, 6, 11) or (y == 17 and 8 <= x <= 15)),  # 506
        "clip_mixed.bmp": clip_content(lambda x, y: card_at(x, y, 4, 8) or (y in (19, 21, 23) and 8 <= x <= 19)),  # 507
        "clip_picture.bmp": clip_content(lambda x, y: 5 <= x <= 19 and 9 <= y <= 23 and (
            x in (5, 19) or y in (9, 23) or y - 9 == abs(x - 12) + 6)),                               # 515
        "clip_metafile.bmp": clip_content(lambda x, y: 5 <= x <= 19 and 9 <= y <= 23 and (
            x in (5, 19) or y in (9, 23) or x == y - 2)),                                             # 516
        "clip_text.bmp": clip_content(lambda x, y: y in (11, 14, 17, 20) and 6 <= x <= (18 if y != 20 else 13)),  # 517
    }


def print_patterns():
    return {"pattern%02d.bmp" % n: pattern(lambda x, y, on=on: BLACK if on(x, y) else WHITE)
            for n, on in enumerate(PRINT_PATTERNS)}


# ---- The category symbols: 8 x 11 cells of 12 x 11 pixels, symbol n (1-88)
# in column (n - 1) mod 8, row (n - 1) div 8; a shape per column, a colour
# per row, on white (each cell's top-left pixel, drawn clear) ----

SYMBOL_W, SYMBOL_H = 12, 11
SYMBOL_COLOURS = [(0xC0, 0x20, 0x20), (0x20, 0x90, 0x20), (0x20, 0x40, 0xC0), (0xD0, 0x90, 0x00), (0x80, 0x20, 0xA0),
                  (0x00, 0x90, 0x90), (0x80, 0x50, 0x20), (0xE0, 0x50, 0xA0), (0x40, 0x40, 0x40), (0x90, 0x90, 0x00),
                  (0x30, 0x30, 0x80)]


def symbol_shape(column, x, y):
    """Shape column of a cell at (x, y) inside the cell (one pixel margin)."""
    cx, cy = 5.5, 5
    if not (1 <= x <= 10 and 1 <= y <= 9):
        return False
    return [
        lambda: (x - cx) ** 2 + (y - cy) ** 2 <= 16,                    # dot
        lambda: 2 <= x <= 9 and 2 <= y <= 8,                            # square
        lambda: y >= 2 and abs(x - cx) <= (y - 1) * 0.6,                # triangle
        lambda: abs(x - cx) + abs(y - cy) <= 4.5,                       # diamond
        lambda: abs(x - cx) <= 1 or abs(y - cy) <= 1,                   # plus
        lambda: abs(abs(x - cx) - abs(y - cy)) <= 1,                    # cross
        lambda: 9 <= (x - cx) ** 2 + (y - cy) ** 2 <= 20,               # ring
        lambda: x in (2, 3) or (y <= 5 and x <= 9),                     # flag
    ][column]()


def category_symbols():
    w, h = SYMBOL_W * 8, SYMBOL_H * 11

    def on(x, y):
        return symbol_shape(x // SYMBOL_W, x % SYMBOL_W, y % SYMBOL_H)
    picture_ = bmp(w, h, lambda x, y: SYMBOL_COLOURS[y // SYMBOL_H] if on(x, y) else WHITE)
    return {"category_symbols.bmp": picture_,            # 160
            "category_symbols_mask.bmp": mask_of(w, h, on)}  # 3160


# ---- Print layouts and their paper -------------------------------------------

LAYOUT_MAGIC = 0x1B902809
PAPER_MAGIC = 0x11AA9F9A
ADDRESS_TYPE = 1024
CALENDAR_TYPE = 256
STATIC_CALENDAR = 6
CALENDAR_ONE_MONTH = 4


OPTION_CALENDARS = 1 << 5


def style(kind, text, points, bold=False):
    """A style record of a page element (object 0): white ground, Arial."""
    body = struct.pack("<II", 0, 0xFFFFFF) + b"Arial".ljust(32, b"\0")
    body += struct.pack("<HHHHHIHHH", 1 if bold else 0, 0, 0, 0, points, 0, 0, kind, 0)
    return struct.pack("<HH", 6, 164) + body + text.encode("cp1252").ljust(100, b"\0")


def layout(tasks, frames, options=0, styles=()):
    """A layout file: the header, the task list, an options record, the
    element styles, the frames (id, object, static kind, border, left, top,
    width, height in hundredths of a percent; no children), the end."""
    out = struct.pack("<II", LAYOUT_MAGIC, 0) + bytes(34) + struct.pack("<H", len(tasks))
    out += b"".join(struct.pack("<I", t) for t in tasks)
    out += struct.pack("<HHI", 5, 8, options)
    out += b"".join(styles)
    for frame in frames:
        out += struct.pack("<HHIIhHHHHH", 2, 24, *frame)
        out += struct.pack("<HH", 3, 4)
    return out + struct.pack("<HH", 1, 4)


def paper():
    """A Letter sheet of one page, 12.7 mm margins (tenths of a millimetre)."""
    fields = [1, 1, 127, 127, 127, 127, 0, 0, 0, 0, 2159, 2794, 2159 - 254, 2794 - 254, 0, 0, 0, 0, 0, 100]
    return struct.pack("<I", PAPER_MAGIC) + b"".join(struct.pack("<H", v) for v in fields)


def rcdata(ident, data):
    """An RCDATA resource of 16-bit words (the data padded to an even size)."""
    if len(data) % 2:
        data += b"\0"
    words = ["0x%04X" % w for w in struct.unpack("<%dH" % (len(data) // 2), data)]
    lines = [", ".join(words[i:i + 12]) for i in range(0, len(words), 12)]
    return "%d RCDATA\nBEGIN\n    %s\nEND\n" % (ident, ",\n    ".join(lines))


def print_layouts():
    # Address list: six entries down the page under the title "Addresses",
    # the page number in the footer.
    address = layout([ADDRESS_TYPE], [(i + 1, ADDRESS_TYPE, 0, 0, 0, i * 1666, 10000, 1666) for i in range(6)],
                     styles=(style(1, "Addresses", 14, True), style(3, "&cPage &p", 9)))
    # Calendar week: the month at the top, then a day a frame.
    days = [(i + 1, CALENDAR_TYPE, 0, 1, 0, 2000 + i * 1142, 10000, 1142) for i in range(7)]
    week = layout([CALENDAR_TYPE], [(CALENDAR_ONE_MONTH, STATIC_CALENDAR, 1, 0, 0, 0, 10000, 1900)] + days,
                  OPTION_CALENDARS)
    text = ("// Written by book/res/art/mkart.py: the layouts the section-types library\n"
            "// installs (400 the address list, 401 the calendar week) and their paper (402).\n")
    return {"layouts.rc": (text + rcdata(400, address) + rcdata(401, week) + rcdata(402, paper())).encode()}


def sheet_picture(columns, rows, order):
    """A sheet of columns x rows pages for the print options page; order
    lists the cells (column, row) of the front pages, numbered by dots."""
    w, h = 40, 52
    cw, ch = (w - 4) // columns, (h - 4) // rows

    def pixel(x, y):
        if x in (0, w - 1) or y in (0, h - 1):
            return INK
        cx, cy = (x - 2) // max(cw, 1), (y - 2) // max(ch, 1)
        if cx >= columns or cy >= rows:
            return PAPER
        lx, ly = (x - 2) % cw, (y - 2) % ch
        if lx in (0, cw - 1) or ly in (0, ch - 1):
            return INK
        if (cx, cy) in order:
            n = order.index((cx, cy)) + 1
            if ly == ch // 2 and 2 <= lx < 2 + 3 * n and (lx - 2) % 3 < 2:
                return INK
        return PAPER
    return bmp(w, h, pixel)


def print_option_pictures():
    """Bitmaps 220 and 221 (one page, two pages on a sheet) and 222 to 231,
    how pages fall on a two-sided sheet by columns, rows and orders."""
    across = [(0, 0), (1, 0), (0, 1), (1, 1)]
    down = [(0, 0), (0, 1), (1, 0), (1, 1)]
    pictures = {
        "sheet_one.bmp": sheet_picture(1, 1, [(0, 0)]),
        "sheet_two.bmp": sheet_picture(2, 1, [(0, 0), (1, 0)]),
        "sheet_across.bmp": sheet_picture(2, 2, across),
        "sheet_down.bmp": sheet_picture(2, 2, down),
        "sheet_across_alt.bmp": sheet_picture(2, 2, across[:2]),
        "sheet_down_alt.bmp": sheet_picture(2, 2, down[:2]),
        "sheet_rows_alt.bmp": sheet_picture(1, 2, [(0, 0)]),
        "sheet_rows.bmp": sheet_picture(1, 2, [(0, 0), (0, 1)]),
        "sheet_columns_alt.bmp": sheet_picture(2, 1, [(0, 0)]),
        "sheet_columns.bmp": sheet_picture(2, 1, [(1, 0), (0, 0)]),
    }
    return pictures


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, data in (list(PICTURES.items()) + list(book_pictures().items()) + list(cover_pictures().items()) +
                       list(print_patterns().items()) + list(link_pictures().items()) + list(clip_contents().items()) +
                       list(category_symbols().items()) + list(print_option_pictures().items()) + list(CURSORS.items()) + list(print_layouts().items())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
