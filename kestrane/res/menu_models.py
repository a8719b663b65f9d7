#!/usr/bin/python3
"""Writes kestrane_menus.rc, the program's menu models (resource type 874),
from the tables below. Run from this directory:

    /usr/bin/python3 menu_models.py > kestrane_menus.rc

A model is the list's name (text and NUL) followed by item records: u32
flags (0x0010 opens a submenu, 0x0080 ends its level, 0x0800 a separator),
u16 command id, the entry text and NUL."""

import os
import re
import sys

SUBMENU, LAST, SEPARATOR = 0x0010, 0x0080, 0x0800

# Commands are named as kestrane_commands.h names them, never by number:
# the resource compiler resolves the names, and a name the header lacks
# stops the script here.
FILE = ("&File", "IDM_ORDINARY_MENU", [
    ("&New", "IDM_FILE_NEW"), ("New from &Template...", "IDM_FILE_NEW_FROM_TEMPLATE"),
    ("New Data&base...", "IDM_FILE_NEW_DATABASE"), ("&Open...\\tCtrl+O", "IDM_FILE_OPEN"),
    ("&Query Assistant...", "IDM_QUERY_ASSISTANT"), ("&Close", "IDM_FILE_CLOSE"),
    ("&Save\\tCtrl+S", "IDM_FILE_SAVE"), ("Save &As...", "IDM_FILE_SAVE_AS"), None,
    ("&Import...", "IDM_IMPORT_RECORDS"), ("&Export...", "IDM_EXPORT_RECORDS"), None,
    ("&Join...", "IDM_JOIN_TABLES"), ("&Define Fields...", "IDM_DEFINE_FIELDS"), None,
    ("Page Set&up...", "IDM_PAGE_SETUP"), ("Print Pre&view", "IDM_TOGGLE_PREVIEW"),
    ("&Print...\\tCtrl+P", "IDM_FILE_PRINT"), None, ("E&xit", "IDM_FILE_EXIT")])
# A worksheet's current cell takes today's date, the time or the value the
# last record stored; in design a text takes them as merge markers, with
# the page number and the fields picked.
INSERT = ("&Insert", "IDM_ORDINARY_MENU", [
    ("Current &Date", "IDM_INSERT_DATE"), ("Current &Time", "IDM_INSERT_TIME"),
    ("From &Last Record", "IDM_INSERT_VALUE"), None, ("&Page Number", "IDM_INSERT_PAGE_NUMBER"),
    ("&Field...", "IDM_INSERT_FIELD_MARKER")])
# Edit works on the field being edited (the edit control does the work).
EDIT = ("&Edit", "IDM_ORDINARY_MENU", [
    ("&Undo\\tCtrl+Z", "IDM_EDIT_UNDO"), None, ("Cu&t\\tCtrl+X", "IDM_EDIT_CUT"),
    ("&Copy\\tCtrl+C", "IDM_EDIT_COPY"), ("&Paste\\tCtrl+V", "IDM_EDIT_PASTE"), ("Cle&ar", "IDM_EDIT_CLEAR"), None,
    ("Select A&ll", "IDM_EDIT_SELECT_ALL"), INSERT, None, ("&Duplicate View", "IDM_DUPLICATE_VIEW"),
    ("Pr&eferences...", "IDM_PREFERENCES"), ("Pri&vileges...", "IDM_PRIVILEGES"), ("&Menu Bars...", "IDM_MENU_LISTS")])
RECORDS = ("&Records", "IDM_ORDINARY_MENU", [
    ("&First Record\\tCtrl+Home", "IDM_FIRST_RECORD"), ("&Previous Record\\tCtrl+PgUp", "IDM_PREVIOUS_RECORD"),
    ("Ne&xt Record\\tCtrl+PgDn", "IDM_NEXT_RECORD"), ("&Last Record\\tCtrl+End", "IDM_LAST_RECORD"),
    ("&Go to Record...", "IDM_GO_TO_RECORD"), None,
    ("&New Record", "IDM_NEW_RECORD"), ("D&uplicate Record", "IDM_DUPLICATE_RECORD"),
    ("&Delete Record", "IDM_DELETE_RECORD"), ("Delete &Found Records", "IDM_DELETE_FOUND_RECORDS"), None,
    ("F&ill Field...", "IDM_FILL_FIELD"), ("Import Pic&ture...", "IDM_IMPORT_PICTURE"),
    ("Exp&ort Picture...", "IDM_EXPORT_PICTURE"), None,
    ("&Enter Record", "IDM_ENTER_RECORD"), ("&Refresh", "IDM_REFRESH_DATA")])
