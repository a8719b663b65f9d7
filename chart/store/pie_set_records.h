// The pie set of a pie-kind chart as the chart keeps it: the per-chart pie
// settings, one record per pie with its slice records, and the three option
// lists (per pie, per slice label, per slice). The rebuild of the records
// from the data and what the layout and the drawing do with them:
// chart/layout/pie_set.h.
//
// Lengths in the records are twips (1440 per inch); angles tenths of a
// degree, 0 at twelve o'clock and growing clockwise.
#pragma once

#include <cstdint>

#include "chart/core/containers.h"
#include "chart/core/instance.h"

// Flags of the pie set.
constexpr uint32_t CHT_PIE_SORT_MASK = 0x3; // 0 data order, 1 like the first pie, 2 like the last, 3 each itself
constexpr uint32_t CHT_PIE_SCALE_AREA = 0x4;
constexpr uint32_t CHT_PIE_SCALE_HEIGHT = 0x8;
constexpr uint32_t CHT_PIE_NAMES_PER_PIE = 0x10;
constexpr uint32_t CHT_PIE_TITLES = 0x20;
constexpr uint32_t CHT_PIE_TITLES_BELOW = 0x40;
constexpr uint32_t CHT_PIE_SUBTITLES = 0x80;
constexpr uint32_t CHT_PIE_SUBTITLES_BELOW = 0x100;
constexpr uint32_t CHT_PIE_PERCENT_JOINS = 0x200; // the percent joins a single other label's line
constexpr uint32_t CHT_PIE_TEXT_INSIDE = 0x400;
constexpr uint32_t CHT_PIE_VALUE_INSIDE = 0x800;
constexpr uint32_t CHT_PIE_PERCENT_INSIDE = 0x1000;
constexpr uint32_t CHT_PIE_COUNTERCLOCKWISE = 0x2000;
constexpr uint32_t CHT_PIE_MANUAL_ROWS = 0x4000;
constexpr uint32_t CHT_PIE_TITLES_CENTRED = 0x8000;     // doughnuts only
constexpr uint32_t CHT_PIE_SUBTITLES_CENTRED = 0x10000; // doughnuts only

// The chart's pie label flags (ChtInstance::pie_label_flags).
constexpr uint8_t CHT_PIE_LABELS_B_RANGE = 0x03;
constexpr uint8_t CHT_PIE_LABELS_C_RANGE = 0x04;
constexpr uint8_t CHT_PIE_LABEL_VALUE = 0x08;
constexpr uint8_t CHT_PIE_LABEL_PERCENT = 0x10;
constexpr uint8_t CHT_PIE_LABEL_TEXT = 0x20;
constexpr uint8_t CHT_PIE_LABEL_KINDS = 0x38;
constexpr uint8_t CHT_PIE_LABEL_STYLES_SET = 0x40; // a label style was set: fonts are never shrunk
constexpr uint8_t CHT_PIE_LABEL_SEVERAL = 0x80;

// State bits of the pie set: bits 0-2 set when the pies must be rebuilt.
constexpr uint8_t CHT_PIE_STALE_ALL = 0x07;
constexpr uint8_t CHT_PIE_STALE_RECORDS = 0x04;

constexpr int32_t CHT_PIE_SLICE_LIMIT = 39; // slices before the other slice
constexpr int32_t CHT_PIE_MAX_SLICES = CHT_PIE_SLICE_LIMIT + 1;
constexpr int32_t CHT_PIE_MAX_CELLS = 2000; // cells of a pie's data range read
constexpr int16_t CHT_PIE_EVERY = -1;       // an option entry for every pie
constexpr int16_t CHT_SLICE_EVERY = 0x1FFF; // an option entry for every slice
constexpr uint32_t CHT_PIE_TEXT_MAX = 254;  // characters of a made text

