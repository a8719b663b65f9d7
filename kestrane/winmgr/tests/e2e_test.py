#!/usr/bin/python3
"""End-to-end test of the real program on an X server of its own.

Starts a private Xvfb, runs the built `kestrane` on it with the X11 backend,
waits for the program's idle signal (KESTRANE_IDLE_FILE), looks at the
screen with xwd and acts through the X server with xdotool, as a user would.

    e2e_test.py PROGRAM FIXTURE_DIR

Cases: the empty frame appears, File > New opens an untitled document there
that Ctrl+S writes under a name typed and File > Open brings back, and File >
Exit ends the program with exit code 0; a document given on the command line
(a.ksr) opens into a document window, and the program again ends through File >
Exit; the sample customers table opens as an untitled document showing its
form; a document with two form views (two.ksr) opens on its stored view and the
View menu's Views submenu switches to the second and back; a copy protected by
its document password (p.ksr) asks it, the password is typed into the dialog,
and it opens; the sample table's Records menu, its keys and the right-click
menu's Go to Record... move through its customers; a click into a field of the
sample table, a new value typed and Enter store it in the table (read back with
python3-dbfread); File > Open opens the sample table and File > Print prints
its current record to the PDF printer, whose file holds that customer's name; a
document with a form and a worksheet view (sheet/sheet.ksr) switches to the
worksheet, three Down keys move its current record, and the form shows the
fourth customer, and the worksheet's Records menu and right-click menu add,
duplicate and delete records, as the table file shows them; Find > Find, a town
typed into its field and Enter show a customer of that town, and Sort Ascending
by the name field shows the town's first customer by name; Sort > Sort...,
Descending and NAME chosen with the mouse in the Sort Records dialog, Add and
OK show the last name first, and TOWN and NAME added there sort by both; a find
of CUSTNO with ">" shows the first customer above the number; View > New
Worksheet... on the sample table names the view, adds two fields and Done shows
a worksheet of two columns, and File > Save writes the document under a name
typed, and again after a second worksheet without asking; in a worksheet of a
code-page 437 table, Records > Duplicate Record copies a record of box-drawing
text, which shows as the source's row does and is stored with the source's
bytes (read with python3-dbfread); in a worksheet of NAME and TOWN a town typed
into a clicked cell and Enter are written to the table, and the NAME column's
boundary dragged 40 pixels makes it 40 pixels wider; the right-click menu's
Delete Record (its question showing its icon, answered Yes), New Record and
Duplicate Record change the table on disk as python3-dbfread and the deleted
flags read it, Ctrl+S writes the document under a name typed and File > Open
brings it back, a name typed without extension is saved as a document (Save
As), and Edit > Select All with Delete Record deletes every record; a missing
file and a damaged table on the command line each get a message; the printed
record lies inside the page's margins and shows its date and note whole;
printing All of a table of prices N(8,2) and notes gives a page per record,
each showing the price with its decimals and the note whole; View > Design,
the NAME box dragged an inch right shows there with its handles, Browse shows
the name there, and the document saved and opened again keeps it; on the
sample table the status bar's record pane reads 1, an open menu's command prompt
darkens the frame's caption until the menu closes, an edit makes the mode pane
read "Browse - Changed" until Enter, and in design the selected NAME box's size
shows in the size pane. A missing tool fails the test and names the package that
brings it.
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# The shared end-to-end helpers live with the test kit; no bytecode is left
# in the source tree.
sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
from xsession import (EXIT_TIMEOUT, IDLE_TIMEOUT, check_tools, fail, idle_count, screenshot,  # noqa: E402
                      start_xvfb, stop_xvfb, xdotool)

FRAME_TITLE = "Kestrane"
# Tables of code page 437 written by python3-dbf, which the table driver's
# tests use too.
OEM_TABLES = os.path.join(ROOT, "drivers", "dbxbase", "tests", "data")
MENU_BAR_BOTTOM = 101  # pixels of the main frame's title, menu bar and action bar
SETTLE_SECONDS = 10  # a loaded machine may repaint well after the idle signal
HIGHLIGHT = bytes((0, 0, 128))  # the selected entry of a list
QUESTION_BLUE = (0, 64, 192)  # the disc of the stock question icon
COMPOUND_FILE = bytes.fromhex("d0cf11e0a1b11ae1")  # the signature a document file starts with
SORT_MENU = (243, 32)  # the Sort menu on the main frame's menu bar (File Edit Records Find Sort)
# The Sort Records dialog (template 32714 in kestrane/res/kestrane_controls.rc),
# in dialog units: its size; the left and top of the field list, the Add
# button, the Direction box and OK; the sort order list's corners.
SORT_DIALOG_UNITS = (292, 214)
FIELD_LIST = (8, 46)
ADD_BUTTON = (124, 50)
DIRECTION_BOX = (214, 124)
OK_BUTTON = (8, 150)
SORT_ORDER_LIST = (174, 18, 284, 122)


class Program:
    def __init__(self, program, display, work, args, welcome=False):
        self.work = work
        self.display = display
        self.idle_file = os.path.join(work, "idle")
        self.stderr_path = os.path.join(work, "stderr.txt")
        env = dict(os.environ, DISPLAY=display, KESTRANE_IDLE_FILE=self.idle_file,
                   KESTRANE_SETTINGS_DIR=os.path.join(work, "settings"), KESTRANE_TEMP_DIR=os.path.join(work, "tmp"),
                   XDG_RUNTIME_DIR=os.path.join(work, "run"), XDG_CACHE_HOME=os.path.join(work, "cache"))
        env.pop("KESTRANE_DISPLAY", None)
        os.makedirs(env["KESTRANE_SETTINGS_DIR"], exist_ok=True)
        if not welcome:
            # Closing the last document shows the welcome dialog unless the
            # settings say not to; the tests that want it pass welcome.
            ini = os.path.join(env["KESTRANE_SETTINGS_DIR"], "KESTRANE.INI")
            if not os.path.exists(ini):
                with open(ini, "w") as f:
                    f.write("[Preferences]\r\nSkipWelcome=1\r\n")
        os.makedirs(env["KESTRANE_TEMP_DIR"], exist_ok=True)
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        self.env = env
        self.stderr = open(self.stderr_path, "w")
        self.proc = subprocess.Popen([program] + args, env=env, cwd=work, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr)

    def errors(self):
        self.stderr.flush()
        with open(self.stderr_path) as f:
            return f.read()

    def wait_idle(self, above=0):
        deadline = time.time() + IDLE_TIMEOUT
        while time.time() < deadline:
            if self.proc.poll() is not None:
                fail(f"the program ended early ({self.proc.returncode}):\n{self.errors()}")
            if idle_count(self.idle_file) > above:
                return idle_count(self.idle_file)
            time.sleep(0.1)
        # The windows on screen tell whether the program waits in a dialog
        # or a message box the test did not expect.
        shown = []
        for window in sorted(shown_windows(self.display)):
            code, out = xdotool(self.display, "getwindowname", window)
            shown.append(out.strip() if code == 0 else window)
        self.proc.kill()
        fail(f"no idle signal within {IDLE_TIMEOUT} s (windows shown: {shown}):\n{self.errors()}")

    def keys(self, display, window, *keys):
        """Presses the keys on the window, one by one, and waits for the
        program to settle."""
        seen = idle_count(self.idle_file)
        xdotool(display, "windowfocus", "--sync", window)
        for key in keys:
            xdotool(display, "key", "--window", window, key)
            time.sleep(0.3)
        self.wait_idle(seen)

    def wait_end(self):
        try:
            return self.proc.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail(f"the program did not end within {EXIT_TIMEOUT} s:\n{self.errors()}")


def frame_window(display):
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        code, out = xdotool(display, "search", "--onlyvisible", "--name", "^" + FRAME_TITLE)
        if code == 0 and out:
            return out.split()[0]
        time.sleep(0.1)
    fail("the main frame did not appear on the X server")


def shot_until(display, window, png, wanted):
    """The window's pixels once wanted(pixels) holds, or the last ones taken
    when it has not within SETTLE_SECONDS."""
    deadline = time.time() + SETTLE_SECONDS
    while True:
        pixels = screenshot(display, window, png)[2]
        if wanted(pixels) or time.time() >= deadline:
            return pixels
        time.sleep(0.3)


def steady_shot(display, window, png, wanted):
    """The window's pixels once wanted(pixels) holds and two shots in a row
    are alike (a repaint has ended), or the last ones taken when that has
    not happened within SETTLE_SECONDS."""
    deadline = time.time() + SETTLE_SECONDS
    last = None
    while True:
        pixels = screenshot(display, window, png)[2]
        if (wanted(pixels) and pixels == last) or time.time() >= deadline:
            return pixels
        last = pixels
        time.sleep(0.3)


def settled_shot(display, window, work, name, wanted=lambda shown: True):
    """The window's pixels (saved as work/name.png) once wanted(pixels)
    holds, after a moment for the screen to settle."""
    time.sleep(0.5)
    return shot_until(display, window, os.path.join(work, name + ".png"), wanted)


def count_colour(pixels, rgb):
    target = bytes(rgb)
    return sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == target)


def press_closing_key(display, key):
    """Presses a key that closes the focused window (a dialog's Return).
    Sent to the focused window, not with --window: xdotool sends each event
    with XTEST only while the named window has the focus and otherwise as
    an event to that window, so the release of a key that closed it would
    go to a window that is gone, and the X server would repeat the key
    held down into whatever window came next."""
    xdotool(display, "key", key)


def shown_windows(display):
    """The program's top-level X windows now mapped (frames, dialogs, menus)."""
    code, out = xdotool(display, "search", "--onlyvisible", "--class", "^Kestrane$")
    return set(out.split()) if code == 0 else set()


def wait_new_window(display, before, what):
    """Waits until a window not in before is mapped (a menu that opened);
    that window."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        new = shown_windows(display) - before
        if new:
            return min(new)
        time.sleep(0.1)
    fail(f"{what} did not open")


def wait_window_gone(display, window, what):
    """Waits until the window is no longer mapped (a dialog that closed)."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        if window not in shown_windows(display):
            return
        time.sleep(0.1)
    fail(f"{what} did not close")


def click(p, display, window, x, y):
    """A left click at (x, y) of the window; waits for the program to go
    idle after it."""
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)


def drag(p, display, window, x0, y0, x1, y1):
    """Presses the left button at (x0, y0), moves to (x1, y1) in four steps
    and lets go, then waits for the program to settle."""
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x0), str(y0))
    xdotool(display, "mousedown", "1")
    for k in (1, 2, 3, 4):
        time.sleep(0.2)
        xdotool(display, "mousemove", "--window", window, str(x0 + (x1 - x0) * k // 4), str(y0 + (y1 - y0) * k // 4))
    time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)


def run_cases(script, prefix, cases, with_samples=True):
    """The main of an end-to-end script run as `script PROGRAM`: each
    (folder, case) is called as case(program, display, work[, samples]) with
    its own folder of one temporary directory, on one private Xvfb."""
    if len(sys.argv) != 2:
        fail(f"usage: {script} PROGRAM")
    program = os.path.abspath(sys.argv[1])
    check_tools()
    samples = os.path.join(os.path.dirname(program), "samples")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix=prefix) as work:
            for folder, case in cases:
                extra = (samples,) if with_samples else ()
                case(program, display, os.path.join(work, folder), *extra)
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


def go_to_record(p, display, window, number):
    """Records > Go to, the number typed and Return. The number dialog is
    modal: the idle signal rises while it waits."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+r")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "g")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "type", str(number))
    press_closing_key(display, "Return")
    p.wait_idle(seen)


def copy_samples(samples, work):
    """The sample customers table (and its memo file) copied into work, a
    new folder; the table's path."""
    os.makedirs(work, exist_ok=True)
    for name in ("customers.dbf", "customers.dbt"):
        shutil.copy(os.path.join(samples, name), work)
    return os.path.join(work, "customers.dbf")


def exit_through_menu(display, window):
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "x")


