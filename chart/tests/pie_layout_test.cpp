// Pie sets and the pie layout on a memory DC: records rebuilt from the data
// (the slice limit and the other slice, exploded colour numbers, empty
// pies), texts made from templates, slice angles and crossing markers, the
// grid of several pies, relative sizes, the doughnut hole, and the one
// conversion of infinite factors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "chart/core/data_items.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/pie_labels.h"
#include "chart/layout/pie_layout.h"
#include "chart/layout/series_records.h"
#include "chart/tests/drawing_fixture.h"
#include "chart/tests/pie_fixture.h"

namespace {

using charttest::PieChart;

TEST_F(PieChart, FortyFiveValuesShowThirtyNineSlicesAndTheOtherSlice) {
    std::vector<double> values;
    for (int i = 1; i <= 45; ++i)
        values.push_back(i);
    Series(0, values);
    ASSERT_EQ(chRebuildPies(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    ASSERT_EQ(set->record_count, 1);
    ChtPieRecord &r = set->records[0];
    EXPECT_EQ(r.slice_count, 40);
    EXPECT_TRUE(r.flags & CHT_PIE_REC_OTHER);
    ChtPieIteration it;
    ASSERT_EQ(chOpenPieIteration(chart, 0, &it, CHT_PIE_ITER_NAME), 0);
    ChtPieSlice s;
    std::vector<ChtPieSlice> got;
    while (chNextPieSlice(&it, &s))
        got.push_back(s);
    chClosePieIteration(&it);
    ASSERT_EQ(got.size(), 40u);
    EXPECT_DOUBLE_EQ(got[38].value, 39.0);
    EXPECT_TRUE(got.back().flags & CHT_SV_OTHER);
    EXPECT_DOUBLE_EQ(got.back().value, 40 + 41 + 42 + 43 + 44 + 45);
    // Six values merged: the default template with 6 in the pattern's place.
    EXPECT_STREQ(got.back().name, "Other (6)");
    // A slice without a category name takes the label format.
    EXPECT_STREQ(got[2].name, "Slice 3");
}

TEST_F(PieChart, ColourNumbersMarkExplodedSlicesAndEmptyPiesHaveNoSlices) {
    struct Case {
        double cell;
        int16_t colour;
        uint8_t flags;
    } cases[] = {
        {103, 3, CHT_SV_EXPLODED}, {3, 3, 0}, {15, 0, CHT_SV_NO_COLOUR}, {-2, -1, 0}, {117, 2, CHT_SV_EXPLODED}};
    for (const Case &c : cases) {
        uint8_t flags = 0;
        EXPECT_EQ(chSliceColourNumber(c.cell, &flags), c.colour) << c.cell;
        EXPECT_EQ(flags, c.flags) << c.cell;
    }
    Series(0, {10, 20, 30});
    Series(1, {0, -4, 0});
    chart->variant = 14; // several pies
    ASSERT_EQ(chRebuildPies(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    ASSERT_EQ(set->record_count, 2);
    const ChtPieRecord &b = set->records[1];
    EXPECT_TRUE(b.flags & CHT_PIE_REC_EMPTY);
    EXPECT_EQ(b.slice_count, 0);
    EXPECT_TRUE(b.hidden & CHT_PIE_NOT_SHOWN);
    EXPECT_EQ(set->pie_count, 1);
    // An exploded slice takes the set's explosion unless it has its own.
    set->explosion = 30;
    set->records[0].values[1].flags |= CHT_SV_EXPLODED;
    ASSERT_EQ(chSetSliceExplosion(set, 0, 2, 12), 0);
    ASSERT_EQ(chSliceAngles(chart, set, &set->records[0]), 0);
    EXPECT_EQ(set->records[0].slices[0].explosion, 0);
    EXPECT_EQ(set->records[0].slices[1].explosion, 30);
    EXPECT_EQ(set->records[0].slices[2].explosion, 12);
    EXPECT_TRUE(set->records[0].marks & CHT_PIE_EXPLODED);
}

// The points an iteration of a mode delivers, with their slice records.
std::vector<std::pair<int32_t, int32_t>> Delivered(ChtInstance *chart, uint32_t mode, double *other = nullptr) {
    std::vector<std::pair<int32_t, int32_t>> out;
    ChtPieIteration it;
    if (chOpenPieIteration(chart, 0, &it, mode) != 0)
        return out;
    ChtPieSlice s;
    while (chNextPieSlice(&it, &s)) {
        out.push_back({s.point, s.ordinal});
        if (other && (s.flags & CHT_SV_OTHER))
            *other = s.value;
    }
    chClosePieIteration(&it);
    return out;
}

TEST_F(PieChart, IterationModesDeliverHiddenSlicesAndCellsWithoutSlices) {
    using P = std::vector<std::pair<int32_t, int32_t>>;
    const uint32_t hidden = CHT_PIE_ITER_HIDDEN, excluded = CHT_PIE_ITER_EXCLUDED;
    struct Case {
        uint32_t sort, mode;
        P points; // (point, slice record)
    } cases[] = {
        {0, 0, {{0, 0}, {5, 2}}},
        {0, hidden, {{0, 0}, {4, 1}, {5, 2}}},
        {0, excluded, {{0, 0}, {1, -1}, {2, -1}, {3, -1}, {5, 2}}},
        {0, hidden | excluded, {{0, 0}, {1, -1}, {2, -1}, {3, -1}, {4, 1}, {5, 2}}},
        // Sorted by value: the cells without a slice follow in data order.
        {3, 0, {{5, 0}, {0, 2}}},
        {3, hidden, {{5, 0}, {4, 1}, {0, 2}}},
        {3, hidden | excluded, {{5, 0}, {4, 1}, {0, 2}, {1, -1}, {2, -1}, {3, -1}}},
    };
    // A text cell (missing), zero, negative, and point 4 hidden by its option.
    Series(0, {10, 1, 0, -5, 20, 30});
    chSheetSetCellText(chart->data_sheet, 1, 2, "n/a", 1);
    ASSERT_EQ(chGetPieSet(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    ASSERT_EQ(chSetSliceLabelOption(set, 0, 4, CHT_SLICE_LBL_HIDDEN, -2, 0), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE("sort " + std::to_string(c.sort) + " mode " + std::to_string(c.mode));
        set->flags = (set->flags & ~CHT_PIE_SORT_MASK) | c.sort;
        chMarkPiesStale(chart, CHT_PIE_STALE_ALL);
        ASSERT_EQ(chRebuildPies(chart), 0);
        EXPECT_EQ(set->records[0].slice_count, 3);
        EXPECT_EQ(Delivered(chart, c.mode), c.points);
        EXPECT_EQ(chPieSliceCount(chart, 0, c.mode), int32_t(c.points.size()));
    }
    EXPECT_EQ(chPieSliceCount(chart, 7, 0), 0);
    // With a limit of one slice the other slice ends the slices; a merged
    // value is never delivered on its own, a cell without value still is.
    Series(0, {10, 0, 20, 30});
    set->slice_limit = 1;
    for (uint32_t sort : {0u, 3u}) {
        set->flags = (set->flags & ~CHT_PIE_SORT_MASK) | sort;
        chMarkPiesStale(chart, CHT_PIE_STALE_ALL);
        ASSERT_EQ(chRebuildPies(chart), 0);
        double other = 0;
        const P got = Delivered(chart, excluded, &other);
        const P want = sort == 0 ? P{{0, 0}, {1, -1}, {2, 1}} : P{{3, 0}, {2, 1}, {1, -1}};
        EXPECT_EQ(got, want) << sort;
        EXPECT_DOUBLE_EQ(other, sort == 0 ? 50.0 : 30.0) << sort;
    }
}

TEST_F(PieChart, LabelTextsNameEachSliceOrNumberIt) {
    Series(0, {5, 6, 7});
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_CATEGORIES, 1, "  East  ", 1);
    ASSERT_EQ(chRebuildPies(chart), 0);
    char *texts[3] = {};
    ASSERT_EQ(chPieLabelTexts(chart, 0, 3, texts), 0);
    EXPECT_STREQ(texts[0], "East");
    EXPECT_STREQ(texts[1], "Slice 2");
    EXPECT_STREQ(texts[2], "Slice 3");
    chFreePieLabelTexts(texts, 3);
    EXPECT_EQ(chPieLabelTexts(chart, 7, 3, texts), CHT_PIE_NO_SUCH);
    // Without memory nothing is left allocated.
    chFailPieAllocAfter(1);
    EXPECT_EQ(chPieLabelTexts(chart, 0, 3, texts), CHT_PIE_NO_MEMORY);
    chFailPieAllocAfter(-1);
    EXPECT_EQ(texts[0], nullptr);
    // A slice's box: a quarter from twelve to three o'clock, and one over six.
    ChtSliceRecord s = {};
    s.start = 0;
    s.sweep = 900;
    const ChtRect32 q = chSliceEdgeBox(&s, 100, 50);
    EXPECT_EQ(q.left, 0);
    EXPECT_EQ(q.top, -50);
    EXPECT_EQ(q.right, 100);
    EXPECT_EQ(q.bottom, 0);
    s.start = 1500;
    s.sweep = 600;
    const ChtRect32 b = chSliceEdgeBox(&s, 100, 50);
    EXPECT_EQ(b.bottom, 50);
    EXPECT_EQ(b.top, 0);
    EXPECT_LT(b.left, 0);
    EXPECT_GT(b.right, 0);
}

TEST_F(PieChart, TemplatesTakeMagnitudeWordsAndNeverGrowPastTheLimit) {
    ASSERT_EQ(chGetPieSet(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    char out[300];
    EXPECT_EQ(chSubstituteTemplate(set, "Total: <value>", 1500, out, sizeof out), 1);
    EXPECT_STREQ(out, "Total: 1.5 K");
    EXPECT_EQ(chSubstituteTemplate(set, "<value> of it", 6, out, sizeof out), 1);
    EXPECT_STREQ(out, "6 of it");
    // A template without the pattern, or one that would become too long,
    // stays as it was.
    EXPECT_EQ(chSubstituteTemplate(set, "no pattern", 6, out, sizeof out), 0);
    EXPECT_STREQ(out, "no pattern");
    const std::string longer = std::string(250, 'x') + "<value>";
    EXPECT_EQ(chSubstituteTemplate(set, longer.c_str(), 123456, out, sizeof out), 0);
    EXPECT_LE(std::strlen(out), CHT_PIE_TEXT_MAX);
    char text[300] = "abc";
    chParenthesise(text, sizeof text);
    EXPECT_STREQ(text, "(abc)");
}

TEST_F(PieChart, OptionListsMergeAndRefuseKeysOutsideThePies) {
    ASSERT_EQ(chGetPieSet(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    const uint16_t styles[3] = {0, 7, 0};
    EXPECT_EQ(chSetSliceOption(set, CHT_PIE_EVERY, CHT_SLICE_EVERY, CHT_SLICE_OPT_NO_TEXT, nullptr), 0);
    EXPECT_EQ(chSetSliceOption(set, 0, 2, CHT_SLICE_OPT_VALUE_STYLE, styles), 0);
    EXPECT_EQ(chSetSliceOption(set, 0, 2, CHT_SLICE_OPT_NO_VALUE, nullptr), 0);
    const ChtSliceOption m = chMergedSliceOption(set, 0, 2);
    EXPECT_EQ(m.flags, CHT_SLICE_OPT_NO_TEXT | CHT_SLICE_OPT_VALUE_STYLE | CHT_SLICE_OPT_NO_VALUE);
    EXPECT_EQ(m.values[1], 7);
    EXPECT_EQ(set->slice_options.count, 2u);
    EXPECT_EQ(chSetSliceOption(set, 30, 0, 1, styles), 2);
    EXPECT_EQ(chSetSliceOption(set, 0, 0x2000, 1, styles), 2);
    EXPECT_EQ(chSetPieOption(set, 31, CHT_PIE_OPT_HIDDEN, 0, 0), 2);
    EXPECT_EQ(set->slice_options.count, 2u);
    chClearSliceOption(set, 0, 2, CHT_SLICE_OPT_VALUE_STYLE | CHT_SLICE_OPT_NO_VALUE);
    EXPECT_EQ(set->slice_options.count, 1u);
    // A pie's own slice limit.
    Series(0, {5, 4, 3, 2, 1});
    ASSERT_EQ(chSetPieOption(set, 0, CHT_PIE_OPT_LIMIT, 2, 0), 0);
    ASSERT_EQ(chRebuildPies(chart), 0);
    EXPECT_EQ(set->records[0].slice_count, 3);
    EXPECT_EQ(chSliceLabelDistance(set, 0, 1, false), 25);
    ASSERT_EQ(chSetSliceLabelOption(set, 0, 1, CHT_SLICE_LBL_DISTANCE, -2, 90), 0);
    EXPECT_EQ(chSliceLabelDistance(set, 0, 1, false), 90);
}

TEST_F(PieChart, ANewPieSetTakesTheXAxisTextStylesAndDefaultTemplates) {
    chart->axes[0].styles.label_text = 0x0012;
    chart->axes[0].styles.subtitle_text = 0x0034;
    ASSERT_EQ(chGetPieSet(chart), 0);
    const ChtPieSet *set = chPieSetOf(chart);
    EXPECT_EQ(set->title_styles[0], 0x0012);
    EXPECT_EQ(set->title_styles[1], 0x0012);
    for (uint16_t style : set->label_styles)
        EXPECT_EQ(style, 0x0034);
    EXPECT_EQ(set->slice_limit, 39);
    EXPECT_EQ(set->elevation, 30);
    EXPECT_EQ(set->depth, 25);
    EXPECT_EQ(set->state, CHT_PIE_STALE_ALL);
    char text[64];
    chItemText(chart, CHT_ITEM_PIE_OTHER_TEMPLATE, text, sizeof text);
    EXPECT_STREQ(text, "Other (<value>)");
    chItemText(chart, CHT_ITEM_PIE_TOTAL_TEMPLATE, text, sizeof text);
    EXPECT_STREQ(text, "Total: <value>");
    // Made again by the default-style set-up of the chart.
    chart->axes[0].styles.label_text = 0x0056;
    chPieSetTextStyles(chart, chPieSetOf(chart));
    EXPECT_EQ(set->title_styles[1], 0x0056);
}

TEST_F(PieChart, ConversionOfFactorsGivesZeroForWhatIsNoNumber) {
    EXPECT_EQ(chPieInt(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(chPieInt(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(chPieInt(std::nan("")), 0);
    EXPECT_EQ(chPieInt(4294967296.0), 0);
    EXPECT_EQ(chPieInt(-12.9), -12);
    EXPECT_EQ(chPieInt(4294967295.0), -1); // the 32-bit pattern of the largest allowed
    // A zero sweep gives no fit distance; a zero-sized block none either.
    ChtSliceRecord slice = {};
    slice.start = 100;
    slice.sweep = 0;
    const ChtPoint32 sizes[1] = {{400, 200}};
    ASSERT_EQ(chGetPieSet(chart), 0);
    chInsideFit(chart, chPieSetOf(chart), &slice, 1, sizes);
    EXPECT_EQ(slice.fit[0], 0);
}

TEST_F(PieChart, SliceAnglesRunClockwiseOrCounterclockwiseFromTheStart) {
    Series(0, {25, 25, 50});
    ASSERT_EQ(chRebuildPies(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    ChtPieRecord &r = set->records[0];
    ASSERT_EQ(chSliceAngles(chart, set, &r), 0);
    EXPECT_EQ(r.slices[0].start, 0);
    EXPECT_EQ(r.slices[0].sweep, 900);
    EXPECT_EQ(r.slices[1].start, 900);
    EXPECT_EQ(r.slices[2].start, 1800);
    EXPECT_EQ(r.slices[2].middle, 2700);
    EXPECT_EQ(r.first_right, 0);
    EXPECT_EQ(r.last_left, 2);
    // Counterclockwise from 0: the first slice ends at three o'clock.
    set->flags |= CHT_PIE_COUNTERCLOCKWISE;
    ASSERT_EQ(chSliceAngles(chart, set, &r), 0);
    EXPECT_EQ(r.slices[0].start, 0);
    EXPECT_EQ(r.slices[0].start + r.slices[0].sweep, 900);
    EXPECT_EQ(r.slices[1].start, 3600 - 900);
    EXPECT_EQ(r.slices[2].start, 900);
    // A start angle of 200 degrees over a slice of 260: it runs over twelve
    // o'clock and ends at 100 degrees.
    set->flags &= ~CHT_PIE_COUNTERCLOCKWISE;
    Series(0, {260, 100});
    ASSERT_EQ(chRebuildPies(chart), 0);
    set->start_angle = 200;
    ChtPieRecord &t = set->records[0];
    ASSERT_EQ(chSliceAngles(chart, set, &t), 0);
    EXPECT_EQ(t.slices[0].start, 2000);
    EXPECT_EQ(t.slices[0].sweep, 2600);
    EXPECT_EQ(t.crossing_360, 0);
    EXPECT_EQ(t.crossing_180, 1); // 100 to 200 degrees
}

TEST_F(PieChart, APieThatCannotBeRebuiltKeepsItsOldSlices) {
    Series(0, {1, 2, 3});
    ASSERT_EQ(chRebuildPies(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    Series(0, {1, 2, 3, 4, 5});
    for (int32_t n = 0; n < 5; ++n) {
        chFailPieAllocAfter(n);
        const int32_t rc = chRebuildPies(chart);
        chFailPieAllocAfter(-1);
        if (rc == 0)
            break;
        EXPECT_EQ(rc, CHT_PIE_NO_MEMORY);
        ASSERT_EQ(set->record_count, 1);
        EXPECT_EQ(set->records[0].slice_count, 3) << n;
        EXPECT_TRUE(set->state & CHT_PIE_STALE_RECORDS);
    }
    ASSERT_EQ(chRebuildPies(chart), 0);
    EXPECT_EQ(set->records[0].slice_count, 5);
    EXPECT_FALSE(set->state & CHT_PIE_STALE_RECORDS);
}

TEST_F(PieChart, APieWithTotalZeroOrNoVisiblePieLaysOutNothing) {
    chart->variant = 13;
    Series(0, {0, 0});
    EXPECT_EQ(chLayoutPies(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->pie_count, 0);
    EXPECT_EQ(set->state & 0x06, 0);
}

TEST_F(PieChart, SevenPiesTryOnlyRowCountsThatChangeTheColumns) {
    ChtPieGridInput in = {};
    in.count = 7;
    in.width = 7200;
    in.height = 5400;
    int32_t tried[30], count = 0;
    in.tried = tried;
    in.tried_count = &count;
    const int32_t rows = chChoosePieGrid(in);
    std::vector<int32_t> columns;
    for (int32_t i = 0; i < count; ++i)
        columns.push_back((7 + tried[i] - 1) / tried[i]);
    EXPECT_EQ(std::vector<int32_t>(tried, tried + count), (std::vector<int32_t>{1, 2, 3, 4, 7}));
    EXPECT_EQ(columns, (std::vector<int32_t>{7, 4, 3, 2, 1}));
    EXPECT_GE(rows, 1);
    // By hand: 4 rows for 6 pies would leave a row empty; 3 remain.
    EXPECT_EQ(chValidPieRows(6, 4), 3);
    EXPECT_EQ(chValidPieRows(6, 5), 3);
    EXPECT_EQ(chValidPieRows(6, 9), 6); // six rows of one
    EXPECT_EQ(chValidPieRows(6, 2), 2);
    EXPECT_EQ(chValidPieRows(7, 3), 3);
}

TEST_F(PieChart, SevenPiesInThreeRowsCentreTheLastOne) {
    chart->variant = 14;
    for (int s = 0; s < 7; ++s)
        Series(s, {1, 2, 3});
    ASSERT_EQ(chGetPieSet(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    set->flags |= CHT_PIE_MANUAL_ROWS;
    set->row_count = 3;
    ASSERT_EQ(chLayoutPies(chart), 0);
    EXPECT_EQ(set->rows, 3);
    EXPECT_EQ(set->columns, 3);
    const ChtPieRecord &middle = set->records[4], &last = set->records[6];
    EXPECT_EQ(last.cell.left, middle.cell.left);
    EXPECT_GT(last.cell.top, middle.cell.top);
    // Every pie the same size; one pie is never scaled.
    EXPECT_EQ(set->records[0].radius_x, last.radius_x);
    EXPECT_GT(last.radius_x, 0);
}

TEST_F(PieChart, ScalingByAreaCutsThePieBeyondFiveTimesTheSmallest) {
    chart->variant = 14;
    Series(0, {1});
    Series(1, {100});
    ASSERT_EQ(chGetPieSet(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    set->flags |= CHT_PIE_SCALE_AREA;
    ASSERT_EQ(chLayoutPies(chart), 0);
    EXPECT_EQ(set->records[0].size, 512);
    EXPECT_EQ(set->records[1].size, 2560);
    EXPECT_TRUE(set->records[1].marks & CHT_PIE_CUT);
    EXPECT_FALSE(set->records[0].marks & CHT_PIE_CUT);
    EXPECT_EQ(set->flags & CHT_PIE_SCALE_AREA, CHT_PIE_SCALE_AREA); // the setting stays
    EXPECT_GT(set->records[1].radius_x, set->records[0].radius_x);
    // One pie: not scaled (the same radius as without the setting), the
    // setting kept.
    chart->variant = 13;
    ASSERT_EQ(chLayoutPies(chart), 0);
    EXPECT_EQ(set->record_count, 1);
    EXPECT_EQ(set->flags & CHT_PIE_SCALE_AREA, CHT_PIE_SCALE_AREA);
    const int32_t scaled = set->records[0].radius_x;
    set->flags &= ~CHT_PIE_SCALE_AREA;
    ASSERT_EQ(chLayoutPies(chart), 0);
    EXPECT_EQ(set->records[0].radius_x, scaled);
    EXPECT_FALSE(set->records[0].marks & CHT_PIE_CUT);
}

TEST_F(PieChart, DoughnutHoleFollowsTheCentredTitles) {
    chart->variant = 41;
    Series(0, {1, 2, 3});
    ASSERT_EQ(chGetPieSet(chart), 0);
    ChtPieSet *set = chPieSetOf(chart);
    ASSERT_EQ(chLayoutPies(chart), 0);
    EXPECT_DOUBLE_EQ(chDoughnutHoleRatio(), 3.0);
    // A centred title far wider than the hole: the ratio bottoms out at 2.
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_SERIES_NAMES, 0,
                       "A very long doughnut title that is far wider than any hole could be", 1);
    set->flags |= CHT_PIE_TITLES | CHT_PIE_TITLES_CENTRED;
    ASSERT_EQ(chLayoutPies(chart), 0);
    EXPECT_DOUBLE_EQ(chDoughnutHoleRatio(), 2.0);
}

} // namespace
