// Painting the data window's pages, and the pages' window procedures.
#include "chart/data/datawin_paint.h"

#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/core/unicode.h"
#include "chart/data/data_sheet.h"
#include "chart/data/datawin_edit.h"
#include "chart/data/datawin_keys.h"
#include "chart/data/datawin_pages.h"
#include "chart/data/link_manager.h"
#include "platform/gdi/text.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/sysmetrics.h"

namespace {

struct ListRow {
    uint32_t item;
    uint32_t first_mask;
    uint32_t second_mask;
};
constexpr ListRow kListRows[CHT_DW_LIST_ROWS_MAX] = {
    {211, 0x100, 0x20000},     {212, 0x100, 0x40000},     {213, 0x100, 0x80000},
    {214, 0x200, 0x200000},    {215, 0x200, 0x400000},    {216, 0x200, 0x800000},
    {231, 0x1000, 0x10000000}, {235, 0x2000, 0x20000000}, {239, 0x4000, 0x40000000},
};

ChtDataWindowState *StateOfPage(HWND page) { return dw_grid_state(GetParent(page)); }

HBRUSH CellBrush(const ChtDataWindowState *state, ChtViewCell cell) {
    if (!dw_cell_is_active(state, cell))
        return state->heading_brush ? state->heading_brush : HBRUSH(GetStockObject(LTGRAY_BRUSH));
    if (dw_cell_is_banded(state, cell) && state->band_brush)
        return state->band_brush;
    return HBRUSH(GetStockObject(WHITE_BRUSH));
}

void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// The link marker: a small triangle in the cell's top-right corner.
void DrawLinkMarker(HDC dc, const RECT &rc) {
    HGDIOBJ before = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int32_t i = 0; i < 5; ++i)
        Line(dc, rc.right - 6 + i, rc.top + 1, rc.right - 1, rc.top + 1 + (5 - i));
    SelectObject(dc, before);
}

void GridLines(ChtDataWindowState *state, int32_t page) {
    HDC dc = state->child_dcs[page];
    if (!dc)
        return;
    RECT client{};
    GetClientRect(state->children[page], &client);
    RECT framed{client.left, client.top, client.right + 10, client.bottom + 10};
    FrameRect(dc, &framed, HBRUSH(GetStockObject(BLACK_BRUSH)));
    const int32_t h = state->row_height;
    const int32_t w = state->column_width;
    HGDIOBJ before = SelectObject(dc, state->grid_pen ? HGDIOBJ(state->grid_pen) : GetStockObject(BLACK_PEN));
    if (h > 0)
        for (int32_t y = h; y < client.bottom + 10; y += h)
            Line(dc, 0, y, client.right + 10, y);
    if (page == CHT_PAGE_COLUMNS || page == CHT_PAGE_CELLS) {
        if (w > 0)
            for (int32_t x = w; x < client.right + 10; x += w)
                Line(dc, x, 0, x, client.bottom + 10);
        if (page == CHT_PAGE_CELLS)
            Line(dc, 0, client.bottom - 1, client.right, client.bottom - 1);
        else
            Line(dc, client.right - 1, 0, client.right - 1, client.bottom);
    } else {
        Line(dc, state->row_number_width, 0, state->row_number_width, client.bottom + 10);
        if (page == CHT_PAGE_ROWS)
            Line(dc, 0, client.bottom - 1, client.right, client.bottom - 1);
    }
    SelectObject(dc, before);
}

