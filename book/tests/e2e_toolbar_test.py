#!/usr/bin/python3
"""End-to-end test of the book's icon toolbar and the customize dialog on
an X server of its own.

The book starts with its icon toolbar docked at the top (the icon-bar
manager writes its bars into the file ZVICNO72_TEST_FILE names). Section >
Customize Book opens the customize dialog; Notes is moved above Address
(a click on Notes, then on Up), its page colour set to the colour
dialog's second basic colour, and OK pressed. A click on the toolbar's new-address icon
opens the "New Address" entry dialog (Escape closes it); a click on its
dock-left icon docks the bar at the left. File > Exit saves the book; the
settings file holds "GlyphbarPlace" 1 and `sqlite3` reads a "Sequence" of
the notes divider below the address divider's and its maroon "Page Color".

    e2e_toolbar_test.py LAUNCHER
"""

import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import IDLE_TIMEOUT, fail, screenshot, wait_for_window, xdotool  # noqa: E402
from e2e_test import FRAME, BookSession, exit_saving, press_closing_key, save_as, window_names  # noqa: E402

BUTTON = (24, 22)  # the manager's button size (outside/zvicno72)
BAR_MARGIN = 2
NEW_ADDRESS, DOCK_LEFT = "11022", "11001"
# The book's "Always" bar (book/res/bars/macro.smi), gaps included.
ALWAYS = [1001, 1002, 1004, 1018, 0, 11031, 11032, 11033, 0, 11022, 11020, 11024, 0, 11040, 11041, 13020, 3120,
          0, 11000, 11001, 11003, 0, 9001]
WHITE = bytes((255, 255, 255))
# Places in the customize dialog's window: the list's third item (Notes in a
# new book), the Up button and OK.
NOTES_ITEM, UP_BUTTON, OK_BUTTON, PAGE_COLOUR = (80, 117), (285, 85), (300, 333), (368, 117)
MAROON = 0x000080  # the colour dialog's second basic colour, as a COLORREF


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def bars(text):
    """The bars of the manager's test file: id, visible, dock, rect."""
    found = []
    for line in text.split("manager\n")[0].split("\n"):
        words = line.split()
        if words[:1] != ["bar"]:
            continue
        at = words.index("visible")
        found.append({"id": words[1], "visible": words[at + 1], "dock": words[at + 3],
                      "rect": [int(v) for v in words[at + 5:at + 9]]})
    return found


def wait_for(what, test, text):
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        if test():
            return
        time.sleep(0.2)
    fail(f"{what}:\n{text()}")


def client_top(display, window, bar, work):
    """The client area's top in the window: the first row under the menu
    bar where the bar's first button shows its light top edge."""
    width, height, pixels = settled(display, window, os.path.join(work, "bar.png"))
    x = FRAME + bar["rect"][0] + BAR_MARGIN + 4
    for y in range(30, 80):
        if pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] == WHITE:
            return y - bar["rect"][1] - BAR_MARGIN
    return None


def click_icon(display, window, bar, top, command):
    index = ALWAYS.index(int(command))
    x = FRAME + bar["rect"][0] + BAR_MARGIN + index * BUTTON[0] + BUTTON[0] // 2
    y = top + bar["rect"][1] + BAR_MARGIN + BUTTON[1] // 2
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")


def click(display, window, x, y):
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")


def settled(display, window, png):
    """The window's pixels once two screenshots in a row agree."""
    last = None
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        shot = screenshot(display, window, png)
        if shot == last:
            return shot
        last = shot
        time.sleep(0.3)
    return last


def sqlite(path, query, text):
    try:
        out = subprocess.run(["sqlite3", path, query], capture_output=True, text=True, timeout=30)
    except FileNotFoundError:
        fail("the sqlite3 tool is missing (package sqlite3)")
    if out.returncode != 0:
        fail(f"sqlite3 could not read {path}: {out.stderr}\n{text()}")
    return out.stdout.strip()


SECTIONS = "(SELECT r.id FROM rs_records r JOIN rs_tables t ON r.table_id = t.id WHERE t.name = '__SECTIONS')"


def sequence_of(path, name, text):
    """The "Sequence" (field 5) of the section record named name (field 2)."""
    value = sqlite(path, f"SELECT hex(s.value) FROM rs_values s JOIN rs_values n ON n.record_id = s.record_id "
                   f"WHERE s.field = 5 AND n.field = 2 AND CAST(n.value AS TEXT) LIKE '{name}%' "
                   f"AND s.record_id IN {SECTIONS} LIMIT 1;", text)
    return int.from_bytes(bytes.fromhex(value), "little", signed=True) if value else None


