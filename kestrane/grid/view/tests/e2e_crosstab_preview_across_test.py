#!/usr/bin/python3
"""End-to-end test of a crosstab wider than its page, previewed page by
page across, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_crosstab_preview_across_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME, TOWN, SINCE and ACTIVE; TOWN's heading dragged onto the
row marks makes it a crosstab with a line per town and the three others
counted across. NAME's column is widened by dragging its boundary, and
File > Page Setup chooses A5, so that the columns need more than one page
across. File > Print Preview shows the first page across; Page Down shows the
second page across and Page Up the first again; the down arrow of
the view's bar steps to the next page across until it shows no other page.
Every page shows every town's line, each with as many values as the page
has whole columns (none cut at the page's edge), the pages together each
column once; the up arrow on the last page shows the page before it again.
File > Print there prints those pages to the PDF printer: as many A5 pages,
each with every town and the headings of the columns its previewed page
showed, the pages together each heading once in order. File > Exit
without saving ends the program cleanly. With KST_KEEP_SHOTS=FOLDER the
screenshots and the PDF are copied there.
"""

import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from printed_worksheet import file_menu, print_to_pdf  # noqa: E402
from worksheet_cells import Sheet  # noqa: E402
from e2e_crosstab_preview_test import (GRID_MARGIN_FOOT, GRID_MARGIN_RIGHT, VIEW_TOP, BLACK, WHITE,  # noqa: E402
                                       at)
from e2e_test import (Program, click, copy_samples, drag, exit_without_saving, frame_window,  # noqa: E402
                      make_worksheet, pdf_printer, press_closing_key, read_table, steady_shot, wait_window_gone)
from xsession import check_tools, fail, idle_count, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402

# Where the arrows of the view's vertical bar are: pixels from the window's
# right edge, the down arrow's from its foot, the up arrow's below the
# view's top.
BAR_FROM_RIGHT, DOWN_ARROW_FROM_FOOT, UP_ARROW_BELOW_TOP = 35, 54, 8
# An A5 page in points.
A5_POINTS = (148 * 72 / 25.4, 210 * 72 / 25.4)
# The tallest run of black pixels a line of text holds.
TEXT_HEIGHT = 14
# Pixels NAME's column is widened by: its values then stand further right
# than an A5 page's width.
WIDER = 300


def keep(work, *names):
    if os.environ.get("KST_KEEP_SHOTS"):
        for name in names:
            path = os.path.join(work, name)
            if os.path.exists(path):
                shutil.copy(path, os.environ["KST_KEEP_SHOTS"])


def text_lines(pixels, width, box):
    """The lines of black text inside box: for each run of pixel rows that
    hold black pixels, its (top, bottom) and its clusters of black pixels
    left to right as (left, right), clusters parted by more than 12
    pixels. Black pixels of vertical runs taller than a line of text
    (borders, frames, the page's edge) are left out."""
    left, top, right, bottom = box
    dark = set()
    for x in range(left, right):
        run = []
        for y in range(top, bottom + 1):
            if y < bottom and at(pixels, width, x, y) == BLACK:
                run.append(y)
                continue
            if 0 < len(run) <= TEXT_HEIGHT:
                dark.update((x, r) for r in run)
            run = []
    lines, start, xs_of_line = [], None, set()
    for y in range(top, bottom + 1):
        xs = [x for x in range(left, right) if (x, y) in dark]
        if xs:
            start = y if start is None else start
            xs_of_line.update(xs)
            continue
        if start is not None:
            clusters = []
            for x in sorted(xs_of_line):
                if clusters and x - clusters[-1][1] <= 12:
                    clusters[-1][1] = x
                else:
                    clusters.append([x, x])
            lines.append(((start, y), [tuple(c) for c in clusters]))
        start, xs_of_line = None, set()
    return lines


