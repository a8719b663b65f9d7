// The script IDE's resource ids: its frame's menu bar and commands, its
// dialogs and their controls, its texts, messages and settings keys.
// Shared by the resource script (kestrane_script_ide.rc) and the code.
#pragma once

// The IDE frame's menu bar (own id: the main frame keeps 28992).
#define IDR_SCRIPT_IDE_MENU 28996

// Commands of the IDE frame.
#define IDM_IDE_SAVE 1280
#define IDM_IDE_IMPORT 1281
#define IDM_IDE_EXPORT 1282
#define IDM_IDE_EXPORT_COMPILED 1283
#define IDM_IDE_PRINT 1284
#define IDM_IDE_PRINT_SETUP 1285
#define IDM_IDE_EDITOR_OPTIONS 1286
#define IDM_IDE_ICON_BAR 1287
#define IDM_IDE_CUSTOMIZE_BAR 1288
#define IDM_IDE_CLOSE 1289
#define IDM_IDE_UNDO 1300
#define IDM_IDE_INDENT 1301
#define IDM_IDE_OUTDENT 1302
#define IDM_IDE_CUT 1303
#define IDM_IDE_COPY 1304
#define IDM_IDE_PASTE 1305
#define IDM_IDE_CLEAR 1306
#define IDM_IDE_SELECT_ALL 1307
#define IDM_IDE_FIND_NEXT 1308
#define IDM_IDE_FIND_FROM_TOP 1309
#define IDM_IDE_FIND 1310
#define IDM_IDE_DEBUG_MODE 1320
#define IDM_IDE_OBJECT_SCRIPT 1321
#define IDM_IDE_DOCUMENT_SCRIPTS 1322
#define IDM_IDE_NEW_SUB 1323
#define IDM_IDE_NEW_FUNCTION 1324
#define IDM_IDE_ADD_WATCH 1325
#define IDM_IDE_QUICK_WATCH 1326
#define IDM_IDE_VIEW_WATCH 1327
#define IDM_IDE_CALL_STACK 1328
#define IDM_IDE_VIEW_CALLS 1329
#define IDM_IDE_VIEW_LOCALS 1330
#define IDM_IDE_VIEW_OUTPUT 1331
#define IDM_IDE_VIEW_DEBUGGER 1332
#define IDM_IDE_RUN 1340
#define IDM_IDE_STEP_INTO 1341
#define IDM_IDE_STEP_OVER 1342
#define IDM_IDE_STEP_OUT 1343
#define IDM_IDE_STOP 1344
#define IDM_IDE_SET_BREAKPOINT 1345
#define IDM_IDE_CLEAR_BREAKPOINT 1346
#define IDM_IDE_ENABLE_BREAKPOINT 1347
#define IDM_IDE_DISABLE_BREAKPOINT 1348
#define IDM_IDE_CLEAR_DOCUMENT_BREAKPOINTS 1349
#define IDM_IDE_ENABLE_DOCUMENT_BREAKPOINTS 1350
#define IDM_IDE_DISABLE_DOCUMENT_BREAKPOINTS 1351
#define IDM_IDE_HELP_LANGUAGE 1370
#define IDM_IDE_HELP_EXTENSIONS 1371
#define IDM_IDE_HELP_OBJECTS 1372
#define IDM_IDE_CONTEXT_HELP 1997

// Dialogs.
#define IDD_IDE_PRINT 26381          // print dialog template: radios 220-222
#define IDD_IDE_EXPORT 26382         // export of script text: radios 216, 217
#define IDD_IDE_EXPORT_ALT 26383     // the same, alternative template
#define IDD_IDE_MESSAGE 26384        // two texts in control 110
#define IDD_IDE_EDITOR_OPTIONS 26385 // size 120, boxes 130 and 150, colours 160-200
#define IDD_IDE_FIND 26387           // find and replace in the editor
#define IDD_IDE_NEW_FUNCTION 26388   // name 101, Globals 102
#define IDD_IDE_NEW_SUB 26389

