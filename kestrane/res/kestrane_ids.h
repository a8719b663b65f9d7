// String and data ids of KESTRANE's language resource module that the shell
// uses. Shared by the resource script and the code.
//
// Most ids are the program's fixed ones. The few marked "own" are not fixed
// anywhere else and were chosen here, in a range no other text uses.
#pragma once

// Texts.
#define IDS_ARG_SEPARATOR 101 // the argument separator of formula templates
#define IDS_TYPE_NUMBER 144
#define IDS_TYPE_TEXT 145
#define IDS_TYPE_DATE 146
#define IDS_TYPE_TIME 147
#define IDS_TYPE_BOOLEAN 148
#define IDS_TYPE_MEMO 149
#define IDS_TYPE_FORMULA 150
#define IDS_TYPE_PICTURE 151
#define IDS_TYPE_VARIABLE 152
#define IDS_LIST_LAST_AND 163 // joins the last pair of a word list
#define IDS_LIST_LAST_OR 164
#define IDS_COMPANION_PROGRAM 169 // the companion program's file name
#define IDS_UNIT_INCH 274         // suffix of measures in inches
#define IDS_UNIT_CM 276           // suffix of measures in centimetres
#define IDS_MARKER_DATE 640
#define IDS_MARKER_PAGE 641
#define IDS_MARKER_TIME 642
#define IDS_LIB_SPELL 797
#define IDS_LIB_PALETTE 798
#define IDS_PALETTE_HELP_FILE 634 // the help file the palette names
#define IDS_PALETTE_FACE 9960     // the face of the palette's own controls
#define IDS_LIB_MAIL 8294
#define IDS_LIB_DIALER 8295
#define IDS_LIB_BUBBLE 8299
#define IDS_DIALOG_FACE 9959            // default face of the dialog font
#define IDS_LIB_LOAD_FAILED 33357       // "%s" = the library's name
#define IDS_STATUS_ENTRY_MISSING 33356  // the status-bar module lacks an entry
#define IDS_STATUS_LAYOUT_DAMAGED 33359 // own: the status pane layouts are short or missing
#define IDS_KEY_STATUS_BAR 589          // setting: the status bar is shown (default 1)
#define IDS_REGISTRY_KEY 38108          // registry key of the product, sections below it
#define IDS_REGISTRY_PREFIX 38253       // prefix of language-specific registry values
#define IDS_COMPANION_MISSING 32757     // "%s" = the companion program's path

// Own texts.
#define IDS_EMERGENCY_1 29901     // first low-memory text
#define IDS_EMERGENCY_2 29902     // second low-memory text (HandleEmergencyMessages(3))
#define IDS_INTERNAL_ERROR 29903  // "%d" = the id of the missing text
#define IDS_SYSTEM_ERROR 29904    // "%d" = a system error code 1-298
#define IDS_DB_ERROR 29905        // "%d" = a database error without a text of its own
#define IDS_MESSAGE_CAPTION 29906 // caption of the program's message boxes
#define IDS_CONFIRM_DELETE 29907  // "%s" = the document file to delete

// Sections of the settings (texts are the section names).
#define IDS_SECTION_PROGRAM 323
#define IDS_SECTION_PRINTER 376
#define IDS_SECTION_LANGUAGE 415
#define IDS_SECTION_LABEL 768 // "%d" = the stored label's number
#define IDS_SECTION_DATA_ACCESS 39003

// Setting keys (texts are the key names).
#define IDK_DEFAULT_TYPEFACE 340
#define IDK_DEFAULT_LINE_WIDTH 339
#define IDK_CHARACTER_SET 327
#define IDK_COMPANION_DIRECTORY 190 // the companion program's folder
#define IDK_PRINT_PROGRESS_LEFT 373
#define IDK_PRINT_PROGRESS_TOP 374
#define IDK_RECENT_FILE_FIRST 447 // 447-456: the recent files, newest first
#define IDK_RECENT_FILE_LAST 456
#define IDK_LABEL_NAME 769
#define IDK_LABEL_HEIGHT 770
#define IDK_LABEL_WIDTH 771
#define IDK_LABEL_ACROSS 772
#define IDK_LABEL_DOWN 773
#define IDK_LABEL_TOP_MARGIN 774
#define IDK_LABEL_LEFT_MARGIN 775
#define IDK_LABEL_H_GAP 776
#define IDK_LABEL_V_GAP 777
#define IDK_LABEL_CONTINUOUS 778
#define IDK_LABEL_COUNT 779
#define IDK_LABEL_UNIT 780
#define IDK_ENTER_NEXT_FIELD 817
#define IDK_SHORT_DATE_PATTERN 32341
#define IDK_LONG_DATE_PATTERN 12623
#define IDK_TIME_PATTERN 21137
#define IDK_CACHED_FLAGS 32740
#define IDK_DIALOG_FONT 38049
#define IDK_SECONDARY_DIRECTORY 38102
#define IDK_WORK_DIRECTORY 38103
#define IDK_HOST_VALUE 39000

