#!/usr/bin/python3
"""End-to-end test of the palette's line, font and alignment rows, named in
words, in the real program on a private Xvfb:

    e2e_palette_words_test.py PROGRAM

Lines: on the sample form in design, View > Tools > Rectangle and a drag
draw a rectangle; View > Palette shows its rows. "Line style" set to its
first entry ("Solid": a new rectangle's sunken line has no width), then
"Line width" opened and its last entry ("12 points") taken makes the rectangle's left side a band
at least twelve pixels wide; "Line style" opened and its last entry ("No
line") taken leaves no dark side at all.

Text: the NAME field box selected in design, the palette shows its text
rows. "Alignment" set to "Right" (its list opened, the third entry taken)
and "Bold" to "Yes", one after the other with the keys: in Browse, NAME's
value stands further right than before and has more dark pixels (bold).
"Size" typed as 16 and left with Tab: the value's rows grow taller.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "winmgr", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import (click, copy_samples, dark_columns, drag, exit_without_saving, open_sample_form,  # noqa: E402
                      run_cases, settled_shot, value_bands, wait_window)

PALETTE_CAPTION, PALETTE_BORDER = 20, 4  # the palette window's caption and frame
ROW, FIRST_ROW, VALUE_LEFT = 20, 4, 8 + 90  # its rows (client pixels) and their editors' left
FIELD_PANEL = 60 + 4  # the field panel below a field box's first four rows
# Rows of a shape: Object, Show, Name, Fill colour, Line colour, Shadow,
# Line width, Line style, ...
SHAPE_ROWS = {"Line width": 6, "Line style": 7}
# Rows of a field box: Object, Show, Name, Table, (the field panel), Text
# colour, Font, Size, Bold, Italic, Underline, Alignment, ...
FIELD_ROWS = {"Size": 6, "Bold": 7, "Alignment": 10}


def row_top(index, field_box):
    top = FIRST_ROW + index * ROW
    return top + FIELD_PANEL if field_box and index >= 4 else top


def pick(p, display, palette, index, keys, field_box=False, left=VALUE_LEFT + 40):
    """A click on the editor of the row, then the keys, as a user does."""
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", palette, str(PALETTE_BORDER + left),
            str(PALETTE_CAPTION + row_top(index, field_box) + 9))
    xdotool(display, "click", "1")
    time.sleep(0.5)
    for key in keys:
        xdotool(display, "key", "--window", palette, key)
        time.sleep(0.3)
    p.wait_idle(seen)
    time.sleep(0.5)


def design(p, display, window, work, browse):
    p.keys(display, window, "alt+v", "d")
    shown = settled_shot(display, window, work, "design", lambda shot: shot != browse)
    if shown == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    return shown


def side_width(pixels, width, x, y):
    """The dark pixels of the row y within 20 pixels of x: a side's width."""
    return sum(1 for i in range(x - 20, x + 20) if max(pixels[3 * (y * width + i):3 * (y * width + i) + 3]) < 80)


def run_lines_case(program, display, work, samples):
    p, window, width, _, browse, bands = open_sample_form(program, display, work, copy_samples(samples, work))
    drawn_on = design(p, display, window, work, browse)
    left, top = 120, bands[-1][1] + 40
    right, bottom = left + 200, top + 90
    p.keys(display, window, "alt+v", "t", "r")
    drag(p, display, window, left, top, right, bottom)
    drawn = settled_shot(display, window, work, "drawn", lambda shot: shot != drawn_on)
    middle = (top + bottom) // 2
    if side_width(drawn, width, left, middle) == 0:
        fail(f"the rectangle tool drew no left side at x {left} (see {work}/drawn.png):\n{p.errors()}")
    p.keys(display, window, "alt+v", "l")
    palette = wait_window(display, "^Properties$", "the palette")
    time.sleep(1)
    screenshot(display, palette, os.path.join(work, "palette.png"))

    # A new rectangle's line is sunken, which has no width: Solid first.
    pick(p, display, palette, SHAPE_ROWS["Line style"], ("Home", "Return"))
    pick(p, display, palette, SHAPE_ROWS["Line width"], ("End", "Return"))
    thick = settled_shot(display, window, work, "thick", lambda shot: side_width(shot, width, left, middle) >= 12)
    screenshot(display, palette, os.path.join(work, "palette_thick.png"))
    if side_width(thick, width, left, middle) < 12:
        fail(f"after \"12 points\" in the palette's Line width the rectangle's left side is "
             f"{side_width(thick, width, left, middle)} pixels wide (see {work}/thick.png, "
             f"{work}/palette_thick.png):\n{p.errors()}")

    pick(p, display, palette, SHAPE_ROWS["Line style"], ("End", "Return"))
    bare = settled_shot(display, window, work, "bare", lambda shot: side_width(shot, width, left, middle) == 0)
    screenshot(display, palette, os.path.join(work, "palette_bare.png"))
    if side_width(bare, width, left, middle) != 0:
        fail(f"after \"No line\" in the palette's Line style the rectangle still has a left side "
             f"(see {work}/bare.png, {work}/palette_bare.png):\n{p.errors()}")
    p.keys(display, window, "F8")
    exit_without_saving(p, display, window)


