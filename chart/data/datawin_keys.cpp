// The data grid's keyboard, selection and scrolling.
#include "chart/data/datawin_keys.h"

#include <cstdio>
#include <utility>

#include "chart/data/data_sheet.h"
#include "chart/data/datawin_edit.h"
#include "chart/data/datawin_pages.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/scroll.h"

namespace {

constexpr uint32_t kWholeBits = CHT_DWM_WHOLE_ROW | CHT_DWM_WHOLE_COLUMN | CHT_DWM_WHOLE_SHEET;
// The selection bits: mouse selection, extend, End, and 0x4000 to 0x200000.
constexpr uint32_t kSelectionBits = 0x003FC038u;
constexpr uint32_t kDragScrolled = 0x100000u;
constexpr uint32_t kRotateColumns = 0x200000u;
constexpr uint32_t kScrollBarScroll = 0x20000u;

bool Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

bool SingleCell(const ChtDataWindowState *state) {
    return state->anchor.column == state->end.column && state->anchor.row == state->end.row;
}

void InvalidatePages(ChtDataWindowState *state) {
    for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_LIST; ++page)
        if (state->children[page])
            InvalidateRect(state->children[page], nullptr, FALSE);
}

void HideCursor(ChtDataWindowState *state) {
    dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, false);
}

void ShowCursor(ChtDataWindowState *state) {
    dw_show_cursor(state, ChtViewCell{state->cursor_column, state->cursor_row}, true);
}

void Beep() { MessageBeep(0); }

// The view position of a sheet coordinate, clipped to 1 .. visible + 1.
int32_t ViewOf(int32_t sheet, int32_t first, int32_t count, int32_t visible) {
    int32_t view;
    if (sheet <= 1)
        view = 1;
    else if (sheet - first < 2)
        view = count > 0 ? 2 : 1;
    else
        view = sheet - first;
    if (view < 1)
        view = 1;
    if (view > visible + 1)
        view = visible + 1;
    return view;
}

HWND ScrollBar(const ChtDataWindowState *state, int offset) {
    HWND cells = state->children[CHT_PAGE_CELLS];
    return cells ? HWND::FromValue(uint32_t(GetWindowLongA(cells, offset))) : HWND();
}

enum class Step { Beep, Moved, ScrollColumns, ScrollRows };

// One step of the cursor (dc, dr each -1, 0 or 1) by the rules of its page.
// A step along one axis from a data or label position: onto the label
// (position 1) only when the view is not scrolled on that axis, past the
// visible ones a scroll, beyond the limit a beep.
Step AxisStep(int32_t to, int32_t first, int32_t visible, bool beyond, Step scroll) {
    if (to == 1)
        return first == 0 ? Step::Moved : scroll;
    if (to >= visible + 2)
        return beyond ? Step::Beep : scroll;
    return beyond ? Step::Beep : Step::Moved;
}

Step MoveTarget(ChtDataWindowState *state, int32_t dc, int32_t dr, ChtViewCell *target) {
    const int32_t page = state->current_page;
    ChtViewCell t{state->cursor_column + dc, state->cursor_row + dr};
    *target = t;
    const bool beyond_columns = t.column >= 2 && t.column + state->first_column >= state->column_limit + 2;
    const bool beyond_rows = t.row >= 2 && t.row + state->first_row > state->row_limit + 1;
    auto columns = [&] {
        return AxisStep(t.column, state->first_column, state->visible_columns, beyond_columns, Step::ScrollColumns);
    };
    auto rows = [&] { return AxisStep(t.row, state->first_row, state->visible_rows, beyond_rows, Step::ScrollRows); };
    switch (page) {
    case CHT_PAGE_CELLS:
        return dc ? columns() : rows();
    case CHT_PAGE_COLUMNS:
        if (dr)
            return t.row <= 0 ? Step::Beep : Step::Moved;
        return columns();
    case CHT_PAGE_ROWS:
        if (dc)
            return t.column <= 0 ? Step::Beep : Step::Moved;
        return rows();
    default: // the corner
        return t.row <= 0 || t.column <= 0 ? Step::Beep : Step::Moved;
    }
}

