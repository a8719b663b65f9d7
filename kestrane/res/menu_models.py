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
# Documents opened from and saved to the network location of the network
# library. (A view saved as HTML to the network comes with the program's
# HTML save of views.)
NETWORK = ("Net&work", "IDM_ORDINARY_MENU", [
    ("&Open from Network...", "IDM_NET_OPEN"), ("&Save to Network...", "IDM_NET_SAVE"), None,
    ("Network O&ptions...", "IDM_NET_OPTIONS")])
# Team mail through the mail runtime: the current view or document sent,
# a routed document passed to its next recipient, its routing list made,
# the user's mail read or asked for; a groupware database replicated with
# a server (grey without a groupware bridge).
MAIL = ("&Mail", "IDM_ORDINARY_MENU", [
    ("&Send...", "IDM_MAIL_SEND"), ("&Pass On", "IDM_MAIL_PASS_ON"), ("&Route...", "IDM_MAIL_ROUTE"), None,
    ("Read &Mail", "IDM_MAIL_READ"), ("&Check for Mail", "IDM_MAIL_CHECK"), None,
    ("Replicate &Groupware Database...", "IDM_GROUPWARE_REPLICATE")])
FILE = ("&File", "IDM_ORDINARY_MENU", [
    ("&New", "IDM_FILE_NEW"), ("New from &Template...", "IDM_FILE_NEW_FROM_TEMPLATE"),
    ("New Document...", "IDM_FILE_NEW_DOCUMENT"),    ("New Data&base...", "IDM_FILE_NEW_DATABASE"), ("&Open...\\tCtrl+O", "IDM_FILE_OPEN"),
    ("&Query Assistant...", "IDM_QUERY_ASSISTANT"), ("&Close", "IDM_FILE_CLOSE"),
    ("&Save\\tCtrl+S", "IDM_FILE_SAVE"), ("Save &As...", "IDM_FILE_SAVE_AS"),
    ("Save as &HTML...", "IDM_SAVE_AS_HTML"), ("Document In&formation...", "IDM_DOCUMENT_INFO"), NETWORK, MAIL, None,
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
    ("&Field...", "IDM_INSERT_FIELD_MARKER"), ("&Object...", "IDM_INSERT_OBJECT"), ("Li&nks...", "IDM_EDIT_LINKS")])
# Edit works on the field being edited (the edit control does the work).
EDIT = ("&Edit", "IDM_ORDINARY_MENU", [
    ("&Undo\\tCtrl+Z", "IDM_EDIT_UNDO"), None, ("Cu&t\\tCtrl+X", "IDM_EDIT_CUT"),
    ("&Copy\\tCtrl+C", "IDM_EDIT_COPY"), ("&Paste\\tCtrl+V", "IDM_EDIT_PASTE"), ("Cle&ar", "IDM_EDIT_CLEAR"), None,
    ("Select A&ll\\tCtrl+A", "IDM_EDIT_SELECT_ALL"), INSERT, None, ("&Duplicate View", "IDM_DUPLICATE_VIEW"),
    ("Pr&eferences...", "IDM_PREFERENCES"), ("Pri&vileges...", "IDM_PRIVILEGES"), ("&Menu Bars...", "IDM_MENU_LISTS"),
    ("&Find and Replace...\\tCtrl+H", "IDM_FIND_REPLACE"), ("&Revert Record", "IDM_REVERT_RECORD"),
    ("Paste &Special...", "IDM_PASTE_SPECIAL"),
    ("Chec&k Spelling...", "IDM_SPELL_CHECK")])
# A worksheet's crosstab: totals of the selected rows or columns and the
# selection of its header bands; a plain worksheet's formula column.
CROSSTAB = ("&Crosstab", "IDM_ORDINARY_MENU", [
    ("Add &Row Totals", "IDM_CROSSTAB_ROW_TOTALS"), ("Add &Column Totals", "IDM_CROSSTAB_COLUMN_TOTALS"),
    ("Select &Bands", "IDM_CROSSTAB_SELECT_BANDS"), ("Select Band &Item", "IDM_CROSSTAB_BAND_ITEM"), None,
    ("Add &Formula Column...", "IDM_ADD_FORMULA_COLUMN")])
