#!/usr/bin/python3
"""End-to-end test of a chart linked to a data file, in the chart viewer.

Copies the dBASE fixture (data/paid.dbf) into a folder of its own and starts
chartview on a private Xvfb with the link text COPY!B1..B4: the sample
chart's first series takes the table's AMOUNT column (the window matches
tests/data/chartview_linked_before.png). The test then rewrites
the table's third AMOUNT (100.00 becomes 30.00) and presses F5, the
viewer's key for the engine's request to update every link: the picture
changes and matches tests/data/chartview_linked_after.png within the
viewer tests' tolerance. File > Exit ends the program.

    chartview_links_e2e.py CHARTVIEW DATA_DIR

The golden is rewritten and missing tools reported as chartview_session.py
says.
"""

import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chartview_session import CHANNEL_TOLERANCE, MAX_DIFFERING, differing, fail, run  # noqa: E402

BEFORE_GOLDEN, GOLDEN = "chartview_linked_before.png", "chartview_linked_after.png"
BEFORE, AFTER = b"  100.00", b"   30.00"


def rewrite(table):
    with open(table, "rb") as f:
        data = f.read()
    if data.count(BEFORE) != 1:
        fail(f"the table {table} does not hold {BEFORE!r} once")
    with open(table, "wb") as f:
        f.write(data.replace(BEFORE, AFTER))


def main():
    if len(sys.argv) != 3:
        fail("usage: chartview_links_e2e.py CHARTVIEW DATA_DIR")
    viewer, data = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="chartview-links-")
    try:
        table = os.path.join(folder, "data.dbf")
        shutil.copyfile(os.path.join(data, "paid.dbf"), table)

        def body(s):
            width, height, linked = s.picture("linked.png")
            s.matches_golden(data, BEFORE_GOLDEN, width, height, linked)
            rewrite(table)
            width, height, after = s.picture("after.png", lambda: s.keys("F5"))
            if differing(after, linked, CHANNEL_TOLERANCE) <= MAX_DIFFERING:
                fail(f"F5 did not bring the table's new value in (see {s.last}):\n{s.text()}")
            s.matches_golden(data, GOLDEN, width, height, after)

        run(viewer, [table + "!B1..B4"], body)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
