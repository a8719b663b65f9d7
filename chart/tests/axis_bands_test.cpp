// The axis title and caption bands fitted around the data area.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/layout/axis_bands.h"
#include "chart/layout/axis_frame.h"

namespace {

bool Overlap(const ChtUnitRect &a, const ChtUnitRect &b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Chart {
    ChtInstance chart = {};
    Chart() {
        chart.data_rect = {4000, 3000, 24000, 20000};
        chart.axis_shown[0] = chart.axis_shown[1] = chart.axis_shown[2] = 1;
        ChtAxisRecord *a = chart.axes;
        for (int i = 0; i < CHT_AXIS_COUNT; ++i) {
            a[i].number = uint8_t(i);
            a[i].layout.text_shown = CHT_AXIS_TITLE_SHOWN | CHT_AXIS_CAPTION_SHOWN;
        }
        // Label areas touching the data area's bottom, left and right.
        a[0].layout.label_rect = {4000, 23500, 24000, 1500};
        a[1].layout.label_rect = {2500, 3000, 1000, 20000};
        a[2].layout.label_rect = {28500, 3000, 1000, 20000};
    }
};

} // namespace

TEST(ChartAxisBands, BandsKeepOutsideTheLabelsCentredAndTakeExactlyTheirRoom) {
    struct Case {
        const char *what;
        ChtPoint32 title, caption; // as laid out: x across the chart, y up and down
        uint8_t stacked;
        uint8_t caption_placement;
    };
    const ChtBandGaps gaps = {{300, 200}};
    for (const Case &c :
         {Case{"title and caption", {6000, 800}, {3000, 600}, 0, 0}, Case{"title only", {6000, 800}, {0, 0}, 0, 0},
          Case{"caption without a band", {6000, 800}, {3000, 600}, 0, 2},
          Case{"stacked along the axis", {1500, 700}, {900, 500}, 1, 0}}) {
        SCOPED_TRACE(c.what);
        Chart t;
        for (ChtAxisRecord &a : t.chart.axes) {
            a.layout.title_extent = c.title;
            a.layout.caption_extent = c.caption;
            a.scale.auto_flags = c.stacked ? CHT_AUTO_STACK_BLOCKS : 0;
            a.layout.caption_placement = c.caption_placement;
        }
        const ChtUnitRect data = t.chart.data_rect;
        ChtAxisRecord *a = t.chart.axes;
        const int32_t bottom = chAxisBandRoom(&t.chart, &a[0], false, gaps);
        const int32_t left = chAxisBandRoom(&t.chart, &a[1], true, gaps);
        const int32_t right = chAxisBandRoom(&t.chart, &a[2], true, gaps);
        ASSERT_GT(bottom, 0);
        const ChtUnitRect labels0 = a[0].layout.label_rect, labels1 = a[1].layout.label_rect;
        chLayoutAxisBands(&t.chart, &a[0], &a[1], &a[2], nullptr, gaps);

        // The data area loses exactly the bands' room, side by side.
        EXPECT_EQ(t.chart.data_rect.h, data.h - bottom);
        EXPECT_EQ(t.chart.data_rect.y, data.y);
        EXPECT_EQ(t.chart.data_rect.x, data.x + left);
        EXPECT_EQ(t.chart.data_rect.w, data.w - left - right);
        // The label areas keep their place against the data area.
        EXPECT_EQ(a[0].layout.label_rect.y, labels0.y - bottom);
        EXPECT_EQ(a[1].layout.label_rect.x, labels1.x + left);
        // and span it along their axis.
        EXPECT_EQ(a[1].layout.label_rect.h, t.chart.data_rect.h);
        EXPECT_EQ(a[0].layout.label_rect.w, t.chart.data_rect.w);
        for (int i = 0; i < 3; ++i) {
            const ChtAxisLayout &l = a[i].layout;
            for (const ChtUnitRect &band : {l.title_rect, l.caption_rect}) {
                if (band.w == 0) {
                    continue;
                }
                EXPECT_FALSE(Overlap(band, l.label_rect)) << "axis " << i;
                EXPECT_FALSE(Overlap(band, t.chart.data_rect)) << "axis " << i;
                // Centred along the axis on the label area (stacked blocks
                // share it).
                if (c.stacked) {
                    continue;
                }
                if (i == 0) {
                    EXPECT_EQ(band.x + band.w / 2, l.label_rect.x + l.label_rect.w / 2);
                } else {
                    EXPECT_EQ(band.y + band.h / 2, l.label_rect.y + l.label_rect.h / 2);
                }
            }
            if (l.title_rect.w && l.caption_rect.w) {
                EXPECT_FALSE(Overlap(l.title_rect, l.caption_rect));
            }
        }
        if (c.caption_placement == 2) {
            EXPECT_EQ(a[0].layout.caption_rect.w, 0);
        }
        // A band is as thick as its text across the side; stacked blocks
        // share one strip as thick as the larger.
        EXPECT_EQ(a[1].layout.title_rect.w, c.title.x);
        EXPECT_EQ(a[0].layout.title_rect.h, c.title.y);
        if (c.stacked) {
            EXPECT_EQ(left, gaps.gap.x + std::max(c.title.x, c.caption.x));
            EXPECT_EQ(a[1].layout.caption_rect.x + a[1].layout.caption_rect.w,
                      a[1].layout.title_rect.x + a[1].layout.title_rect.w);
        }
    }
}

TEST(ChartAxisBands, AxesNotShownOrWithoutTextsTakeNoRoom) {
    Chart t;
    t.chart.axis_shown[2] = 0;
    ChtAxisRecord *a = t.chart.axes;
    a[2].layout.title_extent = {6000, 800};
    a[0].layout.title_extent = {6000, 800};
    a[0].layout.text_shown = 0; // the title is not shown
    const ChtUnitRect data = t.chart.data_rect;
    chLayoutAxisBands(&t.chart, &a[0], nullptr, &a[2], nullptr, {{300, 200}});
    EXPECT_EQ(t.chart.data_rect.x, data.x);
    EXPECT_EQ(t.chart.data_rect.w, data.w);
    EXPECT_EQ(t.chart.data_rect.h, data.h);
}
