// Texts, links and data items of chart objects: the data item of an
// object's text and of its link, the objects of link slots, number formats
// by object, and the small helpers the property handlers share.
#include <gtest/gtest.h>

#include <cstring>

#include "chart/core/element_kinds.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/props/object_text_props.h"
#include "chart/store/object_formats.h"
#include "chart/tests/engine_fixture.h"

namespace {

uint32_t D(uint32_t type, uint32_t index, uint32_t item, uint32_t facet = 0) {
    return chMakeDesignator(type, index, item, facet);
}

class ObjectTexts : public charttest::CurrentOwnDataChart {
  protected:
    // A scatter chart whose series carry their own X values, with or
    // without the extra series of X values.
    void SeparateX(bool extra) {
        chart->kind = CHT_KIND_SCATTER;
        chart->stacking |= CHT_STACK_SEPARATE_X;
        ChtSeriesRecord *x = chSeriesAt(chart, CHT_SERIES_COUNT);
        ASSERT_NE(x, nullptr);
        x->has_data = extra ? 1 : 0;
    }
};

} // namespace

TEST_F(ObjectTexts, TextDataItemsByObject) {
    const struct {
        uint8_t kind;
        bool separate_x;
        uint32_t type, index, item;
        uint32_t data_item, cell;
    } cases[] = {
        {CHT_KIND_BARS, false, 1, 2, 0, 212, 0}, // title line 2
        {CHT_KIND_BARS, false, 1, 0, 0, 0, 0},   // the title as a whole has no text cell
        {CHT_KIND_BARS, false, 1, 4, 0, 0, 0},
        {CHT_KIND_BARS, false, 9, 3, 0, 216, 0}, // note line 3
        {CHT_KIND_BARS, false, 2, 1, 3, 124, 0}, // legend entry of series 3
        {CHT_KIND_BARS, false, 2, 1, 8191, 0, 0},
        {CHT_KIND_PIE, false, 2, 1, 3, 233, 4}, // a pie's legend: the category cells
        {CHT_KIND_PIE, false, 2, 1, 8191, 0, 0},
        {CHT_KIND_BARS, false, 2, 1, 30, 0, 0},
        {CHT_KIND_BARS, false, 7, 30, 0, 0, 0},
        {CHT_KIND_SCATTER, true, 2, 1, 2, 125, 0}, // pairs of series
        {CHT_KIND_SCATTER, true, 2, 0, 2, 0, 0},
        {CHT_KIND_SCATTER, false, 2, 1, 2, 123, 0},
        {CHT_KIND_BARS, false, 3, 0, 0, 231, 0}, // X axis title
        {CHT_KIND_BARS, false, 3, 1, 0, 232, 0},
        {CHT_KIND_BARS, false, 4, 3, 5, 237, 5}, // Y axis part 3, cell by item
        {CHT_KIND_BARS, false, 5, 0, 0, 239, 0},
        {CHT_KIND_BARS, false, 4, 2, 0, 0, 0},  // the axis line has no text
        {CHT_KIND_BARS, false, 7, 2, 4, 33, 4}, // labels of series 2
        {CHT_KIND_SCATTER, true, 7, 2, 4, 35, 4},
        {CHT_KIND_BARS, false, 64, 0, 0, 233, 0}, // radar axis
        {CHT_KIND_BARS, false, 25, 0, 0, 0, 0},   // pie titles
        {CHT_KIND_BARS, false, 8, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << '/' << c.index << '/' << c.item);
        chart->kind = c.kind;
        chart->stacking = c.separate_x ? CHT_STACK_SEPARATE_X : 0;
        const ChtTextItem t = chTextDataItem(chart, c.type, c.index, c.item);
        EXPECT_EQ(t.item, c.data_item);
        EXPECT_EQ(t.cell, c.cell);
    }
}

