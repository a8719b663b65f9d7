// The preview grid's painting, scrolling and mouse (preview_grid.h). Every
// change invalidates the grid and the paint draws cells, outlines, the
// selection's inversion and the current cell's frame afresh.
#include <algorithm>
#include <cstdio>

#include "chart/data/preview_grid_internal.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"
#include "platform/user/sysmetrics.h"

namespace {

struct TimerRow {
    UINT_PTR id;
    UINT interval;
    int32_t dx, dy;
};
constexpr TimerRow kTimers[4] = {{CHT_FP_TIMER_LEFT, CHT_FP_SIDEWAYS_MS, -1, 0},
                                 {CHT_FP_TIMER_RIGHT, CHT_FP_SIDEWAYS_MS, 1, 0},
                                 {CHT_FP_TIMER_UP, CHT_FP_UPRIGHT_MS, 0, -1},
                                 {CHT_FP_TIMER_DOWN, CHT_FP_UPRIGHT_MS, 0, 1}};

HWND Bar(HWND grid, int word) { return HWND::FromValue(uint32_t(GetWindowLongA(grid, word))); }

void Notify(HWND grid) { SendMessageA(GetParent(grid), CHT_FP_CHANGED, 0, 0); }

RECT CellRect(const FilePreviewState *s, int32_t column, int32_t row) {
    RECT r;
    r.left = (column - 1) * s->column_width + s->row_header_width + 1;
    r.right = r.left + s->column_width - 1;
    r.top = row * s->row_height + 1;
    r.bottom = r.top + s->row_height - 1;
    return r;
}

// The window cell under a client point (column or row 0: the headers).
ChtGridPoint HitTest(const FilePreviewState *s, int32_t x, int32_t y) {
    int32_t column =
        x <= s->row_header_width ? 0 : (x - s->row_header_width) / std::max<int32_t>(1, s->column_width) + 1;
    int32_t row = y / std::max<int32_t>(1, s->row_height);
    column = std::min(column, s->visible_columns + 1);
    row = std::min(row, s->visible_rows + 1);
    return {column, row, s->cursor.plane};
}

void HeaderCell(HDC dc, RECT r, const char *label) {
    FillRect(dc, &r, HBRUSH(GetStockObject(LTGRAY_BRUSH)));
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top - 1);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveToEx(dc, r.right - 2, r.top, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, old);
    if (label && label[0]) {
        SetBkMode(dc, TRANSPARENT);
        chDrawTextInRect(dc, &r, label, false, 1);
    }
}

// The outlines of the marked ranges where they pass through a window cell.
void RangeOutlines(HDC dc, const FilePreviewState *s, int32_t column, int32_t row) {
    const int32_t ac = s->origin_copy.column + column - 1, ar = s->origin_copy.row + row - 1;
    const RECT r = CellRect(s, column, row);
    for (int i = 0; i < CHT_FP_RANGES; ++i) {
        const FilePreviewRange &range = s->ranges[i];
        if (range.first.column == -1 || !s->range_pens[i])
            continue;
        const int32_t c0 = std::min(range.first.column, range.second.column),
                      c1 = std::max(range.first.column, range.second.column);
        const int32_t r0 = std::min(range.first.row, range.second.row),
                      r1 = std::max(range.first.row, range.second.row);
        if (ac < c0 || ac > c1 || ar < r0 || ar > r1 || range.first.plane != s->current_plane ||
            range.second.plane != s->current_plane || s->cursor.plane != s->current_plane)
            continue;
        HGDIOBJ old = SelectObject(dc, s->range_pens[i]);
        if (ar == r0) {
            MoveToEx(dc, r.left + 1, r.top + 1, nullptr);
            LineTo(dc, r.right - 1, r.top + 1);
        }
        if (ar == r1) {
            MoveToEx(dc, r.left + 1, r.bottom - 1, nullptr);
            LineTo(dc, r.right - 1, r.bottom - 1);
        }
        if (ac == c0) {
            MoveToEx(dc, r.left + 1, r.top + 1, nullptr);
            LineTo(dc, r.left + 1, r.bottom - 1);
        }
        if (ac == c1) {
            MoveToEx(dc, r.right - 1, r.top + 1, nullptr);
            LineTo(dc, r.right - 1, r.bottom - 1);
        }
        SelectObject(dc, old);
    }
}

