#!/usr/bin/python3
"""End-to-end test of File > Define Fields in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_fields_test.py PROGRAM

On a copy of the sample customers table, File > Define Fields opens the
field-definition dialog; a click on the name cell of the empty row behind
the table's fields edits it and REGION is typed as its name (the row
becomes text of 10). Tab stays in the grid: it ends the edit and
goes on to the type (kept); the size is clicked and 12 typed there; OK
commits that change too. The screenshot of the dialog shows the
new row; OK applies it, and the table read back from the file has a text
field REGION of 12 characters after the sample's fields, its records kept;
the add-field window ("Add Fields") opens with the new field.
A formula field is defined through the type list with the keyboard: the
empty row's name typed, Tab to its type, Alt+Down opens its list, Home
(its first entry) and Return take Formula: the dialog stays open and shows the
formula page at once (the option area opens below the grid). OK makes the
field: the add-field window opens with it.
Print in the dialog, with the PDF printer as the default one, and Return
in the print dialog: the PDF holds the table's name and its fields' names
(pdftotext), and the dialog stays open.
Then, in a program started without a document, File > New Database...
names a new table in the Save As dialog, and OK in the field-definition
dialog writes it with the first template's fields.
Control positions come from the template's sizes in dialog units
(kestrane/res/kestrane_fielddef.rc, template 32691) and the dialog window.
"""

import os
import subprocess
import sys
import tempfile
import time

import dbfread

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "datadlg", "tests"))
from xsession import check_tools, fail, idle_count, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (Program, click, exit_through_menu, file_dialog, frame_window, mul_div,  # noqa: E402
                      pdf_printer, read_table, settled_shot, wait_window, wait_window_gone)
from e2e_exchange_test import CAPTION, open_dialog, start_on_sample  # noqa: E402

# Template 32691 in dialog units: its width; the bottom of the options
# button (125), which the closed dialog ends 18 pixels below; the grid's
# top left (placeholder 128); OK.
DIALOG_WIDE = 340
OPTIONS_BOTTOM = 150
GRID = (6, 32)
OPTIONS_COLUMN = 230
OK = (284, 4)
PRINT = (284, 80)
BLACK = bytes((0, 0, 0))
DARK = bytes((128, 128, 128))
LIGHT = bytes((192, 192, 192))


