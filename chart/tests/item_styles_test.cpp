// Item style overrides in the label arrays and the current-style record.
#include <gtest/gtest.h>

#include "chart/style/default_styles.h"
#include "chart/style/element_styles.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/style/item_styles.h"
#include "chart/layout/series_records.h"
#include "chart/tests/drawing_fixture.h"
#include "zglo11/zglo11_elements.h"

namespace {

class ItemStyles : public charttest::ChartOnMemoryDc {
  protected:
    uintptr_t Query(uint16_t style, int16_t element) {
        uintptr_t v = 0;
        WSMSElemQuery(pool, style, element, &v);
        return v;
    }
    uint16_t SeriesFill(int32_t s) { return chSeriesAt(chart, s)->styles.fill; }
};

TEST_F(ItemStyles, OneOverridePerPointReusedOnTheNextSet) {
    ChtArray *labels = &chart->labels_a;
    const uint16_t fill = SeriesFill(1);
    const uintptr_t own_colour = Query(fill, CHT_ELEM_FILL_COLOUR);
    ASSERT_EQ(chSetItemStyle(chart, 3, 1, fill, labels, CHT_ELEM_FILL_COLOUR, 40), 0);
    ASSERT_EQ(labels->count, 1u);
    ASSERT_EQ(chSetItemStyle(chart, 3, 1, fill, labels, CHT_ELEM_FILL_PATTERN, 5), 0);
    EXPECT_EQ(labels->count, 1u); // the same record, both attributes in it
    uint16_t style = 0;
    uint32_t index = 9;
    ASSERT_TRUE(chFindItemStyle(3, 1, labels, &style, &index));
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(Query(style, CHT_ELEM_FILL_COLOUR), 40u);
    EXPECT_EQ(Query(style, CHT_ELEM_FILL_PATTERN), 5u);
    // The series keeps its own style.
    EXPECT_EQ(SeriesFill(1), fill);
    EXPECT_EQ(Query(fill, CHT_ELEM_FILL_COLOUR), own_colour);
    // Another point or the same point of another series is another record.
    ASSERT_EQ(chSetItemStyle(chart, 4, 1, fill, labels, CHT_ELEM_FILL_COLOUR, 41), 0);
    ASSERT_EQ(chSetItemStyle(chart, 3, 2, SeriesFill(2), labels, CHT_ELEM_FILL_COLOUR, 42), 0);
    EXPECT_EQ(labels->count, 3u);
    EXPECT_FALSE(chFindItemStyle(5, 1, labels, &style, &index));
    EXPECT_EQ(index, 0u);
    // The point styles of the drawing find the override.
    uint16_t drawn = fill;
    EXPECT_EQ(chPointStyleFromRanges(chart, 2, 3, &drawn, nullptr, nullptr, true, nullptr), 0);
    EXPECT_EQ(Query(drawn, CHT_ELEM_FILL_COLOUR), 42u);
}

TEST_F(ItemStyles, RemovingByObjectOrItemKey) {
    ChtArray *labels = &chart->labels_b;
    // Series 1 gets points 0-2, series 2 points 0-2, series 1 points 3-5.
    const uint32_t keys[][2] = {{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 1}};
    for (const auto &k : keys)
        ASSERT_EQ(chSetItemStyle(chart, k[0], k[1], SeriesFill(int32_t(k[1])), labels, CHT_ELEM_FILL_COLOUR, 30), 0);
    ASSERT_EQ(labels->count, 9u);
    ChtLabelRecord last = {};
    EXPECT_EQ(chRemoveItemStyles(chart, 1, true, labels, &last), 6u);
    EXPECT_EQ(labels->count, 3u);
    EXPECT_EQ(last.object, 1u);
    EXPECT_EQ(last.item, 0u); // newest first: the oldest goes last
    for (uint32_t i = 0; i < labels->count; ++i)
        EXPECT_EQ(static_cast<ChtLabelRecord *>(chArrayAt(labels, i))->object, 2u);
    // By item key: point 1 of every object.
    EXPECT_EQ(chRemoveItemStyles(chart, 1, false, labels, nullptr), 1u);
    EXPECT_EQ(labels->count, 2u);
    EXPECT_EQ(chRemoveItemStyles(chart, 7, true, labels, &last), 0u);
}

TEST_F(ItemStyles, AFullLabelArrayAnswers333AndChangesNothing) {
    ChtArray *labels = &chart->labels_a;
    const uint16_t fill = SeriesFill(0);
    uint32_t n = 0;
    while (labels->count < chArrayCapacity(labels) || n == 0)
        ASSERT_EQ(chSetItemStyle(chart, n++, 0, fill, labels, CHT_ELEM_FILL_COLOUR, 33), 0);
    void *&mem = chModule().services.interfaces[0];
    void *kept = mem;
    mem = nullptr; // the heap has no more room
    EXPECT_EQ(chSetItemStyle(chart, n, 0, fill, labels, CHT_ELEM_FILL_COLOUR, 33), 333);
    mem = kept;
    EXPECT_EQ(labels->count, n);
    EXPECT_FALSE(chFindItemStyle(n, 0, labels, nullptr, nullptr));
}

TEST(CurrentStyle, StylesAreKeptByGroup) {
    struct Case {
        uint16_t style;
        int32_t result;
        ChtCurrentStyle after;
    };
    const ChtCurrentStyle start = {1, 2, 3, 4};
    const Case cases[] = {
        {0x0123, 0, {1, 2, 0x0123, 4}},           // text
        {0x1005, 0, {1, 0x1005, 3, 4}},           // line
        {0x2001, 0, {0x2001, 2, 3, 4}},           // fill
        {0x4002, 0, {0x4002, 0x4002, 3, 0x4002}}, // an area: line, marker and fill
        {0x3001, 4, start},                       // markers are not kept
        {0x5000, 6, start},                       // nor numbers above 0x4fff
        {0xF123, 16, start},
    };
    for (const Case &c : cases) {
        ChtCurrentStyle r = start;
        EXPECT_EQ(chRecordStyle(nullptr, &r, c.style), c.result) << std::hex << c.style;
        EXPECT_EQ(r.fill, c.after.fill) << std::hex << c.style;
        EXPECT_EQ(r.line, c.after.line) << std::hex << c.style;
        EXPECT_EQ(r.text, c.after.text) << std::hex << c.style;
        EXPECT_EQ(r.marker, c.after.marker) << std::hex << c.style;
    }
    // Without a record: the chart's.
    ChtInstance chart = {};
    EXPECT_EQ(chRecordStyle(&chart, nullptr, 0x2007), 0);
    EXPECT_EQ(chart.current_style.fill, 0x2007);
}

} // namespace

