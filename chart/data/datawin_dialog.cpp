// The data window's dialog.
#include "chart/data/datawin_dialog.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/data/data_file.h"
#include "chart/data/data_kinds.h"
#include "chart/data/data_sheet.h"
#include "chart/data/preview_grid.h"
#include "chart/data/series_fill.h"
#include "chart/data/datawin_clip.h"
#include "chart/data/datawin_edit.h"
#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_keys.h"
#include "chart/data/datawin_pages.h"
#include "chart/data/datawin_paint.h"
#include "chart/data/error_queue.h"
#include "chart/data/item_links.h"
#include "chart/data/link_manager.h"
#include "zvcher22/chart_component.h"
#include "platform/gdi/text.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/icon.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/sysmetrics.h"

namespace {

// The layout rectangles, in the order the state keeps them.
constexpr int kLayoutItems[] = {CHT_DI_ORIGIN,
                                CHT_DW_PREVIEW_ITEM,
                                CHT_DW_GRID_ITEM,
                                IDOK,
                                IDCANCEL,
                                CHT_DI_HOST_DATA,
                                0,
                                CHT_DI_OPTIONS,
                                CHT_DI_FILL,
                                CHT_DI_HELP,
                                CHT_DI_CUT,
                                CHT_DI_COPY,
                                CHT_DI_PASTE,
                                CHT_DI_SERIES_IN_COLUMNS,
                                CHT_DI_SERIES_IN_ROWS};
constexpr int kLayoutNow = 0;
constexpr int kLayoutOpened = 1;
constexpr int kLayoutFirstItem = 2; // kLayoutItems[i] at 2 + i
// The items at the right that keep their size and move with the right
// edge.
constexpr int kRightItems[] = {
    IDOK,       IDCANCEL,    CHT_DI_HOST_DATA, CHT_DI_OPTIONS,           CHT_DI_FILL,          CHT_DI_HELP,
    CHT_DI_CUT, CHT_DI_COPY, CHT_DI_PASTE,     CHT_DI_SERIES_IN_COLUMNS, CHT_DI_SERIES_IN_ROWS};

ChtDataWindowState *CurrentState() {
    ChtDataRequest *request = dw_current_request();
    return request ? request->state : nullptr;
}

int32_t Notify(ChtDataRequest *request, int32_t code, void *argument) {
    return request && request->notifier ? request->notifier(request->chart, code, argument) : 0;
}

int LayoutIndex(int item) {
    for (size_t i = 0; i < sizeof kLayoutItems / sizeof kLayoutItems[0]; ++i)
        if (kLayoutItems[i] == item)
            return int(kLayoutFirstItem + i);
    return -1;
}

void NotifyHost(intptr_t code) {
    if (ChtInstance *chart = chCurrentChart())
        chCallHost(chart, uint16_t(code), 0, 0);
}

ChtLinkList *Links(ChtDataRequest *request) {
    return request && request->sheet ? static_cast<ChtLinkList *>(request->sheet->links) : nullptr;
}

void SetRadios(HWND dialog, ChtDataRequest *request) {
    const bool o = request && request->sheet && chSheetQuery(request->sheet, CHT_SQ_BIT0);
    SendDlgItemMessageA(dialog, CHT_DI_SERIES_IN_COLUMNS, BM_SETCHECK, o ? BST_CHECKED : BST_UNCHECKED, 0);
    SendDlgItemMessageA(dialog, CHT_DI_SERIES_IN_ROWS, BM_SETCHECK, o ? BST_UNCHECKED : BST_CHECKED, 0);
}

// The children of the grid window.
bool CreateChildren(ChtDataWindowState *state, HWND dialog) {
    ChtDataRequest *request = state->request;
    HWND grid = GetDlgItem(dialog, CHT_DW_GRID_ITEM);
    if (!grid)
        grid = GetActiveWindow();
    HINSTANCE module = chModule().own_module;
    state->first_column = request->first_column;
    state->first_row = request->first_row;
    state->first_column_copy = request->first_column;
    state->cursor_column = request->cursor_column;
    state->cursor_row = request->cursor_row;
    state->saved_cursor_column = state->saved_cursor_row = 0;
    state->grid = grid;
    state->grid_dc = GetDC(grid);
    SetWindowPos(grid, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    state->edit = CreateWindowExA(0, CHT_EDIT_CLASS, "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 0, 0, grid,
                                  HMENU(), module, nullptr);
    if (!state->edit)
        return false;
    state->children[CHT_PAGE_EDIT] = state->edit;
    state->edit_dc = GetDC(state->edit);
    state->child_dcs[CHT_PAGE_EDIT] = state->edit_dc;
    dw_install_edit_filter(state);
    SendMessageA(state->edit, EM_LIMITTEXT, 255, 0);

    auto child = [&](const char *cls, DWORD style, int id) {
        HWND w = CreateWindowExA(0, cls, "", WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, grid,
                                 HMENU::FromValue(uint32_t(id)), module, nullptr);
        if (w) {
            state->children[id] = w;
            state->child_dcs[id] = GetDC(w);
        }
        return bool(w);
    };
    if (!child(CHT_CORNER_CLASS, 0, CHT_PAGE_CORNER))
        return false;
    // The cell page scrolls through the two scroll-bar controls below, not
    // bars of its own.
    for (int id = CHT_PAGE_COLUMNS; id <= CHT_PAGE_CELLS; ++id)
        if (!child(CHT_PAGE_CLASS, 0, id))
            return false;
    HWND cells = state->children[CHT_PAGE_CELLS];
    HWND hbar = CreateWindowExA(0, "SCROLLBAR", "os2hscroll", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_HORZ, 10,
                                10, 10, 10, grid, HMENU::FromValue(CHT_DI_HSCROLL), module, nullptr);
    HWND vbar = CreateWindowExA(0, "SCROLLBAR", "os2vscroll", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_VERT, 10,
                                10, 10, 10, grid, HMENU::FromValue(CHT_DI_VSCROLL), module, nullptr);
    SetWindowLongA(cells, CHT_PW_HSCROLL, LONG(hbar.Value()));
    SetWindowLongA(cells, CHT_PW_VSCROLL, LONG(vbar.Value()));

    // The view buttons, each 10 pixels right of the one before.
    static const uint32_t kLabels[] = {1268, 1269, 1270};
    static const int kWidths[] = {46, 80, 52};
    int x = 10;
    int height = 24;
    HDC dc = state->grid_dc;
    for (int i = 0; i < 3; ++i) {
        char label[64] = "";
        chLoadResString(kLabels[i], label, sizeof label);
        for (char *p = label; *p; ++p)
            if (*p == '~')
                *p = '&';
        int width = kWidths[i];
        SIZE extent{};
        if (dc) {
            HGDIOBJ before = state->font ? SelectObject(dc, state->font) : HGDIOBJ();
            GetTextExtentPoint32A(dc, label, int(strlen(label)), &extent);
            if (before)
                SelectObject(dc, before);
        }
        if (width < extent.cx / 2 + 20)
            width = extent.cx / 2 + 20;
        HWND button = CreateWindowExA(0, "BUTTON", label, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, 6, width, height,
                                      grid, HMENU::FromValue(uint32_t(CHT_GC_GRID_VIEW + i)), module, nullptr);
        if (button && state->font)
            SendMessageA(button, WM_SETFONT, WPARAM(state->font.Value()), 0);
        SetWindowLongA(cells, CHT_PW_BUTTONS + 4 * i, LONG(button.Value()));
        x += width + 10;
    }
    return child(CHT_LIST_CLASS, 0, CHT_PAGE_LIST);
}

void InitChildren(ChtDataWindowState *state, HWND dialog) {
    ChtDataRequest *request = state->request;
    for (HWND &w : state->children)
        w = HWND();
    state->current_page = CHT_PAGE_CELLS;
    state->mode = CHT_DWM_NOT_PAINTED;
    const uint8_t style = request->kind_byte >> 6;
    if (!(request->kind_word & CHT_DK_HAS_LABELS))
        state->list_rows = 6;
    else
        state->list_rows = (request->kind_word & (CHT_DK_NINE_ROWS_A | CHT_DK_NINE_ROWS_B)) || style == 1 ? 9 : 8;
    if (!CreateChildren(state, dialog))
        return;
    for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_LIST; ++page) {
        HDC dc = state->child_dcs[page];
        if (!dc)
            continue;
        SetBkMode(dc, TRANSPARENT);
        SetROP2(dc, R2_COPYPEN);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        SelectObject(dc, GetStockObject(BLACK_PEN));
        if (state->font)
            SelectObject(dc, state->font);
    }
    if (state->edit_dc && state->font)
        SelectObject(state->edit_dc, state->font);
    HDC screen = GetDC(HWND());
    state->memory_dc = CreateCompatibleDC(screen);
    ReleaseDC(HWND(), screen);
    HMODULE res = chModule().language_library;
    state->markers[0] = LoadBitmapA(res, MAKEINTRESOURCEA(CHT_BMP_MARKER_LABEL));
    state->markers[1] = LoadBitmapA(res, MAKEINTRESOURCEA(CHT_BMP_MARKER_SERIES));
    if (state->memory_dc && state->markers[0])
        state->previous_bitmap = HBITMAP::FromValue(SelectObject(state->memory_dc, state->markers[0]).Value());
    state->first_column = state->saved_scroll[0] = request->first_column;
    state->first_row = state->saved_scroll[1] = request->first_row;
    state->first_column_copy = state->saved_scroll[2] = request->first_column;
    state->cursor_column = request->cursor_column;
    state->cursor_row = request->cursor_row;
    ShowWindow(state->grid, SW_SHOW);
    dw_collapse(state);
    state->edit_active = 0;
    state->band_brush = CreateSolidBrush(RGB(255, 255, 192));
    state->heading_brush = CreateSolidBrush(RGB(225, 225, 225));
    state->cursor_pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
    state->grid_pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    dw_refresh_limits(state);
    ShowWindow(state->children[CHT_PAGE_CORNER], SW_SHOW);
    ShowWindow(state->edit, SW_HIDE);
    for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_CELLS; ++page)
        ShowWindow(state->children[page], SW_SHOW);
    SendMessageA(state->grid, WM_NCACTIVATE, 1, 0);
    SetFocus(state->grid);
}

