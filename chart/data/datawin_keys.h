// The data grid's keyboard, selection and scrolling: the cursor moved by
// keys and the mouse, the rectangular selection (or a whole row, column or
// sheet), scrolling by keys and scroll bars, the jump to the edge of the
// data and the go-to text of the cursor's cell.
#pragma once

#include <cstdint>

#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_state.h"

// The key handler of the pages: true when the key was taken.
bool dw_grid_key(ChtDataWindowState *state, int32_t page, UINT key);
// A character typed on a page: starts editing the cursor's cell.
void dw_grid_char(ChtDataWindowState *state, UINT character, LPARAM key_data);
// Selection by mouse: message WM_MOUSEMOVE (drag), WM_LBUTTONDOWN or
// WM_RBUTTONDOWN, with the view cell the page's hit test found.
void dw_mouse_select(ChtDataWindowState *state, int32_t page, ChtViewCell cell, UINT message);
// A drag outside the cell page while selecting: one row (dy) or column
// (dx) scrolled in, the selection's end following; -1, 0 or 1 each.
void dw_drag_scroll(ChtDataWindowState *state, int32_t dx, int32_t dy);
// A scroll-bar message (WM_HSCROLL, WM_VSCROLL) of the cell page.
void dw_scroll_bar(ChtDataWindowState *state, UINT message, WPARAM wparam);
void dw_scroll_columns(ChtDataWindowState *state, int32_t n);
void dw_scroll_rows(ChtDataWindowState *state, int32_t n);
// Puts the cursor on a sheet cell, scrolling it into the middle when it is
// out of view.
void dw_goto_cell(ChtDataWindowState *state, int32_t column, int32_t row);
// A selection set from outside (sheet cells): the view goes to its end,
// the cursor takes the end and the pages are repainted.
void dw_set_selection(ChtDataWindowState *state, ChtViewCell anchor, ChtViewCell end);
// The cell after the last used one.
void dw_goto_last_cell(ChtDataWindowState *state);
// The cursor cell's reference for the go-to dialog ("B3"); out holds 16
// bytes.
void dw_goto_text(const ChtDataWindowState *state, char *out);
// The selection collapsed to the cursor, its counts and view positions
// recomputed.
void dw_collapse(ChtDataWindowState *state);
// The selection's marks cleared (with reset: whole-selection bits cleared
// and collapsed to the cursor), with redraw: the pages repainted.
void dw_clear_marks(ChtDataWindowState *state, bool reset, bool redraw);
// Marks (inverts) one view cell on its page; cells outside view columns
// 1-27 and rows 1-4002, beyond the visible ones or under the cursor are
// left alone. The list row in the list view. False when nothing was marked.
bool dw_mark_cell(ChtDataWindowState *state, ChtViewCell cell);
// Whether a view cell lies in a selection of more than one cell.
bool dw_cell_in_selection(const ChtDataWindowState *state, ChtViewCell cell);
// A selection of whole rows, columns or the sheet cut to the used part of
// the sheet (the clipboard's view of it).
void dw_normalise_selection(ChtDataWindowState *state);
// The counts, view positions and differences from anchor and end.
void dw_selection_extent(ChtDataWindowState *state);
