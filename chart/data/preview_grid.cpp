// The file preview grid (preview_grid.h): the class, attaching, geometry,
// the cursor and selection commands, marking ranges, the reference text and
// the copy. Painting, scrolling and the mouse: preview_grid_paint.cpp.
#include "chart/data/preview_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "chart/core/engine.h"
#include "chart/core/module_state.h"
#include "chart/core/unicode.h"
#include "chart/data/datawin_grid.h"
#include "chart/data/preview_grid_internal.h"
#include "platform/kernel/memory.h"
#include "platform/user/accel.h"
#include "platform/user/clipboard.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"

namespace {

constexpr uint32_t kNoClass = 681;
constexpr uint16_t kKeysResource = 4111;
constexpr uint16_t kMenuResource = 4102;
constexpr int kWordBytes = 24;
constexpr int kStateSlots = 8;

FilePreviewState *g_slots[kStateSlots];

int32_t Slot(FilePreviewState *state) {
    for (int i = 0; i < kStateSlots; ++i)
        if (g_slots[i] == state)
            return i + 1;
    for (int i = 0; i < kStateSlots; ++i)
        if (!g_slots[i]) {
            g_slots[i] = state;
            return i + 1;
        }
    return 0;
}

// The font metrics of the attached font, selected into the grid's own DC.
void MeasureFont(HWND grid, FilePreviewState *s) {
    const HFONT font = HFONT::FromValue(uint32_t(GetWindowLongA(grid, CHT_FP_WORD_FONT)));
    if (!font)
        return;
    HDC dc = GetDC(grid);
    SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(grid, dc);
    s->row_height = uint16_t(metrics.tmHeight + 4);
    s->default_column_width = uint16_t(12 * metrics.tmAveCharWidth);
    s->corner_width = s->row_header_width = uint16_t(6 * metrics.tmAveCharWidth);
}

bool Selected(const FilePreviewState *s) { return !(s->mode & CHT_FPM_HIDDEN); }

void Order(ChtGridPoint a, ChtGridPoint b, ChtGridPoint *low, ChtGridPoint *high) {
    *low = {std::min(a.column, b.column), std::min(a.row, b.row), std::min(a.plane, b.plane)};
    *high = {std::max(a.column, b.column), std::max(a.row, b.row), std::max(a.plane, b.plane)};
}

const FilePreviewPlane *Plane(const FilePreviewState *s, int32_t plane) {
    return plane >= 1 && plane <= CHT_FP_PLANES ? &s->planes[plane - 1] : nullptr;
}

// Whether an absolute cell of the current plane holds text.
bool Filled(const FilePreviewState *s, int32_t column, int32_t row) {
    uint16_t text[CHT_FP_TEXT_CHARS];
    chPreviewCellText(s, column, row, text, CHT_FP_TEXT_CHARS);
    return text[0] != 0;
}

// ---- Moving -----------------------------------------------------------------

enum Direction { kLeft, kRight, kUp, kDown };

// One step of the data-edge walk; false when it could not move.
bool EdgeStep(const FilePreviewState *s, Direction d, ChtGridPoint *p, bool *at_limit) {
    const FilePreviewPlane *plane = Plane(s, s->current_plane);
    const int32_t used_columns = plane ? plane->used_columns : 0, used_rows = plane ? plane->used_rows : 0;
    const ChtGridPoint before = *p;
    *at_limit = false;
    switch (d) {
    case kLeft:
        if (p->column > used_columns && used_columns >= 1)
            p->column = used_columns;
        else if (p->column > 1)
            --p->column;
        break;
    case kUp:
        if (p->row > used_rows && used_rows >= 1)
            p->row = used_rows;
        else if (p->row > 1)
            --p->row;
        break;
    case kRight:
        if (p->column <= used_columns && p->column < s->column_limit) {
            ++p->column;
        } else {
            p->column = s->column_limit;
            *at_limit = true;
        }
        break;
    case kDown:
        if (p->row <= used_rows && p->row < s->row_limit) {
            ++p->row;
        } else {
            p->row = s->row_limit;
            *at_limit = true;
        }
        break;
    }
    return p->column != before.column || p->row != before.row;
}

void EdgeJump(HWND grid, FilePreviewState *s, Direction d) {
    const ChtGridPoint start = fp_cursor_absolute(s);
    ChtGridPoint p = start;
    bool at_limit = false;
    if (EdgeStep(s, d, &p, &at_limit)) {
        if (Filled(s, start.column, start.row) && Filled(s, p.column, p.row)) {
            ChtGridPoint q = p;
            while (!at_limit && Filled(s, p.column, p.row) && EdgeStep(s, d, &q, &at_limit))
                p = q;
            if (!Filled(s, p.column, p.row)) {
                const Direction back = d == kLeft ? kRight : d == kRight ? kLeft : d == kUp ? kDown : kUp;
                bool ignored = false;
                EdgeStep(s, back, &p, &ignored);
            }
        } else {
            ChtGridPoint q = p;
            while (!at_limit && !Filled(s, p.column, p.row) && EdgeStep(s, d, &q, &at_limit))
                p = q;
        }
        fp_go_to(grid, s, p.column, p.row, 0);
    }
    InvalidateRect(grid, nullptr, FALSE);
    s->mode &= ~CHT_FPM_END;
}

void Move(HWND grid, FilePreviewState *s, Direction d) {
    const bool sideways = d == kLeft || d == kRight;
    const uint32_t whole =
        sideways ? CHT_FPM_WHOLE_ROW | CHT_FPM_WHOLE_PLANE : CHT_FPM_WHOLE_COLUMN | CHT_FPM_WHOLE_PLANE;
    if (s->mode & whole) {
        s->mode &= ~(CHT_FPM_MOUSE | CHT_FPM_EXTEND | CHT_FPM_WHOLE_ROW | CHT_FPM_WHOLE_COLUMN | CHT_FPM_WHOLE_PLANE);
        fp_collapse(s);
    }
    if (!(s->mode & CHT_FPM_EXTEND) && (s->anchor.column != s->end.column || s->anchor.row != s->end.row))
        fp_collapse(s);
    if ((s->mode & CHT_FPM_EXTEND) && !(s->mode & CHT_FPM_END)) {
        fp_extend(grid, s, d == kLeft ? -1 : d == kRight ? 1 : 0, d == kUp ? -1 : d == kDown ? 1 : 0);
    } else {
        s->mode &= ~CHT_FPM_EXTEND;
        if (s->mode & CHT_FPM_END) {
            EdgeJump(grid, s, d);
        } else {
            int32_t &at = sideways ? s->cursor.column : s->cursor.row;
            const int32_t visible = sideways ? s->visible_columns : s->visible_rows;
            const int32_t step = d == kRight || d == kDown ? 1 : -1;
            const bool inside = step > 0 ? at >= 1 && at <= visible - 1 : at >= 2 && at <= visible;
            if (inside)
                at += step;
            else if (sideways)
                fp_scroll_columns(grid, s, step);
            else
                fp_scroll_rows(grid, s, step);
        }
        fp_collapse(s);
    }
    s->mode &= ~CHT_FPM_HIDDEN;
    InvalidateRect(grid, nullptr, FALSE);
}

void ChangePlane(HWND grid, FilePreviewState *s, int32_t step) {
    s->mode &= ~(CHT_FPM_MOUSE | CHT_FPM_EXTEND);
    fp_collapse(s);
    const bool can = step > 0 ? s->current_plane < s->plane_count : s->current_plane > 1;
    if (!can)
        return;
    s->cursor.plane += step;
    s->current_plane += step;
    fp_collapse(s);
    InvalidateRect(grid, nullptr, FALSE);
}

void Home(HWND grid, FilePreviewState *s, bool whole_file) {
    s->mode &= ~(CHT_FPM_MOUSE | CHT_FPM_EXTEND);
    fp_collapse(s);
    const int32_t plane = whole_file ? std::max(1, s->plane_count) : s->cursor.plane;
    if (s->mode & CHT_FPM_END) {
        const FilePreviewPlane *p = Plane(s, plane);
        fp_go_to(grid, s, std::max(1, p ? p->used_columns : 1), std::max(1, p ? p->used_rows : 1), plane);
        s->mode &= ~CHT_FPM_END;
    } else {
        fp_go_to(grid, s, 1, 1, whole_file ? 1 : plane);
    }
    fp_collapse(s);
    InvalidateRect(grid, nullptr, FALSE);
}

void Cancel(HWND grid, FilePreviewState *s) {
    const uint32_t mode = s->mode;
    const bool single = s->anchor.column == s->end.column && s->anchor.row == s->end.row;
    const ChtGridPoint anchor = s->anchor, end = s->end;
    fp_collapse(s);
    s->mode &= CHT_FPM_WAS_HIDDEN;
    if (mode & CHT_FPM_EXTEND) {
        fp_go_to(grid, s, anchor.column, anchor.row, 0);
        fp_collapse(s);
        const int32_t right = end.column - anchor.column, below = end.row - anchor.row;
        if ((right >= 1 && below >= 2) || (right >= 2 && below >= 1))
            s->mode |= CHT_FPM_EXTEND;
    }
    if (!(mode & (CHT_FPM_MOUSE | CHT_FPM_EXTEND)) && single)
        PostMessageA(GetParent(grid), WM_KEYDOWN, VK_ESCAPE, 0);
    InvalidateRect(grid, nullptr, FALSE);
}

void Page(HWND grid, FilePreviewState *s, bool rows, int32_t n, bool extend) {
    const uint32_t saved = s->mode & CHT_FPM_EXTEND;
    if (extend)
        s->mode |= CHT_FPM_EXTEND;
    if (rows)
        fp_scroll_rows(grid, s, n);
    else
        fp_scroll_columns(grid, s, n);
    s->mode = (s->mode & ~CHT_FPM_EXTEND) | saved;
    InvalidateRect(grid, nullptr, FALSE);
}

// ---- Ranges and the reference -------------------------------------------------

void MarkRange(HWND grid, FilePreviewState *s, int index) {
    FilePreviewRange range{};
    if (Selected(s)) {
        ChtGridPoint low, high;
        Order(s->anchor, s->end, &low, &high);
        const FilePreviewPlane *plane = Plane(s, s->current_plane);
        if (high.column >= s->column_limit && plane)
            high.column = plane->used_columns;
        if (high.row >= s->row_limit && plane)
            high.row = plane->used_rows;
        if (high.plane >= s->plane_limit)
            high.plane = s->current_plane;
        range = {low, high};
    }
    if (std::memcmp(&range, &s->ranges[index], sizeof range) != 0) {
        s->ranges[index] = range;
        InvalidateRect(grid, nullptr, FALSE);
    }
}

void SelectReference(HWND grid, FilePreviewState *s) {
    CellRange r{};
    bool valid = s->reference[0] && chRangeParseA1(s->file, s->reference, &r);
    if (valid) {
        const int32_t column_bound = s->single_column ? 1 : s->column_limit;
        valid = r.first_column < column_bound && r.last_column < column_bound && r.first_row < s->row_limit &&
                r.last_row < s->row_limit && r.first_sheet < s->plane_limit && r.last_sheet < s->plane_limit;
    }
    if (!valid) {
        if (Selected(s)) {
            s->mode |= CHT_FPM_HIDDEN;
            SendMessageA(GetParent(grid), CHT_FP_CHANGED, 0, 0);
            InvalidateRect(grid, nullptr, FALSE);
        }
        return;
    }
    const ChtGridPoint first{r.first_column + 1, r.first_row + 1, r.first_sheet + 1};
    const ChtGridPoint second{r.last_column + 1, r.last_row + 1, r.last_sheet + 1};
    ChtGridPoint low, high, shown_low, shown_high;
    Order(first, second, &low, &high);
    Order(s->anchor, s->end, &shown_low, &shown_high);
    const bool same =
        std::memcmp(&low, &shown_low, sizeof low) == 0 && std::memcmp(&high, &shown_high, sizeof high) == 0;
    if (same && Selected(s))
        return;
    s->mode &= ~(CHT_FPM_MOUSE | CHT_FPM_EXTEND | CHT_FPM_HIDDEN);
    fp_go_to(grid, s, second.column, second.row, second.plane);
    s->anchor = first;
    s->end = second;
    s->current_plane = s->cursor.plane = first.plane;
    SendMessageA(GetParent(grid), CHT_FP_CHANGED, 0, 0);
    InvalidateRect(grid, nullptr, FALSE);
}

void StartExtend(FilePreviewState *s) {
    if (s->mode & (CHT_FPM_EXTEND | CHT_FPM_WHOLE_ROW | CHT_FPM_WHOLE_COLUMN | CHT_FPM_WHOLE_PLANE))
        return;
    fp_collapse(s);
    s->mode = (s->mode & CHT_FPM_END) | CHT_FPM_EXTEND;
}

void Command(HWND grid, FilePreviewState *s, uint16_t id) {
    switch (id) {
    case CHT_FPC_COPY:
        chPreviewCopy(s, grid);
        return;
    case CHT_FPC_RETURN:
        PostMessageA(GetParent(grid), WM_KEYDOWN, VK_RETURN, 0);
        return;
    case CHT_FPC_TAB:
        PostMessageA(GetParent(grid), WM_KEYDOWN, VK_TAB, 0);
        return;
    case CHT_FPC_UP:
    case CHT_FPC_UP_2:
        Move(grid, s, kUp);
        break;
    case CHT_FPC_DOWN:
    case CHT_FPC_DOWN_2:
        Move(grid, s, kDown);
        break;
    case CHT_FPC_LEFT:
    case CHT_FPC_LEFT_2:
        Move(grid, s, kLeft);
        break;
    case CHT_FPC_RIGHT:
    case CHT_FPC_RIGHT_2:
        Move(grid, s, kRight);
        break;
    case CHT_FPC_EXTEND_UP:
        fp_extend(grid, s, 0, -1);
        break;
    case CHT_FPC_EXTEND_DOWN:
        fp_extend(grid, s, 0, 1);
        break;
    case CHT_FPC_EXTEND_LEFT:
        fp_extend(grid, s, -1, 0);
        break;
    case CHT_FPC_EXTEND_RIGHT:
        fp_extend(grid, s, 1, 0);
        break;
    case CHT_FPC_END_NEXT_PLANE:
    case CHT_FPC_END_PREVIOUS_PLANE:
        if (s->mode & CHT_FPM_END) {
            ChangePlane(grid, s, id == CHT_FPC_END_NEXT_PLANE ? 1 : -1);
            s->mode &= ~CHT_FPM_END;
        }
        break;
    case CHT_FPC_PAGE_LEFT:
        Page(grid, s, false, 1 - s->visible_columns, false);
        break;
    case CHT_FPC_PAGE_RIGHT:
        Page(grid, s, false, s->visible_columns - 1, false);
        break;
    case CHT_FPC_CANCEL:
        Cancel(grid, s);
        break;
    case CHT_FPC_PAGE_UP:
        Page(grid, s, true, 1 - s->visible_rows, false);
        break;
    case CHT_FPC_EXTEND_PAGE_UP:
        Page(grid, s, true, 1 - s->visible_rows, true);
        break;
    case CHT_FPC_PAGE_DOWN:
        Page(grid, s, true, s->visible_rows + 1, false);
        break;
    case CHT_FPC_EXTEND_PAGE_DOWN:
        Page(grid, s, true, s->visible_rows + 1, true);
        break;
    case CHT_FPC_NEXT_PLANE:
        ChangePlane(grid, s, 1);
        break;
    case CHT_FPC_PREVIOUS_PLANE:
        ChangePlane(grid, s, -1);
        break;
    case CHT_FPC_END_MODE:
        s->mode ^= CHT_FPM_END;
        break;
    case CHT_FPC_HOME_PLANE:
        Home(grid, s, false);
        break;
    case CHT_FPC_HOME_FILE:
        Home(grid, s, true);
        break;
    case CHT_FPC_START_EXTEND:
        StartExtend(s);
        break;
    default:
        break;
    }
    SendMessageA(GetParent(grid), CHT_FP_CHANGED, 0, 0);
}

} // namespace