def wait_save_question(p, display, window, before):
    """Waits after File > Exit until the question whether to save the
    changed document shows: a message box of the program's title, not among
    the windows before (those shown before File > Exit: the frame, and the
    frame of another running program, which has the same title), painted
    with the question icon; that box. Fails, naming a screenshot of the
    frame, when the program ends or stays without asking."""
    png = os.path.join(p.work, "no_save_question.png")
    deadline = time.time() + IDLE_TIMEOUT
    box = None
    while box is None:
        if p.proc.poll() is not None:
            fail(f"File > Exit ended the program ({p.proc.returncode}) without asking whether to save "
                 f"the changed document:\n{p.errors()}")
        for shown in sorted(shown_windows(display) - before - {window}):
            code, name = xdotool(display, "getwindowname", shown)
            if code == 0 and name.strip() == FRAME_TITLE:
                box = shown
                break
        if box is None and time.time() >= deadline:
            screenshot(display, window, png)
            names = [xdotool(display, "getwindowname", w)[1].strip() for w in sorted(shown_windows(display))]
            p.proc.kill()
            fail(f"File > Exit did not ask whether to save the changed document within {IDLE_TIMEOUT} s "
                 f"(windows shown: {names}; see {png}):\n{p.errors()}")
        time.sleep(0.1)
    box_png = os.path.join(p.work, "save_question.png")
    asked = shot_until(display, box, box_png, lambda shown: count_colour(shown, QUESTION_BLUE) > 100)
    if count_colour(asked, QUESTION_BLUE) <= 100:
        fail(f"the message box after File > Exit shows no question icon (see {box_png}):\n{p.errors()}")
    return box


def exit_without_saving(p, display, window):
    """File > Exit on a changed document asks whether to save it; No ends
    the program with exit code 0."""
    seen = idle_count(p.idle_file)
    before = shown_windows(display)
    exit_through_menu(display, window)
    box = wait_save_question(p, display, window, before)
    # The box waits in its own message loop, which gives the idle signal.
    p.wait_idle(seen)
    xdotool(display, "windowfocus", "--sync", box)
    press_closing_key(display, "n")
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code}:\n{p.errors()}")


def exit_cleanly(p, display, window):
    """File > Exit ends the program with exit code 0."""
    exit_through_menu(display, window)
    code = p.wait_end()
    if code != 0:
        fail(f"the program ended with {code}:\n{p.errors()}")