def page_colours(path, name, text):
    """The "Page Color" values (field 3) of the section records named name."""
    values = sqlite(path, f"SELECT hex(c.value) FROM rs_values c JOIN rs_values n ON n.record_id = c.record_id "
                    f"WHERE c.field = 3 AND n.field = 2 AND CAST(n.value AS TEXT) LIKE '{name}%' "
                    f"AND c.record_id IN {SECTIONS};", text)
    return [int.from_bytes(bytes.fromhex(v), "little") for v in values.split() if v]


def main():
    with BookSession("e2e_toolbar_test.py", "almerind-toolbar-") as session:
        display, work, text = session.display, session.work, session.text
        bars_file = os.path.join(work, "bars.txt")
        session.env["ZVICNO72_TEST_FILE"] = bars_file
        registry = os.path.join(work, "settings", "HKEY_CURRENT_USER.REG")
        window = session.start()

        wait_for("the book showed no toolbar", lambda: any(b["visible"] == "1" for b in bars(read(bars_file))), text)
        bar = bars(read(bars_file))[0]
        if bar["dock"] != "2":
            fail(f"the toolbar is not docked at the top: {bar}")

        # Section > Customize Book: Notes above Address, OK.
        xdotool(display, "windowfocus", "--sync", window)
        xdotool(display, "key", "--window", window, "alt+s")
        xdotool(display, "key", "--window", window, "u")
        dialog = wait_for_window(display, "^Customize Book$")
        if not dialog:
            fail(f"Section > Customize Book showed no dialog {window_names(display)}:\n{text()}")
        xdotool(display, "windowfocus", "--sync", dialog)
        # The list shows the front cover, Address, Notes, ... one item a
        # line; Notes is selected with a click and moved up with the Up button,
        # then OK (places in the dialog window, at 96 dpi).
        click(display, dialog, *NOTES_ITEM)
        click(display, dialog, *UP_BUTTON)
        # The page colour: the colour dialog's second basic colour (Right,
        # then Space on the first one, which has the focus), OK.
        click(display, dialog, *PAGE_COLOUR)
        colours = wait_for_window(display, "^Color$")
        if not colours:
            fail(f"the page colour showed no colour dialog {window_names(display)}:\n{text()}")
        xdotool(display, "windowfocus", "--sync", colours)
        xdotool(display, "key", "--window", colours, "Right", "space")
        press_closing_key(display, "Return")
        if not wait_for_window(display, "^Color$", gone=True):
            fail(f"the colour dialog stayed after Enter:\n{text()}")
        xdotool(display, "windowfocus", "--sync", dialog)
        screenshot(display, dialog, os.path.join(work, "customize.png"))
        click(display, dialog, *OK_BUTTON)
        if not wait_for_window(display, "^Customize Book$", gone=True):
            fail(f"the customize dialog stayed after OK (see {work}/customize.png):\n{text()}")

        top = client_top(display, window, bar, work)
        if top is None:
            fail(f"no toolbar buttons drawn under the menu bar (see {work}/bar.png):\n{text()}")
        click_icon(display, window, bar, top, NEW_ADDRESS)
        entry = wait_for_window(display, "^New Address$")
        if not entry:
            fail(f"the new-address icon showed no entry dialog {window_names(display)}:\n{text()}")
        xdotool(display, "windowfocus", "--sync", entry)
        press_closing_key(display, "Escape")
        if not wait_for_window(display, "^New Address$", gone=True):
            fail(f"the entry dialog stayed after Escape:\n{text()}")

        click_icon(display, window, bar, top, DOCK_LEFT)
        wait_for("the dock-left icon did not dock the bar at the left",
                 lambda: any(b["dock"] == "1" for b in bars(read(bars_file))), text)

        saved = save_as(display, window, work, "toolbar", text)
        exit_saving(display, window, session.proc, text)
        settings = read(registry)
        if not re.search(r'^"GlyphbarPlace"=(dword:00000001|sz:"1")$', settings, re.M):
            fail(f"the settings file does not hold GlyphbarPlace 1:\n{settings}")
        colours = page_colours(saved, "Notes", text)
        if MAROON not in colours:
            fail(f"the saved book keeps no maroon page colour for Notes ({colours}):\n{text()}")
        notes, address = sequence_of(saved, "Notes", text), sequence_of(saved, "Address", text)
        if notes is None or address is None or not notes < address:
            fail(f"the saved book keeps Notes ({notes}) after Address ({address}):\n{text()}")


if __name__ == "__main__":
    main()
