// Host data ranges: the whole data range (item 255) that the host keeps,
// carved into category labels (233), series names (121-150) and series data
// (1-30); the items' range and link texts.
#pragma once

#include <cstdint>

#include "chart/core/data_items.h"
#include "chart/core/instance.h"

struct ChtLinkList;

// Builds and drops the items (always 1).
int32_t chDestroyRanges(ChtInstance *chart);
// The text of the item's range or link into buffer (*size bytes; UTF-16,
// converted to ANSI in place unless unicode). 2 done, 6 no buffer, 7 the
// buffer is too small (*size set to the bytes needed).
int32_t chGetLinkStr(ChtInstance *chart, uint32_t item, void *buffer, uint16_t *size, int32_t unicode);
// Sets an item from a range text (or, where the host knows no such range,
// a link text); 1 or 0.
int32_t chSetItemText(ChtInstance *chart, uint32_t item, const void *text, int32_t unicode);
// Makes the host's range of item from a UCS-2 range text, after a trial
// range shows the host takes the text as a range with cells: the whole
// range (255) first drops every range and afterwards makes them all again;
// the item's old range is dropped and its link in links (when given)
// removed. 1 made, 0 the host refused it; CHT_HOST_TEXT_NO_RANGE when the
// text is no range, CHT_HOST_TEXT_EMPTY_RANGE when it has no cells.
constexpr int32_t CHT_HOST_TEXT_NO_RANGE = -1;
constexpr int32_t CHT_HOST_TEXT_EMPTY_RANGE = -2;
int32_t chHostRangeFromText(ChtInstance *chart, uint32_t item, const uint16_t *text, ChtLinkList *links);
// The item when data can be had for it, else 0.
uint32_t chItemAvailable(ChtInstance *chart, uint32_t item);
// Reads the whole range's extent (and, with decide, its layout).
void chReadExtent(ChtInstance *chart, bool decide);
// Takes the host's rows and columns (code 64773).
void chHostLayout(ChtInstance *chart, uint16_t flag);
// The first cell of item as text (numbers in the general format); 1 or 0.
int32_t chFirstCellText(uint32_t item, char *text, uint32_t size);
// The text of the cell `index` (from 0) of the host's range `item` (a
// number in the general format); 0 when the range has no such cell.
int32_t chCellText(uint32_t item, uint32_t index, char *text, uint32_t size);
// Whether the cell after skip cells of item holds text.
int32_t chCellIsText(uint32_t item, uint32_t skip);
void chDefineSubRange(uint32_t source, uint32_t target, uint16_t row_offset, uint16_t column_offset, uint16_t rows,
                      uint16_t columns);

// The host's ranges of a chart made (LibActivate, LibGenPurpose) and the
// series layout decided from them; 0 or an error.
int32_t chCreateRanges(ChtInstance *chart);
int32_t chDecideRanges(ChtInstance *chart);
