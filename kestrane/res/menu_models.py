#!/usr/bin/python3
"""Writes kestrane_menus.rc, the program's menu models (resource type 874),
from the tables below. Run from this directory:

    /usr/bin/python3 menu_models.py > kestrane_menus.rc

A model is the list's name (text and NUL) followed by item records: u32
flags (0x0010 opens a submenu, 0x0080 ends its level, 0x0800 a separator),
u16 command id, the entry text and NUL."""

SUBMENU, LAST, SEPARATOR = 0x0010, 0x0080, 0x0800

FILE = ("&File", 0, [
    ("&Open...\\tCtrl+O", 1001), ("&Close", 1002), ("&Save\\tCtrl+S", 1003), None,
    ("&Print...\\tCtrl+P", 941), None, ("E&xit", 1005)])
RECORDS = ("&Records", 0, [
    ("&First Record\\tCtrl+Home", 4411), ("&Previous Record\\tCtrl+PgUp", 4410),
    ("Ne&xt Record\\tCtrl+PgDn", 4409), ("&Last Record\\tCtrl+End", 4412), ("&Go to Record...", 4413), None,
    ("&New Record", 4405), ("D&uplicate Record", 4416), ("&Delete Record", 4406),
    ("Delete &Found Records", 4417), None, ("&Enter Record", 3403), ("&Refresh", 4404)])
FIND = ("F&ind", 0, [("&Find", 4401), ("Show &All Records", 4403)])
SORT = ("&Sort", 0, [("&Sort...", 4408), ("Sort &Ascending", 4398), ("Sort &Descending", 4399)])
VIEW = ("&View", 0, [
    ("&Views", 799, []), None, ("&Browse", 4322), ("&Design", 4321), None,
    ("Zoom &In", 4326), ("Zoom &100%", 4327), ("Zoom &Out", 4328), None, ("New &Worksheet...", 4520)])

MODELS = [
    ("IDR_MENU_DEFAULT", "Default", [FILE, RECORDS, FIND, SORT, VIEW]),
    ("IDR_MENU_ALTERNATE", "Data Source", [FILE, RECORDS, FIND, SORT, VIEW]),
    ("IDR_CONTEXT_NO_VIEW", "Document", [
        ("&New Record", 4409), ("&Delete Record", 4411), None, ("&Go to Record...", 4412)]),
    ("IDR_CONTEXT_FORM_OBJECT", "Object", [("&Go to Record...", 4412)]),
    # The sort directions of the field chooser (icons of bitmap 27100).
    ("IDR_MENU_SORT_ORDER", "Sort Order", [("Ascending", 1), ("Descending", 2)]),
    # Typed icons of chosen fields: the command is the icon number within
    # the field type's run of bitmap 27098.
    ("IDR_MENU_TYPED_DATE", "Date Icons", [
        ("Date", 1), ("Year", 2), ("Quarter", 3), ("Month", 4), ("Week", 5), ("Day", 6)]),
    ("IDR_MENU_TYPED_TIME", "Time Icons", [("Time", 1), ("Hour", 2), ("Minute", 3)]),
    ("IDR_MENU_TYPED_TEXT", "Text Icons", [
        ("Text", 1), ("First Letter", 2), ("First 2 Letters", 3), ("First 3 Letters", 4),
        ("First 4 Letters", 5), ("First 5 Letters", 6)]),
    ("IDR_MENU_TYPED_NUMBER", "Number Icons", [
        ("Value", 1), ("Sum", 2), ("Average", 3), ("Count", 4), ("Minimum", 5), ("Maximum", 6),
        ("Standard Deviation", 7), ("Variance", 8), ("Ones", 9), ("Tens", 10), ("Hundreds", 11),
        ("Thousands", 12)]),
    ("IDR_MENU_TYPED_BOOLEAN", "Yes/No Icons", [("Value", 1)]),
    ("IDR_CONTEXT_GRID", "Table", [
        ("&New Record", 4409), ("&Delete Record", 4411), None, ("Sort &Ascending", 4398),
        ("Sort &Descending", 4399)]),
]


def quote(text):
    return '"' + text + '\\0"'


def records(items, out, indent):
    for i, item in enumerate(items):
        last = LAST if i == len(items) - 1 else 0
        if item is None:
            out.append("%sDWORD 0x%04X, WORD 0, \"\\0\"," % (indent, SEPARATOR | last))
        elif len(item) == 3:
            text, command, sub = item
            out.append("%sDWORD 0x%04X, WORD %d, %s," % (indent, SUBMENU | last, command, quote(text)))
            records(sub if sub else [("(None)", 0)], out, indent + "    ")
        else:
            text, command = item
            out.append("%sDWORD 0x%04X, WORD %d, %s," % (indent, last, command, quote(text)))


def main():
    print("// The program's menu models (type 874), written by menu_models.py:")
    print("//     /usr/bin/python3 menu_models.py > kestrane_menus.rc")
    print("// Edit the tables there, not this file.")
    for ident, name, items in MODELS:
        out = []
        records(items, out, "    ")
        out[-1] = out[-1].rstrip(",")
        print()
        print("%s 874 {" % ident)
        print("    %s," % quote(name))
        print("\n".join(out))
        print("}")


main()