void MoveBy(ChtDataWindowState *state, int32_t dc, int32_t dr, int32_t scroll_step) {
    ChtViewCell target{};
    switch (MoveTarget(state, dc, dr, &target)) {
    case Step::Beep:
        Beep();
        return;
    case Step::ScrollColumns:
        dw_scroll_columns(state, dc * scroll_step);
        return;
    case Step::ScrollRows:
        dw_scroll_rows(state, dr * scroll_step);
        return;
    case Step::Moved:
        break;
    }
    const bool extend = (state->mode & CHT_DWM_EXTEND) != 0;
    if (!extend)
        dw_clear_marks(state, false, true);
    HideCursor(state);
    state->cursor_column = target.column;
    state->cursor_row = target.row;
    dw_page_of_cursor(state);
    if (!extend)
        dw_collapse(state);
}

// Whether a sheet cell holds content (a text or a number).
bool Filled(const ChtDataWindowState *state, int32_t column, int32_t row) {
    if ((state->mode & CHT_DWM_LIST) || (column < 2 && row < 2))
        return false;
    ChtDataSheet *sheet = state->request ? state->request->sheet : nullptr;
    if (!sheet || column < 1 || row < 1 || column > int32_t(CHT_SHEET_MAX_INDEX) || row > int32_t(CHT_SHEET_MAX_INDEX))
        return false;
    return chSheetGetGridType(sheet, uint16_t(column - 1), uint16_t(row - 1)) != CHT_CELL_EMPTY;
}

// End mode with an arrow: to the edge of the data in that direction.
void EdgeJump(ChtDataWindowState *state, int32_t dc, int32_t dr) {
    const int32_t C = state->column_limit;
    const int32_t R = state->row_limit;
    auto step = [&](ChtViewCell p) {
        if (dc < 0)
            p.column = p.column > C + 1 ? C + 1 : (p.column > 1 ? p.column - 1 : 1);
        else if (dc > 0)
            p.column = p.column < C + 1 ? p.column + 1 : C + 1;
        else if (dr < 0)
            p.row = p.row > R + 2 ? R + 2 : (p.row > 1 ? p.row - 1 : 1);
        else
            p.row = p.row < R + 2 ? p.row + 1 : R + 1;
        return p;
    };
    auto same = [](ChtViewCell a, ChtViewCell b) { return a.column == b.column && a.row == b.row; };
    auto filled = [&](ChtViewCell p) { return Filled(state, p.column, p.row); };
    ChtViewCell at = dw_cursor_sheet_cell(state);
    ChtViewCell next = step(at);
    if (same(next, at))
        return;
    if (!filled(at) || !filled(next)) {
        at = next;
        while (!filled(at)) {
            ChtViewCell n = step(at);
            if (same(n, at))
                break;
            at = n;
        }
    } else {
        while (filled(next)) {
            at = next;
            ChtViewCell n = step(at);
            if (same(n, at))
                break;
            next = n;
        }
    }
    dw_goto_cell(state, at.column, at.row);
}

void Home(ChtDataWindowState *state) {
    HideCursor(state);
    dw_scroll_columns(state, -state->first_column);
    dw_scroll_rows(state, -state->first_row);
    state->cursor_column = 2;
    state->cursor_row = 2;
    dw_page_of_cursor(state);
}

void Command(ChtDataWindowState *state, int32_t command) {
    if (state->grid)
        SendMessageA(state->grid, WM_COMMAND, WPARAM(command), 0);
}

// Ctrl+Tab: the selection given up and the focus to the dialog's OK.
void LeaveToOk(ChtDataWindowState *state) {
    dw_clear_marks(state, true, true);
    HideCursor(state);
    if (HWND dialog = GetParent(state->grid))
        SetFocus(GetDlgItem(dialog, 1));
}

// Insert and Delete as the clipboard's keys: Shift+Insert pastes,
// Ctrl+Insert copies, Shift+Delete cuts, Delete alone or with Ctrl clears.
void ClipboardKey(ChtDataWindowState *state, UINT key, bool shift, bool ctrl) {
    if (key == VK_INSERT) {
        if (shift)
            Command(state, 1136);
        else if (ctrl)
            Command(state, 1135);
        return;
    }
    Command(state, shift && !ctrl ? 1134 : 1137);
}

// The list page's own keys.
bool ListKey(ChtDataWindowState *state, UINT key) {
    const bool shift = Down(VK_SHIFT);
    const bool ctrl = Down(VK_CONTROL);
    const int32_t rows = state->list_rows > 0 ? state->list_rows : 1;
    int32_t row = state->cursor_row;
    switch (key) {
    case VK_TAB:
        if (ctrl) {
            LeaveToOk(state);
            return true;
        }
        row = (row + 1) % rows;
        break;
    case VK_RETURN:
    case VK_DOWN:
        row = (row + 1) % rows;
        break;
    case VK_UP:
        row = (row + rows - 1) % rows;
        break;
    case VK_END:
        row = rows - 1;
        break;
    case VK_HOME:
        row = 0;
        break;
    case VK_INSERT:
    case VK_DELETE:
        ClipboardKey(state, key, shift, ctrl);
        return true;
    case VK_F2:
        if (!state->edit_active)
            dw_start_edit(state, VK_F2, 0);
        return true;
    default:
        return true;
    }
    dw_clear_marks(state, true, true);
    HideCursor(state);
    state->cursor_row = row;
    dw_collapse(state);
    ShowCursor(state);
    return true;
}