// Data.
#define IDR_CURRENCY_LOCALES 26986

// The application shell's windows.
#define IDS_CHILD_TITLE 16               // title of a new document window (at most 80 characters)
#define IDS_FRAME_TITLE 29908            // own: the main frame's title
#define IDS_RESOURCE_DAMAGED 32769       // a resource is missing or damaged
#define IDS_CANNOT_OPEN 29909            // own: "%s" = a file that could not be opened
#define IDS_NOT_A_DOCUMENT 29910         // own: "%s" = a file that is no document of this program
#define IDS_PASSWORD_DOCUMENT 29911      // own: "%s" = a document protected by a password
#define IDS_BAD_SWITCH 29912             // own: "%s" = an unknown command-line switch
#define IDS_PATH_TOO_LONG 29913          // own: a command-line path longer than the program takes
#define IDS_START_FAILED 29914           // own: "%d" = the data-access library's status at start
#define IDS_RECENT_ENTRY 29915           // own: "&%d %s", a recent file's menu entry
#define IDS_FILE_NOT_FOUND 29918         // own: "%s" = a file to open that does not exist
#define IDS_TABLE_OPEN_FAILED 29919      // own: "%s" = the table file, "%s" = what is wrong (one of the next)
#define IDS_TABLE_OPEN_FAILED_CODE 29920 // own: "%s" = the table file, "%d" = a status without words
#define IDS_STATUS_DAMAGED 29921         // own: a table file whose bytes do not add up
#define IDS_STATUS_NOT_SUPPORTED 29922   // own: a table of a kind the driver does not read
#define IDS_STATUS_BUSY 29923            // own: a table another program holds
#define IDS_STATUS_NO_MEMORY 29924       // own: too little memory
#define IDS_PASSWORD_DAMAGED 29956       // own: "%s" = a document or table whose stored password is unusable
#define IDS_TABLE_RESTRICTED 29957       // own: "%s" = a table the logged-in user may not use
#define IDS_PASSWORD_DAMAGED_RESET 29958 // own: "%s" = a table whose stored password is unusable; Yes removes it
// Where the user is, in the document window's title (own).
#define IDS_MODE_BROWSE 29960
#define IDS_MODE_FIND 29961
#define IDS_MODE_DESIGN 29962
#define IDS_PLACE_RECORD_OF 29963 // "%d" the record shown, "%d" the found set's count
#define IDS_PLACE_RECORD 29964    // "%d" the record shown (the count not known)
#define IDS_PLACE_NEW_RECORD 29965
#define IDS_PLACE_NO_RECORDS 29966
#define IDS_PLACE_FOUND 29967 // "%d" the found set's count, "%d" the table's
#define IDS_PLACE_REQUEST 29968
#define IDS_ABOUT_TEXT 29969   // own: "%s" = the program's version
#define IDS_PLACE_MARKED 29970 // own: "%d" = the records marked
// The program's version, as Help > About shows it.
#define KESTRANE_VERSION_TEXT "1.0" // "%d" the find request shown
#define IDM_MAIN_MENU 28992         // the main frame's menu bar
#define IDR_VIEW_PALETTE 26985      // data: the view palette (16-bit count, three 16-bit components each)
#define IDR_VIEW_VALUES 26992       // data: 32-bit count, then the values (at most 272)
#define IDR_STATUS_LAYOUTS 27000    // data: status pane layouts, rows of 8 bytes (width, pane, style)
// Status pane texts ("%d": numbers; "%s": values with their hundredths).
#define IDS_PANE_FOUND_OF 240 // found count, record count
#define IDS_PANE_FOUND 242    // found count
#define IDS_PANE_MACRO 405    // before the mode
#define IDS_PANE_PREVIEW 406
#define IDS_PANE_CHANGED 407   // after the mode: the record has unwritten changes
#define IDS_PANE_SEPARATOR 408 // between the mode and what follows
#define IDS_PANE_RECORD 410    // the record shown
#define IDS_PANE_NO_RECORD 411 // no record number to show
#define IDS_PANE_UNKNOWN 412   // a count not known yet
#define IDS_PANE_SIZE 8290     // width, height
#define IDS_PANE_POSITION 8291 // left, top

