#!/usr/bin/python3
"""End-to-end test of copying, pasting and undoing design objects in the
real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_design_edit_test.py PROGRAM

On the sample customers table's form, View > Design; a click on the NAME
box and a shift-click on the TOWN box select both; Edit > Copy, Edit >
Paste puts copies of both at the last click (the screen changes); the
copies dragged down move, and Edit > Undo puts them back where they were
pasted (the screen is as after the paste); View > Arrange > Align Right
lines them up; View > Arrange > Tab Order shows the tab order's numbered
badges and takes them away again. Browse shows the copies' values; the document saved under a name typed, closed and opened again
shows the same form.

Two running programs: in the first, the NAME box copied in design; a
second program started on its own copy of the table, in design, takes the
copy with Edit > Paste at a click on its TOWN box (the screen changes below
the click).

Groups: the NAME and TOWN boxes selected and View > Arrange > Group made
one object (a drag from the NAME box moves both); the document saved,
closed and opened again shows the moved pair where it was, and in design a
drag from the NAME box still moves both; File > Exit then asks whether to
save that change (No).
"""

import os
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import (COMPOUND_FILE, FRAME_TITLE, SETTLE_SECONDS, Program, copy_samples,  # noqa: E402
                      dark_columns, exit_cleanly, exit_without_saving, expect_page_frame, file_dialog, open_sample_form, run_cases,
                      screenshot, settled_shot, shot_until, value_bands, wait_for)

STATUS_BAR = 40  # the status bar's rows at the frame's bottom (its panes follow the selection)
FORM_TOP = 126  # below the frame's caption, menu, action and icon bars and the document's caption (its name)


def changed_rows(before, after, width):
    """The rows of the window above the status bar whose pixels differ
    between two shots."""
    stride = 3 * width
    return [y for y in range(len(before) // stride - STATUS_BAR) if before[y * stride:(y + 1) * stride] !=
            after[y * stride:(y + 1) * stride]]


def click(p, display, window, x, y, *modifiers):
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    for key in modifiers:
        xdotool(display, "keydown", key)
    xdotool(display, "click", "1")
    for key in modifiers:
        xdotool(display, "keyup", key)
    p.wait_idle(seen)


def drag(p, display, window, x, y, dy):
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "mousedown", "1")
    for step in (dy // 4, dy // 2, 3 * dy // 4, dy):
        time.sleep(0.2)
        xdotool(display, "mousemove", "--window", window, str(x), str(y + step))
    time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)


