#!/usr/bin/python3
"""Writes an older-generation book (the container the record store's older
book reader opens) for the conversion tests, from the record layouts the
converters read.

    mkoldbook.py OUT SCENARIO

The container is an SQLite file with application id "KSTO": a table list
(name, table id, kind; the binder has the empty name), the records (table,
position, key, reference, bytes) and the three passwords. Scenarios:

  standard   a cover, an address section (one entry with a company, one
             without, one without names, one with a 200-character category),
             a calendar (a 90-minute entry with an alarm and costs, a chain of
             25, a looping chain, a planner entry), anniversaries (one on
             29 February), a to-do list, a notepad (text, a bitmap with a
             108-byte header, an empty untitled page), a planner whose
             options name the calendar, a tab named like the phone calls, a
             tab of an unknown type, an included tab, links (between two
             sections, to the included section, to a file) and a phone log
             (a call, a call of kind 5, a call with an invalid date)
  included   only an included tab, an empty phone log
  nocover    a tab list and no cover record
  notablist  a cover and no tab list
  longtext   an address entry with a 40000-character note and one whose
             note's offset lies past the record's end
  e2e        what the end-to-end test opens: one address entry
             ("12 Main St, Springfield, IL"), two calendar entries, a note,
             an anniversary
"""

import datetime
import sqlite3
import struct
import sys

APPLICATION_ID = 0x4B53544F
CONFIDENTIAL_CLEAR = 0x40  # flag 0x40 set: not confidential
HAS_LINKS = 0x20


class Rec:
    """One older record: the fixed part, then the texts it points at."""

    def __init__(self, size, ident=0, flags=CONFIDENTIAL_CLEAR):
        self.b = bytearray(size)
        self.u8(5, flags)
        self.u32(6, ident)

    def u8(self, at, v):
        self.b[at] = v & 0xFF

    def u16(self, at, v):
        self.b[at:at + 2] = struct.pack("<H", v & 0xFFFF)

    def u32(self, at, v):
        self.b[at:at + 4] = struct.pack("<I", v & 0xFFFFFFFF)

    def text(self, at, s):
        off = len(self.b)
        self.b += s.encode("cp1252") + b"\0"
        self.u16(at, off)

    def blob(self, at, size_at, data):
        off = len(self.b)
        self.b += data
        self.u16(at, off)
        self.u32(size_at, len(data))

    def date(self, at, y, m, d, h=0, mi=0):
        self.u16(at, y)
        self.b[at + 2:at + 6] = bytes([m, d, h, mi])

    def done(self, length=None):
        self.u32(1, len(self.b) if length is None else length)
        return bytes(self.b)


class Book:
    def __init__(self, path):
        self.db = sqlite3.connect(path)
        self.db.executescript(
            "PRAGMA application_id=%d;"
            "CREATE TABLE old_tables(name TEXT NOT NULL, table_id INTEGER NOT NULL, kind INTEGER NOT NULL);"
            "CREATE TABLE old_records(table_id INTEGER NOT NULL, position INTEGER NOT NULL,"
            " key INTEGER NOT NULL, reference INTEGER NOT NULL, bytes BLOB);"
            "CREATE TABLE old_passwords(kind INTEGER PRIMARY KEY, text TEXT NOT NULL);" % APPLICATION_ID)
        self.ids = {}
        self.positions = {}

    def table(self, name, table_id, kind=1):
        self.db.execute("INSERT INTO old_tables VALUES(?,?,?)", (name, table_id, kind))
        self.ids[name] = table_id
        self.positions[name] = 0

    def add(self, name, data, key=0, reference=None):
        pos = self.positions[name]
        self.positions[name] = pos + 1
        self.db.execute("INSERT INTO old_records VALUES(?,?,?,?,?)",
                        (self.ids[name], pos, key, key if reference is None else reference, data))

    def close(self):
        self.db.commit()
        self.db.close()


def cover(text):
    # The cover text starts at byte 11 itself.
    r = Rec(11)
    r.u8(10, 0)
    r.b += text.encode("cp1252") + b"\0"
    return r.done()


def tab_list(tabs, files=()):
    """tabs: (type, name, included file index); files: names of slot 1, 2..."""
    r = Rec(3600)
    r.u8(10, 1)
    r.u16(11, len(tabs))
    for i, (kind, name, included) in enumerate(tabs, start=1):
        r.u16(2513 + 2 * i, kind)
        r.text(2713 + 2 * i, name)
        r.u16(3313 + 2 * i, included)
    for k, name in enumerate(files, start=1):
        slot = 1013 + 150 * k
        data = name.encode("cp1252")[:149]
        r.b[slot:slot + len(data)] = data
    return r.done()


def address(ident, title="", first="", last="", company="", job="", block="", postcode="", phone="",
            category="", note="", flags=CONFIDENTIAL_CLEAR):
    r = Rec(40, ident, flags)
    for at, value in ((10, title), (12, first), (14, last), (18, company), (16, job), (20, block),
                      (22, postcode), (24, phone), (30, category), (32, note)):
        if value:
            r.text(at, value)
    return r.done()


