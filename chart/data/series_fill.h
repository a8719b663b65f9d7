// The data window's series fill: a block of the sheet filled from its first
// cell, or from its first two, with the names of a group of the language
// library (months, weekdays, quarters and the like), numbers of a constant
// step, or dates written as text in the layout of the first cell.
#pragma once

#include <cstdint>

#include "chart/data/datawin_state.h"

// The fill's direction: down the columns (column by column) or across the
// rows (row by row).
constexpr uint8_t CHT_FILL_DOWN = 1;
constexpr uint8_t CHT_FILL_ACROSS = 2;

// A block of sheet cells in the data window's coordinates (column 1 and
// row 1 hold the names) and the direction it is filled in.
struct ChtFillBlock {
    int32_t first_column, last_column;
    int32_t first_row, last_row;
    uint8_t direction;
};

// The block from first to last (ordered corners) filled from its first
// cell; 1 when something was written, 0 when nothing was (a single cell, an
// empty first cell, or first cells that start no series).
int32_t chFillSeries(ChtDataWindowState *state, ChtViewCell first, ChtViewCell last);

// The date branch: when the block's first cell (and the next one in the fill
// direction, when not empty) hold dates written as text, the rest of the
// block (across: the rest of its first row) gets the following dates; 1
// when written, 0 when the cells are no date series.
int32_t chFillDates(ChtDataWindowState *state, const ChtFillBlock &block);
