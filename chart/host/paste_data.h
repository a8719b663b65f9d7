// Tabular data pasted from the clipboard into the chart's own sheet, as
// values or as links (LibGenPurpose requests 17 and 18).
//
// Formats, in the order they are looked for: a link (the engine's own link
// format, then "ObjectLink", then "Link"), then CF_TEXT. A plain paste of
// values needs CF_TEXT; a link paste needs a link. A chart copied in the
// chart's own clipboard format is not pasted into another chart: a host
// makes a new chart from those data (activation from host data).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"

// Request flags: the paste-special dialog first; the two link bits.
constexpr int32_t CHT_PASTE_SPECIAL = 0x2;
constexpr int32_t CHT_PASTE_LINK_A = 0x4;
constexpr int32_t CHT_PASTE_LINK_B = 0x8;
constexpr int32_t CHT_PASTE_LINKS = CHT_PASTE_LINK_A | CHT_PASTE_LINK_B;

// The paste options of the paste-special dialog, as indexes into
// ChtDialogState::paste_options (boxes 115, 116, 119, 121).
constexpr int CHT_PASTE_OPTION_LINK = 0;    // box 115: link the series
constexpr int CHT_PASTE_OPTION_BY_ROWS = 1; // box 116: series run along rows
constexpr int CHT_PASTE_OPTION_VALUES = 2;  // box 119: paste the values
constexpr int CHT_PASTE_OPTION_NAMES = 3;   // box 121: first row and column are names

// A parsed clipboard block: the cells' texts, row by row, and the shape
// the paste decided. `rows` and `columns` are the block's extent.
struct ChtPasteData {
    uint32_t rows = 0, columns = 0;
    bool by_rows = false;     // series run along the block's rows
    bool name_row = false;    // the block's first row holds names
    bool name_column = false; // the block's first column holds names
};

// Whether the clipboard offers something to paste under flags (request 17):
// with both link bits a link; otherwise text, or a link when the flags ask
// for the paste-special dialog or a link. The clipboard object is not
// consulted: the system clipboard is read.
int32_t chCanPaste(void *clipboard, int32_t flags, intptr_t *result);
// Pastes the clipboard's data into the current chart (request 18): the
// paste-special dialog first when the flags ask (cancelled, or neither
// values nor link chosen: nothing); then links for every series, or the
// values copied into the sheet. One paste is one undo group; a paste that
// cannot be made changes nothing. 0.
int32_t chPaste(void *clipboard, int32_t flags);
// Whether every existing series takes its values through a link (false
// for a chart without series).
bool chAllSeriesLinked(ChtInstance *chart);

// The shape of tab-separated text as a paste without options decides it:
// true when the text holds values to paste.
bool chPasteShape(const char *text, ChtPasteData *shape);
// The values of tab-separated text put into the chart's sheet as `shape`
// decides (when `decide` is true, the shape is worked out from the text:
// series along the longer side, names where the first row or column holds
// text that is not a number). True when anything was pasted.
bool chPasteText(ChtInstance *chart, const char *text, ChtPasteData *shape, bool decide);
