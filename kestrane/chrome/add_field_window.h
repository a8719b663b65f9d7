// The add-field window: a modeless dialog floating over the main frame
// while a view is designed, one per document (its window in the document
// data's fieldDragList, the object in the window's user word). A table
// combo box and an ADragSrcListBox of the table's fields, which the
// designer drags into the view. In new-fields mode (after fields were
// defined) it lists only the new fields, and each one dropped leaves the
// list; the last one dropped ends the mode, and closes the window when the
// mode opened it.
//
// The window opens the first time at the bottom right of the main frame
// and is placed there again whenever it is created: its place is not
// remembered.
#pragma once

#include <cstdint>

#include "kestrane/chrome/drag_src_list.h"
#include "kestrane/dbcore/join_arrays.h"
#include "platform/base/types.h"
#include "platform/fw/dialog.h"

class AddFieldWindow {
  public:
    // Controls of the template, in the order of the handles kept.
    enum : int {
        kList = 102,
        kTables = 101,
        kShowAll = 104,
        kShowNew = 105,
        kNewField = 103,
        kHint = 150,
        kNewHint = 151,
        kHelp = 11,
    };
    static constexpr int kControlIds[8] = {kList, kTables, kShowAll, kShowNew, kNewField, kHint, kNewHint, kHelp};

    AddFieldWindow() = default;
    virtual ~AddFieldWindow() = default;
    AddFieldWindow(const AddFieldWindow &) = delete;
    AddFieldWindow &operator=(const AddFieldWindow &) = delete;

    // WM_INITDIALOG: control handles, placement, the list bound, the tables.
    virtual void Initialize();
    virtual void OnOK() {}
    virtual void OnCancel() {}

    HWND Control(int id) const;

    int32_t openedEarlier = 0; // open before new-fields mode began
    HWND window{};
    HWND parent{};
    AFieldIDArray newFields; // the window's own copy, never the join's
    int32_t newFieldsMode = 0;
    int32_t shown = 0;
    uint16_t savedViewMode = 0;
    ADragSrcListBox list;
    // Bound to the window so that the message loop's walk hands it the keys
    // of its controls (Tab, arrows, mnemonics) as a modeless dialog.
    FwDialog keys;
    HWND controls[8]{};
    int32_t templateId = 0;
};

// Hooks the add-field window calls outside the chrome (empty: nothing).
struct AddFieldWindowHooks {
    // The field-definition dialog for field (or the table when field is
    // 0); the field it ended on, 0 none.
    FieldID (*defineField)(FieldID field, TableID table); // filled in program/program.cpp
};
AddFieldWindowHooks &AddFieldHooks();

// The entry points on the current document (none: nothing happens).
// delay non-zero: the idle request; 0: UpdateAddFieldWindow(0) at once.
void UpdateAddFieldList(int delay);
// show 0 destroys the window; 1 creates it when missing and shows it in
// design and list-layout modes outside preview.
void UpdateAddFieldWindow(int show);
void RefreshAddFieldList();
void HideAddFieldList();
void RefreshFieldDragList();
bool IsAddFieldListVisible();
// The view command that opens and closes the window: an open window that
// is visible (or any open one when obj is not 0) goes at once; an open,
// hidden one is refreshed at the next idle time, which shows it where the
// mode allows; a closed one opens then.
void AddFieldListCommand(LPARAM obj);
// After the field-definition dialog: the join's marked fields are listed
// in new-fields mode (the document switched to design first); without
// marks the window selects field (or the one selected) in its table.
void ShowNewFields(AJoin *join, FieldID field);

// The current document's window object (null when none is open).
AddFieldWindow *CurrentAddFieldWindow();
// Creates the modeless dialog of templateId under parent; with fields it
// starts in new-fields mode. The window, null when it could not be made.
HWND CreateAddFieldWindow(AddFieldWindow *object, HWND parent, int32_t templateId, const AFieldIDArray *fields);
void SetAddFieldWindowShown(AddFieldWindow *object, int32_t shown);
void SetNewFieldsMode(AddFieldWindow *object, int32_t on);
void LayoutAddFieldWindow(AddFieldWindow *object, int32_t newFields);
void FillAddFieldList(AddFieldWindow *object);
void EndNewFields(AddFieldWindow *object);

// Serves the idle request, the dialogs' calls, the view command and the
// view modes' refresh and hiding.
void InstallAddFieldWindow();