// Period in extend mode: the active corner moves round the selection,
// columns and rows exchanged in turn.
void RotateCorner(ChtDataWindowState *state) {
    ChtGridCell anchor = state->anchor;
    ChtGridCell end = state->end;
    if (state->mode & kRotateColumns) {
        if (state->selection_columns != 1)
            std::swap(anchor.column, end.column);
        state->mode &= ~kRotateColumns;
    } else if (state->selection_columns == 1 || state->selection_rows == 1) {
        state->mode |= kRotateColumns;
        return;
    } else if ((end.column < anchor.column) != (end.row < anchor.row)) {
        // The counts' signs: which way the end lies from the anchor.
        std::swap(anchor.column, end.column);
    } else {
        std::swap(anchor.row, end.row);
    }
    state->anchor = anchor;
    state->end = end;
    HideCursor(state);
    state->cursor_column = end.column > 1 ? end.column - state->first_column : end.column;
    state->cursor_row = end.row > 1 ? end.row - state->first_row : end.row;
    dw_page_of_cursor(state);
    dw_selection_extent(state);
}

// Before a key on a one-cell selection: a cursor beyond the visible cells
// of its page brings them to it (and stays on its cell); one beyond the
// sheet's limits beeps.
void ReseatCursor(ChtDataWindowState *state) {
    const ChtViewCell sheet = dw_cursor_sheet_cell(state);
    if (!dw_sheet_cell_valid(state, sheet)) {
        Beep();
        return;
    }
    if (state->cursor_column >= state->visible_columns + 2) {
        dw_scroll_columns(state, 1);
        state->cursor_column -= 1;
    }
    if (state->cursor_row >= state->visible_rows + 2) {
        dw_scroll_rows(state, 1);
        state->cursor_row -= 1;
    }
}

} // namespace

void dw_selection_extent(ChtDataWindowState *state) {
    state->selection_columns = state->end.column - state->anchor.column + 1;
    state->selection_rows = state->end.row - state->anchor.row + 1;
    if (state->mode & CHT_DWM_LIST) {
        state->anchor_view_column = state->end_view_column = 0;
        state->anchor_view_row = state->anchor.row;
        state->end_view_row = state->end.row;
    } else {
        state->anchor_view_column =
            ViewOf(state->anchor.column, state->first_column, state->selection_columns, state->visible_columns);
        state->end_view_column =
            ViewOf(state->end.column, state->first_column, state->selection_columns, state->visible_columns);
        state->anchor_view_row =
            ViewOf(state->anchor.row, state->first_row, state->selection_rows, state->visible_rows);
        state->end_view_row = ViewOf(state->end.row, state->first_row, state->selection_rows, state->visible_rows);
    }
    state->column_difference = state->end_view_column - state->anchor_view_column;
    state->row_difference = state->end_view_row - state->anchor_view_row;
}

void dw_collapse(ChtDataWindowState *state) {
    ChtViewCell cell = (state->mode & CHT_DWM_LIST) ? ChtViewCell{0, state->cursor_row} : dw_cursor_sheet_cell(state);
    state->anchor = ChtGridCell{cell.column, cell.row, state->cursor_third};
    state->end = state->anchor;
    dw_selection_extent(state);
}

void dw_clear_marks(ChtDataWindowState *state, bool reset, bool redraw) {
    const bool had_marks = !SingleCell(state) || (state->mode & kWholeBits);
    if (reset)
        state->selection_columns = state->selection_rows = 1;
    if (redraw && had_marks)
        InvalidatePages(state);
    if (reset) {
        state->mode &= ~kWholeBits;
        dw_collapse(state);
    }
}

