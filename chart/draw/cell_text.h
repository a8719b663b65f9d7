// Texts in table cells: a cell narrowed and centred on its text, and a text
// (or "*****" when it overflows) drawn clipped to its cell.
#pragma once

#include <cstdint>

#include "zvcher22/chart_component.h"

// Fits the cell to a text of *width (may be null) and height (0: no
// vertical fitting), 4 units in from each side; 1 when the width had to be
// cut (then *width is the room left), else 0.
int32_t chFitCellText(ChtRect32 *cell, int32_t *width, int32_t height);
// Draws the text at the cell's top-left corner, or "*****" centred when the
// text overflows; clipped to the cell. The drawing result.
int32_t chDrawCellText(const ChtRect32 &cell, uint16_t style, const char *text, bool overflow);