// The labels of the number band: letters or numbers by orientation.
void HeadingLabels(ChtDataWindowState *state, int32_t page) {
    char label[16];
    const bool marked = (state->display_flags & CHT_DWD_DOUBLE_COLUMNS) && state->chart_class != 3;
    const bool text_view = (state->mode & CHT_DWM_TEXT_VIEW) != 0;
    if (page == CHT_PAGE_COLUMNS) {
        for (int32_t c = 2; c <= state->visible_columns + 2 && c <= state->column_limit + 2; ++c) {
            dw_column_label(state, c, label);
            int32_t alignment = CHT_ALIGN_LEFT;
            if (marked && dw_series_in_columns(state) && dw_cell_link(state, page, ChtViewCell{c, 1})) {
                if (text_view && state->chart_class == 9)
                    label[0] = 0;
                else
                    chBoundedCopy(label, state->heading_texts[0], sizeof label - 1);
                alignment = CHT_ALIGN_CENTRE;
            }
            dw_draw_cell_text(state, page, alignment, true, dw_cell_rect(state, page, ChtViewCell{c, 0}), label,
                              state->heading_brush ? state->heading_brush : HBRUSH(GetStockObject(LTGRAY_BRUSH)));
        }
    } else if (page == CHT_PAGE_ROWS) {
        for (int32_t r = 2; r <= state->visible_rows + 1; ++r) {
            dw_row_label(state, r, label);
            if (marked && !dw_series_in_columns(state) && dw_cell_link(state, page, ChtViewCell{1, r})) {
                if (text_view && state->chart_class == 9 && !dw_cell_is_active(state, ChtViewCell{1, r}))
                    label[0] = 0;
                else
                    chBoundedCopy(label, state->heading_texts[0], sizeof label - 1);
            }
            dw_draw_cell_text(state, page, CHT_ALIGN_RIGHT, true, dw_cell_rect(state, page, ChtViewCell{0, r}), label,
                              state->heading_brush ? state->heading_brush : HBRUSH(GetStockObject(LTGRAY_BRUSH)));
        }
    }
}

void CornerMarker(ChtDataWindowState *state, HDC dc, const RECT &rc, int which) {
    if (!state->memory_dc || !state->markers[which])
        return;
    BITMAP bm{};
    GetObjectA(state->markers[which], sizeof bm, &bm);
    HGDIOBJ before = SelectObject(state->memory_dc, state->markers[which]);
    BitBlt(dc, rc.right - 1 - bm.bmWidth, rc.bottom - 1 - bm.bmHeight, bm.bmWidth, bm.bmHeight, state->memory_dc, 0, 0,
           SRCCOPY);
    SelectObject(state->memory_dc, before);
}

void PaintCorner(ChtDataWindowState *state) {
    HDC dc = state->child_dcs[CHT_PAGE_CORNER];
    const HBRUSH grey = HBRUSH(GetStockObject(LTGRAY_BRUSH));
    dw_draw_cell_text(state, CHT_PAGE_CORNER, CHT_ALIGN_LEFT, true,
                      dw_cell_rect(state, CHT_PAGE_CORNER, ChtViewCell{0, 0}), "", grey);
    RECT band = dw_cell_rect(state, CHT_PAGE_CORNER, ChtViewCell{0, 1});
    FillRect(dc, &band, state->heading_brush ? state->heading_brush : grey);
    const bool o = dw_series_in_columns(state);
    char text[CHT_DW_HEADING_BYTES + 2];
    text[0] = ' ';
    chBoundedCopy(text + 1, state->heading_texts[o ? 0 : 1], CHT_DW_HEADING_BYTES - 1);
    RECT top = dw_cell_rect(state, CHT_PAGE_CORNER, ChtViewCell{1, 0});
    dw_draw_cell_text(state, CHT_PAGE_CORNER, CHT_ALIGN_LEFT, true, top, text, grey);
    CornerMarker(state, dc, top, 1);
    RECT labels = dw_cell_rect(state, CHT_PAGE_CORNER, ChtViewCell{1, 1});
    labels.bottom -= 1;
    dw_draw_cell_text(state, CHT_PAGE_CORNER, CHT_ALIGN_LEFT, true, labels, state->heading_texts[o ? 1 : 0], grey);
    CornerMarker(state, dc, labels, 0);
}

