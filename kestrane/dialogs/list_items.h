// Entries of list boxes, combo boxes and tab boxes addressed by their item
// data instead of their index. The control is known by its window handle;
// its class name decides whether CB_ or LB_ messages are sent.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

// Answers of the item-data functions.
enum : int32_t {
    kListNoSelection = -1,  // nothing selected
    kListOtherClass = -2,   // the window is no list box, combo box or tab box
    kListDataNotFound = -3, // no entry holds the item data
};

// The item data of the selected entry; -1 without a selection, -2 for a
// window of another class.
int32_t GetSelectedItemData(HWND control);
// Selects entry 0, then every entry whose item data equals data, so that
// the last match ends selected and entry 0 stays selected without one.
// Always 1.
int32_t SelectListItemByData(HWND control, uint32_t data);
// The index of the first entry whose item data equals data; -3 when none
// does, -2 for a window of another class.
int32_t FindListItemByData(HWND control, uint32_t data);

// Appends an entry (the control's sorting applies); its index, a negative
// answer on failure (-2 for a window of another class).
int32_t AddListEntry(HWND control, const char *text, uint32_t data);
// Empties the control; false for a window of another class.
bool ResetListEntries(HWND control);
// Scrolls a list box as little as it takes for entry index (-1: the
// selected entry, the first selected one of a multiple-choice list) to be
// shown whole. 1 when the entry is shown; 0 without such an entry or for
// a window of another class.
int32_t EnsureListItemVisible(HWND list, int32_t index);

// An owner-drawn control whose items fill it: the control named by the
// record's control id in the dialog gives its client size as the item's
// width and height; nothing else of the record changes (nothing at all
// when the dialog has no such control).
struct tagMEASUREITEMSTRUCT;
void MeasureItemToControl(HWND dialog, tagMEASUREITEMSTRUCT *record);
