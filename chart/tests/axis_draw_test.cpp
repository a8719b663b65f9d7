// Axes drawn as elements: tick marks, tick labels (skip, cut, asterisks,
// slanted boxes) on a drawing context over a memory DC, the elements
// recorded by the walk's enter hook.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "chart/draw/axis_draw.h"
#include "chart/draw/axis_geometry.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/grid_lines.h"
#include "chart/draw/text_boxes.h"
#include "chart/data/data_sheet.h"
#include "chart/layout/tick_marks.h"
#include "chart/data/host_ranges.h"
#include "chart/tests/drawing_fixture.h"

namespace {

struct Seen {
    uint8_t kind;
    int16_t item;
    ChtRect32 bounds;
};
std::vector<Seen> g_seen;

int32_t Record() {
    const ChtObjectRecord *r = chTopElement();
    g_seen.push_back({r->kind, r->item, r->bounds});
    return 1;
}

class AxisDrawing : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        // Texts at the size a host's 96-dpi device shows them.
        WGLSSetResolution(context, 0, 96);
        // A data area of 300 x 200 pixels at (50, 20) in a 400 x 300 frame.
        chart->element_list.frame = {0, 0, 400, 300};
        chart->data_rect = Units(50, 20, 300, 200);
        chart->axis_shown[0] = chart->axis_shown[1] = 1;
        chPlaceAxisEnds(chart);
        g_seen.clear();
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-1000, -1000, 1000, 1000};
        chWalkState().enter = &Record;
    }
    void TearDown() override {
        chWalkEnd();
        ChartOnMemoryDc::TearDown();
    }
    // A device rectangle in layout units of the frame.
    ChtUnitRect Units(int32_t x, int32_t y, int32_t w, int32_t h) {
        return {x * 32767 / 400, y * 32767 / 300, w * 32767 / 400, h * 32767 / 300};
    }
    std::vector<Seen> Of(uint8_t kind) const {
        std::vector<Seen> out;
        for (const Seen &s : g_seen)
            if (s.kind == kind)
                out.push_back(s);
        return out;
    }
};

} // namespace

TEST_F(AxisDrawing, ASkipOfThreeLabelsEveryThirdCategoryAndMarksThemAll) {
    chart->category_count = 8;
    chart->label_skip[0] = 3;
    ChtAxisRecord &a = chart->axes[0];
    a.layout.label_rect = Units(50, 225, 300, 20);
    ASSERT_EQ(chDrawTickMarks(chart, true, a), 0);
    ASSERT_EQ(chDrawTickLabels(chart, a, chart->axes[1], 1), 0);
    EXPECT_EQ(Of(CHT_KIND_MAJOR_TICKS).size(), 8u);
    std::vector<int> labelled;
    for (const Seen &s : Of(CHT_KIND_TICK_LABEL))
        labelled.push_back(s.item + 1);
    EXPECT_EQ(labelled, (std::vector<int>{1, 4, 7}));
    // The label set is one element over the label area.
    EXPECT_EQ(Of(CHT_KIND_TICK_LABELS).size(), 1u);
    // Each label is centred under its category's mark.
    const std::vector<Seen> marks = Of(CHT_KIND_MAJOR_TICKS);
    const Seen first = Of(CHT_KIND_TICK_LABEL).at(0);
    EXPECT_NEAR((first.bounds.left + first.bounds.right) / 2.0, marks[0].bounds.left, 1.0);
}

TEST_F(AxisDrawing, MinorMarksLeaveTheMajorStepsToTheMajorMarks) {
    ChtAxisRecord &a = chart->axes[1];
    a.scale.scale_minimum = 0;
    a.scale.scale_maximum = 30;
    a.scale.scale_range = 30;
    a.scale.major_step = 10;
    a.scale.minor_step = 5;
    a.scale.auto_flags = CHT_AUTO_ALL;
    ASSERT_EQ(chDrawTickMarks(chart, false, a), 0);
    std::vector<int32_t> ys;
    for (const Seen &s : Of(CHT_KIND_MINOR_TICKS + 1))
        ys.push_back(s.bounds.top);
    // 5, 15 and 25 of 0..30 on a 200-pixel axis from y = 220 upwards.
    const auto y = [&](double v) { return chAxisPoint(a, chValueToAxisUnit(a, v)).y; };
    EXPECT_EQ(ys, (std::vector<int32_t>{y(5), y(15), y(25)}));
    // Marks stand outside, toward the labels on the left.
    const Seen m = Of(CHT_KIND_MINOR_TICKS + 1).at(0);
    EXPECT_EQ(m.bounds.right, a.device.start.x);
    EXPECT_LT(m.bounds.left, m.bounds.right);
}

