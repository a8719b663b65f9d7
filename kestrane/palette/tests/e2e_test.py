#!/usr/bin/python3
"""End-to-end test of the properties palette in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_test.py PROGRAM SAMPLES

On the sample customers table's form, View > Design, then View > Palette
shows the palette window ("Properties") beside the form, its rows drawn;
selecting the NAME and TOWN field boxes (a click, a shift-click) changes
its rows (the field-box panels, the selection of several objects); File >
Print's modal dialog hides the palette and cancelling it brings the palette
back; F8 hides it and Control+Shift+F8 (its design page) shows it again.
Screenshots of the palette are checked at each step.

A second run rebinds a field box from the palette: in design the TOWN field
box is selected, the palette's field panel lists the table's fields with
TOWN chosen, and a click on NAME there binds the box to NAME (its label,
named after its field, follows). Browse then shows the box's row exactly as
the NAME row: the same label and the same value.

A third run types the view's description into the palette: in design with
nothing selected the palette shows the view's rows, its description empty;
a description typed with leading blanks, the row left for another, comes
back from the program without the blanks (the view keeps its description
trimmed), and File > Exit then asks whether to save the changed view.

A fourth run sorts a container from the palette: in design, Summary > Add
Panel... adds a panel to the body, selected; the palette shows the area's
rows, "Sorted" reading 0. A 1 typed into "Sort" opens the field chooser
(the palette steps aside); NAME chosen, Add and OK give the container its
sort key: "Sorted" reads 1. A 0 typed into "Sorted" deletes the key: it
reads 0 again, and File > Exit asks whether to save the changed view.

A fifth run draws with a pen picked in the palette: the form view's
fixture drawing.ksr shows a picture field that may be drawn on. A click in
it opens its drawing, and the palette shows the edited part's rows, "Pen
width" among them. A stroke drawn with the first pen is one pixel high; 5
typed into "Pen width" comes back from the program, and the next stroke is
8 pixels high (a twelfth of an inch). A click beside the fields ends the
drawing: the field shows the stored strokes as they were drawn, and File >
Exit commits the record: the table's picture field then holds the drawing,
its widest pen 120 units of the drawing's 1440 to the inch.
"""

import os
import shutil
import struct
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "formview", "tests"))
from xsession import (check_tools, fail, idle_count, screenshot, start_xvfb, stop_xvfb, wait_for_window,  # noqa: E402
                      xdotool)
from e2e_test import (ADD_BUTTON, FIELD_LIST, OK_BUTTON, SORT_DIALOG_UNITS, Program,  # noqa: E402
                      copy_samples, dark_columns, dialog_layout, exit_cleanly, exit_through_menu,
                      exit_without_saving, frame_window, open_sample_form, pdf_printer, press_closing_key,
                      sample_fields, settled_shot, shown_windows, wait_new_window, wait_window, wait_window_gone)
from e2e_test import drag as stroke  # noqa: E402
from e2e_design_edit_test import click  # noqa: E402
from e2e_picture_field_test import memo_of_first_record  # noqa: E402

PALETTE_TITLE = "^Properties$"


CAPTION = 20  # the palette's caption rows, active or not
BORDER = 4  # the window's frame at its sides and bottom


