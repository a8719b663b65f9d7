#!/usr/bin/python3
"""End-to-end test of a chart drawn with the chart tool, in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_chart_tool_test.py PROGRAM

The sales table (tests/data/sales.dbf: TOWN and AMOUNT, seven sales in
Bonn, Koeln and Ulm) opens on its default form. In design, View > Tools >
Chart and a rectangle dragged below the field boxes start the chart
assistant: the towns along the axis (TOWN, offered first), no series, the
total of AMOUNT charted; Done places the chart, which the engine draws from
the found set. In browse File > Print prints the record with the chart: the
three towns and the axes' titles "Town" and "Amount". File > Save As writes
the document (keeping its table), File > Close and File > Open of it show
the chart again and print it again; record 1's TOWN edited to "Zug", the
printed chart lists Zug beside Bonn, Koeln and Ulm.

A second case: View > New Chart... with the same choices makes a chart
view, shown in design; the chart's context menu Chart Data... opens the
assistant over its data, Done; in browse File > Print prints its chart of
the three towns.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "assist", "tests"))
sys.path.insert(0, HERE)
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import (COMPOUND_FILE, Program, context_command, exit_cleanly, exit_without_saving, file_dialog, frame_window, keep_table_dialog,  # noqa: E402
                      pdf_printer, printed_text, run_cases, settled_shot, wait_for, wait_window,
                      wait_window_gone)
from e2e_chart_print_test import changed_rows, print_and_read, shows_chart  # noqa: E402
from e2e_mail_labels_test import entry_steps, menu_models  # noqa: E402

DATA = os.path.join(HERE, "data")
# The rectangle dragged for the chart (below the form's two boxes), its
# rows on the screen, and the TOWN box's value (icon bars shown).
DRAG = ((100, 260), (200, 320), (350, 400), (500, 480))
CHART_ROWS = (260, 480)
TOWN_BOX = (113, 155)
# A chart view's chart: its title.
CHART_VIEW_TITLE = (300, 192)


def key(display, window, name):
    xdotool(display, "key", "--window", window, name)
    time.sleep(0.4)


def draw_chart(p, display, window, work):
    """View > Design, View > Tools > Chart, the rectangle dragged, and the
    assistant's steps taken with the keyboard."""
    p.keys(display, window, "alt+v", "d")
    time.sleep(1)
    p.keys(display, window, "alt+v", "t", "h")
    time.sleep(0.5)
    xdotool(display, "mousemove", "--window", window, str(DRAG[0][0]), str(DRAG[0][1]))
    xdotool(display, "mousedown", "1")
    for x, y in DRAG[1:]:
        xdotool(display, "mousemove", "--window", window, str(x), str(y))
        time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    assistant = wait_window(display, "^New Chart$", "the chart assistant")
    time.sleep(1)
    # The axis: TOWN, offered first; no series; the values: AMOUNT, the
    # second field, its calculation its total.
    for name in ("alt+n", "alt+n", "alt+n", "alt+f", "Down", "alt+a"):
        key(display, assistant, name)
    seen = idle_count(p.idle_file)
    key(display, assistant, "alt+d")
    p.wait_idle(seen)
    code, out = xdotool(display, "search", "--onlyvisible", "--name", "^New Chart$")
    if code == 0 and out.strip():
        fail(f"the chart assistant is still open:\n{p.errors()}")
    time.sleep(1)
    return settled_shot(display, window, work, "drawn")