def calendar(ident, start, duration, text, alarm=0, tune="", cost="", code="", repeat=0, later=0, nxt=0,
             planner=0, flags=CONFIDENTIAL_CLEAR):
    r = Rec(52, ident, flags)
    r.date(10, *start)
    r.u16(16, duration)
    r.u16(18, alarm)
    r.u16(26, repeat)
    r.u16(28, planner)
    r.u16(32, 10)
    r.u32(40, later)
    r.u32(44, nxt)
    for at, value in ((30, tune), (36, cost), (38, code), (48, text)):
        if value:
            r.text(at, value)
    return r.done()


def anniversary(ident, month, day, text):
    r = Rec(26, ident)
    r.u8(12, month)
    r.u8(13, day)
    r.text(24, text)
    return r.done()


def todo(ident, done, b, a, text, priority=0):
    r = Rec(23, ident)
    r.u8(10, done)
    r.u16(12, b[0])
    r.u8(14, b[1])
    r.u8(15, b[2])
    r.u8(16, priority)
    r.u16(17, a[0])
    r.u8(19, a[1])
    r.u8(20, a[2])
    r.text(21, text)
    return r.done()


def note(ident, title, kind=0, text=None, content=None):
    r = Rec(42, ident)
    r.u16(12, kind)
    if title:
        r.text(24, title)
    if text is not None:
        r.text(36, text)
        r.u32(38, len(text) + 1)
    if content is not None:
        r.blob(36, 38, content)
    return r.done()


def call(ident, start, seconds, kind, text, note_text=""):
    r = Rec(28, ident)
    r.date(10, *start)
    r.u16(16, seconds)
    r.u16(20, kind)
    r.text(26, text)
    if note_text:
        r.text(18, note_text)
    return r.done()


def link(start, section, partner, kind=0, path="", text=""):
    r = Rec(24, start)
    r.u32(10, section)
    r.u32(14, partner)
    r.u16(18, kind)
    if path:
        r.text(20, path)
    if text:
        r.text(22, text)
    return r.done()


def options(section, calendar_id, names, first=8, last=24, colour=2):
    r = Rec(62)
    r.u32(12, section)
    r.u32(18, calendar_id)
    for k, name in enumerate(names[:15]):
        if name:
            r.text(24 + 2 * k, name)
    r.u16(54, first)
    r.u16(58, last)
    r.u16(60, colour)
    return r.done()


def bitmap(header_size):
    info = struct.pack("<I", header_size) + bytes(36)
    body = b"BM" + struct.pack("<IHHI", 14 + len(info) + 4, 0, 0, 14 + len(info)) + info + bytes(4)
    return body


def base(book, tabs, files=(), with_cover=True, with_list=True):
    book.table("", 1, 0)
    book.table("Options", 2, 2)
    book.table("Links", 3, 2)
    book.table("PhoneLog", 4, 2)
    if with_cover:
        book.add("", cover("Jane Doe's book"))
    if with_list:
        book.add("", tab_list(tabs, files))


