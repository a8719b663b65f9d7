// Slice labels: line arrangements, label texts (percent in parentheses,
// values too wide becoming asterisks), inside fits and anchors (narrow
// slices, wide slices, doughnuts, a zero radius), outside labels standing
// on, hanging from or centred on their anchors and pushed apart, the label
// distance, and label fonts shrunk when the grid is crowded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/store/object_formats.h"
#include "chart/style/default_styles.h"
#include "chart/draw/series_points.h"
#include "chart/layout/pie_labels.h"
#include "chart/layout/pie_layout.h"
#include "chart/model/designator.h"
#include "chart/props/object_text_props.h"
#include "chart/tests/pie_fixture.h"
#include "zglo11/zglo11_elements.h"

namespace {

class PieLabels : public charttest::PieChart {
  protected:
    // A pie of the values with its records and angles, radius r (twips).
    ChtPieRecord &Pie(const std::vector<double> &values, int32_t start_angle = 0, int32_t r = 2000) {
        Series(0, values);
        EXPECT_EQ(chGetPieSet(chart), 0);
        set = chPieSetOf(chart);
        set->start_angle = start_angle;
        EXPECT_EQ(chRebuildPies(chart), 0);
        ChtPieRecord &pie = set->records[0];
        EXPECT_EQ(chSliceAngles(chart, set, &pie), 0);
        pie.radius_x = pie.radius_y = r;
        return pie;
    }
    // Measures: every kind with ascent 160 and descent 40, blanks of 50.
    static ChtLabelFontMeasures Measures() {
        ChtLabelFontMeasures m = {};
        for (int k = 0; k < 3; ++k) {
            m.font[k][0] = 160;
            m.font[k][1] = 40;
            m.font[k][3] = 20;
            m.blank[k] = 50;
        }
        return m;
    }
    void Sizes(ChtPieRecord &pie, ChtPoint32 text, ChtPoint32 value = {0, 0}, ChtPoint32 percent = {0, 0}) {
        for (int32_t k = 0; k < pie.slice_count; ++k) {
            pie.slices[k].sizes[0] = text;
            pie.slices[k].sizes[1] = value;
            pie.slices[k].sizes[2] = percent;
        }
    }
    ChtRect32 Block(const ChtSliceRecord &s, uint8_t kinds) {
        const ChtPoint32 size = chMeasureLabelBlock(set, &s, kinds, Measures(), nullptr);
        return chLabelBlockRect(s.middle, s.flags, s.outside.x, s.outside.y, size.x, size.y);
    }
    ChtPieSet *set = nullptr;
};

TEST_F(PieLabels, KindsAreArrangedInLinesAndInsideArrangementsDropTheTextFirst) {
    ASSERT_EQ(chGetPieSet(chart), 0);
    set = chPieSetOf(chart);
    ChtLabelArrangement a[3];
    ASSERT_EQ(chLabelArrangements(set, CHT_PIE_LABEL_KINDS, a), 3);
    EXPECT_EQ(a[0].kinds, CHT_PIE_LABEL_PERCENT);
    EXPECT_EQ(a[1].kinds, CHT_PIE_LABEL_VALUE | CHT_PIE_LABEL_PERCENT);
    EXPECT_EQ(a[2].kinds, CHT_PIE_LABEL_KINDS);
    EXPECT_EQ(a[2].lines, 3);
    // With the percent joining a single line: text and percent on one line,
    // value and percent too, all three still on three.
    set->flags |= CHT_PIE_PERCENT_JOINS;
    ChtLabelArrangement one;
    chArrangeLabelLines(set, CHT_PIE_LABEL_TEXT | CHT_PIE_LABEL_PERCENT, &one);
    EXPECT_EQ(one.lines, 1);
    EXPECT_EQ(one.line_kinds[0], CHT_PIE_LABEL_TEXT | CHT_PIE_LABEL_PERCENT);
    chArrangeLabelLines(set, CHT_PIE_LABEL_KINDS, &one);
    EXPECT_EQ(one.lines, 3);
    // The block of text and percent on one line: the percent after a blank.
    ChtSliceRecord s = {};
    s.sizes[0] = {600, 200};
    s.sizes[2] = {300, 200};
    ChtRect32 boxes[3] = {};
    const ChtPoint32 size = chMeasureLabelBlock(set, &s, CHT_PIE_LABEL_TEXT | CHT_PIE_LABEL_PERCENT, Measures(), boxes);
    EXPECT_EQ(size.x, 600 + 50 + 300);
    EXPECT_EQ(size.y, 200);
    EXPECT_EQ(boxes[2].left, 650);
}

TEST_F(PieLabels, PercentTextsAndValuesTooWideForTheirRoom) {
    ChtPieRecord &pie = Pie({25, 75});
    chart->pie_label_flags = CHT_PIE_LABEL_KINDS;
    ChtPieSlice slice = {};
    slice.value = 25;
    std::strcpy(slice.name, "North");
    const uint16_t styles[3] = {set->label_styles[0], set->label_styles[1], set->label_styles[2]};
    char text[CHT_LABEL_TEXT_BYTES], value[CHT_LABEL_TEXT_BYTES], percent[CHT_LABEL_TEXT_BYTES];
    chSliceLabelTexts(chart, set, &pie, slice, styles, 100000, text, value, percent);
    EXPECT_STREQ(text, "North");
    EXPECT_STREQ(value, "25");
    EXPECT_STREQ(percent, "25.0%");
    set->flags |= CHT_PIE_PERCENT_JOINS;
    chSliceLabelTexts(chart, set, &pie, slice, styles, 100000, text, value, percent);
    EXPECT_STREQ(percent, "(25.0%)");
    // A value wider than a quarter of the room becomes asterisks, with the
    // parentheses of its format kept at its ends.
    slice.value = 123456789.0;
    chSliceLabelTexts(chart, set, &pie, slice, styles, 400, text, value, percent);
    ASSERT_GT(std::strlen(value), 0u);
    EXPECT_EQ(std::string(value), std::string(std::strlen(value), '*'));
    chNumberFormatOf(chart, ChtObjPieValueLabels)->parentheses = 1; // the value labels' format
    chSliceLabelTexts(chart, set, &pie, slice, styles, 1200, text, value, percent);
    const size_t n = std::strlen(value);
    ASSERT_GT(n, 2u);
    EXPECT_EQ(value[0], '(');
    EXPECT_EQ(value[n - 1], ')');
    // A slice's options leave its value empty unless the selection's index is 255.
    ASSERT_EQ(chSetSliceOption(set, 0, 0, CHT_SLICE_OPT_NO_VALUE, nullptr), 0);
    slice.value = 25;
    slice.point = 0;
    chart->selection[0] = 3;
    chSliceLabelTexts(chart, set, &pie, slice, styles, 100000, text, value, percent);
    EXPECT_STREQ(value, "");
    EXPECT_STREQ(text, "North");
    chart->selection[0] = 0xFF;
    chSliceLabelTexts(chart, set, &pie, slice, styles, 100000, text, value, percent);
    EXPECT_STRNE(value, "");
    // A long slice name is cut to the label's size.
    std::memset(slice.name, 'x', sizeof slice.name - 1);
    slice.name[sizeof slice.name - 1] = 0;
    chSliceLabelTexts(chart, set, &pie, slice, styles, 100000, text, value, percent);
    EXPECT_EQ(std::strlen(text), CHT_LABEL_TEXT_BYTES - 1);
}

TEST_F(PieLabels, InsideLabelsFitTheirSliceOrMoveOut) {
    // A wide and a narrow slice with all three kinds inside.
    ChtPieRecord &pie = Pie({99, 1});
    chart->pie_label_flags = CHT_PIE_LABEL_KINDS;
    set->flags |= CHT_PIE_TEXT_INSIDE | CHT_PIE_VALUE_INSIDE | CHT_PIE_PERCENT_INSIDE;
    Sizes(pie, {500, 200}, {300, 200}, {300, 200});
    ChtLabelArrangement a[3];
    const int32_t n = chLabelArrangements(set, CHT_PIE_LABEL_KINDS, a);
    chFitInsideLabels(chart, set, &pie, Measures(), n, a);
    chPlaceInsideLabels(chart, set, n, a);
    EXPECT_EQ(chSliceLabelKinds(chart, &pie.slices[0], false), CHT_PIE_LABEL_KINDS);
    EXPECT_EQ(chSliceLabelKinds(chart, &pie.slices[1], false), 0);
    EXPECT_EQ(chSliceLabelKinds(chart, &pie.slices[1], true), CHT_PIE_LABEL_KINDS);
    // The wide slice (356 degrees) is fitted as a wedge of 160: its fit is
    // that of a slice of 160 degrees around the same middle.
    ChtSliceRecord wide = pie.slices[0], narrow = {};
    narrow.start = (wide.middle - 800 + 3600) % 3600;
    narrow.sweep = 1600;
    narrow.middle = wide.middle;
    const ChtPoint32 sizes[1] = {{300, 200}};
    chInsideFit(chart, set, &wide, 1, sizes);
    chInsideFit(chart, set, &narrow, 1, sizes);
    EXPECT_EQ(wide.fit[0], narrow.fit[0]);
    EXPECT_GT(wide.fit[0], 0);
    // A radius of 0 places nothing inside.
    pie.radius_x = pie.radius_y = 0;
    chPlaceInsideLabels(chart, set, n, a);
    EXPECT_EQ(chSliceLabelKinds(chart, &pie.slices[0], false), 0);
}

TEST_F(PieLabels, DoughnutLabelsFitWithinHalfTheRadiusAtThreeQuarters) {
    chart->variant = 41;
    ChtPieRecord &pie = Pie({50, 50}, 0, 2000);
    chart->pie_label_flags = CHT_PIE_LABEL_PERCENT;
    ChtSliceRecord &s = pie.slices[0]; // middle at three o'clock
    const ChtLabelArrangement a[1] = {{1, CHT_PIE_LABEL_PERCENT, {CHT_PIE_LABEL_PERCENT, 0, 0}}};
    s.fit[0] = 600;
    s.half_depth[0] = 300; // needs 900, under half the radius
    chPlaceInsideLabel(chart, &pie, &s, 1, a);
    EXPECT_EQ(chSliceLabelKinds(chart, &s, false), CHT_PIE_LABEL_PERCENT);
    EXPECT_EQ(s.inside_anchor.x, 1500);
    EXPECT_EQ(s.inside_anchor.y, 0);
    s.fit[0] = 800; // needs 1100: more than half
    chPlaceInsideLabel(chart, &pie, &s, 1, a);
    EXPECT_EQ(chSliceLabelKinds(chart, &s, false), 0);
    // The same slice of a pie has room for it.
    chart->variant = 13;
    chPlaceInsideLabel(chart, &pie, &s, 1, a);
    EXPECT_EQ(chSliceLabelKinds(chart, &s, false), CHT_PIE_LABEL_PERCENT);
}

TEST_F(PieLabels, SingleOutsideLabelsStandHangOrCentreByTheirAngle) {
    chart->pie_label_flags = CHT_PIE_LABEL_TEXT;
    const ChtLabelFontMeasures m = Measures();
    struct Case {
        std::vector<double> values;
        int32_t start;
        int32_t slice, middle;
        bool centred, upper;
    } cases[] = {
        {{25, 75}, 0, 0, 450, false, true},     // at 45 degrees it stands on its anchor
        {{50, 50}, 0, 0, 900, true, false},     // at three o'clock centred
        {{50, 50}, 270, 0, 0, false, true},     // at twelve it stands on its anchor
        {{50, 50}, 270, 1, 1800, false, false}, // at six it hangs from it
        {{75, 25}, 0, 1, 3150, false, true},
    };
    for (const Case &c : cases) {
        ChtPieRecord &pie = Pie(c.values, c.start);
        pie.depth = 300;
        Sizes(pie, {600, 200});
        ChtRect32 extents;
        chPlaceOutsideLabels(chart, set, CHT_PIE_LABEL_TEXT, m, &extents);
        const ChtSliceRecord &s = pie.slices[c.slice];
        ASSERT_EQ(s.middle, c.middle);
        EXPECT_EQ(bool(s.flags & CHT_SLICE_CENTRED), c.centred) << c.middle;
        const ChtRect32 r = Block(s, CHT_PIE_LABEL_TEXT);
        ChtPoint32 edge;
        chSliceEdgePoint(&pie, &s, &edge);
        if (c.centred) {
            EXPECT_EQ(r.top + 100, s.outside.y) << c.middle;
        } else if (c.upper) {
            EXPECT_EQ(r.bottom, s.outside.y) << c.middle;
            EXPECT_LT(s.outside.y, edge.y) << c.middle;
        } else {
            EXPECT_EQ(r.top, s.outside.y) << c.middle;
            // Lowered by the pie's depth besides the label distance.
            EXPECT_GE(s.outside.y, edge.y + 300 + 72) << c.middle;
        }
        EXPECT_TRUE(extents.right > 0 || extents.left < 0);
    }
}

TEST_F(PieLabels, OverlappingLabelsNearThreeOClockArePushedApart) {
    chart->pie_label_flags = CHT_PIE_LABEL_TEXT;
    ChtPieRecord &pie = Pie({40, 2, 2, 2, 54});
    Sizes(pie, {600, 200});
    ChtRect32 extents;
    chPlaceOutsideLabels(chart, set, CHT_PIE_LABEL_TEXT, Measures(), &extents);
    const int32_t distance = chLabelDistanceOf(Measures(), CHT_PIE_LABEL_TEXT);
    EXPECT_EQ(distance, 72); // 2 x 160 / 5 = 64, raised to 72
    const int32_t gap = chLabelGap(distance);
    // Slices 1, 2 and 3 lie around 150 degrees in the right column, one
    // below the other: each block clears the one before by the gap.
    bool pushed = false;
    for (int32_t k = 2; k <= 3; ++k) {
        const ChtRect32 a = Block(pie.slices[k - 1], CHT_PIE_LABEL_TEXT);
        const ChtRect32 b = Block(pie.slices[k], CHT_PIE_LABEL_TEXT);
        EXPECT_GE(b.top, a.bottom + gap) << k;
        pushed |= (pie.slices[k].flags & CHT_SLICE_STACKED) && (pie.slices[k].flags & CHT_SLICE_CENTRED);
    }
    EXPECT_TRUE(pushed);
}

// Two thin slices at three o'clock whose single-line labels would overlap:
// the label placed second becomes stacked and centred and moves away from
// the first, down below three o'clock and up above it, to exactly the gap.
TEST_F(PieLabels, TwoLabelsAtThreeOClockEndTheGapApart) {
    chart->pie_label_flags = CHT_PIE_LABEL_TEXT;
    const int32_t gap = chLabelGap(chLabelDistanceOf(Measures(), CHT_PIE_LABEL_TEXT));
    EXPECT_EQ(gap, 28); // two fifths of the least distance, 72
    EXPECT_EQ(chLabelGap(0), 1);
    const struct {
        int32_t start;        // degrees
        int32_t first, moved; // the slice placed first, the one pushed
        bool down;
    } cases[] = {
        {89, 0, 1, true},  // middles 89.9 and 91.7 degrees: the second hangs lower
        {88, 1, 0, false}, // middles 88.9 and 90.7: the nearer to three placed first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        ChtPieRecord &pie = Pie({1, 1, 198}, c.start);
        Sizes(pie, {600, 200});
        ChtRect32 extents;
        chPlaceOutsideLabels(chart, set, CHT_PIE_LABEL_TEXT, Measures(), &extents);
        const ChtSliceRecord &first = pie.slices[c.first], &moved = pie.slices[c.moved];
        for (const ChtSliceRecord *s : {&first, &moved}) {
            ASSERT_GT(s->middle, 850);
            ASSERT_LT(s->middle, 950);
            EXPECT_FALSE(s->flags & CHT_SLICE_LEFT);
        }
        EXPECT_FALSE(first.flags & CHT_SLICE_STACKED);
        EXPECT_TRUE(moved.flags & CHT_SLICE_STACKED);
        EXPECT_TRUE(moved.flags & CHT_SLICE_CENTRED);
        const ChtRect32 a = Block(first, CHT_PIE_LABEL_TEXT), b = Block(moved, CHT_PIE_LABEL_TEXT);
        if (c.down) {
            EXPECT_EQ(b.top, a.bottom + gap);
            EXPECT_GT(moved.outside.y, first.outside.y);
        } else {
            EXPECT_EQ(b.bottom, a.top - gap);
            EXPECT_LT(moved.outside.y, first.outside.y);
        }
        // Both in the right column, side by side with the pie.
        EXPECT_GT(a.left, 0);
        EXPECT_GT(b.left, 0);
    }
}

TEST_F(PieLabels, LabelsOfA3DPieStayInsideThePlot) {
    chart->option_word |= CHT_OPTION_3D;
    chart->pie_label_flags = CHT_PIE_LABEL_TEXT | CHT_PIE_LABEL_PERCENT;
    Series(0, {20, 30, 25, 15, 5, 3, 2});
    ASSERT_EQ(chLayoutPies(chart), 0);
    set = chPieSetOf(chart);
    const ChtPieRecord &pie = set->records[0];
    ASSERT_GT(pie.depth, 0);
    // The room of the labels on both sides, though the blocks are lower
    // than the pie's side is deep.
    EXPECT_LT(pie.label_box.left, 0);
    EXPECT_GT(pie.label_box.right, 0);
    const ChtLabelFontMeasures m = [&] {
        ChtLabelFontMeasures out;
        chMeasureLabelFonts(chart, set->label_styles, &out);
        return out;
    }();
    const int32_t width = 500 * 15, height = 375 * 15; // the plot in twips at 96 dpi
    for (int32_t k = 0; k < pie.slice_count; ++k) {
        const ChtSliceRecord &s = pie.slices[k];
        const ChtPoint32 size = chMeasureLabelBlock(set, &s, chSliceLabelKinds(chart, &s, true), m, nullptr);
        const ChtRect32 r = chLabelBlockRect(s.middle, s.flags, s.outside.x, s.outside.y, size.x, size.y);
        const int32_t x = pie.cell.left + pie.centre_x, y = pie.cell.top + pie.centre_y;
        EXPECT_GE(x + r.left, 0) << k;
        EXPECT_LE(x + r.right, width) << k;
        EXPECT_GE(y + r.top, 0) << k;
        EXPECT_LE(y + r.bottom, height) << k;
    }
}

TEST_F(PieLabels, LabelFontsShrinkByTheCrowdingLevelDownToSix) {
    ASSERT_EQ(chGetPieSet(chart), 0);
    set = chPieSetOf(chart);
    auto size_of = [&](uint16_t style) {
        uintptr_t v = 0;
        WSMSElemQuery(pool, style, CHT_ELEM_TEXT_SIZE, &v);
        return int32_t(v);
    };
    auto sizes = [&](int32_t a, int32_t b, int32_t c) {
        const int32_t s[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            uint16_t id = CHT_STYLE_TEXT;
            WSMSElemSet(pool, &id, CHT_ELEM_TEXT_SIZE, uintptr_t(s[k]), 1);
            set->label_styles[k] = id;
        }
    };
    sizes(10, 7, 6);
    EXPECT_EQ(chShrinkLabelFonts(chart, set, 0), 0);
    EXPECT_EQ(chShrinkLabelFonts(chart, set, 1), 1);
    EXPECT_EQ(size_of(set->label_styles[0]), 8);
    EXPECT_EQ(size_of(set->label_styles[1]), 6);
    EXPECT_EQ(size_of(set->label_styles[2]), 6);
    // Shrunk again: 8 -> 6.
    EXPECT_EQ(chShrinkLabelFonts(chart, set, 1), 1);
    EXPECT_EQ(size_of(set->label_styles[0]), 6);
    sizes(10, 10, 10);
    EXPECT_EQ(chShrinkLabelFonts(chart, set, 2), 1);
    EXPECT_EQ(size_of(set->label_styles[0]), 6);
    sizes(6, 5, 6);
    EXPECT_EQ(chShrinkLabelFonts(chart, set, 2), 0);
    // A label style set by a property keeps its size.
    sizes(10, 10, 10);
    chart->pie_label_flags |= CHT_PIE_LABEL_STYLES_SET;
    EXPECT_EQ(chShrinkLabelFonts(chart, set, 1), 0);
    EXPECT_EQ(size_of(set->label_styles[0]), 10);
}

} // namespace
