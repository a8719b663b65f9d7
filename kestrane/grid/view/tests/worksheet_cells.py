"""What the end-to-end tests of a worksheet's cells share: the real program
on a private Xvfb with a copy of the sample customers table, a worksheet of
NAME and TOWN made with the worksheet assistant, and where its cells show."""

import os
import sys
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
for folder in (("platform", "testkit", "e2e"), ("kestrane", "winmgr", "tests"), ("kestrane", "query", "tests")):
    sys.path.insert(0, os.path.join(ROOT, *folder))
from xsession import fail  # noqa: E402
from e2e_test import grid_geometry, make_worksheet, screenshot, steady_shot  # noqa: E402
from e2e_sample import run_on_sample  # noqa: E402


class Sheet:
    """The worksheet on the screen: its pixels and size, its columns as
    (left, right) and its record rows as (top, bottom) runs."""

    def __init__(self, display, window, work, rows=None):
        """rows: how many record rows the step should leave on the screen.
        The program is idle before a busy machine has finished repainting,
        so the worksheet is looked at until it shows that many rows and two
        shots in a row are alike (or a few seconds have passed: the caller
        then sees what was there)."""
        png = os.path.join(work, "sheet.png")
        self.width, self.height, _ = screenshot(display, window, png)

        def wanted(pixels):
            return rows is None or len(grid_geometry(pixels, self.width, self.height)[1]) == rows

        time.sleep(0.5)
        self.pixels = steady_shot(display, window, png, wanted)
        self.columns, self.rows = grid_geometry(self.pixels, self.width, self.height)

    def middle(self, column, row, rows=None):
        """The middle of a cell as xdotool takes it (rows: another run of
        rows than the first one seen)."""
        rows = rows or self.rows
        return (str((self.columns[column][0] + self.columns[column][1]) // 2),
                str((rows[row][0] + rows[row][1]) // 2))


def run_worksheet(usage, prefix, sheet_name, case, done, rows=3):
    """Starts the program on a copy of the sample table, makes the worksheet
    sheet_name of NAME and TOWN, checks that it shows both columns and at
    least rows rows, and runs case(p, display, window, work, table, sheet);
    then File > Exit without saving, and done is printed."""

    def drive(p, display, work, window):
        table = os.path.join(work, "customers.dbf")
        make_worksheet(p, display, window, work, sheet_name, ("Down", "alt+a", "alt+a"))
        sheet = Sheet(display, window, work)
        if len(sheet.columns) != 2 or len(sheet.rows) < rows:
            fail(f"the worksheet shows columns {sheet.columns} and rows {sheet.rows[:rows]} "
                 f"(see {work}/sheet.png):\n{p.errors()}")
        case(p, display, window, work, table, sheet)

    run_on_sample(usage, prefix, drive, done)