def standard(book):
    tabs = [(4, "Addresses", 0), (1, "Diary", 0), (3, "Birthdays", 0), (6, "Jobs", 0), (5, "Notes", 0),
            (2, "Week Plan", 0), (4, "Phone Calls", 0), (7, "Mystery", 0), (4, "Shared", 1)]
    base(book, tabs, files=["OTHER.ALM"])
    for name, tid in (("Addresses", 10), ("Diary", 11), ("Birthdays", 12), ("Jobs", 13), ("Notes", 14),
                      ("Week Plan", 15), ("Phone Calls", 16), ("Mystery", 17)):
        book.table(name, tid)
    book.add("Addresses", address(101, first="Ann", last="Adams", company="Acme",
                                  block="12 Main St, Springfield, IL", postcode="62701", phone="555-1234",
                                  flags=CONFIDENTIAL_CLEAR | HAS_LINKS), key=101)
    book.add("Addresses", address(102, first="Bob", last="Baker", block="1 Road\r\nToronto\r\ncanada",
                                  postcode="M5V", flags=CONFIDENTIAL_CLEAR | HAS_LINKS), key=102)
    book.add("Addresses", address(103, block="Nowhere 5", flags=0), key=103)
    book.add("Addresses", address(104, last="Cole", category="C" * 200), key=104)
    book.add("Phone Calls", address(150, last="Zed"), key=150)
    book.add("Mystery", b"\0" * 20, key=170)
    # The calendar: a plain entry with an alarm and costs (linked to Ann),
    # a chain of 25 daily members, a looping chain of 3, a planner entry.
    book.add("Diary", calendar(201, (1995, 3, 1, 10, 0), 90, "Dentist", alarm=1, cost="Client A", code="C1",
                               flags=CONFIDENTIAL_CLEAR | HAS_LINKS), key=201)
    for k in range(25):
        ident = 300 + k
        # Stored newest first, so that the chain's dates must be sorted.
        book.add("Diary", calendar(ident, (1995, 4, 25 - k if k < 25 else 1, 9, 0), 30, "Standup",
                                   repeat=1, later=0 if k == 0 else 1, nxt=0 if k == 24 else ident + 1),
                 key=ident)
    book.add("Diary", calendar(400, (1995, 5, 1, 9, 0), 30, "Loop", repeat=1, nxt=401), key=400)
    book.add("Diary", calendar(401, (1995, 5, 2, 9, 0), 30, "Loop", repeat=1, later=1, nxt=402), key=401)
    book.add("Diary", calendar(402, (1995, 5, 3, 9, 0), 30, "Loop", repeat=1, later=1, nxt=400), key=402)
    book.add("Diary", calendar(450, (1995, 3, 2, 0, 0), 1440, "Planned", planner=2), key=450)
    book.add("Birthdays", anniversary(501, 7, 4, "Independence"), key=501)
    book.add("Birthdays", anniversary(502, 2, 29, "Leap"), key=502)
    # Due yesterday (overdue), done, and both dates tomorrow (not begun).
    yesterday = datetime.date.today() - datetime.timedelta(days=1)
    tomorrow = datetime.date.today() + datetime.timedelta(days=1)
    day = lambda d: (d.year, d.month, d.day)  # noqa: E731
    book.add("Jobs", todo(601, 0, day(yesterday), day(yesterday), "Old job", priority=3), key=601)
    book.add("Jobs", todo(602, 1, (2000, 1, 1), (2000, 1, 1), "Done job"), key=602)
    book.add("Jobs", todo(603, 0, day(tomorrow), day(tomorrow), "Future job"), key=603)
    book.add("Notes", note(701, "First page", 0, text="Hello from the old book"), key=701)
    book.add("Notes", note(702, "Picture", 2, content=bitmap(108)), key=702)
    book.add("Notes", note(703, ""), key=703)
    book.add("Week Plan", calendar(801, (1995, 3, 3, 14, 0), 60, "Plan", planner=3), key=801)
    book.add("Options", options(15, 11, ["Mon", "", "Wed"]))
    # Links: Ann - Dentist (both ways), Bob - an entry of the included
    # section, Ann - a file.
    book.add("Links", link(101, 11, 201), key=101)
    book.add("Links", link(101, 0, 0, 3, "/tmp/plan.txt", "The plan"), key=101)
    book.add("Links", link(102, 18, 999), key=102)
    book.add("Links", link(201, 10, 101), key=201)
    book.add("PhoneLog", call(901, (1995, 3, 1, 11, 0), 120, 1, "Called Ann", "Re dentist"), key=901)
    book.add("PhoneLog", call(902, (1995, 3, 1, 12, 0), 60, 5, "Odd kind"), key=902)
    book.add("PhoneLog", call(903, (1995, 13, 1, 12, 0), 60, 0, "Bad date"), key=903)
    book.db.execute("INSERT INTO old_passwords VALUES(0, '')")


def included(book):
    base(book, [(4, "Shared", 1)], files=["OTHER.ALM"])


def nocover(book):
    base(book, [(4, "Addresses", 0)], with_cover=False)
    book.table("Addresses", 10)
    book.add("Addresses", address(101, last="Solo"), key=101)


def notablist(book):
    base(book, [], with_list=False)


def longtext(book):
    base(book, [(4, "Addresses", 0)])
    book.table("Addresses", 10)
    book.add("Addresses", address(101, last="Long", note="x" * 40000), key=101)
    r = Rec(40, 102)
    r.text(14, "Short")
    data = bytearray(r.done())
    struct.pack_into("<H", data, 32, 60000)  # the note's offset lies past the record
    book.add("Addresses", bytes(data), key=102)


def e2e(book):
    base(book, [(4, "Addresses", 0), (1, "Diary", 0), (5, "Notes", 0), (3, "Birthdays", 0)])
    book.table("Addresses", 10)
    book.table("Diary", 11)
    book.table("Notes", 12)
    book.table("Birthdays", 13)
    book.add("Birthdays", anniversary(401, 7, 4, "Independence"), key=401)
    book.add("Addresses", address(101, first="Ann", last="Adams", company="Acme",
                                  block="12 Main St, Springfield, IL"), key=101)
    book.add("Diary", calendar(201, (1995, 3, 1, 10, 0), 90, "Dentist"), key=201)
    book.add("Diary", calendar(202, (1995, 3, 2, 15, 0), 30, "Haircut"), key=202)
    book.add("Notes", note(301, "Shopping", 0, text="Milk and bread"), key=301)


SCENARIOS = {"standard": standard, "included": included, "nocover": nocover, "notablist": notablist,
             "longtext": longtext, "e2e": e2e}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit("usage: mkoldbook.py OUT " + "|".join(SCENARIOS))
    b = Book(sys.argv[1])
    SCENARIOS[sys.argv[2]](b)
    b.close()
