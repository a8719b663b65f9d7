#!/usr/bin/python3
"""End-to-end test of the format painter on a form in design.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_format_painter_test.py PROGRAM DATA

On the form of the amounts table of DATA, View > Design; the AMOUNT box is
made bold through a named style (as e2e_style_bold_test.py does). A click
selects the AMOUNT box, View > Arrange > Format Painter picks its look up
and a click on the ITEM box gives the ITEM box that look: its value shows
more dark pixels than before (bold). The AMOUNT box was given a red fill in
the palette (View > Palette, "Fill colour", R, Return) before its look was
picked up: the ITEM box, whose fill is its own, shows red after the click.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "formview", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import (dark_columns, exit_without_saving, open_sample_form, settled_shot,  # noqa: E402
                      wait_window)
from e2e_design_edit_test import click  # noqa: E402
from e2e_styles_test import arrange_keys, style_from_amount  # noqa: E402
from e2e_style_bold_test import close_with_return, dark_pixels, keys_in, open_dialog, run_with_data  # noqa: E402


PALETTE_BORDER = 4  # the palette window's frame
# The middle of a field box's "Fill colour" row in the palette window: below
# Object, Show, Name, Table with the table's field list, and the text rows
# from Text colour to Format (window pixels, the caption included).
FIELD_FILL_ROW_Y = 340
FILL_LIST_LEFT = 8 + 90 + 20  # its list, right of the name and the colour's sample (client)
RED = (255, 0, 0)


def red_pixels(pixels, width, band):
    """How many pure red pixels the rows of band show."""
    return sum(1 for y in range(band[0], band[1]) for x in range(width)
               if tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) == RED)


def fill_red_in_palette(p, display, window, work):
    """View > Palette; the selected object's "Fill colour" list opened by a
    click, R goes to Red, Return takes it; the palette closed again."""
    p.keys(display, window, "alt+v", "l")
    palette = wait_window(display, "^Properties$", "the palette")
    time.sleep(1)
    screenshot(display, palette, os.path.join(work, "palette.png"))
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", palette, str(PALETTE_BORDER + FILL_LIST_LEFT + 40),
            str(FIELD_FILL_ROW_Y))
    xdotool(display, "click", "1")
    time.sleep(0.5)
    xdotool(display, "key", "--window", palette, "r")
    time.sleep(0.3)
    xdotool(display, "key", "--window", palette, "Return")
    p.wait_idle(seen)
    screenshot(display, palette, os.path.join(work, "palette_red.png"))
    return palette


def run(program, display, work, data):
    os.makedirs(work)
    table = os.path.join(work, "amounts.dbf")
    shutil.copy(os.path.join(data, "amounts.dbf"), table)
    p, window, width, _, browse, bands = open_sample_form(program, display, work, table, fields=2)
    item, amount = bands[0], bands[1]
    raw = [x for x in dark_columns(browse, width, amount) if x >= 90]
    item_raw = [x for x in dark_columns(browse, width, item) if x >= 90]
    if not raw or not item_raw:
        fail(f"no item or amount shown (see {work}/shown.png)")
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")

    # The AMOUNT box made bold through the style "Money".
    style_from_amount(p, display, window, amount, raw, "Money", "amounts")
    plain = settled_shot(display, window, work, "plain")
    seen = arrange_keys(p, display, window, "s")
    styles = open_dialog(p, display, seen, "^Styles$", "the Styles dialog")
    keys_in(p, display, styles, "End")
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", styles, "alt+m")
    style = open_dialog(p, display, seen, "^Style$", "the style dialog")
    keys_in(p, display, style, "alt+y", "Down", "Down")
    close_with_return(p, display, style, "the style dialog")
    close_with_return(p, display, styles, "the Styles dialog")
    left = min(raw) - 4
    bold = settled_shot(display, window, work, "bold",
                        lambda shown: dark_pixels(shown, width, amount, left) > dark_pixels(plain, width, amount, left))
    if dark_pixels(bold, width, amount, left) <= dark_pixels(plain, width, amount, left) * 1.15:
        fail(f"the AMOUNT box did not turn bold (see {work}/bold.png):\n{p.errors()}")

    item_left = min(item_raw) - 4
    item_before = dark_pixels(bold, width, item, item_left)

    # The AMOUNT box selected and filled red in the palette.
    click(p, display, window, min(raw) + 4, (amount[0] + amount[1]) // 2)
    fill_red_in_palette(p, display, window, work)
    filled = settled_shot(display, window, work, "filled", lambda shown: red_pixels(shown, width, amount) > 0)
    if not red_pixels(filled, width, amount):
        fail(f"the AMOUNT box shows no red after Red in the palette's fill colour (see {work}/filled.png):\n"
             f"{p.errors()}")
    if red_pixels(filled, width, item):
        fail(f"the ITEM box shows red before it was painted (see {work}/filled.png)")

    # The AMOUNT box's look picked up, the ITEM box clicked.
    click(p, display, window, min(raw) + 4, (amount[0] + amount[1]) // 2)
    seen = arrange_keys(p, display, window, "p")
    p.wait_idle(seen)
    click(p, display, window, min(item_raw) + 4, (item[0] + item[1]) // 2)
    painted = settled_shot(display, window, work, "painted",
                           lambda shown: dark_pixels(shown, width, item, item_left) > item_before * 1.15)
    painted = settled_shot(display, window, work, "painted", lambda shown: red_pixels(shown, width, item) > 0)
    if not red_pixels(painted, width, item):
        fail(f"the ITEM box did not take the AMOUNT box's red fill (see {work}/filled.png and "
             f"{work}/painted.png):\n{p.errors()}")
    item_after = dark_pixels(painted, width, item, item_left)
    if item_after <= item_before * 1.15:
        fail(f"the ITEM box did not take the AMOUNT box's bold look ({item_before} -> {item_after} dark pixels; "
             f"see {work}/bold.png and {work}/painted.png):\n{p.errors()}")

    exit_without_saving(p, display, window)


def main():
    run_with_data("e2e_format_painter_test.py", "kestrane-format-painter-", "painter", run)


if __name__ == "__main__":
    main()
