// Where grid, reference and base lines fall on an axis.
#include <gtest/gtest.h>

#include <vector>

#include "chart/core/element_kinds.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/grid_lines.h"

namespace {

ChtAxisRecord ValueAxis(double minimum, double maximum, double major, double minor) {
    ChtAxisRecord a = {};
    a.number = 1;
    a.scale.scale_minimum = minimum;
    a.scale.scale_maximum = maximum;
    a.scale.scale_range = maximum - minimum;
    a.scale.major_step = major;
    a.scale.minor_step = minor;
    return a;
}

std::vector<double> Values(const std::vector<ChtGridValue> &lines) {
    std::vector<double> v;
    for (const ChtGridValue &g : lines)
        v.push_back(g.value);
    return v;
}

} // namespace

TEST(ChartGridLines, TheFirstLineIsTheFirstWholeStepInsideTheRange) {
    struct Case {
        double minimum, step, start;
    };
    for (const Case &c : {Case{-5, 10, 0}, Case{3, 10, 10}, Case{0, 10, 0}, Case{10, 10, 0}, Case{25, 10, 30},
                          Case{-25, 10, -20}, Case{-30, 10, -30}}) {
        SCOPED_TRACE(c.minimum);
        EXPECT_EQ(chGridStart(c.minimum, c.step), c.start);
    }
    // A quotient beyond 2^64 counts as 0.
    EXPECT_EQ(chGridStart(-1e300, 1e-300), 0.0);
}

TEST(ChartGridLines, MajorAndMinorLinesOfAValueAxis) {
    ChtInstance chart = {};
    ChtAxisRecord a = ValueAxis(-5, 20, 10, 5);
    EXPECT_EQ(Values(chGridLineValues(&chart, a, false)), (std::vector<double>{0, 10, 20}));
    a = ValueAxis(3, 30, 10, 5);
    EXPECT_EQ(Values(chGridLineValues(&chart, a, false)).front(), 10);
    // Minor lines leave the major ones to the major grid when it is drawn.
    a = ValueAxis(0, 30, 10, 5);
    EXPECT_EQ(Values(chGridLineValues(&chart, a, true)).size(), 7u);
    a.layout.text_shown = CHT_AXIS_MAJOR_GRID;
    EXPECT_EQ(Values(chGridLineValues(&chart, a, true)), (std::vector<double>{5, 15, 25}));
    // Each line's place along the axis; the maximum is the far end.
    const std::vector<ChtGridValue> lines = chGridLineValues(&chart, a, false);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.front().unit, 0);
    EXPECT_EQ(lines.back().unit, 32767);
}

TEST(ChartGridLines, ACategoryAxisDrawsAtItsTicksAndNoMinorLines) {
    ChtInstance chart = {};
    chart.kind = CHT_KIND_BARS;
    ChtAxisRecord a = {};
    a.scale_kind = 1;
    a.scale.major_tick_count = 4;
    a.scale.minor_tick_count = 8;
    const std::vector<ChtGridValue> lines = chGridLineValues(&chart, a, false);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].unit, 32767);
    EXPECT_TRUE(chGridLineValues(&chart, a, true).empty());
    chart.kind = CHT_KIND_SCATTER; // its X axis is numeric
    a.scale.major_step = 1;
    a.scale.scale_maximum = 3;
    a.scale.scale_range = 3;
    EXPECT_EQ(chGridLineValues(&chart, a, false).size(), 4u);
}

TEST(ChartGridLines, ReferenceValuesOutsideTheRangeDrawNothing) {
    ChtAxisRecord a = ValueAxis(0, 40, 10, 5);
    ChtAxisRecord partner = {};
    partner.cross_value = 15;
    chInitRefLines(&a, partner, false);
    EXPECT_EQ(a.ref_lines.count, 1);
    EXPECT_EQ(a.ref_lines.values[18], 15);
    a.ref_lines.values[0] = 55; // beyond the maximum
    EXPECT_TRUE(chRefLineValues(a).empty());
    a.ref_lines.count = 3;
    a.ref_lines.values[1] = -1;
    a.ref_lines.values[2] = 20;
    const std::vector<ChtGridValue> lines = chRefLineValues(a);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].item, 1002);
    EXPECT_EQ(lines[0].unit, 16383);
    // Once set, the lines keep their values.
    partner.cross_value = 1;
    chInitRefLines(&a, partner, true);
    EXPECT_EQ(a.ref_lines.values[2], 20);
    // A partner crossing automatically puts a new axis's line at 0 (1 on a log axis).
    ChtAxisRecord log = ValueAxis(0, 3, 1, 1);
    log.scale.scale_kind = CHT_SCALE_LOG;
    chInitRefLines(&log, partner, true);
    EXPECT_EQ(log.ref_lines.values[0], 1.0);
}

TEST(ChartGridLines, NegligibleDistancesAgainstTheLargerBound) {
    const ChtAxisRecord a = ValueAxis(-5, 20000, 10, 5);
    EXPECT_TRUE(chIsNegligible(a, 1.0));
    EXPECT_FALSE(chIsNegligible(a, 3.0));
}
