// The program's command ids: the ids of menu entries and keys, and the
// commands windows send each other (WM_COMMAND, or the program command
// message 1058 with the id in its word parameter). One id, one name: every
// subsystem uses these. Shared by the resource scripts (through
// kestrane_ids.h) and the code, so plain macros.
//
// Most ids are the program's fixed ones. The few marked "own" are not fixed
// anywhere else and were chosen here, in a range no other command uses.
#pragma once

// The main menu of the resource script (own ids unless the comment says
// otherwise).
#define IDM_FILE_OPEN 1001
#define IDM_FILE_CLOSE 1002
#define IDM_FILE_SAVE 1003
#define IDM_FILE_NEW 1004               // an empty untitled document
#define IDM_FILE_NEW_FROM_TEMPLATE 1007 // a new document made from a template
#define IDM_FILE_NEW_DOCUMENT 1008      // the welcome dialog on its new-document page
#define IDM_FILE_SAVE_AS 1006           // the document under a name the user chooses
#define IDM_FILE_PRINT 941              // the program's print command
#define IDM_FILE_EXIT 1005
#define IDM_RECENT_FIRST 1050 // 1050-1054: the recent files
#define IDM_RECENT_LAST 1054
#define IDM_EDIT_UNDO 1101
#define IDM_EDIT_CUT 1102
#define IDM_EDIT_COPY 1103
#define IDM_EDIT_PASTE 1104
#define IDM_EDIT_CLEAR 1105
#define IDM_EDIT_SELECT_ALL 1106
#define IDM_VIEW_BROWSE 1201
#define IDM_VIEW_DESIGN 1202
#define IDM_VIEW_FIND 1203
#define IDM_VIEW_STATUS_BAR 1529 // the program's status-bar command
// The script IDE of the current document (the main frame's Script menu);
// the IDE frame's own commands (1280-1449) are in kestrane_script_ide_ids.h.
#define IDM_SCRIPT_EDITOR 1279
#define IDM_RECORD_MACRO 1020  // starts the macro recorder, or stops it
#define IDM_MACROS_DIALOG 1210 // the Macros dialog (the document's macros)
#define IDM_DIAL 1040          // dials the focus field's number, or one typed
#define IDM_WINDOW_CASCADE 1401
#define IDM_WINDOW_TILE 1402
#define IDM_WINDOW_ARRANGE 1403
#define IDM_HELP_ABOUT 1501 // the program's name and version

// Printing: the two more print commands that menus and buttons carry act
// like IDM_FILE_PRINT (the command's lParam is the mode).
#define IDM_FILE_PRINT_2 1011
#define IDM_PAGE_SETUP 1012 // the current view's page set-up
#define IDM_FILE_PRINT_3 1017

// The main frame's own commands.
#define IDM_CONTEXT_1504 1504 // a context menu's entry; the selection's entries are inserted after it
#define IDM_CONTEXT_1539 1539 // the same
#define IDM_PALETTE 1540      // brings the properties palette up to date (with message 1058: code in the high word)
#define IDM_PALETTE_OBJECT_PAGE 4346  // the palette on the page of the selected objects
#define IDM_PALETTE_COMMON_PAGE 5547  // the palette on its common page
#define IDM_TOGGLE_ICON_BARS 1542     // the frame's child 1542 too
#define IDM_TOGGLE_DRAWING_BAR 1541   // the drawing tools' floating bar
#define IDM_TOGGLE_ACTION_BAR 1042    // shows or hides the action bar (its docking menu)
#define IDM_LAST_DOCUMENT_CLOSED 1550 // posted by the last document window that closes
#define IDM_HELP_COMMAND 2007         // help (the high word of lParam may carry a help context)
#define IDM_QUERY_ASSISTANT 2010      // the query assistant
#define IDM_NAMED_FINDS 2012          // the named find and sort list

