#!/usr/bin/python3
"""End-to-end test of an appointment with an alarm, on an X server of its own.

The book that File New makes at the start opens on today's page of its
Calendar. A double-click on that page opens the new-appointment dialog; the
start is typed (the next whole minute), the text "Dentist", the alarm
switched on with a lead of 0 minutes, and Enter stores it: the page shows
the entry (the pages' pixels change; a screenshot is kept). Within 90
seconds, at its minute, the alarm rings: its message window (found by its
title "Alarm") is on the screen (a second screenshot), and the sound log
(KESTRANE_SOUND_LOG) holds the play command of the favourite tune, a wave
file of the user's wave folder (both set in the user's settings before the
start).

    e2e_calendar_test.py LAUNCHER
"""

import os
import struct
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import fail, screenshot, xdotool  # noqa: E402
from e2e_test import (BookSession, pages_area, press_closing_key, settled_pages, settled_pixels,  # noqa: E402
                      wait_for_window, window_names)

RING_TIMEOUT = 90  # seconds from the entry's store to its alarm's message
TUNE = "ding.wav"


def write_wave(path, ms):
    """A wave file of 8000 one-byte samples a second lasting ms milliseconds."""
    data = b"\x80" * (8 * ms)
    fmt = struct.pack("<HHIIHH", 1, 1, 8000, 8000, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def add_alarm_settings(work, waves):
    """The favourite alarm tune and the wave folder it is played from,
    added to the user's settings book_environment wrote."""
    with open(os.path.join(work, "settings", "HKEY_CURRENT_USER.REG"), "a") as f:
        f.write(f"\"Favourite Alarm Tune\"=sz:\"{TUNE}\"\n[Software\\Zorva\\MultiMedia]\n"
                f"\"Data Path\"=sz:\"{waves}\"\n")


def main():
    with BookSession("e2e_calendar_test.py", "almerind-calendar-") as session:
        display, work, text = session.display, session.work, session.text
        waves = os.path.join(work, "waves")
        os.makedirs(waves)
        write_wave(os.path.join(waves, TUNE), 300)
        add_alarm_settings(work, waves)
        log = os.path.join(work, "sound.log")

        def logged():
            try:
                with open(log) as f:
                    return f.read()
            except FileNotFoundError:
                return ""

        window = session.start(dict(session.env, KESTRANE_SOUND_LOG=log))
        xdotool(display, "windowfocus", "--sync", window)
        # Today's page: page n of the calendar is day n of the year (from 0);
        # even pages are on the right. The entry shows on that page.
        now = time.localtime()
        on_left = (now.tm_yday - 1) % 2 == 1
        today = settled_pages(display, window, os.path.join(work, "today.png"), lambda p: True, text, on_left)
        width, height, _ = screenshot(display, window, os.path.join(work, "today.png"))
        x = int(width * 0.30) if on_left else int(width * 0.72)
        xdotool(display, "mousemove", "--window", window, str(x), str(int(height * 0.6)))
        xdotool(display, "click", "--repeat", "2", "--delay", "80", "1")
        dialog = wait_for_window(display, "^New Appointment$")
        if not dialog:
            fail(f"a double-click on today's page opened no appointment dialog:\n{text()}")
        # Keys typed before the dialog has settled may reach no field.
        settled_pixels(display, dialog, os.path.join(work, "appointment.png"))
        # The next whole minute, with time left to type it (the alarm rings
        # at least 20 s after the store).
        start = time.time() + 60
        if time.localtime(start).tm_sec > 40:
            start += 60
        at = time.strftime("%H:%M", time.localtime(start))
        xdotool(display, "windowfocus", "--sync", dialog)
        # From the date: the start, the end (left empty), the text, the
        # alarm (on) and its lead (0 as given); Enter is OK.
        xdotool(display, "key", "--window", dialog, "Tab", "End", "shift+Home", "BackSpace")
        xdotool(display, "type", "--window", dialog, at)
        xdotool(display, "key", "--window", dialog, "Tab", "Tab")
        xdotool(display, "type", "--window", dialog, "Dentist")
        xdotool(display, "key", "--window", dialog, "Tab", "space")
        press_closing_key(display, "Return")
        if not wait_for_window(display, "^New Appointment$", gone=True):
            fail(f"the appointment dialog stayed after Enter:\n{text()}")
        stored = os.path.join(work, "stored.png")
        xdotool(display, "windowfocus", "--sync", window)
        settled = settled_pages(display, window, stored, lambda p: p != today, text, on_left)
        width, height, pixels = screenshot(display, window, stored)
        if pages_area(pixels, width, height, on_left) == today:
            fail(f"the page does not show the entry (see {stored})")
        alarm = wait_for_window(display, "^Alarm$", timeout=RING_TIMEOUT)
        if not alarm:
            late = os.path.join(work, "late.png")
            screenshot(display, window, late)
            fail(f"no alarm window within {RING_TIMEOUT} s of {at} (see {stored}, {late}; windows "
                 f"{window_names(display)}):\n{text()}\n{logged()}")
        rung = os.path.join(work, "alarm.png")
        width, height, _ = screenshot(display, alarm, rung)
        if width < 100 or height < 60:
            fail(f"the alarm window is only {width} x {height} (see {rung})")
        deadline = time.time() + 10
        while "play wav1 notify" not in logged() and time.time() < deadline:
            time.sleep(0.2)
        if TUNE + "\" alias wav1 wait\t0" not in logged() or "play wav1 notify" not in logged():
            fail(f"the sound log holds no play of {TUNE}:\n{logged()}\n{text()}")
        if settled == today:
            fail("the pages did not change")
        print("e2e calendar: passed")


if __name__ == "__main__":
    main()
