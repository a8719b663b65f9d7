// Style attributes applied to the selection: item overrides made once and
// reused, whole objects changed in place, the layout asked for again when
// text sizes may change, and the point's style used by the drawing.
#include <gtest/gtest.h>

#include <vector>

#include "chart/core/property_ids.h"
#include "chart/data/data_sheet.h"
#include "chart/draw/axis_geometry.h"
#include "chart/style/default_styles.h"
#include "chart/draw/element_list.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_walk.h"
#include "chart/style/item_styles.h"
#include "chart/draw/plot_entry.h"
#include "chart/draw/series_drawers.h"
#include "chart/draw/style_apply.h"
#include "chart/core/engine.h"
#include "chart/layout/series_records.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/testkit/dc_journal.h"
#include "zglo11/zglo11_elements.h"

namespace {

constexpr uint16_t kFillColour = (CHT_ATTR_GROUP_FILL << 8) | CHT_ELEM_FILL_COLOUR;

class StyleApply : public charttest::ChartOnMemoryDc {
  protected:
    ChtElementRecord Bar(int32_t series, int32_t item) {
        ChtElementRecord e = {};
        e.kind = 35;
        e.item = item;
        e.ref = series;
        e.style_shape = CHT_SHAPE_AREA;
        return e;
    }
    uintptr_t Query(uint16_t style, int16_t element) {
        uintptr_t v = 0;
        WSMSElemQuery(pool, style, element, &v);
        return v;
    }
};

} // namespace

TEST_F(StyleApply, AnEmptySelectionChangesNothing) {
    bool changed = true;
    EXPECT_EQ(chApplyStyleToSelection(chart, nullptr, &changed, kFillColour, 3), 0);
    EXPECT_FALSE(changed);
}

TEST_F(StyleApply, APointGetsOneOverrideReusedOnTheNextSet) {
    const uint16_t fill = chSeriesAt(chart, 1)->styles.fill;
    bool changed = false;
    const ChtElementRecord point = Bar(1, 2);
    ASSERT_EQ(chApplyStyleToSelection(chart, &point, &changed, kFillColour, 7), 0);
    EXPECT_TRUE(changed);
    ASSERT_EQ(chart->labels_b.count, 1u);
    ASSERT_EQ(chApplyStyleToSelection(chart, &point, &changed, kFillColour, 9), 0);
    EXPECT_EQ(chart->labels_b.count, 1u);
    uint16_t own = 0;
    ASSERT_TRUE(chFindItemStyle(2, 1, &chart->labels_b, &own, nullptr));
    EXPECT_EQ(Query(own, CHT_ELEM_FILL_COLOUR), 9u);
    EXPECT_EQ(chSeriesAt(chart, 1)->styles.fill, fill); // the series keeps its own
    // Set back to the series' own colour: the override goes.
    const uintptr_t colour = Query(fill, CHT_ELEM_FILL_COLOUR);
    ASSERT_EQ(chApplyStyleToSelection(chart, &point, &changed, kFillColour, colour), 0);
    EXPECT_EQ(chart->labels_b.count, 0u);
}

TEST_F(StyleApply, AWholeSeriesChangesItsOwnStyleAndLegendEntriesAreSkipped) {
    bool changed = false;
    const ChtElementRecord series = Bar(0, CHT_ITEM_WHOLE);
    ASSERT_EQ(chApplyStyleToSelection(chart, &series, &changed, kFillColour, 12), 0);
    EXPECT_EQ(chart->labels_b.count, 0u);
    EXPECT_EQ(Query(chSeriesAt(chart, 0)->styles.fill, CHT_ELEM_FILL_COLOUR), 12u);
    ChtElementRecord entry = series;
    entry.kind = 31;
    const uint16_t before = chSeriesAt(chart, 0)->styles.fill;
    ASSERT_EQ(chApplyStyleToSelection(chart, &entry, &changed, kFillColour, 14), 0);
    EXPECT_EQ(chSeriesAt(chart, 0)->styles.fill, before);
}

TEST_F(StyleApply, TextSizesAskForALayoutOtherAttributesByTheirKind) {
    struct Case {
        uint8_t kind;
        uint16_t attribute;
        bool relayout;
    };
    for (const Case &k : {Case{32, CHT_PROP_FONT_SIZE, true}, Case{35, (CHT_ATTR_GROUP_FILL << 8) | 0x0e, false},
                          Case{35, kFillColour, true}}) {
        SCOPED_TRACE(k.attribute);
        chart->layout_flags = 0;
        chModule().engine.layout_pending = 0;
        ChtElementRecord e = Bar(0, CHT_ITEM_WHOLE);
        e.kind = k.kind;
        e.style_shape = k.kind == 32 ? CHT_SHAPE_TEXT_LINE : CHT_SHAPE_AREA;
        bool changed = false;
        ASSERT_EQ(chApplyStyleToSelection(chart, &e, &changed, k.attribute, 60), 0);
        EXPECT_EQ(chModule().engine.layout_pending != 0, k.relayout);
        EXPECT_EQ((chart->layout_flags & 0x0D) == 0x0D, k.relayout);
    }
}

TEST_F(StyleApply, TheDrawingShowsAPointsOwnFill) {
    chart->element_list.frame = {0, 0, 400, 300};
    chart->data_rect = {4096, 2184, 24575, 21845};
    chart->axis_shown[0] = 1;
    chart->axis_shown[1] = CHT_PLOT_BAR;
    ChtAxisScale &s = chart->axes[1].scale;
    s.scale_maximum = s.scale_range = 40;
    for (uint32_t p = 1; p <= 3; ++p)
        chSheetSetCellNumber(chart->data_sheet, 1, p, 10.0 * p);
    chSeriesAt(chart, 0)->has_data = 1;
    chart->category_count = 3;
    chart->bar_width = 3000;
    chart->bars_across = 1;
    chInstallSeriesDrawers();
    bool changed = false;
    const ChtElementRecord point = Bar(0, 1);
    ASSERT_EQ(chApplyStyleToSelection(chart, &point, &changed, kFillColour, 5), 0);
    testkit::DcJournal journal;
    chPlaceAxisEnds(chart);
    chWalkBegin(CHT_WALK_PAINT);
    chWalkState().clip = {-1000, -1000, 1000, 1000};
    chDrawState().painting = true;
    ASSERT_EQ(chDrawPlot(chart, CHT_PLOT_ALL_PASSES, 0), 0);
    chWalkEnd();
    std::vector<COLORREF> fills;
    for (const KstJournalEntry &e : journal.Entries(dc))
        if (e.kind == KstJournalKind::Rectangle)
            fills.push_back(GetPixel(dc, (e.points[0].x + e.points[1].x) / 2, (e.points[0].y + e.points[1].y) / 2));
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0], fills[2]);
    EXPECT_NE(fills[1], fills[0]);
}
