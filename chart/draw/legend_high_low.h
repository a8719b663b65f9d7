// The legend of a high-low chart: a block that explains the roles of the
// four price series (high, low, close, open, series 0 to 3) beside one
// combined sample, followed by the other series in columns of four (in one
// column when the legend stands beside the plot). Charts of the two-box
// variant show the role block twice, once for each kind of open-close box.
// The layout's measuring and the drawing share one layout of it.
#pragma once

#include <cstdint>

#include "chart/draw/legend_layout.h"
#include "chart/draw/text_boxes.h"
#include "chart/core/instance.h"

constexpr int32_t CHT_ROLE_COUNT = 4;
constexpr int32_t CHT_ROLE_ROWS = 4; // rows of a column of other series
constexpr int CHT_ROLE_COLUMNS = 1 + (CHT_SERIES_COUNT - CHT_ROLE_COUNT + CHT_ROLE_ROWS - 1) / CHT_ROLE_ROWS;
// The variant of high-low chart whose rising and falling boxes each get a
// role block.
constexpr uint16_t CHT_VARIANT_TWO_BOXES = 39;
// Bit of the series lines byte: close series draw open-close boxes.
constexpr uint8_t CHT_OPEN_CLOSE_BOXES = 0x02;
// Language strings: the heading entry over each role block of the two-box
// variant, naming the kind of box its sample shows (block 0 falling, its
// open above its close; block 1 rising).
constexpr uint32_t CHT_STR_FALLING_BOX = 226;
constexpr uint32_t CHT_STR_RISING_BOX = 227;

struct ChtHighLowLayout {
    int32_t ascent, descent, leading;
    int32_t line_height; // a row: ascent + descent + leading
    ChtLegendSpacing spacing;
    bool side;      // the legend stands beside the plot: one column
    int32_t blocks; // role blocks drawn: 0 without price series, else 1 or 2
    int32_t roles;  // price series listed
    int32_t count;  // every series listed
    int32_t columns;
    // Rows of heading entries: one over each block of a pair beside the
    // plot, one over both elsewhere; 0 without a pair.
    int32_t heading_rows;
    // Column widths: 0 the role block, then the columns of other series.
    int32_t widths[CHT_ROLE_COLUMNS];
    int32_t margin_x, margin_y; // the box's room and half a character
    int32_t width, height;      // device units, with the margins
};

// The high-low legend laid out in the chart's legend font.
void chLayoutLegendColumns(ChtInstance *chart, ChtHighLowLayout *out);

// The high-low legend in its device box; 0 or the first error (777 when the
// host asks to stop between entries).
int32_t chDrawHighLowLegend(ChtInstance *chart, const ChtRect32 &box, uint8_t samples);
// One role block in box: its roles' names and samples; *block receives its
// rectangle. two: the block of a pair (its open-close box as the sample),
// index 0 or 1. The number of roles met; *rc the first error.
int32_t chDrawRoleBlock(ChtInstance *chart, const ChtHighLowLayout &layout, const ChtRect32 &box, ChtRect32 *block,
                        uint8_t samples, bool two, int32_t index, int32_t *rc);
// The two blocks of the two-box variant, the second after the first; the
// roles of the second (0 when the first met none).
int32_t chDrawRoleBlockPair(ChtInstance *chart, const ChtHighLowLayout &layout, const ChtRect32 &box, ChtRect32 *block,
                            uint8_t samples, int32_t *rc);
