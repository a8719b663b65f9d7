#!/usr/bin/python3
"""End-to-end test of File > Network > Save to Network on an X server of
its own.

    e2e_network_test.py PROGRAM FIXTURES

The built program opens the two-view fixture (FIXTURES/two.ksr with its
tables); the stand-in network library's remote location is a folder of the
test ("zvneto01.ini" in the program's settings folder). File > Network >
Save to Network shows the save options (Enter: OK) and then the library's
own dialog with the document's name offered (Enter: OK); the remote folder
then holds the document, which an independent reader (olefile) opens as a
compound file with its "DOCUMENT" stream. File > Exit ends the program.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import olefile

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import (EXIT_TIMEOUT, check_tools, fail, private_env, start_xvfb,  # noqa: E402
                      wait_for_window, wait_started, xdotool)

FRAME_TITLE = "Kestrane"
OPTIONS_TITLE = "Save to the Network"  # template 32458 (kestrane/res/kestrane_services.rc)
LIBRARY_TITLE = "Store on the Network"  # the stand-in's dialog (outside/zvneto01)


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def main():
    program, fixtures = sys.argv[1], sys.argv[2]
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kestrane-network-e2e-")
    try:
        for name in ("two.ksr", "Customers.dbf", "Orders.dbf"):
            shutil.copy(os.path.join(fixtures, name), work)
        env, idle, stderr_path = private_env(display, work)
        remote = os.path.join(work, "remote")
        os.makedirs(remote)
        with open(os.path.join(work, "settings", "zvneto01.ini"), "w") as f:
            f.write("[Network]\nFolder=%s\n" % remote)
        with open(stderr_path, "w") as stderr:
            proc = subprocess.Popen([program, os.path.join(work, "two.ksr")], env=env, cwd=work,
                                    stdout=subprocess.DEVNULL, stderr=stderr)

            def errors():
                stderr.flush()
                return read(stderr_path)

            wait_started(proc, idle, "the program", errors)
            frame = wait_for_window(display, "^" + FRAME_TITLE)
            if not frame:
                fail(f"the main frame did not appear:\n{errors()}")
            xdotool(display, "windowfocus", "--sync", frame)
            xdotool(display, "key", "--window", frame, "alt+f")
            time.sleep(0.3)
            xdotool(display, "key", "--window", frame, "w")
            time.sleep(0.3)
            xdotool(display, "key", "--window", frame, "s")
            for title in (OPTIONS_TITLE, LIBRARY_TITLE):
                dialog = wait_for_window(display, "^" + title + "$")
                if not dialog:
                    fail(f"File > Network > Save to Network showed no dialog {title!r}:\n{errors()}")
                time.sleep(0.5)
                xdotool(display, "windowfocus", "--sync", dialog)
                xdotool(display, "key", "--window", dialog, "Return")
                if not wait_for_window(display, "^" + title + "$", gone=True):
                    fail(f"Enter did not close {title!r}:\n{errors()}")
            saved = os.path.join(remote, "two.ksr")
            deadline = time.time() + 10
            while not os.path.exists(saved) and time.time() < deadline:
                time.sleep(0.2)
            if not os.path.exists(saved):
                fail(f"the remote folder holds {os.listdir(remote)}:\n{errors()}")
            if not olefile.isOleFile(saved):
                fail("the saved document is no compound file")
            with olefile.OleFileIO(saved) as ole:
                if not ole.exists("DOCUMENT"):
                    fail(f"the saved document has the streams {ole.listdir()}")
            xdotool(display, "windowfocus", "--sync", frame)
            xdotool(display, "key", "--window", frame, "alt+f")
            time.sleep(0.3)
            xdotool(display, "key", "--window", frame, "x")
            try:
                proc.wait(EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                proc.kill()
                fail(f"the program did not end through File > Exit:\n{errors()}")
    finally:
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


main()