// Pie option flags: bit 0 the pie is hidden, bit 1 the value is its slice
// limit, bit 3 the pie has its own other-slice text (item 151 + pie).
constexpr uint32_t CHT_PIE_OPT_HIDDEN = 0x1;
constexpr uint32_t CHT_PIE_OPT_LIMIT = 0x2;
constexpr uint32_t CHT_PIE_OPT_OWN_OTHER = 0x8;
struct ChtPieOption {
    int16_t pie; // CHT_PIE_EVERY for every pie
    uint32_t flags;
    int32_t value;  // the slice limit with CHT_PIE_OPT_LIMIT
    int32_t value2; // not read by the layout
};

// Slice label entries: bit 0 the slice is hidden, bit 2 the value byte is
// its label distance; `second` is the slice's own explosion (-1 none).
constexpr uint16_t CHT_SLICE_LBL_HIDDEN = 0x1;
constexpr uint16_t CHT_SLICE_LBL_DISTANCE = 0x4;
struct ChtSliceLabelOption {
    int16_t pie;
    int16_t slice; // CHT_SLICE_EVERY for every slice
    uint16_t flags;
    int32_t second;
    uint8_t value;
};

// Slice option entries: bits 0-2 the first, second, third value is the
// text, value or percent label's style; 0x10, 0x40, 0x100 the text, value
// or percent label is left empty while an element is selected.
constexpr uint16_t CHT_SLICE_OPT_TEXT_STYLE = 0x1;
constexpr uint16_t CHT_SLICE_OPT_VALUE_STYLE = 0x2;
constexpr uint16_t CHT_SLICE_OPT_PERCENT_STYLE = 0x4;
constexpr uint16_t CHT_SLICE_OPT_NO_TEXT = 0x10;
constexpr uint16_t CHT_SLICE_OPT_NO_VALUE = 0x40;
constexpr uint16_t CHT_SLICE_OPT_NO_PERCENT = 0x100;
struct ChtSliceOption {
    int16_t pie;
    int16_t slice;
    uint16_t flags;
    uint16_t values[3];
};

// The value of one data cell of a pie.
constexpr uint8_t CHT_SV_MISSING = 0x01;
constexpr uint8_t CHT_SV_NEGATIVE = 0x02;
constexpr uint8_t CHT_SV_ZERO = 0x04;
constexpr uint8_t CHT_SV_NO_COLOUR = 0x08;
constexpr uint8_t CHT_SV_EXPLODED = 0x10;
constexpr uint8_t CHT_SV_LABEL_LOW = 0x20;
constexpr uint8_t CHT_SV_OTHER = 0x40;
constexpr uint8_t CHT_SV_HIDDEN = 0x80;
constexpr uint8_t CHT_SV_EXCLUDED = CHT_SV_MISSING | CHT_SV_NEGATIVE | CHT_SV_ZERO;
struct ChtSliceValue {
    int16_t index;  // data index
    int16_t sorted; // place in the set's order, -1 when not shown
    int16_t colour; // colour number, -1 none
    int16_t pattern;
    uint8_t flags;
    double value;
};

// Slice record flags.
constexpr uint32_t CHT_SLICE_HIDDEN = 0x1;
constexpr uint32_t CHT_SLICE_LABEL_LOW = 0x2;
constexpr uint32_t CHT_SLICE_OTHER = 0x4;
constexpr uint32_t CHT_SLICE_TEXT_INSIDE = 0x8;
constexpr uint32_t CHT_SLICE_VALUE_INSIDE = 0x10;
constexpr uint32_t CHT_SLICE_PERCENT_INSIDE = 0x20;
constexpr uint32_t CHT_SLICE_STACKED = 0x40;
constexpr uint32_t CHT_SLICE_LEFT = 0x80;
constexpr uint32_t CHT_SLICE_CENTRED = 0x100;