// View settings of a new document window (section 323).
#define IDK_VIEW_SHOW_BOUNDARIES 319
#define IDK_VIEW_SHOW_MARGINS 583
#define IDK_VIEW_SHOW_RULERS 584
#define IDK_VIEW_SHOW_FRAMES 585
#define IDK_VIEW_SNAP_TO_GRID 586
#define IDK_VIEW_DESIGN_DATA 587

// Commands (menus, keys, buttons): kestrane_commands.h.
#include "kestrane_commands.h"

// Drawing styles, typefaces and printers.
#define IDS_FACE_SWISS_1 8200 // preferred faces of family 0x20 (8200 also the default face)
#define IDS_FACE_SWISS_2 8201
#define IDS_FACE_SWISS_3 8202
#define IDS_FACE_ROMAN_1 8210 // preferred faces of family 0x10
#define IDS_FACE_ROMAN_2 8211
#define IDS_FACE_ROMAN_3 8212
#define IDS_FACE_MODERN_1 8214 // preferred faces of family 0x30
#define IDS_FACE_MODERN_2 8215
#define IDS_FACE_MODERN_3 8216
#define IDS_ZOOM_FORMAT 8292          // "%d" = the zoom percentage
#define IDS_BAD_DATA_FONT_SIZE 33170  // the default data font size is out of range
#define IDS_BAD_LABEL_FONT_SIZE 33171 // the default label font size is out of range
#define IDS_PAGE_FULL 29917           // own: "%d" = the most objects a page holds
#define IDS_LIB_PRINTER 29916         // own: the printer-access library's name for 33357
#define IDK_DEFAULT_FILL_COLOUR 335
#define IDK_DEFAULT_LINE_COLOUR 336
#define IDK_DEFAULT_TEXT_COLOUR 337
#define IDK_DEFAULT_SHADOW_COLOUR 338
#define IDK_DEFAULT_FONT_FLAGS 341
#define IDK_DEFAULT_FONT_SIZE 342
#define IDK_DEFAULT_LABEL_TYPEFACE 343
#define IDK_DEFAULT_LABEL_FLAGS 344
#define IDK_DEFAULT_LABEL_SIZE 345
#define IDK_DEFAULTS_WORD 346
#define IDK_DEFAULTS_1 347
#define IDK_DEFAULTS_2 348
#define IDK_DEFAULTS_3 349
#define IDK_DEFAULTS_4 350
#define IDK_DEFAULTS_5 351
#define IDK_DEFAULTS_6 352
// The further keys of a new document's default style (section 323).
#define IDK_STYLE_LINE_STYLE 9750
#define IDK_STYLE_PANEL_LINE_STYLE 9751
#define IDK_STYLE_PANEL_FILL_COLOUR 9752
#define IDK_STYLE_PANEL_LINE_COLOUR 9753
#define IDK_STYLE_PANEL_SHADOW_COLOUR 9754
#define IDK_STYLE_PANEL_LINE_WIDTH 9755
#define IDK_STYLE_PANEL_BORDERS 9756
#define IDK_STYLE_TEXT_COLOUR_2 9757
#define IDK_STYLE_OBJECT_OPTION_1 9758
#define IDK_STYLE_OBJECT_OPTION_2 9759

// Dialog framework: message boxes (controls 101 text, 102 note, 103 icon;
// buttons 1-7 and Help 11), the number entry dialogs (edit 101).
#define IDD_BOX_OK 32605
#define IDD_BOX_ABORT_RETRY_IGNORE 32610
#define IDD_BOX_OK_HELP 32611
#define IDD_BOX_RETRY_CANCEL 32612
#define IDD_BOX_YES_NO_CANCEL 32613
#define IDD_BOX_YES_NO 32614
#define IDD_BOX_OK_CANCEL 32615
#define IDD_NUMBER_WITHOUT_MAXIMUM 32699
#define IDD_NUMBER_WITH_MAXIMUM 32700
#define IDC_BOX_TEXT 101
#define IDC_BOX_NOTE 102
#define IDC_BOX_ICON 103
#define IDC_NUMBER_EDIT 101
#define IDC_HELP_BUTTON 11
#define IDS_LINE_WIDTH_FIRST 395 // 395-404: the line widths of the palette
#define IDS_NUMBER_ABOVE_MAXIMUM 33154
#define IDS_NUMBER_NO_MAXIMUM 33156
#define IDS_MENU_MODEL_MISSING 32770