namespace {

class SelectionStyles : public ItemStyles {};

ChtObjectRecord Selected(uint8_t kind, int32_t object, int16_t item) {
    ChtObjectRecord r = {};
    r.kind = kind;
    r.index = object;
    r.item = item;
    return r;
}

} // namespace

TEST_F(SelectionStyles, SelectingGathersTheElementsStyles) {
    ASSERT_EQ(chEnableSeries(chart, 1, false, nullptr), CHT_OK);
    ChtSeriesRecord *s = chSeriesAt(chart, 1);
    ASSERT_NE(s, nullptr);
    // A whole bar series: its fill, then its edge, and its label text.
    ASSERT_EQ(chSelectSeries(1, -1, 0), 0);
    EXPECT_EQ(chart->current_style.fill, s->styles.fill);
    EXPECT_EQ(chart->current_style.line, s->styles.border_edge);
    EXPECT_EQ(chart->current_style.text, s->styles.label_text);
    // A point with its own style shows the override, not the series's edge.
    ASSERT_EQ(chSetItemStyle(chart, 2, 1, s->styles.fill, &chart->labels_b, CHT_ELEM_FILL_COLOUR, 50), 0);
    uint16_t own = 0;
    ASSERT_TRUE(chFindItemStyle(2, 1, &chart->labels_b, &own, nullptr));
    chart->current_style = {};
    ASSERT_EQ(chSelectElement(false, Selected(35, 1, 2)), 0);
    EXPECT_EQ(chart->current_style.fill, own);
    EXPECT_EQ(chart->current_style.line, 0);
    // An axis's major gridlines: a line style, kept by the redraw too.
    chart->current_style = {};
    chart->axis_shown[1] = 1;
    ASSERT_EQ(chSelectElement(false, Selected(48, 1, 0)), 0);
    EXPECT_EQ(chart->current_style.line, chart->axes[1].styles.major_grid);
    chart->current_style = {};
    EXPECT_EQ(chRedrawSelection(0, 0), 0);
    EXPECT_EQ(chart->current_style.line, 0);
    EXPECT_EQ(chRedrawSelection(1, 0), 0);
    EXPECT_EQ(chart->current_style.line, chart->axes[1].styles.major_grid);
}