struct ChtSliceRecord {
    int32_t point; // data point number
    uint32_t flags;
    int32_t start, sweep, middle; // as they appear, counterclockwise applied
    int16_t explosion;            // percent
    double value;
    int16_t colour, pattern; // numbers from the colour range, -1 none
    // Label placement (twips, relative to the pie centre).
    ChtPoint32 sizes[3]; // text, value, percent: width and height
    ChtPoint32 inside_anchor;
    ChtPoint32 outside;
    int32_t fit[3];
    int32_t half_depth[3];
};

// Pie record flags (the model's): bit 0 hidden by its option, bit 1 no
// positive value, bit 2 exactly one, bit 3 has an other slice.
constexpr uint8_t CHT_PIE_REC_HIDDEN = 0x1;
constexpr uint8_t CHT_PIE_REC_EMPTY = 0x2;
constexpr uint8_t CHT_PIE_REC_SINGLE = 0x4;
constexpr uint8_t CHT_PIE_REC_OTHER = 0x8;
// Its `hidden` byte: bits 0-1 not laid out nor drawn, bit 2 outlines only.
constexpr uint8_t CHT_PIE_NOT_SHOWN = 0x3;
constexpr uint8_t CHT_PIE_OUTLINES = 0x4;
// Its marks: bit 0 a slice stands out, bit 1 its size was cut.
constexpr uint8_t CHT_PIE_EXPLODED = 0x1;
constexpr uint8_t CHT_PIE_CUT = 0x2;

struct ChtPieRecord {
    int16_t series;
    uint8_t flags;
    uint8_t hidden;
    uint8_t marks;
    int32_t point_count;    // data cells read
    int32_t data_count;     // positive values
    int32_t limit;          // slices before the other slice
    int32_t slice_count;    // slice records
    double total;           // sum of the positive values
    int8_t *slice_of_point; // point_count entries, -1 no slice
    ChtSliceRecord *slices;
    ChtSliceValue *values; // point_count entries
    int16_t *order;        // data indexes of the shown values in the set's order
    int32_t order_count;
    int8_t crossing_360, crossing_180, first_right, last_left;
    ChtRect32 cell, extents, title_box, subtitle_box, label_box;
    int32_t centre_x, centre_y, radius_x, radius_y, depth;
    int32_t size; // relative size when scaled
};

struct ChtPieSet {
    uint32_t flags;
    int32_t row_count;
    int32_t start_angle; // degrees
    int32_t explosion;   // percent
    int32_t slice_limit;
    int32_t layout_setting;   // 1; not read by the layout
    int32_t depth;            // percent
    int32_t elevation;        // degrees
    uint8_t shadow_placement; // 1 none, 2 front, 3 right, 4 left
    uint8_t shadow_size;      // 0, 1, 2
    uint16_t edge_style, fill_style;
    uint16_t title_styles[2];
    uint16_t label_styles[3]; // text, value, percent
    int16_t percent_decimals;
    int32_t label_distance; // the default label distance (twips)
    // Further values kept for the record stream: value 1, value 2, value 3,
    // the count value, the first label byte and the 4-bit option value. The
    // layout reads none of them.
    int32_t value1, value2, value3, count_value;
    uint8_t label_byte, option_value;
    ChtNumberFormat number_format;
    ChtArray pie_options;   // ChtPieOption
    ChtArray slice_labels;  // ChtSliceLabelOption
    ChtArray slice_options; // ChtSliceOption
    uint8_t state;
    int32_t largest_slices; // the largest slice count of any pie
    int32_t rows, columns;  // grid of the last layout
    int32_t record_count;
    int32_t pie_count; // records not hidden
    ChtPieRecord *records;
    // Texts loaded when the set is made.
    char title_format[2][64]; // pies, doughnuts
    char label_format[64];
    char pattern[16];
    char marker[16];
};

// The pie set of a chart, or null.
ChtPieSet *chPieSetOf(const ChtInstance *chart);
// The pie set's two title styles from the X axis's tick-label text style
// and its three label styles from the X axis's subtitle text style.
void chPieSetTextStyles(ChtInstance *chart, ChtPieSet *set);
