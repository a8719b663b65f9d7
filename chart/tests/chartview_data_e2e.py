#!/usr/bin/python3
"""End-to-end test of the chart's data window through the viewer.

Starts a private Xvfb, runs chartview on the sample chart with the X11
backend and waits for its idle signal. Then, as a user would with xdotool:
presses D (the engine's command 10013 opens the data window over the
chart's own data), moves down twice to the third value of the first series,
types 90 and Enter, and clicks OK. The data window is gone and the viewer's
window matches tests/data/chartview_data_edited.png within a tolerance: the
first series' third bar is now the tallest. File > Exit ends the program.

    chartview_data_e2e.py CHARTVIEW DATA_DIR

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

GOLDEN = "chartview_data_edited.png"
SAME_AS_BEFORE = 40  # pixels an unchanged picture may differ by
OK_BUTTON = (550, 44)  # the OK button's middle, in the data window (template 325)


def body(s, data):
    width, height, untouched = s.picture("untouched.png")

    def edit():
        dialog = s.data_window()
        for key in ("Down", "Down", "9", "0", "Return"):
            xdotool(s.display, "key", "--window", dialog, key)
            time.sleep(0.2)
        xdotool(s.display, "mousemove", "--window", dialog, str(OK_BUTTON[0]), str(OK_BUTTON[1]))
        xdotool(s.display, "click", "1")
        if not wait_for_window(s.display, DATA_WINDOW, gone=True):
            fail(f"OK did not close the data window:\n{s.text()}")

    _, _, edited = s.picture("edited.png", edit)
    if differing(edited, untouched, CHANNEL_TOLERANCE) <= SAME_AS_BEFORE:
        fail(f"the chart did not change after the edit (see {s.last}):\n{s.text()}")
    s.matches_golden(data, GOLDEN, width, height, edited)


if __name__ == "__main__":
    main("chartview_data_e2e.py", [], body)