// Menus: menu models (type 874, written by menu_models.py), the program's
// keys, the texts of the menu code.
#define IDR_MENU_DEFAULT 26450
// The program's menu groups merged into a container's menu bar while a
// served document is active in place (edit, object, help).
#define IDR_MENU_INPLACE_SERVER 26404
#define IDR_MENU_ALTERNATE 26449
#define IDR_CONTEXT_NO_VIEW 26433
#define IDR_CONTEXT_FORM_OBJECT 26432
#define IDR_CONTEXT_GRID 26431
#define IDR_CONTEXT_WORKSHEET 26430 // a table view's rows
// The design view's context menus: by view kind, what was selected (a
// single chart, objects) or nothing (the layout's background).
#define IDR_CONTEXT_DESIGN_CHART 26423
#define IDR_CONTEXT_LABELS_SELECTION 26426
#define IDR_CONTEXT_LABELS 26427
#define IDR_CONTEXT_PAGES_SELECTION 26428
#define IDR_CONTEXT_CHART_SELECTION 26434
#define IDR_CONTEXT_CHART 26435
#define IDR_CONTEXT_PAGES 26437
#define IDR_CONTEXT_COLUMNS_SELECTION 26439
#define IDR_CONTEXT_COLUMNS 26440
#define IDR_CONTEXT_REPORT_SELECTION 26443
#define IDR_CONTEXT_DESIGN 26444
#define IDR_CONTEXT_DESIGN_SELECTION 26447
#define IDR_CONTEXT_FORM 26448
// The same for an object edited in place (by view kind), a selection in a
// report's repeating panel, a report's selected strip, body or panel, and
// a form's selected repeating panel.
#define IDR_CONTEXT_CHART_EDIT 26424
#define IDR_CONTEXT_LABELS_EDIT 26425
#define IDR_CONTEXT_PANEL_SELECTION 26429
#define IDR_CONTEXT_PAGES_EDIT 26436
#define IDR_CONTEXT_COLUMNS_EDIT 26438
#define IDR_CONTEXT_REPORT_AREA 26441
#define IDR_CONTEXT_REPORT_EDIT 26442
#define IDR_CONTEXT_REPEATING_PANEL 26445
#define IDR_CONTEXT_FORM_EDIT 26446
#define IDR_MENU_SORT_ORDER 26407
#define IDR_MENU_CALCULATIONS 26408 // the calculation kinds of the totals page
// The field chooser: its template, panel entries and failure message.
#define IDD_FIELD_CHOOSER 32714
#define IDS_PANEL_TABLE 64
#define IDS_PANEL_NO_TABLE 65
// The report panels a summary field is computed over: 66-74 leading, 75-83
// trailing; in each, three for a left panel, three for a band, three for a
// right panel: every N records (view, N, table), by a field (view, field),
// all records (view, table).
#define IDS_SUMMARY_PANEL_FIRST 66
#define IDS_SUMMARY_PANEL_LAST 83
#define IDS_CHOOSER_FAILED 32716
// The add-field window and the question when it closes in new-fields mode.
#define IDD_ADD_FIELD 32413
#define IDD_ADD_FIELD_CLOSE 32412
// The field picker.
#define IDD_FIELD_PICKER 32411
// The panel grouping dialog.
#define IDD_PANEL_GROUPING 32732
// The repeating panel dialog of the first and of the second kind of view.
#define IDD_REPEATING_PANEL 32763
#define IDD_REPEATING_PANEL_SECOND 32762
// The value-list definition dialog and its titles.
#define IDD_VALUE_LIST 32765
#define IDS_VALUE_LIST_CHECKS 519
#define IDS_VALUE_LIST_RADIOS 520
#define IDS_VALUE_LIST 521
#define IDS_VALUE_LIST_TOO_MANY 32996
#define IDS_VALUE_LIST_OTHER_TABLE 33026
// The value list's lookup: its dialog, title ("%s" the value table) and the
// pair it describes (value field, its field, the looked-up field).
#define IDD_VALUE_LOOKUP 32599
#define IDS_LOOKUP_TITLE 661
#define IDS_LOOKUP_PAIR 9951
#define IDS_CONTEXT_VALUE_LIST 32766  // the field box's context-menu entry
#define IDS_CONTEXT_CHECK_BOXES 32759 // the entries that change how a field is shown
#define IDS_CONTEXT_RADIO_BUTTONS 32761
#define IDS_CONTEXT_FIELD_BOX 32754
// The check-box and radio-button value definition: its templates (radio
// buttons, and check boxes one above), title formats and refusals.
#define IDD_RADIO_VALUES 26399
#define IDD_CHECK_VALUES 26400 // a dialog, not the form resource of this number
#define IDS_CHECK_VALUES_TITLE 658
#define IDS_RADIO_VALUES_TITLE 660
#define IDS_NO_CHECK_VALUES 33027
#define IDS_NO_RADIO_VALUES 33028
// Pictures of the control kit (art/mkcontrols.py).
#define IDB_CHECK_IMAGES 27097
#define IDB_TYPE_ICONS 27098
#define IDB_CALCULATIONS 27099 // the calculation kinds' icons (art/mkcalculations.py)
#define IDB_SORT_ORDER 27100
#define IDB_FOLDERS 576 // directory-list folders: blank, open, closed
#define IDR_MENU_TYPED_DATE 26451
#define IDR_MENU_TYPED_TIME 26452
#define IDR_MENU_TYPED_TEXT 26453
#define IDR_MENU_TYPED_NUMBER 26454
#define IDR_MENU_TYPED_BOOLEAN 26455
#define IDA_PROGRAM_KEYS 30000
#define IDS_MENU_DEFAULT_NAME 309
#define IDS_MENU_ALTERNATE_NAME 177
// The labels of Duplicate View and Delete View by the view's kind (form,
// report, columns, multi-page form, chart, table, worksheet; labels), and
// of the styles entry, which is a worksheet's format painter there.
#define IDS_MENU_DUPLICATE_FORM 608 // 608-614
#define IDS_MENU_DELETE_FORM 615    // 615-621
#define IDS_MENU_DUPLICATE_LABELS 632
#define IDS_MENU_DELETE_LABELS 633
#define IDS_MENU_STYLES 636
#define IDS_MENU_CELL_FORMATS 637
#define IDS_CONTEXT_ENTRY_FIRST 174 // 174-176: the entries 4202-4204 of context menus
#define IDS_MACRO_PLACEHOLDER 8444
#define IDS_KEY_NAME_FIRST 433 // 433-444: "F1".."F12" (321 + key code)
#define IDS_COPY_OBJECTS 638
#define IDS_COPY_RECORD 639
#define IDS_FIND_LABEL_FIRST 9660    // 9660-9669: the find command by view
#define IDS_CONTEXT_TITLE_FIRST 9870 // 9870-9883: the context menu's title by object kind
#define IDS_CONTEXT_LABEL_FIRST 9884 // 9884-9896: the selection entry by object kind
#define IDS_CONTEXT_GROUP_TITLE 9837
#define IDS_CONTEXT_GROUP_LABEL 9836
#define IDS_CONTEXT_OBJECT_SUFFIX 9898 // after an embedded object's type name
#define IDS_CONTEXT_SELECTION 9899     // the selection entry in a menu bar's view submenu
#define IDS_CONTEXT_MANY_TITLE 9882
#define IDS_CONTEXT_MANY_LABEL 9897