RECORDS = ("&Records", "IDM_ORDINARY_MENU", [
    ("&First Record\\tCtrl+Home", "IDM_FIRST_RECORD"), ("&Previous Record\\tCtrl+PgUp", "IDM_PREVIOUS_RECORD"),
    ("Ne&xt Record\\tCtrl+PgDn", "IDM_NEXT_RECORD"), ("&Last Record\\tCtrl+End", "IDM_LAST_RECORD"),
    ("&Go to Record...", "IDM_GO_TO_RECORD"), None,
    ("&New Record\\tCtrl+N", "IDM_NEW_RECORD"), ("D&uplicate Record\\tCtrl+D", "IDM_DUPLICATE_RECORD"),
    ("&Delete Record\\tCtrl+Del", "IDM_DELETE_RECORD"), ("Delete &Found Records", "IDM_DELETE_FOUND_RECORDS"), None,
    ("F&ill Field...", "IDM_FILL_FIELD"), ("Import Pic&ture...", "IDM_IMPORT_PICTURE"),
    ("Exp&ort Picture...", "IDM_EXPORT_PICTURE_FILE"), None,
    ("&Enter Record", "IDM_ENTER_RECORD"), ("&Refresh", "IDM_REFRESH_DATA"), None, CROSSTAB])
# The operators a find request takes into its current cell or field; Formula
# opens the formula dialog on the expression there.
OPERATORS = ("&Operators", "IDM_ORDINARY_MENU", [
    ("&Equal\\t=", "IDM_FIND_OP_EQUAL"), ("&Not Equal\\t<>", "IDM_FIND_OP_NOT_EQUAL"),
    ("&Less Than\\t<", "IDM_FIND_OP_LESS"), ("&Greater Than\\t>", "IDM_FIND_OP_GREATER"),
    ("Less or E&qual\\t<=", "IDM_FIND_OP_LESS_EQUAL"), ("Greater or Eq&ual\\t>=", "IDM_FIND_OP_GREATER_EQUAL"),
    ("&Range\\t...", "IDM_FIND_OP_RANGE"), ("&Any Characters\\t*", "IDM_FIND_OP_ANY_CHARACTERS"),
    ("One &Character\\t?", "IDM_FIND_OP_ONE_CHARACTER"), ("&Or\\tlist separator", "IDM_FIND_OP_OR"),
    ("An&d\\t&&", "IDM_FIND_OP_AND"), ("Operator &~", "IDM_FIND_OP_TILDE"), ("Operator &^", "IDM_FIND_OP_CARET"),
    ("Operator &?=", "IDM_FIND_OP_QUERY_EQUAL"), ("Operator &@", "IDM_FIND_OP_AT"),
    ("&Formula...", "IDM_FIND_OP_FORMULA")])
FIND = ("F&ind", "IDM_ORDINARY_MENU", [
    ("&Find\\tCtrl+F", "IDM_FIND"), ("Find A&ssistant...", "IDM_FIND_ASSISTANT"), ("&Modify Last Find", "IDM_FIND_STORED"),
    ("Find by Selected &Values", "IDM_FIND_SELECTED_VALUES"),
    ("Show &All Records", "IDM_SHOW_ALL_RECORDS"), None, ("&Named Finds and Sorts...", "IDM_NAMED_FINDS"),
    None, OPERATORS])
SORT = ("&Sort", "IDM_ORDINARY_MENU", [
    ("&Sort...", "IDM_SORT_DIALOG"), ("Sort &Ascending", "IDM_SORT_ASCENDING"),
    ("Sort &Descending", "IDM_SORT_DESCENDING")])