FilePreviewState *fp_state(HWND grid) {
    const LONG slot = grid ? GetWindowLongA(grid, CHT_FP_WORD_STATE) : 0;
    return slot >= 1 && slot <= kStateSlots ? g_slots[slot - 1] : nullptr;
}

ChtGridPoint fp_cursor_absolute(const FilePreviewState *s) {
    return {s->origin.column + s->cursor.column - 1, s->origin.row + s->cursor.row - 1, s->cursor.plane};
}

void fp_collapse(FilePreviewState *s) { s->anchor = s->end = fp_cursor_absolute(s); }

void fp_geometry(HWND grid, FilePreviewState *s) {
    s->row_limit = CHT_FP_ROW_LIMIT;
    s->column_limit = CHT_FP_COLUMN_LIMIT;
    s->plane_limit = CHT_FP_PLANE_LIMIT;
    if (HWND bar = HWND::FromValue(uint32_t(GetWindowLongA(grid, CHT_FP_WORD_HSCROLL))))
        SetScrollRange(bar, SB_CTL, 1, CHT_FP_COLUMN_LIMIT, FALSE);
    if (HWND bar = HWND::FromValue(uint32_t(GetWindowLongA(grid, CHT_FP_WORD_VSCROLL))))
        SetScrollRange(bar, SB_CTL, 1, CHT_FP_ROW_LIMIT, FALSE);
    s->column_width = s->default_column_width ? s->default_column_width : 1;
    if (!s->row_height)
        s->row_height = 1;
    GetClientRect(grid, &s->client);
    s->column_area = s->client;
    s->column_area.left = s->row_header_width + 1;
    s->row_area = s->client;
    s->row_area.top = s->row_height + 1;
    const int32_t height = s->client.bottom - s->client.top, width = s->client.right - s->client.left;
    s->visible_rows = std::max(0, (height - s->row_height - 1) / s->row_height);
    s->visible_columns = std::max(0, (width - s->row_header_width - 1) / s->column_width);
}

