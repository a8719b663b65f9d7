#!/usr/bin/python3
"""End-to-end test of the icon bars on an X server of their own.

    icon_bars_e2e_test.py PROGRAM SAMPLES_DIR

The built program opens the sample customers table: the icon-bar manager's
main bar shows along the top of the frame under the action bar (its state
read back through the manager's test file, its buttons' pixels on screen),
and the documents' window begins below it; a click on the bar's Next Record
button moves to record 2 (the status bar's record pane reads 2). In design,
View > Drawing Tools floats the drawing bar; a click on its ellipse tool
latches it (its button pressed) and a drag over the form draws an ellipse
there, after which the pointer tool is latched again.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import (EXIT_TIMEOUT, IDLE_TIMEOUT, check_tools, fail, idle_count, private_env,  # noqa: E402
                      settled, start_xvfb, wait_started, xdotool)

FRAME_TITLE = "Kestrane"
CLIENT_TOP = 44  # the frame's caption and menu bar (the client area starts there)
BUTTON = (24, 22)  # the manager's button size (outside/zvicno72)
BAR_MARGIN = 2
NEXT_RECORD = 4409
POINTER_TOOL, ELLIPSE_TOOL = 3410, 3413
DRAG_FROM, DRAG_TO = (300, 400), (420, 480)  # over the form, below its fields
BROWSE_RECORD_PANE = 3  # the record pane's place in the browse layout (kestrane/res/kestrane_status.rc)


def read(path):
    """The file's text; "" while it does not exist."""
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def wait_for(what, test, errors):
    """Waits for test to hold; fails with what and the errors after the idle timeout."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        if test():
            return
        time.sleep(0.2)
    fail(f"{what}:\n{errors()}")


def bars(text):
    """Every bar of the manager's test file: id, visible, dock, rect, its
    buttons and those pressed; the main bars' first."""
    found = []
    for section in text.split("manager\n"):
        lines = section.split("\n")
        for line in lines:
            words = line.split()
            if words[:1] != ["bar"]:
                continue
            at = words.index("visible")
            own = [w.split() for w in lines if w.startswith("button " + words[1] + " ")]
            found.append({"id": words[1], "visible": words[at + 1], "dock": words[at + 3],
                          "rect": [int(v) for v in words[at + 5:at + 9]],
                          "buttons": [b[2] for b in own], "pressed": [b[2] for b in own if b[-1] == "1"]})
    return found


def main_bar(text):
    return (bars(text) or [None])[0]


def drawing_bar(text):
    return next((b for b in bars(text) if b["dock"] == "5"), None)


