// Editing and storing the data window's cells.
#include "chart/data/datawin_edit.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/unicode.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_keys.h"
#include "chart/data/datawin_pages.h"
#include "chart/data/datawin_paint.h"
#include "chart/data/item_links.h"
#include "chart/data/link_manager.h"
#include "chart/data/number_text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"

namespace {

int32_t EditPage(const ChtDataWindowState *state) {
    return (state->mode & CHT_DWM_LIST) ? int32_t(CHT_PAGE_LIST) : state->current_page;
}

// The page a sheet cell is stored through.
int32_t PageOfSheetCell(const ChtDataWindowState *state, ChtViewCell cell) {
    if (state->mode & CHT_DWM_LIST)
        return CHT_PAGE_LIST;
    if (cell.column > 1 && cell.row == 1)
        return CHT_PAGE_COLUMNS;
    if (cell.column == 1 && cell.row > 1)
        return CHT_PAGE_ROWS;
    return CHT_PAGE_CELLS;
}

// The item whose link goes when a sheet cell is overwritten; 0 for none.
uint32_t LinkItemOfStore(const ChtDataWindowState *state, int32_t page, ChtViewCell cell) {
    const bool o = dw_series_in_columns(state);
    switch (page) {
    case CHT_PAGE_COLUMNS:
        if (!o)
            return 233;
        if (state->chart_class == 4)
            return uint32_t(cell.column + 120);
        if (state->chart_class == 8)
            return (cell.column & 1) ? uint32_t(cell.column / 2 + 120) : 0u;
        return uint32_t(cell.column + 119);
    case CHT_PAGE_ROWS:
        return o ? 233u : uint32_t(cell.row + 119);
    case CHT_PAGE_CELLS: {
        const int32_t n = (o ? cell.column : cell.row) - 2;
        if (n < 0)
            return 0;
        return uint32_t(n + ((state->mode & CHT_DWM_TEXT_VIEW) ? 31 : 1));
    }
    case CHT_PAGE_LIST:
        return dw_list_item(cell.row);
    default:
        return 0;
    }
}

ChtLinkList *SheetLinks(const ChtDataWindowState *state) {
    return state->request && state->request->sheet ? static_cast<ChtLinkList *>(state->request->sheet->links) : nullptr;
}

// Commits the edit (storing unless the key is Escape) and hands the key to
// the grid, which moves the cursor.
void CommitAndForward(ChtDataWindowState *state, UINT message, WPARAM key, LPARAM key_data) {
    dw_end_edit(state, key != VK_ESCAPE);
    SetFocus(state->grid);
    dw_page_of_cursor(state);
    SendMessageA(state->grid, message, key, key_data);
}

LRESULT CALLBACK EditFilter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ChtDataWindowState *state = dw_grid_state(GetParent(window));
    WNDPROC own = state ? state->edit_proc : nullptr;
    if (!state || !own)
        return DefWindowProcA(window, message, wparam, lparam);
    if (message == WM_MOUSEACTIVATE)
        return 1;
    if (message == WM_GETDLGCODE)
        return 4;
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) {
        const bool cursor_scan = (lparam >> 16) & 0x40;
        const bool arrow = wparam == VK_LEFT || wparam == VK_RIGHT || wparam == VK_UP || wparam == VK_DOWN;
        const bool special = wparam == VK_RETURN || wparam == VK_ESCAPE || wparam == VK_TAB || (arrow && cursor_scan);
        if (special) {
            if (message != WM_KEYDOWN)
                return 0;
            if (wparam == VK_LEFT || wparam == VK_RIGHT) {
                DWORD start = 0;
                DWORD end = 0;
                CallWindowProcA(own, window, EM_GETSEL, WPARAM(&start), LPARAM(&end));
                const LRESULT length = CallWindowProcA(own, window, CHT_ZSED_LENGTH, 0, 0);
                const bool at_edge = start == end && (wparam == VK_RIGHT ? LRESULT(end) >= length : start == 0);
                if (!at_edge)
                    return CallWindowProcA(own, window, message, wparam, lparam);
            }
            CommitAndForward(state, message, wparam, lparam);
            return 0;
        }
    }
    return CallWindowProcA(own, window, message, wparam, lparam);
}

bool ParsedNumber(const uint16_t *text, double *value) {
    char ansi[CHT_DW_CELL_TEXT * 2];
    chUniToAnsi(ansi, sizeof ansi, text);
    char plain[CHT_NUMBER_PLAIN_BYTES];
    if (!chReadNumberText(ansi, plain, sizeof plain) || !plain[0])
        return false;
    *value = atof(plain);
    return true;
}

struct GotoRequest {
    ChtDataWindowState *state;
    char *text;
    uint32_t size;
};

