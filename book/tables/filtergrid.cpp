// The grid of a filter's lines: cells in rows of five columns, a list of
// choices a column, the current cell edited in place (a drop-down combo box
// for a choice column, an edit field for a column without choices).
#include "book/tables/filtergrid.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kChoicesClass[] = "FilterGridChoices";
constexpr int kComboId = 1, kEditId = 2, kChoiceListId = 3;
constexpr int kWidths[kGridColumns] = {26, 26, 20, 18, 10}; // percent of the width
constexpr int kDropRows = 8;

struct Column {
    int32_t descriptor[5]{};
    std::string title;
    HWND choices{}; // the column's "combo box": answers kGridSetCell (0, 0) with its list
    HWND list{};
};

struct Grid {
    HWND self{};
    int rows = 0;
    std::vector<Column> columns;
    std::vector<std::string> cells;
    int current = 0;
    HWND combo{}, edit{};
    HFONT font{};
    int valueKind = 6;
    bool placing = false; // the editor is being filled: its changes are not the user's
};

std::map<uint32_t, Grid> &Grids() {
    static std::map<uint32_t, Grid> grids;
    return grids;
}

Grid *Of(HWND window) {
    auto it = Grids().find(window.Value());
    return it == Grids().end() ? nullptr : &it->second;
}

// A row's height: the font's with a margin, less margin when that lets
// every row (and the titles) fit the grid's height.
int RowHeight(Grid &g) {
    HDC dc = GetDC(g.self);
    HGDIOBJ old = g.font ? SelectObject(dc, g.font) : HGDIOBJ{};
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    if (g.font)
        SelectObject(dc, old);
    ReleaseDC(g.self, dc);
    RECT client{};
    GetClientRect(g.self, &client);
    const int roomy = tm.tmHeight + 6, fitting = g.rows > 0 ? client.bottom / (g.rows + 1) : roomy;
    return std::max(tm.tmHeight + 2, std::min(roomy, fitting));
}

// A cell's rectangle: row -1 is the titles.
RECT CellRect(Grid &g, int row, int column) {
    RECT client{};
    GetClientRect(g.self, &client);
    const int height = RowHeight(g);
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += client.right * kWidths[c] / 100;
    const int right = column == kGridColumns - 1 ? client.right : left + client.right * kWidths[column] / 100;
    const int top = (row + 1) * height;
    return RECT{left, top, right, top + height};
}

bool ValidCell(const Grid &g, WPARAM cell) { return cell < g.cells.size(); }

void Tell(Grid &g, WORD code) {
    SendMessageA(GetParent(g.self), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(g.self), code),
                 static_cast<LPARAM>(g.self.Value()));
}

// The current cell's editor, filled and put over the cell.
void PlaceEditor(Grid &g) {
    if (g.cells.empty())
        return;
    const int row = g.current / kGridColumns, column = g.current % kGridColumns;
    const bool choices = column < static_cast<int>(g.columns.size()) && g.columns[column].descriptor[2] != 0;
    HWND shown = choices ? g.combo : g.edit, hidden = choices ? g.edit : g.combo;
    g.placing = true;
    if (choices) {
        SendMessageA(g.combo, CB_RESETCONTENT, 0, 0);
        HWND list = g.columns[column].list;
        const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[kGridCellText] = "";
            if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < kGridCellText)
                SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            SendMessageA(g.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
    }
    SetWindowTextA(shown, g.cells[g.current].c_str());
    g.placing = false;
    const RECT r = CellRect(g, row, column);
    ShowWindow(hidden, SW_HIDE);
    const int height = choices ? (r.bottom - r.top) * kDropRows : r.bottom - r.top;
    SetWindowPos(shown, HWND{}, r.left, r.top, r.right - r.left, height, SWP_NOZORDER);
    ShowWindow(shown, SW_SHOW);
}

// The current cell moves: the parent is told first, so that it can fill
// the new row's lists before the editor takes them.
void MoveTo(Grid &g, int cell, bool focus) {
    if (cell < 0 || static_cast<size_t>(cell) >= g.cells.size())
        return;
    g.current = cell;
    Tell(g, kGridMoved);
    PlaceEditor(g);
    if (focus)
        SetFocus(g.current % kGridColumns == 3 ? g.edit : g.combo);
    InvalidateRect(g.self, nullptr, TRUE);
}

int Lines(const Grid &g) {
    int lines = 0;
    for (size_t i = 0; i < g.cells.size(); ++i)
        if (!g.cells[i].empty())
            lines = static_cast<int>(i) / kGridColumns + 1;
    return lines;
}

