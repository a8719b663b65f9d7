// The grid of a filter's lines ("NEWFILTER", control 101): rows of five
// cells, each column with its list of choices; driven by the messages
// below. A choice cell's editor is a drop-down combo box over the cell
// filled from its column's list, the value cell's an edit field. The grid
// tells its parent through WM_COMMAND from its id: kGridMoved when the
// current cell moved, kGridError when it has an error to report.
#pragma once

#include <cstdint>

#include "platform/user/window.h"

// The grid's window class, registered once per process by
// FilterGridRegister (false with an error reported when it cannot be).
constexpr char kFilterGridClass[] = "FilterGrid";
bool FilterGridRegister();

constexpr UINT kGridSetRows = 1025;        // (rows, 0)
constexpr UINT kGridAddColumn = 1026;      // (0, five words): the column's index, -1 failure
constexpr UINT kGridSetCell = 1027;        // (cell, text); to a column's combo with (0, 0): its list box
constexpr UINT kGridSetTitle = 1028;       // (column, title)
constexpr UINT kGridAddChoice = 1029;      // (column, text): the item's index
constexpr UINT kGridFocusCell = 1030;      // (cell, 0)
constexpr UINT kGridGetCell = 1031;        // (cell, 128 bytes): the length, -1 failure
constexpr UINT kGridColumnListSize = 1035; // (column, 0): bytes of the column's texts in list form
constexpr UINT kGridColumnList = 1036;     // (column, buffer)
constexpr UINT kGridColumnCombo = 1037;    // (column, 0): the column's combo box
constexpr UINT kGridCurrentRow = 1038;     // (0, 0)
constexpr UINT kGridDeleteRow = 1041;      // (0, 0): the current row goes, the rows below move up
constexpr UINT kGridInsertRow = 1042;      // (0, 0): an empty row before the current one
constexpr UINT kGridSetColumn = 1045;      // (column, list): its cells from the top
constexpr UINT kGridValueKind = 1046;      // (3, 4 date/time or 6 text)

constexpr WORD kGridError = 100;
constexpr WORD kGridMoved = 101;
constexpr int kGridColumns = 5;
constexpr int kGridCellText = 128; // a cell's text with its zero