def run_case(program, display, work, args, expect_document):
    p = Program(program, display, work, args)
    p.wait_idle()
    window = frame_window(display)
    png = os.path.join(work, "frame.png")
    width, height, pixels = screenshot(display, window, png)
    if width < 200 or height < 150:
        fail(f"the main frame is only {width} x {height}")
    white = count_colour(pixels, (255, 255, 255))
    # The empty frame shows the workspace; a document window shows its form
    # view: the page in its black frame with a shadow, on the button face.
    if expect_document:
        black = count_colour(pixels, (0, 0, 0))
        face = count_colour(pixels, (192, 192, 192))
        if black < 400 or face < width * height // 4:
            fail(f"no page frame on screen ({black} black, {face} grey pixels; see {png}):\n{p.errors()}")
    if not expect_document and white > width * height // 4:
        fail(f"the empty frame shows a document window ({white} white pixels; see {png})")
    if not expect_document:
        run_file_new(p, display, window, pixels)
    # F1 asks the help module for a topic and changes nothing on screen.
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "F1")
    p.wait_idle(seen)
    if expect_document:
        # The right button in the document window opens its context menu,
        # which waits for the user (the idle signal rises); Escape closes it.
        seen = idle_count(p.idle_file)
        xdotool(display, "mousemove", "--window", window, str(width // 2), str(height // 2))
        xdotool(display, "click", "3")
        p.wait_idle(seen)
        # On a loaded machine the menu can be drawn after the idle signal.
        after = shot_until(display, window, os.path.join(work, "context.png"), lambda shown: shown != pixels)
        if after == pixels:
            fail(f"the right button showed nothing (see {os.path.join(work, 'context.png')})")
        xdotool(display, "key", "Escape")
        time.sleep(0.3)
        # The View menu: the first view from the Views submenu, then Zoom
        # Out, which shows the page smaller.
        before_w, before_h, before = screenshot(display, window, os.path.join(work, "before_zoom.png"))
        for keys in (("alt+v", "v", "Return"), ("alt+v", "o")):
            p.keys(display, window, *keys)
        time.sleep(0.5)
        zoom_png = os.path.join(work, "zoomed.png")
        zoom_w, zoom_h, zoomed = screenshot(display, window, zoom_png)
        if zoomed == before:
            fail(f"Zoom Out in the View menu changed nothing (see {zoom_png}):\n{p.errors()}")
        if count_colour(zoomed, (0, 0, 0)) < 200:
            fail(f"the zoomed page shows no frame (see {zoom_png}):\n{p.errors()}")
    exit_cleanly(p, display, window)


def run_file_new(p, display, window, empty):
    """File > New in the empty frame opens an untitled document in a window
    of its own; Ctrl+S asks for its name and writes it there as a document
    (a compound file), and the window's caption then names it; File > Close
    and File > Open of that name show the document exactly so again."""
    p.keys(display, window, "alt+f", "n")
    png = os.path.join(p.work, "new.png")
    new = shot_until(display, window, png, lambda shown: shown != empty)
    if new == empty:
        fail(f"File > New changed nothing on screen (see {png}):\n{p.errors()}")
    document = os.path.join(p.work, "new.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"Ctrl+S on the new document wrote no document {document}:\n{p.errors()}")
    png = os.path.join(p.work, "saved.png")
    saved = steady_shot(display, window, png, lambda shown: shown not in (new, empty))
    if saved in (new, empty):
        fail(f"the saved new document's window looks as before (see {png}):\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "new.ksr")
    png = os.path.join(p.work, "reopened.png")
    if shot_until(display, window, png, lambda shown: shown == saved) != saved:
        fail(f"File > Open of the saved new document does not show it as saved (see {png}):\n{p.errors()}")


def run_table_case(program, display, work, table):
    """A table opens as an untitled document whose form shows a labelled
    field box per field, one below the other at the page's left: rows of
    black label text in the form's upper left part (below the menu bar; a
    frame line alone gives a row one or two pixels)."""
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    png = os.path.join(work, "table.png")
    width, height, pixels = screenshot(display, window, png)
    lines = 0
    for y in range(MENU_BAR_BOTTOM, height // 3):
        row = pixels[3 * y * width:3 * (y * width + width // 6)]
        if count_colour(row, (0, 0, 0)) >= 3:
            lines += 1
    if lines < 30:
        fail(f"the table's form shows no labelled fields ({lines} rows with text; see {png}):\n{p.errors()}")
    exit_cleanly(p, display, window)


def wait_window(display, name, what):
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        code, out = xdotool(display, "search", "--name", name)
        if code == 0 and out:
            return out.split()[0]
        time.sleep(0.1)
    fail(f"{what} did not appear on the X server")


def expect_page_frame(display, window, png, p, wait=0):
    """The document window's page frame on the button face, within wait
    seconds."""
    deadline = time.time() + wait
    while True:
        width, height, pixels = screenshot(display, window, png)
        black = count_colour(pixels, (0, 0, 0))
        face = count_colour(pixels, (192, 192, 192))
        if black >= 400 and face >= width * height // 4:
            return
        if time.time() >= deadline:
            fail(f"no page frame on screen ({black} black, {face} grey pixels; see {png}):\n{p.errors()}")
        time.sleep(0.5)


def choose_view(p, display, window, keys):
    p.keys(display, window, "alt+v", "v", *keys)
    time.sleep(0.5)


def run_views_case(program, display, work, document):
    """two.ksr opens on its stored first view; View > Views > the second view
    changes the document window (its title names the view), and the first
    view again shows the window exactly as it opened."""
    p = Program(program, display, work, [document])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(0.5)
    first_png = os.path.join(work, "first.png")
    expect_page_frame(display, window, first_png, p)
    _, _, first = screenshot(display, window, first_png)
    choose_view(p, display, window, ("Down", "Return"))
    second_png = os.path.join(work, "second.png")
    expect_page_frame(display, window, second_png, p)
    second = shot_until(display, window, second_png, lambda shown: shown != first)
    if second == first:
        fail(f"choosing the second view changed nothing (see {second_png}):\n{p.errors()}")
    choose_view(p, display, window, ("Return",))
    back_png = os.path.join(work, "back.png")
    back = shot_until(display, window, back_png, lambda shown: shown == first)
    if back != first:
        fail(f"the first view again does not show as it opened (see {back_png} and {first_png}):\n{p.errors()}")
    exit_cleanly(p, display, window)


def run_password_case(program, display, work, document, password):
    """The protected document asks its password before it opens."""
    p = Program(program, display, work, [document])
    dialog = wait_window(display, "^Password$", "the password dialog")
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "type", "--window", dialog, password)
    press_closing_key(display, "Return")
    # The password is checked (a slow hash on purpose), then the document
    # opens.
    window = frame_window(display)
    expect_page_frame(display, window, os.path.join(work, "protected.png"), p, wait=IDLE_TIMEOUT)
    p.wait_idle()
    exit_cleanly(p, display, window)


def run_record_case(program, display, work, table):
    """The sample table's records through the Records menu and its keys: the
    next customer (Ctrl+Page Down) and the last (Records > Last) show other
    values; Go to record 1 (Records > Go to, dialog 32700, the number typed)
    and the first (Ctrl+Home) show the first customer exactly as at the
    start; the right-click menu's Go to Record... opens the same dialog,
    and 2 typed there shows the second customer again."""
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)

    def shot(name, wanted=lambda shown: True):
        return settled_shot(display, window, work, name, wanted)

    def act(*keys):
        p.keys(display, window, *keys)

    first = shot("first")
    act("ctrl+Next")
    second = shot("second", lambda shown: shown != first)
    if second == first:
        fail(f"Ctrl+Page Down showed no other record (see {work}/second.png):\n{p.errors()}")
    act("alt+r", "l")
    last = shot("last", lambda shown: shown not in (first, second))
    if last in (first, second):
        fail(f"Records > Last showed no other record (see {work}/last.png):\n{p.errors()}")
    go_to_record(p, display, window, 1)
    chosen = shot("chosen", lambda shown: shown == first)
    if chosen != first:
        fail(f"Go to record 1 did not show the first customer (see {work}/chosen.png):\n{p.errors()}")
    act("ctrl+End")
    if shot("end", lambda shown: shown == last) != last:
        fail(f"Ctrl+End did not show the last customer again (see {work}/end.png):\n{p.errors()}")
    # The right-click menu's Go to Record... asks for the number in its
    # dialog; 2 shows the second customer.
    context_command(p, display, window, "g")
    dialog = wait_window(display, "^Go to Record$", "the right-click menu's Go to Record dialog")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "type", "--window", dialog, "2")
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    if shot("picked", lambda shown: shown == second) != second:
        fail(f"the right-click menu's Go to Record 2 did not show the second customer (see {work}/picked.png, "
             f"{work}/second.png):\n{p.errors()}")
    act("ctrl+Home")
    if shot("home", lambda shown: shown == first) != first:
        fail(f"Ctrl+Home did not show the first customer (see {work}/home.png):\n{p.errors()}")
    exit_cleanly(p, display, window)


def read_table(table):
    """The table's records as python3-dbfread reads them."""
    import dbfread
    return [dict(r) for r in dbfread.DBF(table, char_decode_errors="replace")]


def deleted_flags(table):
    """The deleted flag of every record slot of a dBASE table, in order
    (the first byte of each record; "*" marks a deleted one)."""
    with open(table, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<I", data, 4)[0]
    header, length = struct.unpack_from("<HH", data, 8)
    return [data[header + i * length:header + i * length + 1] == b"*" for i in range(count)]


def context_command(p, display, window, key, at=None):
    """The right button at the point at (the middle of the document window
    when None), then the context menu's entry by its key; the program's
    windows shown before."""
    width, height, _ = screenshot(display, window, os.path.join(p.work, "context.png"))
    x, y = at if at else (width // 2, height // 2)
    before = shown_windows(display)
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "3")
    p.wait_idle(seen)
    menu = wait_new_window(display, before, "the context menu")
    xdotool(display, "key", key)
    wait_window_gone(display, menu, "the context menu")
    return before


def wait_for(condition):
    """Whether condition() holds within IDLE_TIMEOUT (what the program
    writes to disk may land after its idle signal)."""
    deadline = time.time() + IDLE_TIMEOUT
    while not condition():
        if time.time() >= deadline:
            return False
        time.sleep(0.3)
    return True


def file_dialog(p, display, window, keys, title, name):
    """The keys (File > an entry, or a shortcut) open the file dialog of
    title; the name typed over the one it proposes, and Return."""
    seen = idle_count(p.idle_file)
    p.keys(display, window, *keys)
    dialog = wait_window(display, f"^{title}$", f"the {title} dialog")
    p.wait_idle(seen)
    type_file_name(p, display, dialog, name)


def type_file_name(p, display, dialog, name):
    """The name typed over the one the file dialog proposes, and Return.
    The dialog is given half a second to put the keyboard on its name box:
    on a loaded machine letters typed earlier reach a button, whose
    mnemonics they press."""
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    # The proposed name is the whole path of the work directory, which can
    # run past a hundred characters in a deep temporary directory.
    xdotool(display, "key", "--delay", "10", "End", *(["BackSpace"] * 240))
    xdotool(display, "type", "--window", dialog, name)
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)


def keep_table_dialog(p, display):
    """The dialog File > Save As shows for a table: the document goes on
    using its own table (Alt+K), OK."""
    dialog = wait_window(display, "^Save Table As$", "the table's Save As dialog")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "alt+k")
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)


def run_save_as_copies_case(program, display, work, samples):
    """File > Save As on the sample table's document: a new name typed, then
    in the table's dialog a new file in the same folder for the copy, OK.
    The document and the copy exist, the document goes by the new name
    (File > Save writes it there), and the table's dialog was on the screen
    before OK."""
    table = copy_samples(samples, work)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    document = os.path.join(work, "copied.ksr")
    copy = os.path.join(work, "custcopy.dbf")
    file_dialog(p, display, window, ("alt+f", "a"), "Save As", document)
    dialog = wait_window(display, "^Save Table As$", "the table's Save As dialog")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--delay", "10", "End", *(["BackSpace"] * 240))
    xdotool(display, "type", "--window", dialog, copy)
    png = os.path.join(work, "table_dialog.png")
    width, height, pixels = screenshot(display, dialog, png)
    # The dialog's face with its three choices in black text.
    if width < 300 or count_colour(pixels, (0, 0, 0)) < 200:
        fail(f"the table's dialog is not shown as expected ({width} x {height}, see {png}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    if not wait_for(lambda: os.path.exists(document) and os.path.exists(copy)):
        fail(f"Save As with a copy wrote {sorted(os.listdir(work))}, not copied.ksr and custcopy.dbf:\n{p.errors()}")
    if not os.path.exists(table):
        fail(f"Save As with a copy took away the original table {table}")
    # The document goes by its new name: File > Save writes it there without
    # asking (an unexpected dialog would leave the file missing).
    os.remove(document)
    seen = idle_count(p.idle_file)
    p.keys(display, window, "ctrl+s")
    p.wait_idle(seen)
    if not wait_for(lambda: os.path.exists(document)):
        fail(f"File > Save after Save As did not write {document}:\n{p.errors()}")
    settled_shot(display, window, work, "saved_as")
    exit_cleanly(p, display, window)


def run_context_save_case(program, display, work, samples):
    """What the right-click menu and the File menu do, read back from disk:
    Delete Record (answered Yes) marks the first customer deleted; New
    Record, a number typed and Enter add a record with it; Duplicate Record
    and Enter store a copy of it; Ctrl+S asks for
    the untitled document's name and writes it there, File > Close and File >
    Open of that name show its form again; Save As of a name without an
    extension writes it as a document; Edit > Select All marks every record
    and Delete Record (Yes) deletes them all."""
    table = copy_samples(samples, work)
    before = read_table(table)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    expect_page_frame(display, window, os.path.join(work, "start.png"), p, wait=SETTLE_SECONDS)
    # Delete Record asks first (Yes/No, No the default): "y" answers Yes.
    before_menu = context_command(p, display, window, "d")
    box = wait_new_window(display, before_menu, "the question before deleting")
    # The question shows its icon: the blue disc of the stock question mark.
    box_png = os.path.join(work, "question.png")
    asked = shot_until(display, box, box_png, lambda shown: count_colour(shown, QUESTION_BLUE) > 100)
    if count_colour(asked, QUESTION_BLUE) <= 100:
        fail(f"the question before deleting shows no question icon (see {box_png}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", box)
    press_closing_key(display, "y")
    p.wait_idle(seen)
    wait_for(lambda: deleted_flags(table)[0])
    flags = deleted_flags(table)
    if flags[:1] != [True] or any(flags[1:]):
        fail(f"Delete Record did not delete the first customer alone (deleted flags {flags}):\n{p.errors()}")
    if read_table(table) != before[1:]:
        fail(f"after Delete Record the table reads {read_table(table)[:2]}..., not without {before[0]}")
    # New Record: the first field takes the typing; Enter stores it.
    seen = idle_count(p.idle_file)
    context_command(p, display, window, "n")
    # The first field's edit takes the focus once the program has shown
    # the blank record and gone idle.
    p.wait_idle(seen)
    time.sleep(1)
    p.keys(display, window, *"999999", "Return")
    wait_for(lambda: len(read_table(table)) == len(before))
    rows = read_table(table)
    if len(rows) != len(before) or str(rows[-1]["CUSTNO"]).strip() != "999999":
        fail(f"New Record and Enter did not add customer 999999 (last row {rows[-1]}):\n{p.errors()}")
    # Duplicate Record copies the record shown (the new customer, on screen
    # after Enter) into a new record, its first field being edited; Enter
    # stores the copy.
    context_command(p, display, window, "u")
    p.keys(display, window, "Return")
    wait_for(lambda: len(read_table(table)) == len(before) + 1)
    rows = read_table(table)
    if len(rows) != len(before) + 1 or rows[-1] != rows[-2]:
        fail(f"Duplicate Record did not store a copy of customer 999999 (last rows {rows[-2:]}):\n{p.errors()}")
    # Ctrl+S on the untitled document asks for its name as Save As does:
    # the name typed over the proposed one.
    document = os.path.join(work, "mine.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document)):
        fail(f"Ctrl+S wrote no {document}:\n{p.errors()}")
    # Closed, then opened through File > Open by its name.
    p.keys(display, window, "alt+f", "c")
    time.sleep(0.5)
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "mine.ksr")
    expect_page_frame(display, window, os.path.join(work, "reopened.png"), p, wait=SETTLE_SECONDS)
    # Save As of a name typed without its extension writes a document.
    plain = os.path.join(work, "plain")
    file_dialog(p, display, window, ("alt+f", "a"), "Save As", plain)
    keep_table_dialog(p, display)
    if not wait_for(lambda: os.path.exists(plain + ".ksr")):
        fail(f"File > Save As of {plain} wrote no {plain}.ksr:\n{p.errors()}")
    # Edit > Select All with no field being edited marks every record;
    # Delete Record, answered Yes, deletes every one of them.
    seen = idle_count(p.idle_file)
    p.keys(display, window, "alt+e", "l")
    p.wait_idle(seen)
    before_menu = context_command(p, display, window, "d")
    box = wait_new_window(display, before_menu, "the question before deleting the marked records")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", box)
    press_closing_key(display, "y")
    p.wait_idle(seen)
    if not wait_for(lambda: all(deleted_flags(table))):
        fail(f"Select All and Delete Record left records (deleted flags {deleted_flags(table)}):\n{p.errors()}")
    if p.errors():
        fail(f"the program wrote to stderr:\n{p.errors()}")
    exit_cleanly(p, display, window)


def window_area(display, window):
    code, out = xdotool(display, "getwindowgeometry", window)
    size = re.search(r"Geometry: (\d+)x(\d+)", out) if code == 0 else None
    return int(size.group(1)) * int(size.group(2)) if size else 0


def wait_message_box(display, what, p):
    """The program's message box beside its main frame: the smaller of the
    two windows shown once there are two. The splash screen of the start
    (a window without a title) is not one."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        shown = {w for w in shown_windows(display) if xdotool(display, "getwindowname", w)[1]}
        if len(shown) >= 2:
            return min(shown, key=lambda w: window_area(display, w))
        time.sleep(0.1)
    fail(f"{what} did not appear:\n{p.errors()}")


def run_bad_files_case(program, display, work, samples):
    """A file on the command line that does not exist and a damaged table
    (the sample cut inside its field descriptors) are each reported in a
    message box of their own (their words are the unit tests'), and the
    program goes on with an empty workspace."""
    os.makedirs(work, exist_ok=True)
    with open(os.path.join(samples, "customers.dbf"), "rb") as f:
        cut = f.read(100)
    damaged = os.path.join(work, "damaged.dbf")
    with open(damaged, "wb") as f:
        f.write(cut)
    p = Program(program, display, work, [os.path.join(work, "missing.ksr"), damaged])
    for what in ("the missing file's message", "the damaged table's message"):
        box = wait_message_box(display, what, p)
        xdotool(display, "windowfocus", "--sync", box)
        press_closing_key(display, "Return")
        wait_window_gone(display, box, what)
    p.wait_idle()
    window = frame_window(display)
    if p.errors():
        fail(f"the program wrote to stderr:\n{p.errors()}")
    exit_cleanly(p, display, window)


def open_sample_form(program, display, work, table, fields=6):
    """The program started on the table; once its form shows its field
    values (six for the sample customers; saved as work/shown.png): the
    program, its frame window, the screenshot's width, height and pixels and
    the values' rows."""
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(0.5)
    png = os.path.join(work, "shown.png")
    expect_page_frame(display, window, png, p, wait=SETTLE_SECONDS)
    width, height, shown = screenshot(display, window, png)
    bands = value_bands(shown, width, height)
    if len(bands) < fields:
        fail(f"the form shows {len(bands)} field values, not {fields} (see {png}):\n{p.errors()}")
    return p, window, width, height, shown, bands


def run_field_edit_case(program, display, work, samples):
    """A click into the first customer's TOWN places the field's edit window
    over the value (the screenshot shows its white box), a new town typed
    replaces the old one on screen, Enter writes the record (python3-dbfread
    reads it while the program runs) and File > Exit leaves it stored with
    the rest of the record unchanged."""
    table = copy_samples(samples, work)
    before = read_table(table)
    p, window, width, height, shown, bands = open_sample_form(program, display, work, table)
    town = bands[2]  # CUSTNO, NAME, TOWN
    # The value's first column with dark pixels.
    left = next((x for x in range(90, width // 2) if any(
        max(shown[3 * (y * width + x):3 * (y * width + x) + 3]) < 80 for y in range(town[0], town[1] + 1))), None)
    if left is None:
        fail(f"no value in the third field (see {work}/shown.png)")
    x, y = left + 20, (town[0] + town[1]) // 2

    def band_white(pixels):
        return sum(count_colour(pixels[3 * row * width:3 * (row + 1) * width], (255, 255, 255))
                   for row in range(town[0], town[1] + 1))

    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    click_png = os.path.join(work, "clicked.png")
    clicked = shot_until(display, window, click_png, lambda shown_now: band_white(shown_now) > band_white(shown) + 400)
    if band_white(clicked) <= band_white(shown) + 400:
        fail(f"the click showed no edit over TOWN's value (see {click_png}):\n{p.errors()}")
    # The caret sits under the pointer: replace the whole old town.
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "End")
    for _ in range(24):
        xdotool(display, "key", "--window", window, "BackSpace")
    xdotool(display, "type", "--window", window, "Quillby")
    p.wait_idle(seen)
    typed_png = os.path.join(work, "typed.png")
    typed = shot_until(display, window, typed_png, lambda shown_now: shown_now != clicked)
    if typed == clicked:
        fail(f"typing changed nothing on screen (see {typed_png}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "Return")
    p.wait_idle(seen)
    deadline = time.time() + IDLE_TIMEOUT
    while read_table(table)[0]["TOWN"] != "Quillby" and time.time() < deadline:
        time.sleep(0.3)
    if read_table(table)[0]["TOWN"] != "Quillby":
        fail(f"Enter did not write the new town: {read_table(table)[0]}\n{p.errors()}")
    exit_cleanly(p, display, window)
    after = read_table(table)
    expected = [dict(before[0], TOWN="Quillby")] + before[1:]
    if after != expected:
        fail(f"the table after the edit is {after}, not {expected}")


def first_customer(table):
    """The NAME of the table's first record (dBASE: header and record
    lengths at bytes 8 and 10; NAME follows the flag and the 6-digit
    CUSTNO)."""
    with open(table, "rb") as f:
        data = f.read()
    header, length = struct.unpack_from("<HH", data, 8)
    return data[header + 7:header + 35].decode("cp1252").rstrip()


def pdf_printer(work):
    """WIN.INI of work's settings with the PDF printer writing into the
    folder work/printed, which is made; answers that folder."""
    printed = os.path.join(work, "printed")
    os.makedirs(printed)
    settings = os.path.join(work, "settings")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "WIN.INI"), "w") as f:
        f.write(f"[windows]\r\ndevice=PDF Printer,KSTPDF,{printed}\r\n\r\n"
                f"[devices]\r\nPDF Printer=KSTPDF,{printed}\r\n")
    return printed


def print_form(p, display, window, *range_keys):
    """File > Print, the print range's keys in the Print Form dialog (none:
    the current record, its default), and Return (OK). The job has ended
    once the program is idle again."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "p")
    dialog = wait_window(display, "^Print Form$", "the print dialog")
    p.wait_idle(seen)
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", dialog)
    for key in range_keys:
        xdotool(display, "key", "--window", dialog, key)
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)


def printed_text(printed, p, wanted):
    """The first PDF printed into the folder printed, as pdftotext reads it
    (its pages apart by form feeds), once wanted(text) holds or the time is
    up; and the file's name."""
    deadline = time.time() + IDLE_TIMEOUT
    pdf, text = None, ""
    while time.time() < deadline:
        files = [f for f in os.listdir(printed) if f.endswith(".pdf")]
        if files:
            pdf = os.path.join(printed, files[0])
            text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
            if wanted(text):
                break
        time.sleep(0.3)
    if not pdf:
        fail(f"nothing was printed into {printed}:\n{p.errors()}")
    return pdf, text


def run_open_print_case(program, display, work, samples):
    """File > Open chooses the sample table in the open dialog; File > Print
    prints the current record to the PDF printer (its port is a folder of
    the test), and the printed file holds the first customer's name, the
    date since when it is one and its note, each whole."""
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    table = copy_samples(samples, work)
    printed = pdf_printer(work)
    p = Program(program, display, work, [])
    p.wait_idle()
    window = frame_window(display)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "o")
    dialog = wait_window(display, "^Open$", "the open dialog")
    p.wait_idle(seen)  # the dialog waits for the user
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", dialog)
    # The name field holds the type's pattern: replace it.
    xdotool(display, "key", "--window", dialog, "End")
    for _ in range(40):
        xdotool(display, "key", "--window", dialog, "BackSpace")
    xdotool(display, "type", "--window", dialog, "customers.dbf")
    seen = idle_count(p.idle_file)
    press_closing_key(display, "Return")
    p.wait_idle(seen)  # the document window is made
    time.sleep(1)
    expect_page_frame(display, window, os.path.join(work, "opened.png"), p, wait=IDLE_TIMEOUT)
    first = read_table(table)[0]
    name = first_customer(table)
    print_form(p, display, window)
    pdf, text = printed_text(printed, p, lambda text: name in text)
    words = text.split()
    since = f"{first['SINCE'].month}/{first['SINCE'].day}/{first['SINCE'].year}"  # the form's date format
    for value in [name, since] + first["NOTES"].split():
        if value not in text or (" " not in value and value not in words):
            fail(f"the printed page does not show {value!r} whole (see {printed}):\n{text}\n{p.errors()}")
    # The record sits inside the page's half-inch (36 pt) margins.
    boxes = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True).stdout
    corners = [(float(x), float(y)) for x, y in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)"', boxes)]
    if not corners or min(x for x, _ in corners) < 35 or min(y for _, y in corners) < 35:
        fail(f"the printed record is not inside the page's margins: {corners[:4]} (see {printed})")
    exit_cleanly(p, display, window)