def run_tool(program, display, work):
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    os.makedirs(work)
    shutil.copy(os.path.join(DATA, "sales.dbf"), work)
    printed = pdf_printer(work)
    p = Program(program, display, work, [os.path.join(work, "sales.dbf")])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    before = settled_shot(display, window, work, "form")
    drawn = draw_chart(p, display, window, work)
    if not changed_rows(before, drawn, 1024, CHART_ROWS):
        fail(f"no chart was drawn (see {work}/form.png, {work}/drawn.png):\n{p.errors()}")
    p.keys(display, window, "ctrl+b")
    time.sleep(1)
    print_and_read(p, display, window, printed, ("Bonn", "Koeln", "Ulm"), "Bonn", "drawn")

    # Saved, closed, and opened again.
    document = os.path.join(work, "charted.ksr")
    file_dialog(p, display, window, ("alt+f", "a"), "Save As", document)
    keep_table_dialog(p, display)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"File > Save As wrote no document {document}:\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "charted.ksr")
    time.sleep(1)
    reopened = settled_shot(display, window, work, "reopened")
    print_and_read(p, display, window, printed, ("Bonn", "Koeln", "Ulm"), "Bonn", "reopened")

    # Record 1's TOWN becomes Zug; the printed chart follows.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(TOWN_BOX[0]), str(TOWN_BOX[1]))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "End")
    for _ in range(25):
        xdotool(display, "key", "--window", window, "BackSpace")
    xdotool(display, "type", "--window", window, "Zug")
    xdotool(display, "key", "--window", window, "Return")
    p.wait_idle(seen)
    edited = settled_shot(display, window, work, "edited", lambda now: changed_rows(reopened, now, 1024, CHART_ROWS))
    if not changed_rows(reopened, edited, 1024, CHART_ROWS):
        fail(f"the chart did not follow the edited TOWN (see {work}/reopened.png, {work}/edited.png):\n"
             f"{p.errors()}")
    print_and_read(p, display, window, printed, ("Bonn", "Koeln", "Ulm", "Zug"), "Zug", "edited")
    exit_cleanly(p, display, window)


def run_view(program, display, work):
    os.makedirs(work)
    shutil.copy(os.path.join(DATA, "sales.dbf"), work)
    printed = pdf_printer(work)
    p = Program(program, display, work, [os.path.join(work, "sales.dbf")])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(1)
    # The View menu opens on its first item; New Chart... is reached by Down.
    xdotool(display, "windowfocus", "--sync", window)
    key(display, window, "alt+v")
    xdotool(display, "key", "--delay", "60", *(["Down"] * entry_steps(menu_models.VIEW, "IDM_NEW_CHART")))
    key(display, window, "Return")
    assistant = wait_window(display, "^New Chart$", "the chart assistant")
    time.sleep(1)
    for name in ("alt+n", "alt+n", "alt+n", "alt+f", "Down", "alt+a"):
        key(display, assistant, name)
    seen = idle_count(p.idle_file)
    key(display, assistant, "alt+d")
    p.wait_idle(seen)
    time.sleep(1)
    settled_shot(display, window, work, "chart-view")
    # In design the chart selected, its context menu's Chart Data... opens
    # the assistant over its data, which starts complete: Done.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(CHART_VIEW_TITLE[0]), str(CHART_VIEW_TITLE[1]))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    time.sleep(0.5)
    context_command(p, display, window, "h", CHART_VIEW_TITLE)
    data = wait_window(display, "^Chart Data$", "the chart data dialog")
    time.sleep(1)
    seen = idle_count(p.idle_file)
    key(display, data, "alt+d")
    p.wait_idle(seen)
    wait_window_gone(display, data, "the chart data dialog")
    p.keys(display, window, "ctrl+b")
    time.sleep(1)
    settled_shot(display, window, work, "chart-view-browse")
    # File > Print, and Return in its dialog.
    xdotool(display, "windowfocus", "--sync", window)
    key(display, window, "alt+f")
    key(display, window, "p")
    dialog = wait_window(display, "^Print", "the print dialog")
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "Return")
    pdf, text = printed_text(printed, p, lambda t: shows_chart(t, ("Bonn", "Koeln", "Ulm"), None))
    if not shows_chart(text, ("Bonn", "Koeln", "Ulm"), None):
        fail(f"the chart view's page does not show the towns, Town and Amount (see {pdf}):\n{text}\n{p.errors()}")
    exit_without_saving(p, display, window)


def main():
    run_cases("e2e_chart_tool_test.py", "kestrane-chart-tool-", [("tool", run_tool), ("view", run_view)],
              with_samples=False)


if __name__ == "__main__":
    main()
