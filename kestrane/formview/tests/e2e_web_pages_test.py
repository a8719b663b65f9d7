#!/usr/bin/python3
"""End-to-end test of publishing a report as web pages, in the real program.

Runs the built `kestrane` on a private Xvfb and acts through the X server
with xdotool, as a user would:

    e2e_web_pages_test.py PROGRAM

On the sales report (kestrane/find/tests/data/sales_report.ksr) over a
sales table written by the test whose towns are "A<B", "Bonn" and "Ulm",
File > Save as HTML opens the web save dialog; the base name web/cust.htm
is typed, Options turns on the index link and the border, OK, OK. The
page, index and last files are on disk; Python's html.parser reads the
page: a bordered table whose cells hold the towns, "A<B" among them, and
the index links the page.
"""

import os
import struct
import sys
import time
from html.parser import HTMLParser

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
sys.path.insert(0, os.path.join(ROOT, "platform", "testkit", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "winmgr", "tests"))
sys.path.insert(0, os.path.join(ROOT, "kestrane", "find", "tests"))
from xsession import fail, idle_count, xdotool  # noqa: E402
from e2e_test import wait_window, wait_window_gone  # noqa: E402
import e2e_sales  # noqa: E402

ROWS = [("A<B", 10), ("A<B", 20), ("Bonn", 5), ("Ulm", 7)]


def write_sales(path):
    """A dBASE III table of TOWN C(20) and AMOUNT N(10,2) holding ROWS."""
    fields = [(b"TOWN", b"C", 20, 0), (b"AMOUNT", b"N", 10, 2)]
    size = 1 + sum(f[2] for f in fields)
    head = struct.pack("<BBBBIHH20x", 3, 126, 1, 1, len(ROWS), 32 + 32 * len(fields) + 1, size)
    for name, kind, length, decimals in fields:
        head += struct.pack("<11sc4xBB14x", name, kind, length, decimals)
    body = b"".join(b" " + town.encode().ljust(20) + ("%10.2f" % amount).encode() for town, amount in ROWS)
    with open(path, "wb") as f:
        f.write(head + b"\r" + body + b"\x1a")


class Cells(HTMLParser):
    """The texts of a page's table cells, its table tags' attributes and
    the links."""

    def __init__(self):
        super().__init__()
        self.cells, self.tables, self.links, self._cell = [], [], [], None

    def handle_starttag(self, tag, attrs):
        if tag == "td":
            self._cell = ""
        elif tag == "table":
            self.tables.append(dict(attrs))
        elif tag == "a":
            self.links.append(dict(attrs).get("href"))

    def handle_endtag(self, tag):
        if tag == "td" and self._cell is not None:
            self.cells.append(self._cell.strip())
            self._cell = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data


def parsed(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp1252")
    cells = Cells()
    cells.feed(text)
    cells.close()
    return cells, text


def run_case(program, display, work):
    p, window, _ = e2e_sales.open_document(program, display, work, "sales_report.ksr", write_table=write_sales)
    web = os.path.join(work, "web")
    os.makedirs(web)
    seen = idle_count(p.idle_file)
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "--window", window, "alt+f")
    time.sleep(0.3)
    xdotool(display, "key", "--window", window, "h")
    dialog = wait_window(display, "^Save as Web Pages$", "the web save dialog")
    p.wait_idle(seen)
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", dialog)
    xdotool(display, "key", "alt+n")
    xdotool(display, "key", "--delay", "10", "End", *(["BackSpace"] * 40))
    xdotool(display, "type", "--window", dialog, os.path.join(web, "cust.htm"))
    time.sleep(0.3)
    xdotool(display, "key", "alt+o")
    options = wait_window(display, "^Web Page Options$", "the web options dialog")
    time.sleep(0.5)
    xdotool(display, "windowfocus", "--sync", options)
    for key in ("alt+i", "alt+b"):
        xdotool(display, "key", key)
        time.sleep(0.2)
    xdotool(display, "key", "Return")
    wait_window_gone(display, options, "the web options dialog")
    time.sleep(0.3)
    xdotool(display, "windowfocus", "--sync", dialog)
    # OK: the name field's default button.
    xdotool(display, "key", "alt+n")
    seen = idle_count(p.idle_file)
    xdotool(display, "key", "Return")
    wait_window_gone(display, dialog, "the web save dialog")
    p.wait_idle(seen)
    names = ("cust.htm", "cust_index.htm", "cust_last.htm", "cust_2.htm")
    deadline = time.time() + 15
    while time.time() < deadline and not all(os.path.exists(os.path.join(web, n)) for n in names):
        time.sleep(0.3)
    missing = [n for n in names if not os.path.exists(os.path.join(web, n))]
    if missing:
        fail(f"File > Save as HTML left {missing} unwritten in {web} ({sorted(os.listdir(web))}):\n{p.errors()}")

    page, text = parsed(os.path.join(web, "cust.htm"))
    if not page.tables or "border" not in page.tables[0]:
        fail(f"the page's table has no border: {page.tables}\n{text}")
    for town in ("A<B", "Bonn", "Ulm"):
        if town not in page.cells:
            fail(f"the page's cells do not hold {town!r}: {page.cells}\n{text}")
    if "A<B" in text or "&lt;" not in text:
        fail(f"the page writes the name unescaped:\n{text}")
    if "cust_index.htm" not in page.links:
        fail(f"the page does not link the index (the index link was chosen): {page.links}\n{text}")
    index, _ = parsed(os.path.join(web, "cust_index.htm"))
    if "cust.htm" not in index.links:
        fail(f"the index does not link the page: {index.links}")
    last, _ = parsed(os.path.join(web, "cust_last.htm"))
    if last.links[:1] != ["cust.htm"]:
        fail(f"the last page's first link is not the first page: {last.links}")
    e2e_sales.end_cleanly(p, display, window)


if __name__ == "__main__":
    e2e_sales.run_main("e2e_web_pages_test.py", run_case)