// Menu models: the separator, the submenus that are filled when they open,
// the macro entries.
#define IDM_SEPARATOR 940
#define IDM_VIEWS 799 // the Views submenu; to a layout-kind view window: show the view list (its grid again)
#define IDM_MACROS_MENU 851
#define IDM_WINDOW_MENU 857
#define IDM_ORDINARY_MENU 858 // a submenu whose entries are its own (no behaviour of its own)
#define IDM_RECENT_MENU 859
#define IDM_VIEW_MENU 867
#define IDM_ROUTING_MENU 869
#define IDM_MACRO_PLACEHOLDER 2008 // the entry of a deleted macro
#define IDM_MACRO_FIRST 5700       // 5700-5955: macro number id - 5700
#define IDM_MACRO_MORE 5956
#define IDM_OBJECT_VERB_FIRST 7000 // 7000-7099: the verbs of an embedded object

// Edit commands.
#define IDM_UNDO 4201
#define IDM_CUT 4202  // context menus' entries 4202-4204 carry texts 174-176
#define IDM_COPY 4203 // relabelled: copy the objects or the record
#define IDM_PASTE 4204
#define IDM_SELECT_ALL 4205 // in a record: marks the record
#define IDM_CLEAR 4211
#define IDM_FIND_REPLACE 4216 // find and replace in the text of the view
// The design view's Arrange commands: alignment of the selection (left,
// horizontal centres, right, top, vertical centres, bottom) and its place
// in the drawing order.
#define IDM_ALIGN_LEFT 4272
#define IDM_ALIGN_CENTRE 4273
#define IDM_ALIGN_RIGHT 4274
#define IDM_ALIGN_TOP 4275
#define IDM_ALIGN_MIDDLE 4276
#define IDM_ALIGN_BOTTOM 4277
#define IDM_BRING_TO_FRONT 4601
#define IDM_SEND_TO_BACK 4602
#define IDM_MOVE_FORWARD 4603
#define IDM_MOVE_BACKWARD 4604
#define IDM_GROUP 4605
#define IDM_UNGROUP 4606
#define IDM_PALETTE_DESIGN_PAGE 4607 // design: the palette on its design page
#define IDM_TAB_ORDER_DISPLAY 4505   // design: the tab order's badges shown or hidden
#define IDM_ADD_PANEL 4506           // design: a panel of the body container
#define IDM_ADD_REPEATING_PANEL 4508 // design: a repeating panel of fields
#define IDM_VALUE_LIST 4206          // design context menu of a field box: its value list
#define IDM_IMPORT_PICTURE 4207      // browse: a picture file into the focus picture field
#define IDM_EXPORT_PICTURE 4206      // browse: the focus picture field's picture into a file (IDM_VALUE_LIST in design)
// Design context menu: a field box or check box shown as check boxes or
// radio buttons (the value definition), a check box or group as a field box.
#define IDM_CHECK_BOXES 4219
#define IDM_RADIO_BUTTONS 4220
#define IDM_FIELD_BOX 4221
#define IDM_DISPLAY_FORMAT 5544
#define IDM_STYLE_DIALOG 5549
#define IDM_NEW_STYLE_FROM_SELECTION 5551 // a named style from the selected object
#define IDM_REDEFINE_STYLE 5552           // the selected object's style redefined from it
#define IDM_FORMAT_PAINTER 5553           // design: the selection's look picked up (again: let go)
#define IDM_PRIVILEGES 1029               // the privileges dialog
#define IDM_MENU_LISTS 1065               // the menu lists dialog (the document's menu bars)
#define IDM_PREFERENCES 5545              // the preferences dialog
#define IDM_FOCUS_OBJECT_FIRST 5056       // 5056-5537: commands the focus object carries out
#define IDM_APPLY_MACRO_FIRST 6000        // 6000-6255 in design: the entry's text names the macro of the selection

// Commands a design object answers for itself only while it is not being
// edited (and a text object refuses some of); their handlers come with the
// subsystems that carry them out.
#define IDM_SELECTION_853 853
#define IDM_SELECTION_854 854
#define IDM_SELECTION_855 855
#define IDM_SELECTION_4800 4800
#define IDM_SELECTION_5272 5272
#define IDM_SELECTION_5528 5528
#define IDM_SELECTION_5538 5538
#define IDM_SELECTION_5543 5543

