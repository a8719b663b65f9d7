#!/usr/bin/python3
"""End-to-end test of the style dialog's layout and its alignment control.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_style_dialog_test.py PROGRAM DATA

On the form of the amounts table of DATA, View > Design; the AMOUNT box
gets the new style "Money" (View > Arrange > New Style from Selection...).
View > Arrange > Styles..., End and Modify... open the style dialog on its
first font page. Its pages are tabs in a row above the page, which does not
cover them (the tab row holds the pages' names); the page's text colour
shows as a black sample beside "Colour:", and the Alignment group holds
the four alignment buttons. A click on the second button (centred) presses
it; OK and Close apply the style, and the amounts in Browse then stand
elsewhere in their box than before.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "formview", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import dark_columns, dialog_layout, exit_without_saving, settled_shot  # noqa: E402
from e2e_styles_test import arrange_keys, design_amounts, style_from_amount  # noqa: E402
from e2e_style_bold_test import close_with_return, keys_in, open_dialog, run_with_data  # noqa: E402

STYLE_DIALOG_UNITS = (328, 228)  # template 32693 in kestrane/res/kestrane_palette_pages.rc
TAB_ROW = (8, 28, 320, 42)  # the page tabs (control 46), dialog units
SAMPLE_UNITS = (104, 29, 144, 41)  # the text colour's placeholder on the font page (page units)
STEP_PIXELS = (81, 17)  # the alignment control: four buttons side by side


def rgb(pixels, width, x, y):
    return tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])


def dark(pixel):
    return max(pixel) < 80


def black_block(pixels, width, height, wide, high):
    """The top-left corner of the first solid black block at least wide x
    high pixels, or None."""
    runs = []  # per row: the x where a black run of `wide` starts
    for y in range(height):
        row, starts, length = set(), 0, 0
        for x in range(width):
            if rgb(pixels, width, x, y) == (0, 0, 0):
                length += 1
                if length >= wide:
                    row.add(x - wide + 1)
            else:
                length = 0
        runs.append(row)
        del starts
    for y in range(height - high + 1):
        for x in runs[y]:
            if all(x in runs[y + k] for k in range(high)):
                return x, y
    return None


def run(program, display, work, data):
    p, window, width, browse, amount, raw = design_amounts(program, display, work, data)
    style_from_amount(p, display, window, amount, raw, "Money", "amounts")

    seen = arrange_keys(p, display, window, "s")
    styles = open_dialog(p, display, seen, "^Styles$", "the Styles dialog")
    keys_in(p, display, styles, "End")
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", styles, "alt+m")
    style = open_dialog(p, display, seen, "^Style$", "the style dialog")
    time.sleep(1)
    png = os.path.join(work, "style.png")
    shot_width, shot_height, shown = screenshot(display, style, png)
    at, _ = dialog_layout(display, style, *STYLE_DIALOG_UNITS)

    # The tab row shows the pages' names, not the page.
    left, top = at(TAB_ROW[0], TAB_ROW[1])
    right, bottom = at(TAB_ROW[2], TAB_ROW[3])
    # Inside the row (its edges left out, where a frame's line may run)
    # the tabs' texts are the ink.
    ink = sum(1 for y in range(top + 3, bottom - 3) for x in range(left + 3, right - 3)
              if dark(rgb(shown, shot_width, x, y)))
    if ink < 120:
        fail(f"the style dialog's tab row shows {ink} dark pixels, no page names (see {png}):\n{p.errors()}")

    # The text colour's sample: a black block about the placeholder's size.
    sx0, sy0 = at(SAMPLE_UNITS[0], SAMPLE_UNITS[1])
    sx1, sy1 = at(SAMPLE_UNITS[2], SAMPLE_UNITS[3])
    corner = black_block(shown, shot_width, shot_height, (sx1 - sx0) // 2, (sy1 - sy0) // 2)
    if corner is None:
        fail(f"no colour sample beside \"Colour:\" on the style dialog's font page (see {png}):\n{p.errors()}")
    if corner[1] < bottom:
        fail(f"the colour sample at {corner} lies over the tab row (see {png}):\n{p.errors()}")
    # The page's origin, from where its sample lies; the alignment control
    # sits at (10, 66) of the page.
    page_x, page_y = corner[0] - (sx0 - at(0, 0)[0]), corner[1] - (sy0 - at(0, 0)[1])
    step_x = page_x + at(10, 0)[0] - at(0, 0)[0]
    step_y = page_y + at(0, 66)[1] - at(0, 0)[1]
    framed = sum(1 for y in range(step_y, step_y + STEP_PIXELS[1]) for x in range(step_x, step_x + STEP_PIXELS[0])
                 if dark(rgb(shown, shot_width, x, y)))
    if framed < 150:
        fail(f"the Alignment group holds no alignment buttons near ({step_x}, {step_y}): {framed} dark pixels "
             f"(see {png}):\n{p.errors()}")

    # The second button (centred) pressed: its middle turns white.
    middle = (step_x + STEP_PIXELS[0] * 3 // 8, step_y + 2)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", style, str(middle[0]), str(middle[1] + 6))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    png = os.path.join(work, "centred.png")
    _, _, pressed = screenshot(display, style, png)
    if rgb(pressed, shot_width, *middle) != (255, 255, 255):
        fail(f"the centred button is {rgb(pressed, shot_width, *middle)} after its click, not pressed "
             f"(see {png}):\n{p.errors()}")
    close_with_return(p, display, style, "the style dialog")
    close_with_return(p, display, styles, "the Styles dialog")

    p.keys(display, window, "alt+v", "b")
    shown = settled_shot(display, window, work, "browse", lambda shot: shot != browse)
    before = [x for x in dark_columns(browse, width, amount) if x >= 90]
    after = [x for x in dark_columns(shown, width, amount) if x >= 90]
    if not after:
        fail(f"Browse shows no amount after the change (see {work}/browse.png):\n{p.errors()}")
    if (min(after), max(after)) == (min(before), max(before)):
        fail(f"the centred style left the amounts where they were ({min(after)}-{max(after)}; see "
             f"{work}/shown.png and {work}/browse.png):\n{p.errors()}")
    exit_without_saving(p, display, window)


def main():
    run_with_data("e2e_style_dialog_test.py", "kestrane-style-dialog-", "style", run)


if __name__ == "__main__":
    main()