def dark_count(pixels, width, rows):
    return sum(1 for y in range(rows[0], rows[1] + 1) for x in range(90, 800)
               if max(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) < 80)


def run_text_case(program, display, work, samples):
    p, window, width, height, browse, bands = open_sample_form(program, display, work, copy_samples(samples, work))
    name = bands[1]  # CUSTNO, NAME, ...
    before = sorted(x for x in dark_columns(browse, width, name) if x >= 90)
    shown = design(p, display, window, work, browse)
    # A click on NAME's box (right of its label) selects it.
    click(p, display, window, before[0] + 4, (name[0] + name[1]) // 2)
    selected = settled_shot(display, window, work, "selected", lambda shot: shot != shown)
    p.keys(display, window, "alt+v", "l")
    palette = wait_window(display, "^Properties$", "the palette")
    time.sleep(1)
    screenshot(display, palette, os.path.join(work, "palette.png"))

    pick(p, display, palette, FIELD_ROWS["Alignment"], ("Home", "Down", "Down", "Return"), field_box=True)
    pick(p, display, palette, FIELD_ROWS["Bold"], ("End", "Return"), field_box=True)
    screenshot(display, palette, os.path.join(work, "palette_set.png"))
    p.keys(display, window, "F8")
    p.keys(display, window, "alt+v", "b")
    after = settled_shot(display, window, work, "browse", lambda shot: shot != selected)
    moved = sorted(x for x in dark_columns(after, width, name) if x >= 90)
    if not moved or moved[0] < before[0] + 20:
        fail(f"NAME's value starts at x {moved[:1]} after \"Right\" in the palette's Alignment, not right of "
             f"{before[0]} (see {work}/shown.png, {work}/browse.png, {work}/palette_set.png):\n{p.errors()}")
    if dark_count(after, width, name) < dark_count(browse, width, name) * 1.15:
        fail(f"NAME's value is not bold after \"Yes\" in the palette's Bold ({dark_count(browse, width, name)} -> "
             f"{dark_count(after, width, name)} dark pixels; see {work}/shown.png, {work}/browse.png):\n"
             f"{p.errors()}")

    # The size typed over the row's number.
    p.keys(display, window, "alt+v", "d")
    redesigned = settled_shot(display, window, work, "redesign", lambda shot: shot != after)
    click(p, display, window, moved[0] + 2, (name[0] + name[1]) // 2)
    settled_shot(display, window, work, "reselected", lambda shot: shot != redesigned)
    p.keys(display, window, "alt+v", "l")
    palette = wait_window(display, "^Properties$", "the palette")
    time.sleep(1)
    pick(p, display, palette, FIELD_ROWS["Size"], ("End", "shift+Home", "1", "6", "Tab"), field_box=True)
    screenshot(display, palette, os.path.join(work, "palette_size.png"))
    p.keys(display, window, "F8")
    p.keys(display, window, "alt+v", "b")
    larger = settled_shot(display, window, work, "larger", lambda shot: shot != after)
    grown = [b for b in value_bands(larger, width, height) if b[0] <= name[1] and b[1] >= name[0]]
    if not grown or grown[0][1] - grown[0][0] <= name[1] - name[0] + 2:
        fail(f"NAME's value rows {grown[:1]} are no taller than {name} after 16 typed into the palette's Size "
             f"(see {work}/larger.png, {work}/palette_size.png):\n{p.errors()}")
    exit_without_saving(p, display, window)


def main():
    run_cases("e2e_palette_words_test.py", "kestrane-palette-words-", [
        ("lines", run_lines_case),
        ("text", run_text_case),
    ])


if __name__ == "__main__":
    main()
