#!/usr/bin/python3
"""End-to-end test of File > Export and File > Import in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_exchange_test.py PROGRAM

On the sample customers table a find of one town narrows the records; File
> Export, the type Delimited Text, NAME and TOWN clicked in the field list,
Add, a file name and OK, then the first line of names asked for in the text
options: the file holds the names and exactly the found customers' two
fields. Then in a copy of the sample File > Import of that file (names in
its first line) opens the field-mapping dialog; CUSTNO, which the file's
fields stand opposite by position, is moved down twice, so that both rows
pair NAME and TOWN with themselves (the screenshot shows both transfer marks
and the same names on either side); OK adds the two records, which the table
holds afterwards, and Records > Last Record shows one of them on the form; File > Exit asks
whether to save the untitled document, and No ends the program. Last, a
spreadsheet's ".csv" export (no line of names) imported with the options
and the mapping as offered brings every value: its dates in the user's
order, its true/false words and its notes into the memo field.
Control positions come from the dialog templates' sizes in dialog units
(kestrane/res/kestrane_textfiles.rc) and the dialog windows' sizes.
"""

import datetime
import os
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import check_tools, fail, idle_count, screenshot, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (HIGHLIGHT, Program, click, copy_samples, dark_pixels, exit_cleanly,  # noqa: E402
                      exit_without_saving, frame_window, mul_div, read_table, sample_customers, settled_shot, shot_until,
                      shown_windows, value_bands, wait_for, wait_new_window, wait_window, wait_window_gone)

TOWN = "Dunmere"
CAPTION = bytes((0, 0, 128))  # the caption of the active dialog
# The export dialog (template 32737), in dialog units: its size; the field
# list (231), Add (232) and OK; the type box (1136).
EXPORT_UNITS = (400, 150)
EXPORT_FIELDS = (188, 22)
EXPORT_ADD = (272, 40)
EXPORT_OK = (344, 112)
EXPORT_TYPES = (6, 120)
# The field-mapping dialog (template 32692): its size; the source list
# (103), the transfer marks (104), the target list (105), Down (142), OK.
MAP_UNITS = (330, 200)
MAP_SOURCES = (6, 42)
MAP_MARKS = (108, 42)
MAP_TARGETS = (136, 42)
MAP_LIST_WIDTHS = (100, 26, 100)  # sources, marks, targets
# The dialog draws its rows: as high as the transfer mark's picture (16
# pixels) or a line of the dialog font + 2; a marked row shows the green
# of that picture.
MARK_PICTURE_HEIGHT = 16
ARROW = bytes((0, 128, 64))
MAP_DOWN = (168, 166)
MAP_OK = (270, 6)