bool dw_mark_cell(ChtDataWindowState *state, ChtViewCell cell) {
    constexpr int32_t kMostColumns = 27;
    constexpr int32_t kMostRows = 4002;
    if (state->mode & CHT_DWM_LIST) {
        HDC dc = state->child_dcs[CHT_PAGE_LIST];
        if (!dc || cell.row < 0 || cell.row >= state->list_rows || cell.row >= CHT_DW_LIST_ROWS_MAX)
            return false;
        RECT rc = state->list_rects[cell.row];
        InvertRect(dc, &rc);
        return true;
    }
    if (cell.column < 1 || cell.column > kMostColumns || cell.row < 1 || cell.row > kMostRows)
        return false;
    if (cell.column > state->visible_columns + 2 || cell.row > state->visible_rows + 2)
        return false;
    if (cell.column == state->cursor_column && cell.row == state->cursor_row)
        return false;
    const int32_t page = dw_page_of_cell(cell.column, cell.row);
    HDC dc = state->child_dcs[page];
    if (!dc)
        return false;
    state->current_page = page;
    RECT rc = dw_cell_rect(state, page, cell);
    RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    InvertRect(dc, &inner);
    return true;
}

bool dw_cell_in_selection(const ChtDataWindowState *state, ChtViewCell cell) {
    if (SingleCell(state))
        return false;
    auto between = [](int32_t v, int32_t a, int32_t b) { return a <= b ? v >= a && v <= b : v >= b && v <= a; };
    if (state->mode & CHT_DWM_LIST)
        return between(cell.row, state->anchor.row, state->end.row);
    ChtViewCell sheet{cell.column > 1 ? cell.column + state->first_column : cell.column,
                      cell.row > 1 ? cell.row + state->first_row : cell.row};
    return between(sheet.column, state->anchor.column, state->end.column) &&
           between(sheet.row, state->anchor.row, state->end.row);
}

void dw_normalise_selection(ChtDataWindowState *state) {
    ChtDataSheet *sheet = state->request ? state->request->sheet : nullptr;
    if (!sheet)
        return;
    int32_t high_column = chSheetQuery(sheet, CHT_SQ_HIGH_COLUMN);
    if (state->chart_class == 8)
        high_column = 2 * high_column - 1;
    const int32_t c = high_column + 1;
    const int32_t d = chSheetQuery(sheet, CHT_SQ_HIGH_ROW) + 1;
    const bool rows = state->mode & (CHT_DWM_WHOLE_ROW | CHT_DWM_WHOLE_SHEET);
    const bool columns = state->mode & (CHT_DWM_WHOLE_COLUMN | CHT_DWM_WHOLE_SHEET);
    if (rows && state->end.column > c)
        state->end.column = c;
    if (columns && state->end.row > d)
        state->end.row = d;
    dw_selection_extent(state);
}

namespace {

// One axis of the view: its first offset, visible count, limit, scroll bar
// and heading page.
struct ScrollAxis {
    int32_t *first;
    int32_t visible;
    int32_t limit;
    int bar_word;
    int32_t heading_page;
    int32_t ChtGridCell::*end_field;
    int32_t ChtViewCell::*cursor_field;
    bool raise_thumb; // a thumb near the start of a long bar is shown at 200
};

// Scrolls n columns or rows within the limit; the selection follows as the
// mode asks and the axis's pages are repainted. False when nothing moved.
bool ScrollAlong(ChtDataWindowState *state, const ScrollAxis &axis, int32_t n) {
    while (n > 0 && *axis.first + axis.visible + n > axis.limit + 1)
        --n;
    while (n < 0 && *axis.first + n < 0)
        ++n;
    if (n == 0)
        return false;
    *axis.first += n;
    // A scroll bar moves the view under the cursor: the cursor keeps its
    // cell while that stays in view, else it is held at the edge.
    if ((state->mode & kScrollBarScroll) && !(state->mode & CHT_DWM_EXTEND)) {
        ChtViewCell cursor{state->cursor_column, state->cursor_row};
        int32_t &at = cursor.*axis.cursor_field;
        if (at >= 2) {
            at -= n;
            if (at < 2)
                at = 2;
            if (at > axis.visible + 1)
                at = axis.visible + 1;
        }
        state->cursor_column = cursor.column;
        state->cursor_row = cursor.row;
    }
    if (HWND bar = ScrollBar(state, axis.bar_word)) {
        int32_t position = *axis.first;
        if (*axis.first + axis.visible >= axis.limit)
            position = axis.limit;
        else if (axis.raise_thumb && position >= 1 && position <= 199)
            position = 200;
        SetScrollPos(bar, SB_CTL, position, TRUE);
    }
    return true;
}

void FollowScroll(ChtDataWindowState *state, const ScrollAxis &axis) {
    if (state->mode & CHT_DWM_EXTEND) {
        const ChtViewCell end = dw_cursor_sheet_cell(state);
        state->end.*axis.end_field = end.*axis.cursor_field;
        dw_selection_extent(state);
    } else if (!(state->mode & kWholeBits)) {
        dw_collapse(state);
    } else {
        dw_selection_extent(state);
    }
    for (int32_t page : {axis.heading_page, int32_t(CHT_PAGE_CELLS)})
        if (state->children[page])
            InvalidateRect(state->children[page], nullptr, FALSE);
}

} // namespace

