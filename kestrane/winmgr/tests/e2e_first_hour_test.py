#!/usr/bin/python3
"""End-to-end test of steps a new user takes in the first hour, each with
its effect checked outside the program:

    e2e_first_hour_test.py PROGRAM

Settings: two runs of the program with different KESTRANE_SETTINGS_DIR
each open another copy of the sample table; each settings folder's
KESTRANE.INI lists its own table among the recent files and not the other's,
and nothing in the program folder is written (no KESTRANE.INI, no
plugvane.dat).

Ctrl+O in the frame with no document open shows the Open dialog; the
sample table named there opens.

Printing with two documents open: the sample table and a table of notes
(data/memo) open together; File > Print of the current record prints the
active one, Ctrl+F6 makes the other active and File > Print prints that
one: two PDFs, each holding its own document's first record (pdftotext),
and no message box.

A worksheet of NAME and TOWN on the sample table: the first row's NAME
copied (Edit > Copy) and pasted (Edit > Paste) onto the third row's NAME:
the table holds it (python3-dbfread), and the cell shows it at once: its
pixels change, and its text's pixels are those of the first row's cell.

A worksheet of NAME, TOWN and SINCE printed (File > Print, Return): the
PDF shows each first-page customer's date whole (pdftotext), not cut at
the column's screen width.

A new database (File > New Database..., OK in Define Fields): the first
record typed (Ctrl+N, "Mr", Ctrl+N) is in the table (python3-dbfread).

The palette in words on a rectangle: in design View > Tools > Rectangle
and a drag draw one, selected; View > Palette shows its rows, "Fill colour"
a list of named colours; "Red" picked there with a click and the keyboard
fills the rectangle: its middle pixel is red. Saved (Ctrl+S, a new
document), closed and opened again, the rectangle is still red.

A script whose Main divides by zero in its third line (KESTRANE_RUN_SCRIPT)
shows the error: a box titled "Script error in line 3", which Return
closes; the program then goes on and File > Exit ends it. So does a
script whose third line calls a procedure no module has.

Records > Go to Record opens its dialog centred over the main window.

Edit > Insert > Current Date in a form's NAME (emptied) and SINCE: Enter
writes the record, and the table holds today's date in both fields.

File > Close of the only document: no status pane keeps a text of it.

File > Print Preview of the sample form: the mode pane says "Preview" and
the window changes; Print Preview again shows the records as before; Browse
(Ctrl+B) from the pages shows the records too.

A worksheet's memo cell (NOTES) retyped and written with Return: Edit >
Undo shows the old notes again, and Return writes them back (dbfread).
"""

import datetime
import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "platform", "testkit", "e2e"))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "grid", "view", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "hqform", "tests"))
from xsession import fail, idle_count, screenshot, xdotool  # noqa: E402
from e2e_test import (COMPOUND_FILE, IDLE_TIMEOUT, Program, copy_samples, drag, exit_cleanly,  # noqa: E402
                      expect_page_frame, file_dialog, frame_window, open_sample_form, pdf_printer, print_form,
                      read_table, run_cases, settled_shot, shown_windows, wait_window, wait_window_gone,
                      exit_without_saving, make_worksheet, wait_for, click, press_closing_key,
                      wait_new_window)
from worksheet_cells import Sheet  # noqa: E402
from printed_worksheet import print_to_pdf  # noqa: E402
import e2e_fields_test as define_fields  # noqa: E402

FIXTURES = os.path.join(HERE, "data")


def program_folder_state(program):
    """Name and modification time of every file of the program folder."""
    folder = os.path.dirname(os.path.abspath(program))
    return {name: os.stat(os.path.join(folder, name)).st_mtime_ns for name in os.listdir(folder)
            if os.path.isfile(os.path.join(folder, name))}


