#!/usr/bin/python3
"""End-to-end test of the page button in the real program.

Runs the built `kestrane` on a private Xvfb (X11 backend) and acts through
the X server with xdotool, as a user would:

    e2e_page_button_test.py PROGRAM

On a copy of members_pages.ksr (tests/data: the members form over two
pages, a page button on each), browse shows page 1 with its button's
first-page face (the left arrow greyed). A click on the button's right
half shows page 2: the face turns to the last page's (the right arrow
greyed). A click on its left half shows page 1 again.
"""

import os
import shutil
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import Program, exit_cleanly, frame_window, run_cases, settled_shot, shot_until  # noqa: E402

DATA = os.path.join(HERE, "data")
BLACK = bytes((0, 0, 0))
WHITE = bytes((255, 255, 255))
GREYED = bytes((128, 128, 128))  # an arrow with no page to turn to


def pixel(pixels, width, x, y):
    return pixels[3 * (y * width + x):3 * (y * width + x) + 3]


def find_button(pixels, width, height):
    """The page button's rectangle (x, y, w, h): a black frame about 40
    pixels wide with a white highlight row inside its top edge, or None."""
    for y in range(height - 30):
        x = 0
        while x < width - 30:
            if pixel(pixels, width, x, y) != BLACK:
                x += 1
                continue
            run = 0
            while x + run < width and pixel(pixels, width, x + run, y) == BLACK:
                run += 1
            if 36 <= run <= 44 and pixel(pixels, width, x + 1, y + 1) == WHITE and \
                    pixel(pixels, width, x + run // 2, y + 1) == WHITE:
                tall = 0
                while y + tall < height and pixel(pixels, width, x, y + tall) == BLACK:
                    tall += 1
                if 28 <= tall <= 40:
                    return x, y, run, tall
            x += max(run, 1)
    return None


def arrows(pixels, width, button):
    """The colours of the left and the right arrow's middle."""
    x, y, w, h = button
    mid = y + h // 2
    return pixel(pixels, width, x + 12 * w // 40, mid), pixel(pixels, width, x + 28 * w // 40, mid)


def click(p, display, window, x, y):
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)


def run_case(program, display, work):
    os.makedirs(work)
    for name in ("members_pages.ksr", "members.dbf"):
        shutil.copy(os.path.join(DATA, name), work)
    p = Program(program, display, work, [os.path.join(work, "members_pages.ksr")])
    p.wait_idle()
    window = frame_window(display)
    width, height, _ = screenshot(display, window, os.path.join(work, "first.png"))
    first = settled_shot(display, window, work, "first", lambda now: find_button(now, width, height))
    button = find_button(first, width, height)
    if button is None:
        fail(f"no page button on the form (see {work}/first.png):\n{p.errors()}")
    if arrows(first, width, button) != (GREYED, BLACK):
        fail(f"page 1's button shows {arrows(first, width, button)}, not the first page's face "
             f"(see {work}/first.png):\n{p.errors()}")
    x, y, w, h = button
    click(p, display, window, x + 3 * w // 4, y + h // 2)
    second = shot_until(display, window, os.path.join(work, "second.png"),
                        lambda now: arrows(now, width, button) == (BLACK, GREYED))
    if arrows(second, width, button) != (BLACK, GREYED):
        fail(f"a click on the right half did not show page 2 (its button shows {arrows(second, width, button)}; "
             f"see {work}/second.png):\n{p.errors()}")
    if second == first:
        fail(f"the window did not change (see {work}/second.png)")
    click(p, display, window, x + w // 4, y + h // 2)
    back = shot_until(display, window, os.path.join(work, "back.png"),
                      lambda now: arrows(now, width, button) == (GREYED, BLACK))
    if arrows(back, width, button) != (GREYED, BLACK):
        fail(f"a click on the left half did not show page 1 again (see {work}/back.png):\n{p.errors()}")
    exit_cleanly(p, display, window)
    errors = p.errors()
    if "Sanitizer" in errors or "runtime error" in errors:
        fail(f"the program reported errors:\n{errors}")


def main():
    run_cases("e2e_page_button_test.py", "kestrane-page-button-", [("pages", run_case)], with_samples=False)


if __name__ == "__main__":
    main()
