// The data window's grid window, coordinates and cell geometry.
#include "chart/data/datawin_grid.h"

#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/data/data_file.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_clip.h"
#include "chart/data/datawin_edit.h"
#include "chart/data/datawin_keys.h"
#include "chart/data/datawin_pages.h"
#include "chart/data/link_manager.h"
#include "platform/gdi/text.h"
#include "platform/res/resource.h"
#include "platform/user/accel.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"

namespace {

// A window word holds 32 bits: the grid window keeps the slot of its state
// in this table, not the state's address.
constexpr int kStateSlots = 8;

struct GridWorld {
    ChtDataWindowGlobals globals{};
    ChtDataWindowState *slots[kStateSlots] = {};
};

GridWorld &World() {
    static GridWorld world;
    return world;
}

// The style bits 6-7 of the kind byte say "bit 7 set, bit 6 clear".
bool ShortStyle(uint8_t kind_byte) { return (kind_byte & CHT_DK_BYTE_BIT7) && !(kind_byte & CHT_DK_BYTE_BIT6); }

bool ListView(const ChtDataWindowState *state) { return (state->mode & CHT_DWM_LIST) != 0; }

SIZE PageClientSize(const ChtDataWindowState *state, int32_t page) {
    RECT rc{};
    if (page >= 0 && page < 6 && state->children[page])
        GetClientRect(state->children[page], &rc);
    return SIZE{rc.right, rc.bottom};
}

// Column (or row) number of a point along one axis; valid from 0 to max.
bool BandIndex(int32_t coordinate, int32_t size, int32_t max, int32_t *index) {
    if (size <= 0)
        return false;
    *index = coordinate / size;
    return *index >= 0 && *index <= max;
}

bool ListHit(const ChtDataWindowState *state, POINT point, ChtViewCell *cell) {
    int32_t rows = state->list_rows;
    if (rows <= 0)
        return false;
    if (rows > CHT_DW_LIST_ROWS_MAX)
        rows = CHT_DW_LIST_ROWS_MAX;
    const RECT &first = state->list_rects[0];
    const RECT &last = state->list_rects[rows - 1];
    if (point.x < first.left || point.x > first.right || point.y < first.top || point.y > last.bottom)
        return false;
    int32_t row = rows - 1;
    while (row > 0 && point.y < state->list_rects[row].top)
        --row;
    *cell = ChtViewCell{0, row};
    return true;
}

void LoadHeading(ChtDataWindowState *state, int which, uint32_t id) {
    chLoadResString(id, state->heading_texts[which], CHT_DW_HEADING_BYTES);
}

int32_t ReadOption4(ChtDataWindowState *state) {
    ChtDataRequest *request = state->request;
    int32_t value = 0;
    if (request && request->notifier)
        request->notifier(request->chart, CHT_DN_READ_OPTION4, &value);
    return value;
}

void ResetScroll(ChtDataWindowState *state) {
    state->first_column = 0;
    state->first_column_copy = 0;
    state->first_row = 0;
    for (int32_t &word : state->saved_scroll)
        word = 0;
}

bool Editing(const ChtDataWindowState *state) { return state && state->edit_active; }

LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ChtDataWindowState *state = dw_grid_state(window);
    if (dw_translate_grid_keys(window, CHT_GW_ACCEL, message, wparam, lparam))
        return 0;
    switch (message) {
    case WM_CREATE: {
        SetWindowLongA(window, CHT_GW_STATE, 0);
        SetWindowLongA(window, CHT_GW_FONT, 0);
        dw_load_grid_keys(window, CHT_GW_ACCEL, CHT_GW_MENU, CHT_DW_ACCELERATORS, CHT_DW_MENU);
        return 0;
    }
    case WM_DESTROY:
        dw_free_grid_keys(window, CHT_GW_ACCEL, CHT_GW_MENU);
        return 0;
    case WM_SETFOCUS:
        if (Editing(state))
            dw_end_edit(state, true);
        if (state && !(state->mode & CHT_DWM_NOT_PAINTED))
            dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        dw_paint_frame(dc, client);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_CLOSE:
        if (Editing(state))
            dw_end_edit(state, true);
        if (state && state->request) {
            ChtDataRequest *request = state->request;
            request->flags &= ~2u;
            if (request->notifier) {
                request->notifier(request->chart, CHT_DN_CHANGED, nullptr);
                request->notifier(request->chart, CHT_DN_END, nullptr);
            }
        }
        break;
    case WM_MOUSEACTIVATE:
        if (Editing(state))
            dw_end_edit(state, true);
        SetFocus(window);
        return 1;
    case WM_SETFONT:
        SetWindowLongA(window, CHT_GW_FONT, LONG(uint32_t(wparam)));
        if (lparam)
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return LRESULT(uint32_t(GetWindowLongA(window, CHT_GW_FONT)));
    case WM_GETDLGCODE:
        return 5;
    case WM_KEYDOWN:
    case WM_CHAR:
        if (!state)
            return 0;
        if (Editing(state) && state->edit) {
            SendMessageA(state->edit, message, wparam, lparam);
            return 0;
        }
        if (wparam != 3) {
            int32_t page = ListView(state) ? int32_t(CHT_PAGE_LIST) : state->current_page;
            if (page >= 1 && page <= 5 && state->children[page])
                SendMessageA(state->children[page], message, wparam, lparam);
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (state && wparam == VK_F1 && !Editing(state) && state->anchor.column == state->end.column &&
            state->anchor.row == state->end.row) {
            dw_start_edit(state, VK_F2, 0);
            PostMessageA(state->edit, message, wparam, lparam);
            return 0;
        }
        break;
    case WM_COMMAND: {
        int32_t command = LOWORD(wparam);
        if (state && command >= CHT_GC_CUT && command <= CHT_GC_CLEAR) {
            static const int32_t kOps[] = {CHT_CLIP_CUT, CHT_CLIP_COPY, CHT_CLIP_PASTE, CHT_CLIP_CLEAR};
            const bool one_cell = state->anchor.column == state->end.column && state->anchor.row == state->end.row;
            dw_clipboard_command(kOps[command - CHT_GC_CUT]);
            // Clearing one cell changes only what the preview shows.
            const int32_t refresh = command == CHT_GC_CLEAR && one_cell ? 16 : 15;
            if (HWND parent = GetParent(window))
                SendMessageA(parent, WM_COMMAND, WPARAM(refresh), 0);
            return 0;
        }
        if (!state || command < CHT_GC_GRID_VIEW || command > CHT_GC_LIST_VIEW)
            break;
        if (Editing(state))
            dw_end_edit(state, true);
        static const int32_t kModes[] = {1, 3, 2};
        dw_set_view_mode(state, kModes[command - CHT_GC_GRID_VIEW]);
        HWND parent = GetParent(window);
        if (parent)
            SendMessageA(parent, WM_COMMAND, MAKEWPARAM(CHT_DW_GRID_ITEM, CHT_DW_NOTIFY_VIEW), LPARAM(window.Value()));
        return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (state && state->children[CHT_PAGE_CELLS])
            return SendMessageA(state->children[CHT_PAGE_CELLS], message, wparam, lparam);
        return 0;
    case WM_RBUTTONDOWN: {
        HWND parent = GetParent(window);
        if (!parent)
            return 0;
        POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        MapWindowPoints(window, parent, &pt, 1);
        return SendMessageA(parent, message, wparam, MAKELPARAM(pt.x, pt.y));
    }
    case CHT_DW_ATTACH: {
        if (lparam <= 0 || lparam > kStateSlots || !World().slots[lparam - 1])
            return 0;
        SetWindowLongA(window, CHT_GW_STATE, LONG(lparam));
        state = World().slots[lparam - 1];
        if (!state->font)
            state->font = HFONT::FromValue(uint32_t(GetWindowLongA(window, CHT_GW_FONT)));
        if (!state->grid)
            state->grid = window;
        if (!state->grid_dc)
            state->grid_dc = GetDC(window);
        dw_measure_font(state);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

ChtDataWindowGlobals &dw_globals() { return World().globals; }

bool dw_series_in_columns(const ChtDataWindowState *state) {
    return state->request && state->request->sheet && chSheetQuery(state->request->sheet, CHT_SQ_BIT0) != 0;
}

ChtViewCell dw_cursor_sheet_cell(const ChtDataWindowState *state) {
    if (state->mode & CHT_DWM_LIST)
        return ChtViewCell{0, state->cursor_row};
    ChtViewCell c{state->cursor_column, state->cursor_row};
    if (c.column > 1)
        c.column += state->first_column;
    if (c.row > 1)
        c.row += state->first_row;
    return c;
}

void dw_load_grid_keys(HWND window, int keys_word, int menu_word, uint16_t keys_id, uint16_t menu_id) {
    HMODULE res = chModule().language_library;
    SetWindowLongA(window, keys_word, LONG(LoadAcceleratorsA(res, MAKEINTRESOURCEA(keys_id)).Value()));
    SetWindowLongA(window, menu_word, LONG(LoadMenuA(res, MAKEINTRESOURCEA(menu_id)).Value()));
}

void dw_free_grid_keys(HWND window, int keys_word, int menu_word) {
    if (HACCEL keys = HACCEL::FromValue(uint32_t(GetWindowLongA(window, keys_word))))
        DestroyAcceleratorTable(keys);
    if (HMENU menu = HMENU::FromValue(uint32_t(GetWindowLongA(window, menu_word))))
        DestroyMenu(menu);
    SetWindowLongA(window, keys_word, 0);
    SetWindowLongA(window, menu_word, 0);
}

bool dw_translate_grid_keys(HWND window, int keys_word, UINT message, WPARAM wparam, LPARAM lparam) {
    HACCEL keys = HACCEL::FromValue(uint32_t(GetWindowLongA(window, keys_word)));
    if (!keys)
        return false;
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    return TranslateAcceleratorA(window, keys, &msg) != 0;
}

int32_t dw_register_grid_class() {
    // A class of a module that has gone is gone with it: ask each time.
    WNDCLASSA wc{};
    if (GetClassInfoA(chModule().own_module, CHT_GRID_CLASS, &wc) || GetClassInfoA(HINSTANCE(), CHT_GRID_CLASS, &wc))
        return 0;
    wc = WNDCLASSA{};
    wc.style = CS_OWNDC | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = GridProc;
    wc.cbWndExtra = CHT_GW_BYTES;
    wc.hInstance = chModule().own_module;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = CHT_GRID_CLASS;
    dw_globals().grid_class = RegisterClassA(&wc);
    return dw_globals().grid_class ? 0 : int32_t(CHT_STR_DW_NO_MEMORY);
}

LPARAM dw_state_slot(ChtDataWindowState *state) {
    GridWorld &w = World();
    for (int i = 0; i < kStateSlots; ++i)
        if (w.slots[i] == state)
            return i + 1;
    for (int i = 0; i < kStateSlots; ++i)
        if (!w.slots[i]) {
            w.slots[i] = state;
            return i + 1;
        }
    return 0;
}

void dw_release_state_slot(ChtDataWindowState *state) {
    for (ChtDataWindowState *&slot : World().slots)
        if (slot == state)
            slot = nullptr;
}

ChtDataWindowState *dw_grid_state(HWND grid) {
    if (!grid)
        return nullptr;
    return dw_slot_state(GetWindowLongA(grid, CHT_GW_STATE));
}

ChtDataWindowState *dw_slot_state(LONG slot) {
    if (slot <= 0 || slot > kStateSlots)
        return nullptr;
    return World().slots[slot - 1];
}

void dw_cell_sizes(ChtDataWindowState *state, int32_t char_height, int32_t average_width, int32_t column_chars,
                   int32_t label_chars) {
    state->row_height = uint16_t(char_height + 4);
    state->column_width = uint16_t(column_chars * average_width);
    state->column_width_copy = state->column_width;
    state->row_label_width = int16_t(label_chars * average_width);
    state->row_number_width = uint16_t(state->column_width - 8);
    // 5.25 times, truncated toward zero, in integers.
    state->wide_label_width = uint16_t(int32_t(state->row_label_width) * 21 / 4);
}

void dw_measure_font(ChtDataWindowState *state) {
    if (!state || !state->font || !state->grid_dc)
        return;
    HGDIOBJ before = SelectObject(state->grid_dc, state->font);
    state->previous_font = HFONT::FromValue(before.Value());
    state->font_copy = state->font;
    TEXTMETRICA tm{};
    GetTextMetricsA(state->grid_dc, &tm);
    char text[32];
    chLoadResString(CHT_STR_DW_COLUMN_CHARS, text, sizeof text);
    int32_t column_chars = chSignedNumber(text);
    chLoadResString(CHT_STR_DW_LABEL_CHARS, text, sizeof text);
    int32_t label_chars = chSignedNumber(text);
    dw_cell_sizes(state, tm.tmHeight, tm.tmAveCharWidth, column_chars, label_chars);
    SelectObject(state->grid_dc, state->previous_font);
}

int32_t dw_page_of_cell(int32_t column, int32_t row) {
    if (column < 2 && row < 2)
        return CHT_PAGE_CORNER;
    if (row < 2)
        return CHT_PAGE_COLUMNS;
    if (column < 2)
        return CHT_PAGE_ROWS;
    return CHT_PAGE_CELLS;
}

bool dw_sheet_cell_valid(const ChtDataWindowState *state, ChtViewCell cell) {
    bool column_ok = cell.column == 1 || cell.column <= state->column_limit + 1;
    bool row_ok = cell.row == 1 || cell.row <= state->row_limit + 1;
    return column_ok && row_ok;
}

bool dw_hit_test(ChtDataWindowState *state, int32_t page, POINT point, ChtViewCell *cell) {
    if (!state || !cell)
        return false;
    if (ListView(state) || page == CHT_PAGE_LIST)
        return ListHit(state, point, cell);
    const int32_t cw = state->column_width;
    const int32_t rh = state->row_height;
    int32_t column = 0;
    int32_t row = 0;
    // The row-heading page and the corner split their width at the
    // row-number band.
    auto label_column = [&] { return point.x >= int32_t(state->row_number_width) ? 1 : 0; };
    switch (page) {
    case CHT_PAGE_COLUMNS:
        if (!BandIndex(point.x, cw, state->visible_columns, &column) || !BandIndex(point.y, rh, 1, &row))
            return false;
        *cell = ChtViewCell{column + 2, row};
        break;
    case CHT_PAGE_ROWS:
        if (!BandIndex(point.y, rh, state->visible_rows, &row))
            return false;
        *cell = ChtViewCell{label_column(), row + 2};
        break;
    case CHT_PAGE_CELLS:
        if (!BandIndex(point.x, cw, state->visible_columns, &column) ||
            !BandIndex(point.y, rh, state->visible_rows, &row))
            return false;
        *cell = ChtViewCell{column + 2, row + 2};
        break;
    case CHT_PAGE_CORNER:
        if (!BandIndex(point.y, rh, 1, &row))
            return false;
        *cell = ChtViewCell{label_column(), row};
        break;
    default:
        return false;
    }
    if (!(state->mode & CHT_DWM_PAINTING) && !dw_sheet_cell_valid(state, dw_view_to_sheet(state, page, *cell))) {
        MessageBeep(0);
        return false;
    }
    return true;
}

bool dw_rect_hit_test(ChtDataWindowState *state, int32_t page, const RECT &rect, ChtViewCell *top_left,
                      ChtViewCell *bottom_right) {
    POINT a{rect.left, rect.top};
    POINT b{rect.right, rect.bottom};
    if (page == CHT_PAGE_COLUMNS && !ListView(state)) {
        const int32_t rh = state->row_height;
        if (a.y > 0 && a.y < rh)
            a.y = rh;
        if (b.y == 2 * rh)
            b.y -= 1;
    }
    return dw_hit_test(state, page, a, top_left) && dw_hit_test(state, page, b, bottom_right);
}

RECT dw_cell_rect(ChtDataWindowState *state, int32_t page, ChtViewCell cell) {
    RECT rc{};
    if (!state)
        return rc;
    const int32_t cw = state->column_width;
    const int32_t rh = state->row_height;
    const int32_t nw = state->row_number_width;
    const int32_t lw = state->row_label_width;
    const bool list = ListView(state) || page == CHT_PAGE_LIST;
    auto label_columns = [&] {
        if (cell.column == 1) {
            rc.left = nw + 1;
            rc.right = nw + lw;
        } else {
            rc.left = 1;
            rc.right = nw;
        }
    };
    if (list) {
        if (cell.row >= 0 && cell.row < CHT_DW_LIST_ROWS_MAX)
            rc = state->list_rects[cell.row];
    } else {
        switch (page) {
        case CHT_PAGE_COLUMNS: {
            rc.left = (cell.column - 2) * cw + 1;
            rc.right = (cell.column - 2) * cw + cw;
            rc.top = cell.row * rh + 1;
            rc.bottom = cell.row * rh + rh;
            SIZE size = PageClientSize(state, page);
            if (cell.column - 2 == state->visible_columns && size.cx > 0 && rc.right >= size.cx - 1)
                rc.right = size.cx - 1;
            break;
        }
        case CHT_PAGE_ROWS:
            label_columns();
            rc.top = (cell.row - 2) * rh + 1;
            rc.bottom = (cell.row - 2) * rh + rh;
            break;
        case CHT_PAGE_CELLS:
            rc.left = (cell.column - 2) * cw + 1;
            rc.right = (cell.column - 2) * cw + cw;
            rc.top = (cell.row - 2) * rh + 1;
            rc.bottom = (cell.row - 2) * rh + rh;
            break;
        case CHT_PAGE_CORNER:
            label_columns();
            rc.top = cell.row * rh + 1;
            rc.bottom = cell.row * rh + rh;
            break;
        default:
            return rc;
        }
    }
    SIZE size = PageClientSize(state, list ? int32_t(CHT_PAGE_LIST) : page);
    // An edited cell leaves room for the edit control's border. No input
    // method is ever bound, so it is never open.
    if (state->edit_active && page != CHT_PAGE_CORNER && cell.column == state->cursor_column &&
        cell.row == state->cursor_row) {
        bool last_row_at_bottom = !list && cell.row - 2 == state->visible_rows - 1 && rc.bottom >= size.cy - 1;
        rc.left += 2;
        rc.top += 2;
        rc.right -= 2;
        if (!last_row_at_bottom)
            rc.bottom -= 2;
    }
    if (!list && page != CHT_PAGE_COLUMNS && page != CHT_PAGE_CORNER && size.cy > 0 && rc.bottom > size.cy - 1)
        rc.bottom = size.cy - 1;
    return rc;
}

namespace {

// The view shifted by the scroll offsets of a page (sign 1 to the sheet,
// -1 back); the corner and the list page do not scroll.
ChtViewCell Shifted(const ChtDataWindowState *state, int32_t page, ChtViewCell cell, int32_t sign) {
    if (ListView(state) || page == CHT_PAGE_LIST || page == CHT_PAGE_CORNER)
        return cell;
    if (page == CHT_PAGE_COLUMNS || page == CHT_PAGE_CELLS)
        cell.column += sign * state->first_column;
    if (page == CHT_PAGE_ROWS || page == CHT_PAGE_CELLS)
        cell.row += sign * state->first_row;
    return cell;
}

} // namespace

ChtViewCell dw_view_to_sheet(const ChtDataWindowState *state, int32_t page, ChtViewCell cell) {
    return Shifted(state, page, cell, 1);
}

ChtViewCell dw_sheet_to_view(const ChtDataWindowState *state, int32_t page, ChtViewCell cell) {
    return Shifted(state, page, cell, -1);
}

bool dw_sheet_cell_visible(const ChtDataWindowState *state, ChtViewCell cell) {
    int32_t c = cell.column - 2;
    int32_t r = cell.row - 2;
    return c >= state->first_column && c <= state->first_column + state->visible_columns - 1 && r >= state->first_row &&
           r <= state->first_row + state->visible_rows - 1;
}

ChtCellItem dw_cell_to_item(const ChtDataWindowState *state, int32_t k, ChtViewCell cell) {
    const uint8_t flags = state->display_flags;
    const int32_t x = cell.column;
    const int32_t y = cell.row;
    bool second = false;
    if ((flags & CHT_DWD_HALVE) && k != 2 && (flags & CHT_DWD_PAIRS) && !ListView(state)) {
        int32_t position = dw_series_in_columns(state) ? x - state->first_column : 1;
        second = (position & 1) != 0;
    }
    const bool halve = (flags & CHT_DWD_HALVE) != 0;
    ChtCellItem item{};
    switch (k) {
    case 1:
        item.series = halve ? x / 2 : x - 1;
        item.kind = (second && (state->chart_class == 8 || state->chart_class == 9)) ? 8 : 4;
        item.index = y == 1 ? 1 : 2;
        item.text = true;
        break;
    case 2:
        if (flags & CHT_DWD_SECOND_SET) {
            item.kind = 0;
            item.series = 31;
            item.text = false;
        } else {
            item.kind = 6;
            item.series = 1;
            item.text = true;
        }
        item.index = y - 1;
        break;
    case 3:
        item.series = halve ? x / 2 : x - 1;
        if (second && (state->chart_class == 4 || state->chart_class == 9))
            item.series += 30;
        item.kind = 0;
        item.index = y - 1;
        item.text = state->chart_class == 3;
        break;
    case 4:
        item.kind = 8;
        item.text = true;
        break;
    default:
        break;
    }
    return item;
}

uint32_t dw_cell_link_item(const ChtDataWindowState *state, int32_t page, ChtViewCell cell) {
    static const uint32_t kListItems[CHT_DW_LIST_ROWS_MAX] = {211, 212, 213, 214, 215, 216, 231, 235, 239};
    if (ListView(state) || page == CHT_PAGE_LIST)
        return cell.row >= 0 && cell.row < CHT_DW_LIST_ROWS_MAX ? kListItems[cell.row] : 0;
    ChtViewCell sheet = dw_view_to_sheet(state, page, cell);
    const int32_t column = sheet.column - 1;
    const int32_t row = sheet.row - 1;
    const bool orientation = dw_series_in_columns(state);
    if (column > 0 && row > 0) {
        uint32_t series = uint32_t(orientation ? column : row);
        return series + ((state->mode & CHT_DWM_TEXT_VIEW) ? 30 : 0);
    }
    if (row == 0 && column > 0)
        return orientation ? uint32_t(120 + column) : 233u;
    if (column == 0 && row > 0)
        return orientation ? 233u : uint32_t(120 + row);
    return 0;
}

ChtLink *dw_cell_link(const ChtDataWindowState *state, int32_t page, ChtViewCell cell) {
    if (!state->request || !state->request->sheet || !state->request->sheet->links)
        return nullptr;
    uint32_t item = dw_cell_link_item(state, page, cell);
    if (!item)
        return nullptr;
    auto *list = static_cast<ChtLinkList *>(state->request->sheet->links);
    ChtLink *link = chLinkFind(list, item);
    return link && (LMQueryStatus(link) & 1) ? link : nullptr;
}

void dw_underline_cell(ChtDataWindowState *state, int32_t page, ChtViewCell cell) {
    if (page < 1 || page > 5 || !state->child_dcs[page])
        return;
    HDC dc = state->child_dcs[page];
    RECT rc = dw_cell_rect(state, page, cell);
    SelectObject(dc, state->cursor_pen);
    for (int32_t y = rc.bottom - 2; y <= rc.bottom - 1; ++y) {
        MoveToEx(dc, rc.left, y, nullptr);
        LineTo(dc, rc.right, y);
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
}

void dw_refresh_limits(ChtDataWindowState *state) {
    if (!state || !state->request)
        return;
    ChtDataRequest *request = state->request;
    dw_clear_marks(state, true, false);
    const int32_t kind = request->kind_word & CHT_DK_KIND_MASK;
    if (!(state->mode & CHT_DWM_NOT_PAINTED) || kind == CHT_DK_XY_KIND)
        ResetScroll(state);

    const int32_t wide = kind == CHT_DK_XY_KIND ? 2000 : ShortStyle(request->kind_byte) ? 40 : 16000;
    const bool orientation = dw_series_in_columns(state);
    state->column_limit_base = orientation ? 30 : wide;
    state->row_limit = orientation ? wide : 30;

    if ((request->kind_word & CHT_DK_HAS_LABELS) && !ShortStyle(request->kind_byte)) {
        bool nine = (request->kind_word & (CHT_DK_NINE_ROWS_A | CHT_DK_NINE_ROWS_B)) ||
                    ((request->kind_byte & CHT_DK_BYTE_BIT6) && !(request->kind_byte & CHT_DK_BYTE_BIT7));
        state->list_rows = nine ? 9 : 8;
    } else {
        state->list_rows = 6;
    }

    const int32_t variant = (request->kind_byte >> CHT_DK_BYTE_VARIANT_SHIFT) & 7;
    int32_t chart_class = variant;
    if (kind == CHT_DK_XY_KIND)
        chart_class = variant == 1 ? 1 : ReadOption4(state) == 1 ? 8 : 2;
    if (chart_class == 4 && (request->preview_option & 1))
        chart_class = 9;
    state->chart_class = chart_class;

    // Heading texts and display flags by class; class 7 keeps what it has.
    struct ClassLook {
        int32_t chart_class;
        uint32_t first;
        uint32_t second;
        uint8_t flags;
    };
    static const ClassLook kLooks[] = {
        {0, 1251, 1256, 0x00}, {6, 1251, 1256, 0x00}, {1, 1247, 1246, 0x00},
        {2, 1247, 1246, 0x00}, {8, 1247, 1246, 0x00}, {3, 1248, 1249, 0x20},
        {4, 1250, 1256, 0x40}, {5, 1251, 1256, 0x00}, {9, 1250, 1256, 0xa8},
    };
    for (const ClassLook &look : kLooks) {
        if (look.chart_class != chart_class)
            continue;
        const bool grouped = (chart_class == 0 || chart_class == 6) && ShortStyle(request->kind_byte);
        LoadHeading(state, 0, grouped ? 1260 : look.first);
        LoadHeading(state, 1, look.second);
        state->display_flags = look.flags;
    }

    if (chart_class != 3 && (state->display_flags & CHT_DWD_DOUBLE_COLUMNS))
        state->column_limit = state->column_limit_base * 2;
    else
        state->column_limit = state->column_limit_base;

    dw_page_geometry(state);
    if (!(state->mode & CHT_DWM_NOT_PAINTED))
        dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
    if (state->column_limit < state->first_column) {
        ResetScroll(state);
        state->cursor_column = 2;
    }
}

double dw_sheet_number(const ChtDataWindowState *state, int32_t column, int32_t row) {
    if (!state->request || !state->request->sheet || column < 0 || row < 0 || column >= int32_t(CHT_SHEET_MAX_INDEX) ||
        row >= int32_t(CHT_SHEET_MAX_INDEX))
        return CHT_NO_NUMBER;
    return chSheetGetGridNumber(state->request->sheet, uint16_t(column), uint16_t(row));
}

void dw_paint_frame(HDC dc, const RECT &client) {
    FillRect(dc, &client, HBRUSH::FromValue(GetStockObject(LTGRAY_BRUSH).Value()));
    const int32_t right = client.right - 1;
    const int32_t bottom = client.bottom - 1;
    HGDIOBJ before = SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, 0, bottom - 1, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, right, 0);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    LineTo(dc, right, bottom);
    LineTo(dc, 0, bottom);
    HPEN shadow = CreatePen(PS_SOLID, 1, RGB(96, 96, 96));
    SelectObject(dc, shadow);
    MoveToEx(dc, 1, bottom - 1, nullptr);
    LineTo(dc, right - 1, bottom - 1);
    LineTo(dc, right - 1, 1);
    SelectObject(dc, before);
    DeleteObject(shadow);
}
