#!/usr/bin/python3
"""End-to-end test of the book program on an X server of its own.

Starts a private Xvfb, runs the built `almerind` launcher on it with the X11
backend, waits for the book's idle signal (KESTRANE_IDLE_FILE, written when
the loop finds its queue empty after the start-up command ran), looks at the screen
with xwd (the menu bar, the tool strip, the binder), opens Help > About and closes it with Enter, chooses the
second printer of WIN.INI (a PDF printer writing into a folder of the test) in File > Print Setup and finds it
chosen when the dialog comes again, turns away from
the page it opened on (today's page of its calendar) with Page Down and back with Page Up (the pages on the screen change, then come back as they
were), and ends the book through File > Exit with xdotool, as a user would. The splash must be gone and the exit code must be 0.
The book that File New made at the start has an Address section: two
sections back (Ctrl+Page Up twice), a click on its letter tab "G" (no entries yet) marks that tab and
leaves the pages as they were; an entry is typed into the entry dialog
(Entry > Create > Address...) and shows on the page, and a double-click on
it opens its entry dialog. The book is saved with File > Save As
under a name typed into the Save dialog; the file read with the `sqlite3`
tool holds the entry's name; `almerind` started again with that file opens
it (its name in the book window's title) and shows the entry's page.
There the entry's surname is edited where it stands on the page (a click
to focus the entry, a second to edit the field, the new name typed, Tab,
a click on empty page space); the pointer over the field is the I-beam (read
with XFIXES); after File > Exit the file holds the new name.

The ODBC modules: the first start runs from a program directory without
"ODBC.DLL", "ODBCCP.DLL" and the file driver (links to every other file of
the build's); the book starts all the same and ends with File > Exit. The
start with the whole program directory, the test's ODBCSYSINI and ODBCINI,
has both modules mapped (the book manager binds them at its start) and shows
the same window as the start without them.

    e2e_test.py LAUNCHER

A missing tool fails the test and names the package that brings it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The shared end-to-end helpers live with the test kit; no bytecode is left
# in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "platform", "testkit", "e2e"))
from xsession import (EXIT_TIMEOUT, IDLE_TIMEOUT, check_tools, fail, idle_count, screenshot,  # noqa: E402
                      start_xvfb, wait_for_window, xdotool)

TITLE = "Almerind"
FRAME = 4
MENU_TEXT = {bytes((0, 0, 0)), bytes((192, 192, 192))}  # black menu text on the menu colour
MENU_ROWS = 4  # at least this many rows of menu text under the caption
ALPHABET = "#ABCDEFGHIJKLMNOPQRSTUVWXYZ"  # the address section's letter tabs
STRIP = bytes((0, 128, 128))  # the tool strip's background
COVER = bytes((128, 128, 128))  # the binder's cover without a colour of its own
PAGE = bytes((240, 240, 240))  # a page of a section without a colour of its own


def row_colours(pixels, width, y):
    """The colours of a row inside the window's frame (4 pixels each side)."""
    row = pixels[(y * width + FRAME) * 3:((y + 1) * width - FRAME) * 3]
    return {row[i:i + 3] for i in range(0, len(row), 3)}


def book_drawn(pixels, width, height):
    """What the book window still lacks (None when it shows its menu bar,
    tool strip and binder)."""
    if width < 400 or height < 300:
        return f"the book window is only {width} x {height}"
    # The menu bar: rows near the top holding black text on the menu colour
    # and nothing else (the caption above has its own colour).
    bar = [y for y in range(min(60, height)) if row_colours(pixels, width, y) == MENU_TEXT]
    if len(bar) < MENU_ROWS:
        return "no menu bar on the book window"
    # The page view: the tool strip down the left edge (its teal), the
    # binder across the middle row: its cover (gray while no section shows
    # its pages) or the pages open on it (a new book opens on today's page
    # of its calendar).
    strip = sum(1 for y in range(bar[-1] + 1, height - FRAME)
                if pixels[(y * width + FRAME + 1) * 3:(y * width + FRAME + 2) * 3] == STRIP)
    if strip < (height - bar[-1]) // 2:
        return "no tool strip along the book window's left edge"
    middle = height // 2
    cover = sum(1 for x in range(width)
                if pixels[(middle * width + x) * 3:(middle * width + x + 1) * 3] in (COVER, PAGE))
    if cover < width // 4:
        return "no binder across the book window"
    return None


def drawn_book(display, window, png):
    """Waits until the book window shows what book_drawn looks for: the
    idle signal says the book has drawn everything, and the display's
    thread then brings the pixels to the X server. Answers what is still
    missing at the time-out (None once drawn)."""
    deadline = time.time() + IDLE_TIMEOUT
    while True:
        width, height, pixels = screenshot(display, window, png)
        missing = book_drawn(pixels, width, height)
        if missing is None or time.time() > deadline:
            return missing
        time.sleep(0.1)


