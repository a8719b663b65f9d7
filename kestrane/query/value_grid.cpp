// The condition pages' grid calls (see value_grid.h).
#include "kestrane/query/value_grid.h"

#include "kestrane/grid/window/grid_window.h"
#include "platform/user/user.h"

// The page's names of the grid's notifications.
static_assert(uint32_t(kValueGridMoved) == uint32_t(kGwnCellMoved) &&
              uint32_t(kValueGridChanged) == uint32_t(kGwnEditChanged) &&
              uint32_t(kValueGridLostFocus) == uint32_t(kGwnEditLostFocus) &&
              uint32_t(kValueGridEscape) == uint32_t(kGwnEscape) &&
              uint32_t(kValueGridTriple) == uint32_t(kGwnTriple) && uint32_t(kValueGridFlag) == uint32_t(kGwnFlag) &&
              uint32_t(kValueGridCell) == uint32_t(kGwnCell) &&
              uint32_t(kValueGridNavigate) == uint32_t(kGwnAllowTab) && kValueGridShift == kGwShiftTab);

namespace {
LRESULT Send(HWND grid, UINT message, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(grid, message, w, l); }
} // namespace

HWND CreateValueGridWindow(HWND parent, const RECT &rect, uint32_t style) {
    RegisterGridWindowClass();
    return CreateGridWindow(parent, rect, style);
}

std::string ValueGridCell(HWND grid, int32_t column, int32_t row) {
    std::string text;
    Send(grid, kGwGetText, GridMakeLong(column, row), LPARAM(&text));
    return text;
}

void ValueGridGoTo(HWND grid, int32_t column, int32_t row) {
    Send(grid, kGwColumn, WPARAM(column), 1);
    Send(grid, kGwRow, WPARAM(row), 1);
}

void ValueGridSetCell(HWND grid, int32_t column, int32_t row, const std::string &text) {
    ValueGridGoTo(grid, column, row);
    Send(grid, kGwSetText, 0, LPARAM(text.c_str()));
}

int32_t ValueGridRowCount(HWND grid) { return int32_t(Send(grid, kGwCount, 0)); }
int32_t ValueGridCurrentColumn(HWND grid) { return int32_t(Send(grid, kGwColumn, WPARAM(-2))); }
int32_t ValueGridCurrentRow(HWND grid) { return int32_t(Send(grid, kGwRow, WPARAM(-2))); }
void ValueGridAddColumn(HWND grid, int32_t width, const char *heading) {
    Send(grid, kGwAddColumn, WPARAM(width), LPARAM(heading));
}
void ValueGridAddRow(HWND grid, int32_t rowHeight) { Send(grid, kGwAddRow, WPARAM(rowHeight), 1); }
bool ValueGridDeleteLastRow(HWND grid) { return Send(grid, kGwDeleteRow, kGwLastRow, 0) != 0; }
void ValueGridSetComboEditor(HWND grid, HWND combo) { Send(grid, kGwSetEditor, 1, LPARAM(combo.Value())); }
void ValueGridEndEdit(HWND grid) { Send(grid, kGwEndEdit, 0); }
void ValueGridHome(HWND grid) { Send(grid, kGwHome); }
void ValueGridShowCurrent(HWND grid, bool edit) { Send(grid, kGwShowCurrent, edit ? 1 : 0); }
int32_t ValueGridFirstVisible(HWND grid) { return int32_t(Send(grid, kGwFirstVisible, 0)); }
void ValueGridScrollTo(HWND grid, int32_t row) { Send(grid, kGwScrollTo, 0, row); }