void dw_scroll_columns(ChtDataWindowState *state, int32_t n) {
    const ScrollAxis axis{
        &state->first_column, state->visible_columns, state->column_limit,  CHT_PW_HSCROLL,
        CHT_PAGE_COLUMNS,     &ChtGridCell::column,   &ChtViewCell::column, !dw_series_in_columns(state)};
    if (!ScrollAlong(state, axis, n))
        return;
    state->first_column_copy = state->first_column;
    FollowScroll(state, axis);
}

void dw_scroll_rows(ChtDataWindowState *state, int32_t n) {
    const ScrollAxis axis{&state->first_row, state->visible_rows,
                          state->row_limit,  CHT_PW_VSCROLL,
                          CHT_PAGE_ROWS,     &ChtGridCell::row,
                          &ChtViewCell::row, state->row_limit > 1000 && dw_series_in_columns(state)};
    if (!ScrollAlong(state, axis, n))
        return;
    // The cursor stays within the rows the sheet has.
    if (state->cursor_row > 1 && state->cursor_row + state->first_row > state->row_limit + 1)
        state->cursor_row = state->row_limit - state->first_row + 1;
    FollowScroll(state, axis);
}

namespace {

// Goes to a sheet cell, the view scrolling only along the axes allowed
// (bit 0 rows, bit 1 columns) to bring it to the middle.
void GotoCell(ChtDataWindowState *state, int32_t x, int32_t y, uint8_t axes) {
    HideCursor(state);
    if ((axes & 2) && x >= 2 && (x < state->first_column + 2 || x - state->first_column >= state->visible_columns + 2))
        dw_scroll_columns(state, x - state->first_column - state->visible_columns / 2 - 2);
    if ((axes & 1) && y >= 2 && (y < state->first_row + 2 || y > state->visible_rows + state->first_row + 1))
        dw_scroll_rows(state, y - state->first_row - state->visible_rows / 2 - 2);
    state->cursor_column = x > 1 ? x - state->first_column : x;
    state->cursor_row = y > 1 ? y - state->first_row : y;
    dw_page_of_cursor(state);
    ShowCursor(state);
}

} // namespace

void dw_goto_cell(ChtDataWindowState *state, int32_t x, int32_t y) { GotoCell(state, x, y, 3); }

void dw_set_selection(ChtDataWindowState *state, ChtViewCell anchor, ChtViewCell end) {
    state->mode |= CHT_DWM_OUTSIDE_SELECTION;
    // After a drag that scrolled, the view follows only along its axes.
    GotoCell(state, end.column, end.row, (state->mode & kDragScrolled) ? state->drag_scroll_axes : 3);
    state->mode &= ~CHT_DWM_OUTSIDE_SELECTION;
    state->anchor = ChtGridCell{anchor.column, anchor.row, 0};
    state->end = ChtGridCell{end.column, end.row, 0};
    dw_selection_extent(state);
    for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_CELLS; ++page)
        if (state->children[page])
            InvalidateRect(state->children[page], nullptr, TRUE);
}

void dw_goto_last_cell(ChtDataWindowState *state) {
    ChtDataSheet *sheet = state->request ? state->request->sheet : nullptr;
    int32_t column = sheet ? chSheetQuery(sheet, CHT_SQ_HIGH_COLUMN) : 0;
    if (state->display_flags & CHT_DWD_HALVE)
        column *= 2;
    int32_t row = sheet ? chSheetQuery(sheet, CHT_SQ_HIGH_ROW) : 0;
    if (row < 0)
        row = 0;
    dw_goto_cell(state, column + 1, row + 1);
}

void dw_goto_text(const ChtDataWindowState *state, char *out) {
    ChtViewCell cell = dw_cursor_sheet_cell(state);
    int32_t column = cell.column;
    if (column > state->column_limit_base + 2)
        column = state->column_limit_base + 2;
    int32_t row = cell.row;
    if (row > state->row_limit + 2)
        row = state->row_limit + 2;
    snprintf(out, 16, "%c%d", char(column + 63), row - 1);
}