TEST_F(ObjectTexts, LinkDataItems) {
    const struct {
        uint32_t type, index, item, facet, data_item;
    } plain[] = {
        {6, 4, 0, 0, 5},       {6, 255, 0, 0, 226}, {6, 255, 0, 6, 219},  {6, 4, 0, 6, 35},    {6, 255, 0, 7, 233},
        {0, 0, 0, 6, 226},     {0, 0, 0, 7, 219},   {0, 0, 0, 0, 255},    {1, 0, 0, 0, 223},   {1, 3, 0, 0, 213},
        {9, 0, 0, 0, 218},     {9, 2, 0, 0, 215},   {3, 0, 0, 0, 231},    {4, 1, 0, 0, 236},   {5, 3, 0, 0, 241},
        {7, 255, 0, 0, 219},   {7, 3, 6, 0, 34},    {16, 255, 0, 0, 226}, {16, 2, 0, 0, 3},    {24, 1, 0, 0, 2},
        {25, 0, 8191, 0, 224}, {25, 1, 2, 0, 123},  {2, 0, 0, 0, 224},    {2, 255, 0, 0, 224}, {2, 1, 1, 0, 122},
        {13, 0, 0, 0, 233},
    };
    for (const auto &c : plain) {
        SCOPED_TRACE(testing::Message() << c.type << '/' << c.index << '/' << c.facet);
        EXPECT_EQ(chLinkDataItem(chart, c.type, c.index, c.item, c.facet), c.data_item);
    }
    // Scatter charts with X values per series: pairs of series, one item
    // fewer without the extra series of X values.
    SeparateX(true);
    EXPECT_EQ(chLinkDataItem(chart, 6, 4, 0, 0), 10u);
    EXPECT_EQ(chLinkDataItem(chart, 6, 4, 0, 7), 9u);
    SeparateX(false);
    EXPECT_EQ(chLinkDataItem(chart, 6, 4, 0, 0), 9u);
    EXPECT_EQ(chLinkDataItem(chart, 6, 4, 0, 7), 8u);
    // On a pie chart the legend's link is its entries'.
    chart->kind = CHT_KIND_PIE;
    chart->stacking = 0;
    EXPECT_EQ(chLinkDataItem(chart, 2, 0, 1, 0), 233u);
    // Pie labels: the category cells, or each pie's own labels when the pies
    // take their labels from ranges of their own.
    ASSERT_EQ(chGetPieSet(chart), 0);
    EXPECT_EQ(chLinkDataItem(chart, 13, 2, 3, 0), 233u);
    chPieSetOf(chart)->flags |= CHT_PIE_NAMES_PER_PIE;
    EXPECT_EQ(chLinkDataItem(chart, 13, 2, 3, 0), 34u);
    EXPECT_EQ(chLinkDataItem(chart, 10, 255, 0, 0), 31u);
    chart->kind = CHT_KIND_BARS;
    EXPECT_EQ(chLinkDataItem(chart, 13, 2, 3, 0), 233u);
}

TEST_F(ObjectTexts, LinkSlotsNameObjects) {
    const struct {
        uint32_t kind, index, designator;
    } cases[] = {
        {0, 0, D(0, 0, 0, 5)},
        {0, 9, D(0, 0, 0, 5)},
        {1, 0, D(0, 0, 0, 6)},
        {1, 3, D(6, 2, 8191)},
        {1, 31, 0},
        {2, 0, D(2, 0, 0)},
        {2, 2, D(2, 1, 1)},
        {3, 0, D(1, 0, 0)},
        {3, 3, D(1, 3, 0)},
        {3, 4, 0},
        {4, 1, D(3, 1, 0)},
        {4, 2, 0},
        {5, 0, D(3, 3, 0)},
        {5, 1, 0},
        {6, 1, D(4, 1, 0)},
        {7, 0, D(5, 0, 0)},
        {8, 2, D(9, 2, 0)},
        {8, 4, 0},
        {9, 0, D(0, 0, 0, 7)},
        {9, 1, D(7, 0, 8191)},
        {10, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << '/' << c.index);
        EXPECT_EQ(chLinkSlotDesignator(chart, c.kind, c.index), c.designator);
    }
    chart->kind = CHT_KIND_PIE;
    EXPECT_EQ(chLinkSlotDesignator(chart, 2, 0), D(25, 0, 8191));
    EXPECT_EQ(chLinkSlotDesignator(chart, 2, 3), D(25, 0, 2));
    // Only the value axes' part 3 takes no link.
    EXPECT_FALSE(chLinkApplicable(4, 3));
    EXPECT_FALSE(chLinkApplicable(5, 3));
    EXPECT_TRUE(chLinkApplicable(3, 3));
    EXPECT_TRUE(chLinkApplicable(4, 1));
    // No chart has an active link: overwriting an item proceeds.
    EXPECT_EQ(chConfirmDataItem(chart, 212), 1);
}

TEST_F(ObjectTexts, NumberFormatsByObjectAndChartKind) {
    const struct {
        uint32_t type, index;
        uint8_t kind;
        bool has;
    } cases[] = {
        {3, 1, CHT_KIND_SCATTER, true}, {3, 1, CHT_KIND_BARS, false},  {3, 2, CHT_KIND_SCATTER, false},
        {4, 255, CHT_KIND_BARS, true},  {5, 3, CHT_KIND_BARS, true},   {4, 0, CHT_KIND_BARS, false},
        {11, 0, CHT_KIND_PIE, true},    {11, 0, CHT_KIND_BARS, false}, {12, 0, CHT_KIND_PIE, false},
        {25, 0, CHT_KIND_PIE, true},    {16, 4, CHT_KIND_BARS, true},  {21, 0, CHT_KIND_BARS, true},
        {64, 1, CHT_KIND_RADAR, true},  {70, 1, CHT_KIND_BARS, false}, {64, 2, CHT_KIND_RADAR, false},
        {1, 0, CHT_KIND_BARS, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << '/' << c.index << '/' << int(c.kind));
        EXPECT_EQ(chHasNumberFormat(c.type, c.index, c.kind), c.has);
    }
    EXPECT_EQ(chNumberFormatOf(chart, 3), &chart->axes[0].scale.label_format);
    EXPECT_EQ(chNumberFormatOf(chart, 5), &chart->axes[2].scale.label_format);
    EXPECT_EQ(chNumberFormatOf(chart, 21), &chart->series_draw.total_format);
    EXPECT_EQ(chNumberFormatOf(chart, 1), &chart->axes[1].scale.label_format);
}

