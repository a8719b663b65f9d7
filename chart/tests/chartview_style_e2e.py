#!/usr/bin/python3
"""End-to-end test of a default style chosen in the set-default dialog.

Before the viewer starts, its private settings name a style directory that
holds one style file, basic.kcs (a copy of tests/data/chart_style.bin).
Then, as a user would with xdotool: File > New gives a new chart in bars,
and the first use records the built-in default style and type in the
settings; Type > Line and Type > Presets > Preset 3 (the points labelled
with their values) change the chart, and Chart > Chart Style > Save as
Style saves its look as mine.kcs in the style directory (the Save As dialog
asks before it makes the file); in Chart > Chart Style > Set Default Style
the list offers basic and mine, Down chooses mine and OK records it with
the line chart as the defaults; File > New then gives a new chart in that
style. The settings on disk and the style file are checked after each
step; the new chart differs from the first, looks like the chart whose
style was saved and matches tests/data/chartview_default_style.png within a
tolerance. File > Exit ends the program.

    chartview_style_e2e.py CHARTVIEW DATA_DIR

The golden is rewritten and missing tools reported as chartview_session.py
says.
"""

import os
import re
import shutil
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from chartview_session import CHANNEL_TOLERANCE, differing, fail, main, xdotool  # noqa: E402
from xsession import wait_for_window  # noqa: E402

GOLDEN = "chartview_default_style.png"
SET_DEFAULT = "^Default Chart$"
ANOTHER_STYLE = "^Save as Another Style$"
SAVE = "^Save As$"
SAME_AS_BEFORE = 40  # pixels an unchanged picture may differ by
KEY = r"Software\Zorva\Components\Chart\2.2"
LINE_TYPE = "CHT_TYPE_STYLE_10"  # the name the line chart (subtype 10) is kept by


def escaped(text):
    """A text as the settings file writes it (bytes outside the printable
    range and % " [ ] \\ = as "%" and two hexadecimal digits)."""
    return "".join(c if " " <= c <= "~" and c not in '%"[]\\=' else "%%%02X" % ord(c) for c in text)


def settings_file(work):
    return os.path.join(work, "settings", "HKEY_CURRENT_USER.REG")


def prepare(work, data):
    styles = os.path.join(work, "styles")
    os.makedirs(styles)
    shutil.copyfile(os.path.join(data, "chart_style.bin"), os.path.join(styles, "basic.kcs"))
    key = KEY.split("\\")
    with open(settings_file(work), "w") as f:
        f.write("KESTRANE REGISTRY 1\n[]\n")
        for i in range(1, len(key) + 1):
            f.write("[%s]\n" % "\\".join(escaped(k) for k in key[:i]))
        f.write('"Style Directory"=sz:"%s"\n' % escaped(styles + "/"))


def chart_settings(s):
    """The text values of the chart's key as the settings file holds them."""
    values, inside = {}, False
    with open(settings_file(s.work)) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                inside = line == "[%s]" % "\\".join(escaped(k) for k in KEY.split("\\"))
                continue
            m = re.fullmatch(r'"(.*)"=sz:"(.*)"', line)
            if inside and m:
                values[m.group(1)] = re.sub("%([0-9A-F]{2})", lambda h: chr(int(h.group(1), 16)), m.group(2))
    return values


def expect_settings(s, style, kind):
    got = chart_settings(s)
    if (got.get("Default Style"), got.get("Default Type")) != (style, kind):
        fail(f"the settings hold {got}, not the default style {style} and type {kind}:\n{s.text()}")


def dialog(s, title, what):
    window = wait_for_window(s.display, title)
    if not window:
        fail(f"{what} showed no dialog:\n{s.text()}")
    time.sleep(0.5)  # a new window takes keys once it is mapped and focused
    xdotool(s.display, "windowfocus", "--sync", window)
    return window


def confirm(s, window, title, what):
    """Return pressed on the window until no window of the title is left: a
    key sent while a new window is still taking the focus may be lost."""
    for _ in range(3):
        xdotool(s.display, "windowfocus", "--sync", window)
        xdotool(s.display, "key", "--window", window, "Return")
        if wait_for_window(s.display, title, gone=True, timeout=4):
            return
    fail(f"{what} did not close its dialog:\n{s.text()}")


def other_window(s, title, known):
    """A visible window of the title other than known, or None after a while."""
    for _ in range(20):
        code, out = xdotool(s.display, "search", "--onlyvisible", "--name", title)
        found = [w for w in (out.split() if code == 0 else []) if w != known]
        if found:
            return found[0]
        time.sleep(0.2)
    return None


def body(s, data):
    mine = os.path.join(s.work, "styles", "mine.kcs")
    width, height, first = s.picture("new_bars.png", lambda: s.keys("alt+f", "n"))
    expect_settings(s, "basic.cl", "CHT_TYPE_BAR")  # the first use records the built-in defaults

    _, _, styled = s.picture("styled.png", lambda: s.keys("alt+t", "l", "alt+t", "e", "3"))

    def save_style():
        s.keys("alt+c", "s", "s")
        window = dialog(s, ANOTHER_STYLE, "Chart > Chart Style > Save as Style")
        xdotool(s.display, "key", "--window", window, "Return")
        chooser = dialog(s, SAVE, "OK in the another-style dialog")
        xdotool(s.display, "key", "--window", chooser, "End", "shift+Home", "BackSpace")
        xdotool(s.display, "type", "--window", chooser, mine)
        # The file is new: the Save As dialog asks before it makes it.
        question = None
        for _ in range(3):
            xdotool(s.display, "key", "--window", chooser, "Return")
            question = other_window(s, SAVE, chooser)
            if question:
                break
        if not question:
            fail(f"the Save As dialog did not ask before making {mine}:\n{s.text()}")
        confirm(s, question, SAVE, "Yes to making the file")
        if not wait_for_window(s.display, ANOTHER_STYLE, gone=True):
            fail(f"the saved style did not close the another-style dialog:\n{s.text()}")

    save_style()
    if not os.path.isfile(mine):
        fail(f"Save as Style wrote no {mine}:\n{s.text()}")

    def set_default():
        s.keys("alt+c", "s", "d")
        window = dialog(s, SET_DEFAULT, "Chart > Chart Style > Set Default Style")
        # The list shows basic (the first, as the recorded style is none of
        # its files) and mine: Down chooses mine, Return is OK.
        xdotool(s.display, "key", "--window", window, "Down")
        time.sleep(0.3)
        confirm(s, window, SET_DEFAULT, "OK in the set-default dialog")

    set_default()
    expect_settings(s, "mine.kcs", LINE_TYPE)
    _, _, second = s.picture("new_styled.png", lambda: s.keys("alt+f", "n"))
    if differing(second, first, CHANNEL_TOLERANCE) <= SAME_AS_BEFORE:
        fail(f"the new chart after the default style was set looks like the first (see {s.last}):\n{s.text()}")
    if differing(second, styled, CHANNEL_TOLERANCE) > SAME_AS_BEFORE:
        fail(f"the new chart (see {s.last}) does not look like the chart whose style was saved:\n{s.text()}")
    s.matches_golden(data, GOLDEN, width, height, second)


if __name__ == "__main__":
    main("chartview_style_e2e.py", [], body, prepare)