void Cell(HDC dc, FilePreviewState *s, int32_t column, int32_t row) {
    RECT r = CellRect(s, column, row);
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    chPreviewCellText(s, s->origin.column + column - 1, s->origin.row + row - 1, s->cell_text, CHT_FP_TEXT_CHARS);
    if (s->cell_text[0])
        chDrawTextInRect(dc, &r, s->cell_text, true, 0);
    RangeOutlines(dc, s, column, row);
}

void GridLines(HDC dc, const FilePreviewState *s) {
    const RECT &c = s->client;
    FrameRect(dc, &c, HBRUSH(GetStockObject(BLACK_BRUSH)));
    HGDIOBJ old = SelectObject(dc, s->grid_pen ? HGDIOBJ(s->grid_pen) : GetStockObject(BLACK_PEN));
    MoveToEx(dc, c.left, s->row_height - 1, nullptr);
    LineTo(dc, c.right, s->row_height - 1);
    for (int32_t y = s->row_height; y < c.bottom + s->row_height; y += s->row_height) {
        MoveToEx(dc, c.left, y, nullptr);
        LineTo(dc, c.right, y);
    }
    MoveToEx(dc, s->row_header_width - 1, c.top, nullptr);
    LineTo(dc, s->row_header_width - 1, c.bottom);
    for (int32_t x = s->row_header_width; x <= c.right + s->column_width; x += s->column_width) {
        MoveToEx(dc, x, c.top, nullptr);
        LineTo(dc, x, c.bottom);
    }
    SelectObject(dc, old);
}

void ColumnHeader(HDC dc, const FilePreviewState *s, int32_t column, bool labelled) {
    RECT r = CellRect(s, column, 0);
    r.bottom -= 1;
    char label[3] = "";
    if (labelled)
        chPreviewLetters(s->origin.column + column - 1, label);
    HeaderCell(dc, r, label);
}

void RowHeader(HDC dc, const FilePreviewState *s, int32_t row) {
    RECT r = CellRect(s, 1, row);
    r.left = 1;
    r.right = s->row_header_width - 1;
    char label[16] = "";
    const int32_t absolute = s->origin.row + row - 1;
    if (absolute <= s->row_limit)
        std::snprintf(label, sizeof label, "%d ", absolute);
    HeaderCell(dc, r, label);
}

void Corner(HDC dc, const FilePreviewState *s) {
    RECT r{1, 1, s->corner_width - 1, s->row_height - 1};
    char label[3] = "";
    if (s->plane_count > 1)
        chPreviewLetters(s->current_plane, label);
    HeaderCell(dc, r, label);
}

// The selection shown: its cells inverted but the current one, the
// headers of whole rows and columns inverted, the current cell framed.
void ShowSelection(HDC dc, const FilePreviewState *s) {
    if (s->mode & CHT_FPM_HIDDEN)
        return;
    const int32_t c0 = std::min(s->anchor.column, s->end.column), c1 = std::max(s->anchor.column, s->end.column);
    const int32_t r0 = std::min(s->anchor.row, s->end.row), r1 = std::max(s->anchor.row, s->end.row);
    const ChtGridPoint at = fp_cursor_absolute(s);
    const bool plane_shown = s->anchor.plane == s->current_plane || s->end.plane == s->current_plane;
    const bool all_columns = c0 <= 1 && c1 >= s->column_limit, all_rows = r0 <= 1 && r1 >= s->row_limit;
    for (int32_t row = 1; row <= s->visible_rows + 1 && plane_shown; ++row) {
        const int32_t ar = s->origin.row + row - 1;
        for (int32_t column = 1; column <= s->visible_columns + 1; ++column) {
            const int32_t ac = s->origin.column + column - 1;
            if (ac < c0 || ac > c1 || ar < r0 || ar > r1 || (ac == at.column && ar == at.row))
                continue;
            RECT r = CellRect(s, column, row);
            InflateRect(&r, -1, -1);
            InvertRect(dc, &r);
        }
        if (all_columns && ar >= r0 && ar <= r1) {
            RECT r{1, CellRect(s, 1, row).top, s->row_header_width - 1, CellRect(s, 1, row).bottom};
            InvertRect(dc, &r);
        }
    }
    for (int32_t column = 1; column <= s->visible_columns + 1 && all_rows && plane_shown; ++column) {
        const int32_t ac = s->origin.column + column - 1;
        if (ac >= c0 && ac <= c1) {
            RECT r = CellRect(s, column, 0);
            r.bottom -= 1;
            InvertRect(dc, &r);
        }
    }
    if (s->cursor.plane == s->current_plane) {
        RECT r = CellRect(s, s->cursor.column, s->cursor.row);
        FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
        InflateRect(&r, -1, -1);
        FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    }
}