void ReleaseResources(ChtDataWindowState *state) {
    for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_LIST; ++page) {
        if (state->child_dcs[page]) {
            if (state->previous_font)
                SelectObject(state->child_dcs[page], state->previous_font);
            ReleaseDC(state->children[page], state->child_dcs[page]);
        }
        state->child_dcs[page] = HDC();
    }
    if (state->edit_dc)
        ReleaseDC(state->edit, state->edit_dc);
    state->edit_dc = state->child_dcs[CHT_PAGE_EDIT] = HDC();
    if (state->grid_dc) {
        if (state->previous_font)
            SelectObject(state->grid_dc, state->previous_font);
        ReleaseDC(state->grid, state->grid_dc);
    }
    state->grid_dc = HDC();
    // The font belongs to the dialog: the grid was handed it.
    state->font = state->previous_font = state->font_copy = HFONT();
    for (HGDIOBJ object : {HGDIOBJ(state->band_brush), HGDIOBJ(state->heading_brush), HGDIOBJ(state->cursor_pen),
                           HGDIOBJ(state->grid_pen)})
        if (object)
            DeleteObject(object);
    state->band_brush = state->heading_brush = HBRUSH();
    state->cursor_pen = state->grid_pen = HPEN();
    if (state->memory_dc) {
        if (state->previous_bitmap)
            SelectObject(state->memory_dc, state->previous_bitmap);
        DeleteDC(state->memory_dc);
    }
    state->memory_dc = HDC();
    state->previous_bitmap = HBITMAP();
    for (HBITMAP &marker : state->markers) {
        if (marker)
            DeleteObject(marker);
        marker = HBITMAP();
    }
    state->grid = state->edit = HWND();
    state->edit_proc = nullptr;
    for (HWND &w : state->children)
        w = HWND();
}