TEST_F(AxisDrawing, LabelsTooWideLoseTheirEndOrShowAsterisks) {
    // A category label wider than its category keeps its beginning.
    chart->category_count = 6; // 50 pixels each
    const char *name = "An uncommonly long category name";
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_CATEGORIES, 1, name, 1);
    char text[CHT_LABEL_BYTES];
    const int32_t n = chTickLabelForIndex(chart, false, 0, chart->axes[0], text, sizeof text);
    ASSERT_GT(n, 0);
    EXPECT_LT(n, int32_t(std::strlen(name)));
    EXPECT_EQ(std::string(name).substr(0, size_t(n)), text);
    EXPECT_LE(chTextWidth(text, chart->axes[0].styles.label_text), 50);
    EXPECT_GT(chTextWidth(std::string(name).substr(0, size_t(n) + 1).c_str(), chart->axes[0].styles.label_text), 50);

    // A numeric label of a fixed width that does not fit: asterisks.
    ChtAxisRecord &v = chart->axes[1];
    v.scale.scale_minimum = 0;
    v.scale.scale_maximum = 200;
    v.scale.scale_range = 200;
    v.scale.major_step = 100;
    v.scale.major_tick_count = 3;
    v.scale.auto_flags = CHT_AUTO_ALL;
    v.layout.label_rect = Units(30, 20, 6, 200); // 6 pixels wide
    v.layout.label_char_width = 4;
    EXPECT_GT(chTickLabelForIndex(chart, true, 1, v, text, sizeof text), 0);
    EXPECT_STRNE(text, "****"); // not fixed: cut instead
    v.scale.axis_flags |= 0x02;
    EXPECT_EQ(chTickLabelForIndex(chart, true, 1, v, text, sizeof text), 4);
    EXPECT_STREQ(text, "****");
}

TEST_F(AxisDrawing, ASlantedLabelTakesASquareOfItsWidthTimes0707) {
    chart->category_count = 2;
    ChtAxisRecord &a = chart->axes[0];
    a.layout.label_orientation = CHT_LABEL_SLANTED;
    a.layout.label_rect = Units(50, 225, 300, 60);
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_CATEGORIES, 1, "Slanted", 1);
    const int32_t w = chTextWidth("Slanted", a.styles.label_text);
    ASSERT_GT(w, 0);
    ASSERT_EQ(chDrawTickLabels(chart, a, chart->axes[1], 1), 0);
    const std::vector<Seen> labels = Of(CHT_KIND_TICK_LABEL);
    ASSERT_EQ(labels.size(), 2u);
    const int32_t side = int32_t(std::trunc(0.707 * w));
    EXPECT_EQ(labels[0].bounds.right - labels[0].bounds.left, side);
    EXPECT_EQ(labels[0].bounds.bottom - labels[0].bounds.top, side);
}

TEST_F(AxisDrawing, ATitleWiderThanItsRectangleLosesItsEnd) {
    ChtAxisRecord &a = chart->axes[0];
    chSheetSetCellText(chart->data_sheet, CHT_ITEM_AXIS_TITLE, 0, "Quarters of the year", 1);
    const int32_t full = chTextWidth("Quarters of the year", a.styles.title_text);
    ASSERT_GT(full, 40);
    struct Case {
        int32_t rect_width;
        bool cut;
    };
    for (const Case &c : {Case{400, false}, Case{40, true}}) {
        SCOPED_TRACE(c.rect_width);
        g_seen.clear();
        a.layout.title_rect = Units(0, 260, c.rect_width, 30);
        ASSERT_EQ(chDrawAxisTitle(chart, a), 0);
        const std::vector<Seen> titles = Of(CHT_KIND_AXIS_TITLE);
        ASSERT_EQ(titles.size(), 1u);
        const int32_t w = titles[0].bounds.right - titles[0].bounds.left;
        if (c.cut) {
            EXPECT_LE(w, c.rect_width);
            EXPECT_GT(w, 0);
        } else {
            EXPECT_EQ(w, full);
        }
    }
}

TEST_F(AxisDrawing, AReferenceValueOutsideTheRangeDrawsNeitherLineNorLabel) {
    ChtAxisRecord &v = chart->axes[1];
    v.scale.scale_minimum = 0;
    v.scale.scale_maximum = 40;
    v.scale.scale_range = 40;
    v.ref_lines.count = 2;
    v.ref_lines.values[0] = 55;
    v.ref_lines.values[1] = 20;
    ASSERT_EQ(chDrawRefLines(chart, v, chart->axes[0]), 0);
    ASSERT_EQ(chDrawRefLineLabels(chart, v), 0);
    const std::vector<Seen> lines = Of(CHT_KIND_MAJOR_GRID + 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].item, CHT_REF_LINE_ITEM + 1);
    // The line runs across the plot at 20 of 0..40.
    EXPECT_EQ(lines[0].bounds.left, 50);
    EXPECT_EQ(lines[0].bounds.right, 350);
    EXPECT_EQ(lines[0].bounds.top, chAxisPoint(v, chValueToAxisUnit(v, 20)).y);
    const std::vector<Seen> labels = Of(CHT_KIND_TICK_LABELS + 1);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].item, 1);
}