#define IDC_IDE_PRINT_ALL 220
#define IDC_IDE_PRINT_MODULE 221
#define IDC_IDE_PRINT_SELECTION 222
#define IDC_IDE_EXPORT_MODULE 216
#define IDC_IDE_EXPORT_ALL 217
#define IDC_IDE_MESSAGE_TEXT 110
#define IDC_IDE_OPTIONS_SIZE 120
#define IDC_IDE_OPTIONS_A 130
#define IDC_IDE_OPTIONS_B 150
#define IDC_IDE_OPTIONS_COLOUR3 160
#define IDC_IDE_OPTIONS_COLOUR1 170
#define IDC_IDE_OPTIONS_COLOUR2 180
#define IDC_IDE_OPTIONS_COLOUR4 190
#define IDC_IDE_OPTIONS_COLOUR5 200
#define IDC_IDE_FIND_TEXT 100
#define IDC_IDE_FIND_REPLACE_TEXT 110
#define IDC_IDE_FIND_WRAP 120
#define IDC_IDE_FIND_IGNORE_CASE 130
#define IDC_IDE_FIND_PARTS 140
#define IDC_IDE_FIND_UP 150
#define IDC_IDE_FIND_DOWN 160
#define IDC_IDE_FIND_PROCEDURE 170
#define IDC_IDE_FIND_ALL_MODULES 180
#define IDC_IDE_FIND_MODULE 190
#define IDC_IDE_FIND_NEXT 210
#define IDC_IDE_FIND_REPLACE 230
#define IDC_IDE_FIND_REPLACE_ALL 240
#define IDC_IDE_NEW_NAME 101
#define IDC_IDE_NEW_GLOBALS 102

// Texts.
#define IDS_IDE_BUTTON_MARKER 559    // a caption the file dialogs' OK button takes begins with it
#define IDS_IDE_EXPORT_BUTTON 878    // "Export"
#define IDS_IDE_IMPORT_BUTTON 882    // "Import", also the import dialog's title
#define IDS_IDE_TEXT_FILTER 8140     // "description|*.ZSS|"
#define IDS_IDE_COMPILED_FILTER 8141 // "description|*.ZSO|"
#define IDS_IDE_SET_BREAKPOINT 8150  // items 6-9 of the Debug menu
#define IDS_IDE_CLEAR_BREAKPOINT 8151
#define IDS_IDE_DISABLE_BREAKPOINT 8152
#define IDS_IDE_ENABLE_BREAKPOINT 8153
#define IDS_IDE_DISABLE_DOCUMENT 8154 // with the document's name and suffix
#define IDS_IDE_ENABLE_DOCUMENT 8155
#define IDS_IDE_CLEAR_DOCUMENT 8156
#define IDS_IDE_OBJECT_SCRIPT 8158    // with the current object's name
#define IDS_IDE_DOCUMENT_SCRIPTS 8159 // with the document's name and suffix
#define IDS_IDE_SAVE_ITEM 8160        // File > Save, with the document's name and suffix
#define IDS_IDE_COMPILED_TITLE 8161
#define IDS_IDE_NAME_SUFFIX 9983     // after a document name of more than 20 characters
#define IDS_IDE_TITLE 11001          // the frame's title: name and suffix
#define IDS_IDE_SECTION_OPTIONS 8196 // settings section of the editor options
#define IDK_IDE_COLOUR1 8186
#define IDK_IDE_COLOUR2 8187
#define IDK_IDE_COLOUR3 8188
#define IDK_IDE_COLOUR4 8189
#define IDK_IDE_COLOUR5 8190
#define IDK_IDE_SIZE 8193
#define IDK_IDE_OPTION_A 8194
#define IDK_IDE_OPTION_B 8195
#define IDK_IDE_FRAME_POSITION 716 // in section 376: "left,top,right,bottom"

// Messages.
#define IDS_IDE_CLOSE_CHANGED 8181 // the editor holds changes: close anyway?
#define IDS_IDE_NOT_FOUND 8182
#define IDS_IDE_PROCEDURE_FAILED 8183 // no Globals object, or the procedure could not be added
#define IDS_IDE_SIZE_RANGE 8185
#define IDS_IDE_NOT_AVAILABLE 11006 // the runtime answered "not available"
#define IDS_IDE_EXPORT_FAILED 55538 // with the file name
