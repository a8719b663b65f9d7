#!/usr/bin/python3
"""End-to-end test of the document and view script classes in the real
program on a private X server.

    e2e_test.py PROGRAM

A document (tests/data/last.ksr, the worksheet fixture's five customers)
whose Application module runs `document.Window.LastRecord` from its
DocumentOpened handler is given on the command line: the form it opens on
shows the last customer, exactly what Records > Last Record shows after
Records > First Record has gone to the first (screenshots saved); File > Exit then ends the program
with exit code 0 without asking to save, and the document file is left as
it was.

A second document (tests/data/pages.ksr) opens on a two-page form whose
Form module shows "Page " & PageTo from its PageSwitch handler: a click on
the status bar's next-page pane moves the form to its second page and the
handler's message box appears (screenshot saved); after it is closed, the
previous-page pane goes back and a box for page 1 appears, which looks
different.

A third (tests/data/columns.ksr) has a worksheet "Columns" whose module
shows "Column " & ColumnLabel from its SelectColumn handler: shown through
View > Views, a click on its first column's heading and then on its
second's each bring the handler's box, and the two look different; a
name typed into a Name cell and Enter bring its CellDataChange handler's
box. A fourth (tests/data/focus.ksr) has a worksheet "Cells" whose module
shows "Cell " & ColumnLabel from its CellGetFocus handler: clicks into
cells of two columns each bring the handler's box, and the two look
different. A fifth (tests/data/click.ksr) has a red rectangle on its form whose
module sets the Last Name field box's Text to "Clicked" from its click
handler: a click on the rectangle changes the field on the screen (outside
the rectangle; screenshots saved), and after File > Exit the customers'
table holds "Clicked" in the first customer's Name. A sixth
(tests/data/button.ksr) does the same with a red button whose Click
handler sets the field. A seventh (tests/data/keys.ksr) has the "Last
Name" field box filled red, whose KeyPress handler sets overrideDefault
for "x": a click into the box, its name erased and "QxQ" typed show "QQ",
and after a click on the form and File > Exit the first customer's Name
holds "QQ", never the x.

A missing tool fails the test and names the package that brings it.
"""

import importlib.util
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import answer_scripts_question, check_tools, fail, screenshot, start_xvfb, xdotool  # noqa: E402

# The program's end-to-end helpers (the program under test, its frame,
# settled screenshots, keys, File > Exit) are the shell's.
_spec = importlib.util.spec_from_file_location(
    "winmgr_e2e", os.path.join(ROOT, "kestrane", "winmgr", "tests", "e2e_test.py"))
winmgr_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(winmgr_e2e)

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")


def handler_box(display, window, work, act, name, what):
    """Does act (the user's step); the message box that a script's handler
    then shows, its pixels saved as work/name.png, closed again with
    Return. what names the box in failures."""
    before = winmgr_e2e.shown_windows(display)
    act()
    box = winmgr_e2e.wait_new_window(display, before, f"{what} ({name})")
    time.sleep(0.5)
    pixels = screenshot(display, box, os.path.join(work, name + ".png"))[2]
    winmgr_e2e.press_closing_key(display, "Return")
    winmgr_e2e.wait_window_gone(display, box, f"{what} ({name})")
    return pixels


def distinct_boxes(p, work, box, cases, what):
    """box(argument, name) for each (argument, name) of the two cases: the
    boxes' pixels, which must differ (what names them in the failure)."""
    shown = [box(argument, name) for argument, name in cases]
    if shown[0] == shown[1]:
        fail(f"the boxes for {what} look alike (see {work}/{cases[0][1]}.png and {work}/{cases[1][1]}.png):\n"
             f"{p.errors()}")
    return shown


def start_on(program, display, work, document, tables):
    """The program started on a copy in work of the fixture document (and
    its tables): the program and its frame window."""
    os.makedirs(work)
    for name in (document,) + tables:
        shutil.copy(os.path.join(DATA, name), work)
    os.environ.pop("KESTRANE_MULTITHREAD", None)
    p = winmgr_e2e.Program(program, display, work, [os.path.join(work, document)])
    # A document from elsewhere: its scripts run once the user says so.
    answer_scripts_question(display, True)
    p.wait_idle()
    window = winmgr_e2e.frame_window(display)
    time.sleep(1)
    return p, window


def click_at(display, window, x, y):
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")