# The design view's tools until the tool bars come.
TOOLS = ("&Tools", "IDM_ORDINARY_MENU", [
    ("&Pointer", "IDM_TOOL_POINTER"), ("&Text\\tCtrl+Shift+2", "IDM_TOOL_TEXT"),
    ("&Rectangle\\tCtrl+Shift+4", "IDM_TOOL_RECTANGLE"), ("&Ellipse\\tCtrl+Shift+3", "IDM_TOOL_ELLIPSE"),
    ("R&ounded Rectangle\\tCtrl+Shift+5", "IDM_TOOL_ROUND_RECT"), ("&Line\\tCtrl+Shift+1", "IDM_TOOL_LINE"),
    ("&Field\\tCtrl+Shift+6", "IDM_TOOL_FIELD"), ("&Button\\tCtrl+Shift+0", "IDM_TOOL_BUTTON"),
    ("&Check Box\\tCtrl+Shift+8", "IDM_TOOL_CHECK_BOX"), ("Ra&dio Buttons\\tCtrl+Shift+7", "IDM_TOOL_RADIO_BUTTONS"),
    ("P&icture Field\\tCtrl+Shift+9", "IDM_TOOL_PICTURE_FIELD"), ("C&hart", "IDM_TOOL_CHART")])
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
    ("Ta&b Order", "IDM_TAB_ORDER_DISPLAY"), ("Layout with Record &Data", "IDM_VIEW_REDRAW"), None,
    ("Re&vert Tab Order", "IDM_TAB_ORDER_REVERT"), ("Leave Tab Order", "IDM_TAB_ORDER_CANCEL"),
    ("Clear Tab Order", "IDM_TAB_ORDER_CLEAR"),
    ("In Tab Order", "IDM_TAB_ORDER_MEMBER"), ("Drop Cell Formats", "IDM_END_FIELD_DRAG")])
# The design view's strips above and below the body, and those of the
# first page.
STRIPS = ("&Header and Footer", "IDM_ORDINARY_MENU", [
    ("&Top Strip", "IDM_TOP_STRIP"), ("&Bottom Strip", "IDM_BOTTOM_STRIP"),
    ("&First Page Strips", "IDM_FIRST_PAGE_STRIPS"), ("First Page Strips &Off", "IDM_FIRST_PAGE_STRIPS_OFF")])
# Options of the selected objects (or, without a selection, of the area).
OPTIONS = ("Object Options", "IDM_ORDINARY_MENU", [
    ("&Don't Print", "IDM_TOGGLE_NO_PRINT"), ("&Grow with Record", "IDM_TOGGLE_GROW"),
    ("&Shrink with Record", "IDM_TOGGLE_SHRINK"), ("&Can Grow", "IDM_TOGGLE_CAN_GROW"), None,
    ("&Flow Layout", "IDM_FLOW_LAYOUT"), ("Text &Boundaries", "IDM_TEXT_BOUNDARIES"),
    ("&Hide Text Boundaries", "IDM_TEXT_BOUNDARIES_OFF")])
# Summaries of the selected fields placed in the report's panels, and new
# summary panels, panels and repeating panels, a picture object from a file
# and the views of another document (design; in browse the same commands
# import into a picture field and import records).
SUMMARY = ("Summar&y", "IDM_ORDINARY_MENU", [
    ("&Average", "IDM_SUMMARY_AVERAGE"), ("&Count", "IDM_SUMMARY_COUNT"), ("&Total", "IDM_SUMMARY_TOTAL"),
    ("M&inimum", "IDM_SUMMARY_MINIMUM"), ("Ma&ximum", "IDM_SUMMARY_MAXIMUM"),
    ("Standard &Deviation", "IDM_SUMMARY_DEVIATION"), ("&Variance", "IDM_SUMMARY_VARIANCE"),
    ("&Net Present Value", "IDM_SUMMARY_PRESENT_VALUE"), None,
    ("Leading Summar&y Panel", "IDM_LEADING_PANEL"), ("T&railing Summary Panel", "IDM_TRAILING_PANEL"), None,
    ("Add &Panel...", "IDM_ADD_PANEL"), ("Add R&epeating Panel...", "IDM_ADD_REPEATING_PANEL"),
    ("Insert Pict&ure...", "IDM_IMPORT_PICTURE"), ("Import &Views...", "IDM_IMPORT_VIEWS")])