def run_settings_case(program, display, work, samples):
    """Two users (two settings folders) keep their own recent files."""
    before = program_folder_state(program)
    tables = {}
    for user in ("first", "second"):
        folder = os.path.join(work, user)
        tables[user] = copy_samples(samples, os.path.join(folder, "data"))
        p = Program(program, display, folder, [tables[user]])
        p.wait_idle()
        window = frame_window(display)
        expect_page_frame(display, window, os.path.join(folder, "opened.png"), p)
        exit_cleanly(p, display, window)
    for user, other in (("first", "second"), ("second", "first")):
        ini = os.path.join(work, user, "settings", "KESTRANE.INI")
        if not os.path.exists(ini):
            fail(f"the run of the {user} user wrote no {ini}")
        with open(ini, "rb") as f:
            text = f.read().decode("cp1252").lower().replace("\\", "/")
        if tables[user].lower() not in text or tables[other].lower() in text:
            fail(f"{ini} does not list {tables[user]} alone among the recent files:\n{text}")
    after = program_folder_state(program)
    # loads.log is the test driver plug-ins' own journal (they sit in the
    # test tree's program folder), not the program's.
    written = sorted(name for name in after if before.get(name) != after[name] and name != "loads.log")
    if written:
        fail(f"the runs wrote into the program folder: {written}")


def printout_of(printed, document, wanted, p):
    """The text (pdftotext) of the PDF printed into printed for document
    (the job's title names it), once wanted(text) holds."""
    deadline = time.time() + IDLE_TIMEOUT
    text = ""
    while time.time() < deadline:
        for name in os.listdir(printed):
            if name.endswith(".pdf") and document.lower() in name.lower():
                text = subprocess.run(["pdftotext", "-layout", os.path.join(printed, name), "-"],
                                      capture_output=True, text=True).stdout
                if wanted(text):
                    return text
        time.sleep(0.3)
    fail(f"no printout of {document} holds what it should (printed: {os.listdir(printed)}):\n{text}\n{p.errors()}")


def run_open_key_case(program, display, work, samples):
    """Ctrl+O with no document open opens the Open dialog; the sample
    table named there opens."""
    table = copy_samples(samples, work)
    p = Program(program, display, work, [])
    p.wait_idle()
    window = frame_window(display)
    empty = settled_shot(display, window, work, "empty")
    file_dialog(p, display, window, ("ctrl+o",), "Open", table)
    opened = settled_shot(display, window, work, "opened", lambda shown: shown != empty)
    if opened == empty:
        fail(f"the table named in the Open dialog of Ctrl+O did not open (see {work}/opened.png):\n{p.errors()}")
    exit_cleanly(p, display, window)


def run_two_documents_print_case(program, display, work, samples):
    """Each of two open documents prints its own current record."""
    if not shutil.which("pdftotext"):
        fail("pdftotext is missing (package poppler-utils)")
    customers = copy_samples(samples, os.path.join(work, "customers"))
    shutil.copytree(os.path.join(FIXTURES, "memo"), os.path.join(work, "notes"))
    notes = os.path.join(work, "notes", "memo.dbf")
    printed = pdf_printer(work)
    p = Program(program, display, work, [customers, notes])
    p.wait_idle()
    window = frame_window(display)
    expect_page_frame(display, window, os.path.join(work, "opened.png"), p)
    windows = len(shown_windows(display))
    first = {"customers": read_table(customers)[0]["NAME"], "memo": read_table(notes)[0]["NAME"]}
    done = []
    for turn in range(2):
        print_form(p, display, window)
        if len(shown_windows(display)) > windows:
            fail(f"printing with two documents open showed a message (printed: {os.listdir(printed)}):\n{p.errors()}")
        ended = [d for d in first if d not in done and any(
            n.endswith(".pdf") and d in n.lower() for n in os.listdir(printed))]
        deadline = time.time() + IDLE_TIMEOUT
        while not ended and time.time() < deadline:
            time.sleep(0.3)
            ended = [d for d in first if d not in done and any(
                n.endswith(".pdf") and d in n.lower() for n in os.listdir(printed))]
        if not ended:
            fail(f"print {turn + 1} wrote no PDF (printed: {os.listdir(printed)}):\n{p.errors()}")
        document = ended[0]
        printout_of(printed, document, lambda text: first[document] in text, p)
        done.append(document)
        # The other document's window becomes the active one.
        p.keys(display, window, "ctrl+F6")
    exit_cleanly(p, display, window)


