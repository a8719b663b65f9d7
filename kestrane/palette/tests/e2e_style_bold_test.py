#!/usr/bin/python3
"""End-to-end test of a named style made bold on the style dialog's font page.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_style_bold_test.py PROGRAM DATA

On the form of the amounts table of DATA, View > Design; a click selects
the AMOUNT box and View > Arrange > New Style from Selection... makes the
style "Money" (described "amounts"), which the box then uses. View > Arrange > Styles... lists
it; End selects it and Modify... opens the style dialog on its first font
page, where the style box (Alt+Y) goes from Regular to Bold; OK and Close.
The box in design and its values in Browse then show more dark pixels
than before (bold), and the values are still there.
"""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "formview", "tests"))
from xsession import check_tools, fail, idle_count, start_xvfb, stop_xvfb, xdotool  # noqa: E402
from e2e_test import (dark_columns, exit_without_saving, press_closing_key, settled_shot, wait_window,  # noqa: E402
                      wait_window_gone)
from e2e_styles_test import arrange_keys, design_amounts, style_from_amount  # noqa: E402


def dark_pixels(pixels, width, rows, left):
    """How many dark pixels the rows hold right of left."""
    count = 0
    for y in range(rows[0], rows[1] + 1):
        line = pixels[3 * y * width:3 * (y + 1) * width]
        count += sum(1 for i in range(3 * left, len(line), 3) if max(line[i:i + 3]) < 80)
    return count


def keys_in(p, display, dialog, *keys):
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    for key in keys:
        xdotool(display, "key", "--window", dialog, key)
        time.sleep(0.3)
    p.wait_idle(seen)


def close_with_return(p, display, dialog, what):
    xdotool(display, "windowfocus", "--sync", dialog)
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    wait_window_gone(display, dialog, what)
    p.wait_idle(seen)


def open_dialog(p, display, seen, title, what):
    dialog = wait_window(display, title, what)
    p.wait_idle(seen)
    time.sleep(0.5)
    return dialog


def run(program, display, work, data):
    p, window, width, browse, amount, raw = design_amounts(program, display, work, data)
    left = min(raw) - 4
    browse_dark = dark_pixels(browse, width, amount, left)
    style_from_amount(p, display, window, amount, raw, "Money", "amounts")
    plain = settled_shot(display, window, work, "plain")
    plain_dark = dark_pixels(plain, width, amount, left)

    seen = arrange_keys(p, display, window, "s")
    styles = open_dialog(p, display, seen, "^Styles$", "the Styles dialog")
    keys_in(p, display, styles, "End")
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", styles, "alt+m")
    style = open_dialog(p, display, seen, "^Style$", "the style dialog")
    keys_in(p, display, style, "alt+y", "Down", "Down")
    close_with_return(p, display, style, "the style dialog")
    close_with_return(p, display, styles, "the Styles dialog")

    bold = settled_shot(display, window, work, "bold", lambda shown: shown != plain)
    bold_dark = dark_pixels(bold, width, amount, left)
    if bold_dark <= plain_dark * 1.15:
        fail(f"the AMOUNT box did not turn bold in design ({plain_dark} -> {bold_dark} dark pixels; "
             f"see {work}/plain.png and {work}/bold.png):\n{p.errors()}")

    p.keys(display, window, "alt+v", "b")
    shown = settled_shot(display, window, work, "browse", lambda shown: shown != bold)
    shown_dark = dark_pixels(shown, width, amount, left)
    if not [x for x in dark_columns(shown, width, amount) if x >= 90]:
        fail(f"Browse shows no amount after the change (see {work}/browse.png):\n{p.errors()}")
    if shown_dark <= browse_dark * 1.15:
        fail(f"the amounts in Browse are not bold ({browse_dark} -> {shown_dark} dark pixels; "
             f"see {work}/shown.png and {work}/browse.png)")

    exit_without_saving(p, display, window)


def run_with_data(script, prefix, name, run):
    """script PROGRAM DATA: run(program, display, work, data) on its own Xvfb
    in a temporary folder (copied to $KST_E2E_KEEP when that is set)."""
    if len(sys.argv) != 3:
        fail(f"usage: {script} PROGRAM DATA")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    xvfb, display = start_xvfb()
    keep = os.environ.get("KST_E2E_KEEP")
    try:
        with tempfile.TemporaryDirectory(prefix=prefix) as work:
            try:
                run(program, display, os.path.join(work, name), os.path.abspath(sys.argv[2]))
            finally:
                if keep:
                    shutil.copytree(work, keep, dirs_exist_ok=True)
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


def main():
    run_with_data("e2e_style_bold_test.py", "kestrane-style-bold-", "bold", run)


if __name__ == "__main__":
    main()