def layout(display, dialog, png):
    """A function from dialog units to window pixels: the client area lies
    in a frame as thick on every side, below the caption; its width gives
    the horizontal unit, its height (the closed option area) the vertical."""
    width, height, pixels = screenshot(display, dialog, png)
    bx = max(b for b in range(1, width) if mul_div(DIALOG_WIDE, b, 4) <= width)
    frame = (width - mul_div(DIALOG_WIDE, bx, 4)) // 2
    x = width * 3 // 4
    caption = [y for y in range(height // 3) if pixels[3 * (y * width + x):3 * (y * width + x) + 3] == CAPTION]
    if not caption:
        fail(f"the dialog shows no active caption (see {png})")
    top = caption[-1] + 1
    by = max(b for b in range(1, height) if mul_div(OPTIONS_BOTTOM, b, 8) + 18 <= height - frame - top)

    def at(ux, uy):
        return frame + mul_div(ux, bx, 4), top + mul_div(uy, by, 8)

    return at


def grid_cells(pixels, width, height, gx, gy, probe):
    """The centres of the grid's rows (y) and of its columns (x), in window
    pixels: below the heading's dark bottom line, between light lines."""
    def colour(x, y):
        return pixels[3 * (y * width + x):3 * (y * width + x) + 3]

    heading = next((y for y in range(gy, height) if colour(probe, y) == DARK), None)
    if heading is None:
        return None
    # One-pixel lines only: the dialog's face below the grid is as light.
    lines = [y for y in range(heading + 1, height - 1)
             if colour(probe, y) == LIGHT and colour(probe, y - 1) != LIGHT and colour(probe, y + 1) != LIGHT]
    tops = [heading + 1] + [y + 1 for y in lines]
    rows = [(a + b) // 2 for a, b in zip(tops, lines)]
    if not rows:
        return None
    # The last row ends where the grid's empty area begins: as high as the
    # others.
    rows.append(rows[-1] + (tops[1] - tops[0]))
    if len(rows) < 2:
        return None
    # Across the second row (the first holds the current cell's frame): the
    # row headings' light block, then one-pixel light lines between columns.
    y = rows[1]
    light = {x for x in range(gx, width) if colour(x, y) == LIGHT}
    if not light:
        return None
    start = min(light)
    while start + 1 in light:
        start += 1
    lines = [x for x in sorted(light) if x > start and x - 1 not in light and x + 1 not in light]
    bounds = [start] + lines
    columns = [(a + b) // 2 for a, b in zip(bounds, bounds[1:])]
    return rows, columns


def shown(display, window):
    code, out = xdotool(display, "search", "--onlyvisible", "--name", "^Add Fields$")
    return code == 0 and window in out.split()


def key(p, display, *keys):
    seen = idle_count(p.idle_file)
    for k in keys:
        xdotool(display, "key", k)
        time.sleep(0.2)
    p.wait_idle(seen)


def exit_declining_save(p, display, window):
    """The document may count as changed: Exit, and No to saving it; the
    program ends with exit code 0."""
    exit_through_menu(display, window)
    time.sleep(1.0)
    if p.proc.poll() is None:
        xdotool(display, "key", "n")
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code}:\n{p.errors()}")


def run_new_database(program, display, work):
    """File > New Database... names a new table in the Save As dialog; the
    field-definition dialog opens with the first template's fields, and OK
    writes the table with them (read back with python3-dbfread)."""
    p = Program(program, display, work, [])
    p.wait_idle()
    window = frame_window(display)
    table = os.path.join(work, "people.dbf")
    file_dialog(p, display, window, ("alt+f", "b"), "Save As", table)
    dialog = wait_window(display, "^Define Fields", "the Define Fields dialog")
    time.sleep(0.5)
    at = layout(display, dialog, os.path.join(work, "new.png"))
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dialog, *map(str, at(OK[0] + 25, OK[1] + 7)))
    xdotool(display, "click", "1")
    wait_window_gone(display, dialog, "the Define Fields dialog")
    p.wait_idle(seen)
    got = [f.name for f in dbfread.DBF(table).fields] if os.path.exists(table) else []
    if got[:3] != ["Title", "FirstName", "LastName"]:
        fail(f"the new table has the fields {got} (see {work}/new.png):\n{p.errors()}")
    exit_declining_save(p, display, window)


def dialog_height(display, dialog):
    code, out = xdotool(display, "getwindowgeometry", "--shell", dialog)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line) if code == 0 else {}
    return int(values.get("HEIGHT", 0))


def run_formula_by_keyboard(program, display, work):
    """A formula field chosen in the open type list with the keyboard."""
    p, window, table, _, _ = start_on_sample(program, display, work)
    names = [f.name for f in dbfread.DBF(table).fields]
    dialog = open_dialog(p, display, window, ("alt+f", "d"), "Define Fields")
    at = layout(display, dialog, os.path.join(work, "dialog.png"))
    gx, gy = at(*GRID)
    width, height, pixels = screenshot(display, dialog, os.path.join(work, "grid.png"))
    cells = grid_cells(pixels, width, height, gx, gy, at(OPTIONS_COLUMN, GRID[1])[0])
    if not cells or len(cells[0]) <= len(names):
        fail(f"the grid shows no rows and columns (see {work}/grid.png):\n{p.errors()}")
    rows, columns = cells
    closed = dialog_height(display, dialog)
    click(p, display, dialog, columns[0], rows[len(names)])
    xdotool(display, "type", "--delay", "40", "TWICE")
    time.sleep(0.3)
    key(p, display, "Tab", "alt+Down")
    time.sleep(0.5)
    screenshot(display, dialog, os.path.join(work, "types.png"))
    key(p, display, "Home", "Return")
    time.sleep(1)
    code, _ = xdotool(display, "search", "--onlyvisible", "--name", "^Define Fields")
    if code != 0:
        fail(f"Return in the open type list closed the dialog (see {work}/types.png):\n{p.errors()}")
    settled_shot(display, dialog, work, "formula", lambda now: dialog_height(display, dialog) > closed)
    if dialog_height(display, dialog) <= closed:
        fail(f"Formula chosen shows no formula page (the dialog stays {closed} high; see {work}/formula.png, "
             f"{work}/types.png):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dialog, *map(str, at(OK[0] + 25, OK[1] + 7)))
    xdotool(display, "click", "1")
    wait_window_gone(display, dialog, "the Define Fields dialog")
    p.wait_idle(seen)
    listing = wait_window(display, "^Add Fields$", "the add-field window with the formula field")
    if not shown(display, listing):
        fail(f"the add-field window is not shown:\n{p.errors()}")
    exit_declining_save(p, display, window)


def run_print_field_list(program, display, work):
    """Print in the dialog puts the field list on paper: the PDF names the
    table and each of its fields (pdftotext)."""
    printed = pdf_printer(work)
    p, window, table, _, _ = start_on_sample(program, display, work)
    names = [f.name for f in dbfread.DBF(table).fields]
    dialog = open_dialog(p, display, window, ("alt+f", "d"), "Define Fields")
    at = layout(display, dialog, os.path.join(work, "dialog.png"))
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dialog, *map(str, at(PRINT[0] + 25, PRINT[1] + 7)))
    xdotool(display, "click", "1")
    asked = wait_window(display, "^Print", "the print dialog of Define Fields")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", asked)
    xdotool(display, "key", "--window", asked, "Return")
    wait_window_gone(display, asked, "the print dialog of Define Fields")
    deadline = time.time() + 30
    text = ""
    while time.time() < deadline:
        pdfs = [n for n in os.listdir(printed) if n.endswith(".pdf")]
        if pdfs:
            text = subprocess.run(["pdftotext", "-layout", os.path.join(printed, pdfs[0]), "-"],
                                  capture_output=True, text=True).stdout
            if all(n in text for n in names):
                break
        time.sleep(0.3)
    # The heading's wide letters may come out of pdftotext with a space
    # between them: the names are looked for in the text without spaces.
    letters = "".join(text.split()).lower()
    missing = [n for n in [os.path.basename(table)] + names if n.lower() not in letters]
    if missing:
        fail(f"the printed field list lacks {missing} (printed: {os.listdir(printed)}):\n{text}\n{p.errors()}")
    code, _ = xdotool(display, "search", "--onlyvisible", "--name", "^Define Fields")
    if code != 0:
        fail(f"printing closed the Define Fields dialog:\n{p.errors()}")
    xdotool(display, "windowfocus", "--sync", dialog)
    key(p, display, "Escape")
    wait_window_gone(display, dialog, "the Define Fields dialog")
    exit_declining_save(p, display, window)


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_fields_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-fields-") as work:
            p, window, table, _, _ = start_on_sample(program, display, work)
            before = read_table(table)
            names = [f.name for f in dbfread.DBF(table).fields]
            dialog = open_dialog(p, display, window, ("alt+f", "d"), "Define Fields")
            at = layout(display, dialog, os.path.join(work, "dialog.png"))
            # The grid's cells from its lines: the heading ends in a dark
            # line, rows and columns are parted by light ones.
            gx, gy = at(*GRID)
            width, height, pixels = screenshot(display, dialog, os.path.join(work, "grid.png"))
            # Rows are found in the options column, where no cell is current.
            cells = grid_cells(pixels, width, height, gx, gy, at(OPTIONS_COLUMN, GRID[1])[0])
            if not cells or len(cells[0]) <= len(names) or len(cells[1]) < 3:
                fail(f"the grid shows no rows and columns (see {work}/grid.png):\n{p.errors()}")
            rows, columns = cells
            row = len(names)  # the empty row behind the table's fields
            # A click on the empty row's name cell edits it at once; Tab ends
            # the edit and goes on to the type; then the size is clicked and
            # edited.
            click(p, display, dialog, columns[0], rows[row])
            xdotool(display, "type", "--delay", "40", "REGION")
            time.sleep(0.3)
            key(p, display, "Tab")
            click(p, display, dialog, columns[2], rows[row])
            xdotool(display, "type", "--delay", "40", "12")
            time.sleep(0.3)
            # The new row's name cell shows its name (a loaded machine may
            # show it a moment after the edit).
            top, bottom = rows[row] - 6, rows[row] + 6

            def name_ink(pixels):
                return sum(1 for y in range(top, bottom) for x in range(columns[0] - 30, columns[0] + 30)
                           if pixels[3 * (y * width + x):3 * (y * width + x) + 3] == BLACK)

            shot = settled_shot(display, dialog, work, "defined", lambda now: name_ink(now) >= 20)
            if name_ink(shot) < 20:
                fail(f"the new row shows no name (see {work}/defined.png):\n{p.errors()}")
            seen = idle_count(p.idle_file)
            xdotool(display, "mousemove", "--window", dialog, *map(str, at(OK[0] + 25, OK[1] + 7)))
            xdotool(display, "click", "1")
            wait_window_gone(display, dialog, "the Define Fields dialog")
            p.wait_idle(seen)
            fields = dbfread.DBF(table).fields
            got = [(f.name, f.type, f.length) for f in fields]
            if [g[0] for g in got] != names + ["REGION"] or got[-1] != ("REGION", "C", 12):
                fail(f"the table has the fields {got} (see {work}/defined.png):\n{p.errors()}")
            after = read_table(table)
            if [r["NAME"] for r in after] != [r["NAME"] for r in before]:
                fail(f"the records changed: {len(before)} before, {len(after)} after:\n{p.errors()}")
            # The field made new shows in the add-field window, opened over
            # the form in design with only the new fields listed.
            listing = wait_window(display, "^Add Fields$", "the add-field window with the new field")
            if not shown(display, listing):
                fail(f"the add-field window is not shown:\n{p.errors()}")
            exit_declining_save(p, display, window)
            created = os.path.join(work, "new")
            os.makedirs(created)
            run_new_database(program, display, created)
            formula = os.path.join(work, "formula")
            os.makedirs(formula)
            run_formula_by_keyboard(program, display, formula)
            paper = os.path.join(work, "print")
            os.makedirs(paper)
            run_print_field_list(program, display, paper)
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