void fp_go_to(HWND grid, FilePreviewState *s, int32_t column, int32_t row, int32_t plane) {
    if (column) {
        if (column < s->origin.column)
            fp_scroll_columns(grid, s, column - s->origin.column);
        else if (column > s->origin.column + s->visible_columns - 1)
            fp_scroll_columns(grid, s, column - (s->origin.column + std::max(1, s->visible_columns) - 1));
        s->cursor.column = column - s->origin.column + 1;
    }
    if (row) {
        if (row < s->origin.row)
            fp_scroll_rows(grid, s, row - s->origin.row);
        else if (row > s->origin.row + s->visible_rows - 1)
            fp_scroll_rows(grid, s, row - (s->origin.row + std::max(1, s->visible_rows) - 1));
        s->cursor.row = row - s->origin.row + 1;
    }
    if (plane && plane != s->cursor.plane) {
        s->current_plane = s->cursor.plane = plane;
        InvalidateRect(grid, nullptr, FALSE);
    }
}

void fp_extend(HWND grid, FilePreviewState *s, int32_t dx, int32_t dy) {
    const uint32_t saved = s->mode & CHT_FPM_EXTEND;
    if (!saved && s->anchor.column == s->end.column && s->anchor.row == s->end.row) {
        fp_collapse(s);
        s->mode &= CHT_FPM_END | CHT_FPM_MOUSE;
    }
    s->mode |= CHT_FPM_EXTEND;
    s->mode &= ~CHT_FPM_HIDDEN;
    if (dx) {
        const bool at_edge = dx > 0 ? s->cursor.column >= s->visible_columns : s->cursor.column <= 1;
        if (at_edge) {
            const int32_t before = s->end.column;
            fp_scroll_columns(grid, s, dx);
            const bool free = dx > 0 ? before < s->column_limit : before > 1;
            if (s->end.column == before && free)
                s->cursor.column += dx;
        } else {
            s->cursor.column += dx;
        }
    }
    if (dy) {
        const bool at_edge = dy > 0 ? s->cursor.row >= s->visible_rows : s->cursor.row <= 1;
        if (at_edge) {
            const int32_t before = s->end.row;
            fp_scroll_rows(grid, s, dy);
            const bool free = dy > 0 ? before < s->row_limit : before > 1;
            if (s->end.row == before && free)
                s->cursor.row += dy;
        } else {
            s->cursor.row += dy;
        }
    }
    if (!(s->mode & CHT_FPM_WHOLE_PLANE)) {
        const ChtGridPoint at = fp_cursor_absolute(s);
        if (!(s->mode & CHT_FPM_WHOLE_ROW))
            s->end.column = at.column;
        if (!(s->mode & CHT_FPM_WHOLE_COLUMN))
            s->end.row = at.row;
    }
    s->mode = (s->mode & ~CHT_FPM_EXTEND) | saved;
    InvalidateRect(grid, nullptr, FALSE);
}