void dw_mouse_select(ChtDataWindowState *state, int32_t page, ChtViewCell cell, UINT message) {
    if (state->mode & CHT_DWM_LIST) {
        if (message == WM_MOUSEMOVE) {
            state->end = ChtGridCell{0, cell.row, 0};
        } else {
            HideCursor(state);
            state->cursor_row = cell.row;
            state->anchor = state->end = ChtGridCell{0, cell.row, 0};
        }
        dw_selection_extent(state);
        InvalidatePages(state);
        return;
    }
    ChtViewCell sheet = dw_view_to_sheet(state, page, cell);
    if (message == WM_MOUSEMOVE) {
        if (!(state->mode & (CHT_DWM_MOUSE_SELECT | CHT_DWM_EXTEND)) || (state->mode & CHT_DWM_WHOLE_SHEET))
            return;
        if (sheet.row > state->row_limit + 1)
            sheet.row = state->row_limit + 1;
        if (sheet.column > state->column_limit + 1)
            sheet.column = state->column_limit + 1;
        if (state->mode & CHT_DWM_WHOLE_ROW)
            state->end.row = sheet.row;
        else if (state->mode & CHT_DWM_WHOLE_COLUMN)
            state->end.column = sheet.column;
        else
            state->end = ChtGridCell{sheet.column, sheet.row, 0};
        dw_selection_extent(state);
        InvalidatePages(state);
        return;
    }
    dw_clear_marks(state, true, true);
    HideCursor(state);
    if (cell.column == 0 && cell.row == 0) {
        state->mode |= CHT_DWM_WHOLE_SHEET;
        state->anchor = ChtGridCell{1, 1, 0};
        state->end = ChtGridCell{state->column_limit + 1, state->row_limit + 1, 0};
        state->cursor_column = state->cursor_row = 1;
    } else if (cell.row == 0) {
        state->mode |= CHT_DWM_WHOLE_COLUMN | CHT_DWM_MOUSE_SELECT;
        state->cursor_column = cell.column;
        state->cursor_row = 1;
        state->anchor = ChtGridCell{sheet.column, 1, 0};
        state->end = ChtGridCell{sheet.column, state->row_limit + 1, 0};
    } else if (cell.column == 0) {
        state->mode |= CHT_DWM_WHOLE_ROW | CHT_DWM_MOUSE_SELECT;
        state->cursor_column = 1;
        state->cursor_row = cell.row;
        state->anchor = ChtGridCell{1, sheet.row, 0};
        state->end = ChtGridCell{state->column_limit + 1, sheet.row, 0};
    } else {
        state->cursor_column = cell.column;
        state->cursor_row = cell.row;
        dw_page_of_cursor(state);
        dw_collapse(state);
        ShowCursor(state);
        return;
    }
    dw_page_of_cursor(state);
    dw_selection_extent(state);
    InvalidatePages(state);
}

void dw_drag_scroll(ChtDataWindowState *state, int32_t dx, int32_t dy) {
    if (state->mode & CHT_DWM_WHOLE_SHEET)
        return;
    const int32_t C = state->column_limit;
    const int32_t R = state->row_limit;
    if ((dy < 0 && state->end.row <= 1) || (dy > 0 && state->end.row >= R + 1) || (state->mode & CHT_DWM_WHOLE_COLUMN))
        dy = 0;
    if ((dx < 0 && state->end.column <= 1) || (dx > 0 && state->end.column >= C + 1) ||
        (state->mode & CHT_DWM_WHOLE_ROW))
        dx = 0;
    if (!dx && !dy)
        return;
    if (!(state->mode & kDragScrolled))
        state->mode |= CHT_DWM_EXTEND | kDragScrolled;
    state->drag_scroll_axes = 0;
    // Scrolling moves the view only: the selection's end is set here.
    const ChtGridCell anchor = state->anchor;
    ChtGridCell end = state->end;
    auto clamp = [](int32_t v, int32_t high) { return v < 1 ? 1 : (v > high ? high : v); };
    auto settle = [&] {
        state->anchor = anchor;
        state->end = end;
        dw_selection_extent(state);
        InvalidatePages(state);
        for (int32_t page = CHT_PAGE_COLUMNS; page <= CHT_PAGE_CELLS; ++page)
            if (state->children[page])
                UpdateWindow(state->children[page]);
    };
    // First out to the edge of the page in each direction.
    if (dy)
        end.row = clamp(state->first_row + (dy > 0 ? state->visible_rows + 1 : 2), R + 1);
    if (dx)
        end.column = clamp(state->first_column + (dx > 0 ? state->visible_columns + 1 : 2), C + 1);
    settle();
    // One step along an axis: back at the sheet's start the end goes to
    // the label row or column; at the limit, or with nothing left to
    // scroll, the direction ends.
    auto step = [&](int32_t &d, int32_t &end_at, const int32_t &first, int32_t high,
                    void (*scroll)(ChtDataWindowState *, int32_t), uint8_t axis) {
        if (d < 0 && first == 0) {
            end_at = 1;
            d = 0;
        } else if (d > 0 && end_at >= high) {
            d = 0;
        } else if (d) {
            const int32_t before = first;
            scroll(state, d);
            if (first == before) {
                d = 0;
            } else {
                end_at = clamp(end_at + d, high);
                state->drag_scroll_axes |= axis;
            }
        }
    };
    // Then a row and a column at a time, turn about, until the pointer
    // moves or a button changes: the first mouse message waiting ends it.
    while (dx || dy) {
        state->mode |= CHT_DWM_EXTEND;
        step(dy, end.row, state->first_row, R + 1, &dw_scroll_rows, 1);
        step(dx, end.column, state->first_column, C + 1, &dw_scroll_columns, 2);
        settle();
        MSG waiting{};
        if (PeekMessageA(&waiting, HWND(), WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE))
            break;
    }
    state->mode &= ~CHT_DWM_EXTEND;
}

