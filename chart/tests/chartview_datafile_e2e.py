#!/usr/bin/python3
"""End-to-end test of the data-file dialog through the viewer.

Starts a private Xvfb, runs chartview on the sample chart with the X11
backend and waits for its idle signal. Then, as a user would with xdotool:
presses D (the data window over the chart's own data), clicks From Host
(the viewer holds no ranges, so the data-file dialog is offered), types the
dBASE fixture's path into the Open dialog, drags over B1..B4 (its numbers)
in the preview grid, takes that selection as the series data, and confirms
the data-file dialog and the data window. The viewer's window then matches
tests/data/chartview_data_file.png within a tolerance: the chart drawn from
the file's numbers. File > Exit ends the program.

    chartview_datafile_e2e.py CHARTVIEW DATA_DIR

The golden is rewritten and missing tools reported as chartview_session.py
says.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from chartview_session import CHANNEL_TOLERANCE, DATA_WINDOW, differing, fail, main, xdotool  # noqa: E402
from xsession import wait_for_window  # noqa: E402

GOLDEN = "chartview_data_file.png"
OPEN = "^Open$"
DATA_FILE = "^Data File - "
SAME_AS_BEFORE = 40  # pixels an unchanged picture may differ by
DATA_WINDOW_OK = (550, 44)  # the data window's OK button (template 325)
# In the data-file dialog (template 296): cells B1 and B4 of the preview
# grid, the button that takes the selection as series data, and OK.
GRID_FIRST, GRID_LAST = (135, 59), (135, 109)
TAKE_DATA = (37, 333)
DATA_FILE_OK = (508, 420)


def click(s, window, x, y):
    xdotool(s.display, "mousemove", "--window", window, str(x), str(y))
    xdotool(s.display, "click", "1")
    time.sleep(0.3)


def body(s, data):
    width, height, untouched = s.picture("untouched.png")

    def take_from_file():
        window = s.data_window()
        xdotool(s.display, "key", "--window", window, "alt+h")
        chooser = wait_for_window(s.display, OPEN)
        if not chooser:
            fail(f"From Host showed no Open dialog:\n{s.text()}")
        xdotool(s.display, "windowfocus", "--sync", chooser)
        xdotool(s.display, "key", "--window", chooser, "End", "shift+Home", "BackSpace")
        xdotool(s.display, "type", "--window", chooser, os.path.join(data, "paid.dbf"))
        xdotool(s.display, "key", "--window", chooser, "Return")
        dialog = wait_for_window(s.display, DATA_FILE)
        if not dialog:
            fail(f"the Open dialog led to no data-file dialog:\n{s.text()}")
        time.sleep(0.5)
        xdotool(s.display, "windowfocus", "--sync", dialog)
        # The numbers of the file's second column, dragged over in the
        # preview grid, become the series data.
        xdotool(s.display, "mousemove", "--window", dialog, str(GRID_FIRST[0]), str(GRID_FIRST[1]))
        xdotool(s.display, "mousedown", "1")
        time.sleep(0.2)
        for y in range(GRID_FIRST[1], GRID_LAST[1] + 1, 5):  # the pointer moves as a hand moves it
            xdotool(s.display, "mousemove", "--window", dialog, str(GRID_LAST[0]), str(y))
            time.sleep(0.05)
        time.sleep(0.2)
        xdotool(s.display, "mouseup", "1")
        time.sleep(0.3)
        click(s, dialog, *TAKE_DATA)
        click(s, dialog, *DATA_FILE_OK)
        if not wait_for_window(s.display, DATA_FILE, gone=True):
            fail(f"OK did not close the data-file dialog:\n{s.text()}")
        click(s, window, *DATA_WINDOW_OK)
        if not wait_for_window(s.display, DATA_WINDOW, gone=True):
            fail(f"OK did not close the data window:\n{s.text()}")

    _, _, taken = s.picture("taken.png", take_from_file)
    if differing(taken, untouched, CHANNEL_TOLERANCE) <= SAME_AS_BEFORE:
        fail(f"the chart did not change after taking the file's data (see {s.last}):\n{s.text()}")
    s.matches_golden(data, GOLDEN, width, height, taken)


if __name__ == "__main__":
    main("chartview_datafile_e2e.py", [], body)
