"""What the end-to-end tests of a worksheet's cells share: the real program
on a private Xvfb with a copy of the sample customers table, a worksheet of
NAME and TOWN made with the worksheet assistant, and where its cells show."""

import os
import sys
import tempfile

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..")
for folder in (("platform", "testkit", "e2e"), ("kestrane", "winmgr", "tests")):
    sys.path.insert(0, os.path.join(ROOT, *folder))
from xsession import check_tools, fail, start_xvfb, stop_xvfb  # noqa: E402
from e2e_test import (Program, copy_samples, exit_without_saving, frame_window, grid_geometry,  # noqa: E402
                      make_worksheet, screenshot, settled_shot)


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


def run_worksheet(usage, prefix, sheet_name, case, rows=3):
    """Starts the program on a copy of the sample table, makes the worksheet
    sheet_name of NAME and TOWN, checks that it shows both columns and at
    least rows rows, and runs case(p, display, window, work, table, sheet);
    then File > Exit without saving."""
    if len(sys.argv) != 2:
        fail(f"usage: {usage} PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix=prefix) as work:
            samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
            table = copy_samples(samples, os.path.join(work, "table"))
            p = Program(program, display, work, [table])
            p.wait_idle()
            window = frame_window(display)
            make_worksheet(p, display, window, work, sheet_name, ("Down", "alt+a", "alt+a"))
            sheet = Sheet(display, window, work)
            if len(sheet.columns) != 2 or len(sheet.rows) < rows:
                fail(f"the worksheet shows columns {sheet.columns} and rows {sheet.rows[:rows]} "
                     f"(see {work}/sheet.png):\n{p.errors()}")
            case(p, display, window, work, table, sheet)
            exit_without_saving(p, display, window)
    finally:
        stop_xvfb(xvfb)
