// The chart-level fields that the style and chart-type properties set, kept
// where both the layout and the chart stream find them: the instance's own
// field for the layout and drawing, and the same bits in the stream bodies
// the chart keeps (chart/store/stored_objects.h), which the writer saves as
// they stand. Records of objects that travel only as data (3D settings,
// radar settings) are edited in place among the kept records.
#pragma once

#include <cstdint>

struct ChtInstance;

// Chart flags word: chart flags byte (low), second chart flags byte (high).
constexpr uint16_t CHT_FLAGS_STACK_AREAS = 0x0020;
constexpr uint16_t CHT_FLAGS_STACK_BARS = 0x0040; // also: bars overlapped
constexpr uint16_t CHT_FLAGS_STACK_LINES = 0x0080;
constexpr uint16_t CHT_FLAGS_STACKING = 0x00E0;
// The range parse settings: bits 2-4.
constexpr uint16_t CHT_FLAGS_PARSE_2 = 0x0004;
constexpr uint16_t CHT_FLAGS_PARSE_3 = 0x0008;
constexpr uint16_t CHT_FLAGS_PARSE_4 = 0x0010;
constexpr uint16_t CHT_FLAGS_PARSE = 0x001C;
constexpr uint16_t CHT_FLAGS_BARS_IN_ROWS = 0x0800;
constexpr uint16_t CHT_FLAGS_TOTALS_SHOWN = 0x1000;

// 3D flags word (the instance's option word).
constexpr uint16_t CHT_3D_DEPTH = 0x0001;
constexpr uint16_t CHT_3D_TRUE = 0x0002;
constexpr uint16_t CHT_3D_MODE = 0x0003;
constexpr uint16_t CHT_3D_TOTALS = 0x0008;
constexpr uint16_t CHT_3D_BIT7 = 0x0080;
constexpr uint16_t CHT_3D_MIXED_2D_LINES = 0x8000;

// Stacking word.
constexpr uint16_t CHT_STACKING_ON = 0x0001;

// HLCO byte.
constexpr uint8_t CHT_HLCO_CONNECT_LINES = 0x01;
constexpr uint8_t CHT_HLCO_CANDLESTICK = 0x02;
constexpr uint8_t CHT_HLCO_INSET_LINES = 0x10;

uint16_t chChartFlags(const ChtInstance *chart);
void chSetChartFlags(ChtInstance *chart, uint16_t flags);
uint16_t ch3DFlags(const ChtInstance *chart);
void chSet3DFlags(ChtInstance *chart, uint16_t flags);
uint8_t chHlcoByte(const ChtInstance *chart);
void chSetHlcoByte(ChtInstance *chart, uint8_t value);
// The stacked totals display value (property 0xA013).
uint8_t chStackedTotalsValue(const ChtInstance *chart);
void chSetStackedTotalsValue(ChtInstance *chart, uint8_t value);
// Sets or clears bits of the chart flags word, the 3D flags word or the HLCO byte.
void chChangeChartFlags(ChtInstance *chart, uint16_t bits, bool on);
void chChange3DFlags(ChtInstance *chart, uint16_t bits, bool on);
void chChangeHlcoByte(ChtInstance *chart, uint8_t bits, bool on);

// Whether the Y axis shows a percent scale.
bool chYAxisIsPercent(const ChtInstance *chart);

// The 3D settings record (the body of the kept 3D record): elevation,
// lateral rotation, light source (bits 4-7) and platform (bits 0-3), row
// gap percent, six face styles, a 3D byte. make: created with its defaults
// when missing. Null when there is none (or no memory).
constexpr uint32_t CHT_3D_BODY = 17;
enum Cht3DField : uint32_t {
    CHT_3D_ELEVATION = 0,
    CHT_3D_ROTATION = 1,
    CHT_3D_LIGHT_PLATFORM = 2,
    CHT_3D_ROW_GAP = 3,
    CHT_3D_FACE_FILLS = 4, // five 16-bit fills from here
    CHT_3D_FACE_EDGE = 14,
    CHT_3D_LINE_FORM = 16,
};
uint8_t *ch3DSettings(ChtInstance *chart, bool make);
// The six face styles of the kept 3D record in their order: the fills of
// the left wall, the spare face, the platform's front, right and top, then
// the faces' edge (0: not made yet). False, out zeroed, without a record.
constexpr int CHT_3D_FACE_STYLES = 6;
bool ch3DFaceStyles(ChtInstance *chart, uint16_t out[CHT_3D_FACE_STYLES]);
// Written back into the kept record, when the chart has one.
void chSet3DFaceStyles(ChtInstance *chart, const uint16_t styles[CHT_3D_FACE_STYLES]);

// The radar settings' flag word (the body of the kept radar record):
// bit 0 independent scales, bit 1 label each axis, bit 2 polygonal
// boundary, bits 3 and 4 two display options. Null when there is none.
constexpr uint16_t CHT_RADAR_INDEPENDENT = 0x01;
constexpr uint16_t CHT_RADAR_LABEL_EACH = 0x02;
constexpr uint16_t CHT_RADAR_POLYGONAL = 0x04;
constexpr uint16_t CHT_RADAR_DISPLAY_A = 0x08;
constexpr uint16_t CHT_RADAR_DISPLAY_B = 0x10;
uint8_t *chRadarSettings(ChtInstance *chart, bool make);

// The kept body of a series record (0-29) and of the plot record; null
// when there is no memory.
uint8_t *chSeriesBody(ChtInstance *chart, uint32_t series);
uint8_t *chPlotBody(ChtInstance *chart);