void Paint(HWND grid, FilePreviewState *s) {
    if (HWND bar = Bar(grid, CHT_FP_WORD_HSCROLL))
        SetScrollPos(bar, SB_CTL, s->origin.column, TRUE);
    if (HWND bar = Bar(grid, CHT_FP_WORD_VSCROLL))
        SetScrollPos(bar, SB_CTL, s->origin.row, TRUE);
    fp_geometry(grid, s);
    s->mode &= ~CHT_FPM_MOVED;
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(grid, &paint);
    FillRect(dc, &paint.rcPaint, HBRUSH(GetStockObject(WHITE_BRUSH)));
    GridLines(dc, s);
    const ChtGridPoint top_left = HitTest(s, paint.rcPaint.left, paint.rcPaint.top);
    const ChtGridPoint bottom_right = HitTest(s, paint.rcPaint.right, paint.rcPaint.bottom);
    const int32_t first_column = std::max(1, top_left.column), first_row = std::max(1, top_left.row);
    if (top_left.row == 0) {
        for (int32_t c = first_column; c <= bottom_right.column; ++c)
            ColumnHeader(dc, s, c, true);
        ColumnHeader(dc, s, bottom_right.column + 1, false);
    }
    if (top_left.column == 0)
        for (int32_t r = first_row; r <= bottom_right.row; ++r)
            RowHeader(dc, s, r);
    if (top_left.column == 0 && top_left.row == 0)
        Corner(dc, s);
    for (int32_t r = first_row; r <= bottom_right.row; ++r) {
        for (int32_t c = first_column; c <= bottom_right.column; ++c)
            Cell(dc, s, c, r);
        RECT right = CellRect(s, bottom_right.column + 1, r);
        FillRect(dc, &right, HBRUSH(GetStockObject(WHITE_BRUSH)));
        RangeOutlines(dc, s, bottom_right.column + 1, r);
    }
    ShowSelection(dc, s);
    EndPaint(grid, &paint);
}

// The scroll of one axis: n kept within the limits; the view, the scroll
// bar, the cursor and the selection moved.
int32_t Scroll(HWND grid, FilePreviewState *s, int32_t n, bool rows) {
    int32_t &first = rows ? s->origin.row : s->origin.column;
    const int32_t visible = rows ? s->visible_rows : s->visible_columns;
    const int32_t limit = rows ? s->row_limit : s->column_limit;
    if (n > 0)
        n = std::max(0, std::min(n, limit + 1 - first - visible));
    else if (n < 0)
        n = std::max(n, 1 - first);
    HWND bar = Bar(grid, rows ? CHT_FP_WORD_VSCROLL : CHT_FP_WORD_HSCROLL);
    if (n == 0) {
        if (bar)
            SetScrollPos(bar, SB_CTL, rows ? std::max(first + visible, 200) : first, TRUE);
        return 0;
    }
    first += n;
    if (bar)
        SetScrollPos(bar, SB_CTL, rows ? std::max(first, 200) : first, TRUE);
    s->origin_copy = s->origin;
    int32_t &at = rows ? s->cursor.row : s->cursor.column;
    if (s->mode & CHT_FPM_SCROLL_BAR) {
        // The current cell stays on its cell while that is in view.
        at = std::clamp(at - n, 1, std::max(1, visible));
    } else {
        const ChtGridPoint cell = fp_cursor_absolute(s);
        if (rows) {
            s->end.row = cell.row;
            if (!(s->mode & CHT_FPM_EXTEND))
                s->anchor.row = cell.row;
        } else {
            s->end.column = cell.column;
            if (!(s->mode & CHT_FPM_EXTEND))
                s->anchor.column = cell.column;
        }
    }
    s->mode |= CHT_FPM_MOVED;
    InvalidateRect(grid, nullptr, FALSE);
    return n;
}