VIEW = ("&View", "IDM_ORDINARY_MENU", [
    ("&Views", "IDM_VIEWS", []), None, ("&Browse\\tCtrl+B", "IDM_BROWSE_MODE"), ("&Design\\tCtrl+G", "IDM_DESIGN_MODE"), TOOLS,
    ARRANGE, SUMMARY,
    ("Show &Grid", "IDM_SHOW_GRID"), None,
    ("Ne&xt Page", "IDM_NEXT_FORM_PAGE"), ("&Previous Page", "IDM_PREVIOUS_FORM_PAGE"),
    ("I&nsert Page", "IDM_INSERT_FORM_PAGE"), ("D&uplicate Page", "IDM_DUPLICATE_FORM_PAGE"),
    ("D&elete Page", "IDM_DELETE_FORM_PAGE"), None,
    ("I&con Bars", "IDM_TOGGLE_ICON_BARS"), ("Drawing Tool&s", "IDM_TOGGLE_DRAWING_BAR"), None,
    ("Zoom &In", "IDM_ZOOM_IN"), ("Zoom &100%", "IDM_ZOOM_HUNDRED"), ("Zoom &Out", "IDM_ZOOM_OUT"), None,
    ("New For&m...", "IDM_NEW_FORM"), ("New &Report...", "IDM_NEW_REPORT"), ("New Mailing Labels...", "IDM_NEW_COLUMNS"), ("New Form Letter...", "IDM_NEW_LETTER"), ("New &Worksheet...", "IDM_NEW_WORKSHEET"), ("New &Crosstab...", "IDM_NEW_TABLE_VIEW"), ("New Chart...", "IDM_NEW_CHART"), ("&Field List", "IDM_FIELD_LIST"), None,
    ("Pa&lette\\tF8", "IDM_PALETTE"), ("Ob&ject Properties\\tShift+F8", "IDM_PALETTE_OBJECT_PAGE"),
    ("Co&mmon Properties\\tCtrl+F8", "IDM_PALETTE_COMMON_PAGE"),
    ("Design P&roperties\\tCtrl+Shift+F8", "IDM_PALETTE_DESIGN_PAGE"), None, STRIPS, OPTIONS, None,
    ("Preview\\tCtrl+U", "IDM_PREVIEW_MODE"), ("Next View\\tCtrl+Shift+PgDn", "IDM_NEXT_VIEW"),
    ("Previous View\\tCtrl+Shift+PgUp", "IDM_PREVIOUS_VIEW"), ("Delete View", "IDM_DELETE_VIEW"),
    ("Zoom Again", "IDM_ZOOM_AGAIN"), None, ("Action Bar", "IDM_TOGGLE_ACTION_BAR"),
    ("Status Bar", "IDM_VIEW_STATUS_BAR")])
# The Window menu's submenu id makes the MDI client list its windows below.
WINDOW = ("&Window", "IDM_WINDOW_MENU", [
    ("&Cascade", "IDM_WINDOW_CASCADE"), ("&Tile", "IDM_WINDOW_TILE"), ("&Arrange Icons", "IDM_WINDOW_ARRANGE")])
HELP = ("&Help", "IDM_ORDINARY_MENU", [("&About Kestrane...", "IDM_HELP_ABOUT")])
# The document's scripts in their editor; its macros: listed, defined,
# run and turned into scripts.
# Record Macro reads "Stop Recording" while the recorder records.
SCRIPT = ("S&cript", "IDM_ORDINARY_MENU", [
    ("Script E&ditor", "IDM_SCRIPT_EDITOR"), None,
    ("R&ecord Macro...", "IDM_RECORD_MACRO"), ("&Macros...", "IDM_MACROS_DIALOG"), None,
    ("Dial a Num&ber...", "IDM_DIAL")])

# Context menus of the design view. A model names what the right click
# was on: a selection's model starts with its selection entry (the palette
# command, retitled with what is selected) and a separator; the program
# inserts Cut, Copy, Paste and a separator after them. A background's model
# starts with the palette, then the same insert.
SELECTION_ARRANGE = ("Arrang&e", "IDM_ORDINARY_MENU", [
    ("Bring to &Front", "IDM_BRING_TO_FRONT"), ("Send to Bac&k", "IDM_SEND_TO_BACK"),
    ("Move For&ward", "IDM_MOVE_FORWARD"), ("Move Backw&ard", "IDM_MOVE_BACKWARD"), None,
    ("Align &Left", "IDM_ALIGN_LEFT"), ("Align &Centre", "IDM_ALIGN_CENTRE"), ("Align &Right", "IDM_ALIGN_RIGHT"),
    ("Align &Top", "IDM_ALIGN_TOP"), ("Align &Middle", "IDM_ALIGN_MIDDLE"), ("Align B&ottom", "IDM_ALIGN_BOTTOM"),
    None, ("&Group", "IDM_GROUP"), ("&Ungroup", "IDM_UNGROUP")])
