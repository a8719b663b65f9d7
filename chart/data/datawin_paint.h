// Painting the data window's pages and their window procedures: the cells
// with their colours and texts, the heading labels, the corner, the list
// page, the grid lines, the selection marks, and the classes
// "DataWinPage1", "DataWinCorner" and "DataWinPage2".
#pragma once

#include <cstdint>

#include "chart/data/datawin_grid.h"
#include "chart/data/datawin_state.h"

constexpr const char *CHT_PAGE_CLASS = "DataWinPage1";
constexpr const char *CHT_CORNER_CLASS = "DataWinCorner";
constexpr const char *CHT_LIST_CLASS = "DataWinPage2";
constexpr uint16_t CHT_BMP_MARKER_LABEL = 726;
constexpr uint16_t CHT_BMP_MARKER_SERIES = 727;

// Text alignments of a cell.
constexpr int32_t CHT_ALIGN_LEFT = 0;
constexpr int32_t CHT_ALIGN_CENTRE = 1;
constexpr int32_t CHT_ALIGN_RIGHT = 2;

// Registers the three page classes; 1 when all three are registered.
int32_t dw_register_classes();
// Paints a page (1-5); message WM_PAINT opens a paint cycle, any other
// message repaints without one.
void dw_paint_page(ChtDataWindowState *state, HWND window, UINT message);
// One cell: filled with brush, a raised edge for a heading, the text laid
// out by alignment and cut to the rectangle.
void dw_draw_cell_text(ChtDataWindowState *state, int32_t page, int32_t alignment, bool heading, RECT rect,
                       const char *text, HBRUSH brush);
// A cell of a page drawn with its colour and text (the sheet's text of its
// item, or the list row's item).
void dw_draw_cell(ChtDataWindowState *state, int32_t page, ChtViewCell cell);
// The ANSI text of a view cell of a page; empty when it has none.
void dw_cell_display_text(ChtDataWindowState *state, int32_t page, ChtViewCell cell, char *out, uint32_t size);
// Whether the focus is on the grid or one of its pages.
bool dw_has_focus(const ChtDataWindowState *state);
// The list rows' chart items (211, 212, ...), flag masks by row.
uint32_t dw_list_item(int32_t row);
uint32_t dw_list_first_mask(int32_t row);
uint32_t dw_list_second_mask(int32_t row);
