#!/usr/bin/python3
"""End-to-end test of the default chart through the viewer.

Starts a private Xvfb, runs chartview on the sample chart (bars) with the
X11 backend and waits for its idle signal. Then, as a user would with
xdotool: File > New gives a new chart in the bars it started with; Type >
Line turns the chart into lines; Chart > Chart Style > Set Default Style
opens the set-default dialog, whose OK keeps the line chart as the default
(the settings are the session's own); File > New then gives a new chart in
lines. The viewer's window matches tests/data/chartview_default_lines.png
within a tolerance and differs from the first new chart. File > Exit ends
the program.

    chartview_defaults_e2e.py CHARTVIEW DATA_DIR

The golden is rewritten and missing tools reported as chartview_session.py
says.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from chartview_session import CHANNEL_TOLERANCE, differing, fail, main, xdotool  # noqa: E402
from xsession import wait_for_window  # noqa: E402

GOLDEN = "chartview_default_lines.png"
DIALOG = "^Default Chart$"
SAME_AS_BEFORE = 40  # pixels an unchanged picture may differ by


def body(s, data):
    width, height, first = s.picture("new_bars.png", lambda: s.keys("alt+f", "n"))
    s.picture("lines.png", lambda: s.keys("alt+t", "l"))

    def set_default():
        s.keys("alt+c", "s", "d")
        dialog = wait_for_window(s.display, DIALOG)
        if not dialog:
            fail(f"Chart > Chart Style > Set Default Style showed no dialog:\n{s.text()}")
        xdotool(s.display, "windowfocus", "--sync", dialog)
        xdotool(s.display, "key", "--window", dialog, "Return")
        if not wait_for_window(s.display, DIALOG, gone=True):
            fail(f"OK did not close the set-default dialog:\n{s.text()}")

    set_default()
    _, _, second = s.picture("new_lines.png", lambda: s.keys("alt+f", "n"))
    if differing(second, first, CHANNEL_TOLERANCE) <= SAME_AS_BEFORE:
        fail(f"the new chart after the default was set looks like the first (see {s.last}):\n{s.text()}")
    s.matches_golden(data, GOLDEN, width, height, second)


if __name__ == "__main__":
    main("chartview_defaults_e2e.py", [], body)
