// Pie charts painted through the component interface: the sample chart
// turned into a flat pie (its first series, the slices named by the
// categories) and into a 3D pie.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/pie_set.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"

namespace {

constexpr int kWidth = 500, kHeight = 375;

class PiePaintTest : public charttest::HostChart {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HostChart::SetUp());
        // A pie of the first series (set on the instance until the chart's
        // properties set it), its slices labelled with text and percent.
        chart->kind = CHT_KIND_PIE;
        chart->variant = 13;
        chart->pie_label_flags = CHT_PIE_LABEL_TEXT | CHT_PIE_LABEL_PERCENT;
        chart->frame_flags &= uint8_t(~0x80); // no legend
    }
    int32_t Paint(charttest::HeadlessDevice &device) {
        return host.lib().LibPaint(chart, &device.device, &device.geometry, 1);
    }
};

bool Has(const std::vector<std::string> &texts, const char *text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(PiePaintTest, AFlatPieOfTheSampleDataShowsSlicesAndLabelsOnly) {
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    ASSERT_EQ(Paint(device), 0);
    const ChtPieSet *set = static_cast<const ChtPieSet *>(chart->pie_settings);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->record_count, 1);
    EXPECT_EQ(set->records[0].slice_count, 3);
    // The slices: three polygons with the pie's centre as their first
    // point, each an arc of whole degrees; no line (rim, face or depth edge).
    std::vector<KstJournalEntry> slices;
    for (const KstJournalEntry &e : journal.Entries(device.dc)) {
        EXPECT_NE(e.kind, KstJournalKind::Line);
        if (e.kind == KstJournalKind::Polygon && e.points.size() > 20)
            slices.push_back(e);
    }
    ASSERT_GE(slices.size(), 3u);
    for (const KstJournalEntry &e : slices) {
        EXPECT_EQ(e.points[0].x, slices[0].points[0].x);
        EXPECT_EQ(e.points[0].y, slices[0].points[0].y);
    }
    const std::vector<std::string> texts = journal.Texts();
    for (const char *label : {"1st Qtr", "2nd Qtr", "3rd Qtr", "26.7%", "40.0%", "33.3%"})
        EXPECT_TRUE(Has(texts, label)) << label;
    // The number formats ask once for the international module (65411).
    for (uint16_t code : host.unexpected)
        if (code != CHT_HOST_INTL_MODULE)
            ADD_FAILURE() << "unexpected request " << code;
}

TEST_F(PiePaintTest, A3DPieDrawsItsRimButNoRadialFaces) {
    chart->option_word |= 0x0003;
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    ASSERT_EQ(Paint(device), 0);
    const ChtPieSet *set = static_cast<const ChtPieSet *>(chart->pie_settings);
    ASSERT_NE(set, nullptr);
    const ChtPieRecord &r = set->records[0];
    EXPECT_GT(r.depth, 0);
    EXPECT_LT(r.radius_y, r.radius_x);
    // Rim bands are polygons of an arc and the same arc moved down; no
    // radial face (a four-point polygon) appears.
    size_t rims = 0;
    for (const KstJournalEntry &e : journal.Entries(device.dc)) {
        if (e.kind != KstJournalKind::Polygon)
            continue;
        EXPECT_NE(e.points.size(), 4u);
        if (e.points.size() > 4 && e.points.front().x == e.points.back().x && e.points.back().y > e.points.front().y)
            ++rims;
    }
    EXPECT_GT(rims, 0u);
}

TEST_F(PiePaintTest, APaintedPieSavedAndReloadedSavesTheSameBytes) {
    charttest::HeadlessDevice device(kWidth, kHeight);
    ASSERT_EQ(Paint(device), 0);
    auto save = [&](ChtInstance *c) {
        host.written.clear();
        intptr_t out = 0;
        EXPECT_EQ(host.lib().LibDuplicate(c, &out, 2), CHT_LIB_OK);
        return host.written;
    };
    const std::vector<uint8_t> first = save(chart);
    ASSERT_FALSE(first.empty());
    host.stored = first;
    uintptr_t second_handle = 0;
    ChtInstance *second = host.CreateLocked(&second_handle);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(host.lib().LibActivate(second, CHT_ACTIVATE_STORED), CHT_LIB_OK);
    EXPECT_EQ(second->kind, CHT_KIND_PIE);
    charttest::HeadlessDevice again(kWidth, kHeight);
    EXPECT_EQ(host.lib().LibPaint(second, &again.device, &again.geometry, 1), 0);
    EXPECT_EQ(save(second), first);
    host.Destroy(second_handle, second);
}

} // namespace

// The legend of a pie names its slices, one sample each in the slice's
// own fill (framed with the pie's edge): three distinct colours, each of
// them a colour of the pie itself.
TEST_F(PiePaintTest, TheLegendShowsOneSamplePerSliceInItsFill) {
    chart->legend_placement = 4;
    chart->frame_flags |= 0x08 | 0x80; // the legend, boxed, on the right
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    ASSERT_EQ(Paint(device), 0);
    const ChtUnitRect &r = chart->legend_rect;
    const ChtRect32 legend = chUnitsRectToDevice({r.x, r.y}, {r.w, r.h}, chart->element_list.frame);
    ASSERT_GT(legend.right - legend.left, 10);
    std::vector<std::string> names;
    std::vector<POINT> samples;
    for (const KstJournalEntry &e : journal.Entries(device.dc)) {
        bool inside = !e.points.empty();
        for (const POINT &p : e.points)
            inside = inside && p.x >= legend.left && p.x <= legend.right && p.y >= legend.top && p.y <= legend.bottom;
        if (!inside)
            continue;
        if (e.kind == KstJournalKind::Text)
            names.push_back(e.text);
        if ((e.kind == KstJournalKind::Rectangle || e.kind == KstJournalKind::FillRect) && e.points.size() == 2 &&
            e.points[1].x - e.points[0].x < (legend.right - legend.left) / 2)
            samples.push_back({(e.points[0].x + e.points[1].x) / 2, (e.points[0].y + e.points[1].y) / 2});
    }
    EXPECT_TRUE(Has(names, "1st Qtr"));
    EXPECT_TRUE(Has(names, "2nd Qtr"));
    EXPECT_TRUE(Has(names, "3rd Qtr"));
    // Each sample's fill and its frame: one centre per slice.
    std::sort(samples.begin(), samples.end(), [](POINT a, POINT b) { return a.y < b.y; });
    samples.erase(std::unique(samples.begin(), samples.end(),
                              [](POINT a, POINT b) { return std::abs(a.y - b.y) <= 1 && std::abs(a.x - b.x) <= 1; }),
                  samples.end());
    ASSERT_EQ(samples.size(), 3u);
    std::vector<COLORREF> colours;
    for (const POINT &p : samples)
        colours.push_back(GetPixel(device.dc, p.x, p.y));
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_NE(colours[1], colours[2]);
    EXPECT_NE(colours[0], colours[2]);
    // Every sample's colour is met inside the plot, where the pie is.
    const ChtUnitRect &d = chart->data_rect;
    const ChtRect32 plot = chUnitsRectToDevice({d.x, d.y}, {d.w, d.h}, chart->element_list.frame);
    for (COLORREF c : colours) {
        bool met = false;
        for (int y = plot.top; y < plot.bottom && !met; y += 2)
            for (int x = plot.left; x < plot.right && !met; x += 2)
                met = GetPixel(device.dc, x, y) == c;
        EXPECT_TRUE(met) << std::hex << c;
    }
}
