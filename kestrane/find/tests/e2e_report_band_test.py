#!/usr/bin/python3
"""End-to-end test of a report band made taller by dragging its edge in
design, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_report_band_test.py PROGRAM

On a copy of the sales report (tests/data/sales_report.ksr: a line per
sale, a band with the town above each town's sales, one with the town's
total below them), in View > Design a click with Control held in the
town's band selects it (a black frame round it); its lower edge pressed
with Control held and dragged down moves that edge: back in Browse the
town's line and its first sale's stand further apart by about the distance
dragged, two sales of a town as far apart as before. File > Exit (No to
saving) ends the program with exit code 0.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, HERE)
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import settled_shot  # noqa: E402
from e2e_sales import end_cleanly, open_document, run_main  # noqa: E402
from e2e_report_test import text_lines  # noqa: E402

DRAGGED = 30  # pixels the band's lower edge is moved down
PAGE_LEFT, PAGE_RIGHT = 20, 800
TOWN_BAND = (600, 130)  # empty space in the band with the town, above the first sale
PAGE_TOP = 120  # the page's top edge, below the view's tabs


def black_rows(pixels, width, top, bottom):
    """Rows between top and bottom that a black line crosses along most of
    the page (the frame design draws round the selected area)."""
    rows = []
    for y in range(top, bottom):
        row = pixels[3 * (y * width + PAGE_LEFT):3 * (y * width + PAGE_RIGHT)]
        black = sum(1 for i in range(0, len(row), 3) if max(row[i:i + 3]) < 40)
        if black > (PAGE_RIGHT - PAGE_LEFT) * 3 // 4:
            rows.append(y)
    return rows


def page_lines(pixels, width):
    """The report's lines of text on the page (below the view's tabs; the
    page's edge, a line or two thin, is none)."""
    return [line for line in text_lines(pixels, width) if line[0] >= PAGE_TOP and line[1] - line[0] >= 4]


def shaded_top(pixels, width, at):
    """The first row below at whose pixel in at's column is grey (neither
    white nor black), or None."""
    x = at[0]
    for y in range(at[1], at[1] + 200):
        r, g, b = pixels[3 * (y * width + x):3 * (y * width + x) + 3]
        if r == g == b and 100 < r < 240:
            return y
    return None


def ctrl_drag(p, display, window, x, y0, y1):
    """Control held, the left button pressed at (x, y0), moved to (x, y1)
    in four steps and let go."""
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y0))
    xdotool(display, "keydown", "ctrl")
    xdotool(display, "mousedown", "1")
    for k in (1, 2, 3, 4):
        time.sleep(0.2)
        xdotool(display, "mousemove", "--window", window, str(x), str(y0 + (y1 - y0) * k // 4))
    time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    xdotool(display, "keyup", "ctrl")
    p.wait_idle(seen)


def ctrl_click(p, display, window, x, y):
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "keydown", "ctrl")
    xdotool(display, "click", "1")
    xdotool(display, "keyup", "ctrl")
    p.wait_idle(seen)


def run_band_case(program, display, work):
    p, window, printed = open_document(program, display, work, "sales_report.ksr")
    width, height, browse = screenshot(display, window, os.path.join(work, "report.png"))
    before = page_lines(browse, width)
    if len(before) < 5:
        fail(f"the report shows {len(before)} lines (see {work}/report.png):\n{p.errors()}")

    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    # Control and a click in the town's band select it: a black frame round it.
    ctrl_click(p, display, window, *TOWN_BAND)
    selected = settled_shot(display, window, work, "selected", lambda shown: shown != design)
    frame = black_rows(selected, width, TOWN_BAND[1] - 20, TOWN_BAND[1] + 20)
    lower = [y for y in frame if y > TOWN_BAND[1]]
    if not lower:
        fail(f"Control and a click in the town's band framed nothing (black rows {frame}; see "
             f"{work}/design.png, {work}/selected.png):\n{p.errors()}")
    edge = (lower[0] + lower[-1]) // 2
    # Its lower edge, dragged with Control held, makes the band taller.
    ctrl_drag(p, display, window, TOWN_BAND[0], edge, edge + DRAGGED)
    dragged = settled_shot(display, window, work, "dragged", lambda shown: shown != selected)
    # The first sale's line (the current record's, shaded grey) starts
    # lower by about as much.
    body = [shaded_top(shot, width, TOWN_BAND) for shot in (selected, dragged)]
    if None in body or body[1] - body[0] < DRAGGED // 2:
        fail(f"the drag did not move the band's lower edge down from row {edge} (the shaded line's top "
             f"{body[0]}, then {body[1]}; see {work}/selected.png, {work}/dragged.png):\n{p.errors()}")

    p.keys(display, window, "alt+v", "b")
    shown = settled_shot(display, window, work, "taller", lambda now: now != dragged)
    after = page_lines(shown, width)
    if len(after) < len(before):
        fail(f"after the drag the report shows {len(after)} lines, not {len(before)} (see {work}/taller.png):\n"
             f"{p.errors()}")
    # The town's line and its first sale's stand further apart; two sales
    # of the town as far apart as before.
    head_gap = [b[1][0] - b[0][0] for b in (before, after)]
    sale_gap = [b[2][0] - b[1][0] for b in (before, after)]
    if head_gap[1] - head_gap[0] < DRAGGED // 2 or abs(sale_gap[1] - sale_gap[0]) > 2:
        fail(f"the town's line and its first sale stand {head_gap[1]} rows apart after the drag, {head_gap[0]} "
             f"before; two sales {sale_gap[1]}, {sale_gap[0]} (see {work}/report.png, {work}/taller.png):\n"
             f"{p.errors()}")
    end_cleanly(p, display, window, changed=True)


if __name__ == "__main__":
    run_main("e2e_report_band_test.py", run_band_case)
