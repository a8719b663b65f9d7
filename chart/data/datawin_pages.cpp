// The data window's pages: views, layout, current page, colours, labels.
#include "chart/data/datawin_pages.h"

#include <cstdio>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/data/data_file.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_edit.h"
#include "chart/data/datawin_keys.h"
#include "chart/data/datawin_paint.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/sysmetrics.h"

namespace {

HWND CellPageWord(const ChtDataWindowState *state, int offset) {
    HWND cells = state->children[CHT_PAGE_CELLS];
    return cells ? HWND::FromValue(uint32_t(GetWindowLongA(cells, offset))) : HWND();
}

// Whole cells of size that fit in length: at least one.
int32_t FittingCells(int32_t length, int32_t size) {
    if (size <= 0 || length < size)
        return 1;
    int32_t v = (length - 2) / size;
    if (v * size < length)
        ++v;
    return v;
}

// The width of a language string's text on the grid's DC ("0" for ids
// without a width of their own).
int32_t TextWidth(const ChtDataWindowState *state, uint32_t id) {
    char text[256] = "0";
    if (id == 1254 || id == 1265 || id == 1266 || id == 1271 || id == 1272)
        chLoadResString(id, text, sizeof text);
    else if (id == 1267)
        chLoadResString(1266, text, sizeof text);
    HDC dc = state->grid_dc;
    if (!dc)
        return 0;
    HGDIOBJ before = state->font ? SelectObject(dc, state->font) : HGDIOBJ();
    SIZE size{};
    GetTextExtentPoint32A(dc, text, int(strlen(text)), &size);
    if (before)
        SelectObject(dc, before);
    return size.cx;
}

} // namespace

int32_t dw_page_of(const ChtDataWindowState *state, HWND window) {
    for (int32_t i = 0; i < 6; ++i)
        if (window && state->children[i] == window)
            return i;
    return CHT_PAGE_CORNER;
}

void dw_page_of_cursor(ChtDataWindowState *state) {
    if (state->mode & CHT_DWM_LIST)
        return;
    if (state->cursor_column == 0 || state->cursor_row == 0) {
        state->cursor_column = 2;
        state->cursor_row = 2;
    }
    state->current_page = dw_page_of_cell(state->cursor_column, state->cursor_row);
}

bool dw_cell_is_active(const ChtDataWindowState *state, ChtViewCell cell) {
    if (state->mode & CHT_DWM_LIST)
        return true;
    const bool o = dw_series_in_columns(state);
    const bool text_view = (state->mode & CHT_DWM_TEXT_VIEW) != 0;
    const int32_t c = cell.column;
    const int32_t r = cell.row;
    bool inactive = false;
    switch (state->chart_class) {
    case 1:
        inactive = text_view ? (o && c > 1) || (!o && r > 1) : (o && c > 2) || (!o && r > 2);
        break;
    case 2:
        inactive = text_view && ((o && c > 1) || (!o && r > 1));
        break;
    case 8:
        inactive = (o && c <= 1) || (!o && r <= 1);
        break;
    case 9:
        if (text_view)
            inactive = (o && (c & 1)) || (!o && (r & 1));
        else
            inactive = (o && (c & 1) && c > 1 && r == 1) || (!o && (r & 1) && r > 1 && c == 1);
        break;
    default:
        break;
    }
    return !inactive;
}

bool dw_cell_is_banded(const ChtDataWindowState *state, ChtViewCell cell) {
    if (state->mode & CHT_DWM_LIST)
        return false;
    const bool o = dw_series_in_columns(state);
    return (o && !(cell.column & 1)) || (!o && !(cell.row & 1) && cell.row > 1);
}

void dw_column_label(const ChtDataWindowState *state, int32_t view_column, char *out) {
    out[0] = 0;
    const int32_t i = view_column - 2;
    if (i < 0 || view_column > state->column_limit + 2)
        return;
    if (!dw_sheet_cell_valid(state, ChtViewCell{view_column + state->first_column, 1}))
        return;
    int32_t f = state->first_column;
    if (state->chart_class == 9)
        f /= 2;
    if (dw_series_in_columns(state)) {
        if (i < state->column_limit_base)
            chColumnLetters(uint32_t(i + f), out);
    } else if (i < state->row_limit) {
        snprintf(out, 16, "%d ", i + f + 1);
    }
}

void dw_row_label(const ChtDataWindowState *state, int32_t view_row, char *out) {
    out[0] = 0;
    const int32_t a = view_row - 1;
    if (a < 1)
        return;
    if (!dw_sheet_cell_valid(state, ChtViewCell{1, view_row + state->first_row}))
        return;
    if (dw_series_in_columns(state)) {
        const int32_t n = a + state->first_row;
        if (n <= state->row_limit)
            snprintf(out, 16, "%d ", n);
    } else {
        int32_t f = state->first_row;
        if (state->chart_class == 9)
            f /= 2;
        const int32_t x = a + f;
        if (x <= state->column_limit_base)
            chColumnLetters(uint32_t(x - 1), out);
    }
}