INT_PTR CALLBACK GotoProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        auto *request = reinterpret_cast<GotoRequest *>(lparam);
        SetDlgItemTextA(dialog, CHT_GOTO_EDIT, request->text);
        SendDlgItemMessageA(dialog, CHT_GOTO_EDIT, EM_LIMITTEXT, 511, 0);
        SendDlgItemMessageA(dialog, CHT_GOTO_EDIT, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, CHT_GOTO_EDIT));
        return FALSE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    auto *request = reinterpret_cast<GotoRequest *>(dlg_user_value(dialog));
    if (!request)
        return FALSE;
    if (LOWORD(wparam) == IDOK) {
        char text[512];
        GetDlgItemTextA(dialog, CHT_GOTO_EDIT, text, sizeof text);
        ChtViewCell cell{};
        if (!dw_parse_cell_name(request->state, text, &cell)) {
            char message_text[256];
            char caption[128];
            chLoadResString(CHT_STR_BAD_CELL_NAME, message_text, sizeof message_text);
            chLoadResString(CHT_STR_CAPTION, caption, sizeof caption);
            MessageBoxA(dialog, message_text, caption, MB_ICONEXCLAMATION);
            SendDlgItemMessageA(dialog, CHT_GOTO_EDIT, EM_SETSEL, 0, -1);
            SetFocus(GetDlgItem(dialog, CHT_GOTO_EDIT));
            return TRUE;
        }
        chBoundedCopy(request->text, text, request->size - 1);
        EndDialog(dialog, 0);
        return TRUE;
    }
    if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

} // namespace

void dw_install_edit_filter(ChtDataWindowState *state) {
    if (!state || !state->edit || state->edit_proc)
        return;
    state->edit_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(state->edit, GWLP_WNDPROC));
    SetWindowLongPtrA(state->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditFilter));
}

uint32_t dw_cell_point(ChtDataSheet *sheet, int32_t c, int32_t r) {
    if (!sheet)
        return 0;
    const bool o = chSheetQuery(sheet, CHT_SQ_BIT0) != 0;
    if (c != 1 && r != 1)
        return uint32_t(o ? r - 1 : c - 1);
    if (r == 1 && c != 1)
        return uint32_t(c - 1);
    return uint32_t(r - 1);
}

uint32_t dw_cell_item(const ChtDataWindowState *state, ChtDataSheet *sheet, int32_t c, int32_t r) {
    if (!sheet)
        return 0;
    const bool o = chSheetQuery(sheet, CHT_SQ_BIT0) != 0;
    if (c != 1 && r != 1)
        return uint32_t((o ? c - 1 : r - 1) + ((state->mode & CHT_DWM_TEXT_VIEW) ? 30 : 0));
    if (o && r == 1 && c != 1)
        return uint32_t(c + 119);
    if (!o && c == 1 && r != 1)
        return uint32_t(r + 119);
    return 233;
}

void dw_load_cell(ChtDataWindowState *state) {
    state->cell_text[0] = 0;
    const int32_t page = EditPage(state);
    char text[CHT_DW_CELL_TEXT];
    dw_cell_display_text(state, page, ChtViewCell{state->cursor_column, state->cursor_row}, text, sizeof text);
    chAnsiToUni(state->cell_text, sizeof state->cell_text, text);
}

void dw_start_edit(ChtDataWindowState *state, UINT character, LPARAM key_data) {
    if (!state || !state->edit || !state->grid)
        return;
    const int32_t page = EditPage(state);
    HWND page_window = state->children[page];
    if (!page_window)
        return;
    dw_load_cell(state);
    RECT cell = dw_cell_rect(state, page, ChtViewCell{state->cursor_column, state->cursor_row});
    RECT page_rect{};
    GetWindowRect(page_window, &page_rect);
    MapWindowPoints(HWND(), state->grid, reinterpret_cast<POINT *>(&page_rect), 2);
    RECT client{};
    GetClientRect(page_window, &client);
    const int32_t right = cell.right < client.right ? cell.right : client.right;
    const int32_t bottom = cell.bottom < client.bottom ? cell.bottom : client.bottom;
    const int32_t width = (right - cell.left < 0 ? cell.left - right : right - cell.left) + 2;
    const int32_t height = (bottom - cell.top < 0 ? cell.top - bottom : bottom - cell.top) + 2;
    SetWindowPos(state->edit, HWND_TOP, cell.left + page_rect.left - 1, cell.top + page_rect.top - 1, width, height,
                 SWP_NOACTIVATE);
    SendMessageA(state->edit, CHT_ZSED_ALIGNMENT, 3, 0);
    uint16_t shown[CHT_DW_CELL_TEXT];
    memcpy(shown, state->cell_text, sizeof shown);
    if (state->request && state->request->text_filter)
        state->request->text_filter(shown);
    SendMessageA(state->edit, CHT_ZSED_SETTEXT, 0, LPARAM(shown));
    SendMessageA(state->edit, WM_SETFONT, WPARAM(state->font.Value()), 1);
    // F2 arrives with no key data; a typed "q" has the same code but
    // carries its key data.
    const bool f2 = character == VK_F2 && key_data == 0;
    if (f2) {
        const LRESULT length = SendMessageA(state->edit, CHT_ZSED_LENGTH, 0, 0);
        SendMessageA(state->edit, EM_SETSEL, WPARAM(length), LPARAM(length));
    } else {
        SendMessageA(state->edit, EM_SETSEL, 0, -1);
    }
    SendMessageA(state->edit, EM_SCROLLCARET, 0, 0);
    ShowWindow(state->edit, SW_SHOW);
    SetFocus(state->edit);
    if (!f2 && character)
        PostMessageA(state->edit, WM_CHAR, character, key_data);
    state->edit_active = 1;
}

