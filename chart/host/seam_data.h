// What the host interface uses of the chart data sheet: the data-sheet
// block and its text cells (chart/data/data_sheet.cpp).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Data items of the chart texts a new chart fills.
constexpr uint32_t CHT_ITEM_TITLE_LINE1 = 211;
constexpr uint32_t CHT_ITEM_SERIES_NAME_BASE = 121;

// Makes an empty data-sheet block; 1 made, 0 no memory.
int32_t chSheetCreate(ChtDataSheet **block);
// Releases the block (its last holder frees it).
void chSheetDiscard(ChtDataSheet *block);
// Stores a text cell (null or empty empties it; at most 255 characters).
int32_t chSheetSetCellText(ChtDataSheet *sheet, uint32_t item, uint32_t cell, const char *text, int32_t ansi);
// Copies a text cell into buffer (size bytes); nonzero when there is text.
int32_t chSheetGetCellText(ChtDataSheet *sheet, uint32_t item, uint32_t cell, char *buffer, uint32_t size,
                           int32_t ansi);
// Whether the cell holds a value.
bool chSheetHasCell(ChtDataSheet *sheet, uint32_t item, uint32_t cell);