def run_copy_paste_undo(program, display, work, samples):
    p, window, width, height, browse, bands = open_sample_form(program, display, work, copy_samples(samples, work))
    name, town = bands[1], bands[2]  # CUSTNO, NAME, TOWN
    left = next((x for x in range(90, width // 2) if x in dark_columns(browse, width, name)), None)
    if left is None:
        fail(f"no value in the second field (see {work}/shown.png)")
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    click(p, display, window, left + 10, (name[0] + name[1]) // 2)
    at = (left + 10, (town[0] + town[1]) // 2)
    click(p, display, window, *at, "shift")
    selected = settled_shot(display, window, work, "selected")

    p.keys(display, window, "alt+e", "c")
    p.keys(display, window, "alt+e", "p")
    pasted = settled_shot(display, window, work, "pasted", lambda shown: shown != selected)
    rows = changed_rows(selected, pasted, width)
    if not rows or max(rows) <= at[1]:
        fail(f"Edit > Paste showed no copies below the last click (see {work}/selected.png, "
             f"{work}/pasted.png):\n{p.errors()}")

    # The copies lie on top at the click: a drag from inside them moves
    # both down.
    drag(p, display, window, at[0] + 8, at[1] + 6, 96)
    dragged = settled_shot(display, window, work, "dragged", lambda shown: shown != pasted)
    if max(changed_rows(pasted, dragged, width), default=0) < max(rows) + 48:
        fail(f"the pasted copies did not move down (see {work}/pasted.png, {work}/dragged.png):\n{p.errors()}")
    p.keys(display, window, "alt+e", "u")
    undone = settled_shot(display, window, work, "undone", lambda shown: not changed_rows(pasted, shown, width))
    if changed_rows(pasted, undone, width):
        fail(f"Edit > Undo did not put the copies back where they were pasted (see {work}/pasted.png, "
             f"{work}/undone.png; rows {changed_rows(pasted, undone, width)[:8]}):\n{p.errors()}")

    # View > Arrange > Align Right: the copies (still selected; the sample's
    # boxes share their left edge already) end on one right edge, the
    # narrower TOWN copy moving right.
    p.keys(display, window, "alt+v", "a", "r")
    aligned = settled_shot(display, window, work, "aligned", lambda shown: shown != undone)
    moved = changed_rows(undone, aligned, width)
    if not moved or min(moved) < at[1]:
        fail(f"Align Right changed nothing below the paste point (see {work}/undone.png, {work}/aligned.png):\n"
             f"{p.errors()}")

    # View > Arrange > Tab Order shows a numbered badge at each box of the
    # tab order (the layout drawn alone meanwhile); the same entry again
    # takes them away and shows the form as before, only the selection's
    # handles gone.
    def form_pixels(before, now):
        top, bottom = 3 * width * FORM_TOP, len(before) - 3 * width * STATUS_BAR
        return sum(1 for a, b in zip(before[top:bottom], now[top:bottom]) if a != b) // 3

    p.keys(display, window, "alt+v", "a", "b")
    badges = settled_shot(display, window, work, "tab_order", lambda shown: shown != aligned)
    if form_pixels(aligned, badges) < 2000:
        fail(f"Tab Order showed no badges (see {work}/aligned.png, {work}/tab_order.png):\n{p.errors()}")
    p.keys(display, window, "alt+v", "a", "b")
    hidden = settled_shot(display, window, work, "tab_order_off", lambda shown: form_pixels(aligned, shown) < 200)
    if form_pixels(aligned, hidden) >= 200:
        fail(f"Tab Order again left the badges or changed the form (see {work}/aligned.png, "
             f"{work}/tab_order_off.png; {form_pixels(aligned, hidden)} pixels differ):\n{p.errors()}")

    p.keys(display, window, "alt+v", "b")
    edited = settled_shot(display, window, work, "edited", lambda shown: shown != undone)
    if not changed_rows(browse, edited, width):
        fail(f"Browse shows no copies (see {work}/shown.png, {work}/edited.png):\n{p.errors()}")
    document = os.path.join(work, "edited.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"Ctrl+S wrote no document {document}:\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "edited.ksr")
    png = os.path.join(work, "reopened.png")

    def form_changes(now):
        return [y for y in changed_rows(edited, now, width) if y >= FORM_TOP]

    reopened = shot_until(display, window, png, lambda now: not form_changes(now))
    if form_changes(reopened):
        fail(f"the reopened document does not show the pasted copies (see {work}/edited.png, {png}; rows "
             f"{form_changes(reopened)[:8]}):\n{p.errors()}")
    exit_cleanly(p, display, window)


def run_group_save_reopen(program, display, work, samples):
    p, window, width, height, browse, bands = open_sample_form(program, display, work, copy_samples(samples, work))
    name, town = bands[1], bands[2]  # CUSTNO, NAME, TOWN
    left = next((x for x in range(90, width // 2) if x in dark_columns(browse, width, name)), None)
    if left is None:
        fail(f"no value in the second field (see {work}/shown.png)")
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    at_name = (left + 10, (name[0] + name[1]) // 2)
    click(p, display, window, *at_name)
    click(p, display, window, left + 10, (town[0] + town[1]) // 2, "shift")
    selected = settled_shot(display, window, work, "selected")
    p.keys(display, window, "alt+v", "a", "g")
    grouped = settled_shot(display, window, work, "grouped", lambda shown: shown != selected)
    if grouped == selected:
        fail(f"View > Arrange > Group changed nothing (see {work}/selected.png, {work}/grouped.png):\n"
             f"{p.errors()}")

    # A drag from the NAME box moves the group: the TOWN box goes down too.
    drag(p, display, window, at_name[0], at_name[1], 96)
    moved = settled_shot(display, window, work, "moved", lambda shown: shown != grouped)
    rows = changed_rows(grouped, moved, width)
    if max(rows, default=0) < town[1] + 48:
        fail(f"the group did not move both boxes (see {work}/grouped.png, {work}/moved.png):\n{p.errors()}")

    p.keys(display, window, "alt+v", "b")
    edited = settled_shot(display, window, work, "edited", lambda shown: shown != moved)
    document = os.path.join(work, "grouped.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"Ctrl+S wrote no document {document}:\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "grouped.ksr")
    png = os.path.join(work, "reopened.png")

    def form_changes(now):
        return [y for y in changed_rows(edited, now, width) if y >= FORM_TOP]

    reopened = shot_until(display, window, png, lambda now: not form_changes(now))
    if form_changes(reopened):
        fail(f"the reopened document does not show the grouped boxes where they were (see {work}/edited.png, "
             f"{png}; rows {form_changes(reopened)[:8]}):\n{p.errors()}")

    # Still one group: in design a drag from the NAME box moves both again.
    p.keys(display, window, "alt+v", "d")
    again = settled_shot(display, window, work, "design_again", lambda shown: shown != reopened)
    moved_at = (at_name[0], at_name[1] + 96)
    click(p, display, window, *moved_at)
    picked = settled_shot(display, window, work, "picked")
    drag(p, display, window, moved_at[0], moved_at[1], 96)
    dragged = settled_shot(display, window, work, "dragged_again", lambda shown: shown != picked)
    if max(changed_rows(picked, dragged, width), default=0) < town[1] + 96 + 48:
        fail(f"after reopening the boxes no longer move together (see {work}/picked.png, "
             f"{work}/dragged_again.png; design {again is not None}):\n{p.errors()}")
    # The drag changed the document: leaving asks to save it.
    exit_without_saving(p, display, window)


def second_frame(display, first):
    """The frame window of a second running program: a visible frame other
    than first."""
    deadline = time.time() + 60
    while time.time() < deadline:
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + FRAME_TITLE)
        others = [w for w in out.split() if w != first] if code == 0 else []
        if others:
            return others[0]
        time.sleep(0.1)
    fail("the second program's frame did not appear on the X server")


def run_paste_between_programs(program, display, work, samples):
    first, window, width, height, browse, bands = open_sample_form(
        program, display, os.path.join(work, "first"), copy_samples(samples, os.path.join(work, "first")))
    name = bands[1]  # CUSTNO, NAME, TOWN
    left = next((x for x in range(90, width // 2) if x in dark_columns(browse, width, name)), None)
    if left is None:
        fail(f"no value in the second field (see {work}/first/shown.png)")
    first.keys(display, window, "alt+v", "d")
    settled_shot(display, window, work, "first_design", lambda shown: shown != browse)
    click(first, display, window, left + 10, (name[0] + name[1]) // 2)
    first.keys(display, window, "alt+e", "c")

    # The second program, on a table of its own, started while the first
    # holds the copy.
    other = os.path.join(work, "second")
    second = Program(program, display, other, [copy_samples(samples, other)])
    second.wait_idle()
    window2 = second_frame(display, window)
    time.sleep(0.5)
    png = os.path.join(other, "shown.png")
    expect_page_frame(display, window2, png, second, wait=SETTLE_SECONDS)
    width2, height2, shown2 = screenshot(display, window2, png)
    bands2 = value_bands(shown2, width2, height2)
    if len(bands2) < 3:
        fail(f"the second program shows {len(bands2)} field values (see {png}):\n{second.errors()}")
    town = bands2[2]
    second.keys(display, window2, "alt+v", "d")
    design = settled_shot(display, window2, other, "design", lambda shown: shown != shown2)
    at = (left + 10, (town[0] + town[1]) // 2)
    click(second, display, window2, *at)
    selected = settled_shot(display, window2, other, "selected", lambda shown: shown != design)
    second.keys(display, window2, "alt+e", "p")
    # The copy lands selected with its top-left at the click: the TOWN box's
    # right handles go and the copy's show further right, beyond where the
    # Edit menu stood (a refused Paste leaves the menu open and the handles
    # where they were).
    def handles_moved(shown):
        return any(selected[3 * (y * width2 + x):3 * (y * width2 + x) + 3] !=
                   shown[3 * (y * width2 + x):3 * (y * width2 + x) + 3]
                   for y in range(town[0] - 12, town[1] + 30) for x in range(width2 // 4, width2 // 2))

    pasted = settled_shot(display, window2, other, "pasted", handles_moved)
    if not handles_moved(pasted):
        fail(f"Edit > Paste in the second program showed no copy at the click (see {other}/selected.png, "
             f"{other}/pasted.png):\n{second.errors()}\n{first.errors()}")
    exit_without_saving(second, display, window2)
    exit_cleanly(first, display, window)


def main():
    run_cases("e2e_design_edit_test.py", "kestrane-design-edit-",
              [("copy_paste", run_copy_paste_undo), ("between_programs", run_paste_between_programs),
               ("group", run_group_save_reopen)])


if __name__ == "__main__":
    main()