// Views: modes, zoom, pages, the views of a document.
#define IDM_IMPORT_VIEWS 4006
#define IDM_DUPLICATE_VIEW 4208
#define IDM_DELETE_VIEW 4209
#define IDM_DESIGN_MODE 4321 // also ends the program's modal loops
#define IDM_BROWSE_MODE 4322 // also told to the main frame after a document window accepted its close
#define IDM_NEXT_FORM_PAGE 4323
#define IDM_PREVIEW_MODE 4324 // the mode tools' preview button
#define IDM_INSERT_FORM_PAGE 4329
#define IDM_DELETE_FORM_PAGE 4330
#define IDM_DUPLICATE_FORM_PAGE 4331
#define IDM_PREVIOUS_FORM_PAGE 4325
#define IDM_ZOOM_IN 4326
#define IDM_ZOOM_HUNDRED 4327
#define IDM_ZOOM_OUT 4328
#define IDM_DESIGN_MODE_2 4338 // acts as IDM_DESIGN_MODE
// The design view's drawing tools (latched until an object is drawn) and
// the grid display.
#define IDM_TOOL_POINTER 3410
#define IDM_TOOL_TEXT 3411
#define IDM_TOOL_RECTANGLE 3412
#define IDM_TOOL_ELLIPSE 3413
#define IDM_TOOL_ROUND_RECT 3414
#define IDM_TOOL_LINE 3415
#define IDM_TOOL_FIELD 3416
#define IDM_TOOL_BUTTON 3418
#define IDM_TOOL_CHECK_BOX 3417
#define IDM_TOOL_PICTURE_FIELD 3419
#define IDM_TOOL_RADIO_BUTTONS 3425
#define IDM_TOOL_CHART 3424
// The tools' keys: line, text, ellipse, rectangle, rounded rectangle,
// field, radio buttons, check box, picture field, button.
#define IDM_TOOL_KEY_FIRST 4240
#define IDM_TOOL_KEY_LAST 4249
// The strips above and below the body, those of the first page.
#define IDM_TOP_STRIP 4510
#define IDM_BOTTOM_STRIP 4511
#define IDM_FIRST_PAGE_STRIPS 4512
#define IDM_FIRST_PAGE_STRIPS_OFF 4527
// The tab order: shown again as it was, left as it was, the selected
// object in it or out of it (checked while in it).
#define IDM_TAB_ORDER_REVERT 4546
#define IDM_TAB_ORDER_CANCEL 4547
#define IDM_TAB_ORDER_CLEAR 4545 // every object out of the tab order
#define IDM_TAB_ORDER_MEMBER 4618
// Options of the selected objects: not printed, grown and shrunk with the
// record laid out, able to grow (without a selection: the area's growth);
// a flowing body's flow layout; the text boundaries shown or hidden.
#define IDM_TOGGLE_NO_PRINT 5539
#define IDM_TOGGLE_GROW 5540
#define IDM_TOGGLE_SHRINK 5541
#define IDM_TOGGLE_CAN_GROW 5542
#define IDM_FLOW_LAYOUT 3405
#define IDM_TEXT_BOUNDARIES 4343
#define IDM_TEXT_BOUNDARIES_OFF 4345
#define IDM_ZOOM_AGAIN 4333 // the document's zoom applied again
#define IDM_SHOW_GRID 4335
#define IDM_BROWSE_MODE_2 4339 // acts as IDM_BROWSE_MODE
#define IDM_PREVIEW_FROM_DESIGN 4340
#define IDM_VIEW_REDRAW 4341
#define IDM_VIEW_REDRAW_2 4344 // acts as IDM_VIEW_REDRAW
#define IDM_FIELD_LIST 4342
#define IDM_FIELD_LIST_2 4348
#define IDM_TOGGLE_PREVIEW 4349   // the print layout; back to browse from preview
#define IDM_ZOOM_LEVEL_FIRST 4350 // 4350-4355: zoom to level id - 4350
#define IDM_ZOOM_LEVEL_LAST 4355
#define IDM_NEW_FORM 4501 // 4501-4503, 4513, 4520-4523: a new view of a kind
#define IDM_NEW_REPORT 4502
#define IDM_NEW_COLUMNS 4503
#define IDM_NEW_LETTER 4513
#define IDM_NEW_WORKSHEET 4520
#define IDM_NEW_TABLE_VIEW 4521
#define IDM_NEW_CHART 4522
#define IDM_CHART_DATA 4525 // design: the selected chart's data chosen again in the chart assistant
#define IDM_NEW_ENVELOPE 4523
#define IDM_COUNT_PAGE_OBJECTS 4528
#define IDM_NTH_OBJECT 4529
// A worksheet's current cell takes today's date, the current time or, on
// a new record, the field's buffered value; in design the date and time
// are merge markers of a text, as are the page number and chosen fields.
#define IDM_INSERT_PAGE_NUMBER 4608
#define IDM_INSERT_DATE 4609
#define IDM_INSERT_FIELD_MARKER 4610
#define IDM_INSERT_VALUE 4613
#define IDM_INSERT_TIME 4614
#define IDM_NEXT_VIEW 4625
#define IDM_PREVIOUS_VIEW 4626
// A worksheet finds the records holding the values of its selected cells.
#define IDM_FIND_SELECTED_VALUES 4629
#define IDM_FLOW_FIRST 4650 // 4650-4689: the frame's flow number id - 4650
#define IDM_FLOW_LAST 4689
#define IDM_VIEW_BASE 4700 // 4701-4799: the view at position id - 4700
#define IDM_VIEW_LAST 4799
#define IDM_END_FIELD_DRAG 5550

