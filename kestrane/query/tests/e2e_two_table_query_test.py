#!/usr/bin/python3
"""End-to-end test of the query assistant over two linked tables.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_two_table_query_test.py PROGRAM

The condition test driver's table files tests/data/people.cnd (NAME, TOWN)
and tests/data/towns.cnd (COUNTY, TOWN) are copied into the work folder.
File > Query Assistant... opens the assistant; Add Table... adds both
through the file dialog (the driver combines tables, so Add stays on).
The type list is set to Condition Files for each. On the links page TOWN
of each table is selected and Link links them; the field page takes NAME
of the first table and COUNTY of the second; OK runs the statement in the
driver (pass-through) and opens its result as a new document, whose form
shows the two fields: two rows of values where the sample's form showed
its own. Neither that untitled document nor the sample's is changed:
File > Exit ends the program cleanly without asking whether to save.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_sample import run_on_sample  # noqa: E402
from e2e_test import type_file_name, value_bands, wait_window, wait_window_gone  # noqa: E402
from e2e_query_assistant_test import ADD_FIELD, FIRST_FIELD, OK_BUTTON, click_on, press_on  # noqa: E402

# The links page's canvas puts the tables side by side in the order they
# were added: the TOWN row of each, and the page's Link button.
PEOPLE_TOWN, TOWNS_TOWN = (62, 169), (175, 169)
LINK_BUTTON = (450, 92)


def drive(p, display, work, window):
    def press(key, target):
        press_on(p, display, key, target)

    def click(target, place):
        click_on(p, display, target, place)

    def bands(png):
        width, height, pixels = screenshot(display, window, png)
        return value_bands(pixels, width, height)

    for name in ("people.cnd", "towns.cnd"):
        shutil.copy(os.path.join(HERE, "data", name), os.path.join(work, name))
    sample = bands(os.path.join(work, "sample.png"))

    p.keys(display, window, "alt+f", "q")
    sheet = wait_window(display, "^Query Assistant$", "the query assistant")
    time.sleep(0.5)
    for name in ("people.cnd", "towns.cnd"):
        xdotool(display, "windowfocus", "--sync", sheet)
        press("alt+d", sheet)
        dialog = wait_window(display, "^Open$", "the file dialog of Add Table")
        time.sleep(0.5)
        xdotool(display, "windowfocus", "--sync", dialog)
        # The type list: Condition Files, the entry above the preselected
        # DBF Tables; then the name box again.
        xdotool(display, "key", "alt+t")
        time.sleep(0.3)
        xdotool(display, "key", "Up")
        time.sleep(0.5)
        xdotool(display, "key", "alt+n")
        type_file_name(p, display, dialog, name)
        wait_window_gone(display, dialog, "the file dialog of Add Table")
        time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", sheet)
    press("alt+x", sheet)  # the links page
    click(sheet, PEOPLE_TOWN)
    click(sheet, TOWNS_TOWN)
    click(sheet, LINK_BUTTON)
    screenshot(display, sheet, os.path.join(work, "linked.png"))
    xdotool(display, "windowfocus", "--sync", sheet)
    press("alt+x", sheet)  # the condition page
    press("alt+x", sheet)  # the field page, on the first table
    click(sheet, ADD_FIELD)  # NAME, selected on arrival
    xdotool(display, "windowfocus", "--sync", sheet)
    press("alt+t", sheet)
    press("Down", sheet)  # the second table
    click(sheet, FIRST_FIELD)
    press("space", sheet)  # COUNTY selected
    click(sheet, ADD_FIELD)
    screenshot(display, sheet, os.path.join(work, "fields.png"))
    click(sheet, OK_BUTTON)
    wait_window_gone(display, sheet, "the query assistant after OK")
    p.wait_idle(idle_count(p.idle_file) - 1)
    # The new document's form: one row of values for each field of the
    # query, NAME of the first table and COUNTY of the second.
    png = os.path.join(work, "result.png")
    deadline = time.time() + 10
    while len(bands(png)) != 2 and time.time() < deadline:
        time.sleep(0.3)
    shown = bands(png)
    if len(shown) != 2 or shown == sample:
        fail(f"OK showed no form of the two fields (rows of values {shown}, the sample's {sample}; see "
             f"{work}/linked.png, {work}/fields.png, {png}):\n{p.errors()}")


def main():
    run_on_sample("e2e_two_table_query_test.py", "kestrane-two-table-query-", drive, "two-table query end to end: ok",
                  changed=False)


if __name__ == "__main__":
    main()
