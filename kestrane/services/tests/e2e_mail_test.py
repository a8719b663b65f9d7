#!/usr/bin/python3
"""End-to-end test of File > Mail > Send on an X server of its own.

    e2e_mail_test.py PROGRAM FIXTURES

The built program opens the two-view fixture (FIXTURES/two.ksr with its
tables); the stand-in mail runtime keeps its mail folder in the program's
data folder and logs in under the name its settings give ("zvtmr11.ini").
File > Mail > Send shows the mail options (Space ticks "attach the
document", Enter: OK), then the runtime's send dialog, where the recipient
and, after Tab, the subject are typed (Enter: OK). An independent reader
(Python's email) then finds one message in the outbox with that recipient
and subject, whose attachment olefile opens as the document (its
"DOCUMENT" stream); the temporary folder keeps no "MAIL" directory. File >
Exit ends the program.
"""

import email
import email.policy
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
OPTIONS_TITLE = "Mail Options"  # template 32459 (kestrane/res/kestrane_services.rc)
SEND_TITLE = "Send Mail"  # the stand-in's dialog (outside/zvtmr11)
RECIPIENT = "ann@example.org"
SUBJECT = "Quarterly figures"


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def dialog_enter(display, title, errors, keys=()):
    dialog = wait_for_window(display, "^" + title + "$")
    if not dialog:
        fail(f"File > Mail > Send showed no dialog {title!r}:\n{errors()}")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    for kind, what in keys:
        if kind == "type":
            xdotool(display, "type", "--window", dialog, "--delay", "30", what)
        else:
            xdotool(display, "key", "--window", dialog, what)
        time.sleep(0.2)
    xdotool(display, "key", "--window", dialog, "Return")
    if not wait_for_window(display, "^" + title + "$", gone=True):
        fail(f"Enter did not close {title!r}:\n{errors()}")


def main():
    program, fixtures = sys.argv[1], sys.argv[2]
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kestrane-mail-e2e-")
    try:
        for name in ("two.ksr", "Customers.dbf", "Orders.dbf"):
            shutil.copy(os.path.join(fixtures, name), work)
        env, idle, stderr_path = private_env(display, work)
        with open(os.path.join(work, "settings", "zvtmr11.ini"), "w") as f:
            f.write("[Mail]\nUser=olga@example.org\n")
        outbox = os.path.join(work, "data", "mail", "outbox")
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
            xdotool(display, "key", "--window", frame, "m")
            time.sleep(0.3)
            xdotool(display, "key", "--window", frame, "s")
            dialog_enter(display, OPTIONS_TITLE, errors, [("key", "space")])
            dialog_enter(display, SEND_TITLE, errors,
                         [("type", RECIPIENT), ("key", "Tab"), ("type", SUBJECT)])
            deadline = time.time() + 10
            while not (os.path.isdir(outbox) and os.listdir(outbox)) and time.time() < deadline:
                time.sleep(0.2)
            time.sleep(0.5)
            messages = os.listdir(outbox) if os.path.isdir(outbox) else []
            if len(messages) != 1:
                fail(f"the outbox holds {messages}:\n{errors()}")
            with open(os.path.join(outbox, messages[0]), "rb") as f:
                message = email.message_from_binary_file(f, policy=email.policy.default)
            if message["To"] != RECIPIENT or message["Subject"] != SUBJECT:
                fail(f"the message goes to {message['To']!r} about {message['Subject']!r}")
            attachments = list(message.iter_attachments())
            if len(attachments) != 1:
                fail(f"the message has {len(attachments)} attachments")
            copy = os.path.join(work, "received-" + os.path.basename(attachments[0].get_filename() or "x"))
            with open(copy, "wb") as f:
                f.write(attachments[0].get_payload(decode=True))
            if not olefile.isOleFile(copy):
                fail("the attachment is no compound file")
            with olefile.OleFileIO(copy) as ole:
                if not ole.exists("DOCUMENT"):
                    fail(f"the attached document has the streams {ole.listdir()}")
            left = [n for n in os.listdir(os.path.join(work, "tmp")) if n.startswith("MAIL")]
            if left:
                fail(f"the temporary folder keeps {left}")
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
