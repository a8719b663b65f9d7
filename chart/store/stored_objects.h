// What a chart keeps of its stream between a load and the next save: the
// record bodies whose fields have no place of their own in the instance yet
// (written back as they came, with the fields the instance does hold laid
// over them), and the records of objects that only travel as data (the
// radar settings and their axes, the 3D block, host attributes, records of
// unknown types), kept raw in their order. Pictures go to the picture store
// (chart/store/picture_store.h).
//
// The block is made from the chart heap on first need (a load, or a save of
// a chart never loaded, which starts from the defaults an old stream gets)
// and freed with the chart's arrays.
#pragma once

#include <cstdint>

#include "chart/core/containers.h"

struct ChtInstance;
struct ChtAxisRecord;

// Full body lengths of the fixed records.
constexpr uint32_t CHT_BODY_CHART = 110;
constexpr uint32_t CHT_BODY_TEXT = 10;
constexpr uint32_t CHT_BODY_LEGEND = 7;
constexpr uint32_t CHT_BODY_PLOT = 10;
constexpr uint32_t CHT_BODY_FRAME_RECT = 9;
constexpr uint32_t CHT_BODY_GRID = 39;
constexpr uint32_t CHT_BODY_AXIS = 236;
constexpr uint32_t CHT_BODY_SERIES = 53;
constexpr uint32_t CHT_BODY_SERIES_LABELS = 7;
constexpr uint32_t CHT_BODY_REGRESSION = 27;
constexpr uint32_t CHT_BODY_STACKED_TOTALS = 31;
constexpr uint32_t CHT_BODY_LABEL_SKIP = 4;
constexpr uint32_t CHT_BODY_COLOR_TABLE = 256;
constexpr uint32_t CHT_BODY_TEXT_SCALE = 8;
constexpr uint32_t CHT_BODY_RADAR = 2;
constexpr uint32_t CHT_BODY_3D = 17;
constexpr uint32_t CHT_COMPAT_SETTINGS = 71;
constexpr uint32_t CHT_COMPAT_ITEM_WORDS = 9;
constexpr uint32_t CHT_COMPAT_RADAR_AXES = 40;
constexpr uint32_t CHT_CUSTOM_STRING_BYTES = 256;

// The kept groups of raw records, in the order the writer emits them.
enum ChtKeptGroup : uint32_t {
    CHT_KEPT_RADAR_AXES = 0,  // 10200 of index 3 on, each with its 10202
    CHT_KEPT_RADAR,           // 10326
    CHT_KEPT_3D,              // 10310
    CHT_KEPT_PICTURES,        // none: pictures are read into the picture store
    CHT_KEPT_HOST_ATTRIBUTES, // 10330
    CHT_KEPT_UNKNOWN,         // types the reader does not know
    CHT_KEPT_GROUPS
};

struct ChtStoredObjects {
    uint32_t version; // of the last stream read; 0 before
    uint8_t chart[CHT_BODY_CHART];
    uint8_t texts[2][CHT_BODY_TEXT]; // title, note
    uint8_t legend[CHT_BODY_LEGEND];
    uint8_t plot[CHT_BODY_PLOT];
    uint8_t grids[2][CHT_BODY_GRID]; // data table, number grid
    uint8_t axes[3][CHT_BODY_AXIS];
    uint8_t series[30][CHT_BODY_SERIES];
    uint8_t series_labels[30][CHT_BODY_SERIES_LABELS];
    uint8_t regressions[30][CHT_BODY_REGRESSION];
    uint8_t stacked_totals[CHT_BODY_STACKED_TOTALS];
    uint8_t label_skip[CHT_BODY_LABEL_SKIP];
    uint8_t radar_axis_count;
    // The compatibility section's settings that have no place yet.
    uint8_t style_number_byte;
    uint8_t settings[CHT_COMPAT_SETTINGS];
    uint16_t item_words[CHT_COMPAT_ITEM_WORDS];
    uint32_t packed_formats[3 + CHT_COMPAT_RADAR_AXES];
    uint32_t radar_formats; // how many radar axis formats the last stream held
    // The custom format strings of the three axes' formats (ANSI; empty:
    // none), which the format record itself cannot hold.
    char custom_strings[3][CHT_CUSTOM_STRING_BYTES];
    // Raw records by group: each item is u16 type, then the body.
    ChtVarList kept[CHT_KEPT_GROUPS];
};

// The chart's block, made with its defaults when missing; null when there
// is no memory.
ChtStoredObjects *chStoredObjects(ChtInstance *chart);
// Frees the block (nothing when there is none).
void chFreeStoredObjects(ChtInstance *chart);

// Gives the two grid blocks (the data table's and the number grid's) the
// chart's default grid styles in their eleven style places (outline edge,
// box fill, row headers, column headers, series data, first vertical, first
// horizontal, interior verticals, interior horizontals, row totals, column
// totals), once the chart's default styles are set up; 333 without memory.
int32_t chGiveGridsTheirStyles(ChtInstance *chart);
// Empties the kept groups before a load.
void chClearKeptRecords(ChtStoredObjects *stored);
// Appends a raw record to a group; 0 or 333.
int32_t chKeepRecord(ChtStoredObjects *stored, ChtKeptGroup group, uint16_t type, const uint8_t *body, uint16_t length);

// An axis's layout bits as its record carries them (flag byte 3): bit 0
// laid out horizontally, bit 1 tick-label width chosen by the user, bit 2
// units chosen by the user, bit 4 subtitle manual, bit 5 number format
// follows the data, bit 6 ascending. Bits 1 and 2 are the scale's own (what
// the drawing and the scale computation read), the others the axis's
// attribute byte; setting them leaves the attribute byte's bits 1 and 2.
uint8_t chAxisLayoutBits(const ChtAxisRecord &axis);
void chSetAxisLayoutBits(ChtAxisRecord &axis, uint8_t bits);