void ClearWindowWords() {
    ChtDataWindowGlobals &g = dw_globals();
    g.dialog = g.grid = g.preview = HWND();
}

void Refresh(HWND dialog, int32_t command, LPARAM argument) {
    if (command != CHT_DI_REFRESH_GRID)
        InvalidateRect(GetDlgItem(dialog, CHT_DW_PREVIEW_ITEM), nullptr, command == CHT_DI_REFRESH);
    if (command != CHT_DI_REFRESH_PREVIEW) {
        HWND grid = GetDlgItem(dialog, CHT_DW_GRID_ITEM);
        InvalidateRect(grid, nullptr, TRUE);
        if (ChtDataWindowState *state = CurrentState())
            for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_LIST; ++page)
                if (state->children[page])
                    InvalidateRect(state->children[page], nullptr, TRUE);
    }
    if (!argument)
        SetFocus(GetDlgItem(dialog, CHT_DW_GRID_ITEM));
}

void WriteOptions(ChtDataWindowState *state) {
    ChtDataRequest *request = state->request;
    int32_t option3 = state->options[2];
    int32_t option4 = state->options[3];
    Notify(request, CHT_DN_WRITE_OPTION3, &option3);
    request->preview_option = option3 ? 1 : 0;
    Notify(request, CHT_DN_WRITE_OPTION4, &option4);
}

