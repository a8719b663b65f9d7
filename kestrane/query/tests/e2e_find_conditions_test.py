#!/usr/bin/python3
"""End-to-end test of the find conditions page with the condition-builder
stand-in.

Runs the built `conditionsheet` with its conditions page on a private Xvfb
(X11 backend) and acts through the X server with xdotool, as a user would:

    e2e_find_conditions_test.py PROGRAM

The page shows one empty row over a copy of the sample customers. The
script picks TOWN and "=" from the drop-down lists and types a town, clicks
And, then picks NAME and ">" and types M. The sheet's summary line is the
page's description: both conditions joined by "and"; the condition list
control shows both rows (ink on two lines of it in the screenshot, which
is kept beside the program's report in its work directory).
"""

import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import fail, settled, wait_for_window, wait_started, xdotool  # noqa: E402
from e2e_sheet import actor, colours, end_on_ok, error_reader, reported, run_program  # noqa: E402

TOWN = "Brenwick"
OPERATORS = ["=", "<>", "<", "<=", ">", ">="]
ROW_HEIGHT = 16  # the stand-in's rows, from 4 pixels below its top


def shown(work):
    """What the program last reported: summary, rectangles, the combo box
    entries' height, the field entries' indexes and the rows."""
    report = {"summary": "", "rects": {}, "item": 0, "index": {}, "rows": 0}
    try:
        with open(os.path.join(work, "shown.txt")) as f:
            for line in f.read().splitlines():
                key, _, rest = line.partition(" ")
                if key == "summary":
                    report["summary"] = rest
                elif key in ("item", "rows"):
                    report[key] = int(rest)
                elif key == "index":
                    name, number = rest.split()
                    report["index"][name] = int(number)
                elif key == "rect":
                    name, *numbers = rest.split()
                    report["rects"][name] = tuple(int(n) for n in numbers)
    except OSError:
        pass
    return report


def main():
    run_program("e2e_find_conditions_test.py", ["conditions"], "kestrane-find-conditions-", drive,
                "find conditions end to end: ok")


def drive(proc, display, work, idle, errors_path):
    """The user's steps, from the program's start to its end on OK."""
    text = error_reader(errors_path)
    act = actor(display, idle, text)

    def click(x, y):
        xdotool(display, "mousemove", "--window", window, str(x), str(y))
        act("click", "1")

    def choose(combo, index, item):
        """Drops the combo box down and clicks its entry."""
        left, top, right, bottom = combo
        click((left + right) // 2, (top + bottom) // 2)
        click((left + right) // 2, bottom + 2 + index * item + item // 2)

    def type_value(rects, value):
        left, top, right, bottom = rects["value"]
        click(left + 4, (top + bottom) // 2)
        act("type", "--window", window, "--delay", "40", value)

    wait_started(proc, idle, "conditionsheet", text)
    window = wait_for_window(display, "^Test Sheet$")
    if not window:
        fail(f"the test sheet did not appear:\n{text()}")
    settled(display, window, os.path.join(work, "start.png"), text, idle, 0)
    report = shown(work)
    rects, item, index = report["rects"], report["item"], report["index"]
    if report["rows"] != 1 or "field" not in rects or item <= 0 or index.get("TOWN", -1) < 0:
        fail(f"the page with one empty row is not shown: {report}\n{text()}")

    choose(rects["field"], index["TOWN"], item)
    choose(rects["operator"], OPERATORS.index("="), item)
    type_value(rects, TOWN)
    left, top, right, bottom = rects["and"]
    click((left + right) // 2, (top + bottom) // 2)
    choose(rects["field"], index["NAME"], item)
    choose(rects["operator"], OPERATORS.index(">"), item)
    type_value(rects, "M")

    wanted = f"(TOWN = '{TOWN}') and (NAME > 'M')"
    report = reported(lambda: shown(work), lambda r: r["summary"] == wanted and r["rows"] == 2)
    png = os.path.join(work, "rows.png")
    width, height, pixels = settled(display, window, png, text)
    if report["rows"] != 2 or report["summary"] != wanted:
        fail(f"the page shows {report['rows']} rows described {report['summary']!r}, not {wanted!r} "
             f"(see {png}):\n{text()}")
    # Both rows are drawn: ink on each of the control's first two lines.
    left, top, right, _ = rects["list"]
    for row in range(2):
        y0 = top + 4 + row * ROW_HEIGHT
        ink = colours(pixels, width, range(left + 4, min(right, width) - 4), range(y0 + 2, y0 + ROW_HEIGHT - 2))
        if len(ink) < 2:
            fail(f"row {row + 1} of the condition list shows nothing (see {png}):\n{text()}")
    end_on_ok(display, window, proc, text)


if __name__ == "__main__":
    main()
