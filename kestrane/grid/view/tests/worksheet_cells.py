"""What the end-to-end tests of a worksheet's cells share: the real program
on a private Xvfb with a copy of the sample customers table, a worksheet of
NAME and TOWN made with the worksheet assistant, and where its cells show."""

import os
import sys

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
for folder in (("platform", "testkit", "e2e"), ("kestrane", "winmgr", "tests"), ("kestrane", "query", "tests")):
    sys.path.insert(0, os.path.join(ROOT, *folder))
from xsession import fail  # noqa: E402
from e2e_test import grid_geometry, make_worksheet, screenshot, settled_shot  # noqa: E402
from e2e_sample import run_on_sample  # noqa: E402


class Sheet:
    """The worksheet on the screen: its pixels and size, its columns as
    (left, right) and its record rows as (top, bottom) runs."""

    def __init__(self, display, window, work):
        self.pixels = settled_shot(display, window, work, "sheet")
        self.width, self.height, _ = screenshot(display, window, os.path.join(work, "sheet.png"))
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