def cell_ink(pixels, width, sheet, column, row):
    """Which pixels inside a cell (its border and the current cell's frame
    left out) differ from the cell's background: its text."""
    left, right = sheet.columns[column]
    top, bottom = sheet.rows[row]
    cells = [pixels[3 * (y * width + x):3 * (y * width + x) + 3] for y in range(top + 4, bottom - 3)
             for x in range(left + 4, right - 4)]
    background = max(set(cells), key=cells.count)
    return [c != background for c in cells]


def run_worksheet_paste_case(program, display, work, samples):
    """A cell pasted in a worksheet shows its new value at once."""
    table = copy_samples(samples, work)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    make_worksheet(p, display, window, work, "Paste", ("Down", "alt+a", "alt+a"))
    sheet = Sheet(display, window, work)
    if len(sheet.columns) != 2 or len(sheet.rows) < 3:
        fail(f"the worksheet shows columns {sheet.columns} and rows {sheet.rows[:3]}:\n{p.errors()}")
    names = [r["NAME"] for r in read_table(table)]

    def click_cell(column, row):
        seen = idle_count(p.idle_file)
        xdotool(display, "mousemove", "--window", window, *sheet.middle(column, row))
        xdotool(display, "click", "1")
        p.wait_idle(seen)
        time.sleep(0.5)
        p.keys(display, window, "Escape")

    click_cell(0, 0)
    p.keys(display, window, "alt+e", "c")
    click_cell(0, 2)
    width, _, before = screenshot(display, window, os.path.join(work, "before.png"))
    p.keys(display, window, "alt+e", "p")
    if not wait_for(lambda: read_table(table)[2]["NAME"] == names[0]):
        fail(f"after Edit > Paste the third record's NAME is {read_table(table)[2]['NAME']!r}, not {names[0]!r}")
    time.sleep(1)
    _, _, after = screenshot(display, window, os.path.join(work, "pasted.png"))
    pasted = cell_ink(after, width, sheet, 0, 2)
    if pasted == cell_ink(before, width, sheet, 0, 2) or pasted != cell_ink(after, width, sheet, 0, 0):
        fail(f"the pasted cell does not show {names[0]!r} (see {work}/pasted.png):\n{p.errors()}")
    exit_without_saving(p, display, window)


def run_worksheet_print_dates_case(program, display, work, samples):
    """A printed worksheet shows every date whole."""
    table = copy_samples(samples, work)
    printed = pdf_printer(work)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    # NAME, TOWN and SINCE: Alt+A adds the field chosen and chooses the next.
    make_worksheet(p, display, window, work, "Dates", ("Down", "alt+a", "alt+a", "alt+a"))
    records = read_table(table)
    pdf, text = print_to_pdf(p, display, window, printed, records[0]["NAME"].split()[0])
    words = set(text.split())
    # The first page's records: each SINCE printed as month/day/year whole.
    rows = [r for r in records if r["NAME"].split()[0] in text.split("\f")[0]][:20]
    cut = [f"{r['SINCE'].month}/{r['SINCE'].day}/{r['SINCE'].year}" for r in rows
           if f"{r['SINCE'].month}/{r['SINCE'].day}/{r['SINCE'].year}" not in words]
    if not rows or cut:
        fail(f"the printed worksheet cuts the dates {cut} (see {pdf}):\n{text}\n{p.errors()}")
    exit_without_saving(p, display, window)