void chPreviewReset(FilePreviewState *s) {
    s->origin = s->origin_copy = {1, 1, 1};
    s->cursor = {1, 1, 1};
    s->current_plane = 1;
    s->anchor = s->end = {1, 1, 1};
    s->mode = 0;
    s->row_limit = CHT_FP_ROW_LIMIT;
    s->column_limit = CHT_FP_COLUMN_LIMIT;
    s->plane_limit = CHT_FP_PLANE_LIMIT;
    for (FilePreviewRange &r : s->ranges)
        r = {{-1, 0, 0}, {-1, 0, 0}};
    for (UINT_PTR &t : s->timers)
        t = 0;
}

int32_t chRegisterPreviewGrid() {
    WNDCLASSA wc{};
    if (GetClassInfoA(chModule().own_module, CHT_PREVIEW_GRID_CLASS, &wc) ||
        GetClassInfoA(HINSTANCE(), CHT_PREVIEW_GRID_CLASS, &wc))
        return 0;
    wc = WNDCLASSA{};
    wc.style = CS_OWNDC | CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
    wc.lpfnWndProc = chPreviewGridProc;
    wc.cbWndExtra = kWordBytes;
    wc.hInstance = chModule().own_module;
    wc.hCursor = LoadCursorA(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH::FromValue(2); // system colour 1 + 1
    wc.lpszClassName = CHT_PREVIEW_GRID_CLASS;
    return RegisterClassA(&wc) ? 0 : int32_t(kNoClass);
}

void chPreviewLetters(int32_t number, char out[3]) {
    const int32_t n = number - 1;
    if (n < 0) {
        out[0] = 0;
    } else if (n < 26) {
        out[0] = char('A' + n);
        out[1] = 0;
    } else {
        out[0] = char('A' + n / 26 - 1);
        out[1] = char('A' + n % 26);
        out[2] = 0;
    }
}

void chPreviewCellText(const FilePreviewState *s, int32_t column, int32_t row, uint16_t *text, uint32_t chars) {
    text[0] = 0;
    const int32_t plane = s->current_plane;
    const FilePreviewPlane *p = plane <= s->plane_count ? Plane(s, plane) : nullptr;
    if (!p || !p->sheet || column < 1 || row < 1 || column > p->used_columns || row > (p->used_rows & 0xFFFF))
        return;
    char ansi[CHT_FP_TEXT_CHARS] = "";
    chSheetGetGridText(p->sheet, uint16_t(column), uint16_t(row), ansi, sizeof ansi);
    ansi[sizeof ansi - 1] = 0;
    chAnsiToUni(text, chars * 2, ansi);
}

bool chPreviewCopy(const FilePreviewState *s, HWND owner) {
    ChtGridPoint low, high;
    Order(s->anchor, s->end, &low, &high);
    if (!OpenClipboard(owner))
        return false;
    EmptyClipboard();
    std::string text;
    const FilePreviewPlane *p = Plane(s, low.plane);
    for (int32_t row = low.row; row <= high.row; ++row) {
        for (int32_t column = low.column; column <= high.column; ++column) {
            char cell[CHT_FP_TEXT_CHARS] = "";
            if (p && p->sheet && column <= 0xFFFF && row <= 0xFFFF)
                chSheetGetGridText(p->sheet, uint16_t(column), uint16_t(row), cell, sizeof cell);
            cell[sizeof cell - 1] = 0;
            text += cell;
            if (column < high.column)
                text += '\t';
        }
        text += "\r\n";
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (block) {
        if (void *bytes = GlobalLock(block)) {
            std::memcpy(bytes, text.c_str(), text.size() + 1);
            GlobalUnlock(block);
            SetClipboardData(CF_TEXT, block);
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
    return true;
}

LRESULT CALLBACK chPreviewGridProc(HWND grid, UINT message, WPARAM wparam, LPARAM lparam) {
    if (dw_translate_grid_keys(grid, CHT_FP_WORD_KEYS, message, wparam, lparam))
        return 0;
    FilePreviewState *s = fp_state(grid);
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(grid, CHT_FP_WORD_STATE, 0);
        SetWindowLongA(grid, CHT_FP_WORD_FONT, 0);
        dw_load_grid_keys(grid, CHT_FP_WORD_KEYS, CHT_FP_WORD_MENU, kKeysResource, kMenuResource);
        return 0;
    case WM_DESTROY:
        dw_free_grid_keys(grid, CHT_FP_WORD_KEYS, CHT_FP_WORD_MENU);
        return 0;
    case WM_SETFONT:
        SetWindowLongA(grid, CHT_FP_WORD_FONT, LONG(HFONT::FromValue(uint32_t(wparam)).Value()));
        if (lparam)
            InvalidateRect(grid, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return LRESULT(uint32_t(GetWindowLongA(grid, CHT_FP_WORD_FONT)));
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_COMMAND:
        if (s)
            Command(grid, s, LOWORD(wparam));
        return 0;
    case CHT_FP_ATTACH: {
        auto *state = reinterpret_cast<FilePreviewState *>(lparam);
        const int32_t slot = state ? Slot(state) : 0;
        SetWindowLongA(grid, CHT_FP_WORD_STATE, slot);
        if (!slot)
            return 0;
        MeasureFont(grid, state);
        if (const HFONT font = HFONT::FromValue(uint32_t(GetWindowLongA(grid, CHT_FP_WORD_FONT)))) {
            HDC dc = GetDC(grid);
            SelectObject(dc, font);
            ReleaseDC(grid, dc);
        }
        fp_geometry(grid, state);
        return 0;
    }
    case CHT_FP_MARK_1:
    case CHT_FP_MARK_2:
    case CHT_FP_MARK_3:
    case CHT_FP_MARK_4:
        if (s)
            MarkRange(grid, s,
                      message == CHT_FP_MARK_1   ? 0
                      : message == CHT_FP_MARK_2 ? 1
                      : message == CHT_FP_MARK_3 ? 2
                                                 : 3);
        return 0;
    case CHT_FP_SELECT_REFERENCE:
        if (s)
            SelectReference(grid, s);
        return 0;
    default:
        return fp_paint_message(grid, s, message, wparam, lparam);
    }
}

void chPreviewDetach(FilePreviewState *state) {
    for (FilePreviewState *&slot : g_slots)
        if (slot == state)
            slot = nullptr;
}
