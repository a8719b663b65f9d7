// One font face set on every text of the chart (general-purpose request
// 1011).
#include <cstring>

#include "chart/core/engine.h"
#include "chart/core/font_list.h"
#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/props/prop_dispatch.h"

namespace {

constexpr uint32_t kPerItem = 30; // pie titles or legend entries 0 to 29

// The text objects in their order, as (type, index): the item is always
// "none" (8191), so an index written 8191 (the pie labels') is cut to the
// index field's 255, the one index those objects have.
struct TextObject {
    uint8_t type;
    uint16_t index;
};
constexpr TextObject kFirst[] = {
    {ChtObjTitle, 1},       {ChtObjTitle, 2},       {ChtObjTitle, 3},        {ChtObjNote, 1},
    {ChtObjNote, 2},        {ChtObjNote, 3},        {ChtObjXAxis, 0},        {ChtObjXAxis, 1},
    {ChtObjXAxis, 2},       {ChtObjXAxis, 3},       {ChtObjYAxis, 0},        {ChtObjYAxis, 1},
    {ChtObjYAxis, 2},       {ChtObjYAxis, 3},       {ChtObjSecondYAxis, 0},  {ChtObjSecondYAxis, 1},
    {ChtObjSecondYAxis, 2}, {ChtObjSecondYAxis, 3}, {ChtObjTableHeaders, 0}, {ChtObjTableHeaders, 1},
    {ChtObjGridTotals, 0},  {ChtObjGridTotals, 1},
};
constexpr TextObject kPieSettings[] = {
    {ChtObjPieLabels, 8191},        {ChtObjPieTextLabels, 8191}, {ChtObjPieValueLabels, 8191},
    {ChtObjPiePercentLabels, 8191}, {ChtObjPieTitles, 0},        {ChtObjLegend, 1},
};

bool SetFace(ChtInstance *chart, const char *face, uint32_t designator) {
    ChtPropertyRecord record{CHT_PROP_FONT_FACE_NAME, uint16_t(std::strlen(face) + 1), 0, 0,
                             reinterpret_cast<intptr_t>(face)};
    chPropertySet(chart, &record, designator, 0);
    return record.state == CHT_STATE_DONE;
}

} // namespace

int32_t chSetChartFont(ChtInstance *chart, const char *face) {
    if (!chart || !face)
        return 0;
    const uint32_t unicode = chart->text_in_unicode;
    chart->text_in_unicode = 0;
    bool any = false;
    for (const TextObject &o : kFirst)
        any = SetFace(chart, face, chMakeDesignator(o.type, o.index, CHT_ITEM_NONE)) || any;
    const bool pie = chart->kind == CHT_KIND_PIE;
    for (uint32_t item = 0; item < kPerItem; ++item) {
        const uint32_t designator =
            pie ? chMakeDesignator(ChtObjPieTitles, 0, item) : chMakeDesignator(ChtObjLegend, 1, item);
        any = SetFace(chart, face, designator) || any;
    }
    if (chart->pie_settings)
        for (const TextObject &o : kPieSettings)
            any = SetFace(chart, face, chMakeDesignator(o.type, o.index, CHT_ITEM_NONE)) || any;
    chart->text_in_unicode = unicode;
    return any ? 1 : 0;
}
