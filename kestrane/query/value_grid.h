// The grid windows of the condition pages, reached through plain calls so
// that the pages need not see the grid's class tree: cells by column and
// row, rows added and dropped, the current cell and its editing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

// Notifications the grid sends to the page (message ids).
enum : UINT {
    kValueGridMoved = 0x1000,
    kValueGridChanged = 0x1001,
    kValueGridLostFocus = 0x1002,
    kValueGridEscape = 0x1003,
    kValueGridTriple = 0x1004,
    kValueGridFlag = 0x1006,
    kValueGridCell = 0x1008,
    kValueGridNavigate = 0x1009, // wParam: kValueGridShift when backwards; lParam (column, row)
};
constexpr WPARAM kValueGridShift = 16;

HWND CreateValueGridWindow(HWND parent, const RECT &rect, uint32_t style);
std::string ValueGridCell(HWND grid, int32_t column, int32_t row);
void ValueGridGoTo(HWND grid, int32_t column, int32_t row);
// Writes the cell and leaves it the current cell.
void ValueGridSetCell(HWND grid, int32_t column, int32_t row, const std::string &text);
int32_t ValueGridRowCount(HWND grid);
int32_t ValueGridCurrentColumn(HWND grid);
int32_t ValueGridCurrentRow(HWND grid);
// width 0xFFFF: the rest of the width.
void ValueGridAddColumn(HWND grid, int32_t width, const char *heading);
// rowHeight 0 keeps the grid's row height. The new row becomes current.
void ValueGridAddRow(HWND grid, int32_t rowHeight);
bool ValueGridDeleteLastRow(HWND grid);
// The current column edits with the combo box.
void ValueGridSetComboEditor(HWND grid, HWND combo);
// Commits what the cell editor holds.
void ValueGridEndEdit(HWND grid);
void ValueGridHome(HWND grid);
// Shows the current cell; edit: editing starts in it.
void ValueGridShowCurrent(HWND grid, bool edit);
int32_t ValueGridFirstVisible(HWND grid);
void ValueGridScrollTo(HWND grid, int32_t row);