// Styles: the built-in style entries, texts and the keys of the settings
// that seed a document's default style (section 323).
#define IDR_BUILTIN_STYLES 26300 // data: 186-byte style entries, ended by an empty name
#define IDS_STYLE_NONE 161
#define IDS_STYLE_DEFAULT_DESCRIPTION 303
#define IDS_STYLE_DEFAULT_NAME 307
#define IDS_STYLE_NEW_BASE 317
#define IDS_STYLE_NAME_COLON 33395
#define IDS_STYLE_NAME_IN_USE 33397
#define IDS_STYLE_DELETE_CONFIRM 33399 // "%s" = the style's name
#define IDS_STYLE_NAME_TOO_LONG 29971  // own: a style name longer than names are kept

// Grids: the marker painted in a cell whose column could not be defined
// (at most three characters: it is loaded into a 4-byte buffer).
#define IDS_GRID_CELL_ERROR 33585
// The grid window's printed page number ("%d" the page), and the label of
// a drag image given no text (at most 32 characters).
#define IDS_GRID_PAGE_FORMAT 35999
#define IDS_DRAG_DEFAULT_LABEL 209
// Grid views: the script events of the current cell (entered, left), the
// refusal of a crosstab too large to show, the question before pasting a
// table of several rows; the settings of the editing keys.
#define IDS_GRID_CELL_ENTERED 33001
#define IDS_GRID_CELL_LEFT 33002
#define IDS_GRID_TOO_LARGE 33599
#define IDS_GRID_PASTE_ROWS 33645
#define IDK_GRID_EDIT_8798 8798
#define IDK_GRID_EDIT_8799 8799