void dw_scroll_bar(ChtDataWindowState *state, UINT message, WPARAM wparam) {
    if (state->mode & kWholeBits)
        dw_clear_marks(state, true, true);
    state->mode &= ~CHT_DWM_MOUSE_SELECT;
    const bool vertical = message == WM_VSCROLL;
    const bool pairs = (state->display_flags & CHT_DWD_HALVE) != 0;
    const bool o = dw_series_in_columns(state);
    const int32_t line = pairs && (vertical ? !o : o) ? 2 : 1;
    const int32_t first = vertical ? state->first_row : state->first_column;
    const int32_t limit = vertical ? state->row_limit : state->column_limit;
    int32_t visible = vertical ? state->visible_rows : state->visible_columns;
    if (!vertical && pairs)
        visible /= 2;
    int32_t n = 0;
    switch (LOWORD(wparam)) {
    case SB_LINEUP:
        n = first == 0 ? 0 : -line;
        break;
    case SB_LINEDOWN:
        n = first + (vertical ? state->visible_rows : state->visible_columns) > limit ? 0 : line;
        break;
    case SB_PAGEUP:
        n = 1 - visible;
        break;
    case SB_PAGEDOWN:
        n = visible - 1;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        n = int32_t(int16_t(HIWORD(wparam))) - first - 1;
        break;
    default:
        return;
    }
    state->mode |= kScrollBarScroll;
    if (vertical)
        dw_scroll_rows(state, n);
    else
        dw_scroll_columns(state, n);
    state->mode &= ~kScrollBarScroll;
}

void dw_grid_char(ChtDataWindowState *state, UINT character, LPARAM key_data) {
    if (character == 9 || character == 13 || character == 22 || character == 27)
        return;
    if (!state->edit_active && SingleCell(state))
        dw_start_edit(state, character, key_data);
}

