// The data window's pages: the three views and the switching between them,
// the layout of the pages inside the grid window, the current page that
// follows the cursor, the colours of cells and the heading labels.
#pragma once

#include <cstdint>

#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_state.h"

// View modes.
constexpr int32_t CHT_VIEW_GRID = 1;
constexpr int32_t CHT_VIEW_LIST = 2;
constexpr int32_t CHT_VIEW_TEXT = 3;

// Window words of the cell page: its two scroll bars and three view
// buttons.
constexpr int CHT_PW_HSCROLL = 0;
constexpr int CHT_PW_VSCROLL = 4;
constexpr int CHT_PW_BUTTONS = 8; // 8, 12, 16
constexpr int CHT_PW_BYTES = 20;

void dw_set_view_mode(ChtDataWindowState *state, int32_t mode);
// Lays the pages out in the grid window; recomputes the visible cells and
// the scroll ranges, and lets the view follow the cursor.
void dw_page_geometry(ChtDataWindowState *state);
// Lays the list page and its nine row rectangles out.
void dw_list_layout(ChtDataWindowState *state);
// The current page from the cursor (a cursor on a zero column or row goes
// to (2, 2)); nothing in the list view.
void dw_page_of_cursor(ChtDataWindowState *state);
// The page index (0-5) of a child window; 4 for any other window.
int32_t dw_page_of(const ChtDataWindowState *state, HWND window);
bool dw_cell_is_active(const ChtDataWindowState *state, ChtViewCell cell);
bool dw_cell_is_banded(const ChtDataWindowState *state, ChtViewCell cell);
// Moves the cursor to a view cell and draws (or hides) its frame; nothing
// while the window is not yet painted.
void dw_show_cursor(ChtDataWindowState *state, ChtViewCell cell, bool show);
// The label of a column heading (view column, number band) and of a row
// heading (view row); empty outside the sheet's limits. out holds 16 bytes.
void dw_column_label(const ChtDataWindowState *state, int32_t view_column, char *out);
void dw_row_label(const ChtDataWindowState *state, int32_t view_row, char *out);
