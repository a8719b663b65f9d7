#!/usr/bin/python3
"""End-to-end test of the script database classes in the real program on a
private X server.

    e2e_test.py PROGRAM

With KESTRANE_RUN_SCRIPT naming a script file, the program starts and runs
its Main: it connects to the dBASE source, opens the sample customers table
by its name, goes to the last row, adds a row whose NAME is "Zed", writes it
and shows NumRows in a message box (saved as a screenshot, its text drawn in
black); Return answers it, the script's Quit closes the program, which ends
with exit code 0. python3-dbf then finds the record "Zed" in the table, and
the count shown is the table's new record count.

A missing tool fails the test and names the package that brings it.
"""

import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import check_tools, fail, screenshot, start_xvfb, xdotool  # noqa: E402


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, os.path.join(ROOT, *path))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


# The script host's end-to-end helpers (starting the program, its frame and
# message boxes) and the shell's (the sample table, colours).
host_e2e = load("scripthost_e2e", ("kestrane", "macro", "scripthost", "tests", "e2e_test.py"))
winmgr_e2e = host_e2e.winmgr_e2e

SCRIPT = """Sub Main
Dim c As New Connection
Dim q As New Query
Dim rs As New ResultSet
c.ConnectTo "DBF Table"
Set q.Connection = c
q.TableName = "{table}"
Set rs.Query = q
rs.Execute
rs.LastRow
rs.AddRow
rs.SetValue "NAME", "Zed"
rs.UpdateRow
MsgBox rs.NumRows
CurrentApplication.Quit
End Sub
"""


def records(table, name=None):
    """The table's record count, or whether a record has NAME name, as
    python3-dbf reads it."""
    code = ("import dbf, sys\nt = dbf.Table(sys.argv[1]); t.open()\n"
            "print(sum(1 for r in t if r['name'].strip() == sys.argv[2]) if len(sys.argv) > 2 else len(t))\n")
    args = ["/usr/bin/python3", "-c", code, table] + ([name] if name else [])
    out = subprocess.run(args, capture_output=True, text=True)
    if out.returncode != 0:
        fail(f"python3-dbf could not read the table (python3-dbf installed?):\n{out.stderr}")
    return int(out.stdout.strip())


def run_script(program, display, work):
    samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
    table = winmgr_e2e.copy_samples(samples, work)
    before = records(table)
    script = os.path.join(work, "rows.zss")
    with open(script, "w") as f:
        f.write(SCRIPT.format(table=table))
    os.environ["KESTRANE_RUN_SCRIPT"] = script
    try:
        p = host_e2e.start(program, display, work, [])
    finally:
        os.environ.pop("KESTRANE_RUN_SCRIPT", None)
    frame = host_e2e.frame_window(display)
    box = host_e2e.wait_box(display, frame, "the script's message box", p)
    time.sleep(0.5)
    width, height, pixels = screenshot(display, box, os.path.join(work, "count.png"))
    if winmgr_e2e.count_colour(pixels, (0, 0, 0)) < 10:
        fail(f"the message box shows no count (see {work}/count.png):\n{p.errors()}")
    xdotool(display, "windowfocus", "--sync", box)
    xdotool(display, "key", "Return")
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code} after the script's Quit:\n{p.errors()}")
    if records(table, "Zed") != 1:
        fail(f"the record Zed is not in the table:\n{p.errors()}")
    if records(table) != before + 1:
        fail(f"the table has {records(table)} records, not {before + 1}")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_test.py PROGRAM")
    program = sys.argv[1]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-dbmotr01-e2e-") as work:
            run_script(program, display, os.path.join(work, "rows"))
            if os.environ.get("KESTRANE_E2E_KEEP"):
                shutil.copytree(work, os.environ["KESTRANE_E2E_KEEP"], symlinks=True, dirs_exist_ok=True)
    finally:
        xvfb.kill()
    print("e2e: script database classes: passed")


if __name__ == "__main__":
    main()
