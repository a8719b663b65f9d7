// The range cursor: reads the cells of one chart data item, from the chart's
// own data sheet or, when the data come from the host, from the host's range
// (series values in batches of up to 8, anything else one value at a time).
#pragma once

#include <cstdint>

constexpr int CHT_CURSOR_BATCH = 8;
constexpr uint32_t CHT_CURSOR_TEXT_BYTES = 256;
constexpr uint32_t CHT_CURSOR_FLAG_VALUE = 0x1;  // fetch the value
constexpr uint32_t CHT_CURSOR_FLAG_DIRECT = 0x2; // read the own sheet by item and point
constexpr uint32_t CHT_CURSOR_NUMERIC = 5;       // a numeric context: a text reads 0.0
constexpr uint32_t CHT_CURSOR_KIND_NUMBER = 1;
constexpr uint32_t CHT_CURSOR_KIND_TEXT = 6;
// Cell kinds that are no number.
constexpr uint32_t CHT_CELL_NOT_NUMBER = 0xE6;

struct ChtRangeCursor {
    uint16_t ended;
    uint16_t started;
    uint16_t spare;
    uint16_t mode; // 2 for series values (items 1-30)
    double value;
    // A text cell's text: the engine's shared buffer, valid until the next
    // text read; callers copy it at once.
    const char *text;
    int16_t batch_index;
    int16_t batch_count;
    double batch[CHT_CURSOR_BATCH];
    uintptr_t position; // host: range handle; own sheet: item << 16 | cells read
    bool host;
};

int32_t init_range_cursor(uint32_t item, int32_t a, int32_t b, ChtRangeCursor *cursor);
int32_t get_next_cell(ChtRangeCursor *cursor, uint32_t *kind, uint32_t flags);
intptr_t end_range_cursor(ChtRangeCursor *cursor);