def drag_column_onto_rows(p, display, window, work, column, columns):
    """The worksheet's column (of columns shown) selected by a click on its
    heading, then pressed again and dragged onto the row marks left of the
    first row."""
    sheet = Sheet(display, window, work)
    if len(sheet.columns) != columns or len(sheet.rows) < 3:
        fail(f"the worksheet shows columns {sheet.columns} and rows {sheet.rows[:3]}, not {columns} columns "
             f"(see {work}/sheet.png):\n{p.errors()}")
    heading = sheet.columns[column]
    x = (heading[0] + heading[1]) // 2
    y = sheet.rows[0][0] - 6  # the heading band, just above the first row
    click(p, display, window, x, y)
    time.sleep(0.5)
    marks = max(sheet.columns[0][0] - 8, 2)
    row = (sheet.rows[1][0] + sheet.rows[1][1]) // 2
    seen = idle_count(p.idle_file)
    xdotool(display, "mousedown", "1")
    steps = 6
    for i in range(1, steps + 1):
        xdotool(display, "mousemove", "--window", window, str(x + (marks - x) * i // steps),
                str(y + (row - y) * i // steps))
        time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    return sheet


def choose_a5(p, display, window):
    """File > Page Setup: the last paper of the Size list, A5, then OK."""
    dialog = file_menu(p, display, window, "u", "^Page Setup$", "the page set-up dialog")
    p.keys(display, dialog, "alt+z", "End")
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    wait_window_gone(display, dialog, "the page set-up dialog")
    p.wait_idle(seen)
    time.sleep(0.5)


def widen_column(p, display, window, pixels, width, heading, line, extra):
    """The boundary at the right of the heading's column (the first dark
    pixel of the headings' line right of the heading's text) dragged right
    by extra pixels; the boundary's x before the drag."""
    (top, bottom), clusters = line
    y = (top + bottom) // 2
    x = next((x for x in range(clusters[heading][1] + 1, clusters[heading + 1][0])
              if max(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) <= 128), None)
    if x is None:
        fail(f"no boundary right of heading {heading} on the headings' line {line}:\n{p.errors()}")
    drag(p, display, window, x, y, x + extra, y)
    return x


def pdf_pages(pdf):
    """The printed pages' text, as pdftotext reads each page, and the
    first page's size in points (pdfinfo)."""
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    size = re.search(r"Page size:\s*([\d.]+) x ([\d.]+)", info)
    return [page for page in text.split("\f") if page.strip()], size and (float(size[1]), float(size[2]))


# The worksheet's fields, as the assistant adds them (Down to NAME, then
# Add for each): TOWN goes onto the rows, the others are counted across.
FIELDS = ["NAME", "TOWN", "SINCE", "ACTIVE"]
FIELD_KEYS = ("Down", "alt+a", "alt+a", "alt+a", "alt+a")
ACROSS = [f for f in FIELDS if f != "TOWN"]


def across_case(p, display, window, work, customers, printed):
    towns = sorted({c["TOWN"].strip() for c in customers if c["TOWN"].strip()})
    drag_column_onto_rows(p, display, window, work, FIELDS.index("TOWN"), len(FIELDS))
    width, height, _ = screenshot(display, window, os.path.join(work, "crosstab.png"))
    grid_box = (0, VIEW_TOP, width - GRID_MARGIN_RIGHT, height - GRID_MARGIN_FOOT)

    def town_lines(shown, box):
        """The lines of a town's label and its values: the lines of two
        clusters or more that start at the row band's left (the headings'
        line starts right of it)."""
        lines = [line for line in text_lines(shown, width, box) if len(line[1]) >= 2]
        left = min((clusters[0][0] for _, clusters in lines), default=0)
        return [line for line in lines if line[1][0][0] <= left + 8]

    crosstab = steady_shot(display, window, os.path.join(work, "crosstab.png"),
                           lambda shown: len(town_lines(shown, grid_box)) == len(towns))
    keep(work, "crosstab.png")
    lines = town_lines(crosstab, grid_box)
    if len(lines) != len(towns) or any(len(clusters) != 1 + len(ACROSS) for _, clusters in lines):
        fail(f"the crosstab shows the lines {lines}, not one per town with {len(ACROSS)} values "
             f"(see {work}/crosstab.png):\n{p.errors()}")
    # NAME's column made wider than an A5 page's width holds beside the
    # row band, so that the pages go across.
    headings = [line for line in text_lines(crosstab, width, grid_box) if len(line[1]) >= 2][0]
    widen_column(p, display, window, crosstab, width, 0, headings, WIDER)
    wide = steady_shot(display, window, os.path.join(work, "wide.png"),
                       lambda shown: (lambda ls: bool(ls) and ls[0][1][-1][1] - ls[0][1][0][0] > WIDER)(
                           town_lines(shown, grid_box)))
    keep(work, "wide.png")
    lines = town_lines(wide, grid_box)
    if not lines or lines[0][1][-1][1] - lines[0][1][0][0] <= WIDER:
        fail(f"dragging NAME's boundary did not widen the crosstab (see {work}/wide.png):\n{p.errors()}")
    choose_a5(p, display, window)

    file_menu(p, display, window, "v")

    def page_of(shown):
        """The previewed page: the bounds of the view's rows that hold 100
        white pixels or more (the crosstab's grey bands may cover most of
        its top rows), from the left where most of them start, less 2
        pixels at the sides and the foot."""
        rows = [(y, xs) for y in range(VIEW_TOP, height - GRID_MARGIN_FOOT)
                for xs in [[x for x in range(width - GRID_MARGIN_RIGHT) if at(shown, width, x, y) == WHITE]]
                if len(xs) >= 100]
        if not rows:
            return None
        left = collections.Counter(xs[0] for _, xs in rows).most_common(1)[0][0]
        right = max(xs[-1] for _, xs in rows) + 1
        return left + 2, rows[0][0], right - 2, rows[-1][0] - 2

    def values_on(shown):
        """The number of values beside each town on the shown page, one
        entry per town line (the town's label left out)."""
        box = page_of(shown)
        return [len(clusters) - 1 for _, clusters in town_lines(shown, box)] if box else []

    def a_page(shown):
        return shown != crosstab and len(values_on(shown)) == len(towns)

    def step(arrow_y):
        """A click on an arrow of the view's vertical bar (a page step)."""
        click(p, display, window, width - BAR_FROM_RIGHT, arrow_y)

    # The pages across one after the other, by the bar's down arrow, until
    # it shows no other page.
    shots = []
    shown = steady_shot(display, window, os.path.join(work, "page-1.png"), a_page)
    # Page Down (the document's frame holds the focus since Page Setup)
    # steps to the next page across, Page Up back to the first.
    p.keys(display, window, "Next")
    keyed = steady_shot(display, window, os.path.join(work, "key-next.png"), lambda s: s != shown and a_page(s))
    keep(work, "key-next.png")
    if keyed == shown or not a_page(keyed):
        fail(f"Page Down on the first page across did not show another page (see {work}/key-next.png):\n"
             f"{p.errors()}")
    p.keys(display, window, "Prior")
    keyed_back = steady_shot(display, window, os.path.join(work, "key-prior.png"), lambda s: s == shown)
    if keyed_back != shown:
        keep(work, "key-prior.png")
        fail(f"Page Up after Page Down did not show the first page across again (see {work}/key-prior.png):\n"
             f"{p.errors()}")
    while True:
        n = len(shots) + 1
        keep(work, f"page-{n}.png")
        if not a_page(shown):
            fail(f"preview page {n} across shows no line per town (see {work}/page-{n}.png):\n{p.errors()}")
        shots.append(shown)
        if n > len(ACROSS):
            fail(f"the preview went on past {len(ACROSS)} pages across:\n{p.errors()}")
        step(height - DOWN_ARROW_FROM_FOOT)
        following = steady_shot(display, window, os.path.join(work, f"page-{n + 1}.png"),
                                lambda s: s != shown and a_page(s))
        if following == shown:
            break
        if following in shots:
            fail(f"a step from page {n} across showed an earlier page again (see {work}/page-{n + 1}.png):\n"
                 f"{p.errors()}")
        shown = following
    if len(shots) < 2:
        fail(f"the crosstab's preview has one page across, not more (see {work}/page-1.png):\n{p.errors()}")
    if keyed != shots[1]:
        fail(f"Page Down showed another page than the second across (see {work}/key-next.png, "
             f"{work}/page-2.png):\n{p.errors()}")
    # Every page shows every town at its left with the same number of
    # values beside each: whole columns, none cut at the page's edge, and
    # the pages together show each column once.
    per_page = []
    for n, shot in enumerate(shots, 1):
        values = set(values_on(shot))
        if len(values) != 1 or 0 in values:
            fail(f"preview page {n} across shows {sorted(values)} values beside its towns, not one whole "
                 f"number of columns (see {work}/page-{n}.png):\n{p.errors()}")
        per_page.append(values.pop())
    if sum(per_page) != len(ACROSS):
        fail(f"the pages across show {per_page} columns, not the crosstab's {len(ACROSS)} once each "
             f"(see {work}/page-*.png):\n{p.errors()}")
    # The up arrow steps back to the page before the last.
    step(VIEW_TOP + UP_ARROW_BELOW_TOP)
    back = steady_shot(display, window, os.path.join(work, "back.png"), lambda s: s == shots[-2])
    if back != shots[-2]:
        keep(work, "back.png")
        fail(f"the up arrow on the last page across did not show the page before it (see {work}/back.png):\n"
             f"{p.errors()}")


    # File > Print over the pages: the PDF has the pages the preview
    # stepped through, on A5, each with every town and the headings of the
    # columns the previewed page showed values of, the pages together each
    # heading once, in order.
    pdf, _ = print_to_pdf(p, display, window, printed, towns[0].split()[0])
    if os.environ.get("KST_KEEP_SHOTS"):
        shutil.copy(pdf, os.environ["KST_KEEP_SHOTS"])
    pages, size = pdf_pages(pdf)
    if not size or abs(size[0] - A5_POINTS[0]) > 1 or abs(size[1] - A5_POINTS[1]) > 1:
        fail(f"the pages printed from the preview are {size} points, not A5 {A5_POINTS} (see {pdf}):\n"
             f"{p.errors()}")
    if len(pages) != len(shots):
        fail(f"the print has {len(pages)} pages, the preview stepped through {len(shots)} (see {pdf}):\n"
             f"{p.errors()}")
    headings = []
    for n, (page, columns) in enumerate(zip(pages, per_page), 1):
        on_page = [field for field in ACROSS if field in page.split()]
        headings += on_page
        missing = [town for town in towns if town not in page]
        if missing or len(on_page) != columns:
            fail(f"printed page {n} heads the columns {on_page} and lacks the towns {missing}; the previewed "
                 f"page showed {columns} columns (see {pdf}, {work}/page-{n}.png):\n{page}\n{p.errors()}")
    if headings != ACROSS:
        fail(f"the printed pages head their columns {headings}, not each of {ACROSS} once in order "
             f"(see {pdf}):\n{p.errors()}")

def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_crosstab_preview_across_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    if not shutil.which("pdftotext") or not shutil.which("pdfinfo"):
        fail("pdftotext or pdfinfo is missing (package poppler-utils)")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-crosstab-across-") as work:
            samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
            table = copy_samples(samples, os.path.join(work, "table"))
            customers = read_table(table)
            printed = pdf_printer(work)
            p = Program(program, display, work, [table])
            p.wait_idle()
            window = frame_window(display)
            make_worksheet(p, display, window, work, "Towns", FIELD_KEYS)
            across_case(p, display, window, work, customers, printed)
            exit_without_saving(p, display, window)
    finally:
        stop_xvfb(xvfb)


if __name__ == "__main__":
    main()
    print("grid crosstab preview across end to end: ok")
