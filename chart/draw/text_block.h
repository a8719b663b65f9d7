// Text blocks: many text items (the legend's entries) arranged in balanced
// columns, the number of columns and the wrapping width chosen by scoring
// trial layouts against a preferred and a maximum size; and the geometry of
// a laid-out block (items, columns, size). Lengths are twips unless a
// routine says device units (text_items.h).
#pragma once

#include <cstdint>

#include "chart/draw/text_items.h"

// Supplied by the caller: sizes the block should and must keep, its margins
// and the gaps between columns and rows; twips.
struct ChtTextBlockBounds {
    int32_t preferred_width, preferred_height;
    int32_t maximum_width, maximum_height;
    int32_t left, top, right, bottom;
    int32_t column_gap, row_gap;
};

struct ChtItemSize {
    int32_t width, height;
};

// A layout's result. It owns its four arrays and the line tables of its
// line sets. Items are placed column by column.
struct ChtTextBlock {
    uint16_t item_count;
    int32_t left, top, right, bottom, column_gap, row_gap;
    ChtItemSize *minimum_sizes; // per item, or none
    uint16_t columns;
    uint16_t *column_counts;
    ChtLineSet *line_sets; // per item
    int32_t *column_widths;
    int32_t width, height; // the whole block with its margins
};

// Bits of a trial's score flags.
constexpr uint16_t CHT_SCORE_WRAPPED = 0x01;
constexpr uint16_t CHT_SCORE_WIDE = 0x02;
constexpr uint16_t CHT_SCORE_TOO_WIDE = 0x04;
constexpr uint16_t CHT_SCORE_TALL = 0x08;
constexpr uint16_t CHT_SCORE_TOO_TALL = 0x10;

struct ChtBlockScore {
    int32_t columns;
    uint32_t score; // lower is better
    uint16_t flags;
};

// Flags of the item rectangle.
constexpr uint32_t CHT_CELL_CENTRE = 2;
constexpr uint32_t CHT_CELL_RIGHT = 4;
constexpr uint32_t CHT_CELL_MINIMUM = 0x100;

// Hands out the next entry's text, style and minimum size; 0 to go on. Called
// once more after the last entry with a scratch size slot, so that it can
// release the last text it handed out.
typedef int32_t (*ChtEntryProvider)(void *user, const char **text, uint16_t *style, ChtItemSize *minimum);

// Lays out count entries; 0, 333 or the first error of the provider or of
// wrapping. A failed layout leaves the block all zero; count 0 leaves it
// untouched.
int32_t chLayoutTextBlock(int32_t count, ChtEntryProvider provider, void *user, const ChtTextBlockBounds &bounds,
                          ChtTextBlock *block);
void chInitTextBlock(ChtTextBlock *block);
void chFreeTextBlock(ChtTextBlock *block);

// The parts of the column search, open for the legend and for tests.
// Scores a block of w x h in n columns (soft: some item was wrapped by width).
ChtBlockScore chScoreTextBlock(int32_t w, int32_t h, int32_t n, int32_t items, bool soft,
                               const ChtTextBlockBounds &bounds);
// The next wider trial width after w; 0 when there is none.
int32_t chWidenTrialWidth(int32_t w, const ChtTextBlockBounds &bounds);
// Items of the given extents in n balanced columns (column arrays and size of
// the block); 0 or 333.
int32_t chBalanceColumns(const ChtItemSize *extents, int32_t count, int32_t n, const ChtTextBlockBounds &bounds,
                         ChtTextBlock *block);

// Geometry in device units (origins too); the Twips forms in twips.
ChtPoint32 chTextBlockSize(const ChtTextBlock *block);
uint32_t chTextBlockColumns(const ChtTextBlock *block);
int32_t chColumnItemCount(const ChtTextBlock *block, int32_t column);
ChtRect32 chItemCellRect(const ChtTextBlock *block, int32_t item, ChtPoint32 origin, uint32_t flags);
ChtRect32 chItemCellRectTwips(const ChtTextBlock *block, int32_t item, ChtPoint32 origin, uint32_t flags);
ChtRect32 chColumnRect(const ChtTextBlock *block, int32_t column, ChtPoint32 origin);
ChtRect32 chColumnRectTwips(const ChtTextBlock *block, int32_t column, ChtPoint32 origin);