LRESULT ScrollBar(HWND grid, FilePreviewState *s, WPARAM wparam, bool rows) {
    if (!s)
        return 1;
    fp_collapse(s);
    s->mode &= ~(CHT_FPM_MOUSE | CHT_FPM_EXTEND);
    s->mode |= CHT_FPM_SCROLL_BAR;
    const int32_t visible = rows ? s->visible_rows : s->visible_columns;
    const int32_t first = rows ? s->origin.row : s->origin.column;
    int32_t n = 0;
    switch (LOWORD(wparam)) {
    case SB_LINEUP:
        n = -1;
        break;
    case SB_LINEDOWN:
        n = 1;
        break;
    case SB_PAGEUP:
        n = 1 - visible;
        break;
    case SB_PAGEDOWN:
        n = visible - 1;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        n = int32_t(HIWORD(wparam)) - first;
        break;
    default:
        break;
    }
    Scroll(grid, s, n, rows);
    s->mode &= ~CHT_FPM_SCROLL_BAR;
    fp_collapse(s);
    UpdateWindow(grid);
    return 1;
}

void StopTimers(HWND grid, FilePreviewState *s, UINT_PTR keep = 0) {
    for (int i = 0; i < 4; ++i)
        if (kTimers[i].id != keep && s->timers[i]) {
            KillTimer(grid, kTimers[i].id);
            s->timers[i] = 0;
        }
}

// One extension toward the pointer in a direction, with its timer started
// when the pointer is beyond the cells, or every timer stopped when not.
void TowardPointer(HWND grid, FilePreviewState *s, int index, bool beyond) {
    const TimerRow &t = kTimers[index];
    if (beyond) {
        StopTimers(grid, s, t.id);
        if (s->timers[index])
            return;
        fp_extend(grid, s, t.dx, t.dy);
        s->timers[index] = t.id;
        SetTimer(grid, t.id, t.interval, nullptr);
    } else {
        StopTimers(grid, s);
        fp_extend(grid, s, t.dx, t.dy);
    }
    Notify(grid);
}

void ButtonDown(HWND grid, FilePreviewState *s, WPARAM wparam, LPARAM lparam) {
    SetCapture(grid);
    // The Shift key as it was when the button went down.
    const bool shift = (wparam & MK_SHIFT) != 0;
    const ChtGridPoint hit = HitTest(s, int16_t(LOWORD(lparam)), int16_t(HIWORD(lparam)));
    s->mode &= CHT_FPM_WAS_HIDDEN;
    const auto back_to = [&](bool column, bool row) {
        if ((column && s->origin.column != 1) || (row && s->origin.row != 1)) {
            if (column)
                s->origin.column = 1;
            if (row)
                s->origin.row = 1;
            s->origin_copy = s->origin;
        }
    };
    if (hit.column > 0 && hit.row > 0) {
        s->mode |= CHT_FPM_MOUSE;
        s->cursor.column = hit.column;
        s->cursor.row = hit.row;
        if (shift)
            s->end = fp_cursor_absolute(s);
        else
            fp_collapse(s);
    } else if (hit.column == 0 && hit.row > 0) {
        s->mode |= CHT_FPM_MOUSE | CHT_FPM_WHOLE_ROW;
        const int32_t row = s->origin.row + hit.row - 1;
        back_to(true, false);
        s->cursor.column = 1;
        s->cursor.row = hit.row;
        s->anchor = {1, row, s->cursor.plane};
        s->end = {s->column_limit, row, s->cursor.plane};
    } else if (hit.row == 0 && hit.column > 0) {
        s->mode |= CHT_FPM_MOUSE | CHT_FPM_WHOLE_COLUMN;
        const int32_t column = s->origin.column + hit.column - 1;
        back_to(false, true);
        s->cursor.row = 1;
        s->cursor.column = hit.column;
        s->anchor = {column, 1, s->cursor.plane};
        s->end = {column, s->row_limit, s->cursor.plane};
    } else {
        s->mode |= CHT_FPM_MOUSE | CHT_FPM_WHOLE_PLANE;
        back_to(true, true);
        s->cursor.column = s->cursor.row = 1;
        s->anchor = {1, 1, s->cursor.plane};
        s->end = {s->column_limit, s->row_limit, s->cursor.plane};
    }
    InvalidateRect(grid, nullptr, FALSE);
    Notify(grid);
    if (GetFocus() != grid)
        SetFocus(grid);
}