def run_new_database_case(program, display, work, samples):
    """A new database takes its first record."""
    os.makedirs(work)
    p = Program(program, display, work, [])
    p.wait_idle()
    window = frame_window(display)
    table = os.path.join(work, "people.dbf")
    file_dialog(p, display, window, ("alt+f", "b"), "Save As", table)
    dialog = wait_window(display, "^Define Fields", "the Define Fields dialog")
    time.sleep(0.5)
    at = define_fields.layout(display, dialog, os.path.join(work, "fields.png"))
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", dialog, *map(str, at(define_fields.OK[0] + 25, define_fields.OK[1] + 7)))
    xdotool(display, "click", "1")
    wait_window_gone(display, dialog, "the Define Fields dialog")
    p.wait_idle(seen)
    # The first record typed and written: the table holds it.
    p.keys(display, window, "ctrl+n")
    xdotool(display, "type", "--delay", "40", "Mr")
    p.keys(display, window, "ctrl+n")
    if not wait_for(lambda: [r["Title"] for r in read_table(table)] == ["Mr"]):
        fail(f"the first record typed is not in {table}: {list(read_table(table))}\n{p.errors()}")
    # Escape leaves the second, empty new record (Alt+F would go to its
    # field's edit).
    p.keys(display, window, "Escape")
    exit_cleanly(p, display, window)


PALETTE_CAPTION, PALETTE_BORDER = 20, 4  # the palette window's caption and frame
FILL_ROW_TOP = 4 + 3 * 20  # "Fill colour" below Object, Show and Name (client)
FILL_LIST_LEFT = 8 + 90 + 20  # its list, right of the name and the colour's sample (client)


def pixel(pixels, width, x, y):
    return tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])