std::string ColumnList(const Grid &g, WPARAM column) {
    std::string list;
    for (int row = 0; row < Lines(g); ++row) {
        const std::string &text = g.cells[static_cast<size_t>(row) * kGridColumns + column];
        list.append(text.c_str(), text.size() + 1);
    }
    return list + '\0';
}

// Sets a cell; false (and the parent told of the error) for a text the
// cell cannot hold.
bool SetCell(Grid &g, WPARAM cell, const char *text) {
    const size_t length = text ? std::strlen(text) : 0;
    if (length >= static_cast<size_t>(kGridCellText)) {
        PlReportError(PL_ERROR_TOO_LONG, kGridCellText);
        Tell(g, kGridError);
        return false;
    }
    g.cells[cell] = text ? text : "";
    if (static_cast<int>(cell) == g.current)
        PlaceEditor(g);
    InvalidateRect(g.self, nullptr, TRUE);
    return true;
}

void Paint(Grid &g) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(g.self, &ps);
    RECT client{};
    GetClientRect(g.self, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = g.font ? SelectObject(dc, g.font) : HGDIOBJ{};
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int row = -1; row < g.rows; ++row)
        for (int column = 0; column < static_cast<int>(g.columns.size()) && column < kGridColumns; ++column) {
            RECT r = CellRect(g, row, column);
            if (row < 0)
                FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            MoveToEx(dc, r.left, r.bottom - 1, nullptr);
            LineTo(dc, r.right - 1, r.bottom - 1);
            LineTo(dc, r.right - 1, r.top - 1);
            RECT text{r.left + 3, r.top, r.right - 3, r.bottom};
            const std::string &s =
                row < 0 ? g.columns[column].title : g.cells[static_cast<size_t>(row) * kGridColumns + column];
            DrawTextA(dc, s.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    SelectObject(dc, oldPen);
    if (g.font)
        SelectObject(dc, oldFont);
    EndPaint(g.self, &ps);
}

LRESULT CALLBACK ChoicesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CreateWindowExA(0, "ListBox", "", WS_CHILD | LBS_HASSTRINGS, 0, 0, 10, 10, window,
                        HMENU(static_cast<uintptr_t>(kChoiceListId)), HINSTANCE{}, nullptr);
        return 0;
    }
    if (message == kGridSetCell && wParam == 0 && lParam == 0)
        return static_cast<LRESULT>(GetDlgItem(window, kChoiceListId).Value());
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Command(Grid &g, WPARAM wParam) {
    if (g.placing)
        return 0;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    char text[kGridCellText] = "";
    if (id == kComboId && code == CBN_SELCHANGE) {
        const LRESULT at = SendMessageA(g.combo, CB_GETCURSEL, 0, 0);
        if (at >= 0 && SendMessageA(g.combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) < kGridCellText)
            SendMessageA(g.combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    } else if ((id == kComboId && code == CBN_EDITCHANGE) || (id == kEditId && code == EN_CHANGE)) {
        GetWindowTextA(id == kComboId ? g.combo : g.edit, text, sizeof text);
    } else {
        return 0;
    }
    g.cells[static_cast<size_t>(g.current)] = text;
    return 0;
}

LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Grid *g = Of(window);
    switch (message) {
    case WM_CREATE: {
        Grid &made = Grids()[window.Value()];
        made.self = window;
        made.combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 0,
                                     10, 10, window, HMENU(static_cast<uintptr_t>(kComboId)), HINSTANCE{}, nullptr);
        made.edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 10, 10, window,
                                    HMENU(static_cast<uintptr_t>(kEditId)), HINSTANCE{}, nullptr);
        SendMessageA(made.combo, CB_LIMITTEXT, kGridCellText - 1, 0);
        SendMessageA(made.edit, EM_LIMITTEXT, kGridCellText - 1, 0);
        return made.combo && made.edit ? 0 : -1;
    }
    case WM_NCDESTROY:
        Grids().erase(window.Value());
        break;
    default:
        break;
    }
    if (!g)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SETFONT:
        g->font = HFONT::FromValue(static_cast<uint32_t>(wParam));
        SendMessageA(g->combo, WM_SETFONT, wParam, 0);
        SendMessageA(g->edit, WM_SETFONT, wParam, 0);
        return 0;
    case WM_PAINT:
        Paint(*g);
        return 0;
    case WM_SETFOCUS:
        SetFocus(g->current % kGridColumns == 3 ? g->edit : g->combo);
        return 0;
    case WM_LBUTTONDOWN: {
        const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
        for (int row = 0; row < g->rows; ++row)
            for (int column = 0; column < kGridColumns; ++column) {
                RECT r = CellRect(*g, row, column);
                if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                    MoveTo(*g, row * kGridColumns + column, true);
            }
        return 0;
    }
    case WM_COMMAND:
        return Command(*g, wParam);
    case kGridSetRows:
        g->rows = static_cast<int>(wParam);
        g->cells.resize(static_cast<size_t>(g->rows) * kGridColumns);
        if (static_cast<size_t>(g->current) >= g->cells.size())
            g->current = 0;
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case kGridAddColumn: {
        const auto *words = reinterpret_cast<const int32_t *>(lParam);
        if (!words || g->columns.size() >= static_cast<size_t>(kGridColumns))
            return -1;
        Column c;
        std::memcpy(c.descriptor, words, sizeof c.descriptor);
        c.choices = CreateWindowExA(0, kChoicesClass, "", WS_CHILD, 0, 0, 1, 1, window, HMENU{}, HINSTANCE{}, nullptr);
        c.list = c.choices ? GetDlgItem(c.choices, kChoiceListId) : HWND{};
        if (!c.list)
            return -1;
        g->columns.push_back(c);
        return static_cast<LRESULT>(g->columns.size() - 1);
    }
    case kGridSetCell:
        return ValidCell(*g, wParam) && SetCell(*g, wParam, reinterpret_cast<const char *>(lParam)) ? 0 : -1;
    case kGridSetTitle:
        if (wParam >= g->columns.size())
            return -1;
        g->columns[wParam].title = lParam ? reinterpret_cast<const char *>(lParam) : "";
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case kGridAddChoice:
        if (wParam >= g->columns.size())
            return -1;
        return SendMessageA(g->columns[wParam].list, LB_ADDSTRING, 0, lParam);
    case kGridFocusCell:
        if (!ValidCell(*g, wParam))
            return -1;
        MoveTo(*g, static_cast<int>(wParam), true);
        return 0;
    case kGridGetCell: {
        if (!ValidCell(*g, wParam) || !lParam)
            return -1;
        const std::string &text = g->cells[wParam];
        std::memcpy(reinterpret_cast<char *>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case kGridColumnListSize:
        return wParam < static_cast<WPARAM>(kGridColumns) ? static_cast<LRESULT>(ColumnList(*g, wParam).size()) : -1;
    case kGridColumnList: {
        if (wParam >= static_cast<WPARAM>(kGridColumns) || !lParam)
            return -1;
        const std::string list = ColumnList(*g, wParam);
        std::memcpy(reinterpret_cast<char *>(lParam), list.data(), list.size());
        return static_cast<LRESULT>(list.size());
    }
    case kGridColumnCombo:
        return wParam < g->columns.size() ? static_cast<LRESULT>(g->columns[wParam].choices.Value()) : 0;
    case kGridCurrentRow:
        return g->current / kGridColumns;
    case kGridInsertRow:
    case kGridDeleteRow: {
        const auto at = static_cast<size_t>(g->current / kGridColumns) * kGridColumns;
        if (message == kGridInsertRow) {
            g->cells.insert(g->cells.begin() + static_cast<std::ptrdiff_t>(at), kGridColumns, std::string());
            g->cells.resize(g->cells.size() - kGridColumns);
        } else {
            g->cells.erase(g->cells.begin() + static_cast<std::ptrdiff_t>(at),
                           g->cells.begin() + static_cast<std::ptrdiff_t>(at + kGridColumns));
            g->cells.resize(g->cells.size() + kGridColumns);
        }
        MoveTo(*g, g->current, false);
        return 0;
    }
    case kGridSetColumn: {
        const char *item = reinterpret_cast<const char *>(lParam);
        if (wParam >= static_cast<WPARAM>(kGridColumns))
            return -1;
        for (int row = 0; row < g->rows; ++row) {
            const char *text = item && *item ? item : "";
            if (!SetCell(*g, static_cast<size_t>(row) * kGridColumns + wParam, text))
                return -1;
            if (item && *item)
                item += std::strlen(item) + 1;
            else
                item = nullptr;
        }
        return 0;
    }
    case kGridValueKind:
        g->valueKind = static_cast<int>(lParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

bool FilterGridRegister() {
    WNDCLASSA wc{};
    if (GetClassInfoA(HINSTANCE{}, kFilterGridClass, &wc))
        return true;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = GridProc;
    wc.hCursor = LoadCursorA(HINSTANCE{}, IDC_ARROW);
    wc.lpszClassName = kFilterGridClass;
    WNDCLASSA choices{};
    choices.style = CS_GLOBALCLASS;
    choices.lpfnWndProc = ChoicesProc;
    choices.lpszClassName = kChoicesClass;
    if (!RegisterClassA(&wc) || !RegisterClassA(&choices))
        return PlReportError(PL_ERROR_PLATFORM, "filter grid") != 0 && false;
    return true;
}
