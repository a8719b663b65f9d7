#!/usr/bin/python3
"""End-to-end test of the report assistant, in the real program.

Runs the built `kestrane` on a private Xvfb and acts through the X server
with xdotool, as a user would:

    e2e_report_assistant_test.py PROGRAM

On a sales table written by the test (TOWN, NAME, AMOUNT, SOLD: Bonn 10, 20
and 5, Koeln 100 and 50, Ulm 7 and 3), View > New Report... opens the
report assistant: the report is named "Town Sales" on its first step
(the grouped layout with totals, offered first), NAME and AMOUNT are its
fields, TOWN its group and the Total of AMOUNT its calculation; Done makes
the report, which opens in design (it was made from browse); View >
Browse (Ctrl+B) and File > Print print it to the PDF printer. pdftotext shows
the title, each town once with its sales and its total (35, 150, 10), the
grand total 195; every page starts with the title strip, above the records,
and ends with today's date (whole, in the date part's long form) and the page's
number after "Page" in the footer. Before it, View >
New Form... with NAME and AMOUNT makes a form whose printed record shows
both values. After it, a second report, "Town Totals", takes the layout
with totals only (TOWN its group, the Total of AMOUNT its calculation):
its page heads the totals with their label "Total of AMOUNT" whole, and
each town's line holds the town and its total, the grand total 195 last.
File > Exit (No to saving) ends the program with exit code 0.
"""

import datetime
import os
import struct
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "find", "tests"))
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import printed_text, wait_window  # noqa: E402
from e2e_sales import end_cleanly, open_document, run_main  # noqa: E402

SALES = [("Bonn", "Anna", 10), ("Bonn", "Bert", 20), ("Bonn", "Cora", 5), ("Koeln", "Dirk", 100),
         ("Koeln", "Emma", 50), ("Ulm", "Finn", 7), ("Ulm", "Gina", 3)]
TOTALS = {"Bonn": "35", "Koeln": "150", "Ulm": "10"}


def write_sales(path):
    """The sales table: TOWN C(20), NAME C(12), AMOUNT N(10,2), SOLD D."""
    fields = [(b"TOWN", b"C", 20, 0), (b"NAME", b"C", 12, 0), (b"AMOUNT", b"N", 10, 2), (b"SOLD", b"D", 8, 0)]
    size = 1 + sum(f[2] for f in fields)
    head = struct.pack("<BBBBIHH20x", 3, 126, 1, 1, len(SALES), 32 + 32 * len(fields) + 1, size)
    for name, kind, length, decimals in fields:
        head += struct.pack("<11sc4xBB14x", name, kind, length, decimals)
    body = b"".join(b" " + town.encode().ljust(20) + name.encode().ljust(12) + (b"%10.2f" % amount) + b"20240105"
                    for town, name, amount in SALES)
    with open(path, "wb") as f:
        f.write(head + b"\r" + body + b"\x1a")


def keys(p, display, window, *pressed):
    for key in pressed:
        xdotool(display, "key", "--window", window, key)
        time.sleep(0.3)


