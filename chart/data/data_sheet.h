// The chart's own data sheet: two cell stores (series and extras), the
// orientation flag, the dimensions derived from what is stored, and the cell
// interface by chart data item and by grid position.
#pragma once

#include <cstdint>

#include "chart/core/data_items.h"
#include "chart/core/instance.h"
#include "chart/data/cell_store.h"

constexpr uint16_t CHT_SHEET_SERIES_IN_COLUMNS = 0x0001;
constexpr uint16_t CHT_SHEET_PARSE_BIT = 0x0002;
constexpr uint16_t CHT_SHEET_KEPT_BIT = 0x0004;
constexpr uint16_t CHT_SHEET_NEW_FLAGS = CHT_SHEET_SERIES_IN_COLUMNS | CHT_SHEET_PARSE_BIT;
constexpr uint32_t CHT_SHEET_MAX_INDEX = 0x8000; // writes at or beyond are refused
constexpr uint32_t CHT_SHEET_MAX_TEXT = 255;     // characters of an item text
constexpr double CHT_NO_NUMBER = -1e308;

// Query and flag selectors.
enum ChtSheetSelector : int32_t {
    CHT_SQ_FLAGS = 2,
    CHT_SQ_HIGH_COLUMN = 3,
    CHT_SQ_HIGH_ROW = 4,
    CHT_SQ_SERIES = 5,
    CHT_SQ_POINTS = 6,
    CHT_SQ_HOLDERS = 7,
    CHT_SQ_BIT0 = 8,
    CHT_SQ_BIT1 = 9,
    CHT_SQ_BIT2 = 10,
    CHT_SQ_ANY_NAME = 11,
    CHT_SQ_ANY_LABEL = 12,
};

struct ChtDataSheet {
    ChtCellStore *series;
    ChtCellStore *extras;
    uint32_t stale;
    uint16_t flags;
    uint16_t holders;
    uint16_t high_row;
    uint16_t high_column;
    uint16_t series_count;
    uint16_t points;
    void *links;
};

// Where an item and index live.
struct ChtSheetPlace {
    ChtCellStore *store;
    uint16_t column;
    uint16_t row;
};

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
int32_t chSheetRelease(ChtDataSheet *sheet);
int32_t chSheetAddHolder(ChtDataSheet *sheet);
int32_t chSheetClear(ChtDataSheet *sheet);
int32_t chSheetCopy(ChtDataSheet *source, ChtDataSheet *destination);
// chSheetCopy for a destination that others hold: its holder count stays
// as it was.
int32_t chSheetCopyKeepingHolders(ChtDataSheet *source, ChtDataSheet *destination);
int32_t chSheetSetFlag(ChtDataSheet *sheet, int32_t selector, int32_t value);
int32_t chSheetQuery(ChtDataSheet *sheet, int32_t selector);
ChtSheetPlace chSheetMapItem(ChtDataSheet *sheet, uint32_t item, uint32_t index);
uint32_t chSheetItemCount(ChtDataSheet *sheet, uint32_t item);

int32_t chSheetSetCellNumber(ChtDataSheet *sheet, uint32_t item, uint32_t index, double value);
int32_t chSheetSetCellInteger(ChtDataSheet *sheet, uint32_t item, uint32_t index, int16_t value);
int32_t chSheetClearSeriesCells(ChtDataSheet *sheet, uint32_t item);
uint16_t chSheetGetCellType(ChtDataSheet *sheet, uint32_t item, uint32_t index);
double chSheetGetCellNumber(ChtDataSheet *sheet, uint32_t item, uint32_t index);
int32_t chSheetGetCellInteger(ChtDataSheet *sheet, uint32_t item, uint32_t index);

// By grid position of the series store.
int32_t chSheetSetGridNumber(ChtDataSheet *sheet, uint16_t column, uint16_t row, double value);
int32_t chSheetSetGridText(ChtDataSheet *sheet, uint16_t column, uint16_t row, const char *text);
uint16_t chSheetGetGridType(ChtDataSheet *sheet, uint16_t column, uint16_t row);
double chSheetGetGridNumber(ChtDataSheet *sheet, uint16_t column, uint16_t row);
// ANSI text of a grid cell into buffer (size bytes); numbers in the general
// format. Nonzero when there is text.
int32_t chSheetGetGridText(ChtDataSheet *sheet, uint16_t column, uint16_t row, char *buffer, uint32_t size);
