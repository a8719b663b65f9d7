#!/usr/bin/python3
"""End-to-end test of File > Print Preview on a report and of the zoom kept
across a preview, in the real program on a private Xvfb:

    e2e_print_preview_test.py PROGRAM

A report: the sales report (kestrane/find/tests/data) shows its first page;
File > Print Preview makes the mode pane say "Preview" and the zoom pane
"85%", and the window changes; File > Print Preview again shows the page as
before, the mode pane back at "Browse".

The zoom: on the sample customers' form View > Zoom In enlarges the form;
File > Print Preview shows "85%", and Print Preview again shows the form
as it was zoomed before. So does Browse (Ctrl+B) from the pages.
"""

import os
import shutil
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "winmgr", "tests"))
from xsession import fail  # noqa: E402
from e2e_test import (Program, copy_samples, exit_cleanly, frame_window, run_cases, settled_shot,  # noqa: E402
                      wait_for)

SALES = os.path.join(HERE, "..", "..", "find", "tests", "data")
PREVIEW_ZOOM = "85%"


def watched(program, display, work, args):
    """The program with its status panes written to a file: the program,
    its frame and a function reading the panes' texts."""
    panes_file = os.path.join(work, "panes.txt")
    os.environ["ZVSBO61_TEST_FILE"] = panes_file
    try:
        p = Program(program, display, work, args)
    finally:
        del os.environ["ZVSBO61_TEST_FILE"]
    p.wait_idle()

    def panes():
        try:
            with open(panes_file) as f:
                return f.read().split("\n")
        except OSError:
            return []

    return p, frame_window(display), panes


def zoom_of(panes):
    """The zoom pane's text (shown in preview and design only)."""
    shown = [text for text in panes if text.endswith("%")]
    return shown[0] if shown else None


def expect_panes(p, panes, mode, zoom, what):
    if not wait_for(lambda: mode in panes() and (zoom is None or zoom_of(panes()) == zoom)):
        fail(f"{what}: the panes show {panes()}, not {mode} at {zoom}:\n{p.errors()}")


def run_report_case(program, display, work, samples):
    os.makedirs(work)
    for name in ("sales.dbf", "sales_report.ksr"):
        shutil.copy(os.path.join(SALES, name), work)
    p, window, panes = watched(program, display, work, [os.path.join(work, "sales_report.ksr")])
    expect_panes(p, panes, "Browse", None, "the report opened")
    page = settled_shot(display, window, work, "page")
    p.keys(display, window, "alt+f", "v")
    expect_panes(p, panes, "Preview", PREVIEW_ZOOM, "File > Print Preview of the report")
    preview = settled_shot(display, window, work, "preview", lambda shown: shown != page)
    if preview == page:
        fail(f"File > Print Preview did not change the report's window (see {work}/preview.png):\n{p.errors()}")
    p.keys(display, window, "alt+f", "v")
    expect_panes(p, panes, "Browse", None, "File > Print Preview again on the report")
    again = settled_shot(display, window, work, "again", lambda shown: shown == page)
    if again != page:
        fail(f"after Print Preview twice the report does not show its page as before (see {work}/again.png, "
             f"{work}/page.png):\n{p.errors()}")
    exit_cleanly(p, display, window)


def run_zoom_case(program, display, work, samples):
    table = copy_samples(samples, work)
    p, window, panes = watched(program, display, work, [table])
    expect_panes(p, panes, "Browse", None, "the form opened")
    plain = settled_shot(display, window, work, "plain")
    p.keys(display, window, "alt+v", "i")
    shown = settled_shot(display, window, work, "zoomed", lambda now: now != plain)
    if shown == plain:
        fail(f"View > Zoom In changed nothing (see {work}/zoomed.png):\n{p.errors()}")
    for leave, how in ((("alt+f", "v"), "File > Print Preview again"), (("ctrl+b",), "Browse")):
        p.keys(display, window, "alt+f", "v")
        expect_panes(p, panes, "Preview", PREVIEW_ZOOM, "File > Print Preview of the zoomed form")
        p.keys(display, window, *leave)
        expect_panes(p, panes, "Browse", None, f"{how} from the pages")
        back = settled_shot(display, window, work, "back", lambda now: now == shown)
        if back != shown:
            fail(f"after {how} from the pages the form is not shown at its zoom as before (see "
                 f"{work}/back.png, {work}/zoomed.png):\n{p.errors()}")
    exit_cleanly(p, display, window)


def main():
    run_cases("e2e_print_preview_test.py", "kestrane-print-preview-", [
        ("report", run_report_case),
        ("zoom", run_zoom_case),
    ])


if __name__ == "__main__":
    main()
