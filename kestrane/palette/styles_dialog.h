// The Styles dialog (template 32416): the document's named styles (its
// style array 1) with buttons to modify, create, duplicate and delete them.
// Every change reaches the document's array at once; closing the dialog
// undoes nothing. Creating and modifying run the style dialog through
// StyleEditorSlot.
#pragma once

#include <cstdint>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/styles/style_arrays.h"

struct AJoin;

constexpr uint16_t kStylesDialogTemplate = 32416;
constexpr uint16_t kStyleDialogTemplate = 32693;

// Controls of the Styles dialog.
enum : int {
    kStylesList = 101,
    kStylesModify = 102,
    kStylesNew = 103,
    kStylesDuplicate = 104,
    kStylesDelete = 105,
    kStylesDescription = 111,
    kStylesPlainButton = 113,
    kStylesShellButton = 114,
};

// Runs the style dialog on style ref of array (array 1 of join) under
// parent with a template: the reference of the style it ends on after OK,
// -1 after Cancel.
using StyleEditor = int32_t (*)(AStyleArray *array, AJoin *join, AStyleRef ref, HWND parent, uint16_t templateId);
// The style dialog the Styles dialog runs (RunStyleDialog); empty: every
// run answers -1.
StyleEditor &StyleEditorSlot();

class AStylesDlg : public AModalDialog {
  public:
    AStylesDlg(AJoin *join, uint16_t templateId = kStylesDialogTemplate, HWND parent = HWND());
    ~AStylesDlg() override;
    BOOL OnInitDialog() override;

    void OnSelChange();
    void OnModify();
    void OnNew();
    void OnDuplicate();
    void OnDelete();

    AJoin *join;
    AStyleRef selectedRef;

  private:
    AStyleArray *Styles() const;
    void FillList();
    // Runs the style dialog on a style just added at index; Cancel removes
    // it again, OK shows the style the dialog ended on.
    void EditAdded(int32_t index);
    // Adds a copy of style, then EditAdded (a failure keeps what was added).
    void AddAndEdit(const AStyleSheet &style);
    void ShowEdited(int32_t result);
};

// Runs the Styles dialog for a document: the reference of the style
// selected last (as a 32-bit value), -1 when the dialog did not run.
int32_t RunStylesDlg(AJoin *join);
INT_PTR CALLBACK StylesDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
