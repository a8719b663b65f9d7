#!/usr/bin/python3
"""End-to-end test of a crosstab's print preview in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_crosstab_preview_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN; TOWN's heading dragged onto the row marks
makes it a crosstab of the towns, a line per town with its count. File >
Print Preview shows the crosstab's page in the window: on the white page
(nothing of it black) every town's line shows its name and its count, the
lines as far apart as the preview's zoom (85 %) makes the crosstab's lines
on the screen. File > Exit without saving ends the program cleanly. With
KST_KEEP_SHOTS=FOLDER the screenshots are copied there.
"""

import os
import shutil
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from printed_worksheet import file_menu, run_printed_worksheet  # noqa: E402
from e2e_crosstab_print_test import drag_town_onto_rows  # noqa: E402
from e2e_test import MENU_BAR_BOTTOM, steady_shot  # noqa: E402
from xsession import fail, screenshot  # noqa: E402

# The document window's title and view tabs stand below the main frame's
# bars; the view's own pixels start below them.
VIEW_TOP = MENU_BAR_BOTTOM + 44
# Scroll bars, split boxes and the status line at the window's right and
# foot.
FRAME_MARGIN = 40
GRID_MARGIN_RIGHT, GRID_MARGIN_FOOT = 50, 70
PREVIEW_ZOOM = 16 / 19  # the print preview's zoom divisor is 19 (85 %)
WHITE, BLACK, GREY = bytes((255, 255, 255)), bytes((0, 0, 0)), bytes((192, 192, 192))


def at(pixels, width, x, y):
    return pixels[3 * (y * width + x):3 * (y * width + x) + 3]


def page_box(pixels, width, height):
    """The previewed page (left, top, right, bottom): its top is the first
    pixel row of the view with 300 white pixels or more (in runs of four
    or more), its sides that row's outermost white pixels, its foot where
    the window's grey shows below its left margin."""
    for top in range(VIEW_TOP, height - FRAME_MARGIN):
        whites, run = [], []
        for x in range(0, width - FRAME_MARGIN + 1):
            if x < width - FRAME_MARGIN and at(pixels, width, x, top) == WHITE:
                run.append(x)
                continue
            if len(run) >= 4:  # a frame's light edge is narrower
                whites += run
            run = []
        if len(whites) >= 300:
            left, right = whites[0], whites[-1] + 1
            bottom = top
            while bottom < height - FRAME_MARGIN and at(pixels, width, left, bottom) != GREY:
                bottom += 1
            return left, top, right, bottom
    return None


def text_lines(pixels, width, box):
    """The lines of black text inside box: for each run of pixel rows that
    hold black pixels, its (top, bottom) and its clusters of black pixels
    left to right as (left, right), clusters parted by more than 12
    pixels. Black columns that run through most of the box (frames and
    borders) are left out."""
    left, top, right, bottom = box
    dark = {y: [x for x in range(left, right) if at(pixels, width, x, y) == BLACK] for y in range(top, bottom)}
    columns = {}
    for xs in dark.values():
        for x in xs:
            columns[x] = columns.get(x, 0) + 1
    borders = {x for x, n in columns.items() if n > (bottom - top) // 2}
    lines, start, xs_of_line = [], None, set()
    for y in range(top, bottom + 1):
        xs = [x for x in dark.get(y, []) if x not in borders]
        if xs:
            start = y if start is None else start
            xs_of_line.update(xs)
            continue
        if start is not None:
            clusters, xs_sorted = [], sorted(xs_of_line)
            for x in xs_sorted:
                if clusters and x - clusters[-1][1] <= 12:
                    clusters[-1][1] = x
                else:
                    clusters.append([x, x])
            lines.append(((start, y), [tuple(c) for c in clusters]))
        start, xs_of_line = None, set()
    return lines


def name_and_count_lines(pixels, width, box):
    """The text lines with a name and a count: two clusters or more."""
    return [line for line in text_lines(pixels, width, box) if len(line[1]) >= 2]


def pitch(lines):
    """The median distance between the tops of successive lines."""
    gaps = sorted(b[0][0] - a[0][0] for a, b in zip(lines, lines[1:]))
    return gaps[len(gaps) // 2] if gaps else 0


def crosstab_preview_case(p, display, window, work, customers, printed, sheet):
    towns = sorted({c["TOWN"] for c in customers if c["TOWN"]})
    drag_town_onto_rows(p, display, window, work)
    width, height, _ = screenshot(display, window, os.path.join(work, "crosstab.png"))
    grid_box = (0, VIEW_TOP, width - GRID_MARGIN_RIGHT, height - GRID_MARGIN_FOOT)

    def crosstab_shown(shown):
        return len(name_and_count_lines(shown, width, grid_box)) == len(towns)

    crosstab = steady_shot(display, window, os.path.join(work, "crosstab.png"), crosstab_shown)
    on_screen = name_and_count_lines(crosstab, width, grid_box)
    if len(on_screen) != len(towns):
        fail(f"the crosstab shows {len(on_screen)} lines of a name and a count, not {len(towns)} "
             f"(see {work}/crosstab.png):\n{p.errors()}")

    file_menu(p, display, window, "v")

    def page_of(shown):
        box = page_box(shown, width, height)
        return box and (box[0] + 3, box[1] + 3, box[2] - 3, box[3] - 3)

    def preview_shown(shown):
        box = page_of(shown)
        return bool(box) and shown != crosstab and \
            len(name_and_count_lines(shown, width, box)) == len(towns)

    preview = steady_shot(display, window, os.path.join(work, "preview.png"), preview_shown)
    if os.environ.get("KST_KEEP_SHOTS"):
        for name in ("crosstab.png", "preview.png"):
            shutil.copy(os.path.join(work, name), os.environ["KST_KEEP_SHOTS"])
    box = page_of(preview)
    if not box or preview == crosstab:
        fail(f"File > Print Preview showed no page (see {work}/preview.png):\n{p.errors()}")
    left, top, right, bottom = box
    area = (right - left) * (bottom - top)
    black = sum(1 for y in range(top, bottom) for x in range(left, right) if at(preview, width, x, y) == BLACK)
    if black * 20 > area:
        fail(f"{black} of the previewed page's {area} pixels are black (see {work}/preview.png):\n{p.errors()}")
    shown = name_and_count_lines(preview, width, box)
    if len(shown) != len(towns):
        fail(f"the previewed page shows {len(shown)} lines of a name and a count, not one for each of the "
             f"{len(towns)} towns (see {work}/preview.png):\n{p.errors()}")
    expected = pitch(on_screen) * PREVIEW_ZOOM
    if abs(pitch(shown) - expected) > 1.5:
        fail(f"the previewed lines are {pitch(shown)} pixels apart, not about {expected:.1f} (the crosstab's "
             f"{pitch(on_screen)} at 85 %) (see {work}/preview.png):\n{p.errors()}")


if __name__ == "__main__":
    run_printed_worksheet("e2e_crosstab_preview_test.py", "kestrane-crosstab-preview-", "Towns",
                          crosstab_preview_case)
    print("grid crosstab preview end to end: ok")
