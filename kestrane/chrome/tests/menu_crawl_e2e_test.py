#!/usr/bin/python3
"""End-to-end crawl of the menus of the real program on an X server of its
own.

    menu_crawl_e2e_test.py PROGRAM MODE

MODE is browse, find, design, preview (a worksheet's preview) or crosstab.
The program starts on a fresh copy of the sample customers table and is
brought to the mode as a user would (View > Design, Find > Find, a worksheet
made with the worksheet assistant and View > Preview, or its TOWN heading
dragged onto the record band). Then every menu of the bar and every submenu
is opened with the keyboard, each entry's row read off the screen (its label
must show; its text colour tells whether it is enabled), and each enabled
entry is chosen in turn, the path opened again each time. The view's context
menu is opened with a right click and walked the same way. After each
choice:
- a window the entry opened (a dialog, a question) is closed with Escape
  (or No), and counts as its effect;
- otherwise the screen must have changed, or a file of the document;
- the program must still run and go idle (no crash, no hang) and write
  no sanitizer report.
Entries that leave the mode (Design in browse, ...) are followed by a fresh
start in the mode. Entries not chosen, and entries allowed to show nothing,
are listed below with the reason; entries found enabled where they cannot
act and not yet mended are listed too, and printed as left open. The number
of entries walked per mode is printed. The view's context menu is read off
the screen without its model: its entries are named by their place.
"""

import contextlib
import importlib.util
import io
import re
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
for folder in (("platform", "testkit", "e2e"), ("kestrane", "winmgr", "tests"), ("kestrane", "query", "tests"),
               ("kestrane", "grid", "view", "tests")):
    sys.path.insert(0, os.path.join(ROOT, *folder))
from xsession import IDLE_TIMEOUT, check_tools, fail, idle_count, parse_ppm, start_xvfb, stop_xvfb, xdotool  # noqa
import e2e_test as winmgr  # noqa: E402

HIGHLIGHT = (0, 0, 128)
MENU_BACK = (192, 192, 192)
ITEM_TEXT_LEFT = 16  # a popup entry's label starts two paddings in
MAX_RESTARTS = 12

# Entries never chosen, with the reason.
NOT_CHOSEN = {
    "IDM_FILE_EXIT": "ends the program",
    "IDM_FILE_CLOSE": "closes the document being walked",
    "IDM_FILE_NEW": "opens another document window",
    "IDM_FILE_NEW_FROM_TEMPLATE": "opens another document window",
    "IDM_FILE_NEW_DATABASE": "opens another document window",
    "IDM_FILE_OPEN": "opens another document window",
    "IDM_QUERY_ASSISTANT": "opens another document window",
    "IDM_DUPLICATE_VIEW": "makes and shows another view",
    "IDM_DELETE_VIEW": "deletes the view being walked",
    "IDM_NEXT_VIEW": "shows another view",
    "IDM_PREVIOUS_VIEW": "shows another view",
    "IDM_VIEWS": "its entries show other views",
    "IDM_FIELD_LIST": "its floating window takes the keys meant for the menus after it",
    "IDM_PALETTE": "its floating window takes the keys meant for the menus after it",
    "IDM_PALETTE_OBJECT_PAGE": "its floating window takes the keys meant for the menus after it",
    "IDM_PALETTE_COMMON_PAGE": "its floating window takes the keys meant for the menus after it",
    "IDM_PALETTE_DESIGN_PAGE": "its floating window takes the keys meant for the menus after it",
    "IDM_FILE_PRINT": "prints to the desktop's printer",
    "IDM_SCRIPT_EDITOR": "opens the script IDE, a frame of its own that takes the keys meant for the menus",
    "IDM_WINDOW_CASCADE": "arranges the windows only (the walk keeps its window maximised)",
    "IDM_WINDOW_TILE": "arranges the windows only (the walk keeps its window maximised)",
}

# Entries allowed to show nothing on the screen, with the reason.
QUIET = {
    "IDM_WINDOW_ARRANGE": "no window is minimised: no icons to arrange",
    "IDM_EDIT_COPY": "puts the selection on the clipboard only",
    "IDM_REFRESH_DATA": "reads the records again: nothing changed them",
    "IDM_SAVE_AS_HTML": "writes a file named in its dialog",
    "IDM_MAIL_CHECK": "asks the mail runtime at every tenth request; the count goes to the status bar's mail pane",
}