// Views, areas and panels: names, the default paper, the deletion of a
// view. Panel names 84-86 (and 87-89 of trailing bands): a numbered break
// ("%d"), a break by field ("%s") and a fixed band.
#define IDS_PANEL_NUMBERED 84
#define IDS_PANEL_BY_FIELD 85
#define IDS_PANEL_FIXED 86
#define IDS_PANEL_TRAILING_NUMBERED 87
#define IDS_PANEL_TRAILING_BY_FIELD 88
#define IDS_PANEL_TRAILING_FIXED 89
#define IDS_AREA_CONTAINER 592         // a nested container's body
#define IDS_AREA_ROOT 595              // the root container's body; 596-600 areas 1-5
#define IDS_VIEW_COPY_NAME 308         // "%s" = the source view's name
#define IDS_BUTTON_DEFAULT_LABEL 304   // the label of a button drawn without one
#define IDS_VIEW_COPY_NAME_COUNTED 510 // "%d" the counter, "%s" the source's name
#define IDS_DEFAULT_PAPER 560          // a number: 1 Letter, else A4
#define IDS_DELETE_VIEW 32916          // "%s" = the view's name
#define IDS_DELETE_VIEW_MACRO 32920
// The clipboard formats a view can paste, by name; objects that fit no area.
#define IDS_PASTE_OBJECTS 211
#define IDS_PASTE_BITMAP 212
#define IDS_PASTE_PICTURE 213
#define IDS_PASTE_TIFF 214
#define IDS_PASTE_TEXT 215
#define IDS_OBJECTS_REFUSED 8110

// The script host: its messages, the script constants (RCDATA records of a
// value and a NUL-terminated name), the IDE's context menus and icon.
#define IDS_SCRIPT_SERVICES_MISSING 11003 // the scripting services cannot be bound
#define IDS_SCRIPT_RUNTIME_FAILED 11004   // the interpreter or the runtime failed
#define IDS_APPLICATION_NAME 322          // the program's name as scripts read it
#define IDD_SCRIPT_INPUT 26392            // the scripts' input box
#define IDC_SCRIPT_INPUT_TEXT 210         // its entry field
#define IDC_SCRIPT_INPUT_PROMPT 220       // its prompt
#define IDR_SCRIPT_CONSTANT_NAMES 26378   // 32-bit values, also answered by value
#define IDR_MACRO_COMMANDS 26995          // 16-bit pairs: step code (870 + kind), command id
#define IDR_OLD_MACRO_COMMANDS 26994      // 16-bit triples: older command, 870 + kind, word 1
#define IDR_SCRIPT_CONSTANTS_32 26379     // 32-bit values
#define IDR_SCRIPT_CONSTANTS_16 26380     // 16-bit values
#define IDR_SCRIPT_MENU_1 28994
#define IDR_SCRIPT_MENU_2 28995
#define IDI_SCRIPT_FRAME 29987
// Scripts in documents: names, messages and the template chooser.
#define IDS_SCRIPT_CHECK_CAPTION 11002 // caption of the runtime's "cannot go on" box
#define IDS_SCRIPT_NEW_PROCEDURE 11053 // base name of a new procedure ("1" .. "99" follow)
#define IDS_SCRIPT_DATA_NOT_READY 8162 // the document's data is not ready; also asks whether to stop
#define IDS_STORAGE_KEY_TOO_LONG 33004 // an object's name is too long for its scripts
#define IDD_SCRIPT_TEMPLATES 26379     // the script template chooser
#define IDC_SCRIPT_TEMPLATE_LIST 105   // its list of templates
// Code stored in documents: the trust question and its settings, the
// question for a table outside the document's folder, the stop offer of a
// long-running script and the script errors of the confined methods.
#define IDD_DOCUMENT_TRUST 26395        // "This document contains scripts. Run them?"
#define IDC_TRUST_TEXT 100              // its question, naming the document
#define IDC_TRUST_ALWAYS 101            // "Always trust this document"
#define IDS_TRUST_QUESTION 11060        // "%s" = the document's path
#define IDS_TRUST_SECTION 11061         // settings section of the remembered answers
#define IDK_DOCUMENT_SCRIPTS 11062      // program setting: 0 turns document code off
#define IDS_TRUST_OUTSIDE_TABLE 11063   // "%s" the document, "%s" the table file
#define IDS_SCRIPT_STILL_RUNNING 11064  // the stop offer after the time limit
#define IDS_DELETE_OUTSIDE_FOLDER 11065 // script error: DeleteFile outside the folder
#define IDS_COMMAND_NOT_ENABLED 11066   // script error: DoMenuCommand of a grey command