def settled_pixels(display, window, png):
    """The window's pixels once two screenshots a moment apart agree (the
    last bits of a paint may still be on their way to the X server)."""
    deadline = time.time() + IDLE_TIMEOUT
    pixels = screenshot(display, window, png)[2]
    while True:
        time.sleep(0.2)
        again = screenshot(display, window, png)[2]
        if again == pixels or time.time() > deadline:
            return again
        pixels = again


def window_names(display):
    """The names of the visible windows, for failure messages."""
    code, out = xdotool(display, "search", "--onlyvisible", "--name", ".")
    names = []
    for w in out.split() if code == 0 else []:
        _, name = xdotool(display, "getwindowname", w)
        names.append(name.strip())
    return names


def start_book(launcher, env, work, idle, errors, args):
    """Starts the launcher with an idle file of its own."""
    env = dict(env, KESTRANE_IDLE_FILE=os.path.join(work, idle))
    with open(errors, "a") as err:
        return subprocess.Popen([launcher] + args, env=env, cwd=work, stdout=subprocess.DEVNULL, stderr=err)


def wait_idle(display, proc, idle, text, seen=0):
    """Waits for an idle signal after the seen-th (the first by default):
    the book's loop found nothing left to do, its paints included."""
    deadline = time.time() + IDLE_TIMEOUT
    while idle_count(idle) <= seen:
        if proc.poll() is not None:
            fail(f"almerind ended early ({proc.returncode}):\n{text()}")
        if time.time() > deadline:
            fail(f"no idle signal within {IDLE_TIMEOUT} s {window_names(display)}:\n{text()}")
        time.sleep(0.1)


def signals_so_far(idle):
    """The idle signals given so far (after the first): a read that meets
    the file while the book rewrites it finds it empty and reads again."""
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        count = idle_count(idle)
        if count:
            return count
        time.sleep(0.01)
    fail(f"the idle file {idle} stayed empty")


class BookSession:
    """What a book test's main sets up and takes down: the launcher named on
    its command line, a work folder, an X server of its own, the book's
    environment for it and the file the book's error output goes to.

        with BookSession("e2e_x_test.py", "almerind-x-") as session:

    At the end the book started last is killed if it still runs, the X
    server stopped and the work folder removed."""

    def __init__(self, script, prefix):
        if len(sys.argv) != 2:
            fail(f"usage: {script} LAUNCHER")
        self.launcher = sys.argv[1]
        self.prefix = prefix
        self.proc = None

    def __enter__(self):
        check_tools()
        self.work = tempfile.mkdtemp(prefix=self.prefix)
        self.xvfb, self.display = start_xvfb()
        self.errors = os.path.join(self.work, "stderr.txt")
        try:
            self.env = book_environment(self.display, self.work)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, failure, *unused):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
        self.xvfb.kill()
        self.xvfb.wait()
        # A failed run keeps its screenshots: the failure names them.
        if failure is None:
            shutil.rmtree(self.work, ignore_errors=True)
        return False

    def text(self):
        """What the books started so far wrote to their error output."""
        with open(self.errors) as f:
            return f.read()

    def start(self, env=None, idle="idle", args=(), title="^" + TITLE,
              missing="the book window is not on the screen"):
        """Starts the book (with env, else the session's) and waits for its
        idle signal (in the file idle of the work folder) and its window
        (title a pattern of its name); answers the window."""
        self.proc = start_book(self.launcher, env or self.env, self.work, idle, self.errors, list(args))
        wait_idle(self.display, self.proc, os.path.join(self.work, idle), self.text)
        window = wait_for_window(self.display, title)
        if not window:
            fail(f"{missing}:\n{self.text()}")
        return window


