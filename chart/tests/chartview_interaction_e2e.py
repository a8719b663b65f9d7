#!/usr/bin/python3
"""End-to-end test of editing a chart in the viewer with the mouse and keys.

Starts a private Xvfb, runs chartview on the sample chart with the X11
backend and waits for its idle signal. Then, as a user would with xdotool:
clicks the chart title (it is marked by its eight sizing handles), drags
it 60 pixels down (the window then matches
tests/data/chartview_title_moved.png within a tolerance), presses Ctrl+Z
(the window is the chart with its title selected again, as before the
drag), clicks beside the chart's parts (the marks go: the untouched chart
again), presses L (the legend switched on through the engine's tool
command: the picture changes) and L again (the legend gone: the untouched
chart again). File > Exit ends the program.

    chartview_interaction_e2e.py CHARTVIEW DATA_DIR

The golden is rewritten and missing tools reported as chartview_session.py
says.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chartview_session import CHANNEL_TOLERANCE, differing, fail, main, xdotool  # noqa: E402

GOLDEN = "chartview_title_moved.png"
SAME_AS_BEFORE = 40  # pixels an undone picture may differ by
DRAG = 60  # pixels the title is dragged down
DARK = 96  # a text pixel: each of red, green and blue below this


def dark(width, pixels, rows):
    """The dark pixels (x, y) of the rows in the middle third of the window
    (the menu bar's items stand at its left)."""
    found = []
    for y in rows:
        row = y * width * 3
        for x in range(width // 3, 2 * width // 3):
            r, g, b = pixels[row + 3 * x:row + 3 * x + 3]
            if r < DARK and g < DARK and b < DARK:
                found.append((x, y))
    return found


def title_band(width, height, pixels):
    """The first run of rows with dark pixels from the top of the window's
    middle third, below the menu bar (the chart title), and its centre."""
    rows = [y for y in range(height // 3) if dark(width, pixels, [y])]
    if not rows:
        return None, (0, 0)
    band = [rows[0]]
    for y in rows[1:]:
        if y != band[-1] + 1:
            break
        band.append(y)
    found = dark(width, pixels, band)
    return band, (sum(p[0] for p in found) // len(found), sum(p[1] for p in found) // len(found))


def body(s, data):
    width, height, untouched = s.picture("untouched.png")
    band, (x, y) = title_band(width, height, untouched)
    if band is None:
        fail(f"no chart title in the window's top (see {s.last})")

    def click(at):
        def press():
            xdotool(s.display, "mousemove", "--window", s.window, str(at[0]), str(at[1]))
            xdotool(s.display, "click", "1")
        return press

    # The title selected: its marks are the only change.
    _, _, selected = s.picture("selected.png", click((x, y)))
    marks = differing(selected, untouched, CHANNEL_TOLERANCE)
    if marks <= SAME_AS_BEFORE:
        fail(f"the selected title shows no marks (see {s.last}):\n{s.text()}")

    # The title pressed and dragged down in steps, then released.
    def drag():
        xdotool(s.display, "mousemove", "--window", s.window, str(x), str(y))
        xdotool(s.display, "mousedown", "1")
        for step in range(1, 5):
            time.sleep(0.1)
            xdotool(s.display, "mousemove", "--window", s.window, str(x), str(y + DRAG * step // 4))
        xdotool(s.display, "mouseup", "1")

    _, _, moved = s.picture("moved.png", drag)
    # The title's rows are empty now, and the same rows 60 lower hold it.
    if dark(width, moved, band):
        fail(f"the title did not leave its place (see {s.last}):\n{s.text()}")
    if len(dark(width, moved, [r + DRAG for r in band])) < len(dark(width, untouched, band)) // 2:
        fail(f"the title is not {DRAG} pixels lower (see {s.last}):\n{s.text()}")
    s.matches_golden(data, GOLDEN, width, height, moved)

    def unchanged(pixels, what, before=untouched):
        bad = differing(pixels, before, CHANNEL_TOLERANCE)
        if bad > SAME_AS_BEFORE:
            fail(f"{what}: {bad} pixels differ from the chart before (see {s.last}):\n{s.text()}")

    unchanged(s.picture("undone.png", lambda: s.keys("ctrl+z"))[2], "after Ctrl+Z", selected)
    unchanged(s.picture("dropped.png", click((8, height - 12)))[2], "after a click beside the parts")
    _, _, legend = s.picture("legend.png", lambda: s.keys("l"))
    if differing(legend, untouched, CHANNEL_TOLERANCE) <= SAME_AS_BEFORE:
        fail(f"L did not switch the legend on (see {s.last}):\n{s.text()}")
    unchanged(s.picture("gone.png", lambda: s.keys("l"))[2], "after L again")


if __name__ == "__main__":
    main("chartview_interaction_e2e.py", [], body)
