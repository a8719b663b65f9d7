// Designators: the 32-bit names of every addressable thing in a chart
// (object type, index, item, facet), and the object types.
#pragma once

#include <cstdint>

// Fields: type bits 0-7, index 8-15, item 16-28, facet 29-31.
constexpr uint32_t CHT_INDEX_NONE = 255;
constexpr uint32_t CHT_ITEM_NONE = 0x1FFF;
constexpr uint32_t CHT_DESIGNATOR_NONE = 255;      // no designator (a failed lookup)
constexpr uint32_t CHT_DESIGNATOR_SELECTION = 255; // in requests: the current selection
constexpr uint32_t CHT_DESIGNATOR_CHART = 0x1FFFFF00;

// Object types.
enum ChtObjectType : uint8_t {
    ChtObjChart = 0,
    ChtObjTitle = 1,
    ChtObjLegend = 2,
    ChtObjXAxis = 3,
    ChtObjYAxis = 4,
    ChtObjSecondYAxis = 5,
    ChtObjSeries = 6,
    ChtObjSeriesLabels = 7,
    ChtObjPlot = 8,
    ChtObjNote = 9,
    ChtObjPieTextLabels = 10,
    ChtObjPieValueLabels = 11,
    ChtObjPiePercentLabels = 12,
    ChtObjPieLabels = 13,
    ChtObjTableSeries = 16,
    ChtObjTableHeaders = 17,
    ChtObjTableGridlines = 18,
    ChtObjTable = 19,
    ChtObjGridTotals = 20,
    ChtObjStackedTotals = 21,
    ChtObjZAxis = 22,
    ChtObjPieSlices = 23,
    ChtObjPies = 24,
    ChtObjPieTitles = 25,
    ChtObjRadarAxis = 64, // 64-104
};
constexpr uint8_t CHT_LAST_RADAR_AXIS = 104; // the radar axis of spoke n is ChtObjRadarAxis + n

// The parts of an axis: a designator's index on an axis object.
enum ChtAxisPart : uint8_t {
    CHT_AXIS_PART_TITLE = 0, // and its frame
    CHT_AXIS_PART_SUBTITLE = 1,
    CHT_AXIS_PART_LINE = 2,
    CHT_AXIS_PART_TICK_LABELS = 3,
    CHT_AXIS_PART_MAJOR_TICKS = 4,
    CHT_AXIS_PART_MAJOR_GRID = 5,
    CHT_AXIS_PART_MINOR_TICKS = 6,
    CHT_AXIS_PART_MINOR_GRID = 7,
    CHT_AXIS_PARTS = 8,
};

inline uint32_t chMakeDesignator(uint32_t type, uint32_t index, uint32_t item, uint32_t facet = 0) {
    return ((item << 16) & 0x1FFF0000u) | ((index & 0xFF) << 8) | (type & 0xFF) | ((facet & 7) << 29);
}
inline uint32_t chDesignatorType(uint32_t d) { return d & 0xFF; }
inline uint32_t chDesignatorIndex(uint32_t d) { return (d >> 8) & 0xFF; }
inline uint32_t chDesignatorItem(uint32_t d) { return (d >> 16) & 0x1FFF; }
inline uint32_t chDesignatorFacet(uint32_t d) { return d >> 29; }
