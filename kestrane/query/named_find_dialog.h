// The named find and sort list dialog (template 26391) and its name dialog
// (template 26390): the document's named finds and its current unnamed find
// or sort, renamed in place, copied, deleted, sorted and run.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

constexpr uint16_t kNamedFindTemplate = 26391;
constexpr uint16_t kFindNameTemplate = 26390;
constexpr uint16_t kNamedFindGlyph = 27609;

// Commands the name edit sends to the list dialog.
enum : int {
    kNamedFindRename = 1011, // Enter: apply the typed name
    kNamedFindReload = 1012, // Tab or Escape: show the entries again
    kFindNameEdit = 1000,    // the name dialog's edit
    kFindNamePrompt = 1001,  // and its prompt
};

// -1 when the current data is not ready; else the dialog's result (1
// closed, 0 a find was run), after the main frame's named-find list was
// refilled.
int32_t RunNamedFindDialog(HWND parent);
INT_PTR CALLBACK NamedFindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the name dialog (caption and prompt when given): IDCANCEL (2) when
// cancelled, else IDOK with the typed name in *name. A name in use (55689)
// or reserved (55696) is refused and the dialog stays open.
int AskFindName(HWND owner, const char *caption, const char *prompt, std::string *name);
INT_PTR CALLBACK FindNameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
