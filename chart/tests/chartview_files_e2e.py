#!/usr/bin/python3
"""End-to-end test of the chart viewer's File menu on an X server of its own.

Starts chartview --kind 5 (bars and lines) on a private Xvfb, picks
Type > Pie, saves the chart with File > Save under a name typed into the
Save As dialog, picks Type > Bar (the picture changes), and opens the saved
file again with File > Open: the pie comes back, the picture matching the
one before the save within the viewer tests' tolerance. File > Exit ends
the program with exit code 0.

    chartview_files_e2e.py CHARTVIEW DATA_DIR
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chartview_session import CHANNEL_TOLERANCE, MAX_DIFFERING, fail, main  # noqa: E402
from xsession import differing, wait_for_window, xdotool  # noqa: E402


def through_dialog(s, menu_key, title, path):
    """File > (menu_key) and the file dialog titled `title` given `path`,
    closed by its OK button."""
    s.keys("alt+f", menu_key)
    dialog = wait_for_window(s.display, "^" + title + "$")
    if not dialog:
        fail(f"File menu key {menu_key} showed no {title} dialog:\n{s.text()}")
    xdotool(s.display, "windowfocus", "--sync", dialog)
    # Whatever the name field holds is replaced.
    xdotool(s.display, "key", "--window", dialog, "End", "shift+Home", "BackSpace")
    xdotool(s.display, "type", "--window", dialog, path)
    # OK is clicked (dialog units 208, 6, 50 x 14: about 350, 42 in the
    # window).
    xdotool(s.display, "mousemove", "--window", dialog, "350", "42", "click", "1")
    if not wait_for_window(s.display, "^" + title + "$", gone=True):
        fail(f"the {title} dialog stayed after OK:\n{s.text()}")


def body(s, data):
    _, _, mixed = s.picture("mixed.png")
    width, height, pie = s.picture("pie.png", lambda: s.keys("alt+t", "p"))
    if pie == mixed:
        fail(f"Type > Pie did not change the picture (see {s.last}):\n{s.text()}")
    saved = os.path.join(s.work, "pie.kcs")
    through_dialog(s, "s", "Save As", saved)
    if not os.path.exists(saved) or os.path.getsize(saved) == 0:
        fail(f"File > Save wrote no {saved}:\n{s.text()}")
    _, _, bar = s.picture("bar.png", lambda: s.keys("alt+t", "b"))
    if differing(bar, pie, CHANNEL_TOLERANCE) <= MAX_DIFFERING:
        fail(f"Type > Bar did not change the picture (see {s.last}):\n{s.text()}")
    w, h, opened = s.picture("opened.png", lambda: through_dialog(s, "o", "Open", saved))
    if (w, h) != (width, height):
        fail(f"the window is {w} x {h} after File > Open, {width} x {height} before")
    bad = differing(opened, pie, CHANNEL_TOLERANCE)
    if bad > MAX_DIFFERING:
        fail(f"{bad} pixels of the reopened chart differ from the saved one (see {s.last}):\n{s.text()}")


if __name__ == "__main__":
    main("chartview_files_e2e.py", ["--kind", "5"], body)