# Entries enabled where they cannot act, found by this walk and not yet
# mended (each should be grey there): reported, not failed, until mended.
NOT_YET = {
    ("crosstab", "context menu > entry 2"): "enabled in a crosstab, shows no change",
    ("browse", "Records > Previous Record"): "enabled on the first record",
    ("browse", "Sort > Sort Ascending"): "enabled with no field to sort by",
    ("browse", "Sort > Sort Descending"): "enabled with no field to sort by",
    ("browse", "Edit > Revert Record"): "enabled with no change to revert",
    ("browse", "Records > Enter Record"): "enabled with no change to enter",
    ("browse", "Find > Show All Records"): "enabled while every record is shown",
    ("preview", "File > Import..."): "enabled in a worksheet's preview, opens nothing",
    ("preview", "File > Export..."): "enabled in a worksheet's preview, opens nothing",
    ("preview", "Edit > Select All"): "enabled in a worksheet's preview, selects nothing shown",
    ("preview", "Edit > Insert > Current Date"): "enabled in a worksheet's preview, no cell to take it",
    ("preview", "Edit > Insert > Current Time"): "enabled in a worksheet's preview, no cell to take it",
    ("preview", "Edit > Insert > From Last Record"): "enabled in a worksheet's preview, no cell to take it",
    ("preview", "Edit > Find and Replace..."): "enabled in a worksheet's preview, opens nothing",
    ("preview", "Edit > Revert Record"): "enabled with no change to revert",
    ("preview", "Records > Delete Found Records"): "enabled in a worksheet's preview, asks nothing",
    ("preview", "Records > Crosstab > Add Formula Column..."): "enabled in a worksheet's preview, opens nothing",
    ("preview", "View > Arrange > Select All"): "enabled in a worksheet's preview, selects nothing shown",
    ("preview", "View > Arrange > Layout with Record Data"): "enabled in a worksheet's preview, shows nothing new",
    ("preview", "View > Arrange > Drop Cell Formats"): "enabled with no cell format to drop",
    ("preview", "View > Zoom 100%"): "enabled at 100%",
    ("crosstab", "Edit > Find and Replace..."): "enabled in a crosstab, opens nothing",
    ("crosstab", "Edit > Revert Record"): "enabled with no change to revert",
    ("crosstab", "Records > Crosstab > Add Column Totals"): "enabled with no column selected",
    ("crosstab", "Records > Crosstab > Select Bands"): "enabled with no band to select",
    ("crosstab", "Records > Crosstab > Select Band Item"): "enabled with no band item to select",
    ("crosstab", "View > Arrange > Drop Cell Formats"): "enabled with no cell format to drop",
    ("crosstab", "context menu > entry 10"): "its label does not show",
}

# Entries after which the walk starts the mode afresh, with the reason.
LEAVES_MODE = {
    "IDM_BROWSE_MODE": "goes to browse",
    "IDM_DESIGN_MODE": "goes to design",
    "IDM_FIND": "starts a find",
    "IDM_FIND_STORED": "starts a find",
    "IDM_PREVIEW_MODE": "goes to or leaves the preview",
    "IDM_TOGGLE_PREVIEW": "goes to or leaves the preview",
    "IDM_FIND_SELECTED_VALUES": "shows the found records in a view of their own",
    "IDM_EDIT_UNDO": "may take back how the view was made",
    "IDM_NEW_FORM": "may show another view",
    "IDM_NEW_REPORT": "may show another view",
    "IDM_NEW_WORKSHEET": "may show another view",
}


def load_models():
    """The menu bar's menus as menu_models.py lists them (its output, the
    resource script, is not wanted here)."""
    spec = importlib.util.spec_from_file_location("menu_models", os.path.join(ROOT, "kestrane", "res",
                                                                              "menu_models.py"))
    module = importlib.util.module_from_spec(spec)
    with contextlib.redirect_stdout(io.StringIO()):
        spec.loader.exec_module(module)
    return [items for ident, _, items in module.MODELS if ident == "IDR_MENU_DEFAULT"][0]


def plain(label):
    return label.split("\\t")[0].replace("&", "")


def grab(display, window):
    """The window's (width, height, pixels) without a picture file."""
    env = dict(os.environ, DISPLAY=display)
    deadline = time.time() + 3
    while True:
        shot = subprocess.run(["xwd", "-silent", "-id", window], env=env, capture_output=True)
        if shot.returncode == 0 or time.time() >= deadline:
            break
        time.sleep(0.1)
    if shot.returncode != 0:
        return None
    pnm = subprocess.run(["xwdtopnm"], input=shot.stdout, capture_output=True).stdout
    return parse_ppm(pnm, "xwdtopnm")


