// The dialog procedures, stacked in layers; each passes what it does not
// handle to the layer below:
//
//   SubDialogProc (pages) → TabbedDialogProc → HelpDialogProc → BaseDialogProc
//
// DefaultDialogProc (ordinary dialogs) forwards to TabbedDialogProc. The
// layers bind the object to its window (WM_INITDIALOG), turn OK and Cancel
// into the object's operations, answer the help-context query 1997, route
// the Help button (id 11) to the main frame's help command 2007, let
// Ctrl+Tab reach the tab box and keep a tabbed dialog's help context in
// step with the page shown.
#pragma once

#include "platform/user/dialog.h"

constexpr UINT kMsgHelpContextQuery = 1997;
constexpr UINT kMsgEndDialogZero = 1063;
constexpr UINT kMsgPreTranslate = 59158;
constexpr UINT kMsgComboDropped = 1064;
constexpr UINT kMsgPageHidden = 25; // answered 0 by pages, never passed on
constexpr int kHelpButtonId = 11;
constexpr const char *kForeignComboClass = "FCOMBOBOX";

INT_PTR CALLBACK BaseDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HelpDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HelpDialogProcEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TabbedDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DefaultDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SubDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sends WM_COMMAND 2007 to the main frame; what SendMessageA answers.
LRESULT SendHelpCommand();

// Registers "FCOMBOBOX" as an alias of the platform's combo box (the
// outside class the drop-down notice is posted to).
bool RegisterForeignComboClass();