// The word that marks a template's description line (template list file).
#define IDS_TEMPLATE_DESCRIPTION_KEY 40300
// Document information: SecondText of documents before it was stored.
#define IDS_OLD_SECOND_TEXT 9
// The main window's chrome: the action bar (layouts of type 10: records of
// command, kind, image flag and label text; art/mkchrome.py draws the
// strips), bubble help, the splash screen and the about box.
#define IDR_ACTION_BAR_DOCK_MENU 26422 // menu model: the action bar's docking menu
#define IDR_ACTION_TAB_ORDER 26977
#define IDR_ACTION_FIND_MACRO 26978
#define IDR_ACTION_FIND 26979
#define IDR_ACTION_BROWSE 26980
#define IDB_ACTION_TAB_ORDER 27197
#define IDB_ACTION_FIND_MACRO 27198
#define IDB_ACTION_BROWSE 27199
#define IDB_ACTION_FIND 27200
#define IDS_ACTION_COMBO_WIDTH 13 // the named-find box's width and drop-down height in pixels
#define IDS_BAR_LABEL_FACE 8200   // also the face of the bar's labels and controls
#define IDS_KEY_ACTION_BAR 32710  // setting: "1" shown, "0" hidden
#define IDS_KEY_ACTION_DOCK 32711 // setting: where the bar docks ("TOP")
// The icon bars: the button table (rows of 28 bytes), the bar files'
// sub-folder, the context bar's definition and the context names.
#define IDR_ICON_BUTTONS 26991
#define IDS_BAR_SUBFOLDER 9150
#define IDS_CONTEXT_BAR_NAME 818
#define IDS_CONTEXT_NAME_FIRST 35000   // 35000 + context number, none for 4 and 9
#define IDS_BAR_PATH_TOO_LONG 33700    // a bar file's path is longer than 259 characters
#define IDS_FORM_CONTAINERS_FULL 33623 // %d: the most child containers a form's body holds
// The form shown as a dialog: its template (the view window and the page
// tabs are made at run time) and the text of an unnamed page's tab.
#define IDD_FORM_DIALOG 31020
#define IDS_FORM_PAGE_TAB 33624   // %d: the page number, from 1
#define IDK_ICON_BAR_DOCK 377     // section 376: where the main bars dock
#define IDK_ICON_TYPE 378         // section 376: the icon type (2 or 3)
#define IDK_DRAWING_BAR_PLACE 841 // section 376: "left,top,right,bottom" of the floating drawing bar
#define IDS_BUBBLE_FACE 644
#define IDK_BUBBLE_HELP 843          // setting: bubbles on (default 1)
#define IDS_NAMED_FIND_NOTHING 33021 // a named find chosen from the action bar found nothing
#define IDD_ABOUT 32764
#define IDB_ABOUT 27496
#define IDD_SPLASH 32722
#define IDB_SPLASH 27989
#define IDS_SPLASH_VERSION 38106
#define IDS_SPLASH_LINE_FIRST 38112 // 38112-38117
#define IDS_UI_FACE_KEY 38049
#define IDS_ACTION_LAYOUT_DAMAGED 33361 // own: an action-bar layout without its end record
#define IDS_PANE_NUMBER 409             // a plain number (a record or page)
#define IDS_PANE_LIST 593               // the record pane of a view shown as a list
