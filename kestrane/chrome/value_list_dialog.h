// The value-list definition dialog: the designer gives a field box either
// a fixed list of typed values (kept in a counted value block, see
// value_list_fill.h) or the values of a table field, optionally shown
// through a second field of the same table, and optionally only those
// values whose record matches the record shown (the lookup pair). The
// dialog reads and writes the caller's record in place.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr uint32_t kValueListNoField = 0xAAAAAAAAu;

enum : uint8_t { kValueListNone = 0, kValueListFixed = 1, kValueListFromField = 2 };

struct ValueListRecord {
    uint32_t callerWord = 0;
    HWND dialog{};                      // set while the dialog is open
    uint32_t field = kValueListNoField; // the field whose list is defined
    uint32_t callerWord2 = 0;
    uint8_t kind = kValueListNone;
    HGLOBAL block{}; // the fixed list (reused and resized)
    uint32_t valueField = kValueListNoField;
    uint32_t displayField = kValueListNoField; // unset: the value field is shown
    uint32_t lookupSource = kValueListNoField;
    uint32_t lookupTarget = kValueListNoField;
    HWND lookupWindow{};
    uint32_t lookupCurrentSource = kValueListNoField;
    HWND grid{};
    uint16_t rowHeight = 0;
    uint16_t rowsThatFit = 0;
    uint32_t lookupOffered = 0;
    uint32_t checkState = 0; // check box 106 on OK
    uint32_t titleFlag = 0;
    uint16_t titleKind = 0;
    uint32_t hideCheck = 0; // 1 hides check box 106 and its text
};

// The dialog's controls.
enum : int {
    kVlCaption = 3,
    kVlInsertRow = 103,
    kVlDeleteRow = 104,
    kVlLowerReference = 105,
    kVlCheck = 106,
    kVlUnused = 109,
    kVlWorkingList = 110,
    kVlFixed = 120,
    kVlFromField = 121,
    kVlTable = 125,
    kVlValueField = 126,
    kVlShowOther = 127,
    kVlDisplayField = 128,
    kVlLowerPart = 129,
    kVlLookup = 200,
    kVlLookupOn = 201,
    kVlCheckText = 360,
    kVlLowerFrame = 500,
    kVlHelp = 550,
};

// Messages of the dialog (the values of texts it shows).
enum : int32_t {
    kVlTooManyValues = 32996,     // a field with more values than are listed
    kVlDisplayOtherTable = 33026, // display field of another table
    kVlBadValue = -901,           // a typed value of the wrong type
};

// What the dialog asks of the layers above: whether text is a value of
// field's type (0, or the message that says why not; null: every text is).
struct ValueListDialogHooks {
    int32_t (*checkValue)(uint32_t field, const char *text); // filled in find/value_lists.cpp
};
ValueListDialogHooks &ValueListDialogServices();

// Runs the dialog over record (lookup offered); 1 after OK, 0 after Cancel
// or when the record names no field.
int RunValueListDialog(ValueListRecord *record);
INT_PTR CALLBACK ValueListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The lookup sub-dialog (button 200) over the record: a field of the value
// table (lookupSource) that must equal a field of the record shown
// (lookupTarget); OK stores the pair, 1; Cancel 0.
INT_PTR CALLBACK LookupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