bool dw_grid_key(ChtDataWindowState *state, int32_t page, UINT key) {
    if (!state)
        return false;
    if (page == CHT_PAGE_LIST || (state->mode & CHT_DWM_LIST))
        return ListKey(state, key);
    const bool shift = Down(VK_SHIFT);
    const bool ctrl = Down(VK_CONTROL);
    const bool was_extend = (state->mode & CHT_DWM_EXTEND) != 0;
    const bool movement = key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT ||
                          key == VK_UP || key == VK_DOWN;
    const bool pairs = (state->display_flags & CHT_DWD_HALVE) != 0;
    const bool o = dw_series_in_columns(state);
    if (SingleCell(state) && key != VK_F2)
        ReseatCursor(state);

    // A whole row, column or sheet gives way to most keys.
    if (state->mode & kWholeBits) {
        bool clears = key == VK_RETURN || key == VK_END || key == VK_HOME || key == VK_F3 || key == VK_F5 ||
                      key == VK_OEM_PERIOD || ((key == VK_PRIOR || key == VK_NEXT) && !ctrl) || key == VK_TAB;
        clears = clears || ((key == VK_LEFT || key == VK_RIGHT) && (state->mode & CHT_DWM_WHOLE_ROW));
        clears = clears || ((key == VK_UP || key == VK_DOWN) && (state->mode & CHT_DWM_WHOLE_COLUMN));
        if (clears)
            dw_clear_marks(state, true, true);
    }
    if (!shift && !ctrl && !was_extend && !SingleCell(state) && key != VK_DELETE)
        dw_clear_marks(state, true, true);
    if (movement && shift) {
        if (!was_extend && SingleCell(state)) {
            state->mode = (state->mode & (CHT_DWM_END | CHT_DWM_TEXT_VIEW | CHT_DWM_LIST)) | CHT_DWM_EXTEND;
            dw_collapse(state);
        }
        state->mode |= CHT_DWM_EXTEND;
    }

    bool handled = true;
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_PAUSE:
    case VK_F1:
    case VK_F10:
    case VK_F12:
        break;
    case VK_ESCAPE: {
        ChtGridCell anchor = state->anchor;
        state->mode &= ~kSelectionBits;
        dw_clear_marks(state, true, true);
        if (was_extend) {
            HideCursor(state);
            state->cursor_column = anchor.column > 1 ? anchor.column - state->first_column : anchor.column;
            state->cursor_row = anchor.row > 1 ? anchor.row - state->first_row : anchor.row;
            dw_page_of_cursor(state);
        }
        dw_collapse(state);
        break;
    }
    case VK_INSERT:
    case VK_DELETE:
        ClipboardKey(state, key, shift, ctrl);
        break;
    case VK_TAB:
        if (ctrl) {
            LeaveToOk(state);
            return true;
        }
        MoveBy(state, shift ? -1 : 1, 0, pairs && o ? 2 : 1);
        break;
    case VK_RETURN:
        dw_clear_marks(state, true, true);
        MoveBy(state, 0, shift ? -1 : 1, pairs && !o ? 2 : 1);
        break;
    case VK_PRIOR:
        dw_scroll_rows(state, 1 - state->visible_rows);
        break;
    case VK_NEXT:
        dw_scroll_rows(state, state->visible_rows - 1);
        break;
    case VK_END:
        state->mode ^= CHT_DWM_END;
        break;
    case VK_HOME:
        if (state->mode & CHT_DWM_END)
            dw_goto_last_cell(state);
        else
            Home(state);
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        const int32_t d = key == VK_LEFT ? -1 : 1;
        if (ctrl) {
            int32_t n = state->visible_columns - 1;
            if (pairs)
                n /= 2;
            dw_scroll_columns(state, d < 0 ? -n : n);
        } else if (state->mode & CHT_DWM_END) {
            EdgeJump(state, d, 0);
        } else {
            MoveBy(state, d, 0, pairs && o ? 2 : 1);
        }
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        const int32_t d = key == VK_UP ? -1 : 1;
        if (ctrl)
            dw_scroll_rows(state, d * (state->visible_rows - 1));
        else if (state->mode & CHT_DWM_END)
            EdgeJump(state, 0, d);
        else
            MoveBy(state, 0, d, pairs && !o ? 2 : 1);
        break;
    }
    case VK_F2:
        if (!state->edit_active)
            dw_start_edit(state, VK_F2, 0);
        return true;
    case VK_F5:
        if (was_extend)
            Beep();
        else
            dw_goto_dialog(state);
        break;
    case VK_F9:
        dw_clear_marks(state, true, true);
        for (int32_t p = CHT_PAGE_COLUMNS; p <= CHT_PAGE_CELLS; ++p)
            if (state->children[p])
                InvalidateRect(state->children[p], nullptr, TRUE);
        break;
    case VK_OEM_PERIOD:
        if (ctrl && !was_extend) {
            dw_clear_marks(state, true, true);
            dw_collapse(state);
            state->mode |= CHT_DWM_EXTEND;
        } else if (was_extend) {
            RotateCorner(state);
        }
        break;
    default:
        handled = false;
        break;
    }
    if (!handled)
        return false;
    if (key != VK_END)
        state->mode &= ~CHT_DWM_END;
    if (movement && (state->mode & CHT_DWM_EXTEND)) {
        ChtViewCell end = dw_cursor_sheet_cell(state);
        state->end = ChtGridCell{end.column, end.row, 0};
        dw_selection_extent(state);
        InvalidatePages(state);
        if (!shift && !was_extend)
            state->mode &= ~CHT_DWM_EXTEND;
    }
    if (SingleCell(state))
        dw_collapse(state);
    ShowCursor(state);
    return true;
}
