#!/usr/bin/python3
"""End-to-end test of pasting data into a chart and editing its title in place.

Starts a private Xvfb, runs chartview on the sample chart with the X11
backend and waits for its idle signal. Then, as a user would: puts
"Q1<tab>Q2<tab>Q3 / North<tab>5<tab>9<tab>7" on the desktop's clipboard
with xclip and presses Ctrl+V in the viewer (a fifth series comes in: the
window matches tests/data/chartview_pasted.png within a tolerance); clicks
the chart title, presses F2, types "Sales" and Enter (the title reads
Sales: the window matches tests/data/chartview_title_sales.png). File > Exit
ends the program.

    chartview_paste_e2e.py CHARTVIEW DATA_DIR

The goldens are rewritten and missing tools reported as chartview_session.py
says.
"""

import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chartview_session import CHANNEL_TOLERANCE, differing, fail, main, xdotool  # noqa: E402
from chartview_interaction_e2e import title_band  # noqa: E402

PASTED = "chartview_pasted.png"
TITLED = "chartview_title_sales.png"
TEXT = "Q1\tQ2\tQ3\r\nNorth\t5\t9\t7\r\n"
CHANGED = 200  # pixels a visible change differs by at least


def put_on_clipboard(display, text):
    """The text offered on the CLIPBOARD selection by xclip, which keeps
    serving it in the background until the X server ends."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True, check=True,
                   env=dict(os.environ, DISPLAY=display), timeout=30)


def body(s, data):
    width, height, untouched = s.picture("untouched.png")
    put_on_clipboard(s.display, TEXT)
    _, _, pasted = s.picture("pasted.png", lambda: s.keys("ctrl+v"))
    if differing(pasted, untouched, CHANNEL_TOLERANCE) <= CHANGED:
        fail(f"Ctrl+V did not change the chart (see {s.last}):\n{s.text()}")
    s.matches_golden(data, PASTED, width, height, pasted)

    band, (x, y) = title_band(width, height, pasted)
    if band is None:
        fail(f"no chart title in the window's top (see {s.last})")

    def edit_title():
        xdotool(s.display, "mousemove", "--window", s.window, str(x), str(y))
        xdotool(s.display, "click", "1")
        s.keys("F2")
        xdotool(s.display, "type", "--window", s.window, "--delay", "60", "Sales")
        s.keys("Return")

    _, _, titled = s.picture("titled.png", edit_title)
    if differing(titled, pasted, CHANNEL_TOLERANCE) <= CHANGED // 4:
        fail(f"the title did not change (see {s.last}):\n{s.text()}")
    s.matches_golden(data, TITLED, width, height, titled)


if __name__ == "__main__":
    main("chartview_paste_e2e.py", [], body)
