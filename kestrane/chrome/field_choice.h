// The field chooser's configuration record, and what a page of one's own
// needs to host the chooser's controls (table combo 101, field list 102,
// chosen list 105 with its direction combo 106, buttons 110 to 112,
// summary list 135 and panel combo 141). Kept apart from field_chooser.h,
// whose control names other pages use for controls of their own.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "zvsqry01/join.h"

struct KeyExpression;

// The caller's choice: which key slot the chooser fills.
enum : uint16_t {
    kChoiceOneKey = 1,
    kChoiceKeyPerTable = 2, // slot table - 1
    kChoiceOneKeyNoSummaries = 3,
};

struct FieldChoiceRecord {
    uint16_t kind = kChoiceOneKey;
    TableID table = 1;               // the table offered first (kind 2: the current slot + 1)
    uint16_t slotCount = 0;          // key slots of the caller
    KeyExpression **slots = nullptr; // null entries: no key yet
    FieldID summaryChoice = 0;
};

// The record's current key slot (null when it has none).
KeyExpression **CurrentChoiceSlot(FieldChoiceRecord *record);

// Appends a part for each of count fields (directions[i]: 1 ascending, 0
// descending; null: all ascending) to key (null: a new key) of the current
// join. A field already in the key is skipped; one that cannot be a key is
// reported (message 55647) and left out. With a record the key replaces
// the one in its current slot (an empty key leaves the slot empty) and is
// returned; without one, a new key that received no part is freed and null
// returned.
KeyExpression *CollectChosenFields(const FieldID *fields, int32_t count, const int32_t *directions, KeyExpression *key,
                                   FieldChoiceRecord *record);

// The chooser's dialog procedure (creation parameter: the record). A host
// page passes it the commands and notifications of the chooser's controls,
// their owner-draw messages and its WM_DESTROY, which releases the
// chooser's state.
INT_PTR CALLBACK FieldChooserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Readies the chooser's controls on window over the record (its current
// slot's key fills the chosen list). False when the chosen list cannot be
// made ready; the window is then no chooser.
bool FieldChooserInit(HWND window, FieldChoiceRecord *record);
// The number of chosen fields (0 when window is no chooser).
int FieldChooserChosenCount(HWND window);
// The text of chosen item index and its direction (true: descending);
// false when there is no such item.
bool FieldChooserChosenItem(HWND window, int index, std::string &text, bool &descending);
// The field of chosen item index and its direction; false when there is
// no such item.
bool FieldChooserChosenField(HWND window, int index, FieldID *field, bool *descending);
// Fills the chosen fields from the record's current key and marks them
// chosen; the field lists are filled again without them.
void LoadChosenFields(HWND dialog, FieldChoiceRecord *record);