def run_last_record(program, display, work):
    os.makedirs(work)
    for name in ("last.ksr", "Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    document = os.path.join(work, "last.ksr")
    with open(document, "rb") as f:
        before = f.read()
    os.environ.pop("KESTRANE_MULTITHREAD", None)
    p = winmgr_e2e.Program(program, display, work, [document])
    answer_scripts_question(display, True)
    p.wait_idle()
    window = winmgr_e2e.frame_window(display)
    time.sleep(1)

    def shot(name, wanted=lambda shown: True):
        return winmgr_e2e.settled_shot(display, window, work, name, wanted)

    opened = shot("opened")
    p.keys(display, window, "alt+r", "f")
    first = shot("first", lambda shown: shown != opened)
    if first == opened:
        fail(f"the document did not open on its last customer: Records > First Record changed nothing "
             f"(see {work}/opened.png):\n{p.errors()}")
    p.keys(display, window, "alt+r", "l")
    last = shot("last", lambda shown: shown == opened)
    if last != opened:
        fail(f"the form the document opened on is not its last customer (see {work}/opened.png and "
             f"{work}/last.png):\n{p.errors()}")
    winmgr_e2e.exit_cleanly(p, display, window)
    with open(document, "rb") as f:
        if f.read() != before:
            fail("the program wrote the document although nothing asked it to")


# The status bar's browse panes before the page panes, in bar heights (the
# language module's layout rows 14-18: zoom, mode, previous record, record,
# next record; rows 15 and 17 take their widths from texts 13016 and
# 13018), and the bar's height in pixels: the previous-page pane follows
# them, then the page number (two wide), then the next-page pane.
PANES_BEFORE_PAGES = 3 + 5 + 1 + 4 + 1
BAR_HEIGHT = 20
FRAME_BORDER = 4


def run_page_switch(program, display, work):
    p, window = start_on(program, display, work, "pages.ksr", ("Customers.dbf", "Orders.dbf"))
    width, height, _ = screenshot(display, window, os.path.join(work, "opened.png"))
    pane_y = height - FRAME_BORDER - BAR_HEIGHT // 2

    def page_box(pane, name):
        """Clicks a page pane; the form's PageSwitch box."""
        x = FRAME_BORDER + (PANES_BEFORE_PAGES + pane) * BAR_HEIGHT + BAR_HEIGHT // 2
        return handler_box(display, window, work, lambda: click_at(display, window, x, pane_y), name,
                           "the form's PageSwitch box")

    distinct_boxes(p, work, page_box, ((3, "page2"), (0, "page1")), "page 2 and page 1")
    winmgr_e2e.exit_cleanly(p, display, window)


def start_on_worksheet(program, display, work, document, least_rows):
    """The program started on a copy of a fixture document over the
    customers, which opens on its form; View > Views shows its worksheet
    (screenshot saved), which must show two columns and least_rows rows:
    the program, its frame, and the columns' and rows' pixel spans."""
    p, window = start_on(program, display, work, document, ("Customers.dbf",))
    opened = winmgr_e2e.settled_shot(display, window, work, "opened")
    winmgr_e2e.choose_view(p, display, window, ("Down", "Return"))
    sheet = winmgr_e2e.settled_shot(display, window, work, "sheet", lambda shown: shown != opened)
    width, height, _ = screenshot(display, window, os.path.join(work, "sheet.png"))
    columns, rows = winmgr_e2e.grid_geometry(sheet, width, height)
    if len(columns) < 2 or len(rows) < least_rows:
        fail(f"the worksheet shows columns {columns} and rows {rows[:3]} (see {work}/sheet.png):\n{p.errors()}")
    return p, window, columns, rows


# How far above the first record row a heading is clicked: inside the
# column header band, clear of the row's grid line.
HEADING_ABOVE_ROW = 8


def run_worksheet_events(program, display, work):
    """columns.ksr opens on its form; View > Views > Columns shows its
    worksheet, whose module shows "Column " & ColumnLabel from its
    SelectColumn handler: a click on the first column's heading brings the
    handler's box (screenshot saved), and after it is closed a click on the
    second heading brings a box that looks different; a name typed into the
    first customer's Name cell and Enter bring the CellDataChange
    handler's box."""
    p, window, columns, rows = start_on_worksheet(program, display, work, "columns.ksr", 1)

    def heading_box(column, name):
        """Clicks a column's heading; the worksheet's SelectColumn box."""
        left, right = columns[column]
        y = rows[0][0] - HEADING_ABOVE_ROW
        return handler_box(display, window, work, lambda: click_at(display, window, (left + right) // 2, y), name,
                           "the worksheet's SelectColumn box")

    first, second = distinct_boxes(p, work, heading_box, ((0, "column1"), (1, "column2")),
                                   "the first and second headings")
    # A name typed into the first customer's Name cell and Enter: the
    # CellDataChange handler's box.
    left, right = columns[1]
    top, bottom = rows[0]
    click_at(display, window, (left + right) // 2, (top + bottom) // 2)
    time.sleep(0.5)
    xdotool(display, "type", "--window", window, "Zed")
    time.sleep(0.5)
    changed = handler_box(display, window, work, lambda: xdotool(display, "key", "--window", window, "Return"),
                          "changed", "the worksheet's CellDataChange box")
    if changed in (first, second):
        fail(f"the CellDataChange box looks like a heading's (see {work}/changed.png):\n{p.errors()}")
    winmgr_e2e.exit_cleanly(p, display, window)


def run_cell_focus(program, display, work):
    """focus.ksr opens on its form; View > Views > Cells shows its
    worksheet, whose module shows "Cell " & ColumnLabel from its
    CellGetFocus handler: a click into the first customer's cell of the
    second column brings the handler's box (screenshot saved), and after it
    is closed a click into the second customer's cell of the first column
    brings a box that looks different."""
    p, window, columns, rows = start_on_worksheet(program, display, work, "focus.ksr", 2)

    def cell_box(cell, name):
        """Clicks into a cell (column, row); the worksheet's CellGetFocus box."""
        (left, right), (top, bottom) = columns[cell[0]], rows[cell[1]]
        return handler_box(display, window, work,
                           lambda: click_at(display, window, (left + right) // 2, (top + bottom) // 2), name,
                           "the worksheet's CellGetFocus box")

    distinct_boxes(p, work, cell_box, (((1, 0), "cell2"), ((0, 1), "cell1")), "cells of two columns")
    winmgr_e2e.exit_cleanly(p, display, window)


RED = bytes((255, 0, 0))


def box_of(pixels, width, height, rgb):
    """The (left, top, right, bottom) of the pixels of colour rgb, or None."""
    found = [i // 3 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == rgb]
    if not found:
        return None
    xs = [i % width for i in found]
    ys = [i // width for i in found]
    return min(xs), min(ys), max(xs), max(ys)


def click_red(program, display, work, document, what):
    """The program started on the document; a click in the middle of the
    red object (what) its form shows: the program, its frame, the pixels
    and width of the form as opened, and the object's box."""
    p, window = start_on(program, display, work, document, ("Customers.dbf", "Orders.dbf"))
    width, height, opened = screenshot(display, window, os.path.join(work, "opened.png"))
    red = box_of(opened, width, height, RED)
    if not red:
        fail(f"the form shows no red {what} (see {work}/opened.png):\n{p.errors()}")
    left, top, right, bottom = red
    click_at(display, window, (left + right) // 2, (top + bottom) // 2)
    return p, window, opened, width, red


def run_click_handler(program, display, work, document="click.ksr", what="rectangle"):
    """The document (click.ksr) opens on its form; a click on its red
    object (a rectangle; a button in button.ksr) runs the object's click
    handler, which puts "Clicked" into the Last Name field: the screen
    changes outside the object, and the table holds the text once the
    program has ended."""
    p, window, opened, width, (left, top, right, bottom) = click_red(program, display, work, document, what)
    clicked = winmgr_e2e.settled_shot(display, window, work, "clicked", lambda shown: shown != opened)
    changed = [i // 3 for i in range(0, len(opened), 3) if opened[i:i + 3] != clicked[i:i + 3]]
    outside = [i for i in changed if not (left <= i % width <= right and top <= i // width <= bottom)]
    if not outside:
        fail(f"the click changed nothing beside the {what} (see {work}/opened.png and {work}/clicked.png):\n"
             f"{p.errors()}")
    winmgr_e2e.exit_cleanly(p, display, window)
    with open(os.path.join(work, "Customers.dbf"), "rb") as f:
        if b"Clicked" not in f.read():
            fail(f"the customers' table does not hold the text the handler set:\n{p.errors()}")


def run_key_handler(program, display, work):
    """keys.ksr opens on its form; "QxQ" typed into its red Last Name box
    reaches the field without the x, which the box's KeyPress handler
    stops."""
    p, window, opened, _, (left, top, right, bottom) = click_red(program, display, work, "keys.ksr", "field box")
    time.sleep(0.5)
    # The box is narrow: its name gives way first.
    xdotool(display, "key", "End", "BackSpace", "BackSpace", "BackSpace")
    xdotool(display, "type", "QxQ")
    # The handler's first run compiles the box's module: the keys after it
    # wait; the screen is taken once it has stopped changing.
    typed = winmgr_e2e.settled_shot(display, window, work, "typed", lambda shown: shown != opened)
    for _ in range(20):
        time.sleep(0.5)
        _, _, again = screenshot(display, window, os.path.join(work, "typed.png"))
        if again == typed:
            break
        typed = again
    # The field's x would be stopped: File > Exit goes from the form.
    click_at(display, window, (left + right) // 2 + 300, (top + bottom) // 2 + 100)
    time.sleep(0.5)
    winmgr_e2e.exit_cleanly(p, display, window)
    with open(os.path.join(work, "Customers.dbf"), "rb") as f:
        table = f.read()
    if b"QQ" not in table or b"QxQ" in table:
        fail(f"the typed text did not reach the field without its x (see {work}/typed.png):\n{p.errors()}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-scriptobj-e2e-") as work:
            run_last_record(program, display, os.path.join(work, "last"))
            run_page_switch(program, display, os.path.join(work, "pages"))
            run_worksheet_events(program, display, os.path.join(work, "columns"))
            run_cell_focus(program, display, os.path.join(work, "focus"))
            run_click_handler(program, display, os.path.join(work, "click"))
            run_click_handler(program, display, os.path.join(work, "button"), "button.ksr", "button")
            run_key_handler(program, display, os.path.join(work, "keys"))
            if os.environ.get("KESTRANE_E2E_KEEP"):
                shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: document and view script classes: passed")


if __name__ == "__main__":
    main()
