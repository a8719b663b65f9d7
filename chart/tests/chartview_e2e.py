#!/usr/bin/python3
"""End-to-end test of the chart viewer on an X server of its own.

Starts a private Xvfb, runs chartview --kind 5 (bars and lines) on it with
the X11 backend, waits for its idle signal (KESTRANE_IDLE_FILE), picks
Type > Bar and then Type > 3D view from the viewer's menu with xdotool as a
user would, and looks at the window with xwd: the picture changed with each
pick, and the 3D bar chart matches its golden (tests/data/chartview_3d_bar.png)
within a tolerance; then Type > 3D view again gives the bars back and
Type > Presets > Preset 3 changes them to its golden
(tests/data/chartview_bar_preset.png). File > Exit ends the program
with exit code 0.

    chartview_e2e.py CHARTVIEW DATA_DIR

With KESTRANE_UPDATE_GOLDENS=1 the golden is written from the screen
instead. A missing tool fails the test and names the package that brings it.
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chartview_session import fail, main  # noqa: E402

GOLDEN = "chartview_3d_bar.png"
PRESET_GOLDEN = "chartview_bar_preset.png"


def body(s, data):
    _, _, mixed = s.picture("mixed.png")
    # Type > Bar, then Type > 3D view.
    _, _, bar = s.picture("bar.png", lambda: s.keys("alt+t", "b"))
    if bar == mixed:
        fail(f"Type > Bar did not change the picture (see {s.last}):\n{s.text()}")
    width, height, bar3d = s.picture("bar3d.png", lambda: s.keys("alt+t", "3"))
    if bar3d == bar:
        fail(f"Type > 3D view did not change the picture (see {s.last}):\n{s.text()}")
    s.matches_golden(data, GOLDEN, width, height, bar3d)
    # Type > 3D view again gives the flat bars back; Type > Presets >
    # Preset 3 redraws them with the style's preset.
    _, _, flat = s.picture("flat.png", lambda: s.keys("alt+t", "3"))
    if flat != bar:
        fail(f"Type > 3D view twice did not give the bar chart back (see {s.last}):\n{s.text()}")
    width, height, preset = s.picture("preset.png", lambda: s.keys("alt+t", "e", "3"))
    if preset == bar:
        fail(f"Type > Presets > Preset 3 did not change the picture (see {s.last}):\n{s.text()}")
    s.matches_golden(data, PRESET_GOLDEN, width, height, preset)


if __name__ == "__main__":
    main("chartview_e2e.py", ["--kind", "5"], body)