def run_print_all_case(program, display, work, fixtures):
    """A table of names, prices N(8,2) and notes (memo/memo.dbf) opens on
    its form; File > Print with the range All prints one page for each of its
    records, and each page shows its record's price with both decimals and
    every word of its note whole (the notes wrap at words)."""
    shutil.copytree(os.path.join(fixtures, "memo"), work)
    table = os.path.join(work, "memo.dbf")
    records = read_table(table)
    printed = pdf_printer(work)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    expect_page_frame(display, window, os.path.join(work, "start.png"), p, wait=SETTLE_SECONDS)
    print_form(p, display, window, "alt+a")
    pdf, text = printed_text(printed, p, lambda text: text.count("\f") >= len(records))
    pages = [page for page in text.split("\f") if page.strip()]
    if len(pages) != len(records):
        fail(f"printing All gave {len(pages)} pages for {len(records)} records (see {pdf}):\n{text}\n{p.errors()}")
    for page, record in zip(pages, records):
        price = f"{record['PRICE']:.2f}"
        words = record["NOTES"].split()
        if record["NAME"] not in page.split() or price not in page.split() or not all(
                w in page.split() for w in words):
            fail(f"the page of {record['NAME']} does not show {price} and its note whole (see {pdf}):\n"
                 f"{page}\n{p.errors()}")
    exit_cleanly(p, display, window)


