// Small pieces many dialogs share: the default extra-message hook, help
// forwarding, the macro list of the run-macro command, the number entry
// dialog (go to record), and the line-width button of the palette.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/controls/controls.h"

// Always 0: not handled (default dialog processing).
INT_PTR ReturnFalseHook(HWND window, UINT message, WPARAM wParam);
// A help request ("ZVSDLG_HELP", WM_HELP, WM_COMMAND id 11) makes the main
// frame run its help command; 1 when it was one.
INT_PTR ForwardHelpRequest(HWND window, UINT message, WPARAM wParam);

// Lets the user pick a macro of the current document and runs it. Without
// a document macro list nothing is shown.
constexpr uint16_t kMacroListDialog = 32708;
void RunAttachedMacro();

// Number entry: IDD_NUMBER_WITH_MAXIMUM with the record count as maximum,
// IDD_NUMBER_WITHOUT_MAXIMUM without one (maximum -1, i.e. 0xFFFFFFFF). The
// entered number, 0 when cancelled or when the maximum is 0.
constexpr int kMaxNumberDigits = 12;
uint32_t RunFieldChoiceDialog(uint32_t maximum, uint16_t templateId);
// Reads an unsigned decimal of at most 12 characters (blanks trimmed);
// false for text, an empty field or a value above 32 bits.
bool GetDlgItemInteger(HWND dialog, int id, uint32_t *value);

// The owner-drawn line-width button (property atom 1: the width index).
constexpr int kLineWidthCount = 10;
int32_t LineWidthEntry(int index); // 1/23040 inch; -1 outside the table
void DrawLineWidthButton(void *controlData, const DRAWITEMSTRUCT *item);