def dark_rows(pixels, width):
    """The rows inside the frame, below the caption, that hold dark (text
    or edit border) pixels."""
    stride = 3 * width
    return [y for y in range(CAPTION, len(pixels) // stride - BORDER)
            if any(max(pixels[i:i + 3]) < 80 for i in range(y * stride + 3 * BORDER, (y + 1) * stride - 3 * BORDER, 3))]


def geometry(display, window):
    code, out = xdotool(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line) if code == 0 else {}
    return int(values.get("X", 0)), int(values.get("WIDTH", 0))


def design_with_palette(program, display, work, samples, field):
    """The sample form opened, its values' left edge found in the row of
    field (1 NAME, 2 TOWN), then View > Design and View > Palette: the
    program, its window, the browse shot and its width, the value rows, the
    value's left edge, the design shot and the palette window."""
    p, window, width, height, browse, bands = open_sample_form(program, display, work, copy_samples(samples, work))
    left = next((x for x in range(90, width // 2) if x in dark_columns(browse, width, bands[field])), None)
    if left is None:
        fail(f"no value in field {field + 1} (see {work}/shown.png)")
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    p.keys(display, window, "alt+v", "l")
    palette = wait_for_window(display, PALETTE_TITLE)
    if not palette:
        fail(f"View > Palette showed no palette window:\n{p.errors()}")
    return p, window, browse, width, bands, left, design, palette


def run(program, display, work, samples):
    pdf_printer(work)
    p, window, browse, width, bands, left, design, palette = design_with_palette(program, display, work, samples, 1)
    name, town = bands[1], bands[2]  # CUSTNO, NAME, TOWN
    frame_x, frame_width = geometry(display, window)
    palette_x, _ = geometry(display, palette)
    if palette_x <= frame_x:
        fail(f"the palette is not beside the form (frame at {frame_x}, palette at {palette_x})")
    time.sleep(0.5)
    pal_width, _, shown = screenshot(display, palette, os.path.join(work, "palette.png"))
    rows = dark_rows(shown, pal_width)
    if len(rows) < 3:
        fail(f"the palette shows no rows (see {work}/palette.png):\n{p.errors()}")

    click(p, display, window, left + 10, (name[0] + name[1]) // 2)
    click(p, display, window, left + 10, (town[0] + town[1]) // 2, "shift")
    # The field-box panels of several objects: one row more, other values.
    selected = settled_shot(display, palette, work, "palette_selected",
                            lambda now: len(dark_rows(now, pal_width)) > len(rows))
    if len(dark_rows(selected, pal_width)) <= len(rows):
        fail(f"selecting two field boxes did not change the palette's rows (see {work}/palette.png, "
             f"{work}/palette_selected.png):\n{p.errors()}")

    # A modal dialog hides the palette; cancelled, the palette comes back.
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "p")
    dialog = wait_window(display, "^Print Form$", "the print dialog")
    p.wait_idle(seen)
    if not wait_for_window(display, PALETTE_TITLE, gone=True):
        fail(f"the palette stayed on screen while the print dialog ran:\n{p.errors()}")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    press_closing_key(display, "Escape")
    p.wait_idle(seen)
    back = wait_for_window(display, PALETTE_TITLE)
    if not back:
        fail(f"the palette did not come back after the print dialog:\n{p.errors()}")
    again = settled_shot(display, back, work, "palette_back", lambda now: now == selected)
    if again != selected:
        fail(f"the palette came back with other rows (see {work}/palette_selected.png, "
             f"{work}/palette_back.png):\n{p.errors()}")

    # The keys: F8 hides the palette, Control+Shift+F8 (the design page)
    # shows it again.
    for key, gone, what in (("F8", True, "F8 did not hide the palette"),
                            ("ctrl+shift+F8", False, "Control+Shift+F8 did not show the palette")):
        seen = idle_count(p.idle_file)
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "--window", window, key)
        p.wait_idle(seen)
        if not wait_for_window(display, PALETTE_TITLE, gone=gone):
            fail(f"{what}:\n{p.errors()}")
    exit_cleanly(p, display, window)


PANEL_TOP = 4 + 4 * 20  # the field panel below the palette's four rows (client)
FRAME_EDGE = 20  # the form's columns left of this belong to the windows' frames


def text_bands(pixels, width, x0, x1, y0, y1):
    """The (top, bottom) runs of rows between y0 and y1 that hold dark text
    pixels between x0 and x1 (rows dark across most of the span, a frame
    line, left out)."""
    stride = 3 * width
    span = x1 - x0
    marked = []
    for y in range(y0, y1):
        dark = sum(1 for i in range(y * stride + 3 * x0, y * stride + 3 * x1, 3) if max(pixels[i:i + 3]) < 80)
        marked.append(0 < dark < span // 2)
    bands, start = [], None
    for k, on in enumerate(marked + [False]):
        if on and start is None:
            start = k
        elif not on and start is not None:
            bands.append((y0 + start, y0 + k - 1))
            start = None
    return bands


def rebind(program, display, work, samples):
    p, window, browse, width, bands, left, design, palette = design_with_palette(program, display, work, samples, 2)
    name, town = bands[1], bands[2]  # CUSTNO, NAME, TOWN
    click(p, display, window, left + 10, (town[0] + town[1]) // 2)
    # The field panel lists the fields; the box's own (TOWN) is chosen.
    x0, y0 = BORDER + 4 + 8, CAPTION + PANEL_TOP + 2
    entries = []

    def listed(now):
        nonlocal entries
        entries = text_bands(now, pal_width, x0, x0 + 120, y0, y0 + 56)
        return len(entries) >= 2

    pal_width, _, _ = screenshot(display, palette, os.path.join(work, "panel.png"))
    settled_shot(display, palette, work, "panel", listed)
    if len(entries) < 2:
        fail(f"the palette's field panel lists no fields (see {work}/panel.png):\n{p.errors()}")
    # CUSTNO, NAME, then TOWN drawn chosen (light on dark): NAME is the
    # second entry drawn dark.
    entry = entries[1]
    click(p, display, palette, x0 + 20, (entry[0] + entry[1]) // 2)
    time.sleep(0.5)
    p.keys(display, window, "alt+v", "b")
    shown = settled_shot(display, window, work, "rebound", lambda now: now != design)
    if not same_text(dark_columns(browse, width, name), dark_columns(shown, width, town), width):
        fail(f"the TOWN box does not show NAME's label and value after the rebinding (see {work}/shown.png, "
             f"{work}/rebound.png, {work}/panel.png):\n{p.errors()}")
    if same_text(dark_columns(browse, width, name), dark_columns(browse, width, town), width):
        fail(f"the NAME and TOWN rows looked alike before the rebinding (see {work}/shown.png)")
    # The form changed: Exit asks to save it, and No ends the program.
    exit_without_saving(p, display, window)


def same_text(want, got, width):
    """Whether two rows' dark columns (in the left half of the form, past
    the window's frame) are the same text, the second perhaps a few pixels
    aside (its label strip was measured for another label)."""
    want = {x for x in want if FRAME_EDGE <= x < width // 2}
    got = {x for x in got if FRAME_EDGE <= x < width // 2}
    return bool(want) and any({x + shift for x in want} == got for shift in range(-8, 9))


def exit_asking_to_save(p, display, window, what):
    """File > Exit on a changed view asks whether to save it (the question
    is modal, so the palette steps aside while it runs); No ends the
    program with exit code 0."""
    seen = idle_count(p.idle_file)
    exit_through_menu(display, window)
    p.wait_idle(seen)
    if not wait_for_window(display, PALETTE_TITLE, gone=True):
        fail(f"File > Exit asked nothing after {what}:\n{p.errors()}")
    time.sleep(0.5)
    press_closing_key(display, "n")
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code}:\n{p.errors()}")


DESCRIPTION_TOP = 4 + 3 * 20  # the description row below Object, Show and Name (client)
VALUE_LEFT = 8 + 90  # the value edits' left edge (client)


def first_dark_column(pixels, width, x0, x1, y0, y1):
    """The first column between x0 and x1 with a dark (text) pixel in rows
    y0 to y1, or None."""
    stride = 3 * width
    for x in range(x0, x1):
        if any(max(pixels[y * stride + 3 * x:y * stride + 3 * x + 3]) < 80 for y in range(y0, y1)):
            return x
    return None


def describe(program, display, work, samples):
    p, window, browse, width, bands, left, design, palette = design_with_palette(program, display, work, samples, 1)
    x0 = BORDER + VALUE_LEFT + 3  # inside the edit, past its border
    x1 = x0 + 100
    y0, y1 = CAPTION + DESCRIPTION_TOP + 3, CAPTION + DESCRIPTION_TOP + 15
    pal_width, _, shown = screenshot(display, palette, os.path.join(work, "view_rows.png"))
    if len(dark_rows(shown, pal_width)) < 4 or first_dark_column(shown, pal_width, x0, x1, y0, y1) is not None:
        fail(f"the palette does not show the view's empty description row (see {work}/view_rows.png):\n{p.errors()}")
    click(p, display, palette, x0 + 40, (y0 + y1) // 2)
    xdotool(display, "type", "--window", palette, "    Towns")
    typed = settled_shot(display, palette, work, "typed",
                         lambda now: first_dark_column(now, pal_width, x0, x1, y0, y1) is not None)
    at_typed = first_dark_column(typed, pal_width, x0, x1, y0, y1)
    if at_typed is None:
        fail(f"the description typed does not show (see {work}/typed.png):\n{p.errors()}")
    # Leaving the row for the units row reports the text; the rows are read
    # again from the program.
    click(p, display, palette, x0 + 40, CAPTION + DESCRIPTION_TOP - 20 + 9)
    back = settled_shot(display, palette, work, "described", lambda now: (
        first_dark_column(now, pal_width, x0, x1, y0, y1) or x1) < at_typed - 6)
    at_back = first_dark_column(back, pal_width, x0, x1, y0, y1)
    if at_back is None or at_back >= at_typed - 6:
        fail(f"the description did not come back trimmed (typed from {at_typed}, read back from {at_back}; see "
             f"{work}/typed.png, {work}/described.png):\n{p.errors()}")
    # The view changed: Exit asks whether to save it.
    exit_asking_to_save(p, display, window, "the description changed")


SORTED_TOP = 4 + 3 * 20  # the area's "Sorted" row below Object, Show and Name (client)
SORT_TOP = SORTED_TOP + 20


def value_crop(pixels, width, top):
    """The pixels inside the value edit of the row at top (client)."""
    x0 = BORDER + VALUE_LEFT + 3
    return [pixels[3 * (y * width + x0):3 * (y * width + x0 + 100)]
            for y in range(CAPTION + top + 3, CAPTION + top + 15)]


def type_into_row(p, display, palette, top, text, leave_top, leave_waits=True):
    """Types text over the value of the row at top, then leaves it for the
    row at leave_top (which reports it). When leaving opens a modal dialog,
    no idle signal may follow it: leave_waits=False then leaves without
    waiting for one."""
    x = BORDER + VALUE_LEFT + 40
    click(p, display, palette, x, CAPTION + top + 9)
    xdotool(display, "key", "--window", palette, "ctrl+a", "BackSpace")
    xdotool(display, "type", "--window", palette, text)
    time.sleep(0.3)
    if leave_waits:
        click(p, display, palette, x, CAPTION + leave_top + 9)
    else:
        xdotool(display, "mousemove", "--window", palette, str(x), str(CAPTION + leave_top + 9))
        xdotool(display, "click", "1")


def show_palette(p, display, window, work, name, wanted):
    """View > Palette: the palette window, its width and its pixels once
    it shows at least wanted rows (saved as work/name.png)."""
    p.keys(display, window, "alt+v", "l")
    palette = wait_for_window(display, PALETTE_TITLE)
    if not palette:
        fail(f"View > Palette showed no palette window:\n{p.errors()}")
    pal_width, _, _ = screenshot(display, palette, os.path.join(work, name + ".png"))
    rows = settled_shot(display, palette, work, name, lambda now: len(dark_rows(now, pal_width)) >= wanted)
    return palette, pal_width, rows


def value_shown(pixels, width, top):
    """Whether the value edit of the row at top (client) shows any text."""
    return first_dark_column(pixels, width, BORDER + VALUE_LEFT + 3, BORDER + VALUE_LEFT + 100,
                             CAPTION + top + 3, CAPTION + top + 15) is not None


def press(display, window, x, y):
    """A left click at (x, y) of the window without waiting for an idle
    signal (a dialog run from the palette's rows signals none)."""
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    time.sleep(0.5)


def sort_container(program, display, work, samples):
    table = copy_samples(samples, work)
    offered = [name for name, kind in sample_fields(table) if kind not in "MGP"]
    if "NAME" not in offered:
        fail(f"the sample table has no NAME field: {offered}")
    p, window, width, height, browse, bands = open_sample_form(program, display, work, table)
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    # Summary > Add Panel...: its dialog's choices as they stand.
    before = shown_windows(display)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    for key in ("alt+v", "y", "p"):
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)
    dialog = wait_new_window(display, before, "the Add Panel dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    press_closing_key(display, "Return")
    wait_window_gone(display, dialog, "the Add Panel dialog")
    palette, pal_width, rows = show_palette(p, display, window, work, "area_rows", 5)
    unsorted = value_crop(rows, pal_width, SORTED_TOP)
    if not value_shown(rows, pal_width, SORT_TOP):
        fail(f"the palette shows no area rows for the new panel (see {work}/area_rows.png):\n{p.errors()}")

    # 1 typed into "Sort": the field chooser runs; NAME, Add, OK.
    before = shown_windows(display)
    seen = idle_count(p.idle_file)
    type_into_row(p, display, palette, SORT_TOP, "1", SORTED_TOP - 20, leave_waits=False)
    chooser = wait_new_window(display, before, "the field chooser")
    p.wait_idle(seen)
    time.sleep(0.5)
    at, row_height = dialog_layout(display, chooser, *SORT_DIALOG_UNITS)
    left, top = at(*FIELD_LIST)
    press(display, chooser, left + 20, top + 2 + row_height * offered.index("NAME") + row_height // 2)
    press(display, chooser, *at(ADD_BUTTON[0] + 20, ADD_BUTTON[1] + 7))
    screenshot(display, chooser, os.path.join(work, "chooser.png"))
    press(display, chooser, *at(OK_BUTTON[0] + 25, OK_BUTTON[1] + 7))
    wait_window_gone(display, chooser, "the field chooser")
    palette = wait_for_window(display, PALETTE_TITLE)
    if not palette:
        fail(f"the palette did not come back after the field chooser:\n{p.errors()}")
    chosen = settled_shot(display, palette, work, "sorted",
                          lambda now: value_crop(now, pal_width, SORTED_TOP) != unsorted)
    if value_crop(chosen, pal_width, SORTED_TOP) == unsorted:
        fail(f"choosing NAME did not sort the container (see {work}/area_rows.png, {work}/sorted.png):\n"
             f"{p.errors()}")

    # 0 typed into "Sorted" deletes the key.
    type_into_row(p, display, palette, SORTED_TOP, "0", SORTED_TOP - 20)
    cleared = settled_shot(display, palette, work, "unsorted",
                           lambda now: value_crop(now, pal_width, SORTED_TOP) == unsorted)
    if value_crop(cleared, pal_width, SORTED_TOP) != unsorted:
        fail(f"0 in Sorted did not delete the sort key (see {work}/area_rows.png, {work}/unsorted.png):\n"
             f"{p.errors()}")
    exit_asking_to_save(p, display, window, "the panel was added")


FORM_DATA = os.path.join(ROOT, "kestrane", "formview", "tests", "data")
PEN_TOP = 4 + 3 * 20  # the "Pen width" row below Object, Show and Name (client)
PICTURE = (30, 170, 130, 245)  # the picture field's frame in the main frame (left, top, right, bottom)
FORM_SPACE = (400, 450)  # the form's empty space below its fields
WIDE_PEN = 5  # the line width of 1/12 inch: 8 pixels at 100 %


def stroke_height(pixels, width, x, top, bottom):
    """The number of dark rows in column x between top and bottom."""
    return sum(1 for y in range(top, bottom) if max(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) < 80)


def draw_with_pen(program, display, work):
    os.makedirs(work)
    for name in ("drawing.ksr", "pictures.dbf", "pictures.dbt"):
        shutil.copy(os.path.join(FORM_DATA, name), work)
    p = Program(program, display, work, [os.path.join(work, "drawing.ksr")])
    p.wait_idle()
    window = frame_window(display)
    left, top, right, bottom = PICTURE
    # A click in the picture field gives it the focus and opens its drawing.
    click(p, display, window, (left + right) // 2, (top + bottom) // 2)
    palette, pal_width, rows = show_palette(p, display, window, work, "pen_rows", 4)
    thin = value_crop(rows, pal_width, PEN_TOP)
    if not value_shown(rows, pal_width, PEN_TOP):
        fail(f"the palette shows no pen row while the picture field is drawn on (see {work}/pen_rows.png):\n"
             f"{p.errors()}")
    x = (left + right) // 2
    # A stroke with the view's first pen, the thinnest.
    stroke(p, display, window, left + 15, top + 20, right - 15, top + 20)
    # The wide pen picked in the palette; its row reads it back.
    type_into_row(p, display, palette, PEN_TOP, str(WIDE_PEN), PEN_TOP - 20)
    picked = settled_shot(display, palette, work, "pen_picked", lambda now: value_crop(now, pal_width, PEN_TOP) != thin)
    if value_crop(picked, pal_width, PEN_TOP) == thin:
        fail(f"the pen width picked in the palette does not show (see {work}/pen_rows.png, {work}/pen_picked.png):\n"
             f"{p.errors()}")
    stroke(p, display, window, left + 15, top + 50, right - 15, top + 50)
    width = screenshot(display, window, os.path.join(work, "drawn.png"))[0]

    def heights(shown):
        return stroke_height(shown, width, x, top + 8, top + 35), stroke_height(shown, width, x, top + 38, top + 68)

    def both_shown(shown):
        """A thin stroke above a wide one."""
        first, second = heights(shown)
        return 1 <= first <= 2 and 7 <= second <= 9

    drawn = settled_shot(display, window, work, "drawn", both_shown)
    first, second = heights(drawn)
    if not both_shown(drawn):
        fail(f"the strokes are {first} and {second} pixels high, not thin and then wide (see {work}/drawn.png):\n"
             f"{p.errors()}")
    # A click beside the fields ends the drawing: it is stored with the
    # record, and the field shows it from there. File > Exit commits it.
    click(p, display, window, *FORM_SPACE)
    # The field repaints from the stored record after the click, without
    # the drawing's frame (a loaded machine shows the erased form first).
    stored = settled_shot(display, window, work, "stored", lambda shown: shown != drawn and both_shown(shown))
    first, second = heights(stored)
    if stored == drawn or not both_shown(stored):
        fail(f"the stored strokes show {first} and {second} pixels high (see {work}/stored.png):\n{p.errors()}")
    exit_cleanly(p, display, window)
    # The first record's picture field holds the drawing; its widest pen is
    # the one picked: 1920 units of a 23040th of an inch are 120 of the
    # drawing's 1440 to the inch.
    photo = memo_of_first_record(os.path.join(work, "pictures.dbf"))
    widths = {struct.unpack_from("<h", photo, at + 4)[0] for at in range(len(photo) - 6)
              if photo[at:at + 4] == struct.pack("<HH", 0x02FA, 0)}
    if max(widths, default=0) != 120:
        fail(f"the stored drawing's pens are {sorted(widths)} wide, the widest not 120 ({len(photo)} bytes)")


def main():
    if len(sys.argv) != 3:
        fail("usage: e2e_test.py PROGRAM SAMPLES")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-palette-") as work:
            run(program, display, os.path.join(work, "palette"), sys.argv[2])
            rebind(program, display, os.path.join(work, "rebind"), sys.argv[2])
            describe(program, display, os.path.join(work, "describe"), sys.argv[2])
            sort_container(program, display, os.path.join(work, "sort"), sys.argv[2])
            draw_with_pen(program, display, os.path.join(work, "pen"))
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
