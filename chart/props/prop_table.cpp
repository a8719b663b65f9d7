// The handler table: one slot per group 0xA0-0xCA, each empty or a member
// array with one handler (or none) per low byte of the id.
#include <cstddef>

#include "chart/core/property_ids.h"
#include "chart/props/prop_dispatch.h"
#include "chart/props/prop_handlers.h"

namespace {

struct GroupSlot {
    const ChtPropHandler *members; // null: the group has no handlers
    size_t count;                  // members 0 .. count-1
};

constexpr int kFirstGroup = 0xA0;
constexpr int kLastGroup = 0xCA;
constexpr int kGroupCount = kLastGroup - kFirstGroup + 1;

constexpr ChtPropHandler kGroupA0[] = {
    chPropChartType,        chPropChartOrientation,   chPropChartFlags,
    chPropChartFlags,       chPropChartFlags,         chPropChartFlags,
    chPropChartFlags,       chPropChartFlags,         chPropChartFlags,
    chPropLinkUpdate,       chPropChartFlags,         chPropChartFlags,
    chPropSeparateX,        chPropStackedTotalsAngle, chPropChartStyle,
    chPropChartOrientation, chPropSelectionName,      chPropPreset,
    chPropChartFlags,       chPropChartFlags,         nullptr,
    chPropStyleGallery,     chPropStyleGallery,       chPropChartFlags,
    chPropChartFlags,
};
constexpr ChtPropHandler kGroupA1[] = {
    chPropObjectIndex, chPropSeries,      chPropSeries, chPropSeries, chPropSeries, chPropSeries, chPropSeries,
    chPropSeries,      chPropObjectIndex, nullptr,      nullptr,      nullptr,      nullptr,
};
constexpr ChtPropHandler kGroupA2[] = {
    chPropChartOrientation, nullptr,           chPropTitlePlacement, chPropAxisTitle,
    chPropAxisTitle,        chPropObjectIndex, chPropAxisTitle,
};
constexpr ChtPropHandler kGroupA4[] = {chPropThreeD, chPropThreeD, chPropThreeD, chPropThreeD, chPropThreeD};
constexpr ChtPropHandler kGroupA5[] = {
    chPropSeriesParse, nullptr, nullptr, nullptr,          chPropChartFlags, chPropChartFlags,
    nullptr,           nullptr, nullptr, nullptr,          nullptr,          nullptr,
    nullptr,           nullptr, nullptr, chPropChartFlags, nullptr,          nullptr,
};
constexpr ChtPropHandler kGroupA7A8[] = {chPropBoxFlags, chPropObjectIndex};
constexpr ChtPropHandler kGroupA9[] = {chPropSeries, chPropSeries, chPropSeries, chPropSeries, chPropSeries};
constexpr ChtPropHandler kGroupAA[] = {chPropBoxFlags, nullptr};
constexpr ChtPropHandler kGroupAC[] = {chPropRadar, chPropRadar, chPropRadar, chPropRadar, chPropRadar};
constexpr ChtPropHandler kGroupAD[] = {
    chPropTableGrid,   chPropSeries,      chPropSeries,      chPropTableGrid, chPropTableGrid,
    chPropObjectIndex, chPropObjectIndex, chPropObjectIndex, chPropTableGrid,
};
constexpr ChtPropHandler kGroupB1[] = {chPropPicture, chPropPicture, chPropPicture,
                                       chPropPicture, chPropPicture, chPropPicture};
constexpr ChtPropHandler kGroupB2[] = {
    chPropSeparateX,        chPropRegressionResult, chPropRegressionResult,
    chPropRegressionResult, chPropRegressionPoints, chPropRegressionPoints,
    chPropRegressionRange,  chPropRegressionRange,  chPropRegressionNote,
};
constexpr ChtPropHandler kGroupB3[] = {
    chPropScaleType,     chPropCrossPoint,  chPropCrossPoint,  chPropScaleAscending,
    chPropScaleExponent, chPropScaleLimits, chPropScaleLimits, chPropScaleLimits,
    chPropScaleLimits,   chPropScaleLimits, chPropScaleLimits, chPropScaleLimits,
    chPropScaleLimits,   nullptr,           chPropScaleUnits,
};
constexpr ChtPropHandler kGroupB4[] = {chPropTickLabelWidth, chPropTickLabelWidth, chPropTickLabels, chPropTickLabels};
constexpr ChtPropHandler kGroupB5[] = {chPropTickmarks, chPropTickmarks, chPropTickmarks};
constexpr ChtPropHandler kGroupBB[] = {nullptr, chPropGridlines};
constexpr ChtPropHandler kGroupBC[] = {chPropGridlines, chPropGridlines, chPropGridlines, chPropGridlines};
constexpr ChtPropHandler kGroupBD[] = {
    nullptr,           nullptr, nullptr, nullptr, nullptr, chPropSeriesSource, chPropSeriesSource, chPropSeriesSource,
    chPropSeriesSource};
constexpr ChtPropHandler kGroupC3[] = {chPropRadar};
constexpr ChtPropHandler kGroupC4[] = {chPropPicture};
constexpr ChtPropHandler kGroupC5[] = {chPropTickLabelWidth};
constexpr ChtPropHandler kGroupC6[] = {chPropTableGrid, chPropTableGrid, chPropTableGrid};
constexpr ChtPropHandler kGroupC7[] = {chPropTableGrid};
constexpr ChtPropHandler kGroupC8[] = {chPropTableGrid, chPropTableGrid};
constexpr ChtPropHandler kGroupC9[] = {chPropBoxFlags, chPropBoxFlags};

template <size_t N> constexpr GroupSlot Slot(const ChtPropHandler (&members)[N]) { return {members, N}; }

GroupSlot gTable[kGroupCount];

// Fills the slots; the member arrays are constant data.
void Fill() {
    for (GroupSlot &slot : gTable)
        slot = {nullptr, 0};
    gTable[0xA0 - kFirstGroup] = Slot(kGroupA0);
    gTable[0xA1 - kFirstGroup] = Slot(kGroupA1);
    gTable[0xA2 - kFirstGroup] = Slot(kGroupA2);
    gTable[0xA4 - kFirstGroup] = Slot(kGroupA4);
    gTable[0xA5 - kFirstGroup] = Slot(kGroupA5);
    gTable[0xA7 - kFirstGroup] = Slot(kGroupA7A8);
    gTable[0xA8 - kFirstGroup] = Slot(kGroupA7A8);
    gTable[0xA9 - kFirstGroup] = Slot(kGroupA9);
    gTable[0xAA - kFirstGroup] = Slot(kGroupAA);
    gTable[0xAC - kFirstGroup] = Slot(kGroupAC);
    gTable[0xAD - kFirstGroup] = Slot(kGroupAD);
    gTable[0xB1 - kFirstGroup] = Slot(kGroupB1);
    gTable[0xB2 - kFirstGroup] = Slot(kGroupB2);
    gTable[0xB3 - kFirstGroup] = Slot(kGroupB3);
    gTable[0xB4 - kFirstGroup] = Slot(kGroupB4);
    gTable[0xB5 - kFirstGroup] = Slot(kGroupB5);
    gTable[0xBB - kFirstGroup] = Slot(kGroupBB);
    gTable[0xBC - kFirstGroup] = Slot(kGroupBC);
    gTable[0xBD - kFirstGroup] = Slot(kGroupBD);
    gTable[0xC3 - kFirstGroup] = Slot(kGroupC3);
    gTable[0xC4 - kFirstGroup] = Slot(kGroupC4);
    gTable[0xC5 - kFirstGroup] = Slot(kGroupC5);
    gTable[0xC6 - kFirstGroup] = Slot(kGroupC6);
    gTable[0xC7 - kFirstGroup] = Slot(kGroupC7);
    gTable[0xC8 - kFirstGroup] = Slot(kGroupC8);
    gTable[0xC9 - kFirstGroup] = Slot(kGroupC9);
}

bool gFilled = false;

} // namespace

void chInitPropHandlers(void) {
    if (gFilled)
        return;
    Fill();
    gFilled = true;
}

ChtPropHandler chPropHandlerFor(uint16_t id) {
    // The handler table runs from the first id of group 0xA0 to 0xCA00.
    if (id < CHT_PROP_CHART_TYPE || id > CHT_PROP_DATA_LABEL_FONT)
        return nullptr;
    chInitPropHandlers();
    const GroupSlot &slot = gTable[(id >> 8) - kFirstGroup];
    const size_t member = id & 0xFF;
    if (!slot.members || member >= slot.count)
        return nullptr;
    return slot.members[member];
}
