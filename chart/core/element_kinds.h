// Element kinds: what a drawn element of a chart is (17 to 92), as the
// element walk records it, the selection keeps it and hit tests answer it.
// A kind "+ axis number" is the first of three, one per axis (0 category,
// 1 value, 2 second value; a radar chart's spokes are its value axis).
#pragma once

#include <cstdint>

// The element kinds of series: data label, marker, line segment, bar (and
// the plot-wide element of a series' polyline or area), stack total.
constexpr uint8_t CHT_KIND_DATA_LABEL = 0x20;
constexpr uint8_t CHT_KIND_MARKER = 0x21;
constexpr uint8_t CHT_KIND_SEGMENT = 0x22;
constexpr uint8_t CHT_KIND_BAR = 0x23;
constexpr uint8_t CHT_KIND_STACK_TOTAL = 91;

// The range of kinds the selection keeps.
constexpr uint8_t CHT_KIND_FIRST = 17;
constexpr uint8_t CHT_KIND_LAST = 92;

// The chart's frame objects, as the element walk announces them.
constexpr uint8_t CHT_KIND_PLOT_AREA = 19;
constexpr uint8_t CHT_KIND_PLOT = 20;
constexpr uint8_t CHT_KIND_TITLE = 21;
constexpr uint8_t CHT_KIND_NOTE = 25;
constexpr uint8_t CHT_KIND_LEGEND = 29;
// A title's and a note's lines 1-3: + line - 1.
constexpr uint8_t CHT_KIND_TITLE_LINE = 22;
constexpr uint8_t CHT_KIND_NOTE_LINE = 26;

// The legend's entries.
constexpr uint8_t CHT_KIND_LEGEND_NAME = 30;
constexpr uint8_t CHT_KIND_LEGEND_SAMPLE = 31;

// Gridlines.
constexpr uint8_t CHT_KIND_MINOR_GRID = 44; // + axis number
constexpr uint8_t CHT_KIND_MAJOR_GRID = 47; // + axis number; reference lines too

// The parts of an axis.
constexpr uint8_t CHT_KIND_AXIS_TITLE_FRAME = 50; // + axis number
constexpr uint8_t CHT_KIND_AXIS_TITLE = 53;       // + axis number
constexpr uint8_t CHT_KIND_AXIS_LINE = 56;        // + axis number
constexpr uint8_t CHT_KIND_MINOR_TICKS = 59;      // + axis number
constexpr uint8_t CHT_KIND_MAJOR_TICKS = 62;      // + axis number
constexpr uint8_t CHT_KIND_TICK_LABELS = 65;      // + axis number; one reference-line label too
constexpr uint8_t CHT_KIND_TICK_LABEL = 68;       // + axis number; the reference-line label group too
constexpr uint8_t CHT_KIND_AXIS_SCALE_LABEL = 71; // + axis number

// Pies.
constexpr uint8_t CHT_KIND_SLICE = 36;
constexpr uint8_t CHT_KIND_SLICE_LABELS = 37;
constexpr uint8_t CHT_KIND_PIE_ELEMENT = 85;
constexpr uint8_t CHT_KIND_SLICE_TEXT = 86;
constexpr uint8_t CHT_KIND_SLICE_VALUE = 87;
constexpr uint8_t CHT_KIND_SLICE_PERCENT = 88;
constexpr uint8_t CHT_KIND_PIE_TITLE = 89;
constexpr uint8_t CHT_KIND_PIE_SUBTITLE = 90;

// The 3D plot body (the group: a record that only brackets its parts).
constexpr uint8_t CHT_KIND_GROUP = 2;
constexpr uint8_t CHT_KIND_LEFT_WALL = 38;
constexpr uint8_t CHT_KIND_RIGHT_WALL = 39;
constexpr uint8_t CHT_KIND_PLATFORM_FRONT = 40;
constexpr uint8_t CHT_KIND_PLATFORM_RIGHT = 41;
constexpr uint8_t CHT_KIND_PLATFORM_TOP = 42;
constexpr uint8_t CHT_KIND_3D_PLOT_LAST = 43; // the last of the 3D plot's parts 38-43
constexpr uint8_t CHT_KIND_DEPTH_LABEL = 92;

// The data table and the number grid.
constexpr uint8_t CHT_KIND_TABLE_ROW_HEADERS = 74;
constexpr uint8_t CHT_KIND_TABLE_COLUMN_HEADERS = 75;
constexpr uint8_t CHT_KIND_TABLE_UNANNOUNCED = 76; // a part no drawing announces
constexpr uint8_t CHT_KIND_TABLE_BOX = 77;
constexpr uint8_t CHT_KIND_TABLE_FIRST_HORIZONTAL = 78;
constexpr uint8_t CHT_KIND_TABLE_INTERIOR_HORIZONTALS = 79;
constexpr uint8_t CHT_KIND_TABLE_FIRST_VERTICAL = 80;
constexpr uint8_t CHT_KIND_TABLE_INTERIOR_VERTICALS = 81;
constexpr uint8_t CHT_KIND_TABLE_ROW_TOTALS = 82;
constexpr uint8_t CHT_KIND_TABLE_COLUMN_TOTALS = 83;
constexpr uint8_t CHT_KIND_TABLE_DATA = 84;