int32_t dw_end_edit(ChtDataWindowState *state, bool store) {
    if (!state)
        return 1;
    const int32_t page = EditPage(state);
    state->edit_active = 0;
    if (store && state->edit) {
        ChtViewCell first{state->anchor.column, state->anchor.row};
        ChtViewCell size{state->selection_columns, state->selection_rows};
        if (dw_check_links(state, first, size)) {
            SendMessageA(state->edit, CHT_ZSED_GETTEXT, WPARAM(sizeof state->cell_text), LPARAM(state->cell_text));
            dw_store_cell(state, page, dw_cursor_sheet_cell(state), state->cell_text, nullptr);
            ChtDataRequest *request = state->request;
            if (request && request->notifier)
                request->notifier(request->chart, CHT_DN_CHANGED, nullptr);
            if (HWND preview = dw_globals().preview)
                InvalidateRect(preview, nullptr, FALSE);
        }
    }
    if (state->edit)
        ShowWindow(state->edit, SW_HIDE);
    dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
    return 1;
}

int32_t dw_check_links(ChtDataWindowState *state, ChtViewCell first, ChtViewCell size) {
    ChtLinkList *list = SheetLinks(state);
    if (!list)
        return 1;
    // The rectangle from its first cell over size cells, either way.
    auto span = [](int32_t start, int32_t count, int32_t *low, int32_t *high) {
        int32_t end = count >= 0 ? start + (count > 0 ? count - 1 : 0) : start + count + 1;
        *low = start < end ? start : end;
        *high = start < end ? end : start;
    };
    int32_t c0, c1, r0, r1;
    span(first.column, size.column, &c0, &c1);
    span(first.row, size.row, &r0, &r1);
    auto link_of = [&](ChtViewCell cell, int32_t page) -> ChtLink * {
        uint32_t item = LinkItemOfStore(state, page, cell);
        ChtLink *link = item ? chLinkFind(list, item) : nullptr;
        return link;
    };
    bool linked = false;
    for (int32_t r = r0; r <= r1 && !linked; ++r)
        for (int32_t c = c0; c <= c1 && !linked; ++c) {
            ChtViewCell cell{c, r};
            linked = link_of(cell, PageOfSheetCell(state, cell)) != nullptr;
        }
    if (!linked)
        return 1;
    MessageBeep(0);
    int32_t answer = chConfirmLinkBreak(nullptr, dw_globals().dialog.Value());
    if (answer == 0)
        return 0;
    if (answer == 2)
        chLinkListSetAllActive(list, 0);
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            ChtViewCell cell{c, r};
            uint32_t item = LinkItemOfStore(state, PageOfSheetCell(state, cell), cell);
            if (item && chLinkFind(list, item))
                chLinkRemove(list, item);
            // A member's data no longer come from its group's range either.
            const uint16_t group = item <= 0xFFFF ? link_group_of(uint16_t(item)) : 0;
            if (group && chLinkFind(list, group))
                chLinkRemove(list, group);
        }
    for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_CORNER; ++page)
        if (state->children[page]) {
            InvalidateRect(state->children[page], nullptr, TRUE);
            UpdateWindow(state->children[page]);
        }
    if (HWND preview = dw_globals().preview)
        InvalidateRect(preview, nullptr, TRUE);
    dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, false);
    if (state->grid)
        SetFocus(state->grid);
    dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
    return 1;
}

