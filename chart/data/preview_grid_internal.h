// The preview grid's operations shared by its two halves (preview_grid.cpp:
// the commands; preview_grid_paint.cpp: painting, scrolling, the mouse).
#pragma once

#include "chart/data/preview_grid.h"

// The state attached to a grid, or null.
FilePreviewState *fp_state(HWND grid);
// The cursor's absolute cell.
ChtGridPoint fp_cursor_absolute(const FilePreviewState *state);
// The selection made the cursor's cell alone.
void fp_collapse(FilePreviewState *state);
// Limits, scroll-bar ranges, the areas and the visible cells from the
// client rectangle.
void fp_geometry(HWND grid, FilePreviewState *state);
// The cursor put on an absolute cell (0 keeps a coordinate), the view
// scrolled to show it and a new plane shown.
void fp_go_to(HWND grid, FilePreviewState *state, int32_t column, int32_t row, int32_t plane);
// The selection's end moved one cell (dx, dy of -1, 0 or 1), the view
// scrolled at its edge.
void fp_extend(HWND grid, FilePreviewState *state, int32_t dx, int32_t dy);
// The view scrolled by n columns or rows (kept within 1 and the limits);
// the number scrolled.
int32_t fp_scroll_columns(HWND grid, FilePreviewState *state, int32_t n);
int32_t fp_scroll_rows(HWND grid, FilePreviewState *state, int32_t n);
// Paint, timer, scroll-bar and mouse messages, and the rest to the default
// procedure.
LRESULT fp_paint_message(HWND grid, FilePreviewState *state, UINT message, WPARAM wparam, LPARAM lparam);
