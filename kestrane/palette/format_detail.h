// The format detail dialog of the palette's format panels (template
// 32729): for a time format the clock, the suffixes and the separator, for
// the other kinds the format code. It edits the palette's hidden
// display-format dialog directly: every change is copied there, applied and
// shown in the sample; Cancel puts back what the hidden dialog held when the
// detail dialog opened.
#pragma once

#include "platform/base/types.h"

constexpr int kFormatDetailDialog = 32729;

// Fills the dialog from the hidden dialog (on opening and after a clock
// change); 1.
int InitFormatDetailDialog(HWND dialog);
// A WM_COMMAND of the dialog; 1 when the dialog ended.
int FormatDetailCommand(HWND dialog, int id, HWND control, int code);
// Put on the dialog by InitFormatDetailDialog (its previous procedure
// kept): brings the dialog to the top when it is activated and answers the
// help-context query 1997 with 1000 + the hidden dialog's checked kind
// radio (101-106; 1000 when none is); the rest goes to the previous one.
LRESULT CALLBACK FormatDetailSubclassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FormatDetailDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog modally over the main frame when the hidden dialog
// exists.
void RunFormatDetailDialog();
