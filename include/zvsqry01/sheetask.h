// The questions the worksheet and workbook drivers ask the user while a file
// is opened or created: whether the first row of labels holds the field names
// (dialog 26394) and, for a multi-sheet file, which sheet or named range is
// the table (dialog 26395).
//
// Each question goes to a callback. Until the host installs its own, the
// library shows it as a modal dialog, template 26394 or 26395 of its language
// resource module (SheetAskQuestion::resources), owned by the host's parent
// window. Hosts without windows (and tests, fuzz targets) install the
// windowless XSheetAskDefault instead. The dialogs hold:
//   check box 100   the first row holds the field names
//   list box 101    (26395 only) the sheets and named ranges, in the order of
//                   SheetAskQuestion::items, each with its item data
//   buttons 1 (OK), 2 (Cancel), 11 (Help)
// OK and a double click in the list answer; the chosen entry is the item data
// of the selected list item (no selection: cancelled). Help posts message
// 1058 to the host's main window (class "Kestrane") with 26394 in the high and
// 2007 in the low half of wParam and that window's child 2007 as lParam.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

// Dialog and control numbers.
#define SHEETASK_HEADER_DIALOG 26394 // check box only
#define SHEETASK_SHEET_DIALOG 26395  // check box and list of sheets and ranges
#define SHEETASK_HEADER_BOX 100
#define SHEETASK_SHEET_LIST 101
#define SHEETASK_HELP_BUTTON 11
#define SHEETASK_HELP_MESSAGE 1058

// Item data of list entries: a sheet number (0-255), or this base plus the
// index of a named range.
#define SHEETASK_RANGE_BASE 256

// Results of a SheetAskFn.
#define SHEETASK_ANSWERED 0
#define SHEETASK_CANCELLED 1 // the driver's call fails with -999
#define SHEETASK_FAILED (-1) // the dialog could not be shown: -1000

// One entry of the list box of dialog 26395.
struct SheetAskItem {
    char text[48]; // NUL-terminated, as the list shows it
    int32_t data;  // item data: sheet number, or SHEETASK_RANGE_BASE + range index
};

struct SheetAskQuestion {
    int32_t dialog;            // SHEETASK_HEADER_DIALOG or SHEETASK_SHEET_DIALOG
    HWND owner;                // the host's parent window for the drivers' dialogs (may be none)
    HMODULE resources;         // the library's language resource module (holds the templates)
    int32_t header;            // initial state of check box 100 (1: set)
    uint32_t itemCount;        // entries of list box 101 (dialog 26395; 0 for 26394)
    const SheetAskItem *items; // itemCount entries; the first is selected initially
};

// Filled by the library with the initial state before the callback runs, so
// a callback changes only what the user changed.
struct SheetAskAnswer {
    int32_t header; // check box 100 (0 or 1)
    int32_t chosen; // dialog 26395: item data of the selected entry, -1 for none
};

// Asks one question. Returns SHEETASK_ANSWERED, SHEETASK_CANCELLED or
// SHEETASK_FAILED. context is the value given with the callback.
typedef int32_t (*SheetAskFn)(const SheetAskQuestion *question, SheetAskAnswer *answer, void *context);

// Installs the host's callback and its context (null: the library's dialogs
// again). Returns the callback installed before (the library's dialogs when
// none was).
KST_API SheetAskFn XSetSheetAsk(SheetAskFn ask, void *context);

// The windowless answer: keeps the initial check box state and, for dialog
// 26395, the first list entry (no entries: cancelled).
KST_API int32_t XSheetAskDefault(const SheetAskQuestion *question, SheetAskAnswer *answer, void *context);