TEST_F(ObjectTexts, TextLinesCellLengthsAndGridBits) {
    const struct {
        const char *text;
        uint32_t lines;
    } texts[] = {{"", 0},         {"one", 0},  {"one\r\ntwo", 1}, {"a\rb\nc\vd\fe", 4},
                 {"\r\n\r\n", 2}, {"\n\r", 2}, {"a\r\r\nb", 2}};
    for (const auto &t : texts) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(chCountTextLines(t.text), t.lines);
    }
    EXPECT_EQ(chCountTextLines(nullptr), 0u);

    ASSERT_EQ(chSheetSetCellNumber(chart->data_sheet, 1, 1, 1500.0), 1);
    EXPECT_EQ(chCellTextLength(chart->data_sheet, 1, 1), 4u);
    EXPECT_EQ(chCellTextLength(chart->data_sheet, 1, 2), 0u);
    EXPECT_EQ(chCellTextLength(nullptr, 1, 1), 0u);

    const struct {
        uint32_t type, index, mask;
    } masks[] = {{17, 0, 0x4000}, {17, 1, 0x2000}, {17, 2, 0},  {18, 0, 2048}, {18, 3, 256},
                 {18, 4, 0},      {19, 7, 0x8000}, {20, 0, 64}, {20, 1, 128},  {16, 0, 0}};
    for (const auto &m : masks) {
        SCOPED_TRACE(testing::Message() << m.type << '/' << m.index);
        EXPECT_EQ(chGridMask(m.type, m.index), m.mask);
    }

    EXPECT_EQ(chSeriesRecord(chart, D(6, 2, 8191)), chSeriesAt(chart, 2));
    EXPECT_EQ(chSeriesRecord(chart, D(16, 1, 0)), chSeriesAt(chart, 1));
    EXPECT_EQ(chSeriesRecord(chart, D(6, 30, 8191)), nullptr);
    EXPECT_EQ(chSeriesRecord(chart, D(1, 2, 0)), nullptr);
}

TEST_F(ObjectTexts, TheStyleDirectory) {
    char out[CHT_STYLE_PATH_BYTES] = "";
    std::strcpy(chart->style_settings.file_path, "/tmp/charts/styles/bars.sty");
    ASSERT_NE(chStyleDirectory(chart, out, sizeof out), nullptr);
    EXPECT_STREQ(out, "/tmp/charts/styles/");
    // Too small a buffer, or a name without a directory: none.
    EXPECT_EQ(chStyleDirectory(chart, out, 8), nullptr);
    std::strcpy(chart->style_settings.file_path, "bars.sty");
    EXPECT_EQ(chStyleDirectory(chart, out, sizeof out), nullptr);
}

// An axis's format follows the data until cleared; other objects have no
// such bit. The box flags of the boxed objects, none for the others.
TEST_F(ObjectTexts, FormatFollowsDataAndBoxFlags) {
    constexpr uint8_t kFollows = 0x20;
    for (auto &axis : chart->axes)
        axis.attr[0] = 0xFF;
    chClearFormatAuto(chart, ChtObjYAxis);
    chClearFormatAuto(chart, ChtObjSeries);
    chClearFormatAuto(chart, ChtObjZAxis);
    EXPECT_EQ(chart->axes[0].attr[0], 0xFF);
    EXPECT_EQ(chart->axes[1].attr[0], 0xFF & ~kFollows);
    EXPECT_EQ(chart->axes[2].attr[0], 0xFF);

    const struct {
        uint32_t type;
        uint8_t *flags;
    } cases[] = {{ChtObjTitle, &chart->title_placement},
                 {ChtObjLegend, &chart->legend_placement},
                 {ChtObjPlot, &chart->plot_placement},
                 {ChtObjNote, &chart->note_placement},
                 {ChtObjSeries, nullptr},
                 {ChtObjTable, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(chObjectFlags(chart, D(c.type, 0, 8191)), c.flags);
    }
    // 255: the selection's object.
    chart->selected_kind = ChtObjNote;
    EXPECT_EQ(chObjectFlags(chart, 255), &chart->note_placement);
}
