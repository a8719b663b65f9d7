#include "kestrane/dialogs/check_radio_grid.h"

#include "kestrane/grid/window/grid_window.h"
#include "platform/user/dialog.h"

namespace {

LRESULT GridSend(const ACheckRadioGrid &g, uint32_t message, uint32_t wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(g.grid, message, WPARAM(wParam), lParam);
}

int32_t RowCount(const ACheckRadioGrid &g) { return int32_t(GridSend(g, kGwCount, 0)); }

std::string Cell(const ACheckRadioGrid &g, int32_t column, int32_t row) {
    std::string text;
    if (column >= 0)
        GridSend(g, kGwGetText, GridMakeLong(column, row), LPARAM(&text));
    return text;
}

// Writes text into a cell of the current row (no redraw).
void PutCell(const ACheckRadioGrid &g, int32_t column, const std::string &text) {
    if (column < 0)
        return;
    GridSend(g, kGwColumn, uint32_t(column), 1);
    GridSend(g, kGwSetText, 0, LPARAM(text.c_str()));
}

// The cell of column in row made current (no redraw).
void GoTo(const ACheckRadioGrid &g, int32_t column, int32_t row) {
    GridSend(g, kGwRow, uint32_t(row), 1);
    GridSend(g, kGwColumn, uint32_t(column), 1);
}

void PutValueRow(const ACheckRadioGrid &g, const std::string &value) {
    PutCell(g, g.valueColumn, value);
    PutCell(g, g.labelColumn, value);
}

} // namespace

void AddCheckRadioColumns(ACheckRadioGrid &g, bool checkBoxes, const ACheckRadioColumn columns[3]) {
    int16_t next = 0;
    for (int i = 0; i < 3; ++i) {
        if (i == 1 && !checkBoxes)
            continue;
        GridSend(g, kGwAddColumn, uint32_t(columns[i].width), LPARAM(columns[i].heading.c_str()));
        GridSend(g, kGwTextLimit, kCheckRadioCellRoom);
        (i == 0 ? g.valueColumn : i == 1 ? g.secondColumn : g.labelColumn) = next++;
    }
    if (!checkBoxes)
        g.secondColumn = -1;
    GridSend(g, kGwAddRow, g.rowHeight, 1);
}

int32_t AppendCheckRadioValues(ACheckRadioGrid &g, const std::vector<std::string> &values) {
    int32_t put = 0;
    for (const std::string &value : values) {
        if (put == kCheckRadioMaxValues)
            break;
        GridSend(g, kGwAddRow, g.rowHeight, 1);
        PutValueRow(g, value);
        ++put;
    }
    return put;
}

int32_t RefillCheckRadioValues(ACheckRadioGrid &g, const std::vector<std::string> &values) {
    while (RowCount(g) > 0 && GridSend(g, kGwDeleteRow, kGwLastRow))
        ;
    GridSend(g, kGwAddRow, g.rowHeight, 1);
    int32_t put = 0;
    for (const std::string &value : values) {
        if (put == kCheckRadioMaxValues)
            break;
        if (put > 0)
            GridSend(g, kGwAddRow, g.rowHeight, 1);
        PutValueRow(g, value);
        ++put;
    }
    GridSend(g, kGwHome);
    return put;
}

void PutCheckRadioRows(ACheckRadioGrid &g, const std::vector<ACheckRadioRow> &rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t row = int32_t(i);
        while (RowCount(g) <= row)
            GridSend(g, kGwAddRow, g.rowHeight, 1);
        GoTo(g, g.valueColumn, row);
        PutCell(g, g.valueColumn, rows[i].value);
        GridSend(g, kGwSetData, 0, LPARAM(rows[i].object));
        PutCell(g, g.secondColumn, rows[i].second);
        PutCell(g, g.labelColumn, rows[i].label);
    }
}

bool CheckRadioRowHasText(const ACheckRadioGrid &g, int32_t row) {
    return !Cell(g, g.valueColumn, row).empty() || !Cell(g, g.labelColumn, row).empty() ||
           !Cell(g, g.secondColumn, row).empty();
}

void KeepBlankCheckRadioRow(ACheckRadioGrid &g) {
    const int32_t row = int32_t(GridSend(g, kGwRow, uint32_t(-2)));
    const int32_t column = int32_t(GridSend(g, kGwColumn, uint32_t(-2)));
    bool added = false;
    while (RowCount(g) < g.visibleRows) {
        GridSend(g, kGwAddRow, g.rowHeight, 1);
        added = true;
    }
    if (row >= 0 && row == RowCount(g) - 1 && CheckRadioRowHasText(g, row)) {
        GridSend(g, kGwAddRow, g.rowHeight, 1);
        added = true;
    }
    if (row >= 0) {
        GridSend(g, kGwRow, uint32_t(row), 1);
        GridSend(g, kGwColumn, uint32_t(column), 1);
    }
    if (added)
        InvalidateRect(g.grid, nullptr, TRUE);
}

std::vector<ACheckRadioRow> ReadCheckRadioRows(const ACheckRadioGrid &g) {
    std::vector<ACheckRadioRow> rows;
    const int32_t count = RowCount(g);
    const int32_t keptRow = int32_t(GridSend(g, kGwRow, uint32_t(-2)));
    const int32_t keptColumn = int32_t(GridSend(g, kGwColumn, uint32_t(-2)));
    for (int32_t row = 0; row < count; ++row) {
        if (!CheckRadioRowHasText(g, row))
            continue;
        GoTo(g, g.valueColumn, row);
        const auto object = uint16_t(GridSend(g, kGwGetData));
        rows.push_back(ACheckRadioRow{Cell(g, g.valueColumn, row), Cell(g, g.secondColumn, row),
                                      Cell(g, g.labelColumn, row), object});
    }
    if (keptRow >= 0)
        GoTo(g, keptColumn, keptRow);
    return rows;
}

bool CreateCheckRadioGrid(HWND dialog, ACheckRadioGrid &g, bool checkBoxes) {
    HWND list = GetDlgItem(dialog, kCheckRadioListId);
    if (!list)
        return false;
    RECT at{};
    GetWindowRect(list, &at);
    MapWindowPoints(HWND(), dialog, reinterpret_cast<POINT *>(&at), 2);
    ShowWindow(list, SW_HIDE);
    EnableWindow(list, FALSE);
    // WS_CHILD | WS_VISIBLE | WS_BORDER with the grid's own bits: scroll
    // bars, row selection, column values and fitted rows.
    g.grid = CreateGridWindow(dialog, at, 0x50806226u);
    if (!g.grid)
        return false;
    ShowWindow(g.grid, SW_HIDE);
    GridSend(g, kGwHeadingFont, 0, 0x2200008);
    GridSend(g, kGwCellFont, 0, 0x2100008);
    ACheckRadioColumn columns[3];
    for (int i = 0; i < 3; ++i) {
        HWND item = GetDlgItem(dialog, kCheckRadioFirstColumnStatic + i);
        if (!item)
            continue;
        ShowWindow(item, SW_HIDE);
        EnableWindow(item, FALSE);
        char text[kCheckRadioCellRoom] = {};
        GetWindowTextA(item, text, int(sizeof text));
        RECT r{};
        GetWindowRect(item, &r);
        columns[i] = ACheckRadioColumn{text, r.right - r.left};
    }
    AddCheckRadioColumns(g, checkBoxes, columns);
    ShowWindow(g.grid, SW_SHOW);
    g.visibleRows = uint16_t(GridSend(g, kGwVisibleRows));
    return true;
}