void PaintListLabels(ChtDataWindowState *state) {
    HDC dc = state->child_dcs[CHT_PAGE_LIST];
    HWND list = state->children[CHT_PAGE_LIST];
    if (!dc || !list)
        return;
    RECT client{};
    GetClientRect(list, &client);
    const int32_t rows = state->list_rows < CHT_DW_LIST_ROWS_MAX ? state->list_rows : CHT_DW_LIST_ROWS_MAX;
    for (int32_t r = 0; r < rows; ++r) {
        const RECT &row = state->list_rects[r];
        Rectangle(dc, row.left - 1, row.top - 1, row.right + 1, row.bottom + 1);
    }
    if (rows > 0) {
        RECT below{client.left, state->list_rects[rows - 1].bottom + 1, client.right, client.bottom};
        FillRect(dc, &below, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    }
    char band[64] = "";
    chLoadResString(1266, band, sizeof band);
    SIZE gap{};
    GetTextExtentPoint32A(dc, band, int(strlen(band)), &gap);
    auto label = [&](uint32_t id, const RECT &beside) {
        char text[256];
        if (!chLoadResString(id, text, sizeof text))
            return;
        RECT rc{0, beside.top, state->list_rects[0].left - gap.cx, beside.bottom};
        DrawTextA(dc, text, -1, &rc, 0x826);
    };
    const ChtDataRequest *request = state->request;
    const uint16_t word = request ? request->kind_word : 0;
    const int32_t style = request ? request->kind_byte >> 6 : 0;
    label(1235, state->list_rects[0]);
    label(1236, state->list_rects[3]);
    if ((word & CHT_DK_HAS_LABELS) && style != 2 && rows > 6) {
        const int32_t h = state->row_height;
        RECT gap_row{0, state->list_rects[6].top - h - 1, 0, state->list_rects[6].top - 1};
        label(1237, gap_row);
        label(1238, state->list_rects[6]);
        label(1239, state->list_rects[7]);
        if (((word & (CHT_DK_NINE_ROWS_A | CHT_DK_NINE_ROWS_B)) || style == 1) && rows > 8)
            label(1240, state->list_rects[8]);
    }
}

// The cells of a page inside the update rectangle (all visible cells
// without one).
void PaintCells(ChtDataWindowState *state, int32_t page, const RECT *update) {
    auto wanted = [&](ChtViewCell cell) {
        if (!update)
            return true;
        RECT rc = dw_cell_rect(state, page, cell);
        RECT both{};
        return IntersectRect(&both, &rc, update) != FALSE;
    };
    auto draw = [&](ChtViewCell cell) {
        if (wanted(cell))
            dw_draw_cell(state, page, cell);
    };
    switch (page) {
    case CHT_PAGE_COLUMNS:
        for (int32_t c = 2; c <= state->visible_columns + 2; ++c)
            draw(ChtViewCell{c, 1});
        break;
    case CHT_PAGE_ROWS:
        for (int32_t r = 2; r <= state->visible_rows + 2; ++r)
            draw(ChtViewCell{1, r});
        break;
    case CHT_PAGE_CELLS:
        for (int32_t r = 2; r <= state->visible_rows + 2; ++r)
            for (int32_t c = 2; c <= state->visible_columns + 2; ++c)
                draw(ChtViewCell{c, r});
        break;
    case CHT_PAGE_CORNER:
        draw(ChtViewCell{1, 1});
        break;
    case CHT_PAGE_LIST:
        for (int32_t r = 0; r < state->list_rows && r < CHT_DW_LIST_ROWS_MAX; ++r)
            draw(ChtViewCell{0, r});
        break;
    default:
        break;
    }
}

// The cells of the selection on a page are shown inverted.
void PaintMarks(ChtDataWindowState *state, int32_t page) {
    if (state->anchor.column == state->end.column && state->anchor.row == state->end.row)
        return;
    const int32_t current = state->current_page;
    if (page == CHT_PAGE_LIST) {
        for (int32_t r = 0; r < state->list_rows && r < CHT_DW_LIST_ROWS_MAX; ++r)
            if (dw_cell_in_selection(state, ChtViewCell{0, r}) && r != state->cursor_row)
                dw_mark_cell(state, ChtViewCell{0, r});
        return;
    }
    for (int32_t r = 1; r <= state->visible_rows + 1; ++r)
        for (int32_t c = 1; c <= state->visible_columns + 1; ++c)
            if (dw_page_of_cell(c, r) == page && dw_cell_in_selection(state, ChtViewCell{c, r}))
                dw_mark_cell(state, ChtViewCell{c, r});
    state->current_page = current;
}

// A move during a mouse selection: a scroll when the pointer left the cell
// area on a side the view can go to, else the cell under it (points left
// of or above the page are taken into the heading pages) ends the
// selection.
void DragTo(ChtDataWindowState *state, int32_t page, POINT pt) {
    ChtViewCell cell{};
    if (page == CHT_PAGE_LIST) {
        if (dw_hit_test(state, page, pt, &cell))
            dw_mouse_select(state, page, cell, WM_MOUSEMOVE);
        return;
    }
    int32_t looked = page;
    if (pt.x < 0 && pt.y >= 0)
        looked = CHT_PAGE_ROWS;
    else if (pt.y < 0 && pt.x >= 0)
        looked = CHT_PAGE_COLUMNS;
    else if (pt.x < 0 && pt.y < 0)
        looked = CHT_PAGE_CORNER;
    const int32_t height = state->page_area.bottom - state->page_area.top;
    const int32_t width = state->page_area.right - state->page_area.left;
    int32_t dy = 0;
    int32_t dx = 0;
    if (pt.y < 0 && state->first_row != 0 && !(state->mode & CHT_DWM_WHOLE_COLUMN) &&
        (state->end_view_row >= 0 || state->anchor_view_row >= 0))
        dy = -1;
    else if (pt.y > height && (state->anchor_view_row >= 2 || looked != CHT_PAGE_COLUMNS))
        dy = 1;
    if (pt.x < 0 && state->first_column != 0 && !(state->mode & CHT_DWM_WHOLE_ROW) &&
        (state->end_view_column >= 1 || state->anchor_view_column >= 1))
        dx = -1;
    else if (pt.x > width && (state->anchor_view_column >= 2 || looked != CHT_PAGE_ROWS))
        dx = 1;
    if (dx || dy) {
        dw_drag_scroll(state, dx, dy);
        return;
    }
    const int32_t h = state->row_height;
    const int32_t heading = int32_t(state->row_label_width) + int32_t(state->row_number_width);
    if (pt.y < 0)
        pt.y = (pt.y + 2 * h < 0 ? -(pt.y + 2 * h) : pt.y + 2 * h) - 1;
    if (pt.x < 0)
        pt.x = (pt.x + heading < 0 ? -(pt.x + heading) : pt.x + heading) - 1;
    if (dw_hit_test(state, looked, pt, &cell))
        dw_mouse_select(state, looked, cell, WM_MOUSEMOVE);
}

LRESULT PageMouse(ChtDataWindowState *state, HWND window, int32_t page, UINT message, LPARAM lparam) {
    POINT pt{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ChtViewCell cell{};
    switch (message) {
    case WM_LBUTTONDOWN:
        if (state->mode & CHT_DWM_NOT_PAINTED)
            return 0;
        SetCapture(page == CHT_PAGE_LIST ? window : state->children[CHT_PAGE_CELLS]);
        SetFocus(state->grid);
        if (dw_hit_test(state, page, pt, &cell)) {
            state->mode |= CHT_DWM_MOUSE_SELECT;
            state->current_page = page == CHT_PAGE_LIST ? state->current_page : page;
            dw_mouse_select(state, page, cell, WM_LBUTTONDOWN);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (!(state->mode & CHT_DWM_MOUSE_SELECT))
            return DefWindowProcA(window, message, 0, lparam);
        DragTo(state, page, pt);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        if (state->anchor.column != state->end.column || state->anchor.row != state->end.row)
            state->mode |= CHT_DWM_EXTEND;
        state->mode &= ~(CHT_DWM_MOUSE_SELECT | CHT_DWM_END);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (!dw_hit_test(state, page, pt, &cell))
            return 0;
        if (ChtLink *link = dw_cell_link(state, page, cell)) {
            chLinkConnect(link, 1, 1);
            return 0;
        }
        if (page == CHT_PAGE_LIST || (cell.column > 0 && cell.row > 0)) {
            if (!state->edit_active)
                PostMessageA(state->grid, WM_KEYDOWN, VK_F2, 0);
        } else if (cell.row == 0 ? cell.column != 0
                                 : cell.row >= 2 && (state->chart_class == 1 || state->chart_class == 2)) {
            // The number band of a column, or of a data row in the classes
            // of X and Y values: the pending whole-row and column marks go.
            state->mode &= ~(CHT_DWM_WHOLE_ROW | CHT_DWM_WHOLE_COLUMN);
        }
        SetFocus(state->grid);
        return 0;
    case WM_RBUTTONDOWN:
        MapWindowPoints(window, state->grid, &pt, 1);
        return SendMessageA(state->grid, WM_RBUTTONDOWN, 0, MAKELPARAM(pt.x, pt.y));
    default:
        return 0;
    }
}

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ChtDataWindowState *state = StateOfPage(window);
    if (!state)
        return DefWindowProcA(window, message, wparam, lparam);
    const int32_t page = dw_page_of(state, window);
    switch (message) {
    case WM_PAINT:
        dw_paint_page(state, window, WM_PAINT);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_KEYDOWN:
        if (dw_grid_key(state, page, UINT(wparam)))
            return 0;
        break;
    case WM_CHAR:
        if (page == CHT_PAGE_LIST) {
            if (wparam != 9 && wparam != 13 && !state->edit_active)
                dw_start_edit(state, UINT(wparam), lparam);
            return 0;
        }
        dw_grid_char(state, UINT(wparam), lparam);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        dw_scroll_bar(state, message, wparam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        return PageMouse(state, window, page, message, lparam);
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

bool RegisterPageClass(const char *name, int extra) {
    WNDCLASSA wc{};
    if (GetClassInfoA(chModule().own_module, name, &wc) || GetClassInfoA(HINSTANCE(), name, &wc))
        return true;
    wc = WNDCLASSA{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = PageProc;
    wc.cbWndExtra = extra;
    wc.hInstance = chModule().own_module;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH::FromValue(COLOR_BTNSHADOW + 1);
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

} // namespace

uint32_t dw_list_item(int32_t row) { return row >= 0 && row < CHT_DW_LIST_ROWS_MAX ? kListRows[row].item : 0; }
uint32_t dw_list_first_mask(int32_t row) {
    return row >= 0 && row < CHT_DW_LIST_ROWS_MAX ? kListRows[row].first_mask : 0;
}
uint32_t dw_list_second_mask(int32_t row) {
    return row >= 0 && row < CHT_DW_LIST_ROWS_MAX ? kListRows[row].second_mask : 0;
}

int32_t dw_register_classes() {
    if (!RegisterPageClass(CHT_PAGE_CLASS, CHT_PW_BYTES))
        return 0;
    if (!RegisterPageClass(CHT_CORNER_CLASS, 0))
        return 0;
    return RegisterPageClass(CHT_LIST_CLASS, 0) ? 1 : 0;
}

bool dw_has_focus(const ChtDataWindowState *state) {
    HWND focus = GetFocus();
    if (!focus)
        return false;
    if (focus == state->grid)
        return true;
    for (int32_t i = 0; i <= 3; ++i)
        if (state->children[i] == focus)
            return true;
    return false;
}

void dw_draw_cell_text(ChtDataWindowState *state, int32_t page, int32_t alignment, bool heading, RECT rect,
                       const char *text, HBRUSH brush) {
    HDC dc = page >= 0 && page < 6 ? state->child_dcs[page] : HDC();
    if (!dc)
        return;
    FillRect(dc, &rect, brush);
    if (heading) {
        HGDIOBJ before = SelectObject(dc, state->grid_pen ? HGDIOBJ(state->grid_pen) : GetStockObject(BLACK_PEN));
        if (page == CHT_PAGE_CORNER && rect.top >= 2 * state->row_height) {
            SelectObject(dc, GetStockObject(WHITE_PEN));
            Line(dc, rect.left, rect.top, rect.left, rect.bottom);
        } else {
            Line(dc, rect.left, rect.bottom - 1, rect.right - 1, rect.bottom - 1);
            LineTo(dc, rect.right - 1, rect.top - 1);
            SelectObject(dc, GetStockObject(WHITE_PEN));
            Line(dc, rect.left, rect.top, rect.right - 1, rect.top);
            Line(dc, rect.left, rect.top, rect.left, rect.bottom - 1);
        }
        SelectObject(dc, before);
    }
    if (!text || !text[0])
        return;
    RECT box = rect;
    if (heading && page == CHT_PAGE_COLUMNS && alignment == CHT_ALIGN_LEFT)
        box.left += 3;
    if (heading && page == CHT_PAGE_ROWS && alignment == CHT_ALIGN_RIGHT)
        box.left += 2;
    if (!state->edit_active) {
        // A cell cut by the page edge is laid out as a whole one and cut.
        if ((page == CHT_PAGE_COLUMNS || page == CHT_PAGE_CELLS) && box.right - box.left < state->column_width - 1)
            box.right = box.left + state->column_width - 1;
        if ((page == CHT_PAGE_ROWS || page == CHT_PAGE_CELLS) && box.bottom - box.top < state->row_height - 1)
            box.bottom = box.top + state->row_height - 1;
    }
    const UINT formats[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    SetBkMode(dc, TRANSPARENT);
    if (state->font)
        SelectObject(dc, state->font);
    DrawTextA(dc, text, -1, &box,
              formats[alignment < 0 || alignment > 2 ? 0 : alignment] | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
}

void dw_cell_display_text(ChtDataWindowState *state, int32_t page, ChtViewCell cell, char *out, uint32_t size) {
    out[0] = 0;
    ChtDataSheet *sheet = state->request ? state->request->sheet : nullptr;
    if (!sheet || size == 0)
        return;
    uint32_t item = 0;
    uint32_t point = 0;
    if (page == CHT_PAGE_LIST) {
        item = dw_list_item(cell.row);
    } else {
        ChtViewCell at = dw_view_to_sheet(state, page, cell);
        if ((page == CHT_PAGE_COLUMNS && at.row != 1) || (page == CHT_PAGE_ROWS && at.column != 1))
            return;
        item = dw_cell_item(state, sheet, at.column, at.row);
        point = dw_cell_point(sheet, at.column, at.row);
    }
    if (!item)
        return;
    chSheetGetCellText(sheet, item, point, out, size, 1);
    // Line breaks become blanks before a text is shown.
    if (out[0] && state->request->text_filter) {
        uint16_t wide[CHT_DW_CELL_TEXT];
        chAnsiToUni(wide, sizeof wide, out);
        state->request->text_filter(wide);
        chUniToAnsi(out, size, wide);
    }
}

void dw_draw_cell(ChtDataWindowState *state, int32_t page, ChtViewCell cell) {
    char text[CHT_DW_CELL_TEXT];
    dw_cell_display_text(state, page, cell, text, sizeof text);
    RECT rc = dw_cell_rect(state, page, cell);
    dw_draw_cell_text(state, page, CHT_ALIGN_LEFT, false, rc, text, CellBrush(state, cell));
    if (dw_cell_link(state, page, cell) && state->child_dcs[page])
        DrawLinkMarker(state->child_dcs[page], rc);
}

void dw_paint_page(ChtDataWindowState *state, HWND window, UINT message) {
    const int32_t page = dw_page_of(state, window);
    if (page < CHT_PAGE_COLUMNS || page > CHT_PAGE_LIST)
        return;
    PAINTSTRUCT ps{};
    const bool cycle = message == WM_PAINT;
    if (cycle)
        BeginPaint(window, &ps);
    state->mode |= CHT_DWM_PAINTING;
    const int32_t edit = state->edit_active;
    state->edit_active = 0;
    const int32_t current = state->current_page;
    const RECT *update = cycle && !IsRectEmpty(&ps.rcPaint) ? &ps.rcPaint : nullptr;
    switch (page) {
    case CHT_PAGE_COLUMNS:
        if (cycle)
            GridLines(state, page);
        HeadingLabels(state, page);
        PaintCells(state, page, update);
        break;
    case CHT_PAGE_ROWS:
        HeadingLabels(state, page);
        PaintCells(state, page, update);
        if (cycle)
            GridLines(state, page);
        break;
    case CHT_PAGE_CELLS:
        PaintCells(state, page, update);
        if (cycle)
            GridLines(state, page);
        break;
    case CHT_PAGE_CORNER:
        if (cycle) {
            GridLines(state, page);
            PaintCorner(state);
            if (state->column_difference != 0 || state->row_difference != 0)
                PaintCells(state, page, nullptr);
        }
        break;
    case CHT_PAGE_LIST:
        if (cycle)
            PaintListLabels(state);
        PaintCells(state, page, update);
        break;
    default:
        break;
    }
    PaintMarks(state, page);
    state->edit_active = edit;
    state->current_page = current;
    const bool first = page == CHT_PAGE_CELLS && (state->mode & CHT_DWM_NOT_PAINTED);
    state->mode &= ~CHT_DWM_PAINTING;
    const bool list = (state->mode & CHT_DWM_LIST) != 0;
    if (first)
        state->mode &= ~CHT_DWM_NOT_PAINTED;
    const bool holds_cursor =
        list ? page == CHT_PAGE_LIST
             : page != CHT_PAGE_LIST && dw_page_of_cell(state->cursor_column, state->cursor_row) == page;
    if (first || holds_cursor)
        dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
    if (cycle)
        EndPaint(window, &ps);
}