def run_worksheet_case(program, display, work, document):
    """sheet.ksr opens on its form, showing the first of its five customers;
    View > Views > Sheet shows the worksheet, Down three times moves its
    current record, and the form chosen again shows the fourth customer:
    exactly what the form shows after Ctrl+Home and three Ctrl+Page Down.
    In the worksheet again a new record is added and the last customer
    deleted through the Records menu, then another record added, Bob
    duplicated and Bob deleted through the right-click menu (on Bob's row);
    the table on disk shows each."""
    p = Program(program, display, work, [document])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(0.5)

    def shot(name, wanted=lambda shown: True):
        return settled_shot(display, window, work, name, wanted)

    def act(*keys):
        p.keys(display, window, *keys)

    expect_page_frame(display, window, os.path.join(work, "form.png"), p)
    form = shot("form")
    choose_view(p, display, window, ("Down", "Return"))
    sheet = shot("sheet", lambda shown: shown != form)
    if sheet == form:
        fail(f"choosing the worksheet changed nothing (see {work}/sheet.png):\n{p.errors()}")
    act("Down", "Down", "Down")
    moved = shot("moved", lambda shown: shown != sheet)
    if moved == sheet:
        fail(f"Down in the worksheet changed nothing (see {work}/moved.png):\n{p.errors()}")
    choose_view(p, display, window, ("Return",))
    back = shot("back", lambda shown: shown not in (form, moved))
    if back in (form, moved):
        fail(f"the form again does not show another customer (see {work}/back.png):\n{p.errors()}")
    act("ctrl+Home", "ctrl+Next", "ctrl+Next", "ctrl+Next")
    fourth = shot("fourth", lambda shown: shown == back)
    if fourth != back:
        fail(f"the form after the worksheet does not show the fourth customer (see {work}/back.png and "
             f"{work}/fourth.png):\n{p.errors()}")
    # The worksheet again: Records > New Record adds a row after the last
    # customer and Up writes it (a blank sixth record, Eve current again);
    # Records > Delete Record, answered Yes, deletes Eve.
    choose_view(p, display, window, ("Down", "Return"))
    again = shot("again", lambda shown: shown != fourth)
    act("alt+r", "n")
    added = shot("added", lambda shown: shown != again)
    if added == again:
        fail(f"Records > New Record changed nothing in the worksheet (see {work}/added.png):\n{p.errors()}")
    act("Up")
    seen = idle_count(p.idle_file)
    act("alt+r", "d")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    press_closing_key(display, "y")
    p.wait_idle(seen)
    deleted = shot("deleted", lambda shown: shown != added)
    # The right-click menu: a right click makes the row under it current;
    # its New Record adds a record and its Duplicate Record a copy of Bob's,
    # whose row was clicked (Up writes each), and its Delete Record,
    # answered Yes, deletes Bob's.
    table = os.path.join(work, "Customers.dbf")
    stored = len(sheet_customers(table))
    width, height, _ = screenshot(display, window, os.path.join(work, "deleted.png"))
    columns, rows = grid_geometry(deleted, width, height)
    if len(rows) < 2:
        fail(f"the worksheet shows rows {rows} (see {work}/deleted.png):\n{p.errors()}")
    bob = ((columns[-1][0] + columns[-1][1]) // 2, (rows[1][0] + rows[1][1]) // 2)
    context_command(p, display, window, "n", bob)
    act("Up")
    if not wait_for(lambda: len(sheet_customers(table)) == stored + 1):
        fail(f"the right-click menu's New Record wrote no record ({len(sheet_customers(table))} stored, "
             f"{stored} before):\n{p.errors()}")
    context_command(p, display, window, "u", bob)
    act("Up")
    if not wait_for(lambda: sheet_customers(table)[stored + 1:] == [("Bob", False)]):
        fail(f"the right-click menu's Duplicate Record stored no copy of Bob: {sheet_customers(table)}:\n"
             f"{p.errors()}")
    before_menu = context_command(p, display, window, "d", bob)
    box = wait_new_window(display, before_menu, "the question before deleting")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", box)
    press_closing_key(display, "y")
    p.wait_idle(seen)
    if not wait_for(lambda: sheet_customers(table)[1] == ("Bob", True)):
        fail(f"the right-click menu's Delete Record did not delete Bob: {sheet_customers(table)}:\n{p.errors()}")
    exit_cleanly(p, display, window)
    live = [name for name, deleted in sheet_customers(table) if not deleted]
    if live != ["Ada", "Cy", "Dee", "", "", "Bob"]:
        fail(f"after new records and deleting Eve and Bob the table holds {live} (see {work}/added.png, "
             f"{work}/deleted.png):\n{p.errors()}")


def sheet_customers(table):
    """(Name, deleted) of every record of the worksheet fixture's table
    (dBASE: a flag byte, then Id (8) and Name (20))."""
    with open(table, "rb") as f:
        data = f.read()
    count, header, length = struct.unpack_from("<IHH", data, 4)
    rows = []
    for i in range(count):
        at = header + i * length
        rows.append((data[at + 9:at + 29].decode("cp1252").rstrip(), data[at:at + 1] == b"*"))
    return rows


def sample_customers(table):
    """(NAME, TOWN) of every record of the sample table, in its order
    (dBASE: record count, header and record lengths at bytes 4, 8 and 10;
    NAME and TOWN follow the flag and the 6-digit CUSTNO)."""
    with open(table, "rb") as f:
        data = f.read()
    count, header, length = struct.unpack_from("<IHH", data, 4)
    rows = []
    for i in range(count):
        at = header + i * length
        rows.append((data[at + 7:at + 35].decode("cp1252").rstrip(), data[at + 35:at + 55].decode("cp1252").rstrip()))
    return rows


def numbers_of(table):
    """The CUSTNO of every record of the sample table, in its order."""
    return [int(r["CUSTNO"]) for r in read_table(table)]


def value_bands(pixels, width, height):
    """The rows (top, bottom) of the field values of a form: dark pixels
    right of the labels, left of the page's edge."""
    bands, top = [], None
    for y in range(MENU_BAR_BOTTOM, height // 2):
        row = pixels[3 * (y * width + 90):3 * (y * width + 800)]
        dark = any(row[i] < 80 and row[i + 1] < 80 and row[i + 2] < 80 for i in range(0, len(row), 3))
        if dark and top is None:
            top = y
        elif not dark and top is not None:
            bands.append((top, y - 1))
            top = None
    return bands


def run_find_sort_case(program, display, work, table):
    """Find > Find shows an empty request; a town typed into the TOWN field
    and Enter show the first customer of that town (the form looks exactly
    as it does for that customer reached by Go to); Sort > Sort Ascending
    with the caret in NAME shows the town's alphabetically first customer."""
    rows = sample_customers(table)
    town = "Dunmere"
    numbers = [i + 1 for i, (_, t) in enumerate(rows) if t == town]
    if len(numbers) < 2:
        fail(f"the sample table has fewer than two customers in {town}")
    first_found = numbers[0]
    first_by_name = min(numbers, key=lambda n: rows[n - 1][0])
    if first_by_name == first_found:
        fail("the sample's first customer of the town is also its first by name: the sort would show nothing")
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    time.sleep(0.5)

    def form(name):
        """The form's pixels (no title bars, no status), once settled."""
        time.sleep(0.5)
        width, height, pixels = screenshot(display, window, os.path.join(work, name + ".png"))
        return [pixels[3 * (y * width + 10):3 * (y * width + 820)] for y in range(MENU_BAR_BOTTOM, height // 3)]

    def keys(*names):
        p.keys(display, window, *names)

    def click_form(x, y):
        click(p, display, window, x, y)
        time.sleep(0.3)

    width, height, pixels = screenshot(display, window, os.path.join(work, "start.png"))
    bands = value_bands(pixels, width, height)
    if len(bands) < 3:
        fail(f"the form shows no NAME and TOWN values (see {work}/start.png):\n{p.errors()}")
    custno_y, name_y, town_y = (sum(bands[0]) // 2, sum(bands[1]) // 2, sum(bands[2]) // 2)
    go_to_record(p, display, window, first_found)
    want_found = form("want_found")
    go_to_record(p, display, window, first_by_name)
    want_sorted = form("want_sorted")
    if want_found == want_sorted:
        fail(f"two customers show alike (see {work}/want_found.png):\n{p.errors()}")
    # A find with an operator: CUSTNO greater than that of the last but
    # two finds the last two customers and shows the first of them.
    above = len(rows) - 2
    go_to_record(p, display, window, above + 1)
    want_above = form("want_above")
    keys("alt+i", "f")
    request = form("request")
    if request in (want_found, want_sorted, want_above):
        fail(f"Find > Find still shows a record (see {work}/request.png):\n{p.errors()}")
    click_form(120, custno_y)
    xdotool(display, "type", f">{numbers_of(table)[above - 1]}")
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "Return")
    p.wait_idle(seen)
    # A loaded machine may paint the found record well after the idle signal.
    deadline = time.time() + SETTLE_SECONDS
    while form("found_above") != want_above and time.time() < deadline:
        time.sleep(0.3)
    if form("found_above") != want_above:
        fail(f"the find of CUSTNO > {numbers_of(table)[above - 1]} did not show the first of the last two customers "
             f"(see {work}/found_above.png, {work}/want_above.png):\n{p.errors()}")
    keys("alt+i", "f")
    click_form(120, town_y)
    xdotool(display, "type", town)
    time.sleep(0.3)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "Return")
    p.wait_idle(seen)
    if form("found") != want_found:
        fail(f"the find did not show the first customer of {town} (see {work}/found.png, "
             f"{work}/want_found.png):\n{p.errors()}")
    # The caret in NAME, then Sort > Sort Ascending (the menu by the mouse:
    # the field's edit control has the keyboard).
    click_form(120, name_y)
    before = shown_windows(display)
    click_form(*SORT_MENU)
    wait_new_window(display, before, "the Sort menu")
    xdotool(display, "key", "a")
    time.sleep(1)
    deadline = time.time() + SETTLE_SECONDS
    while form("sorted") != want_sorted and time.time() < deadline:
        time.sleep(0.3)
    if form("sorted") != want_sorted:
        fail(f"Sort Ascending did not show the town's first customer by name (see {work}/sorted.png, "
             f"{work}/want_sorted.png):\n{p.errors()}")
    exit_cleanly(p, display, window)


def sample_fields(table):
    """(name, type letter) of every field of a dBASE table, in order (32-byte
    descriptors from byte 32 up to the 0x0D that ends the header)."""
    with open(table, "rb") as f:
        data = f.read()
    fields, at = [], 32
    while data[at] != 0x0D:
        fields.append((data[at:at + 11].split(b"\0")[0].decode("ascii"), chr(data[at + 11])))
        at += 32
    return fields


def mul_div(a, b, c):
    """a * b / c rounded to the nearest whole number, as the dialog code
    scales dialog units."""
    return (2 * a * b + c) // (2 * c)


def dialog_layout(display, dialog, units_wide, units_high):
    """Where a dialog's controls lie on its X window, from the window's size
    and the template's size in dialog units. A dialog unit is a quarter of
    the dialog font's average character width (bx) across and an eighth of
    its height (by) down; the window is the client area in a frame as thick
    on every side, with the caption above. The client width is a whole
    multiple of units_wide / 4, which gives bx and the frame; by is the
    largest height whose client area leaves room for a caption. Returns a
    function from a point in dialog units to window pixels, and by (the
    height of a row of the dialog's lists)."""
    code, out = xdotool(display, "getwindowgeometry", dialog)
    size = re.search(r"Geometry: (\d+)x(\d+)", out) if code == 0 else None
    if not size:
        fail(f"no geometry for the dialog window {dialog}: {out}")
    width, height = int(size.group(1)), int(size.group(2))
    bx = max(b for b in range(1, width) if mul_div(units_wide, b, 4) <= width)
    frame = (width - mul_div(units_wide, bx, 4)) // 2
    by = max(b for b in range(1, height) if mul_div(units_high, b, 8) <= height - 2 * frame)
    top = height - frame - mul_div(units_high, by, 8)

    def at(x, y):
        return frame + mul_div(x, bx, 4), top + mul_div(y, by, 8)

    return at, by


def dark_pixels(pixels, width, left, top, right, bottom):
    """How many pixels of the rectangle are near black."""
    count = 0
    for y in range(top, bottom):
        row = pixels[3 * (y * width + left):3 * (y * width + right)]
        count += sum(1 for i in range(0, len(row), 3) if max(row[i:i + 3]) < 80)
    return count


def highlight_rows(pixels, width, height, x):
    """The rows (top, bottom) of the highlight band in column x (the
    selected entry of a list)."""
    rows = [y for y in range(height) if pixels[3 * (y * width + x):3 * (y * width + x) + 3] == HIGHLIGHT]
    return (rows[0], rows[-1]) if rows else None


def run_sort_dialog_case(program, display, work, table, descending, fields):
    """Sort > Sort... opens the Sort Records dialog; with the mouse the
    direction Descending is chosen in its Direction box (when descending),
    each of fields clicked in its field list and Add pressed (the field
    shows in the sort order), and OK sorts the customers: the form then
    shows the first customer of that order, as Go to shows that customer
    (the sample is chosen so that no sort by fewer fields shows it).
    Control positions come from the dialog template's size (in dialog
    units) and the dialog window's size; every step waits for what it
    changes on the screen."""
    rows = sample_customers(table)
    columns = ("NAME", "TOWN")  # as sample_customers reads them
    ordered = sorted(range(len(rows)), key=lambda i: [rows[i][columns.index(f)] for f in fields],
                     reverse=descending)
    last = ordered[0] + 1
    for fewer in range(len(fields)):
        shown_first = sorted(range(len(rows)), key=lambda i: [rows[i][columns.index(f)] for f in fields[:fewer]],
                             reverse=descending)[0]
        if shown_first == ordered[0]:
            fail(f"a sort by {fields[:fewer]} shows the same customer as one by {fields}: the test would see nothing")
    last_name = rows[ordered[0]][0]
    offered = [name for name, kind in sample_fields(table) if kind not in "MGP"]
    if any(f not in offered for f in fields):
        fail(f"the sample table lacks one of {fields}: {offered}")
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    expect_page_frame(display, window, os.path.join(work, "start.png"), p, wait=SETTLE_SECONDS)
    width, height, pixels = screenshot(display, window, os.path.join(work, "start.png"))
    bands = value_bands(pixels, width, height)
    if len(bands) < 2:
        fail(f"the form shows no NAME value (see {work}/start.png):\n{p.errors()}")
    name_top, name_bottom = bands[1][0] - 2, bands[1][1] + 3

    def name_band(pixels):
        return [pixels[3 * (y * width + 10):3 * (y * width + 820)] for y in range(name_top, name_bottom)]

    def named(shown):
        return dark_pixels(shown, width, 90, name_top, 800, name_bottom) > 20

    first = name_band(pixels)
    go_to_record(p, display, window, last)
    want = name_band(steady_shot(display, window, os.path.join(work, "want.png"),
                                 lambda shown: named(shown) and name_band(shown) != first))
    if want == first:
        fail(f"Go to {last} showed no other name (see {work}/want.png):\n{p.errors()}")
    go_to_record(p, display, window, 1)
    if name_band(steady_shot(display, window, os.path.join(work, "first.png"),
                             lambda shown: name_band(shown) == first)) != first:
        fail(f"Go to 1 did not show the first customer again (see {work}/first.png):\n{p.errors()}")

    # Sort > Sort...: the dialog, laid out from its window's size.
    before = shown_windows(display)
    click(p, display, window, *SORT_MENU)
    wait_new_window(display, before, "the Sort menu")
    xdotool(display, "key", "s")
    dialog = wait_window(display, "^Sort Records$", "the Sort Records dialog")
    at, row_height = dialog_layout(display, dialog, *SORT_DIALOG_UNITS)
    dialog_png = os.path.join(work, "dialog.png")
    order_left, order_top = at(*SORT_ORDER_LIST[:2])
    order_right, order_bottom = at(*SORT_ORDER_LIST[2:])

    def dialog_shot(wanted):
        return shot_until(display, dialog, dialog_png, wanted)

    def order_shown(shown):
        return dark_pixels(shown, dialog_width, order_left + 3, order_top + 3, order_right - 3, order_bottom - 3) > 20

    def painted(shown):
        """The sort order list shows its white background."""
        row = shown[3 * ((order_top + order_bottom) // 2 * dialog_width + order_left + 3):
                    3 * ((order_top + order_bottom) // 2 * dialog_width + order_right - 3)]
        return count_colour(row, (255, 255, 255)) > (order_right - order_left) // 2

    dialog_width = screenshot(display, dialog, dialog_png)[0]
    opened = steady_shot(display, dialog, dialog_png, painted)
    if not painted(opened) or order_shown(opened):
        fail(f"the dialog does not show an empty sort order (see {dialog_png}):\n{p.errors()}")
    chosen = opened
    drop_png = os.path.join(work, "directions.png")
    if descending:
        # Direction: the box drops its list (a window of its own), whose
        # highlight shows the height of an entry; the second, Descending, is
        # clicked.
        before = shown_windows(display)
        click(p, display, dialog, *at(DIRECTION_BOX[0] + 30, DIRECTION_BOX[1] + 5))
        drop = wait_new_window(display, before, "the Direction box's list")
        drop_width, drop_height, _ = screenshot(display, drop, drop_png)
        # A loaded machine may show the list before it is painted.
        drop_pixels = shot_until(display, drop, drop_png,
                                 lambda shown: highlight_rows(shown, drop_width, drop_height, 4) is not None)
        band = highlight_rows(drop_pixels, drop_width, drop_height, 4)
        if not band:
            fail(f"the Direction list shows no chosen entry (see {drop_png}):\n{p.errors()}")
        entry = band[1] - band[0] + 1
        click(p, display, drop, 10, band[0] + entry + entry // 2)
        wait_window_gone(display, drop, "the Direction box's list")
        chosen = dialog_shot(lambda shown: shown != opened)
    # Each field in the field list (the table's fields in order, without
    # memo or picture fields; one row per dialog font height), then Add.
    left, top = at(*FIELD_LIST)
    for field in fields:
        click(p, display, dialog, left + 20, top + 2 + row_height * offered.index(field) + row_height // 2)
        picked = dialog_shot(lambda shown: shown != chosen)
        click(p, display, dialog, *at(ADD_BUTTON[0] + 20, ADD_BUTTON[1] + 7))
        chosen = dialog_shot(lambda shown: shown != picked and order_shown(shown))
        if not order_shown(chosen) or chosen == picked:
            fail(f"Add put nothing into the sort order for {field} (see {dialog_png}):\n{p.errors()}")
        offered.remove(field)  # a field in the sort order leaves the field list
    # OK: the dialog closes and the form shows the last name.
    click(p, display, dialog, *at(OK_BUTTON[0] + 25, OK_BUTTON[1] + 7))
    wait_window_gone(display, dialog, "the Sort Records dialog")
    sorted_png = os.path.join(work, "sorted.png")
    if name_band(shot_until(display, window, sorted_png, lambda shown: name_band(shown) == want)) != want:
        fail(f"Sort by {fields} did not show {last_name!r} first (see {sorted_png}, "
             f"{work}/want.png, {dialog_png}):\n{p.errors()}")
    # The frame is active again: File > Exit by its keys ends the program.
    exit_cleanly(p, display, window)


def grid_columns(pixels, width, height):
    """The number of columns a worksheet shows: in most rows below its
    header, the runs of cell pixels (white background, black text) between
    the one-pixel grey separators, from the first white pixel on (after the
    row heads) to the grey rest of the window."""
    grey, white = bytes((192, 192, 192)), bytes((255, 255, 255))
    counts = {}
    for y in range(MENU_BAR_BOTTOM + 40, height - 60, 9):
        row = [pixels[3 * (y * width + x):3 * (y * width + x) + 3] for x in range(width)]
        start = next((x for x in range(width) if row[x] == white), None)
        if start is None:
            continue
        runs, length = 0, 0
        for x in range(start, width - 30):
            if row[x] != grey:
                length += 1
                continue
            runs += 1 if length >= 3 else 0
            length = 0
        runs += 1 if length >= 3 else 0
        counts[runs] = counts.get(runs, 0) + 1
    return max(counts, key=counts.get) if counts else 0


def name_new_worksheet(p, display, window, name):
    """View > New Worksheet...: the worksheet assistant, the view named name
    on its first step."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    for key in ("alt+v", "w"):
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)
    assistant = wait_window(display, "^New Worksheet", "the worksheet assistant")
    p.wait_idle(seen)
    time.sleep(0.5)
    p.keys(display, assistant, "alt+m", "End")
    xdotool(display, "key", "--delay", "50", *(["BackSpace"] * 40))
    seen = idle_count(p.idle_file)
    xdotool(display, "type", name)
    p.wait_idle(seen)
    return assistant


def make_worksheet(p, display, window, work, name, field_keys):
    """View > New Worksheet... on the document's form: the view is named on
    the assistant's first step, Next shows the field step, field_keys (after
    Alt+F into the field list) add fields and Done makes the worksheet,
    which the document window then shows; its pixels."""
    time.sleep(0.5)
    expect_page_frame(display, window, os.path.join(work, "form.png"), p)
    form = settled_shot(display, window, work, "form")
    assistant = name_new_worksheet(p, display, window, name)
    p.keys(display, assistant, "alt+n")
    time.sleep(0.5)
    p.keys(display, assistant, "alt+f", *field_keys)
    time.sleep(0.5)
    settled_shot(display, assistant, work, "assistant")
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", assistant, "alt+d")
    p.wait_idle(seen)
    time.sleep(0.5)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "Escape")
    p.wait_idle(seen)
    sheet = settled_shot(display, window, work, "sheet", lambda shown: shown != form)
    if sheet == form:
        fail(f"Done made no worksheet (see {work}/sheet.png, {work}/assistant.png):\n{p.errors()}")
    return sheet


def run_new_worksheet_case(program, display, work, table):
    """View > New Worksheet... on the sample table opens the worksheet
    assistant; the view is named on its first step, Next shows the field
    step, NAME and TOWN are added with the keyboard and Done makes the
    worksheet: the document window then shows a grid of exactly two
    columns (two header cells between the row heads and the empty rest).
    File > Save asks for the untitled document's name and writes it; after
    a second worksheet it writes the document again without asking."""
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    make_worksheet(p, display, window, work, "Two columns", ("Down", "alt+a", "alt+a"))
    width, height, pixels = screenshot(display, window, os.path.join(work, "sheet.png"))
    columns = grid_columns(pixels, width, height)
    if columns != 2:
        fail(f"the new worksheet shows {columns} columns, not 2 (see {work}/sheet.png):\n{p.errors()}")
    code, out = xdotool(display, "search", "--onlyvisible", "--name", "^New Worksheet")
    if code == 0 and out.strip():
        fail(f"the worksheet assistant is still open (see {work}/assistant.png):\n{p.errors()}")
    # File > Save on the untitled document asks for its name as Save As
    # does.
    document = os.path.join(work, "sheets.ksr")
    file_dialog(p, display, window, ("alt+f", "s"), "Save As", document)
    if not wait_for(lambda: os.path.exists(document)):
        fail(f"File > Save and a name typed wrote no {document}:\n{p.errors()}")
    # A second worksheet changes the document again: File > Save writes it
    # under its name without asking, and File > Exit then has nothing to ask.
    written = open(document, "rb").read()
    second = os.path.join(work, "second")
    os.makedirs(second)
    make_worksheet(p, display, window, second, "One column", ("Down", "alt+a"))
    p.keys(display, window, "alt+f", "s")
    if not wait_for(lambda: open(document, "rb").read() != written):
        fail(f"File > Save did not write the changed document into {document}:\n{p.errors()}")
    exit_cleanly(p, display, window)


def grid_geometry(pixels, width, height):
    """The cells of a worksheet: the columns as (left, right) runs of white
    between the grey separators (the runs most pixel rows share), and the
    record rows as (top, bottom) runs of white two pixels inside the last
    column's right edge."""
    grey, white = bytes((192, 192, 192)), bytes((255, 255, 255))

    def at(x, y):
        return pixels[3 * (y * width + x):3 * (y * width + x) + 3]

    shapes = {}
    for y in range(MENU_BAR_BOTTOM, height):
        runs, start = [], None
        for x in range(width):
            if at(x, y) == white:
                start = x if start is None else start
            else:
                if start is not None and x - start >= 20:
                    runs.append((start, x))
                start = None
        if runs:
            shapes[tuple(runs)] = shapes.get(tuple(runs), 0) + 1
    if not shapes:
        return [], []
    columns = list(max(shapes, key=shapes.get))
    probe = columns[-1][1] - 2
    rows, top = [], None
    for y in range(MENU_BAR_BOTTOM, height):
        if at(probe, y) == white:
            top = y if top is None else top
            continue
        if top is not None and y - top >= 6 and at(probe, y) == grey:
            rows.append((top, y))
        top = None
    return columns, rows


def run_worksheet_edit_case(program, display, work, table):
    """In a worksheet of the sample table's NAME and TOWN (View > New
    Worksheet...), a click on the first customer's TOWN cell, a new town
    typed and Enter show the town in the cell and write it into the table
    (python3-dbfread reads it while the program runs); the NAME column's
    right boundary dragged 40 pixels to the right makes the column 40
    pixels wider."""
    before = read_table(table)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    make_worksheet(p, display, window, work, "Edit in place", ("Down", "alt+a", "alt+a"))
    sheet = settled_shot(display, window, work, "sheet")
    width, height, _ = screenshot(display, window, os.path.join(work, "sheet.png"))
    columns, rows = grid_geometry(sheet, width, height)
    if len(columns) != 2 or not rows:
        fail(f"the worksheet shows columns {columns} and rows {rows[:3]} (see {work}/sheet.png):\n{p.errors()}")
    (name_left, name_right), (town_left, town_right) = columns
    top, bottom = rows[0]
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str((town_left + town_right) // 2), str((top + bottom) // 2))
    xdotool(display, "click", "1")
    p.wait_idle(seen)
    clicked = settled_shot(display, window, work, "clicked", lambda shown: shown != sheet)
    seen = idle_count(p.idle_file)
    xdotool(display, "type", "--window", window, "Quillby")
    p.wait_idle(seen)
    settled_shot(display, window, work, "typed", lambda shown: shown != clicked)
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", window, "Return")
    p.wait_idle(seen)
    deadline = time.time() + IDLE_TIMEOUT
    while read_table(table)[0]["TOWN"] != "Quillby" and time.time() < deadline:
        time.sleep(0.3)
    if read_table(table)[0]["TOWN"] != "Quillby":
        fail(f"Enter in the worksheet did not write the new town: {read_table(table)[0]}\n{p.errors()}")

    def cell(pixels, left, right):
        return b"".join(pixels[3 * (y * width + left):3 * (y * width + right)] for y in range(top, bottom))

    edited = settled_shot(display, window, work, "edited",
                          lambda shown: cell(shown, town_left, town_right) != cell(sheet, town_left, town_right))
    if cell(edited, town_left, town_right) == cell(sheet, town_left, town_right):
        fail(f"the TOWN cell looks as before the edit (see {work}/edited.png):\n{p.errors()}")
    # The boundary lies one pixel right of the grey separator, inside the
    # heading band's lower two thirds (its top third inserts a column).
    edge, heading_y = name_right + 1, top - 5
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(edge), str(heading_y))
    xdotool(display, "mousedown", "1")
    for step in range(1, 5):
        xdotool(display, "mousemove", "--window", window, str(edge + 10 * step), str(heading_y))
        time.sleep(0.1)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    def grown_by(shown):
        wide_columns, _ = grid_geometry(shown, width, height)
        grown = (wide_columns[0][1] - wide_columns[0][0]) - (name_right - name_left) if wide_columns else 0
        return wide_columns, grown

    def moved_whole(shown):
        # The first changed frame may be a repaint half done: wait for the
        # wider column and the TOWN cell drawn again beside it.
        wide_columns, grown = grown_by(shown)
        return (abs(grown - 40) <= 1 and len(wide_columns) > 1 and
                cell(shown, wide_columns[1][0], wide_columns[1][1]) == cell(edited, town_left, town_right))

    wider = settled_shot(display, window, work, "wider", moved_whole)
    wide_columns, grown = grown_by(wider)
    if abs(grown - 40) > 1:
        fail(f"the NAME column grew by {grown} pixels, not 40: {columns} then {wide_columns} "
             f"(see {work}/edited.png, {work}/wider.png):\n{p.errors()}")
    if cell(wider, wide_columns[1][0], wide_columns[1][1]) != cell(edited, town_left, town_right):
        fail(f"the TOWN cell changed with the wider NAME column (see {work}/wider.png):\n{p.errors()}")
    exit_without_saving(p, display, window)
    after = read_table(table)
    expected = [dict(before[0], TOWN="Quillby")] + before[1:]
    if after != expected:
        fail(f"the table after the edit is {after}, not {expected}")


def stored_records(table):
    """Every record's stored field bytes as python3-dbfread reads them
    (raw: the bytes of each field as they stand in the table file)."""
    import dbfread
    return [dict(r) for r in dbfread.DBF(table, raw=True)]


def grid_rows(pixels, width, height):
    """The record rows a worksheet shows, top to bottom, each as its pixels
    from the first cell column to the end of the last. A row is a run of
    white, two pixels inside the last column's right edge (where no text
    reaches), between the grey lines that separate the rows; the heading's
    grey and the grey rest of the window end them."""
    grey, white = bytes((192, 192, 192)), bytes((255, 255, 255))
    least = 20  # pixels of white that make a cell, not a border line

    def at(x, y):
        return pixels[3 * (y * width + x):3 * (y * width + x) + 3]

    def white_runs(y):
        runs, start = [], None
        for x in range(width):
            if at(x, y) == white:
                start = x if start is None else start
            else:
                if start is not None and x - start >= least:
                    runs.append((start, x))
                start = None
        return runs

    # The cells' extent: the white runs most pixel rows share (those that
    # cross the records between their texts).
    shapes = {}
    for y in range(MENU_BAR_BOTTOM, height):
        runs = tuple(white_runs(y))
        if runs:
            shapes[runs] = shapes.get(runs, 0) + 1
    if not shapes:
        return []
    cells = max(shapes, key=shapes.get)
    left, right = cells[0][0], cells[-1][1]
    probe = right - 2
    rows, top = [], None
    for y in range(MENU_BAR_BOTTOM, height):
        if at(probe, y) == white:
            top = y if top is None else top
            continue
        if top is not None and y - top >= 6 and at(probe, y) == grey:
            rows.append(b"".join(pixels[3 * (r * width + left):3 * (r * width + right)] for r in range(top, y)))
        top = None
    return rows


def run_duplicate_case(program, display, work):
    """The code-page 437 table of python3-dbf (drivers/dbxbase/tests/data/
    box437.dbf) opens; a worksheet of its NAME and FRAME (View > New
    Worksheet...) shows Ada first, whose frame is drawn in box-drawing
    characters (single lines; Bob's in double lines reads the same on
    screen); Records > Duplicate Record copies Ada into a new row at the
    foot and Up writes it. The new row shows what Ada's row shows, and
    python3-dbfread reads the copy as Ada, box drawing and memo included,
    with the bytes of Ada's record (its memo's block number aside)."""
    os.makedirs(work)
    for name in ("box437.dbf", "box437.dbt"):
        shutil.copy(os.path.join(OEM_TABLES, name), work)
    table = os.path.join(work, "box437.dbf")
    before = stored_records(table)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    sheet = make_worksheet(p, display, window, work, "Frames", ("alt+a", "alt+a"))
    width, height, _ = screenshot(display, window, os.path.join(work, "sheet.png"))
    rows = grid_rows(sheet, width, height)
    if len(rows) < 4 or rows[0] in rows[1:4]:
        fail(f"the worksheet shows {len(rows)} rows, not four different records (see "
             f"{work}/sheet.png):\n{p.errors()}")
    p.keys(display, window, "alt+r", "u")
    duplicated = settled_shot(display, window, work, "duplicated", lambda shown: shown != sheet)
    if duplicated == sheet:
        fail(f"Records > Duplicate Record changed nothing (see {work}/duplicated.png):\n{p.errors()}")
    p.keys(display, window, "Up")
    written = settled_shot(display, window, work, "written", lambda shown: shown != duplicated)
    rows = grid_rows(written, width, height)
    if len(rows) < 5 or rows[4] != rows[0]:
        fail(f"the copy's row does not show Ada's values as her row does (see {work}/written.png, "
             f"{work}/sheet.png):\n{p.errors()}")
    # The untitled document has a view of its own.
    exit_without_saving(p, display, window)
    after = stored_records(table)
    records = read_table(table)
    if len(after) != 5 or records[4] != records[0]:
        fail(f"python3-dbfread reads {records[4:]} after Ada {records[0]}, not her copy")
    # The copy's memo is a block of its own: every other field holds Ada's bytes.
    del after[4]["NOTE"], before[0]["NOTE"]
    if after[4] != before[0]:
        fail(f"the copy holds {after[4]!r}, Ada {before[0]!r}")


CAPTION_GREY = (128, 128, 128)  # the caption of a table on the join canvas


def join_tables(pixels, width, height):
    """The tables on the join dialog's canvas, left to right: for each, the
    caption's left, right and bottom (a grey band at least 8 rows high), and
    the middles of its list's text rows (rows with black text or the
    selection's highlight under the caption, to the first gap taller than a
    row)."""
    grey = bytes(CAPTION_GREY)
    bands = []
    for y in range(height):
        # Grey pixels of the row in stretches; the caption's text breaks a
        # stretch into pieces a letter apart.
        xs = [x for x in range(width) if pixels[3 * (y * width + x):3 * (y * width + x) + 3] == grey]
        stretches = []
        for x in xs:
            if stretches and x - stretches[-1][1] <= 12:
                stretches[-1][1] = x
            else:
                stretches.append([x, x])
        for start, end in stretches:
            if end - start < 40:
                continue
            for b in bands:
                if abs(b["left"] - start) <= 2 and abs(b["right"] - end) <= 2 and y - b["bottom"] == 1:
                    b["bottom"] = y
                    b["height"] += 1
                    break
            else:
                bands.append({"left": start, "right": end, "bottom": y, "height": 1})
    tables = [b for b in bands if b["height"] >= 8]
    for t in tables:
        lines, start, gap = [], None, 0
        for y in range(t["bottom"] + 2, height):
            row = pixels[3 * (y * width + t["left"] + 2):3 * (y * width + t["right"] - 2)]
            black = count_colour(row, (0, 0, 0))
            # A selected row is the highlight with white text.
            if 0 < black < (t["right"] - t["left"]) // 2 or count_colour(row, tuple(HIGHLIGHT)) > 0:
                if start is None:
                    start = y
                gap = 0
            else:
                if start is not None:
                    lines.append((start + y - 1) // 2)
                    start = None
                gap += 1
                if lines and gap > 20:
                    break
        t["rows"] = lines
    return sorted(tables, key=lambda t: t["left"])


def join_line_pixels(pixels, width, left, right, top, bottom):
    """Black pixels between two tables (a link line crossing the gap)."""
    return sum(count_colour(pixels[3 * (y * width + left):3 * (y * width + right)], (0, 0, 0))
               for y in range(top, bottom + 1))


def open_join_dialog(p, display, window):
    p.keys(display, window, "alt+f", "j")
    dialog = wait_window(display, "^Join$", "the Join dialog")
    time.sleep(1)
    return dialog


def append_records(table, rows):
    """Appends rows (one value per field, in field order) to a dBASE table:
    numbers right-aligned, text left-aligned in their fields' widths."""
    with open(table, "rb") as f:
        data = bytearray(f.read())
    count, header, length = struct.unpack_from("<IHH", data, 4)
    fields = []
    for at in range(32, header - 1, 32):
        if data[at] == 0x0D:
            break
        fields.append((chr(data[at + 11]), data[at + 16]))
    body = bytearray(data[:header + count * length])
    for row in rows:
        record = b" " + b"".join(
            (str(v).rjust(size) if kind == "N" else str(v).ljust(size)).encode("cp1252")
            for (kind, size), v in zip(fields, row))
        if len(record) != length:
            fail(f"a record of {len(record)} bytes for {table}, whose records hold {length}")
        body += record
    struct.pack_into("<I", body, 4, count + len(rows))
    with open(table, "wb") as f:
        f.write(body + b"\x1a")


# The join case's records: customers (Id, Name, City) and their orders (Id,
# CustId, Total); the second and fourth orders are Bob's, Dee has none.
JOIN_CUSTOMERS = [(1, "Ada", "Dunmere"), (2, "Bob", "Ellby"), (3, "Cy", "Dunmere"), (4, "Dee", "Ellby")]
JOIN_ORDERS = [(1, 1, 20), (2, 2, 250), (3, 3, 75), (4, 2, 300)]


def worksheet_of_orders(p, display, window, work):
    """View > New Worksheet... through the join: the orders' Total and the
    customers' Name chosen on the field step (the Table box switches
    between the two tables), Done, and the orders confirmed as the main
    table; the worksheet shows."""
    form = settled_shot(display, window, work, "before_sheet")
    assistant = name_new_worksheet(p, display, window, "Orders")
    p.keys(display, assistant, "alt+n")
    settled_shot(display, assistant, work, "field_step")
    # The Table box starts on the customers: Down chooses the orders, whose
    # field list then selects nothing; Down twice selects Total. Up goes
    # back to the customers, and Down there selects Name. Each key changes
    # what the assistant shows; the next is pressed once it has.
    png = os.path.join(work, "field_keys.png")
    for key in ("alt+t", "Down", "alt+f", "Down", "Down", "alt+a", "alt+t", "Up", "alt+f", "Down", "alt+a"):
        before = screenshot(display, assistant, png)[2]
        p.keys(display, assistant, key)
        if shot_until(display, assistant, png, lambda shown: shown != before) == before:
            fail(f"{key} on the field step of the worksheet assistant changed nothing (see {png}):\n{p.errors()}")
    settled_shot(display, assistant, work, "chosen")
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "--window", assistant, "alt+d")
    main = wait_window(display, "^Main Table$", "the main-table dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    settled_shot(display, main, work, "main_table")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", main)
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    wait_window_gone(display, main, "the main-table dialog")
    sheet = settled_shot(display, window, work, "orders", lambda shown: shown != form)
    if sheet == form:
        fail(f"Done and OK in the main-table dialog showed no worksheet (see {work}/orders.png):\n{p.errors()}")


def check_order_names(pixels, width, height, png, p):
    """The Name column (the second) of a worksheet of JOIN_ORDERS shows each
    order's customer: equal cells for equal customers, different ones
    otherwise, none blank."""
    columns, rows = grid_geometry(pixels, width, height)
    if len(columns) < 2 or len(rows) < len(JOIN_ORDERS):
        fail(f"the worksheet of orders shows columns {columns} and rows {rows}, not two columns of "
             f"{len(JOIN_ORDERS)} orders (see {png}):\n{p.errors()}")
    left, right = columns[1]
    cells = [b"".join(pixels[3 * (y * width + left):3 * (y * width + right)] for y in range(top, bottom))
             for top, bottom in rows[:len(JOIN_ORDERS)]]
    blank = [i for i, (top, bottom) in enumerate(rows[:len(JOIN_ORDERS)])
             if not dark_pixels(pixels, width, left, top, right, bottom)]
    customers = [order[1] for order in JOIN_ORDERS]
    for i in range(len(JOIN_ORDERS)):
        for j in range(i + 1, len(JOIN_ORDERS)):
            if (cells[i] == cells[j]) != (customers[i] == customers[j]):
                fail(f"the names of orders {i + 1} and {j + 1} (customers {customers[i]} and {customers[j]}) "
                     f"show {'alike' if cells[i] == cells[j] else 'differently'} (see {png}):\n{p.errors()}")
    if blank:
        fail(f"the worksheet shows no customer's name for orders {[i + 1 for i in blank]} (see {png}):\n"
             f"{p.errors()}")


def run_join_case(program, display, work, fixtures):
    """File > Join on the customers table: Add Table... and Orders.dbf chosen
    in the Open dialog put the orders table beside it; Id of the customers
    dragged onto CustId of the orders draws a line between the two fields
    and links them; OK, and a worksheet of the orders' Total and the
    customers' Name is made through View > New Worksheet...; Ctrl+S writes
    the document. Opened again on that worksheet (View > Views to the form
    and back), it shows each order with its customer's name, and its Join
    dialog shows both tables and the line."""
    os.makedirs(work)
    for name in ("Customers.dbf", "Orders.dbf"):
        shutil.copy(os.path.join(fixtures, name), work)
    append_records(os.path.join(work, "Customers.dbf"), JOIN_CUSTOMERS)
    append_records(os.path.join(work, "Orders.dbf"), JOIN_ORDERS)
    p = Program(program, display, work, [os.path.join(work, "Customers.dbf")])
    p.wait_idle()
    window = frame_window(display)
    dialog = open_join_dialog(p, display, window)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "alt+a")
    opened = wait_window(display, "^Open$", "the Open dialog of Add Table")
    p.wait_idle(seen)
    type_file_name(p, display, opened, os.path.join(work, "Orders.dbf"))
    png = os.path.join(work, "added.png")
    width, height, _ = screenshot(display, dialog, png)
    pixels = steady_shot(display, dialog, png, lambda shown: len(join_tables(shown, width, height)) == 2)
    tables = join_tables(pixels, width, height)
    if len(tables) != 2 or len(tables[0]["rows"]) < 3 or len(tables[1]["rows"]) < 3:
        fail(f"the Join dialog does not show the two tables with their fields (see {png}): {tables}\n{p.errors()}")
    customers, orders = tables
    # Id is the customers' first field, CustId the orders' second.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dialog, str(customers["left"] + 10), str(customers["rows"][0]))
    xdotool(display, "mousedown", "1")
    xdotool(display, "mousemove", "--window", dialog, str((customers["right"] + orders["left"]) // 2),
            str(orders["rows"][1]))
    xdotool(display, "mousemove", "--window", dialog, str(orders["left"] + 10), str(orders["rows"][1]))
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    png = os.path.join(work, "linked.png")
    top = min(customers["rows"][0], orders["rows"][1]) - 2
    bottom = max(customers["rows"][0], orders["rows"][1]) + 2
    gap = (customers["right"] + 3, orders["left"] - 3)
    linked = shot_until(display, dialog, png, lambda shown: join_line_pixels(shown, width, *gap, top, bottom) >= 20)
    if join_line_pixels(linked, width, *gap, top, bottom) < 20:
        fail(f"no line between Id and CustId after the drag (see {png}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    press_closing_key(display, "Return")
    p.wait_idle(seen)
    wait_window_gone(display, dialog, "the Join dialog")
    worksheet_of_orders(p, display, window, work)
    document = os.path.join(work, "joined.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"Ctrl+S after the join wrote no document {document}:\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "joined.ksr")
    # The document opens on the worksheet, whose rows are then the orders;
    # its grid is drawn once the user has gone to the form and back.
    choose_view(p, display, window, ("Return",))
    choose_view(p, display, window, ("Down", "Return"))
    png = os.path.join(work, "reopened_sheet.png")
    sheet_width, sheet_height, _ = screenshot(display, window, png)
    reopened = shot_until(display, window, png, lambda shown: len(
        grid_geometry(shown, sheet_width, sheet_height)[1]) >= len(JOIN_ORDERS))
    check_order_names(reopened, sheet_width, sheet_height, png, p)
    dialog = open_join_dialog(p, display, window)
    png = os.path.join(work, "reopened.png")
    shown = shot_until(display, dialog, png, lambda shown: len(join_tables(shown, width, height)) == 2)
    tables = join_tables(shown, width, height)
    if len(tables) != 2:
        fail(f"the saved document's Join dialog does not show two tables (see {png}):\n{p.errors()}")
    customers, orders = tables
    top = min(customers["rows"][0], orders["rows"][1]) - 2
    bottom = max(customers["rows"][0], orders["rows"][1]) + 2
    if join_line_pixels(shown, width, customers["right"] + 3, orders["left"] - 3, top, bottom) < 20:
        fail(f"the saved document's Join dialog shows no line between the tables (see {png}):\n{p.errors()}")
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", dialog)
    press_closing_key(display, "Escape")
    p.wait_idle(seen)
    wait_window_gone(display, dialog, "the Join dialog")
    exit_cleanly(p, display, window)


def dark_columns(pixels, width, rows):
    """The x of every dark pixel in the rows, as a set."""
    found = set()
    for y in range(rows[0], rows[1] + 1):
        line = pixels[3 * y * width:3 * (y + 1) * width]
        found.update(i // 3 for i in range(0, len(line), 3) if max(line[i:i + 3]) < 80)
    return found


def best_shift(before, after, width, rows, shifts):
    """Of shifts, the one that lays the most dark pixels of before's rows
    onto after's, with the share of before's dark columns it lays."""
    old, new = dark_columns(before, width, rows), dark_columns(after, width, rows)
    if not old:
        return 0, 0.0
    shift = max(shifts, key=lambda s: len({x + s for x in old} & new))
    return shift, len({x + shift for x in old} & new) / len(old)


def run_design_drag_case(program, display, work, samples):
    """View > Design shows the sample table's form in design; the NAME box
    dragged one inch (96 pixels, snapped to the design grid) to the right
    stands there with its handles; Browse shows the name there, and the
    document saved under a name typed and opened again keeps it."""
    p, window, width, height, browse, bands = open_sample_form(program, display, work, copy_samples(samples, work))
    name = bands[1]  # CUSTNO, NAME, TOWN
    left = next((x for x in range(90, width // 2) if x in dark_columns(browse, width, name)), None)
    if left is None:
        fail(f"no value in the second field (see {work}/shown.png)")
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    # A drag from inside the NAME box, one inch to the right.
    x, y = left + 10, (name[0] + name[1]) // 2
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "mousedown", "1")
    for step in (16, 48, 80, 96):
        time.sleep(0.2)
        xdotool(display, "mousemove", "--window", window, str(x + step), str(y))
    time.sleep(0.2)
    xdotool(display, "mouseup", "1")
    p.wait_idle(seen)
    moved = settled_shot(display, window, work, "moved", lambda shown: shown != design)
    rows = (name[0] - 2, name[1] + 2)
    shift, share = best_shift(design, moved, width, rows, range(40, 141))
    if not 80 <= shift <= 130 or share < 0.6:
        fail(f"the NAME box did not move about an inch right ({shift} pixels, {share:.0%} of it; see "
             f"{work}/design.png, {work}/moved.png):\n{p.errors()}")
    # Its handles: dark squares beyond the box's rows, at its new place.
    handles = [x for x in dark_columns(moved, width, (name[0] - 12, name[0] - 1)) if x >= left + shift - 20] + \
        [x for x in dark_columns(moved, width, (name[1] + 1, name[1] + 12)) if x >= left + shift - 20]
    if not handles:
        fail(f"the moved NAME box shows no handles (see {work}/moved.png)")
    p.keys(display, window, "alt+v", "b")
    shown = settled_shot(display, window, work, "browse_after", lambda now: now != moved)
    value_shift, share = best_shift(browse, shown, width, name, range(40, 141))
    if value_shift != shift or share < 0.6:
        fail(f"Browse shows the name {value_shift} pixels right ({share:.0%} of it), the box moved {shift} "
             f"(see {work}/browse_after.png):\n{p.errors()}")
    document = os.path.join(work, "moved.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"Ctrl+S wrote no document {document}:\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "moved.ksr")
    png = os.path.join(work, "reopened.png")
    reopened = shot_until(display, window, png, lambda now: best_shift(browse, now, width, name, [shift])[1] >= 0.6)
    if best_shift(browse, reopened, width, name, [shift])[1] < 0.6:
        fail(f"the reopened document does not show the name where it was moved (see {png}):\n{p.errors()}")
    exit_cleanly(p, display, window)


PROMPT_BAND = (64, 64, 64)  # the band a command prompt is drawn on over the frame's caption
CAPTION_ROWS = 20  # the frame's caption, above its menu bar
BROWSE_MODE_PANE = 1  # the mode pane's place in the browse layout (kestrane/res/kestrane_status.rc)
BROWSE_RECORD_PANE = 3  # the record pane's place in the browse layout
DESIGN_SIZE_PANE = 3  # the size pane's place in the design layout


def run_title_prompt_case(program, display, work, samples):
    """The sample table open: the status bar's record pane reads 1 (read
    back through the status-bar module's test file); Alt+R opens the
    Records menu and the prompt of its first command shows as a dark band
    over the frame's caption, which Escape takes away again; a letter typed
    into NAME makes the mode pane read "Browse - Changed" until Enter
    writes the record; in design the selected NAME box's size shows in
    the size pane."""
    table = copy_samples(samples, work)
    panes_file = os.path.join(work, "panes.txt")
    os.environ["ZVSBO61_TEST_FILE"] = panes_file
    try:
        p = Program(program, display, work, [table])
    finally:
        del os.environ["ZVSBO61_TEST_FILE"]
    p.wait_idle()
    window = frame_window(display)

    def pane(index):
        try:
            with open(panes_file) as f:
                shown = f.read().split("\n")
        except OSError:
            return None
        return shown[index] if len(shown) > index else None

    if not wait_for(lambda: pane(BROWSE_RECORD_PANE) == "1"):
        fail(f"the record pane never read 1 (it reads {pane(BROWSE_RECORD_PANE)!r}):\n{p.errors()}")

    width, height, before = screenshot(display, window, os.path.join(work, "before.png"))

    def band(pixels):
        return count_colour(pixels[:width * CAPTION_ROWS * 3], PROMPT_BAND)

    if band(before) > width // 4:
        fail(f"the caption shows a prompt band before any menu opened (see {work}/before.png)")
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+r")
    opened = settled_shot(display, window, work, "menu_open", lambda shown: band(shown) > width // 4)
    if band(opened) <= width // 4:
        fail(f"with the Records menu open the caption shows no prompt band ({band(opened)} band pixels, "
             f"see {work}/menu_open.png):\n{p.errors()}")
    xdotool(display, "key", "--window", window, "Escape")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "Escape")
    closed = settled_shot(display, window, work, "menu_closed", lambda shown: band(shown) < width // 4)
    if band(closed) >= width // 4:
        fail(f"the prompt band stayed after the menu closed (see {work}/menu_closed.png):\n{p.errors()}")

    # A letter typed at the end of NAME and Tab: the mode pane says the
    # record is changed; Enter writes it and the pane says Browse again.
    bands = value_bands(before, width, height)
    if len(bands) < 2:
        fail(f"the form shows no NAME value (see {work}/before.png)")
    name = bands[1]  # CUSTNO, NAME
    left = next((x for x in range(90, width // 2) if any(
        max(before[3 * (y * width + x):3 * (y * width + x) + 3]) < 80 for y in range(name[0], name[1] + 1))), None)
    if left is None:
        fail(f"no NAME value on the form (see {work}/before.png)")
    click(p, display, window, left + 20, (name[0] + name[1]) // 2)
    p.keys(display, window, "End", "x", "Tab")
    if not wait_for(lambda: pane(BROWSE_MODE_PANE) == "Browse - Changed"):
        fail(f"after an edit the mode pane reads {pane(BROWSE_MODE_PANE)!r}, not Browse - Changed:\n{p.errors()}")
    p.keys(display, window, "Return")
    if not wait_for(lambda: pane(BROWSE_MODE_PANE) == "Browse"):
        fail(f"after Enter the mode pane reads {pane(BROWSE_MODE_PANE)!r}, not Browse:\n{p.errors()}")

    # View > Design and a click on the NAME box: the size pane gives its
    # width and height.
    p.keys(display, window, "alt+v", "d")
    click(p, display, window, left + 20, (name[0] + name[1]) // 2)
    size = re.compile(r"^W \d+\D\d\d  H \d+\D\d\d$")
    if not wait_for(lambda: size.match(pane(DESIGN_SIZE_PANE) or "") and not pane(DESIGN_SIZE_PANE).startswith("W 0")):
        fail(f"the selected NAME box's size pane reads {pane(DESIGN_SIZE_PANE)!r}:\n{p.errors()}")
    exit_cleanly(p, display, window)


def main():
    if len(sys.argv) != 3:
        fail("usage: e2e_test.py PROGRAM FIXTURE_DIR")
    program, fixtures = sys.argv[1], sys.argv[2]
    check_tools()
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="kestrane-e2e-") as work:
            empty = os.path.join(work, "empty")
            os.makedirs(empty)
            run_case(program, display, empty, [], expect_document=False)
            docs = os.path.join(work, "document")
            os.makedirs(docs)
            for name in ("a.ksr", "Customers.dbf", "Orders.dbf"):
                shutil.copy(os.path.join(fixtures, name), docs)
            run_case(program, display, docs, [os.path.join(docs, "a.ksr")], expect_document=True)
            # The sample table the build writes beside the program.
            samples = os.path.join(os.path.dirname(os.path.abspath(program)), "samples")
            tables = os.path.join(work, "table")
            run_table_case(program, display, tables, copy_samples(samples, tables))
            views = os.path.join(work, "views")
            os.makedirs(views)
            for name in ("two.ksr", "Customers.dbf", "Orders.dbf"):
                shutil.copy(os.path.join(fixtures, name), views)
            run_views_case(program, display, views, os.path.join(views, "two.ksr"))
            protected = os.path.join(work, "protected")
            os.makedirs(protected)
            for name in ("p.ksr", "Customers.dbf", "Orders.dbf"):
                shutil.copy(os.path.join(fixtures, name), protected)
            run_password_case(program, display, protected, os.path.join(protected, "p.ksr"), "opensesame")
            records = os.path.join(work, "records")
            run_record_case(program, display, records, copy_samples(samples, records))
            commands = os.path.join(work, "context_save")
            run_context_save_case(program, display, commands, samples)
            run_save_as_copies_case(program, display, os.path.join(work, "save_as_copies"), samples)
            bad = os.path.join(work, "bad_files")
            run_bad_files_case(program, display, bad, samples)
            edits = os.path.join(work, "field_edit")
            os.makedirs(edits)
            run_field_edit_case(program, display, edits, samples)
            opened = os.path.join(work, "open_print")
            os.makedirs(opened)
            run_open_print_case(program, display, opened, samples)
            run_print_all_case(program, display, os.path.join(work, "print_all"), fixtures)
            sheets = os.path.join(work, "worksheet")
            shutil.copytree(os.path.join(fixtures, "sheet"), sheets)
            run_worksheet_case(program, display, sheets, os.path.join(sheets, "sheet.ksr"))
            finds = os.path.join(work, "find_sort")
            run_find_sort_case(program, display, finds, copy_samples(samples, finds))
            sorts = os.path.join(work, "sort_dialog")
            run_sort_dialog_case(program, display, sorts, copy_samples(samples, sorts), True, ["NAME"])
            sorts = os.path.join(work, "sort_two_fields")
            run_sort_dialog_case(program, display, sorts, copy_samples(samples, sorts), False, ["TOWN", "NAME"])
            assisted = os.path.join(work, "new_worksheet")
            run_new_worksheet_case(program, display, assisted, copy_samples(samples, assisted))
            in_place = os.path.join(work, "worksheet_edit")
            run_worksheet_edit_case(program, display, in_place, copy_samples(samples, in_place))
            run_duplicate_case(program, display, os.path.join(work, "duplicate"))
            run_join_case(program, display, os.path.join(work, "join"), fixtures)
            designed = os.path.join(work, "design_drag")
            os.makedirs(designed)
            run_design_drag_case(program, display, designed, samples)
            run_title_prompt_case(program, display, os.path.join(work, "title_prompt"), samples)
    finally:
        stop_xvfb(xvfb)
    print("e2e: passed")


if __name__ == "__main__":
    main()