def pages_area(pixels, width, height, left_page=False):
    """A page: the window's rows below the menu bar, on the right page right
    of the rings on the binder's centre line, or (left_page) on the left
    page between the left cut-outs and the centre line, the tool strip
    (its clock changes every minute) and the cut-outs left out. The rings
    are left out: their ends can still show what an earlier paint left
    under them."""
    left, right = (width // 5, width // 2) if left_page else (width * 3 // 5, width - FRAME)
    return b"".join(pixels[(y * width + left) * 3:(y * width + right) * 3] for y in range(60, height - FRAME))


def settled_pages(display, window, png, wanted, text, left_page=False):
    """The page (the right one, or the left one) once two screenshots in a
    row show the same pixels and wanted(page) holds: a repaint still under
    way never passes."""
    deadline = time.time() + IDLE_TIMEOUT
    last = None
    while True:
        width, height, pixels = screenshot(display, window, png)
        pages = pages_area(pixels, width, height, left_page)
        if pages == last and wanted(pages):
            return pages
        if time.time() > deadline:
            fail(f"the pages did not settle as expected (see {png}):\n{text()}")
        last = pages
        time.sleep(0.3)


def to_front_cover(display, window, work, text):
    """A book opens on today's page of its calendar: Ctrl+Page Up turns back
    a section at a time until the front cover shows the binder's cover
    across the window (a few sections at most). Each key waits for the
    pages of the one before to settle."""
    xdotool(display, "windowfocus", "--sync", window)
    png = os.path.join(work, "cover.png")
    deadline = time.time() + IDLE_TIMEOUT
    presses, last = 0, None
    while True:
        width, height, pixels = screenshot(display, window, png)
        middle = height // 2
        cover = sum(1 for x in range(width)
                    if pixels[(middle * width + x) * 3:(middle * width + x + 1) * 3] == COVER)
        if book_drawn(pixels, width, height) is None and cover >= width // 4:
            return
        if pixels == last and presses < 8:
            xdotool(display, "key", "--window", window, "ctrl+Prior")
            presses += 1
            last = None
            time.sleep(0.3)
            continue
        if time.time() > deadline:
            fail(f"Ctrl+Page Up did not bring the front cover (see {png}):\n{text()}")
        last = pixels
        time.sleep(0.3)


ODBC_MODULES = ("odbc.so", "odbccp.so", "odbctext.so")


def without_odbc(launcher, work):
    """A program directory of links to the launcher's, the ODBC modules left
    out; the launcher started with it as KESTRANE_PROGRAM_DIR loads from there."""
    programs = os.path.dirname(os.path.realpath(launcher))
    bare = os.path.join(work, "bare")
    os.makedirs(bare)
    for name in os.listdir(programs):
        if name not in ODBC_MODULES:
            os.symlink(os.path.join(programs, name), os.path.join(bare, name))
    return bare


def mapped_odbc(proc):
    """The ODBC modules of the program directory that the process has mapped."""
    with open(f"/proc/{proc.pid}/maps") as f:
        return {m for line in f for m in ODBC_MODULES[:2] if line.rstrip().endswith("/" + m)}


def write_user_settings(work):
    """The user's settings before the first start: the page turns without
    its leaf animation, so that no screenshot catches a leaf on its way.
    The current user's registry file of a settings directory; it also holds
    what an installed system has (the date window's range)."""
    with open(os.path.join(work, "settings", "HKEY_CURRENT_USER.REG"), "w") as f:
        f.write("KESTRANE REGISTRY 1\n[]\n[Software]\n[Software\\Zorva]\n[Software\\Zorva\\Y2K]\n"
                "\"Range\"=dword:00000050\n[Software\\Zorva\\Almerind]\n[Software\\Zorva\\Almerind\\97.1]\n"
                "[Software\\Zorva\\Almerind\\97.1\\UserSetup]\n\"AnimatedPageTurn\"=dword:00000000\n")


def book_environment(display, work):
    """The environment of a book on the display with its settings, temporary
    files, data and ODBC settings under work (the directories made, the
    user's settings written)."""
    env = dict(os.environ, DISPLAY=display, KESTRANE_SETTINGS_DIR=os.path.join(work, "settings"),
               KESTRANE_TEMP_DIR=os.path.join(work, "tmp"), KESTRANE_DATA_DIR=os.path.join(work, "data"),
               ODBCSYSINI=os.path.join(work, "odbc"), ODBCINI=os.path.join(work, "settings", "ODBC.INI"),
               XDG_RUNTIME_DIR=os.path.join(work, "run"), XDG_CACHE_HOME=os.path.join(work, "cache"))
    env.pop("KESTRANE_DISPLAY", None)
    for d in ("settings", "tmp", "data", "odbc"):
        os.makedirs(os.path.join(work, d), exist_ok=True)
    os.makedirs(os.path.join(work, "run"), mode=0o700, exist_ok=True)
    write_user_settings(work)
    return env


PRINTER = "Test Office"  # sorts after the system's "PDF Printer": End chooses it


def write_printers(work):
    """WIN.INI with two PDF printers: the system's default and one writing
    into the test's printouts folder."""
    printouts = os.path.join(work, "printouts")
    os.makedirs(printouts, exist_ok=True)
    with open(os.path.join(work, "settings", "WIN.INI"), "w") as f:
        f.write("[windows]\r\ndevice=PDF Printer,KSTPDF,PDF:\r\n\r\n[devices]\r\nPDF Printer=KSTPDF,PDF:\r\n"
                f"{PRINTER}=KSTPDF,{printouts}\r\n")


def dialog_pixels(display, dialog, png):
    """The dialog's pixels once two screenshots in a row agree."""
    last = None
    deadline = time.time() + IDLE_TIMEOUT
    while time.time() < deadline:
        width, height, pixels = screenshot(display, dialog, png)
        if pixels == last:
            return width, height, pixels
        last = pixels
        time.sleep(0.3)
    fail(f"the dialog {png} kept changing")


def open_printer_setup(display, window, text):
    """File > Print Setup (its "u"): the set-up dialog on the screen."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, "u")
    dialog = wait_for_window(display, "^Print Setup$")
    if not dialog:
        fail(f"File > Print Setup showed no set-up dialog {window_names(display)}:\n{text()}")
    xdotool(display, "windowfocus", "--sync", dialog)
    return dialog


def choose_printer(display, window, proc, work, text):
    """The printer chosen in the set-up dialog is the one it shows the next
    time: the second opening looks as the first did once the printer was
    chosen, and not as it did before."""
    idle = os.path.join(work, "idle")
    seen = signals_so_far(idle)
    dialog = open_printer_setup(display, window, text)
    width, height, before = dialog_pixels(display, dialog, os.path.join(work, "setup.png"))
    if width < 200 or height < 120:
        fail(f"the set-up dialog is only {width} x {height} (see {os.path.join(work, 'setup.png')})")
    # The printer list has the focus: End chooses its last printer.
    xdotool(display, "key", "--window", dialog, "End")
    chosen_png = os.path.join(work, "setup-chosen.png")
    deadline = time.time() + IDLE_TIMEOUT
    while dialog_pixels(display, dialog, chosen_png)[2] == before:
        if time.time() > deadline:
            fail(f"End in the printer list changed nothing (see {chosen_png}):\n{text()}")
        time.sleep(0.2)
    chosen = dialog_pixels(display, dialog, chosen_png)[2]
    press_closing_key(display, "Return")
    if not wait_for_window(display, "^Print Setup$", gone=True):
        fail(f"the set-up dialog stayed after Enter:\n{text()}")
    wait_idle(display, proc, idle, text, seen)
    seen = signals_so_far(idle)
    dialog = open_printer_setup(display, window, text)
    again_png = os.path.join(work, "setup-again.png")
    again = dialog_pixels(display, dialog, again_png)[2]
    if again != chosen:
        fail(f"the set-up dialog did not keep {PRINTER} (see {chosen_png} and {again_png}):\n{text()}")
    xdotool(display, "key", "--window", dialog, "Escape")
    if not wait_for_window(display, "^Print Setup$", gone=True):
        fail(f"the set-up dialog stayed after Escape:\n{text()}")
    wait_idle(display, proc, idle, text, seen)


def press_closing_key(display, key):
    """Presses a key that closes the focused window (a dialog's Return):
    to the focused window, not with --window, so that the key's release
    does not go to a window that is gone (the X server would repeat the
    key into the next one)."""
    xdotool(display, "key", key)


def turn_to_address(display, window, front, work, text):
    """From today's page of the calendar, Ctrl+Page Up
    twice: the Notes divider and first page, then the Address divider with
    the Address section's first page on the right. Answers that page's
    pixels."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "ctrl+Prior")
    notes = settled_pages(display, window, os.path.join(work, "divider.png"), lambda pages: pages != front, text)
    xdotool(display, "key", "--window", window, "ctrl+Prior")
    return settled_pages(display, window, os.path.join(work, "address.png"), lambda pages: pages != notes, text)


def type_address_entry(display, window, surname, text):
    """Entry > Create > Address... (the menu bar's fourth menu), then the
    first name and the surname into the entry dialog, and OK. The keys
    reach the book's input queue in the order they are sent, and the menu's
    and the dialog's loops take them from there: no wait between them. A
    dialog is looked for only once it is on the screen, which it is after
    its initialisation has set its focus."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, "Right", "Right", "Right")
    xdotool(display, "key", "--window", window, "c")
    # The fifth item: the Notes section's Note, the Calendar's Appointment,
    # the Anniversary and the To Do Item come first.
    xdotool(display, "key", "--window", window, "Down", "Down", "Down", "Down", "Down", "Return")
    dialog = wait_for_window(display, "^New Address$")
    if not dialog:
        fail(f"Entry > Create > Address... showed no entry dialog {window_names(display)}:\n{text()}")
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "type", "--window", dialog, "Ada")
    xdotool(display, "key", "--window", dialog, "Tab")
    xdotool(display, "type", "--window", dialog, surname)
    press_closing_key(display, "Return")
    if not wait_for_window(display, "^New Address$", gone=True):
        fail(f"the entry dialog stayed after Enter:\n{text()}")


def letter_tabs(pixels, width, height):
    """The right page's letter tabs, top to bottom, as (x, top, bottom): the
    column right of their letters where the black lines between neighbouring
    tabs are all that is black (the longest run of lines 10 to 20 rows apart)."""
    for x in range(width - FRAME - 1, width // 2, -1):
        rows = [y for y in range(FRAME, height - FRAME) if pixels[(y * width + x) * 3:(y * width + x + 1) * 3] == b"\0\0\0"]
        run = rows[:1]
        for y in rows[1:]:
            run = run + [y] if 10 <= y - run[-1] <= 20 else [y]
            if len(run) == len(ALPHABET) + 1:
                return [(x, top, bottom) for top, bottom in zip(run, run[1:])]
    return []


def click_letter_tab(display, window, work, letter, text):
    """A click on a letter tab of the Address section, which has no entries
    yet: only that tab changes (it becomes the current one); the section's
    first page stays, the book turns neither to the divider nor to the back
    cover."""
    before_png = os.path.join(work, "before-tab.png")
    width, height, before = screenshot(display, window, before_png)
    tabs = letter_tabs(before, width, height)
    if not tabs:
        fail(f"no column of {len(ALPHABET)} letter tabs on the right page (see {before_png})")
    x, top, bottom = tabs[ALPHABET.index(letter)]
    xdotool(display, "windowfocus", "--sync", window)
    click(display, window, x, (top + bottom) // 2)
    after_png = os.path.join(work, "after-tab.png")
    deadline = time.time() + IDLE_TIMEOUT
    while True:
        time.sleep(0.3)
        _, _, after = screenshot(display, window, after_png)
        changed = [(i // 3 % width, i // 3 // width) for i in range(0, len(after), 3) if after[i:i + 3] != before[i:i + 3]]
        if changed and screenshot(display, window, after_png)[2] == after:
            break
        if time.time() > deadline:
            fail(f"the click on the letter tab {letter} changed nothing (see {before_png}):\n{text()}")
    outside = [(cx, cy) for cx, cy in changed if not (tabs[0][0] - 20 <= cx <= x + 2 and top - 2 <= cy <= bottom + 2)]
    if outside:
        fail(f"the click on the letter tab {letter} changed the pages beyond the tab, e.g. at {outside[0]} (see "
             f"{before_png} and {after_png}):\n{text()}")


def double_click_entry(display, window, work, empty, shown, text):
    """A double-click on the entry's first line opens its entry dialog, which
    its Cancel button closes (a click in the middle of the button at the
    dialog's bottom right corner)."""
    _, _, x, top, bottom = entry_place(display, window, work, "before-double.png", empty, shown, "the entry's page")
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "mousemove", "--window", window, str(x + 4), str((top + bottom) // 2), "click", "--repeat", "2",
            "--delay", "100", "1")
    dialog = wait_for_window(display, "^Edit Address$")
    if not dialog:
        fail(f"a double-click on the entry showed no entry dialog {window_names(display)}:\n{text()}")
    png = os.path.join(work, "entry-dialog.png")
    width, height, _ = dialog_pixels(display, dialog, png)
    click(display, dialog, width - 56, height - 27)
    if not wait_for_window(display, "^Edit Address$", gone=True):
        fail(f"the entry dialog stayed after its Cancel button was clicked (see {png}):\n{text()}")


def stored_texts(path, text):
    """How many stored values of the book file hold text (read with the
    sqlite3 tool)."""
    query = "SELECT count(*) FROM rs_values WHERE hex(value) LIKE '%' || hex('" + text + "') || '%';"
    try:
        out = subprocess.run(["sqlite3", path, query], capture_output=True, text=True, timeout=30)
    except FileNotFoundError:
        fail("the sqlite3 tool is missing (package sqlite3)")
    if out.returncode != 0:
        fail(f"sqlite3 could not read {path}: {out.stderr}")
    return int(out.stdout.strip() or "0")


def new_appointment(display, window, work, x, y, at, what, text):
    """A double-click at x, y of the window opens the new-appointment
    dialog; the start and the text are typed and Enter stores it."""
    xdotool(display, "mousemove", "--window", window, str(x), str(y))
    xdotool(display, "click", "--repeat", "2", "--delay", "80", "1")
    dialog = wait_for_window(display, "^New Appointment$")
    if not dialog:
        fail(f"a double-click on the page opened no appointment dialog:\n{text()}")
    settled_pixels(display, dialog, os.path.join(work, "appointment.png"))
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "--window", dialog, "Tab", "End", "shift+Home", "BackSpace")
    xdotool(display, "type", "--window", dialog, at)
    xdotool(display, "key", "--window", dialog, "Tab", "Tab")
    xdotool(display, "type", "--window", dialog, what)
    press_closing_key(display, "Return")
    if not wait_for_window(display, "^New Appointment$", gone=True):
        fail(f"the appointment dialog stayed after Enter:\n{text()}")
    xdotool(display, "windowfocus", "--sync", window)


def exit_book(display, window, proc, text):
    """File > Exit; the program must end with 0."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, "x")
    try:
        code = proc.wait(EXIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        fail(f"almerind did not end within {EXIT_TIMEOUT} s after File > Exit {window_names(display)}:\n{text()}")
    if code != 0:
        fail(f"almerind ended with {code}:\n{text()}")


def changed_rows(before, after, width, height):
    """The rows and columns (window coordinates) where the right page of two
    pages_area captures differ: the first band of changed rows and the
    leftmost changed column in it."""
    left, right = width * 3 // 5, width - FRAME
    stride = (right - left) * 3
    rows = [y for y in range(len(after) // stride) if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]
    if not rows:
        return None
    band = [rows[0]]
    while band[-1] + 1 in rows:
        band.append(band[-1] + 1)
    columns = [x for y in band for x in range(right - left)
               if before[y * stride + x * 3:y * stride + x * 3 + 3] != after[y * stride + x * 3:y * stride + x * 3 + 3]]
    return left + min(columns), 60 + band[0], 60 + band[-1]


def entry_place(display, window, work, png, empty, shown, what):
    """Where the entry stands on the page: the window's size and, from
    changed_rows of the empty page and the page shown, the entry's left
    column and its first band of rows, (width, height, x, top, bottom)."""
    width, height, _ = screenshot(display, window, os.path.join(work, png))
    found = changed_rows(empty, shown, width, height)
    if not found:
        fail(f"{what} shows nothing the empty page did not")
    return (width, height) + found


def click(display, window, x, y):
    xdotool(display, "mousemove", "--window", window, str(x), str(y), "click", "1")


def cursor_image(display):
    """The pointer's cursor as the X server shows it (XFIXES, through the
    system's libX11 and libXfixes): the box of its opaque pixels and its hot
    spot, (left, top, right, bottom, xhot, yhot)."""
    import ctypes
    try:
        x11 = ctypes.CDLL("libX11.so.6")
        xfixes = ctypes.CDLL("libXfixes.so.3")
    except OSError:
        fail("libX11 or libXfixes is missing (packages libx11-6, libxfixes3)")

    class Image(ctypes.Structure):
        _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                    ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                    ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                    ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]

    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        fail(f"cannot open {display} to read the cursor")
    try:
        found = xfixes.XFixesGetCursorImage(dpy)
        if not found:
            fail("the X server gave no cursor image (XFIXES)")
        img = found.contents
        opaque = [(x, y) for y in range(img.height) for x in range(img.width)
                  if img.pixels[y * img.width + x] >> 24]
        box = (min(x for x, _ in opaque), min(y for _, y in opaque), max(x for x, _ in opaque),
               max(y for _, y in opaque)) if opaque else (0, 0, 0, 0)
        result = box + (img.xhot, img.yhot)
        x11.XFree(ctypes.cast(found, ctypes.c_void_p))
        return result
    finally:
        x11.XCloseDisplay(dpy)


def is_ibeam(cursor):
    """An I-beam: taller than wide, its hot spot in the middle of its box
    (an arrow's hot spot is its tip, at a corner)."""
    left, top, right, bottom, xhot, yhot = cursor
    return (bottom - top) > (right - left) and abs(2 * xhot - (left + right)) <= 2 and top < yhot < bottom


def edit_on_page(display, window, work, empty, shown, surname, text):
    """Edits the first entry's surname where it stands: a click on its first
    line focuses the entry, a second one (after the double-click time) puts
    the edit control over the field; the new surname replaces the text, Tab
    moves on (storing it) and a click on empty page space ends the edit.
    Answers the pages afterwards."""
    width, height, x, top, bottom = entry_place(display, window, work, "before-edit.png", empty, shown,
                                                "the entry's page")
    at = (x + 4, (top + bottom) // 2)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "mousemove", "--window", window, str(width * 4 // 5), str(height - 40))
    time.sleep(0.5)
    plain = cursor_image(display)
    click(display, window, *at)
    time.sleep(1.0)
    # The pointer over a field of the focused entry is the I-beam.
    xdotool(display, "mousemove", "--window", window, str(at[0] + 1), str(at[1]))
    time.sleep(0.5)
    over = cursor_image(display)
    if not is_ibeam(over) or is_ibeam(plain):
        fail(f"the pointer over the focused entry's field is not the I-beam ({over}; over empty space {plain})")
    click(display, window, *at)
    time.sleep(1.0)
    xdotool(display, "key", "--window", window, "End", "shift+Home")
    xdotool(display, "type", "--window", window, surname)
    xdotool(display, "key", "--window", window, "Tab")
    time.sleep(0.5)
    click(display, window, width * 4 // 5, height - 40)
    return settled_pages(display, window, os.path.join(work, "edited.png"), lambda pages: pages != shown, text)


def copy_and_paste(display, window, work, empty, shown, surname, text):
    """Selects the first entry with a click on its first line right of its
    texts (a click on a field of the focused entry would edit it), copies it
    (Ctrl+C), reads the desktop's clipboard with xclip and pastes (Ctrl+V):
    the page changes."""
    width, height, _, top, bottom = entry_place(display, window, work, "before-copy.png", empty, shown,
                                                "the edited entry's page")
    xdotool(display, "windowfocus", "--sync", window)
    click(display, window, width * 17 // 20, (top + bottom) // 2)
    time.sleep(1.0)
    xdotool(display, "key", "--window", window, "ctrl+c")
    deadline = time.time() + IDLE_TIMEOUT
    while True:
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                             env=dict(os.environ, DISPLAY=display), timeout=30)
        if surname in out.stdout:
            break
        if time.time() > deadline:
            fail(f"the desktop's clipboard holds {out.stdout!r} {out.stderr!r}, not the copied entry:\n{text()}")
        time.sleep(0.3)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "ctrl+v")
    return settled_pages(display, window, os.path.join(work, "pasted.png"), lambda pages: pages != shown, text)


def save_as(display, window, work, name, text):
    """File > Save As: the name typed into the Save dialog once its picture
    has settled (keys typed before may reach no field), OK clicked, and the
    book's title naming the file waited for; the saved file's path."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, "a")
    dialog = wait_for_window(display, "^Save As$")
    if not dialog:
        fail(f"File > Save As showed no Save dialog:\n{text()}")
    settled_pixels(display, dialog, os.path.join(work, "save-as.png"))
    book = os.path.join(work, name)
    xdotool(display, "windowfocus", "--sync", dialog)
    # Whatever the name field holds is replaced.
    xdotool(display, "key", "--window", dialog, "End", "shift+Home", "BackSpace")
    xdotool(display, "type", "--window", dialog, book)
    # OK is clicked (dialog units 208, 6, 50 x 14: about 350, 42 in the
    # window).
    xdotool(display, "mousemove", "--window", dialog, "350", "42", "click", "1")
    if not wait_for_window(display, "^" + TITLE + r" - \[.*" + re.escape(name) + r"\.AL4\]$", timeout=30):
        fail(f"the saved book's name is not in the title {window_names(display)}:\n{text()}")
    return book + ".AL4"


def exit_saving(display, window, proc, text):
    """File > Exit, answering Yes when the book asks to save its changes;
    the program must end with 0."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    xdotool(display, "key", "--window", window, "x")
    deadline = time.time() + EXIT_TIMEOUT
    while proc.poll() is None and time.time() < deadline:
        question = wait_for_window(display, "^" + TITLE + "$", timeout=1)
        if question:
            xdotool(display, "windowfocus", "--sync", question)
            press_closing_key(display, "Return")
    if proc.poll() is None:
        proc.kill()
        fail(f"almerind did not end within {EXIT_TIMEOUT} s after File > Exit:\n{text()}")
    if proc.returncode != 0:
        fail(f"almerind ended with {proc.returncode}:\n{text()}")


def main():
    with BookSession("e2e_test.py", "almerind-e2e-") as session:
        display, work, text = session.display, session.work, session.text
        write_printers(work)

        # Without the ODBC modules the book starts as ever.
        bare_env = dict(session.env, KESTRANE_PROGRAM_DIR=without_odbc(session.launcher, work))
        window = session.start(bare_env, "idle0",
                               missing="without the ODBC modules the book window is not on the screen")
        proc = session.proc
        bare_png = os.path.join(work, "bare.png")
        looked = drawn_book(display, window, bare_png)
        if looked:
            fail(f"without the ODBC modules, {looked} (see {bare_png}):\n{text()}")
        bare_pixels = settled_pixels(display, window, bare_png)
        if mapped_odbc(proc):
            fail(f"the book mapped {mapped_odbc(proc)} from a program directory without them")
        exit_book(display, window, proc, text)

        window = session.start()
        proc = session.proc
        # The book manager bound the ODBC modules at its start.
        if mapped_odbc(proc) != set(ODBC_MODULES[:2]):
            fail(f"the book mapped {mapped_odbc(proc) or 'none'} of the ODBC modules:\n{text()}")
        # The splash went at the end of the start: the book window is the
        # program's only window on screen (once the display's thread has
        # taken the splash's X window down).
        deadline = time.time() + IDLE_TIMEOUT
        while len(xdotool(display, "search", "--onlyvisible", "--class", "kestrane")[1].split()) != 1:
            if time.time() > deadline:
                fail(f"windows on screen besides the book window: {window_names(display)}")
            time.sleep(0.1)
        png = os.path.join(work, "book.png")
        looked = drawn_book(display, window, png)
        if looked:
            fail(f"{looked} (see {png}):\n{text()}")
        # The display's thread may still be bringing pixels over on a busy
        # machine: the two must agree before the time-out.
        deadline = time.time() + IDLE_TIMEOUT
        while screenshot(display, window, png)[2] != bare_pixels:
            if time.time() > deadline:
                fail(f"the book with the ODBC modules ({png}) looks other than without them ({bare_png})")
            time.sleep(0.1)
        xdotool(display, "windowfocus", "--sync", window)
        # Help > About: the About box comes up and goes with Enter.
        xdotool(display, "key", "--window", window, "alt+h")
        xdotool(display, "key", "--window", window, "a")
        about = wait_for_window(display, "^About Almerind")
        if not about:
            fail(f"Help > About showed no About box:\n{text()}")
        about_png = os.path.join(work, "about.png")
        width, height, _ = screenshot(display, about, about_png)
        if width < 200 or height < 120:
            fail(f"the About box is only {width} x {height} (see {about_png})")
        # To the focused box, not with --window: the release of a key that
        # closes its window would go to a window that is gone, and the X
        # server would repeat the key into the next one.
        xdotool(display, "windowfocus", "--sync", about)
        # The book's loop is not idle while the box runs its own: the next
        # idle signal comes once the box is gone and what it covered is
        # drawn again.
        idle = os.path.join(work, "idle")
        seen = signals_so_far(idle)
        xdotool(display, "key", "Return")
        if not wait_for_window(display, "^About Almerind", gone=True):
            fail("the About box stayed after Enter")
        wait_idle(display, proc, idle, text, seen)
        # File > Print Setup chooses the printer the print dialogs use.
        choose_printer(display, window, proc, work, text)
        # Page Down turns away from the page the book opened on; Page Up
        # brings it back.
        xdotool(display, "windowfocus", "--sync", window)
        front = settled_pages(display, window, os.path.join(work, "front.png"), lambda pages: True, text)
        xdotool(display, "key", "--window", window, "Next")
        settled_pages(display, window, os.path.join(work, "down.png"), lambda pages: pages != front, text)
        xdotool(display, "key", "--window", window, "Prior")
        settled_pages(display, window, os.path.join(work, "up.png"), lambda pages: pages == front, text)
        # The new book's Address section: an entry typed into its dialog
        # shows on its first page.
        empty = turn_to_address(display, window, front, work, text)
        click_letter_tab(display, window, work, "G", text)
        empty = settled_pages(display, window, os.path.join(work, "address-g.png"), lambda pages: True, text)
        type_address_entry(display, window, "Lovelace", text)
        entry = settled_pages(display, window, os.path.join(work, "entry.png"), lambda pages: pages != empty, text)
        double_click_entry(display, window, work, empty, entry, text)
        # File New ran at the start: the untitled book is saved under a
        # name typed into the Save dialog, then the book ends.
        if not wait_for_window(display, "^" + TITLE + r" - \[Untitled\]$"):
            fail(f"no untitled book after the start:\n{text()}")
        saved = save_as(display, window, work, "letter", text)
        if not os.path.exists(saved):
            fail(f"Save As wrote no {saved}:\n{text()}")
        exit_book(display, window, proc, text)
        if stored_texts(saved, "Lovelace") < 1:
            fail(f"the saved book {saved} holds no entry named Lovelace")
        # Started again with that file, the book opens it.
        # (Named as the user would in that folder: "/" starts a switch on
        # the book's command line.)
        window = session.start(idle="idle2", args=[os.path.basename(saved)],
                               title="^" + TITLE + r" - \[.*letter\.AL4\]$",
                               missing=f"almerind {saved} did not open it")
        proc = session.proc
        # Its Address page shows the entry: not the empty section's page.
        front = settled_pages(display, window, os.path.join(work, "front2.png"), lambda pages: True, text)
        again = turn_to_address(display, window, front, work, text)
        if again == empty:
            fail(f"the reopened book's Address page is empty (see {os.path.join(work, 'address.png')})")
        # The entry's surname edited where it stands on the page: the page
        # shows the new name, and the book file holds it after File > Exit.
        edited = edit_on_page(display, window, work, empty, again, "Byron", text)
        # The entry copied with Ctrl+C: the desktop's clipboard holds its
        # text; Ctrl+V pastes a second entry of that name.
        copy_and_paste(display, window, work, empty, edited, "Byron", text)
        exit_saving(display, window, proc, text)
        if stored_texts(saved, "Byron") < 2 or stored_texts(saved, "Lovelace") > 0:
            fail(f"the book {saved} does not hold the surname edited on the page and its pasted copy (see "
                 f"{os.path.join(work, 'edited.png')}, {os.path.join(work, 'pasted.png')}):\n{text()}")
        print("e2e: passed")


if __name__ == "__main__":
    main()