def dialog_layout(display, dialog, units_wide, units_high, png):
    """Where a dialog's controls lie on its X window: a dialog unit is a
    quarter of the dialog font's average width across and an eighth of its
    height down; the client area lies in a frame as thick on every side,
    below the caption (the rows of the caption's colour). A function from
    dialog units to window pixels, and the height of a list's row."""
    width, height, pixels = screenshot(display, dialog, png)
    bx = max(b for b in range(1, width) if mul_div(units_wide, b, 4) <= width)
    frame = (width - mul_div(units_wide, bx, 4)) // 2
    x = width * 3 // 4
    caption = [y for y in range(height // 3) if pixels[3 * (y * width + x):3 * (y * width + x) + 3] == CAPTION]
    if not caption:
        fail(f"the dialog shows no active caption (see {png})")
    top = caption[-1] + 1
    by = max(b for b in range(1, height) if mul_div(units_high, b, 8) <= height - frame - top)

    def at(ux, uy):
        return frame + mul_div(ux, bx, 4), top + mul_div(uy, by, 8)

    return at, by


def open_dialog(p, display, window, keys, title):
    """The keys on the main window open the dialog of title; its window,
    once the program waits in it."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    for key in keys:
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)
    dialog = wait_window(display, f"^{title}$", f"the {title} dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    return dialog


def text_options_with_names(p, display):
    """The delimited-text options asked when the name is taken: the first
    line holds the names (Alt+F), OK."""
    options = wait_window(display, "^Delimited Text Options$", "the Delimited Text Options dialog")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", options)
    xdotool(display, "key", "alt+f")
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "Return")
    wait_window_gone(display, options, "the Delimited Text Options dialog")
    p.wait_idle(seen)


def start_on_sample(program, display, work):
    """The program on a copy of the sample table in work, once its form
    shows the first customer: (program, main window, table, the window's
    width, the rows of the CUSTNO, NAME and TOWN values)."""
    table = copy_samples(os.path.join(os.path.dirname(os.path.abspath(program)), "samples"), work)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    width, height, _ = screenshot(display, window, os.path.join(work, "start.png"))
    start = settled_shot(display, window, work, "start", lambda shown: len(value_bands(shown, width, height)) >= 3)
    bands = value_bands(start, width, height)
    if len(bands) < 3:
        fail(f"the form shows no CUSTNO, NAME and TOWN values (see {work}/start.png):\n{p.errors()}")
    return p, window, table, width, bands


def run_export(program, display, work):
    """The found customers of TOWN exported as delimited text; the file."""
    p, window, table, _, bands = start_on_sample(program, display, work)
    found = [(n, t) for n, t in sample_customers(table) if t == TOWN]
    if len(found) < 2 or len(found) == len(sample_customers(table)):
        fail(f"the sample table holds {len(found)} customers in {TOWN}: the find would show nothing")
    town_y = sum(bands[2]) // 2
    # Find > Find, the town typed into TOWN, Enter.
    p.keys(display, window, "alt+i", "f")
    click(p, display, window, 120, town_y)
    xdotool(display, "type", TOWN)
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "Return")
    p.wait_idle(seen)
    time.sleep(0.5)

    dialog = open_dialog(p, display, window, ("alt+f", "e"), "Export")
    png = os.path.join(work, "export.png")
    at, row_height = dialog_layout(display, dialog, *EXPORT_UNITS, png)
    # The type box drops its list (a window of its own); Delimited Text is
    # its second entry, one highlighted entry's height below the first.
    before = shown_windows(display)
    click(p, display, dialog, *at(EXPORT_TYPES[0] + 60, EXPORT_TYPES[1] + 5))
    drop = wait_new_window(display, before, "the type box's list")
    drop_png = os.path.join(work, "types.png")
    drop_width, drop_height, _ = screenshot(display, drop, drop_png)
    drop_pixels = shot_until(display, drop, drop_png, lambda shown: HIGHLIGHT in shown)
    rows = [y for y in range(drop_height) if drop_pixels[3 * (y * drop_width + 4):3 * (y * drop_width + 5)] == HIGHLIGHT]
    if not rows:
        fail(f"the type list shows no chosen entry (see {drop_png}):\n{p.errors()}")
    entry = rows[-1] - rows[0] + 1
    click(p, display, drop, 10, rows[0] + entry + entry // 2)
    wait_window_gone(display, drop, "the type box's list")
    # NAME and TOWN, the second and third fields of the list, then Add.
    left, top = at(*EXPORT_FIELDS)
    for row in (1, 2):
        click(p, display, dialog, left + 20, top + 2 + row_height * row + row_height // 2)
    click(p, display, dialog, *at(EXPORT_ADD[0] + 20, EXPORT_ADD[1] + 7))
    # The name: the file name field has the focus when the dialog opens;
    # clicked again to be sure.
    click(p, display, dialog, *at(20, 22))
    xdotool(display, "key", "--delay", "10", "End", *(["BackSpace"] * 40))
    xdotool(display, "type", "--window", dialog, "found.txt")
    time.sleep(0.3)
    settled_shot(display, dialog, work, "export_filled")
    click(p, display, dialog, *at(EXPORT_OK[0] + 25, EXPORT_OK[1] + 7))
    text_options_with_names(p, display)
    wait_window_gone(display, dialog, "the Export dialog")
    out = os.path.join(work, "found.txt")
    deadline = time.time() + 10
    while not os.path.exists(out) and time.time() < deadline:
        time.sleep(0.3)
    if not os.path.exists(out):
        fail(f"File > Export wrote no {out} (see {png}, {work}/export_filled.png):\n{p.errors()}")
    with open(out, "rb") as f:
        lines = f.read().decode("cp1252").split("\r\n")
    want = ['"NAME","TOWN"'] + [f'"{n}","{t}"' for n, t in found] + [""]
    if lines != want:
        fail(f"the exported file holds {lines}, not {want}")
    exit_cleanly(p, display, window)
    return out, found


def run_import(program, display, work, source, found):
    """source imported into a copy of the sample through the mapping
    dialog."""
    p, window, table, width, bands = start_on_sample(program, display, work)
    before = read_table(table)

    dialog = open_dialog(p, display, window, ("alt+f", "i"), "Import")
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--delay", "10", "End", *(["BackSpace"] * 40))
    xdotool(display, "type", "--window", dialog, source)
    time.sleep(0.3)
    xdotool(display, "key", "Return")
    text_options_with_names(p, display)
    mapping = wait_window(display, "^Import Field Mapping$", "the field-mapping dialog")
    time.sleep(0.5)
    png = os.path.join(work, "mapping.png")
    at, font_height = dialog_layout(display, mapping, *MAP_UNITS, png)
    row_height = max(MARK_PICTURE_HEIGHT, font_height + 2)
    # The file's NAME and TOWN stand opposite CUSTNO and NAME (no field of
    # the file has the table's width): CUSTNO moved down twice.
    targets = at(*MAP_TARGETS)
    click(p, display, mapping, targets[0] + 20, targets[1] + 2 + row_height // 2)
    for _ in range(2):
        click(p, display, mapping, *at(MAP_DOWN[0] + 15, MAP_DOWN[1] + 7))
    sources, marks = at(*MAP_SOURCES), at(*MAP_MARKS)
    rights = [at(left + wide, 0)[0] for left, wide in zip((MAP_SOURCES[0], MAP_MARKS[0], MAP_TARGETS[0]),
                                                          MAP_LIST_WIDTHS)]

    def row_count(shown, left, right, row, test):
        """How many pixels of a list's row (inside its border) pass test."""
        w = width_of[0]
        top = sources[1] + 2 + row * row_height
        return sum(1 for y in range(top, top + row_height) for x in range(left + 2, right - 2)
                   if test(shown[3 * (y * w + x):3 * (y * w + x) + 3]))

    def ink(pixel):
        return sum(pixel) < 600  # text, black or grey, on the white rows

    def paired(shown):
        """Both rows marked, the rows below not; both names of each marked
        row written."""
        marked = [row_count(shown, marks[0], rights[1], r, lambda px: px == ARROW) > 0 for r in range(4)]
        named = all(row_count(shown, sources[0], rights[0], r, ink) > 10 and
                    row_count(shown, targets[0], rights[2], r, ink) > 10 for r in range(2))
        return marked == [True, True, False, False] and named

    width_of = [screenshot(display, mapping, png)[0]]
    shown = shot_until(display, mapping, png, paired)
    if not paired(shown):
        fail(f"the mapping dialog does not show NAME and TOWN paired and marked (see {png}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    click(p, display, mapping, *at(MAP_OK[0] + 25, MAP_OK[1] + 7))
    wait_window_gone(display, mapping, "the field-mapping dialog")
    p.wait_idle(seen)
    # What the program writes may land after its idle signal on a loaded
    # machine.
    wait_for(lambda: len(read_table(table)) >= len(before) + len(found))
    after = read_table(table)
    added = [(r["NAME"], r["TOWN"]) for r in after[len(before):]]
    if after[:len(before)] != before or added != found or any(r["CUSTNO"] is not None for r in after[len(before):]):
        fail(f"the table holds {after[len(before):]} after its records, not {found}")
    # Every record shows after the import: the last is an imported one, its
    # CUSTNO blank and its name shown.
    p.keys(display, window, "ctrl+End")
    custno, name = bands[0], bands[1]

    def imported(shown):
        return (dark_pixels(shown, width, 90, custno[0], 800, custno[1] + 1) == 0 and
                dark_pixels(shown, width, 90, name[0], 800, name[1] + 1) > 20)

    last = settled_shot(display, window, work, "last", imported)
    if not imported(last):
        fail(f"Last Record does not show an imported record (see {work}/last.png):\n{p.errors()}")
    # The import marks the untitled document changed: Exit asks, No.
    exit_without_saving(p, display, window)


# A spreadsheet's CSV export: no line of names, a date in the user's order,
# true/false words and a note with the separator inside its quotes.
CSV_LINES = ('3004,Nadia Quill,Brenwick,4/2/2024,T,Pays by cheque\r\n'
             '3005,Otto Reyes,Dunmere,12/31/1999,No,"Calls first, then writes"\r\n')
CSV_WANT = [{"CUSTNO": 3004, "NAME": "Nadia Quill", "TOWN": "Brenwick", "SINCE": datetime.date(2024, 4, 2),
             "ACTIVE": True, "NOTES": "Pays by cheque"},
            {"CUSTNO": 3005, "NAME": "Otto Reyes", "TOWN": "Dunmere", "SINCE": datetime.date(1999, 12, 31),
             "ACTIVE": False, "NOTES": "Calls first, then writes"}]


def run_csv_import(program, display, work):
    """File > Import of a ".csv" file: taken as delimited text, its fields
    paired with the table's by position, every value arrives (dates,
    true/false, the memo's text), as python3-dbfread reads the table."""
    p, window, table, _, _ = start_on_sample(program, display, work)
    before = read_table(table)
    source = os.path.join(work, "export.csv")
    with open(source, "wb") as f:
        f.write(CSV_LINES.encode("cp1252"))
    dialog = open_dialog(p, display, window, ("alt+f", "i"), "Import")
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--delay", "10", "End", *(["BackSpace"] * 40))
    xdotool(display, "type", "--window", dialog, source)
    time.sleep(0.3)
    xdotool(display, "key", "Return")
    # The options as they stand (a comma, no line of names): OK.
    options = wait_window(display, "^Delimited Text Options$", "the Delimited Text Options dialog (the .csv refused?)")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", options)
    xdotool(display, "key", "Return")
    wait_window_gone(display, options, "the Delimited Text Options dialog")
    mapping = wait_window(display, "^Import Field Mapping$", "the field-mapping dialog")
    time.sleep(0.5)
    at, _ = dialog_layout(display, mapping, *MAP_UNITS, os.path.join(work, "csv_mapping.png"))
    seen = idle_count(p.idle_file)
    click(p, display, mapping, *at(MAP_OK[0] + 25, MAP_OK[1] + 7))
    wait_window_gone(display, mapping, "the field-mapping dialog")
    p.wait_idle(seen)
    wait_for(lambda: len(read_table(table)) >= len(before) + len(CSV_WANT))
    after = read_table(table)
    added = [{k: r[k] for k in CSV_WANT[0]} for r in after[len(before):]]
    if after[:len(before)] != before or added != CSV_WANT:
        fail(f"the table holds {added} after the import of {source}, not {CSV_WANT}:\n{p.errors()}")
    exit_without_saving(p, display, window)


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_exchange_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-exchange-") as work:
            exported, found = run_export(program, display, os.path.join(work, "export"))
            run_import(program, display, os.path.join(work, "import"), exported, found)
            run_csv_import(program, display, os.path.join(work, "csv"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