def new_form(p, display, window):
    """View > New Form...: named "Sale", NAME and AMOUNT its fields."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    keys(p, display, window, "alt+v", "m")
    assistant = wait_window(display, "^New Form$", "the form assistant")
    p.wait_idle(seen)
    time.sleep(0.5)
    keys(p, display, assistant, "alt+m", "End")
    xdotool(display, "key", "--delay", "50", *(["BackSpace"] * 40))
    xdotool(display, "type", "Sale")
    time.sleep(0.3)
    keys(p, display, assistant, "alt+n", "alt+f", "Down", "alt+a", "alt+a")
    seen = idle_count(p.idle_file)
    keys(p, display, assistant, "alt+d")
    p.wait_idle(seen)
    time.sleep(1)
    code, out = xdotool(display, "search", "--onlyvisible", "--name", "^New Form$")
    if code == 0 and out.strip():
        fail(f"the form assistant is still open:\n{p.errors()}")


def new_report(p, display, window):
    """View > New Report...: the assistant's steps taken with the keyboard."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    keys(p, display, window, "alt+v", "r")
    assistant = wait_window(display, "^New Report$", "the report assistant")
    p.wait_idle(seen)
    time.sleep(0.5)
    keys(p, display, assistant, "alt+m", "End")
    xdotool(display, "key", "--delay", "50", *(["BackSpace"] * 40))
    xdotool(display, "type", "Town Sales")
    time.sleep(0.3)
    # The fields: NAME (after TOWN) and AMOUNT, offered next once NAME is in.
    keys(p, display, assistant, "alt+n", "alt+f", "Down", "alt+a", "alt+a")
    # The group: TOWN, the first field.
    keys(p, display, assistant, "alt+n", "alt+f", "alt+a")
    # The total: AMOUNT, a number, whose calculation starts as its total.
    keys(p, display, assistant, "alt+n", "alt+f", "Down", "Down", "alt+a")
    seen = idle_count(p.idle_file)
    keys(p, display, assistant, "alt+d")
    p.wait_idle(seen)
    time.sleep(1)
    code, out = xdotool(display, "search", "--onlyvisible", "--name", "^New Report$")
    if code == 0 and out.strip():
        fail(f"the report assistant is still open:\n{p.errors()}")