def main():
    program, samples = sys.argv[1], sys.argv[2]
    check_tools()
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kestrane-icon-bars-e2e-")
    try:
        for name in ("customers.dbf", "customers.dbt"):
            shutil.copy(os.path.join(samples, name), work)
        env, idle, stderr_path = private_env(display, work)
        bars_file = os.path.join(work, "bars.txt")
        panes_file = os.path.join(work, "panes.txt")
        env.update(ZVICNO72_TEST_FILE=bars_file, ZVSBO61_TEST_FILE=panes_file)
        with open(stderr_path, "w") as stderr:
            proc = subprocess.Popen([program, "customers.dbf"], env=env, cwd=work, stdout=subprocess.DEVNULL,
                                    stderr=stderr)

            def errors():
                stderr.flush()
                return read(stderr_path)

            wait_started(proc, idle, "the program", errors)
            code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + FRAME_TITLE)
            if code != 0 or not out:
                fail(f"the main frame did not appear:\n{errors()}")
            window = out.split()[0]

            def bar():
                return main_bar(read(bars_file))

            wait_for("the main bar never showed (manager: %r)" % read(bars_file),
                     lambda: bar() and bar()["visible"] == "1" and bar()["rect"][3] > bar()["rect"][1], errors)
            shown = bar()
            if shown["dock"] != "2" or str(NEXT_RECORD) not in shown["buttons"]:
                fail(f"the main bar is not docked at the top with its buttons: {shown}")
            left, top, right, bottom = shown["rect"]
            if top <= 0:
                fail(f"the main bar does not sit under the action bar: {shown}")

            def panes():
                return read(panes_file).split("\n")

            def record_pane():
                # One read: the program may be writing the file meanwhile.
                shown = panes()
                return shown[BROWSE_RECORD_PANE] if len(shown) > BROWSE_RECORD_PANE else ""

            wait_for("the record pane never read 1 (panes: %r)" % panes(),
                     lambda: record_pane() == "1", errors)
            first_png = os.path.join(work, "first.png")
            width, _, pixels = settled(display, window, first_png, errors)
            # The bar's rows hold the buttons' edges: not all one colour.
            row = CLIENT_TOP + top + BAR_MARGIN + 1
            colours = {tuple(pixels[(row * width + x) * 3:(row * width + x) * 3 + 3]) for x in range(left, right)}
            if len(colours) < 2:
                fail(f"no buttons drawn on the main bar's rows (see {first_png}):\n{errors()}")

            # A click on Next Record.
            index = shown["buttons"].index(str(NEXT_RECORD))
            x = left + BAR_MARGIN + index * BUTTON[0] + BUTTON[0] // 2
            y = CLIENT_TOP + top + BAR_MARGIN + BUTTON[1] // 2
            seen = idle_count(idle)
            xdotool(display, "mousemove", "--window", window, str(x), str(y))
            xdotool(display, "click", "1")
            wait_for("a click on the Next Record button did not move to record 2 (panes: %r)" % panes(),
                     lambda: idle_count(idle) > seen and record_pane() == "2", errors)

            # The drawing bar in design, and its ellipse tool.
            seen = idle_count(idle)
            xdotool(display, "key", "--window", window, "alt+v", "d")
            wait_for("View > Design did not end in an idle moment", lambda: idle_count(idle) > seen, errors)
            xdotool(display, "key", "--window", window, "alt+v", "s")
            wait_for("View > Drawing Tools showed no drawing bar (manager: %r)" % read(bars_file),
                     lambda: drawing_bar(read(bars_file)) and drawing_bar(read(bars_file))["visible"] == "1",
                     errors)
            tools = drawing_bar(read(bars_file))
            left, top, right, _ = tools["rect"]
            columns = max(1, (right - left - 2 * BAR_MARGIN) // BUTTON[0])
            index = tools["buttons"].index(str(ELLIPSE_TOOL))
            x = left + BAR_MARGIN + (index % columns) * BUTTON[0] + BUTTON[0] // 2
            y = CLIENT_TOP + top + BAR_MARGIN + (index // columns) * BUTTON[1] + BUTTON[1] // 2
            before_png = os.path.join(work, "design.png")
            before = settled(display, window, before_png, errors)
            xdotool(display, "mousemove", "--window", window, str(x), str(y))
            xdotool(display, "click", "1")
            wait_for("the ellipse tool was not latched (manager: %r)" % read(bars_file),
                     lambda: str(ELLIPSE_TOOL) in drawing_bar(read(bars_file))["pressed"], errors)
            xdotool(display, "mousemove", "--window", window, *map(str, DRAG_FROM))
            xdotool(display, "mousedown", "1")
            for step in range(1, 6):
                xdotool(display, "mousemove", "--window", window,
                        str(DRAG_FROM[0] + (DRAG_TO[0] - DRAG_FROM[0]) * step // 5),
                        str(DRAG_FROM[1] + (DRAG_TO[1] - DRAG_FROM[1]) * step // 5))
            xdotool(display, "mouseup", "1")
            wait_for("after the drag the pointer tool was not latched again (manager: %r)" % read(bars_file),
                     lambda: str(POINTER_TOOL) in drawing_bar(read(bars_file))["pressed"], errors)
            drawn_png = os.path.join(work, "drawn.png")
            drawn = settled(display, window, drawn_png, errors)
            changed = [(px, py) for py in range(DRAG_FROM[1], DRAG_TO[1]) for px in range(DRAG_FROM[0], DRAG_TO[0])
                       if before[2][(py * width + px) * 3:(py * width + px) * 3 + 3] !=
                       drawn[2][(py * width + px) * 3:(py * width + px) * 3 + 3]]
            # An ellipse (and its handles) changes the box's pixels along its
            # outline, not the whole box.
            area = (DRAG_TO[0] - DRAG_FROM[0]) * (DRAG_TO[1] - DRAG_FROM[1])
            if len(changed) < 100 or len(changed) > area * 3 // 4:
                fail(f"the drag drew no ellipse ({len(changed)} pixels changed; see {before_png} and "
                     f"{drawn_png}):\n{errors()}")

            # The ellipse changed the form: File > Exit asks to save it, and
            # No (sent to the focused question box) ends the program.
            seen = idle_count(idle)
            xdotool(display, "key", "--window", window, "alt+f", "x")
            wait_for("File > Exit did not ask to save the changed form",
                     lambda: proc.poll() is None and idle_count(idle) > seen, errors)
            time.sleep(0.5)
            xdotool(display, "key", "n")
            try:
                proc.wait(EXIT_TIMEOUT)
            except subprocess.TimeoutExpired:
                proc.kill()
                fail(f"the program did not end through File > Exit:\n{errors()}")
    finally:
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