void dw_store_cell(ChtDataWindowState *state, int32_t page, ChtViewCell cell, const uint16_t *text,
                   const double *value) {
    ChtDataRequest *request = state ? state->request : nullptr;
    ChtDataSheet *sheet = request ? request->sheet : nullptr;
    if (!sheet)
        return;
    const bool o = dw_series_in_columns(state);
    const bool list = (state->mode & CHT_DWM_LIST) != 0;
    const bool text_view = (state->mode & CHT_DWM_TEXT_VIEW) != 0;
    double number = 0;
    bool is_number = false;
    if (value) {
        number = *value;
        is_number = true;
    } else if (text) {
        const bool pairs = state->chart_class == 4 || state->chart_class == 9;
        const bool numeric = (page == CHT_PAGE_CELLS && !list && !text_view) ||
                             (pairs && ((page == CHT_PAGE_COLUMNS && !o) || (page == CHT_PAGE_ROWS && o)));
        is_number = numeric && ParsedNumber(text, &number);
    }
    if ((state->mode & CHT_DWM_BULK_STORE) && page >= 1 && page <= 5 && state->children[page]) {
        RECT rc = dw_cell_rect(state, page, dw_sheet_to_view(state, page, cell));
        InvalidateRect(state->children[page], &rc, FALSE);
    }
    auto store = [&](uint32_t item, uint32_t point) {
        if (!item)
            return;
        if (is_number) {
            chSheetSetCellNumber(sheet, item, point, number);
            return;
        }
        char ansi[CHT_DW_CELL_TEXT * 2] = "";
        if (text)
            chUniToAnsi(ansi, sizeof ansi, text);
        chSheetSetCellText(sheet, item, point, ansi, 1);
    };
    auto flags = [&](int bit_clear, int bit_set) {
        request->flags &= ~(1u << bit_clear);
        request->flags |= 1u << bit_set;
    };
    switch (page) {
    case CHT_PAGE_COLUMNS:
        if (cell.row != 1)
            return;
        if (o)
            flags(10, 26);
        else
            flags(11, 27);
        break;
    case CHT_PAGE_ROWS:
        if (cell.column != 1)
            return;
        if (o)
            flags(11, 27);
        else
            flags(10, 26);
        break;
    case CHT_PAGE_CELLS:
        if (text_view) {
            const int32_t n = o ? cell.column : cell.row;
            int32_t s = n - 1;
            if (state->chart_class == 9)
                s = (n % 2 == 0) ? n / 2 : 0;
            else if (state->chart_class == 1)
                s = n == 2 ? 1 : 0;
            if (s >= 1 && s <= 30) {
                request->series_reset_mask &= ~(1u << (s - 1));
                request->series_changed_mask |= 1u << (s - 1);
            }
        }
        break;
    case CHT_PAGE_LIST: {
        const bool given = is_number || (text && text[0]);
        request->flags &= ~dw_list_first_mask(cell.row);
        if (given)
            request->flags |= dw_list_second_mask(cell.row);
        else
            request->flags &= ~dw_list_second_mask(cell.row);
        store(dw_list_item(cell.row), 0);
        return;
    }
    default:
        return;
    }
    store(dw_cell_item(state, sheet, cell.column, cell.row), dw_cell_point(sheet, cell.column, cell.row));
}

int32_t dw_parse_cell_name(const ChtDataWindowState *state, const char *text, ChtViewCell *cell) {
    if (!text || !text[0])
        return 0;
    const int32_t column = toupper(static_cast<unsigned char>(text[0])) - 64;
    if (column < 1 || column > state->column_limit_base)
        return 0;
    const char *rest = text + 1;
    char *end = nullptr;
    const double number = strtod(rest, &end);
    if (end == rest)
        return 0;
    if (!(number >= 1 && number <= state->row_limit))
        return 0;
    *cell = ChtViewCell{column, int32_t(number)};
    return 1;
}

double dw_cell_number(const ChtDataWindowState *state, int32_t column, int32_t row) {
    int32_t columns = state->column_limit_base;
    if (state->chart_class == 4 || state->chart_class == 9)
        columns += 30;
    if (column > columns || row > state->row_limit)
        return CHT_NO_NUMBER;
    return dw_sheet_number(state, column, row);
}

intptr_t dw_run_goto(ChtDataWindowState *state, char *text, uint32_t size) {
    GotoRequest request{state, text, size};
    return dlg_run_owned(CHT_DIALOG_GOTO, GotoProc, intptr_t(&request), dw_globals().dialog.Value());
}

void dw_goto_dialog(ChtDataWindowState *state) {
    char text[512];
    dw_goto_text(state, text);
    const intptr_t result = dw_run_goto(state, text, sizeof text);
    if (state->grid)
        SetFocus(state->grid);
    ChtViewCell cell{};
    if (result == 0 && dw_parse_cell_name(state, text, &cell)) {
        dw_clear_marks(state, true, true);
        dw_goto_cell(state, cell.column + 1, cell.row + 1);
        dw_collapse(state);
    }
}