void Relayout(ChtDataWindowState *state, HWND dialog) {
    dw_refresh_limits(state);
    dw_layout(dialog, 3);
    dw_page_geometry(state);
    dw_layout(dialog, 2);
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    ChtDataWindowState *state = CurrentState();
    if (!state)
        return FALSE;
    ChtDataRequest *request = state->request;
    if (message == WM_INITDIALOG) {
        SetCursor(LoadCursorA(HINSTANCE(), IDC_ARROW));
        Notify(request, CHT_DN_READ_OPTION3, &state->options[2]);
        Notify(request, CHT_DN_READ_OPTION4, &state->options[3]);
        for (int i = 0; i < 4; ++i)
            CheckDlgButton(dialog, CHT_DI_OPTION1 + i, state->options[i] ? BST_CHECKED : BST_UNCHECKED);
        ShowWindow(GetDlgItem(dialog, CHT_DI_OPTION1 + 1), SW_HIDE);
        const bool third = request->kind_word & CHT_DK_OFFERS_OPTION3;
        const bool fourth = !third && (request->kind_word & CHT_DK_KIND_MASK) == CHT_DK_XY_KIND &&
                            ((request->kind_byte >> CHT_DK_BYTE_VARIANT_SHIFT) & 7) != 1;
        ShowWindow(GetDlgItem(dialog, CHT_DI_OPTION1 + 2), third ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(dialog, CHT_DI_OPTION1 + 3), fourth ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
        for (int i = 0; i < 4; ++i)
            state->options[i] = IsDlgButtonChecked(dialog, CHT_DI_OPTION1 + i) == BST_CHECKED ? 1 : 0;
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

void Finish(HWND dialog, ChtDataWindowState *state, intptr_t result) {
    ChtDataRequest *request = state->request;
    request->flags &= ~2u;
    Notify(request, CHT_DN_CHANGED, nullptr);
    if (result == IDCANCEL)
        Notify(request, CHT_DN_CANCELLED, nullptr);
    Notify(request, CHT_DN_END, nullptr);
    ReleaseResources(state);
    ClearWindowWords();
    EndDialog(dialog, result);
}

// Cancel: the sheet and its links as they were when the window opened.
void GiveBackSheet(ChtDataRequest *request) {
    if (!request->copy_made || !request->saved_sheet || !request->sheet)
        return;
    ChtLinkList *edited = Links(request);
    ChtLinkList *saved = static_cast<ChtLinkList *>(request->saved_sheet->links);
    const bool changed = edited && edited->modified;
    chSheetClear(request->sheet);
    chSheetCopyKeepingHolders(request->saved_sheet, request->sheet);
    if (changed) {
        // The copy taken at the opening replaces the edited list.
        request->sheet->links = saved;
        request->saved_sheet->links = edited;
        if (saved)
            chLinkListRefresh(saved, 0);
    }
    if (ChtLinkList *spare = static_cast<ChtLinkList *>(request->saved_sheet->links))
        chLinkListFree(spare);
    request->saved_sheet->links = nullptr;
    chSheetClear(request->saved_sheet);
    request->copy_made = 0;
}

void Orientation(HWND dialog, ChtDataWindowState *state, int command) {
    ChtDataRequest *request = state->request;
    const bool want = command == CHT_DI_SERIES_IN_COLUMNS;
    SetFocus(state->grid);
    const bool now = chSheetQuery(request->sheet, CHT_SQ_BIT0) != 0;
    if (want != now) {
        if (dw_orientation_links(request->chart, Links(request), dialog.Value())) {
            chSheetSetFlag(request->sheet, CHT_SQ_BIT0, want ? 1 : 0);
            dw_relink(request->chart, Links(request));
        } else {
            SetRadios(dialog, request);
        }
    }
    if (!want && chSheetQuery(request->sheet, CHT_SQ_HIGH_ROW) > 30)
        dw_warn(dialog, CHT_STR_TOO_MANY_SERIES);
    request->series_reset_mask = 0;
    Notify(request, CHT_DN_CHANGED, nullptr);
    request->series_reset_mask = 0xFFFFFFFFu;
    Relayout(state, dialog);
    dw_globals().preview_frozen = 0;
    Refresh(dialog, CHT_DI_REFRESH, 0);
}

void Command(HWND dialog, ChtDataWindowState *state, int command, int notification, LPARAM lparam) {
    ChtDataRequest *request = state->request;
    ChtDataWindowGlobals &g = dw_globals();
    switch (command) {
    case IDOK:
        SetFocus(state->grid);
        Finish(dialog, state, IDOK);
        return;
    case IDCANCEL:
        g.cancelling = 1;
        for (int i = 0; i < 4; ++i)
            state->options[i] = g.options_opened[i];
        WriteOptions(state);
        dw_refresh_limits(state);
        dw_layout(dialog, 3);
        SetFocus(state->grid);
        GiveBackSheet(request);
        Finish(dialog, state, IDCANCEL);
        g.cancelling = 0;
        return;
    case CHT_DI_FILL: {
        // The selection filled from its first cell, its end kept within one
        // past the sheet's limits, when the links over it allow.
        dw_order_selection(state);
        const ChtViewCell first{state->anchor.column, state->anchor.row};
        ChtViewCell last{state->end.column, state->end.row};
        last.column = std::min(last.column, state->column_limit_base + 1);
        last.row = std::min(last.row, state->row_limit + 1);
        const ChtViewCell size{state->selection_columns, state->selection_rows};
        if (dw_check_links(state, first, size))
            chFillSeries(state, first, last);
        Refresh(dialog, CHT_DI_REFRESH, 0);
        return;
    }
    case CHT_DI_HOST_DATA:
        ReleaseCapture();
        SetFocus(state->grid);
        Notify(request, CHT_DN_HOST_DATA, reinterpret_cast<void *>(uintptr_t(dialog.Value())));
        SetRadios(dialog, request);
        Refresh(dialog, CHT_DI_REFRESH, 0);
        SetCapture(dialog);
        return;
    case CHT_DI_OPTIONS:
        SetFocus(state->grid);
        ReleaseCapture();
        if (DialogBoxParamA(chModule().language_library, MAKEINTRESOURCEA(CHT_DIALOG_DATA_OPTIONS), dialog, OptionsProc,
                            0)) {
            WriteOptions(state);
            Relayout(state, dialog);
            Refresh(dialog, CHT_DI_REFRESH, 0);
        }
        SetFocus(state->grid);
        return;
    case CHT_DI_HELP:
        NotifyHost(CHT_HOST_HELP);
        return;
    case CHT_DI_CUT:
    case CHT_DI_COPY:
    case CHT_DI_PASTE:
        if (state->edit_active) {
            SetFocus(state->edit);
            SendMessageA(state->edit, UINT(WM_CUT + (command - CHT_DI_CUT)), 0, 0);
        } else {
            SendMessageA(state->grid, WM_COMMAND, WPARAM(CHT_GC_CUT + (command - CHT_DI_CUT)), 0);
        }
        return;
    case CHT_DI_SERIES_IN_COLUMNS:
    case CHT_DI_SERIES_IN_ROWS:
        Orientation(dialog, state, command);
        return;
    case CHT_DI_REFRESH:
    case CHT_DI_REFRESH_PREVIEW:
    case CHT_DI_REFRESH_GRID:
        Refresh(dialog, command, lparam);
        return;
    case CHT_DW_GRID_ITEM:
        if (notification == CHT_DW_NOTIFY_VIEW) {
            SetFocus(state->grid);
            dw_layout(dialog, 2);
            dw_collapse(state);
        }
        return;
    default:
        // The grid's own commands, as its menu sends them.
        if (command >= CHT_GC_CUT && command <= CHT_GC_LIST_VIEW)
            SendMessageA(state->grid, WM_COMMAND, WPARAM(command), 0);
        return;
    }
}

} // namespace

ChtDataWindowState *dw_alloc_state(ChtDataRequest *request) {
    if (!request)
        return nullptr;
    if (request->state)
        return request->state;
    void *block = chMEM_ALLOC(sizeof(ChtDataWindowState));
    if (!block) {
        chErrorQueue(0, CHT_STR_DW_NO_MEMORY);
        return nullptr;
    }
    auto *state = new (block) ChtDataWindowState{};
    state->request = request;
    state->options[0] = 1;
    state->row_height = state->column_width = 1;
    state->row_label_width = 1;
    state->row_number_width = state->wide_label_width = state->column_width_copy = 1;
    request->state = state;
    return state;
}

void dw_free_state(ChtDataRequest *request) {
    if (!request || !request->state)
        return;
    dw_release_state_slot(request->state);
    request->state->~ChtDataWindowState();
    chMEM_FREE(request->state);
    request->state = nullptr;
}

void dw_unregister_classes(HINSTANCE module) {
    for (const char *name : {CHT_GRID_CLASS, CHT_PAGE_CLASS, CHT_CORNER_CLASS, CHT_LIST_CLASS})
        UnregisterClassA(name, module);
    dw_globals().grid_class = 0;
}

void dw_reset_position(ChtDataRequest *request) {
    request->first_column = request->first_row = 0;
    request->cursor_column = request->cursor_row = 2;
}

void dw_release_ime() {}

void dw_warn(HWND window, uint32_t id) {
    char text[512] = "";
    char caption[128] = "";
    chLoadResString(id, text, sizeof text);
    chLoadResString(CHT_STR_CAPTION, caption, sizeof caption);
    MessageBoxA(window, text, caption, MB_ICONEXCLAMATION);
}

intptr_t dw_open(HWND owner) {
    ChtDataRequest *request = dw_current_request();
    if (!request || !request->state)
        return 0;
    ChtModuleState &m = chModule();
    if (!m.unicode_edit_library)
        m.unicode_edit_library = chLoadDLL(m.own_module, "ZVEDR31.DLL");
    if (!m.unicode_edit_library)
        return 1;
    if (!dw_register_classes() || dw_register_grid_class() != 0)
        return 0;
    NotifyHost(CHT_HOST_DIALOG_OPENING);
    const INT_PTR result =
        DialogBoxParamA(m.language_library, MAKEINTRESOURCEA(CHT_DIALOG_DATA), owner, dw_dialog_proc, 0);
    NotifyHost(CHT_HOST_DIALOG_CLOSED);
    return result < 0 ? 0 : result;
}

intptr_t dw_edit_data(ChtDataRequest *request, HWND owner) {
    if (!request || !request->sheet)
        return 0;
    ChtDataWindowGlobals &g = dw_globals();
    g.current_request = request;
    dw_reset_position(request);
    request->copy_made = 0;
    if (request->saved_sheet) {
        chSheetClear(request->saved_sheet);
        request->copy_made = chSheetCopyKeepingHolders(request->sheet, request->saved_sheet) ? 1 : 0;
        // The links are copied too, so that Cancel gives them back.
        if (ChtLinkList *links = Links(request))
            request->saved_sheet->links = chLinkListCopy(links, links->instance, links->ole_context);
    }
    intptr_t result = 0;
    if (dw_alloc_state(request))
        result = dw_open(owner);
    dw_release_ime();
    if (request->saved_sheet && request->saved_sheet->links) {
        chLinkListFree(static_cast<ChtLinkList *>(request->saved_sheet->links));
        request->saved_sheet->links = nullptr;
    }
    g.current_request = nullptr;
    return result;
}

ChtDataRequest *dw_request_create() {
    void *memory = chMEM_ALLOC(sizeof(ChtDataRequest));
    if (!memory)
        return nullptr;
    auto *request = new (memory) ChtDataRequest{};
    if (!chSheetCreate(&request->sheet)) {
        chMEM_FREE(memory);
        return nullptr;
    }
    if (!chSheetCreate(&request->saved_sheet))
        request->saved_sheet = nullptr;
    return request;
}

void dw_request_free(ChtDataRequest *request) {
    if (!request)
        return;
    if (dw_globals().current_request == request)
        dw_globals().current_request = nullptr;
    dw_free_state(request);
    chSheetRelease(request->sheet);
    chSheetRelease(request->saved_sheet);
    request->~ChtDataRequest();
    chMEM_FREE(request);
}

namespace {
void TakeKind(ChtDataRequest *request, uint32_t argument) {
    request->kind_word = uint16_t(argument & 0xFFFF);
    request->kind_byte = uint8_t((argument >> 16) & 0xFF);
}
} // namespace

intptr_t dw_start_editing(ChtDataRequest *request, uint32_t argument, HWND owner) {
    if (!request)
        return 0;
    TakeKind(request, argument);
    request->series_changed_mask = 0;
    return dw_edit_data(request, owner);
}

void dw_set_kind(uint32_t argument) {
    ChtDataRequest *request = dw_current_request();
    if (!request)
        return;
    TakeKind(request, argument);
    if (HWND dialog = dw_globals().dialog)
        SendMessageA(dialog, WM_COMMAND, CHT_DI_REFRESH, 1);
}

int32_t dw_prepare_window() {
    chDataKindsInit();
    if (!dw_register_classes())
        return int32_t(CHT_STR_DW_NO_MEMORY);
    if (const int32_t failed = dw_register_grid_class())
        return failed;
    return chRegisterPreviewGrid();
}

void dw_layout(HWND dialog, int32_t mode) {
    ChtDataWindowState *state = CurrentState();
    if (!state)
        return;
    RECT *r = state->layout;
    if (mode == 1) {
        GetWindowRect(dialog, &r[kLayoutNow]);
        r[kLayoutOpened] = r[kLayoutNow];
        for (int item : kLayoutItems)
            if (item && LayoutIndex(item) >= 0)
                GetWindowRect(GetDlgItem(dialog, item), &r[LayoutIndex(item)]);
        SendDlgItemMessageA(dialog, CHT_DW_GRID_ITEM, CHT_DW_ATTACH, 0, dw_state_slot(state));
        SetRadios(dialog, state->request);
        dw_layout(dialog, 3);
        dw_layout(dialog, 2);
        return;
    }
    if (mode == 2) {
        ShowWindow(GetDlgItem(dialog, CHT_DI_ORIGIN), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, CHT_DW_PREVIEW_ITEM), state->options[0] ? SW_SHOW : SW_HIDE);
        const bool list = (state->mode & CHT_DWM_LIST) != 0;
        for (int item : {CHT_DI_FILL, CHT_DI_SERIES_IN_COLUMNS, CHT_DI_SERIES_IN_ROWS})
            EnableWindow(GetDlgItem(dialog, item), !list);
        HWND cells = state->children[CHT_PAGE_CELLS];
        if (cells)
            for (int word : {CHT_PW_HSCROLL, CHT_PW_VSCROLL})
                if (HWND bar = HWND::FromValue(uint32_t(GetWindowLongA(cells, word))))
                    ShowWindow(bar, list ? SW_HIDE : SW_SHOW);
        return;
    }
    GetWindowRect(dialog, &r[kLayoutNow]);
    const int32_t dx = (r[kLayoutNow].right - r[kLayoutNow].left) - (r[kLayoutOpened].right - r[kLayoutOpened].left);
    const int32_t dy = (r[kLayoutNow].bottom - r[kLayoutNow].top) - (r[kLayoutOpened].bottom - r[kLayoutOpened].top);
    const RECT &origin = r[LayoutIndex(CHT_DI_ORIGIN)];
    const RECT &preview = r[LayoutIndex(CHT_DW_PREVIEW_ITEM)];
    const RECT &grid = r[LayoutIndex(CHT_DW_GRID_ITEM)];
    const int32_t k = state->options[0] ? 0 : grid.top - preview.top;
    // Positions measured from the origin item, which sits at the same place
    // in the client area at every size.
    POINT client_origin{origin.left, origin.top};
    RECT opened_origin{};
    HWND origin_item = GetDlgItem(dialog, CHT_DI_ORIGIN);
    GetWindowRect(origin_item, &opened_origin);
    POINT now_origin{opened_origin.left, opened_origin.top};
    ScreenToClient(dialog, &now_origin);
    auto place = [&](int item, const RECT &at, int32_t move_x, int32_t move_y, int32_t grow_x, int32_t grow_y) {
        const int32_t x = now_origin.x + (at.left - client_origin.x) + move_x;
        const int32_t y = now_origin.y + (at.top - client_origin.y) + move_y;
        MoveWindow(GetDlgItem(dialog, item), x, y, at.right - at.left + grow_x, at.bottom - at.top + grow_y, TRUE);
    };
    place(CHT_DW_PREVIEW_ITEM, preview, 0, 0, dx, 0);
    place(CHT_DW_GRID_ITEM, grid, 0, -k, dx, dy + k);
    for (int item : kRightItems)
        place(item, r[LayoutIndex(item)], dx, 0, 0, 0);
}

INT_PTR CALLBACK dw_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    ChtDataWindowState *state = CurrentState();
    ChtDataWindowGlobals &g = dw_globals();
    if (!state)
        return FALSE;
    ChtDataRequest *request = state->request;
    switch (message) {
    case WM_INITDIALOG: {
        g.options_opened[0] = state->options[0];
        g.options_opened[1] = state->options[1];
        Notify(request, CHT_DN_READ_OPTION3, &state->options[2]);
        Notify(request, CHT_DN_READ_OPTION4, &state->options[3]);
        g.options_opened[2] = state->options[2];
        g.options_opened[3] = state->options[3];
        RECT client{};
        GetClientRect(dialog, &client);
        g.client_width = client.right;
        g.client_height = client.bottom;
        g.preview_frozen = 0;
        if (ChtLinkList *links = Links(request))
            links->modified = 0;
        dw_layout(dialog, 1);
        g.dialog = dialog;
        g.grid = GetDlgItem(dialog, CHT_DW_GRID_ITEM);
        g.preview = GetDlgItem(dialog, CHT_DW_PREVIEW_ITEM);
        InitChildren(state, dialog);
        dw_layout(dialog, 2);
        SetFocus(state->grid);
        dw_set_view_mode(state, CHT_VIEW_GRID);
        return FALSE;
    }
    case WM_SIZE: {
        RECT client{};
        GetClientRect(dialog, &client);
        if (client.right == g.client_width && client.bottom == g.client_height)
            return FALSE;
        g.client_width = client.right;
        g.client_height = client.bottom;
        dw_layout(dialog, 3);
        dw_page_geometry(state);
        dw_layout(dialog, 2);
        g.preview_frozen = 0;
        InvalidateRect(GetDlgItem(dialog, CHT_DW_PREVIEW_ITEM), nullptr, FALSE);
        if (HWND cells = state->children[CHT_PAGE_CELLS]) {
            RECT page{};
            GetWindowRect(cells, &page);
            RECT frame{};
            GetWindowRect(dialog, &frame);
            RECT strip{page.right - frame.left + GetSystemMetrics(SM_CXVSCROLL), 0, client.right, client.bottom};
            InvalidateRect(dialog, &strip, TRUE);
        }
        SetFocus(state->grid);
        return FALSE;
    }
    case WM_CLOSE:
        Finish(dialog, state, 0);
        return TRUE;
    case WM_GETMINMAXINFO: {
        auto *info = reinterpret_cast<MINMAXINFO *>(lparam);
        const RECT &opened = state->layout[kLayoutOpened];
        if (opened.right > opened.left) {
            info->ptMinTrackSize.x = opened.right - opened.left;
            info->ptMinTrackSize.y = opened.bottom - opened.top;
        }
        return TRUE;
    }
    case WM_DRAWITEM: {
        if (g.cancelling)
            return TRUE;
        auto *item = reinterpret_cast<DRAWITEMSTRUCT *>(lparam);
        const int id = int(item->CtlID);
        if (id >= CHT_DI_CUT && id <= CHT_DI_PASTE) {
            HBITMAP bitmap = LoadBitmapA(chModule().language_library, MAKEINTRESOURCEA(4115 + (id - CHT_DI_CUT)));
            if (!bitmap)
                return FALSE;
            HDC memory = CreateCompatibleDC(item->hDC);
            HGDIOBJ before = SelectObject(memory, bitmap);
            const RECT &rc = item->rcItem;
            BitBlt(item->hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, memory, 0, 0, SRCCOPY);
            SelectObject(memory, before);
            DeleteDC(memory);
            DeleteObject(bitmap);
            return TRUE;
        }
        if (id == CHT_DW_PREVIEW_ITEM && !g.preview_frozen && state->options[0] && request->preview_painter) {
            RECT client{};
            GetClientRect(item->hwndItem, &client);
            request->preview_painter(request->chart, request->sheet, item->hDC, &client, 1);
            return TRUE;
        }
        return FALSE;
    }
    case WM_COMMAND: {
        HCURSOR before = SetCursor(LoadCursorA(HINSTANCE(), IDC_WAIT));
        SetCapture(dialog);
        Command(dialog, state, LOWORD(wparam), HIWORD(wparam), lparam);
        if (GetCapture() == dialog)
            ReleaseCapture();
        SetCursor(before);
        return TRUE;
    }
    case WM_RBUTTONDOWN: {
        HMENU menu = LoadMenuA(chModule().language_library, MAKEINTRESOURCEA(CHT_DW_MENU));
        if (!menu)
            return TRUE;
        POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        ClientToScreen(dialog, &pt);
        RECT keep{pt.x - 20, pt.y - 20, pt.x + 20, pt.y + 20};
        TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, pt.x, pt.y, 0, dialog, &keep);
        DestroyMenu(menu);
        return TRUE;
    }
    default:
        if (message == CHT_MSG_FREEZE_PREVIEW) {
            g.preview_frozen = 1;
            return TRUE;
        }
        return FALSE;
    }
}
