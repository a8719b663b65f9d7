// Chart items from a data file: the cells the data-file readers deliver
// collected into the preview's planes, the preview read from a whole file,
// the selection and marked ranges as range records, the item of a kind and
// member of the dialog's item lists, and the orientation the marked ranges
// suggest.
#pragma once

#include <cstdint>

#include "chart/data/data_file.h"
#include "chart/data/import_cell.h"
#include "chart/data/preview_grid.h"

constexpr uint16_t CHT_FV_NO_MEMORY = 681;
// Rows past this (0-based) are not kept for the preview.
constexpr uint16_t CHT_FV_LAST_ROW = 15999;

// The kinds of the dialog's item list, in list order.
constexpr uint16_t CHT_FV_KINDS[] = {4200, 4300, 4400, 4500, 4600, 4700, 4800, 4900, 5000};

// One delivered cell into its plane's sheet (made on first use) at
// (column + 1, row + 1), the plane count and the plane's used extent grown
// to cover it; an end-of-data cell stops. 0, or 681 when a sheet or the
// cell could not be stored.
int32_t fv_store_read_cell(FilePreviewState *state, const ImportCell *cell);
// The whole file read into the planes (the old ones freed, the view and
// the cursor back at the first cell); a file that gives nothing makes one
// empty plane. 0, or the reading's error.
int32_t fv_read_preview(FilePreviewState *state, DataFileHandle *file);
// The planes' sheets freed, none left.
void fv_free_planes(FilePreviewState *state);

// Two corners ordered: a the smaller column, row and plane.
void fv_order_corners(ChtGridPoint *a, ChtGridPoint *b);
// Two corners as a 0-based range record: ordered, a corner on the file's
// last column, row or plane cut to the plane's used extent.
CellRange fv_range_record(const FilePreviewState *state, ChtGridPoint a, ChtGridPoint b);
// The current selection as a range record.
CellRange fv_selection_range(const FilePreviewState *state);
// Marked range index (0: series names, 1: category labels, 2: series data,
// 3: title lines) made the current selection's corners.
void fv_mark_range(FilePreviewState *state, int index);

// The chart item of a kind (index into CHT_FV_KINDS) and member (0: the
// group or the first of the kind's items); 0 for none.
uint32_t fv_item_of(int32_t kind_index, int32_t member);
// The orientation the marked names and labels suggest: 1 series in rows
// (labels across, names down), 0 series in columns; else from the sheet's
// orientation bit (1 when it is clear).
int32_t fv_orientation(const FilePreviewState *state, int32_t sheet_orientation);

// A range of the preview assigned to a chart item of the working sheet:
// the item's link and cells cleared, the range's cells (plane by plane,
// column by column, row by row) stored as texts at points 1, 2, ... up to
// point_limit, and the item linked (automatic, not yet active) to text, or
// to the data file's link text of the range when text is null. 1 when a
// cell was stored.
int32_t fv_assign_member(FilePreviewState *state, const CellRange &range, const char *text, uint32_t item,
                         int32_t point_limit);
// A group item and its members from the corners a and b: the group linked
// (a text without "!" taken as a range of the data file), each row
// (orientation 0) or column (1) of the range given to member first +
// k * step for k below count, the members left over unlinked and emptied.
void fv_assign_group(FilePreviewState *state, ChtGridPoint a, ChtGridPoint b, const char *text, uint32_t group,
                     int32_t orientation, uint32_t first, uint32_t step, int32_t count, int32_t point_limit);
// One cell of the preview given to an item at its first point (a series
// name at point 0), linked to text or to the cell's link text. 1 when
// stored.
int32_t fv_assign_cell(FilePreviewState *state, ChtGridPoint cell, const char *text, uint32_t item);
// The cells of count items first, first + step, ... cleared.
void fv_clear_items(FilePreviewState *state, uint32_t first, uint32_t step, int32_t count);
// The current selection assigned to the kind (list 1132) and member (list
// 1133) chosen in the dialog, the marked range of the kind taken and the
// grid told, the request's flags and series masks following.
void fv_assign(HWND dialog, FilePreviewState *state);
// The current selection assigned to a kind and member as above.
void fv_assign_kind(HWND dialog, FilePreviewState *state, int32_t kind_index, int32_t member);
// Lists 1132 (the kinds, the first chosen) and 1133 (the members of a
// kind: "all" and the 30 series for the series kinds, else the kind's own
// names).
void fv_fill_kind_list(HWND dialog, FilePreviewState *state);
void fv_fill_member_list(HWND dialog, FilePreviewState *state, int32_t kind_index);
// A one-pixel line in a colour.
void fv_draw_line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour);
// The preview grid (1167) and the chart preview (1168) repainted.
void fv_invalidate_grid(HWND dialog);
void fv_invalidate_second(HWND dialog);