FIND = ("F&ind", "IDM_ORDINARY_MENU", [
    ("&Find", "IDM_FIND"), ("Find A&ssistant...", "IDM_FIND_ASSISTANT"), ("&Modify Last Find", "IDM_FIND_STORED"),
    ("Find by Selected &Values", "IDM_FIND_SELECTED_VALUES"),
    ("Show &All Records", "IDM_SHOW_ALL_RECORDS"), None, ("&Named Finds and Sorts...", "IDM_NAMED_FINDS")])
SORT = ("&Sort", "IDM_ORDINARY_MENU", [
    ("&Sort...", "IDM_SORT_DIALOG"), ("Sort &Ascending", "IDM_SORT_ASCENDING"),
    ("Sort &Descending", "IDM_SORT_DESCENDING")])
# The design view's tools until the tool bars come.
TOOLS = ("&Tools", "IDM_ORDINARY_MENU", [
    ("&Pointer", "IDM_TOOL_POINTER"), ("&Text", "IDM_TOOL_TEXT"), ("&Rectangle", "IDM_TOOL_RECTANGLE"),
    ("&Ellipse", "IDM_TOOL_ELLIPSE"),
    ("R&ounded Rectangle", "IDM_TOOL_ROUND_RECT"), ("&Line", "IDM_TOOL_LINE"), ("&Field", "IDM_TOOL_FIELD"),
    ("&Button", "IDM_TOOL_BUTTON")])
# The design view's arrangement of the selected objects.
ARRANGE = ("&Arrange", "IDM_ORDINARY_MENU", [
    ("Align &Left", "IDM_ALIGN_LEFT"), ("Align &Centre", "IDM_ALIGN_CENTRE"), ("Align &Right", "IDM_ALIGN_RIGHT"),
    ("Align &Top", "IDM_ALIGN_TOP"), ("Align &Middle", "IDM_ALIGN_MIDDLE"), ("Align B&ottom", "IDM_ALIGN_BOTTOM"),
    None, ("Bring to &Front", "IDM_BRING_TO_FRONT"), ("Send to Bac&k", "IDM_SEND_TO_BACK"),
    ("Move For&ward", "IDM_MOVE_FORWARD"), ("Move Backw&ard", "IDM_MOVE_BACKWARD"), None,
    ("&Group", "IDM_GROUP"), ("&Ungroup", "IDM_UNGROUP"), None, ("Displa&y Format...", "IDM_DISPLAY_FORMAT"),
    ("Style&s...", "IDM_STYLE_DIALOG"),
    ("New Style from Selectio&n...", "IDM_NEW_STYLE_FROM_SELECTION"), ("Redef&ine Style...", "IDM_REDEFINE_STYLE"),
    ("Format &Painter", "IDM_FORMAT_PAINTER"), ("S&elect All", "IDM_SELECT_ALL"),
    ("Ta&b Order", "IDM_TAB_ORDER_DISPLAY"), ("Layout with Record &Data", "IDM_VIEW_REDRAW")])
# Summaries of the selected fields placed in the report's panels, and new
# summary panels, panels and repeating panels, a picture object from a file
# and the views of another document (design; in browse the same commands
# import into a picture field and import records).
SUMMARY = ("Summar&y", "IDM_ORDINARY_MENU", [
    ("&Average", "IDM_SUMMARY_AVERAGE"), ("&Count", "IDM_SUMMARY_COUNT"), ("&Total", "IDM_SUMMARY_TOTAL"),
    ("M&inimum", "IDM_SUMMARY_MINIMUM"), ("Ma&ximum", "IDM_SUMMARY_MAXIMUM"),
    ("Standard &Deviation", "IDM_SUMMARY_DEVIATION"), ("&Variance", "IDM_SUMMARY_VARIANCE"),
    ("&Net Present Value", "IDM_SUMMARY_PRESENT_VALUE"), None,
    ("&Leading Summary Panel", "IDM_LEADING_PANEL"), ("T&railing Summary Panel", "IDM_TRAILING_PANEL"), None,
    ("Add &Panel...", "IDM_ADD_PANEL"), ("Add R&epeating Panel...", "IDM_ADD_REPEATING_PANEL"),
    ("Insert Pict&ure...", "IDM_IMPORT_PICTURE"), ("Import &Views...", "IDM_IMPORT_VIEWS")])