def new_totals_report(p, display, window):
    """View > New Report... with the layout of totals only."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    keys(p, display, window, "alt+v", "r")
    assistant = wait_window(display, "^New Report$", "the report assistant")
    p.wait_idle(seen)
    time.sleep(0.5)
    keys(p, display, assistant, "alt+m", "End")
    xdotool(display, "key", "--delay", "50", *(["BackSpace"] * 40))
    xdotool(display, "type", "Town Totals")
    time.sleep(0.3)
    # The layouts list Columnar, Grouped with totals (chosen) and Totals only.
    keys(p, display, assistant, "alt+l", "Down")
    time.sleep(0.5)
    # The group: TOWN; the total: AMOUNT.
    keys(p, display, assistant, "alt+n", "alt+f", "alt+a")
    keys(p, display, assistant, "alt+n", "alt+f", "Down", "Down", "alt+a")
    seen = idle_count(p.idle_file)
    keys(p, display, assistant, "alt+d")
    p.wait_idle(seen)
    time.sleep(1)
    code, out = xdotool(display, "search", "--onlyvisible", "--name", "^New Report$")
    if code == 0 and out.strip():
        fail(f"the report assistant is still open:\n{p.errors()}")


def check_totals_report(p, pdf, text):
    lines = [line.split() for line in text.splitlines() if line.split()]
    words = [w for line in lines for w in line]
    if "Totals" not in words:
        fail(f"the totals report has no title (see {pdf}): {lines}\n{p.errors()}")
    if not any(" ".join(line).find("Total of AMOUNT") >= 0 for line in lines):
        fail(f"the totals' label is not printed whole (see {pdf}): {lines}\n{p.errors()}")
    if any(name in words for _, name, _ in SALES):
        fail(f"the totals report prints the records (see {pdf}): {lines}\n{p.errors()}")
    for town, total in TOTALS.items():
        rows = [line for line in lines if town in line]
        if len(rows) != 1 or total not in [w.split(".")[0] for w in rows[0]]:
            fail(f"{town} is not printed once beside its total {total} (see {pdf}): {lines}\n{p.errors()}")
    if "195" not in [w.split(".")[0] for w in words[words.index("Ulm"):]]:
        fail(f"the grand total 195 is not printed at the end (see {pdf}): {lines}\n{p.errors()}")


def browse(p, display, window):
    """View > Browse (Ctrl+B): a report made from browse opens in design."""
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    keys(p, display, window, "ctrl+b")
    p.wait_idle(seen)
    time.sleep(0.5)


def print_report(p, display, window):
    """File > Print and Return in its dialog."""
    xdotool(display, "windowfocus", "--sync", window)
    keys(p, display, window, "alt+f", "p")
    dialog = wait_window(display, "^Print", "the print dialog")
    time.sleep(1)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "Return")


def run_case(program, display, work):
    p, window, printed = open_document(program, display, work, "sales.dbf", write_sales)
    new_form(p, display, window)
    print_report(p, display, window)
    pdf, text = printed_text(printed, p, lambda t: "Anna" in t)
    words = text.split()
    if "Anna" not in words or not any(w.startswith("10") for w in words):
        fail(f"the new form's printed record does not show NAME and AMOUNT (see {pdf}): {words}\n{p.errors()}")
    if "Bonn" in words:
        fail(f"the printed record is not the new form's: it shows TOWN (see {pdf}): {words}\n{p.errors()}")
    for name in os.listdir(printed):
        os.remove(os.path.join(printed, name))
    new_report(p, display, window)
    browse(p, display, window)
    print_report(p, display, window)
    pdf, text = printed_text(printed, p, lambda t: "195" in t)
    lines = [line.split() for line in text.splitlines() if line.split()]
    words = [w for line in lines for w in line]
    if "Town" not in words or "Sales" not in words:
        fail(f"the printed report has no title (see {pdf}): {lines}\n{p.errors()}")
    # The title strip stands above the records: its line comes before the
    # first group's, and shares no line with it.
    title_line = next(n for n, line in enumerate(lines) if "Sales" in line)
    first_group = next(n for n, line in enumerate(lines) if "Bonn" in line)
    if title_line >= first_group:
        fail(f"the title is not printed above the records (see {pdf}): {lines}\n{p.errors()}")
    for town, total in TOTALS.items():
        if words.count(town) != 1:
            fail(f"{town} is not printed once as its group's head (see {pdf}): {lines}\n{p.errors()}")
        after = words[words.index(town):]
        names = [name for t, name, _ in SALES if t == town]
        rest = after[1:]
        if any(name not in rest for name in names):
            fail(f"the sales of {town} are not printed below it (see {pdf}): {lines}\n{p.errors()}")
        last = max(rest.index(name) for name in names)
        following = [t for t in TOTALS if t in rest]
        end = min(rest.index(t) for t in following) if following else len(rest)
        if total not in [w.split(".")[0] for w in rest[last + 1:end]]:
            fail(f"the total {total} of {town} does not follow its sales (see {pdf}): {lines}\n{p.errors()}")
    if "195" not in [w.split(".")[0] for w in words[words.index("Ulm"):]]:
        fail(f"the grand total 195 is not printed at the end (see {pdf}): {lines}\n{p.errors()}")
    # Every page: the title strip above its records, and in the footer
    # today's date whole (the date part's long form) and the page's own
    # number after "Page".
    today = datetime.date.today()
    date = f"{today.strftime('%B')} {today.day}, {today.year}"
    pages = [page for page in text.split("\f") if page.strip()]
    for number, page in enumerate(pages, 1):
        rows = [line.split() for line in page.splitlines() if line.split()]
        if rows[0] != ["Town", "Sales"]:
            fail(f"page {number} does not start with the title (see {pdf}): {rows}\n{p.errors()}")
        # The date and the page number share the footer's line or take
        # one each.
        footer = [w for row in rows[-2:] for w in row]
        month = today.strftime('%B')
        footer = footer[footer.index(month):] if month in footer else footer
        if " ".join(footer[:3]) != date:
            fail(f"today's date {date!r} is not printed whole in the footer of page {number} (see {pdf}): "
                 f"{rows}\n{p.errors()}")
        if footer[3:] != ["Page", str(number)]:
            fail(f"page {number} does not print its number in the footer (see {pdf}): {rows}\n{p.errors()}")
    for name in os.listdir(printed):
        os.remove(os.path.join(printed, name))
    new_totals_report(p, display, window)
    browse(p, display, window)
    print_report(p, display, window)
    pdf, text = printed_text(printed, p, lambda t: "195" in t)
    check_totals_report(p, pdf, text)
    end_cleanly(p, display, window, changed=True)


if __name__ == "__main__":
    run_main("e2e_report_assistant_test.py", run_case)
