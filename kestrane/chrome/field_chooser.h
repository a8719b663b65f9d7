// The field chooser: the user builds an ordered list of fields, each
// ascending or descending, and the key builder makes it a sort key (a
// KeyExpression) in the caller's key slot. The dialog (template 32714) is
// run by RunFieldChooserDialog; the sort commands and the find pages build
// their keys with CollectChosenFields.
#pragma once

#include <cstdint>

#include "kestrane/chrome/field_choice.h"
#include "platform/base/api.h"
#include "platform/base/types.h"
#include "zvsqry01/join.h"

// The message of a field that cannot be a sort key (argument: its name).
constexpr int32_t kFieldNotSortableMessage = 55647;

// What the key builder asks of the find subsystem (an empty slot: every
// field but memo and picture fields can be a key).
struct FieldChooserHooks {
    bool (*isFieldSortable)(AJoin *join, FieldID field); // filled in find/find_mode.cpp, find/stored_finds.cpp
};
FieldChooserHooks &FieldChooserServices();

// ---------------------------------------------------------------------------
// The chooser dialog (field_chooser_dialog.cpp)

// Its controls.
enum : int {
    kChooserTables = 101,    // combo: the join's tables
    kChooserFields = 102,    // fields of the chosen table not yet chosen
    kChooserChosen = 105,    // icon list: chosen fields with their direction icons
    kChooserDirection = 106, // icon combo: the direction of the selected chosen fields
    kChooserRemoveAll = 110,
    kChooserAdd = 111,
    kChooserRemove = 112,
    kChooserLowerPart = 120, // shows or hides the summary fields
    kChooserSummaries = 135, // summary fields not yet chosen
    kChooserPanels = 141,    // report panels of the selected summary field
};

// Runs the chooser over the record (its current slot holds the key to
// edit). 1 after OK (the new key, or none, in the slot), 0 after Cancel or
// when the dialog could not be made (the slot unchanged).
int RunFieldChooserDialog(FieldChoiceRecord *record);
// The chooser on a page of another dialog, over one sort key per table
// (WM_INITDIALOG's lParam: a SortKeyContext); WM_COMMAND IDOK keeps the
// chosen fields as the shown table's key without ending the page.
INT_PTR CALLBACK SortKeyPageChooserProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// A command of one of the chooser's controls (pages with the same controls
// pass theirs here). Nonzero when taken.
INT_PTR FieldChooserHandleControl(HWND dialog, int id, HWND control, int notification);
// Enables Remove and Remove all by the selection of the chosen fields; a
// selection there clears the selection of the field lists.
void FieldChooserRefresh(HWND dialog);
// Presses Remove when it is enabled.
void FieldChooserPressButton(HWND dialog);