def run_palette_fill_case(program, display, work, samples):
    """A rectangle's fill picked by name in the palette, kept on disk."""
    p, window, width, height, browse, bands = open_sample_form(program, display, work, copy_samples(samples, work))
    p.keys(display, window, "alt+v", "d")
    design = settled_shot(display, window, work, "design", lambda shown: shown != browse)
    if design == browse:
        fail(f"View > Design changed nothing (see {work}/design.png):\n{p.errors()}")
    # View > Tools > Rectangle, then a drag below the fields draws one
    # (the palette comes up right of the form's fields).
    left, top = 120, bands[-1][1] + 40
    right, bottom = left + 200, top + 90
    middle = ((left + right) // 2, (top + bottom) // 2)
    p.keys(display, window, "alt+v", "t", "r")
    drag(p, display, window, left, top, right, bottom)
    drawn = settled_shot(display, window, work, "drawn", lambda shown: shown != design)
    if drawn == design:
        fail(f"the rectangle tool drew nothing (see {work}/drawn.png):\n{p.errors()}")
    p.keys(display, window, "alt+v", "l")
    palette = wait_window(display, "^Properties$", "the palette")
    time.sleep(1)
    screenshot(display, palette, os.path.join(work, "palette.png"))
    # "Fill colour": a click opens its list, R goes to Red, Return takes it.
    seen = idle_count(p.idle_file)
    xdotool(display, "mousemove", "--window", palette, str(PALETTE_BORDER + FILL_LIST_LEFT + 40),
            str(PALETTE_CAPTION + FILL_ROW_TOP + 9))
    xdotool(display, "click", "1")
    time.sleep(0.5)
    xdotool(display, "key", "--window", palette, "r")
    time.sleep(0.3)
    xdotool(display, "key", "--window", palette, "Return")
    p.wait_idle(seen)
    red = (255, 0, 0)

    def filled(shown):
        return pixel(shown, width, *middle) == red

    shown = settled_shot(display, window, work, "filled", filled)
    screenshot(display, palette, os.path.join(work, "palette_red.png"))
    if not filled(shown):
        fail(f"the rectangle's middle is {pixel(shown, width, *middle)}, not red, after Red in the palette's "
             f"fill colour (see {work}/filled.png, {work}/palette.png, {work}/palette_red.png):\n{p.errors()}")
    p.keys(display, window, "F8")
    document = os.path.join(work, "red.ksr")
    file_dialog(p, display, window, ("ctrl+s",), "Save As", document)
    if not wait_for(lambda: os.path.exists(document) and open(document, "rb").read(8) == COMPOUND_FILE):
        fail(f"Ctrl+S wrote no document {document}:\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    file_dialog(p, display, window, ("alt+f", "o"), "Open", "red.ksr")
    reopened = settled_shot(display, window, work, "reopened", filled)
    if not filled(reopened):
        fail(f"the reopened document's rectangle is {pixel(reopened, width, *middle)}, not red "
             f"(see {work}/reopened.png):\n{p.errors()}")
    exit_cleanly(p, display, window)


def run_script_error_case(program, display, work, samples):
    """A script's error while it runs is shown with its line: a division
    by zero, and a call of a procedure that no module has."""
    for name, line in (("divide", "x = 1 / 0"), ("unknown", "Frobnicate 2")):
        folder = os.path.join(work, name)
        os.makedirs(folder)
        script = os.path.join(folder, name + ".zss")
        with open(script, "w") as f:
            f.write(f"Sub Main\nx = 1\n{line}\nMsgBox \"never\"\nEnd Sub\n")
        os.environ["KESTRANE_RUN_SCRIPT"] = script
        try:
            p = Program(program, display, folder, [])
        finally:
            os.environ.pop("KESTRANE_RUN_SCRIPT", None)
        box = wait_window(display, "^Script error in line 3$", f"the error box of the script's {line!r}")
        time.sleep(0.5)
        screenshot(display, box, os.path.join(folder, "error.png"))
        xdotool(display, "windowfocus", "--sync", box)
        xdotool(display, "key", "Return")
        wait_window_gone(display, box, "the script's error box")
        p.wait_idle()
        exit_cleanly(p, display, frame_window(display))


def window_box(display, window):
    """The window's place and size on the screen: (x, y, width, height)."""
    _, out = xdotool(display, "getwindowgeometry", window)
    at = re.search(r"Position: (-?\d+),(-?\d+)", out)
    size = re.search(r"Geometry: (\d+)x(\d+)", out)
    if not at or not size:
        fail(f"no geometry for window {window}: {out}")
    return int(at.group(1)), int(at.group(2)), int(size.group(1)), int(size.group(2))


def run_dialog_centre_case(program, display, work, samples):
    """Records > Go to Record opens its dialog centred over the main
    window, not at the screen's top-left corner."""
    table = copy_samples(samples, work)
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    expect_page_frame(display, window, os.path.join(work, "opened.png"), p)
    before = shown_windows(display)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+r", "g")
    dialog = wait_new_window(display, before, "the Go to Record dialog")
    time.sleep(0.5)
    fx, fy, fw, fh = window_box(display, window)
    dx, dy, dw, dh = window_box(display, dialog)
    screenshot(display, dialog, os.path.join(work, "dialog.png"))
    off = (abs((dx + dw // 2) - (fx + fw // 2)), abs((dy + dh // 2) - (fy + fh // 2)))
    if max(off) > 40:
        fail(f"the Go to Record dialog at {(dx, dy, dw, dh)} is {off} from the middle of the main window "
             f"{(fx, fy, fw, fh)}:\n{p.errors()}")
    xdotool(display, "windowfocus", "--sync", dialog)
    press_closing_key(display, "Escape")
    wait_window_gone(display, dialog, "the Go to Record dialog")
    exit_cleanly(p, display, window)


def today_in(text):
    """Whether text holds today's date (its day, month and year)."""
    today = datetime.date.today()
    numbers = [int(n) for n in re.findall(r"\d+", text)]
    return today.day in numbers and today.month in numbers and (today.year in numbers or today.year % 100 in numbers)


def run_insert_date_case(program, display, work, samples):
    """Edit > Insert > Current Date in a form: into NAME (emptied first) at
    the caret, and in place of SINCE's date; Enter writes the record and
    the table holds today's date in both (python3-dbfread)."""
    table = copy_samples(samples, work)
    p, window, width, height, shown, bands = open_sample_form(program, display, work, table)

    def click_value(band):
        left = next((x for x in range(90, width // 2) if any(
            max(shown[3 * (y * width + x):3 * (y * width + x) + 3]) < 80 for y in range(band[0], band[1] + 1))), None)
        if left is None:
            fail(f"no value in the band {band} (see {work}/shown.png)")
        click(p, display, window, left + 20, (band[0] + band[1]) // 2)

    # A field's editor keeps Alt+letter to itself (its script may take
    # it): Alt alone goes to the menu bar, and the letters choose from there.
    click_value(bands[1])  # NAME
    p.keys(display, window, "End", *(["BackSpace"] * 40))
    p.keys(display, window, "alt", "e", "i", "d")
    click_value(bands[3])  # SINCE
    p.keys(display, window, "alt", "e", "i", "d")
    settled_shot(display, window, work, "inserted")
    p.keys(display, window, "Return")
    today = datetime.date.today()
    if not wait_for(lambda: read_table(table)[0]["SINCE"] == today and today_in(read_table(table)[0]["NAME"])):
        first = read_table(table)[0]
        fail(f"after Edit > Insert > Current Date the first record holds NAME {first['NAME']!r} and SINCE "
             f"{first['SINCE']}, not today {today} (see {work}/inserted.png):\n{p.errors()}")
    exit_cleanly(p, display, window)


def run_status_after_close_case(program, display, work, samples):
    """File > Close of the only document leaves no pane of the status bar
    with what it showed of it (read back through the status-bar module's
    test file)."""
    table = copy_samples(samples, work)
    panes_file = os.path.join(work, "panes.txt")
    os.environ["ZVSBO61_TEST_FILE"] = panes_file
    try:
        p = Program(program, display, work, [table])
    finally:
        del os.environ["ZVSBO61_TEST_FILE"]
    p.wait_idle()
    window = frame_window(display)

    def panes():
        try:
            with open(panes_file) as f:
                return f.read().split("\n")
        except OSError:
            return []

    if not wait_for(lambda: "1" in panes() and "Browse" in panes()):
        fail(f"the status bar never showed the first record in browse (panes: {panes()}):\n{p.errors()}")
    p.keys(display, window, "alt+f", "c")
    if not wait_for(lambda: not any(text.strip() for text in panes())):
        fail(f"after File > Close the status bar still shows {panes()} (see {work}/closed.png):\n{p.errors()}")
    settled_shot(display, window, work, "closed")
    exit_cleanly(p, display, window)


def run_form_preview_case(program, display, work, samples):
    """File > Print Preview of a form in browse shows its pages: the mode
    pane says "Preview" and the view changes; File > Print Preview again
    shows the records as before, in browse; View > Design and Browse from
    the pages come back to the records as well."""
    table = copy_samples(samples, work)
    panes_file = os.path.join(work, "panes.txt")
    os.environ["ZVSBO61_TEST_FILE"] = panes_file
    try:
        p = Program(program, display, work, [table])
    finally:
        del os.environ["ZVSBO61_TEST_FILE"]
    p.wait_idle()
    window = frame_window(display)

    def panes():
        try:
            with open(panes_file) as f:
                return f.read().split("\n")
        except OSError:
            return []

    if not wait_for(lambda: "Browse" in panes()):
        fail(f"the status bar never showed browse (panes: {panes()}):\n{p.errors()}")
    browse = settled_shot(display, window, work, "browse")
    p.keys(display, window, "alt+f", "v")
    if not wait_for(lambda: "Preview" in panes()):
        fail(f"File > Print Preview of a form left the mode pane at {panes()} (see {work}/preview.png):\n"
             f"{p.errors()}")
    preview = settled_shot(display, window, work, "preview", lambda shown: shown != browse)
    if preview == browse:
        fail(f"File > Print Preview did not change the form's window (see {work}/preview.png):\n{p.errors()}")
    p.keys(display, window, "alt+f", "v")
    if not wait_for(lambda: "Browse" in panes() and "Preview" not in panes()):
        fail(f"File > Print Preview again left the mode pane at {panes()}:\n{p.errors()}")
    again = settled_shot(display, window, work, "again", lambda shown: shown == browse)
    if again != browse:
        fail(f"after Print Preview twice the form does not show its records as before (see {work}/again.png, "
             f"{work}/browse.png):\n{p.errors()}")
    # From the pages, View > Browse (Ctrl+B) shows the records too.
    p.keys(display, window, "alt+f", "v")
    if not wait_for(lambda: "Preview" in panes()):
        fail(f"File > Print Preview a second time left the mode pane at {panes()}:\n{p.errors()}")
    p.keys(display, window, "ctrl+b")
    if not wait_for(lambda: "Browse" in panes() and "Preview" not in panes()):
        fail(f"Browse from the pages left the mode pane at {panes()}:\n{p.errors()}")
    exit_cleanly(p, display, window)


def run_worksheet_undo_case(program, display, work, samples):
    """A worksheet of NAME and NOTES (a memo): the first customer's NOTES
    retyped and written with Return (python3-dbfread reads the new text);
    Edit > Undo then shows the old notes in the cell again (its pixels are
    those before the edit) and Return writes them back into the table."""
    table = copy_samples(samples, work)
    before = read_table(table)[0]["NOTES"]
    p = Program(program, display, work, [table])
    p.wait_idle()
    window = frame_window(display)
    # NAME, then (TOWN chosen next, the list given the focus again) three
    # steps down to NOTES.
    make_worksheet(p, display, window, work, "Undo", ("Down", "alt+a", "alt+f", "Down", "Down", "Down", "alt+a"))
    sheet = Sheet(display, window, work)
    if len(sheet.columns) != 2 or not sheet.rows:
        fail(f"the worksheet shows columns {sheet.columns} and rows {sheet.rows[:3]}:\n{p.errors()}")
    width = sheet.width
    shown = cell_ink(sheet.pixels, width, sheet, 1, 0)
    click(p, display, window, *map(int, sheet.middle(1, 0)))
    seen = idle_count(p.idle_file)
    xdotool(display, "type", "--window", window, "Retyped")
    p.wait_idle(seen)
    p.keys(display, window, "Return")
    if not wait_for(lambda: read_table(table)[0]["NOTES"] == "Retyped"):
        fail(f"Return did not write the retyped notes: {read_table(table)[0]['NOTES']!r}\n{p.errors()}")
    p.keys(display, window, "alt+e", "u")

    def undone(pixels):
        return cell_ink(pixels, width, sheet, 1, 0) == shown

    after = settled_shot(display, window, work, "undone", undone)
    if not undone(after):
        fail(f"after Edit > Undo the NOTES cell does not show the old notes (see {work}/undone.png, "
             f"{work}/sheet.png):\n{p.errors()}")
    p.keys(display, window, "Return")
    if not wait_for(lambda: read_table(table)[0]["NOTES"] == before):
        fail(f"after Edit > Undo and Return the first NOTES are {read_table(table)[0]['NOTES']!r}, "
             f"not {before!r}:\n{p.errors()}")
    exit_without_saving(p, display, window)


def main():
    run_cases("e2e_first_hour_test.py", "kestrane-first-hour-", [
        ("settings", run_settings_case),
        ("open_key", run_open_key_case),
        ("two_documents_print", run_two_documents_print_case),
        ("worksheet_paste", run_worksheet_paste_case),
        ("worksheet_print_dates", run_worksheet_print_dates_case),
        ("new_database", run_new_database_case),
        ("palette_fill", run_palette_fill_case),
        ("script_error", run_script_error_case),
        ("dialog_centre", run_dialog_centre_case),
        ("insert_date", run_insert_date_case),
        ("status_after_close", run_status_after_close_case),
        ("worksheet_undo", run_worksheet_undo_case),
        ("form_preview", run_form_preview_case),
    ])


if __name__ == "__main__":
    main()