VIEW = ("&View", "IDM_ORDINARY_MENU", [
    ("&Views", "IDM_VIEWS", []), None, ("&Browse", "IDM_BROWSE_MODE"), ("&Design", "IDM_DESIGN_MODE"), TOOLS,
    ARRANGE, SUMMARY,
    ("Show &Grid", "IDM_SHOW_GRID"), None,
    ("Ne&xt Page", "IDM_NEXT_FORM_PAGE"), ("&Previous Page", "IDM_PREVIOUS_FORM_PAGE"),
    ("I&nsert Page", "IDM_INSERT_FORM_PAGE"), ("D&uplicate Page", "IDM_DUPLICATE_FORM_PAGE"),
    ("D&elete Page", "IDM_DELETE_FORM_PAGE"), None,
    ("I&con Bars", "IDM_TOGGLE_ICON_BARS"), ("Drawing Tool&s", "IDM_TOGGLE_DRAWING_BAR"), None,
    ("Zoom &In", "IDM_ZOOM_IN"), ("Zoom &100%", "IDM_ZOOM_HUNDRED"), ("Zoom &Out", "IDM_ZOOM_OUT"), None,
    ("New For&m...", "IDM_NEW_FORM"), ("New &Report...", "IDM_NEW_REPORT"), ("New &Worksheet...", "IDM_NEW_WORKSHEET"), ("&Field List", "IDM_FIELD_LIST"), None,
    ("Pa&lette\\tF8", "IDM_PALETTE"), ("Ob&ject Properties\\tShift+F8", "IDM_PALETTE_OBJECT_PAGE"),
    ("Co&mmon Properties\\tCtrl+F8", "IDM_PALETTE_COMMON_PAGE"),
    ("Design P&roperties\\tCtrl+Shift+F8", "IDM_PALETTE_DESIGN_PAGE")])
# The Window menu's submenu id makes the MDI client list its windows below.
WINDOW = ("&Window", "IDM_WINDOW_MENU", [
    ("&Cascade", "IDM_WINDOW_CASCADE"), ("&Tile", "IDM_WINDOW_TILE"), ("&Arrange Icons", "IDM_WINDOW_ARRANGE")])
HELP = ("&Help", "IDM_ORDINARY_MENU", [("&About Kestrane...", "IDM_HELP_ABOUT")])

MODELS = [
    ("IDR_MENU_DEFAULT", "Default", [FILE, EDIT, RECORDS, FIND, SORT, VIEW, WINDOW, HELP]),
    ("IDR_MENU_ALTERNATE", "Data Source", [FILE, EDIT, RECORDS, FIND, SORT, VIEW, WINDOW, HELP]),
    ("IDR_CONTEXT_NO_VIEW", "Document", [
        ("&New Record", "IDM_NEW_RECORD"), ("D&uplicate Record", "IDM_DUPLICATE_RECORD"),
        ("&Delete Record", "IDM_DELETE_RECORD"), None,
        ("&Go to Record...", "IDM_GO_TO_RECORD")]),
    ("IDR_CONTEXT_FORM_OBJECT", "Object", [("&Go to Record...", "IDM_GO_TO_RECORD")]),
    # The action bar's docking menu (a right click between its buttons).
    ("IDR_ACTION_BAR_DOCK_MENU", "Action Bar", [("&Action Bar", "IDM_TOGGLE_ACTION_BAR")]),
    # The sort directions of the field chooser (icons of bitmap 27100).
    ("IDR_MENU_SORT_ORDER", "Sort Order", [("Ascending", 1), ("Descending", 2)]),
    # The calculation kinds of the report assistant's totals (icons of
    # bitmap 27099, in the order of the summary functions).
    ("IDR_MENU_CALCULATIONS", "Calculations", [
        ("Average", 1), ("Count", 2), ("Total", 3), ("Minimum", 4), ("Maximum", 5), ("Standard Deviation", 6),
        ("Variance", 7)]),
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
        ("&New Record", "IDM_NEW_RECORD"), ("D&uplicate Record", "IDM_DUPLICATE_RECORD"),
        ("&Delete Record", "IDM_DELETE_RECORD"), None,
        ("Sort &Ascending", "IDM_SORT_ASCENDING"), ("Sort &Descending", "IDM_SORT_DESCENDING")]),
]


def command_names():
    """The command names of kestrane_commands.h."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "kestrane_commands.h")) as f:
        return set(re.findall(r"^#define (IDM_\w+) ", f.read(), re.M))


KNOWN = command_names()


def command(value):
    """A command as the resource script writes it: a header name, or a
    plain number where the model's entries are not commands (icon
    numbers)."""
    if isinstance(value, int):
        return str(value)
    if value not in KNOWN:
        sys.exit("menu_models.py: %s is not in kestrane_commands.h" % value)
    return value


def quote(text):
    return '"' + text + '\\0"'


def records(items, out, indent):
    for i, item in enumerate(items):
        last = LAST if i == len(items) - 1 else 0
        if item is None:
            out.append("%sDWORD 0x%04X, WORD 0, \"\\0\"," % (indent, SEPARATOR | last))
        elif len(item) == 3:
            text, cmd, sub = item
            out.append("%sDWORD 0x%04X, WORD %s, %s," % (indent, SUBMENU | last, command(cmd), quote(text)))
            records(sub if sub else [("(None)", 0)], out, indent + "    ")
        else:
            text, cmd = item
            out.append("%sDWORD 0x%04X, WORD %s, %s," % (indent, last, command(cmd), quote(text)))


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
