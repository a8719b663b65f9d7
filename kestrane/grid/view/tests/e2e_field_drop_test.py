#!/usr/bin/python3
"""End-to-end test of dropping a field from the add-field window onto a
worksheet, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_field_drop_test.py PROGRAM

On a copy of the sample customers table, View > New Worksheet... makes a
worksheet of NAME and TOWN. View > Field List opens the add-field window;
its first field (CUSTNO), dragged with the mouse onto the heading band
right of TOWN, becomes a third column after TOWN (NAME and TOWN stay where
they were). Edit > Undo takes it out again. The table itself never
changes. File > Exit without saving ends the program cleanly.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from worksheet_cells import Sheet, run_worksheet  # noqa: E402
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import dialog_layout, read_table, shown_windows, wait_new_window, wait_window_gone  # noqa: E402

TEMPLATE = (120, 196)  # the add-field window's size in dialog units
LIST = (6, 24)  # its field list's top left, in dialog units
LIST_SIZE = (108, 110)
PAST_LAST = 40  # pixels right of TOWN's right edge where the field is dropped


def dark(pixels, width, x, y):
    return max(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) < 80


def list_entries(display, panel, work):
    """The add-field list's lines of text as (top, bottom) rows of the
    window, and the list's left edge."""
    at, _ = dialog_layout(display, panel, *TEMPLATE)
    (x, y), (right, bottom) = at(*LIST), at(LIST[0] + LIST_SIZE[0], LIST[1] + LIST_SIZE[1])
    width, height, pixels = screenshot(display, panel, os.path.join(work, "add_fields.png"))
    entries, top = [], None
    for row in range(y + 2, min(bottom, height) - 2):
        inked = any(dark(pixels, width, col, row) for col in range(x + 3, min(right, width) - 3))
        if inked and top is None:
            top = row
        elif not inked and top is not None:
            if row - top >= 4:  # a line of text, not the list's frame
                entries.append((top, row))
            top = None
    return entries, x


def drag_between(p, display, source, start, target, end):
    """Presses the mouse at start of the source window, moves in steps to
    end of the target window and releases it there."""
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", source, str(start[0]), str(start[1]))
    time.sleep(0.2)
    xdotool(display, "mousedown", "1")
    time.sleep(0.2)
    xdotool(display, "mousemove", "--window", source, str(start[0] + 12), str(start[1] + 8))
    for step in range(1, 5):
        time.sleep(0.2)
        xdotool(display, "mousemove", "--window", target, str(end[0] - 40 + 10 * step), str(end[1]))
    time.sleep(0.3)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)


def field_drop_case(p, display, window, work, table, sheet):
    before = read_table(table)
    opened = shown_windows(display)
    p.keys(display, window, "alt+v", "f")
    panel = wait_new_window(display, opened, "the add-field window")
    name = xdotool(display, "getwindowname", panel)[1].strip()
    if name != "Add Fields":
        fail(f"View > Field List opened {name!r}, not the add-field window:\n{p.errors()}")
    entries, left = list_entries(display, panel, work)
    if not entries:
        fail(f"the add-field window lists no field (see {work}/add_fields.png):\n{p.errors()}")
    town = sheet.columns[1]
    # The heading band stands just above the first record row.
    drop = (town[1] + PAST_LAST, sheet.rows[0][0] - 6)
    drag_between(p, display, panel, (left + 20, sum(entries[0]) // 2), window, drop)
    dropped = Sheet(display, window, work)
    for _ in range(20):
        if len(dropped.columns) == 3:
            break
        time.sleep(0.3)
        dropped = Sheet(display, window, work)
    if len(dropped.columns) != 3:
        fail(f"after a field was dropped right of TOWN the worksheet shows columns {dropped.columns}, "
             f"not three (see {work}/sheet.png):\n{p.errors()}")
    if dropped.columns[:2] != sheet.columns[:2] or dropped.columns[2][0] < town[1]:
        fail(f"the dropped field is not the last column after NAME {sheet.columns[0]} and TOWN {town}: "
             f"columns {dropped.columns} (see {work}/sheet.png):\n{p.errors()}")
    p.keys(display, window, "alt+v", "f")
    wait_window_gone(display, panel, "the add-field window")
    p.keys(display, window, "alt+e", "u")
    undone = Sheet(display, window, work)
    if undone.columns != sheet.columns:
        fail(f"Edit > Undo shows columns {undone.columns}, not NAME and TOWN {sheet.columns} again "
             f"(see {work}/sheet.png):\n{p.errors()}")
    if read_table(table) != before:
        fail(f"dropping a field on the worksheet changed the table:\n{p.errors()}")


if __name__ == "__main__":
    run_worksheet("e2e_field_drop_test.py", "kestrane-field-drop-", "Fields", field_drop_case,
                  "grid field drop end to end: ok")