void dw_list_layout(ChtDataWindowState *state) {
    HWND list = state->children[CHT_PAGE_LIST];
    if (!state->grid)
        return;
    RECT client{};
    GetClientRect(state->grid, &client);
    const int32_t h = state->row_height;
    HWND first_button = CellPageWord(state, CHT_PW_BUTTONS);
    RECT button{};
    if (first_button)
        GetWindowRect(first_button, &button);
    const int32_t x = 4;
    const int32_t y = (button.bottom - button.top) + 10;
    const int32_t width = client.right - 6 - x;
    const int32_t height = client.bottom - 6 - y;
    if (list)
        MoveWindow(list, x, y, width, height, FALSE);
    const int32_t left = TextWidth(state, 1266) + TextWidth(state, 1265);
    int32_t top = 1;
    for (int32_t row = 0; row < CHT_DW_LIST_ROWS_MAX; ++row) {
        if (row == 3 || row == 6)
            top += h;
        state->list_rects[row] = RECT{left, top, width - 1, top + h};
        top += h + 1;
    }
    if ((state->mode & CHT_DWM_LIST) && !(state->mode & CHT_DWM_NOT_PAINTED) && list)
        InvalidateRect(list, nullptr, TRUE);
}

void dw_page_geometry(ChtDataWindowState *state) {
    if (!state || !state->grid)
        return;
    RECT client{};
    GetClientRect(state->grid, &client);
    const int32_t h = state->row_height;
    const int32_t w = state->column_width;
    const int32_t vbar = GetSystemMetrics(SM_CXVSCROLL);
    const int32_t hbar = GetSystemMetrics(SM_CYHSCROLL);
    const int32_t heading = int32_t(state->row_label_width) + int32_t(state->row_number_width);
    const int32_t x = heading + 4;

    int32_t cells_width = client.right - x - 6;
    const int64_t all_columns = int64_t(w) * state->column_limit;
    if (all_columns <= cells_width) {
        state->mode &= ~CHT_DWM_HSCROLL;
        cells_width = int32_t(all_columns) + vbar;
    } else {
        state->mode |= CHT_DWM_HSCROLL;
    }
    const int32_t headings_width = cells_width - vbar + 1;

    HWND first_button = CellPageWord(state, CHT_PW_BUTTONS);
    RECT button{};
    if (first_button)
        GetWindowRect(first_button, &button);
    const int32_t y0 = (button.bottom - button.top) + 10;
    const int32_t y = y0 + 2 * h;
    int32_t body = client.bottom - y;
    body = (body < 0 ? -body : body) - 6;
    int32_t rows_height = body;
    int32_t cells_height = body;
    if (state->mode & CHT_DWM_HSCROLL) {
        rows_height -= hbar;
        cells_height -= vbar;
    }
    cells_width -= hbar;

    if (state->children[CHT_PAGE_CORNER])
        MoveWindow(state->children[CHT_PAGE_CORNER], 4, y0, heading, 2 * h, FALSE);
    if (state->children[CHT_PAGE_ROWS])
        MoveWindow(state->children[CHT_PAGE_ROWS], 4, y, heading, rows_height, FALSE);
    if (state->children[CHT_PAGE_COLUMNS])
        MoveWindow(state->children[CHT_PAGE_COLUMNS], x, y0, headings_width, 2 * h, FALSE);
    if (state->children[CHT_PAGE_CELLS])
        MoveWindow(state->children[CHT_PAGE_CELLS], x, y, cells_width, cells_height, FALSE);
    dw_list_layout(state);
    if (!(state->mode & (CHT_DWM_LIST | CHT_DWM_NOT_PAINTED))) {
        for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_CORNER; ++page)
            if (state->children[page])
                InvalidateRect(state->children[page], nullptr, TRUE);
        InvalidateRect(state->grid, nullptr, TRUE);
    }

    state->page_area = RECT{x, y, x + cells_width + 1, y + cells_height + 1};
    if (HWND bar = CellPageWord(state, CHT_PW_HSCROLL))
        MoveWindow(bar, x, state->page_area.bottom, cells_width, hbar, TRUE);
    if (HWND bar = CellPageWord(state, CHT_PW_VSCROLL))
        MoveWindow(bar, state->page_area.right, y, vbar, cells_height, TRUE);

    state->visible_columns = FittingCells(cells_width, w);
    state->visible_rows = FittingCells(cells_height, h);

    if (HWND bar = CellPageWord(state, CHT_PW_VSCROLL))
        SetScrollRange(bar, SB_CTL, 0, state->row_limit, TRUE);
    if (state->mode & CHT_DWM_HSCROLL)
        if (HWND bar = CellPageWord(state, CHT_PW_HSCROLL))
            SetScrollRange(bar, SB_CTL, 0, state->column_limit, TRUE);

    if (!(state->mode & CHT_DWM_LIST)) {
        if (state->cursor_column >= state->visible_columns + 2) {
            int32_t first = state->first_column + state->cursor_column - state->visible_columns - 1;
            if (state->display_flags & CHT_DWD_HALVE)
                first /= 2;
            state->first_column = first;
            state->first_column_copy = first;
            state->cursor_column = state->visible_columns + 1;
        }
        if (state->cursor_row >= state->visible_rows + 2) {
            state->first_row += state->cursor_row - state->visible_rows - 1;
            state->cursor_row = state->visible_rows + 1;
        }
    }
    dw_selection_extent(state);
}