SELECTION_HEAD = [("Selected &Object", "IDM_PALETTE"), None, ("Cle&ar", "IDM_CLEAR"), None, SELECTION_ARRANGE]
SELECTION_TAIL = [
    None, ("Displa&y Format...", "IDM_DISPLAY_FORMAT"), ("Style&s...", "IDM_STYLE_DIALOG"),
    ("New Style from Selectio&n...", "IDM_NEW_STYLE_FROM_SELECTION"), ("For&mat Painter", "IDM_FORMAT_PAINTER"),
    None, ("In Ta&b Order", "IDM_TAB_ORDER_MEMBER"), ("Object Options", "IDM_ORDINARY_MENU", OPTIONS[2]),
    ("Object Propert&ies\\tShift+F8", "IDM_PALETTE_OBJECT_PAGE")]
SELECTION_SORT = [None, ("Sort Ascendin&g", "IDM_SORT_ASCENDING"), ("Sort &Descending", "IDM_SORT_DESCENDING")]
SELECTION_SUMMARY = [("S&ummary", "IDM_ORDINARY_MENU", SUMMARY[2][:8])]
BACKGROUND_HEAD = [("Pa&lette\\tF8", "IDM_PALETTE"), None, ("Select &All", "IDM_SELECT_ALL"), None,
                   ("T&ools", "IDM_ORDINARY_MENU", TOOLS[2])]
BACKGROUND_TAIL = [
    None, ("Add Pa&nel...", "IDM_ADD_PANEL"), ("Add &Repeating Panel...", "IDM_ADD_REPEATING_PANEL"),
    ("Insert Pict&ure...", "IDM_IMPORT_PICTURE"), STRIPS, None, ("Show &Grid", "IDM_SHOW_GRID"),
    ("Ta&b Order", "IDM_TAB_ORDER_DISPLAY"), ("Layout with Record &Data", "IDM_VIEW_REDRAW"),
    ("Text Boundar&ies", "IDM_TEXT_BOUNDARIES"), None,
    ("Design Propertie&s\\tCtrl+Shift+F8", "IDM_PALETTE_DESIGN_PAGE")]
BACKGROUND_PANELS = [None, ("Leading Summar&y Panel", "IDM_LEADING_PANEL"),
                     ("Trailing Su&mmary Panel", "IDM_TRAILING_PANEL")]
# A table view's rows: the records, their sort, the finds of their values.
TABLE_VIEW = [
    ("&New Record\\tCtrl+N", "IDM_NEW_RECORD"), ("D&uplicate Record\\tCtrl+D", "IDM_DUPLICATE_RECORD"),
    ("&Delete Record\\tCtrl+Del", "IDM_DELETE_RECORD"), None,
    ("Sort &Ascending", "IDM_SORT_ASCENDING"), ("Sort D&escending", "IDM_SORT_DESCENDING"),
    ("Find by Selected &Values", "IDM_FIND_SELECTED_VALUES"), None, ("&Fill Field...", "IDM_FILL_FIELD"),
    ("&Insert", "IDM_ORDINARY_MENU", INSERT[2][:3])]

# An object edited in place (a text): the markers it takes and the finds
# in its text.
EDITED_OBJECT = [
    ("Pa&lette\\tF8", "IDM_PALETTE"), None, ("Current &Date", "IDM_INSERT_DATE"), ("Current Ti&me", "IDM_INSERT_TIME"),
    ("Page &Number", "IDM_INSERT_PAGE_NUMBER"), ("&Field...", "IDM_INSERT_FIELD_MARKER"), None,
    ("Find and &Replace...\\tCtrl+H", "IDM_FIND_REPLACE"), None,
    ("Object Propert&ies\\tShift+F8", "IDM_PALETTE_OBJECT_PAGE")]
# A report's selected strip, body or panel, and a form's selected repeating
# panel: the options of the area and the panels beside it.
REPORT_AREA = [
    ("Pa&lette\\tF8", "IDM_PALETTE"), None, ("Area &Options", "IDM_ORDINARY_MENU", OPTIONS[2][:4]), None,
    ("Add Pa&nel...", "IDM_ADD_PANEL"), ("Leading Summar&y Panel", "IDM_LEADING_PANEL"),
    ("Trailing Su&mmary Panel", "IDM_TRAILING_PANEL"), STRIPS, None,
    ("Design Propertie&s\\tCtrl+Shift+F8", "IDM_PALETTE_DESIGN_PAGE")]