// File > Import (records of a file into the document) and File > Export
// (the found records into a file).
#define IDM_IMPORT_RECORDS 4006
#define IDM_EXPORT_RECORDS 4007
// File > Join: the tables of the document and their links.
#define IDM_JOIN_TABLES 4008
// File > New Database: a new table whose fields the user defines.
#define IDM_FILE_NEW_DATABASE 4009
// File > Define Fields: the fields of the document's tables.
#define IDM_DEFINE_FIELDS 4010

// Records: moves, new and deleted records, finds and sorts (form views and
// worksheets alike).
#define IDM_ENTER_RECORD 3403 // Enter; in find mode it performs the find
// A worksheet's find ended from outside it (the find by form): its rows are
// read again.
#define IDM_LEAVE_VIEW_FIND 3407
#define IDM_SORT_ASCENDING 4398
#define IDM_SORT_DESCENDING 4399
#define IDM_FIND 4401
#define IDM_SHOW_ALL_RECORDS 4403
#define IDM_REFRESH_DATA 4404
#define IDM_NEW_RECORD 4405
#define IDM_DELETE_RECORD 4406
#define IDM_DELETE_RECORD_DONE 4407 // the records are gone already: the view only follows
#define IDM_SORT_DIALOG 4408
#define IDM_NEXT_RECORD 4409 // the record moves are keys of IDA_PROGRAM_KEYS too
#define IDM_PREVIOUS_RECORD 4410
#define IDM_FIRST_RECORD 4411
#define IDM_LAST_RECORD 4412
#define IDM_GO_TO_RECORD 4413
#define IDM_FIND_STORED 4414
#define IDM_FILL_FIELD 4415 // a field of every record of the found set
#define IDM_DUPLICATE_RECORD 4416
#define IDM_DELETE_FOUND_RECORDS 4417
#define IDM_FIND_SORTED 4419
#define IDM_FIND_SORTED_2 4420   // acts as IDM_FIND_SORTED
#define IDM_NEW_RECORD_2 4421    // acts as IDM_NEW_RECORD
#define IDM_DELETE_RECORD_2 4422 // acts as IDM_DELETE_RECORD
#define IDM_FIND_NEW 4423
#define IDM_SHOW_ALL_RECORDS_2 4424 // acts as IDM_SHOW_ALL_RECORDS
#define IDM_SUMMARY_FIRST 4425      // 4425-4432: the summary functions (their names are texts 4425-4432)
#define IDM_SUMMARY_AVERAGE 4425
#define IDM_SUMMARY_COUNT 4426
#define IDM_SUMMARY_TOTAL 4427
#define IDM_SUMMARY_MINIMUM 4428
#define IDM_SUMMARY_MAXIMUM 4429
#define IDM_SUMMARY_DEVIATION 4430
#define IDM_SUMMARY_VARIANCE 4431
#define IDM_SUMMARY_PRESENT_VALUE 4432
#define IDM_SUMMARY_LAST 4432
#define IDM_LEADING_PANEL 4433  // a new top (leading) summary panel
#define IDM_TRAILING_PANEL 4434 // a new trailing summary panel
#define IDM_REDRAW_BANDS 4439
#define IDM_FIND_ASSISTANT 4445 // the find assistant over the active view
#define IDM_SHOW_MESSAGE 798    // posted to a grid view: shows message lParam
// Edit > Revert Record: the current record's changes not yet committed are
// dropped (own id; 4417 stays the delete of the found set).
#define IDM_REVERT_RECORD 4460
// Records > Export Picture: the focus picture field's picture into a file
// (own id: in design 4206 is a field box's value list).
#define IDM_EXPORT_PICTURE_FILE 4461
// Commands whose services other parts of the program supply: their menu
// entries are grey while the service is missing.
#define IDM_SPELL_CHECK 4018
#define IDM_PASTE_SPECIAL 4212
#define IDM_INSERT_OBJECT 4214 // the insert-object dialog (OLE)
#define IDM_EDIT_LINKS 4215    // the Edit Links dialog over the document's linked objects
#define IDM_SAVE_AS_HTML 1037  // a worksheet's pages written as HTML
// The named-find box of the action bar (its control id) and a worksheet's
// drill-down: the row's record in the form named by the text object in
// lParam (sent by a double click on a worksheet row).
#define IDM_NAMED_FIND_BOX 2013
#define IDM_OPEN_RECORD_FORM 2014
// A worksheet's crosstab: totals over the rows (4442) or the columns (4441;
// a plain worksheet adds a formula column for it), the selection of the
// header bands and of a band's item, a plain worksheet's formula column.
#define IDM_CROSSTAB_SELECT_BANDS 4440
#define IDM_CROSSTAB_COLUMN_TOTALS 4441
#define IDM_CROSSTAB_ROW_TOTALS 4442
#define IDM_CROSSTAB_BAND_ITEM 4443
#define IDM_ADD_FORMULA_COLUMN 4444
// The operators a find request in a worksheet takes into its current cell
// (the texts of the find mode).
#define IDM_FIND_OP_ANY_CHARACTERS 3800
#define IDM_FIND_OP_ONE_CHARACTER 3801
#define IDM_FIND_OP_EQUAL 3802
#define IDM_FIND_OP_LESS 3803
#define IDM_FIND_OP_LESS_EQUAL 3804
#define IDM_FIND_OP_GREATER_EQUAL 3805
#define IDM_FIND_OP_GREATER 3806
#define IDM_FIND_OP_RANGE 3807
#define IDM_FIND_OP_TILDE 3808
#define IDM_FIND_OP_CARET 3809
#define IDM_FIND_OP_QUERY_EQUAL 3810
#define IDM_FIND_OP_AT 3811
#define IDM_FIND_OP_OR 3812
#define IDM_FIND_OP_AND 3813
#define IDM_FIND_OP_NOT_EQUAL 3814
#define IDM_FIND_OP_FORMULA 3815

// Outside services: team mail, network files, the document's information
// and the groupware link.
#define IDM_MAIL_SEND 1030               // the current view or document by mail
#define IDM_MAIL_READ 1032               // the user's mail
#define IDM_MAIL_CHECK 1033              // asks whether mail is waiting
#define IDM_MAIL_PASS_ON 1035            // the document to its next recipient, without asking
#define IDM_MAIL_ROUTE 1036              // the document's routing list made with the send dialog
#define IDM_NET_SAVE_HTML 1061           // the current view as HTML to the network
#define IDM_NET_OPEN 1062                // a document from the network
#define IDM_NET_SAVE 1063                // the current document to the network
#define IDM_NET_OPTIONS 1064             // the network library's options
#define IDM_DOCUMENT_INFO 1066           // the document information dialog
#define IDM_GROUPWARE_REPLICATE 1067     // replication of a groupware database
#define IDM_GROUPWARE_COPY_DATABASE 1068 // a groupware database copied into a new local one