void dw_show_cursor(ChtDataWindowState *state, ChtViewCell cell, bool show) {
    if (!state || (state->mode & CHT_DWM_NOT_PAINTED))
        return;
    state->cursor_column = cell.column;
    state->cursor_row = cell.row;
    dw_page_of_cursor(state);
    dw_load_cell(state);
    if (state->mode & CHT_DWM_OUTSIDE_SELECTION)
        return;
    const bool list = (state->mode & CHT_DWM_LIST) != 0;
    const int32_t page = list ? int32_t(CHT_PAGE_LIST) : state->current_page;
    HDC dc = state->child_dcs[page];
    if (!dc)
        return;
    ChtViewCell at{state->cursor_column, state->cursor_row};
    const int32_t edit = state->edit_active;
    state->edit_active = 0;
    RECT rc = dw_cell_rect(state, page, at);
    state->edit_active = edit;
    dw_draw_cell(state, page, at);
    if (!show) {
        if (state->mode & CHT_DWM_EXTEND) {
            RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
            InvertRect(dc, &inner);
        }
        return;
    }
    RECT frame = rc;
    if (!list && frame.bottom - frame.top > state->row_height)
        frame.bottom = frame.top + state->row_height;
    HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
    FrameRect(dc, &frame, black);
    RECT inner{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    FrameRect(dc, &inner, black);
}

void dw_set_view_mode(ChtDataWindowState *state, int32_t mode) {
    if (!state)
        return;
    // The button of the new mode looks like the default button.
    static const int32_t kButtonOfMode[] = {0, 0, 2, 1}; // word index by mode
    for (int32_t i = 0; i < 3; ++i) {
        HWND button = CellPageWord(state, CHT_PW_BUTTONS + 4 * i);
        if (button)
            SendMessageA(button, BM_SETSTYLE, i == kButtonOfMode[mode & 3] ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
    const bool list = (state->mode & CHT_DWM_LIST) != 0;
    const bool text = (state->mode & CHT_DWM_TEXT_VIEW) != 0;
    if ((mode == CHT_VIEW_GRID && !list && !text) || (mode == CHT_VIEW_LIST && list) || (mode == CHT_VIEW_TEXT && text))
        return;
    if (list != (mode == CHT_VIEW_LIST) && !(state->mode & CHT_DWM_NOT_PAINTED)) {
        std::swap(state->cursor_column, state->saved_cursor_column);
        std::swap(state->cursor_row, state->saved_cursor_row);
    }
    if (mode == CHT_VIEW_GRID || mode == CHT_VIEW_TEXT) {
        if (state->cursor_column < 1)
            state->cursor_column = 2;
        if (state->cursor_row < 1)
            state->cursor_row = 2;
        if (list) {
            state->first_column = state->saved_scroll[0];
            state->first_row = state->saved_scroll[1];
            state->first_column_copy = state->saved_scroll[2];
        }
        dw_clear_marks(state, true, true);
        if (state->children[CHT_PAGE_LIST])
            ShowWindow(state->children[CHT_PAGE_LIST], SW_HIDE);
        state->mode &= ~CHT_DWM_LIST;
        if (mode == CHT_VIEW_TEXT)
            state->mode |= CHT_DWM_TEXT_VIEW;
        else
            state->mode &= ~CHT_DWM_TEXT_VIEW;
        for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_CORNER; ++page)
            if (state->children[page]) {
                ShowWindow(state->children[page], SW_HIDE);
                ShowWindow(state->children[page], SW_SHOW);
            }
        dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
        return;
    }
    state->saved_scroll[0] = state->first_column;
    state->saved_scroll[1] = state->first_row;
    state->saved_scroll[2] = state->first_column_copy;
    state->first_column = 0;
    state->first_row = 0;
    state->first_column_copy = 0;
    dw_clear_marks(state, true, true);
    for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_CORNER; ++page)
        if (state->children[page])
            ShowWindow(state->children[page], SW_HIDE);
    state->mode &= ~CHT_DWM_TEXT_VIEW;
    state->mode |= CHT_DWM_LIST;
    if (state->children[CHT_PAGE_LIST])
        ShowWindow(state->children[CHT_PAGE_LIST], SW_SHOW);
}