void MouseMove(HWND grid, FilePreviewState *s, LPARAM lparam) {
    if (!(s->mode & CHT_FPM_MOUSE))
        return;
    const int32_t x = int16_t(LOWORD(lparam)), y = int16_t(HIWORD(lparam));
    if (x < s->client.left || y < s->client.top || x >= s->client.right + GetSystemMetrics(SM_CXVSCROLL) ||
        y >= s->client.bottom + GetSystemMetrics(SM_CYHSCROLL))
        return;
    const ChtGridPoint hit = HitTest(s, x, y);
    if (hit.column == s->cursor.column && hit.row == s->cursor.row)
        return;
    const bool sideways = !(s->mode & (CHT_FPM_WHOLE_ROW | CHT_FPM_WHOLE_PLANE));
    const bool upright = !(s->mode & (CHT_FPM_WHOLE_COLUMN | CHT_FPM_WHOLE_PLANE));
    if (sideways && hit.column > s->cursor.column)
        TowardPointer(grid, s, 1, hit.column > s->visible_columns);
    if (sideways && hit.column < s->cursor.column)
        TowardPointer(grid, s, 0, hit.column <= 0);
    if (upright && hit.row > s->cursor.row)
        TowardPointer(grid, s, 3, hit.row > s->visible_rows);
    if (upright && hit.row < s->cursor.row)
        TowardPointer(grid, s, 2, hit.row <= 0);
}

} // namespace

int32_t fp_scroll_columns(HWND grid, FilePreviewState *s, int32_t n) { return Scroll(grid, s, n, false); }
int32_t fp_scroll_rows(HWND grid, FilePreviewState *s, int32_t n) { return Scroll(grid, s, n, true); }

LRESULT fp_paint_message(HWND grid, FilePreviewState *s, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT:
        if (s && IsWindowVisible(grid)) {
            Paint(grid, s);
            return 0;
        }
        break;
    case WM_TIMER:
        if (s)
            for (const TimerRow &t : kTimers)
                if (t.id == UINT_PTR(wparam)) {
                    fp_extend(grid, s, t.dx, t.dy);
                    Notify(grid);
                }
        return 0;
    case WM_HSCROLL:
        return ScrollBar(grid, s, wparam, false);
    case WM_VSCROLL:
        return ScrollBar(grid, s, wparam, true);
    case WM_LBUTTONDOWN:
        if (!s)
            return 0;
        ButtonDown(grid, s, wparam, lparam);
        return 0;
    case WM_MOUSEMOVE:
        if (s)
            MouseMove(grid, s, lparam);
        return 1;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (s) {
            StopTimers(grid, s);
            s->mode &= CHT_FPM_WHOLE_ROW | CHT_FPM_WHOLE_COLUMN | CHT_FPM_WHOLE_PLANE;
        }
        ReleaseCapture();
        return 1;
    case WM_RBUTTONDOWN: {
        HMENU menu = HMENU::FromValue(uint32_t(GetWindowLongA(grid, CHT_FP_WORD_MENU)));
        HMENU items = menu ? GetSubMenu(menu, 0) : HMENU();
        if (items) {
            POINT p{int16_t(LOWORD(lparam)), int16_t(HIWORD(lparam))};
            ClientToScreen(grid, &p);
            const RECT keep{p.x - 20, p.y - 20, p.x + 20, p.y + 20};
            TrackPopupMenu(items, TPM_RIGHTBUTTON, p.x, p.y, 0, grid, &keep);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(grid, message, wparam, lparam);
}