def pixel(shot, x, y):
    width, _, pixels = shot
    i = (y * width + x) * 3
    return tuple(pixels[i:i + 3])


def band_of(shot):
    """The highlighted entry's rows (top, bottom) of a popup, or None."""
    width, height, _ = shot
    rows = [y for y in range(height) if pixel(shot, width // 2, y) == HIGHLIGHT]
    return (rows[0], rows[-1] + 1) if rows else None


def read_row(shot, top, bottom, highlighted):
    """(label shown, enabled) of the entry drawn in rows top..bottom."""
    width, _, _ = shot
    back = HIGHLIGHT if highlighted else MENU_BACK
    label = False
    dark = bright = False
    for y in range(top, bottom):
        for x in range(2, width - 2):
            p = pixel(shot, x, y)
            if p == back:
                continue
            if ITEM_TEXT_LEFT <= x < ITEM_TEXT_LEFT + 40:
                label = True
            dark = dark or max(p) < 80
            bright = bright or min(p) > 200
    return label, (bright if highlighted else dark)


class Walk:
    def __init__(self, program, display, work, samples, mode):
        self.program, self.display, self.work, self.samples, self.mode = program, display, work, samples, mode
        self.starts = 0
        self.p = None
        self.window = None
        self.walked = 0
        self.chosen = 0
        self.problems = []
        self.left = []
        self.context_at = None

    # ------------------------------------------------------------ the mode

    def start(self):
        """A fresh copy of the sample table, the program on it and the mode."""
        if self.p is not None:
            self.stop()
        self.starts += 1
        if self.starts > MAX_RESTARTS:
            fail(f"{self.mode}: the walk started the mode more than {MAX_RESTARTS} times")
        work = os.path.join(self.work, f"run{self.starts}")
        table = winmgr.copy_samples(self.samples, work)
        p = winmgr.Program(self.program, self.display, work, [table])
        self.p = p
        p.wait_idle()
        window = winmgr.frame_window(self.display)
        self.window = window
        width, height, _ = grab(self.display, window)
        self.size = (width, height)
        if self.mode in ("browse", "find", "design"):
            winmgr.expect_page_frame(self.display, window, os.path.join(work, "form.png"), p,
                                     wait=winmgr.SETTLE_SECONDS)
            self.context_at = (width - 120, height // 2)
            if self.mode == "find":
                p.keys(self.display, window, "ctrl+f")
            elif self.mode == "design":
                p.keys(self.display, window, "alt+v", "d")
        else:
            winmgr.make_worksheet(p, self.display, window, work, "Crawl", ("Down", "alt+a", "alt+a"))
            from worksheet_cells import Sheet
            sheet = Sheet(self.display, window, work)
            if len(sheet.columns) != 2 or not sheet.rows:
                fail(f"{self.mode}: the worksheet shows columns {sheet.columns} (see {work}/sheet.png):\n"
                     f"{p.errors()}")
            self.context_at = ((sheet.columns[0][0] + sheet.columns[0][1]) // 2,
                               (sheet.rows[0][0] + sheet.rows[0][1]) // 2)
            if self.mode == "preview":
                p.keys(self.display, window, "ctrl+u")
                self.context_at = (width // 2, height // 2)
            elif self.mode == "crosstab":
                from e2e_crosstab_test import drag_town_to_rows
                town = sheet.columns[1]
                x, y = (town[0] + town[1]) // 2, sheet.rows[0][0] - 6
                band_x = sheet.columns[0][0] - 8
                band_y = (sheet.rows[1][0] + sheet.rows[1][1]) // 2
                drag_town_to_rows(p, self.display, window, x, y, band_x, band_y)
                time.sleep(1)
                self.context_at = ((sheet.columns[0][0] + sheet.columns[0][1]) // 2, band_y)
        self.park()
        time.sleep(1)
        self.noise = self.noise_mask()

    def stop(self):
        p = self.p
        if p.proc.poll() is None:
            p.proc.kill()
            p.proc.wait(10)
        self.p = None
        # The frame of the program ended may stay mapped a moment: the next
        # start must not take it for its own.
        deadline = time.time() + 10
        while self.window in self.windows() and time.time() < deadline:
            time.sleep(0.1)

    def park(self):
        """The pointer where it shows no prompt: the view's empty right edge."""
        width, height = self.size
        xdotool(self.display, "mousemove", "--window", self.window, str(width - 8), str(height // 2))

    def noise_mask(self):
        """Pixels that change while nothing happens (a blinking caret)."""
        shots = []
        for _ in range(4):
            shots.append(grab(self.display, self.window)[2])
            time.sleep(0.4)
        noisy = set()
        for other in shots[1:]:
            for i in range(0, min(len(other), len(shots[0])), 3):
                if other[i:i + 3] != shots[0][i:i + 3]:
                    noisy.add(i)
        return noisy

    def frame(self):
        return grab(self.display, self.window)[2]

    def changed(self, before, after):
        if len(before) != len(after):
            return True
        if before == after:
            return False
        for i in range(0, len(before), 3):
            if before[i:i + 3] != after[i:i + 3] and i not in self.noise:
                return True
        return False

    def files(self):
        out = {}
        for folder, _, names in os.walk(self.p.work):
            for name in names:
                path = os.path.join(folder, name)
                if name in ("idle", "stderr.txt") or "/settings" in path or "/tmp" in path:
                    continue
                try:
                    st = os.stat(path)
                except OSError:
                    continue
                out[path] = (st.st_mtime_ns, st.st_size)
        return out

    # ------------------------------------------------------------ menus

    def windows(self):
        return winmgr.shown_windows(self.display)

    def popups_within(self, before, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.windows() - before - {self.window}:
                return True
            time.sleep(0.05)
        return False

    def wait_popups(self, before, count):
        """The popups opened since before, newest last, once count are shown."""
        deadline = time.time() + IDLE_TIMEOUT
        while time.time() < deadline:
            if self.p.proc.poll() is not None:
                fail(f"{self.mode}: the program ended ({self.p.proc.returncode}):\n{self.p.errors()}")
            new = sorted(self.windows() - before - {self.window}, key=lambda w: int(w))
            if len(new) >= count:
                return new
            time.sleep(0.05)
        fail(f"{self.mode}: a menu did not open:\n{self.p.errors()}")

    def open_path(self, keys, depth, before, band=True):
        """Presses keys on the frame (or right-clicks for a context menu,
        keys starting with None) and waits for depth popups; the innermost
        popup's screenshot once its highlight is drawn."""
        xdotool(self.display, "windowfocus", "--sync", self.window)
        if keys and keys[0] is None:
            x, y = self.context_at
            xdotool(self.display, "mousemove", "--window", self.window, str(x), str(y))
            xdotool(self.display, "click", "3")
            self.wait_popups(before, 1)
            keys = keys[1:]
        elif keys and isinstance(keys[0], int):
            # A menu of the bar opens with Alt and its letter, its first
            # entry selected; while a field is being edited (which takes
            # Alt and a letter) F10 selects the bar and the letter opens it.
            letter = self.letters[keys[0]]
            xdotool(self.display, "key", "alt+" + letter)
            if not self.popups_within(before, 3):
                xdotool(self.display, "key", "F10")
                time.sleep(1)
                xdotool(self.display, "key", letter)
            self.wait_popups(before, 1)
            keys = keys[1:]
        if keys:
            xdotool(self.display, "key", "--delay", "40", *keys)
        # The keys take a moment: the popups are looked at until depth of
        # them stand and the innermost shows the same twice in a row.
        deadline = time.time() + 15
        last = None
        while True:
            # Popups open level by level; a selected submenu entry may show
            # its own beyond the level wanted.
            popups = self.wait_popups(before, depth)
            shot = grab(self.display, popups[depth - 1])
            if shot and (band_of(shot) or not band) and (popups[depth - 1], shot) == last:
                return popups, shot
            if time.time() > deadline:
                return popups, shot
            last = (popups[depth - 1], shot)
            time.sleep(0.15)

    def close_menus(self, before):
        for _ in range(4):
            if not (self.windows() - before - {self.window}):
                return
            xdotool(self.display, "key", "Escape")
            time.sleep(0.15)
        deadline = time.time() + 10
        while self.windows() - before - {self.window} and time.time() < deadline:
            time.sleep(0.1)

    def read_popup(self, prefix, items, depth):
        """Opens a popup of the bar through prefix (keys) and reads each of
        its model's entries: a list of (item, label shown, enabled)."""
        before = self.windows()
        _, shot = self.open_path(prefix, depth, before)
        band = band_of(shot)
        if not band:
            self.close_menus(before)
            fail(f"{self.mode}: the menu {prefix} shows no highlighted entry:\n{self.p.errors()}")
        height = band[1] - band[0]
        y = band[0]
        rows = sum(height if item is not None else 8 for item in items)
        if y + rows > shot[1]:
            self.close_menus(before)
            fail(f"{self.mode}: the menu {prefix} is {shot[1]} pixels high, its {len(items)} entries from "
                 f"{y} take {rows}:\n{self.p.errors()}")
        out = []
        for i, item in enumerate(items):
            if item is None:
                y += 8
                continue
            label, enabled = read_row(shot, y, y + height, i == 0)
            out.append((item, label, enabled))
            y += height
        self.close_menus(before)
        return out

    def walk_menu(self, path_keys, items, depth, where):
        rows = self.read_popup(path_keys, items, depth)
        downs = 0
        for item, label, enabled in rows:
            text, command = item[0], item[1]
            name = where + " > " + plain(text)
            keys = path_keys + ["Down"] * downs
            downs += 1
            self.walked += 1
            if not label:
                self.problems.append(f"{name}: its label does not show")
            if not enabled:
                continue
            if len(item) == 3:
                if command in NOT_CHOSEN or item[2] == []:
                    continue
                self.walk_menu(keys + ["Right"], item[2], depth + 1, name)
                continue
            if command in NOT_CHOSEN:
                continue
            self.choose(keys, depth, name, command)

    def walk_context(self):
        """The view's context menu, read off the screen entry by entry."""
        before = self.windows()
        popups, shot = self.open_path([None], 1, before, band=False)
        popups = popups[:1]
        seen = []
        first = band_of(shot)
        downs = 0 if first else 1
        if not first:
            xdotool(self.display, "key", "Down")
        entries = []
        for _ in range(60):
            deadline = time.time() + 5
            while True:
                shot = grab(self.display, popups[-1])
                band = shot and band_of(shot)
                if band and band not in seen[-1:]:
                    break
                if time.time() > deadline:
                    break
                time.sleep(0.05)
            if not band or band in seen:
                break
            seen.append(band)
            label, enabled = read_row(shot, band[0], band[1], True)
            # A submenu opens with Right.
            now = self.windows()
            xdotool(self.display, "key", "Right")
            time.sleep(0.3)
            sub = bool(self.windows() - now)
            if sub:
                xdotool(self.display, "key", "Left")
                time.sleep(0.2)
            entries.append((downs, label, enabled, sub))
            downs += 1
            xdotool(self.display, "key", "Down")
        self.close_menus(before)
        for index, (downs, label, enabled, sub) in enumerate(entries):
            name = f"context menu > entry {index + 1}"
            self.walked += 1
            if not label:
                if (self.mode, name) in NOT_YET:
                    self.left.append(f"{name}: {NOT_YET[(self.mode, name)]}")
                else:
                    self.problems.append(f"{name}: its label does not show")
            if not enabled or sub:
                continue
            # Design's context menus start with the palette, whose floating
            # window takes the keys meant for the menus after it.
            if self.mode == "design" and index == 0:
                continue
            self.choose([None] + ["Down"] * downs, 1, name, None)

    # ------------------------------------------------------------ choosing

    def choose(self, keys, depth, name, command):
        self.park()
        time.sleep(0.2)
        before_pixels = self.frame()
        before_files = self.files()
        errors_before = len(self.p.errors())
        before = self.windows()
        popups, shot = self.open_path(keys, depth, before)
        band = shot and band_of(shot)
        if not band or not read_row(shot, band[0], band[1], True)[1]:
            # An earlier choice made it grey (New Record: Duplicate).
            self.close_menus(before)
            return
        seen = idle_count(self.p.idle_file)
        xdotool(self.display, "key", "Return")
        deadline = time.time() + IDLE_TIMEOUT
        while set(popups) & self.windows() and time.time() < deadline:
            if self.p.proc.poll() is not None:
                break
            time.sleep(0.05)
        if self.p.proc.poll() is not None:
            fail(f"{self.mode}: {name} ended the program ({self.p.proc.returncode}):\n{self.p.errors()}")
        if set(popups) & self.windows():
            self.close_menus(before)
            self.problems.append(f"{name}: shown enabled but could not be chosen")
            return
        self.wait_after(seen, before)
        self.chosen += 1
        time.sleep(0.3)
        effect = None
        opened = self.windows() - before - {self.window}
        if opened:
            effect = "opened " + ", ".join(sorted(self.window_name(w) for w in opened))
            self.dismiss(before, name)
        after_pixels = self.settled()
        if effect is None and self.changed(before_pixels, after_pixels):
            effect = "changed the screen"
        if effect is None and self.files() != before_files:
            effect = "changed the document"
        said = self.p.errors()[errors_before:]
        for line in said.splitlines():
            if "Sanitizer" in line or "runtime error" in line:
                self.problems.append(f"{name}: {line.strip()}")
        if winmgr.frame_window(self.display) != self.window:
            fail(f"{self.mode}: {name} closed the frame:\n{self.p.errors()}")
        if effect is None and command not in QUIET:
            if (self.mode, name) in NOT_YET:
                self.left.append(f"{name}: {NOT_YET[(self.mode, name)]}")
            else:
                self.problems.append(f"{name}: enabled, but nothing changed")
        print(f"  {name}: {effect or 'nothing'}", flush=True)
        # A dialog cancelled left the mode as it was.
        if command in LEAVES_MODE and not opened:
            self.start()

    def wait_after(self, seen, before):
        """Waits for the idle signal after a choice, or for a window it
        opened to stay (a modeless dialog waits without one)."""
        deadline = time.time() + IDLE_TIMEOUT
        opened_since = None
        while time.time() < deadline:
            if self.p.proc.poll() is not None:
                fail(f"{self.mode}: the program ended ({self.p.proc.returncode}):\n{self.p.errors()}")
            if idle_count(self.p.idle_file) > seen:
                return
            if self.windows() - before - {self.window}:
                opened_since = opened_since or time.time()
                if time.time() - opened_since > 3:
                    return
            time.sleep(0.1)
        self.p.wait_idle(seen)

    def window_name(self, window):
        code, out = xdotool(self.display, "getwindowname", window)
        return repr(out.strip()) if code == 0 else window

    def dismiss(self, before, name):
        """Closes what the entry opened: Escape, then No, as a user would."""
        for key in ("Escape", "Escape", "n", "Escape", "alt+c", "Return"):
            opened = sorted(self.windows() - before - {self.window}, key=lambda w: int(w))
            if not opened:
                return
            seen = idle_count(self.p.idle_file)
            xdotool(self.display, "windowfocus", "--sync", opened[-1])
            xdotool(self.display, "key", key)
            deadline = time.time() + 5
            while opened[-1] in self.windows() and time.time() < deadline:
                time.sleep(0.1)
            if idle_count(self.p.idle_file) == seen:
                time.sleep(0.3)
        if self.windows() - before - {self.window}:
            fail(f"{self.mode}: what {name} opened does not close:\n{self.p.errors()}")

    def settled(self):
        """The frame's pixels once two shots in a row agree (a few seconds
        at most)."""
        self.park()
        last = None
        deadline = time.time() + 4
        while True:
            now = self.frame()
            if now == last or time.time() > deadline:
                return now
            last = now
            time.sleep(0.25)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("browse", "find", "design", "preview", "crosstab"):
        fail("usage: menu_crawl_e2e_test.py PROGRAM browse|find|design|preview|crosstab")
    program = os.path.abspath(sys.argv[1])
    mode = sys.argv[2]
    samples = os.path.join(os.path.dirname(program), "samples")
    check_tools()
    bar = load_models()
    # A screen tall enough for the longest menu in one column (on a lower
    # one the platform goes on in a second column), so that the walk reads
    # each menu's entries one under the other.
    xvfb, display = start_xvfb(screen="1024x1024x24")
    work = tempfile.mkdtemp(prefix=f"kst-crawl-{mode}-")
    started = time.time()
    try:
        walk = Walk(program, display, work, samples, mode)
        walk.letters = [re.search(r"&(.)", text).group(1).lower() for text, _, _ in bar]
        walk.start()
        only = os.environ.get("CRAWL_MENUS")  # a comma list of the bar's menus, to look at a few
        for index, menu in enumerate(bar):
            text, _, items = menu
            if only and str(index) not in only.split(","):
                continue
            walk.walk_menu([index], items, 1, plain(text))
        walk.walk_context()
        walk.stop()
    finally:
        stop_xvfb(xvfb)
    print(f"menu crawl: {mode}: {walk.walked} entries walked, {walk.chosen} chosen, "
          f"{walk.starts} starts, {time.time() - started:.0f} s")
    for entry in walk.left:
        print(f"left open: {entry}")
    if walk.problems:
        fail(f"{mode}: " + "\n  ".join([f"{len(walk.problems)} entries failed:"] + walk.problems) +
             f"\n(pictures and output in {work})")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
