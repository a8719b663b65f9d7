"""What the end-to-end tests of the real program over the sample customers
share: the program started on a copy of the sample table on a private Xvfb,
and its end through File > Exit (No to the question whether to save, when
the test changed the document) with nothing from the sanitizers on its
error output. The caller puts the test kit's e2e folder
and kestrane/winmgr/tests on the module path first."""

import os
import sys
import tempfile

from xsession import check_tools, fail, start_xvfb
from e2e_test import Program, copy_samples, exit_cleanly, exit_without_saving, frame_window


def run_on_sample(script, prefix, drive, done, changed=True):
    """Runs PROGRAM (the script's one argument) on a copy of the sample
    customers; drive(p, display, work, window) acts as the user on the main
    frame window; done is printed when it passed. changed: whether what
    drive did changed an open document, so that File > Exit must ask whether
    to save it; else the program must end without asking."""
    if len(sys.argv) != 2:
        fail(f"usage: {script} PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix=prefix) as work:
            samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
            table = copy_samples(samples, work)
            p = Program(program, display, work, [table])
            p.wait_idle()
            window = frame_window(display)
            drive(p, display, work, window)
            if changed:
                exit_without_saving(p, display, window)
            else:
                exit_cleanly(p, display, window)
            errors = p.errors()
            if "Sanitizer" in errors or "runtime error" in errors:
                fail(f"the program reported errors:\n{errors}")
    finally:
        xvfb.kill()
    print(done)
