#!/usr/bin/python3
"""End-to-end test of the condition pages on the test sheet.

Runs the built `conditionsheet` on a private Xvfb (X11 backend) and acts
through the X server with xdotool, as a user would:

    e2e_condition_sheet_test.py PROGRAM

The sheet shows the first condition page over a copy of the sample
customers. The
script clicks TOWN in the field list, the operator "is one of" and the
value grid's first cell, types two towns (Tab between them moves to the
grid's next row) and clicks Next. The
second condition page is then shown and the sheet's summary line names
both towns; the program writes what it shows to WORKDIR/shown.txt at each
idle moment, and the screenshot is kept beside it. OK ends the program
with exit code 0 and nothing from the sanitizers on its error output.
"""

import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import fail, settled, wait_for_window, wait_started, xdotool  # noqa: E402
from e2e_sheet import actor, colours, end_on_ok, error_reader, reported, run_program  # noqa: E402


def shown(work):
    """What the program last reported: page, summary, the rectangles and
    the grid's row height."""
    page, summary, rects, row = None, "", {}, 0
    try:
        with open(os.path.join(work, "shown.txt")) as f:
            for line in f.read().splitlines():
                key, _, rest = line.partition(" ")
                if key == "page":
                    page = int(rest)
                elif key == "summary":
                    summary = rest
                elif key == "row":
                    row = int(rest)
                elif key == "rect":
                    name, *numbers = rest.split()
                    rects[name] = tuple(int(n) for n in numbers)
    except OSError:
        pass
    return page, summary, rects, row


def main():
    run_program("e2e_condition_sheet_test.py", [], "kestrane-condition-sheet-", drive,
                "condition sheet end to end: ok")


def drive(proc, display, work, idle, errors_path):
    """The user's steps, from the program's start to its end on OK."""
    text = error_reader(errors_path)
    act = actor(display, idle, text)

    def click(window, x, y):
        xdotool(display, "mousemove", "--window", window, str(x), str(y))
        act("click", "1")

    def middle(rect):
        left, top, right, bottom = rect
        return (left + right) // 2, (top + bottom) // 2

    wait_started(proc, idle, "conditionsheet", text)
    window = wait_for_window(display, "^Test Sheet$")
    if not window:
        fail(f"the test sheet did not appear:\n{text()}")
    settled(display, window, os.path.join(work, "start.png"), text, idle, 0)
    page, _, rects, _ = shown(work)
    if page != 0 or "town" not in rects:
        fail(f"the first page with its field list is not shown: {page} {rects}\n{text()}")
    click(window, *middle(rects["town"]))
    _, _, rects, row = shown(work)
    click(window, *middle(rects["operator"]))
    # The first cell of the value grid, below its heading band.
    left, top, _, _ = rects["grid"]
    click(window, left + 20, top + row * 3 // 2)
    act("type", "--window", window, "--delay", "40", "Brenwick")
    act("key", "--window", window, "Tab")
    act("type", "--window", window, "--delay", "40", "Dunmere")
    # The keys arrive one by one: the report may lag the last of them.
    summary = reported(lambda: shown(work), lambda s: "Dunmere" in s[1])[1]
    if "Brenwick" not in summary or "Dunmere" not in summary:
        fail(f"the first page describes {summary!r}, not both towns:\n{text()}")
    click(window, *middle(rects["next"]))
    png = os.path.join(work, "next.png")
    # The click waited for the program to be idle again.
    width, height, pixels = settled(display, window, png, text)
    page, summary, _, _ = reported(lambda: shown(work), lambda s: s[0] == 1)
    if page != 1:
        fail(f"Next shows page {page}, not the second condition page (see {png}):\n{text()}")
    if summary != 'TOWN of customers.dbf is one of "Brenwick" or "Dunmere"':
        fail(f"the summary line reads {summary!r} (see {png}):\n{text()}")
    # The summary line is drawn: ink in its band above the buttons.
    band = colours(pixels, width, range(10, width // 2), range(height * 84 // 100, height * 89 // 100))
    if len(band) < 2:
        fail(f"the summary line shows nothing (see {png}):\n{text()}")
    end_on_ok(display, window, proc, text)


if __name__ == "__main__":
    main()