REPEATING_PANEL = [
    ("Pa&lette\\tF8", "IDM_PALETTE"), None, ("Area &Options", "IDM_ORDINARY_MENU", OPTIONS[2][:4]), None,
    ("Add &Repeating Panel...", "IDM_ADD_REPEATING_PANEL"), ("Ta&b Order", "IDM_TAB_ORDER_DISPLAY"),
    ("Layout with Record &Data", "IDM_VIEW_REDRAW"), None,
    ("Design Propertie&s\\tCtrl+Shift+F8", "IDM_PALETTE_DESIGN_PAGE")]

CONTEXT_MODELS = [
    ("IDR_CONTEXT_DESIGN_CHART", "Chart", SELECTION_HEAD[:2] + [("C&hart Data...", "IDM_CHART_DATA"), None] +
     SELECTION_HEAD[2:] + SELECTION_TAIL),
    ("IDR_CONTEXT_LABELS_SELECTION", "Objects", SELECTION_HEAD + SELECTION_TAIL),
    ("IDR_CONTEXT_LABELS", "Labels", BACKGROUND_HEAD + BACKGROUND_TAIL),
    ("IDR_CONTEXT_PAGES_SELECTION", "Objects", SELECTION_HEAD + SELECTION_TAIL),
    ("IDR_CONTEXT_WORKSHEET", "Table", TABLE_VIEW),
    ("IDR_CONTEXT_CHART_SELECTION", "Objects", SELECTION_HEAD + SELECTION_TAIL),
    ("IDR_CONTEXT_CHART", "Chart", BACKGROUND_HEAD + BACKGROUND_TAIL),
    ("IDR_CONTEXT_PAGES", "Pages", BACKGROUND_HEAD + BACKGROUND_TAIL),
    ("IDR_CONTEXT_COLUMNS_SELECTION", "Objects", SELECTION_HEAD + SELECTION_SUMMARY + SELECTION_TAIL + SELECTION_SORT),
    ("IDR_CONTEXT_COLUMNS", "Columns", BACKGROUND_HEAD + BACKGROUND_TAIL + BACKGROUND_PANELS),
    ("IDR_CONTEXT_REPORT_SELECTION", "Objects",
     SELECTION_HEAD + SELECTION_SUMMARY + SELECTION_TAIL + SELECTION_SORT),
    ("IDR_CONTEXT_DESIGN", "Layout", BACKGROUND_HEAD + BACKGROUND_TAIL),
    ("IDR_CONTEXT_DESIGN_SELECTION", "Objects", SELECTION_HEAD + SELECTION_TAIL),
    ("IDR_CONTEXT_FORM", "Form", BACKGROUND_HEAD + BACKGROUND_TAIL),
    ("IDR_CONTEXT_CHART_EDIT", "Text", EDITED_OBJECT),
    ("IDR_CONTEXT_LABELS_EDIT", "Text", EDITED_OBJECT),
    ("IDR_CONTEXT_PANEL_SELECTION", "Panel Objects",
     SELECTION_HEAD + SELECTION_SUMMARY + SELECTION_TAIL + SELECTION_SORT),
    ("IDR_CONTEXT_PAGES_EDIT", "Text", EDITED_OBJECT),
    ("IDR_CONTEXT_COLUMNS_EDIT", "Text", EDITED_OBJECT),
    ("IDR_CONTEXT_REPORT_AREA", "Area", REPORT_AREA),
    ("IDR_CONTEXT_REPORT_EDIT", "Text", EDITED_OBJECT),
    ("IDR_CONTEXT_REPEATING_PANEL", "Repeating Panel", REPEATING_PANEL),
    ("IDR_CONTEXT_FORM_EDIT", "Text", EDITED_OBJECT),
]

MODELS = [
    ("IDR_MENU_DEFAULT", "Default", [FILE, EDIT, RECORDS, FIND, SORT, VIEW, SCRIPT, WINDOW, HELP]),
    ("IDR_MENU_ALTERNATE", "Data Source", [FILE, EDIT, RECORDS, FIND, SORT, VIEW, SCRIPT, WINDOW, HELP]),
    # A served document active in place in a container: the program's
    # groups around the container's (edit, object, help).
    ("IDR_MENU_INPLACE_SERVER", "In Place", [EDIT, RECORDS, HELP]),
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
] + CONTEXT_MODELS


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
