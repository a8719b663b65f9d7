#!/usr/bin/python3
"""End-to-end test of dragging a field from the add-field window into a
form, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_add_field_test.py PROGRAM

On the sample customers table's form, View > Design and View > Field List
open the add-field window ("Add Fields") beside the form; TOWN, the third
field of its list (found on the window's screenshot), dragged with the
mouse onto the form's body below the fields makes a new field box there
(the screen changes at the drop point) with its label: the same pixels as
the form's own TOWN label. View > Field List again closes the
window; Browse shows the current record's town in the new box: the same
pixels as the town in the form's own TOWN box.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import (copy_samples, dialog_layout, exit_without_saving, open_sample_form, run_cases,  # noqa: E402
                      settled_shot, shown_windows, wait_new_window, wait_window_gone)

TEMPLATE = (120, 196)  # the add-field window's size in dialog units
LIST = (6, 24)  # its field list's top left, in dialog units
LIST_SIZE = (108, 110)
TOWN_ROW = 2  # CUSTNO, NAME, TOWN
TOWN_WIDTH = 200  # pixels right of the value's first column that hold the town (left of the page's edge)
DROP_BELOW = 48  # pixels below the form's last value where TOWN is dropped
LABEL_LEFT = 14  # the first pixel column right of the view's frame


def dark(pixels, width, x, y):
    return max(pixels[3 * (y * width + x):3 * (y * width + x) + 3]) < 80


def ink(pixels, width, top, bottom, left, right):
    """The dark pixels of a rectangle, relative to the leftmost and topmost
    of them (a text's shape wherever it lies)."""
    points = {(x, y) for y in range(top, bottom) for x in range(left, right) if dark(pixels, width, x, y)}
    if not points:
        return frozenset()
    x0, y0 = min(x for x, _ in points), min(y for _, y in points)
    return frozenset((x - x0, y - y0) for x, y in points)


def find_ink(pixels, width, shape, top, bottom):
    """The top left corner where every pixel of shape is dark in the rows
    top to bottom, or None."""
    first = min(shape)
    for y in range(top, bottom):
        for x in range(width):
            if not dark(pixels, width, x, y):
                continue
            ox, oy = x - first[0], y - first[1]
            if ox >= 0 and all(0 <= ox + dx < width and dark(pixels, width, ox + dx, oy + dy) for dx, dy in shape):
                return ox, oy
    return None


def drag_to_frame(p, display, source, start, frame, end):
    """Presses the mouse at start of the source window, moves in steps to
    end of the frame window and releases it there."""
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", source, str(start[0]), str(start[1]))
    time.sleep(0.2)
    xdotool(display, "mousedown", "1")
    time.sleep(0.2)
    xdotool(display, "mousemove", "--window", source, str(start[0] + 12), str(start[1] + 8))
    for step in range(1, 5):
        time.sleep(0.2)
        xdotool(display, "mousemove", "--window", frame, str(end[0] - 40 + 10 * step), str(end[1]))
    time.sleep(0.3)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)


def run_drag_town(program, display, work, samples):
    p, window, width, height, browse, bands = open_sample_form(program, display, work, copy_samples(samples, work))
    town = bands[2]
    # The value columns of the form: the first dark column right of the
    # labels in the TOWN band.
    left = next((x for x in range(90, width // 2) if any(dark(browse, width, x, y) for y in range(*town))), None)
    if left is None:
        fail(f"no value in the TOWN field (see {work}/shown.png)")
    own_town = ink(browse, width, town[0], town[1] + 1, left, left + TOWN_WIDTH)
    # The TOWN label left of the value, from the frame's inner edge.
    own_label = ink(browse, width, town[0], town[1] + 1, LABEL_LEFT, left - 2)
    if not own_label:
        fail(f"no label left of the TOWN value (see {work}/shown.png)")

    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    before = shown_windows(display)
    p.keys(display, window, "alt+v", "f")
    panel = wait_new_window(display, before, "the add-field window")
    name = xdotool(display, "getwindowname", panel)[1].strip()
    if name != "Add Fields":
        fail(f"View > Field List opened {name!r}, not the add-field window:\n{p.errors()}")
    # The list's entries: the bands of dark text rows inside it.
    at, _ = dialog_layout(display, panel, *TEMPLATE)
    (x, y), (right, bottom) = at(*LIST), at(LIST[0] + LIST_SIZE[0], LIST[1] + LIST_SIZE[1])
    panel_width, panel_height, listed = screenshot(display, panel, os.path.join(work, "add_fields.png"))
    entries, top = [], None
    for row in range(y + 2, min(bottom, panel_height) - 2):
        inked = any(dark(listed, panel_width, col, row) for col in range(x + 3, min(right, panel_width) - 3))
        if inked and top is None:
            top = row
        elif not inked and top is not None:
            if row - top >= 4:  # a line of text, not the list's frame
                entries.append((top, row))
            top = None
    if len(entries) <= TOWN_ROW:
        fail(f"the add-field window lists {len(entries)} fields (see {work}/add_fields.png):\n{p.errors()}")
    start = (x + 20, sum(entries[TOWN_ROW]) // 2)
    drop_y = bands[-1][1] + DROP_BELOW
    drop = (left + 60, drop_y)
    shown = settled_shot(display, window, work, "panel")
    drag_to_frame(p, display, panel, start, window, drop)
    # A loaded machine may show the box before its label: wait for both.
    label_rows = (drop_y - 30, min(drop_y + 30, height - 50))
    dropped = settled_shot(display, window, work, "dropped",
                           lambda now: now != shown and find_ink(now, width, own_label, *label_rows) is not None)
    stride = 3 * width
    changed = [y for y in range(bands[-1][1] + 4, height - 40)
               if dropped[y * stride:(y + 1) * stride] != shown[y * stride:(y + 1) * stride]]
    if not changed or not min(changed) - 30 <= drop_y <= max(changed) + 30:
        fail(f"dropping TOWN made no field box at the drop point, row {drop_y} (see {work}/panel.png, "
             f"{work}/dropped.png; changed rows {changed[:4]}..{changed[-4:]}):\n{p.errors()}")
    if find_ink(dropped, width, own_label, *label_rows) is None:
        fail(f"the new field box shows no TOWN label near row {drop_y} (see {work}/dropped.png):\n{p.errors()}")

    # View > Field List again closes the window.
    p.keys(display, window, "alt+v", "f")
    wait_window_gone(display, panel, "the add-field window")

    p.keys(display, window, "alt+v", "b")
    shown_town = settled_shot(display, window, work, "browse_town", lambda now: now != dropped)
    found = find_ink(shown_town, width, own_town, drop_y - 30, min(drop_y + 60, height - 50))
    if found is None:
        fail(f"Browse does not show the record's town in the new box near row {drop_y} (see {work}/shown.png, "
             f"{work}/browse_town.png):\n{p.errors()}")
    # The new field box changed the form: File > Exit asks to save it.
    exit_without_saving(p, display, window)


def main():
    run_cases("e2e_add_field_test.py", "kestrane-add-field-", [("town", run_drag_town)])


if __name__ == "__main__":
    main()
