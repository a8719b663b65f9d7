// The radar drawn on a memory DC through the element walk: the selection
// marked by handles instead of the elements (spokes, rings round and
// polygonal, lines, area pieces), the host's stop after the first series,
// and a chart of more categories than spokes.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "chart/data/data_sheet.h"
#include "chart/draw/element_list.h"
#include "chart/draw/element_walk.h"
#include "chart/draw/radar_draw.h"
#include "chart/layout/axis_scale.h"
#include "chart/layout/radar_layout.h"
#include "chart/layout/series_records.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/record_io.h"
#include "chart/layout/tick_marks.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/testkit/dc_journal.h"
#include "zglo11/zglo11_context.h"

namespace {

constexpr uint8_t kArea = 35, kLine = 34, kMajorRing = 48, kSpoke = 57;
std::vector<std::pair<uint8_t, ChtRect32>> g_handles;
int32_t g_polls = 0;
int32_t StopAlways(uintptr_t) {
    ++g_polls;
    return 1;
}

class RadarDrawing : public charttest::ChartOnMemoryDc {
  protected:
    void SetUp() override {
        ChartOnMemoryDc::SetUp();
        WGLSSetResolution(context, 0, 96);
        chart->kind = CHT_KIND_RADAR;
        chart->variant = 26;
        chart->resolution[0] = chart->resolution[1] = 96;
        chart->element_list.frame = {0, 0, kWidth, kHeight};
        chart->plot_rect = {0, 0, 32767, 32767};
        chart->data_rect = chart->plot_rect;
        g_handles.clear();
        chRedrawHooks().handle = [](const ChtRect32 &box, uint8_t kind, int32_t) { g_handles.push_back({kind, box}); };
    }
    void TearDown() override {
        chRedrawHooks().handle = nullptr;
        chart->element_list.redraw_busy = 0;
        chart->abort_check = nullptr;
        if (chWalkState().mode)
            chWalkEnd();
        chFreeRadarData(chart);
        ChartOnMemoryDc::TearDown();
    }
    // Series s (0-based) of a plot kind with its values, one per spoke.
    void Series(int32_t s, uint8_t kind, const std::vector<double> &values) {
        for (size_t p = 0; p < values.size(); ++p)
            chSheetSetCellNumber(chart->data_sheet, uint32_t(s) + 1, uint32_t(p) + 1, values[p]);
        ChtSeriesRecord *r = chSeriesAt(chart, s);
        r->has_data = 1;
        r->plot_kind = kind;
        r->attrs[0] |= 0x02; // its line drawn
    }
    // Spokes for the categories, the value axis scaled 0..30, laid out.
    ChtRadarSettings *LayOut(int32_t categories) {
        chart->category_count = categories;
        chComputeChartAxisScale(chart, 1, 0.0, 30.0, 0);
        EXPECT_EQ(chLayoutRadar(chart), 0);
        return static_cast<ChtRadarSettings *>(chart->radar_data);
    }
    size_t Handles(uint8_t kind) const {
        size_t n = 0;
        for (const auto &h : g_handles)
            n += h.first == kind;
        return n;
    }
    // A drawing entry inside a paint walk.
    template <class F> int32_t Walk(F draw) {
        chWalkBegin(CHT_WALK_PAINT);
        chWalkState().clip = {-100000, -100000, 100000, 100000};
        const int32_t rc = draw();
        chWalkEnd();
        return rc;
    }
};

// While the selection is drawn again, each kind shows handles and draws
// nothing of itself.
TEST_F(RadarDrawing, TheSelectionIsMarkedByHandles) {
    Series(0, CHT_PLOT_LINE, {10, 20, 30, 20, 10});
    ChtRadarSettings *s = LayOut(5);
    ASSERT_NE(s, nullptr);
    const int32_t rings = int32_t(chTickValues(chart, chart->axes[1], true, false, false).size()) - 1; // not the centre
    ASSERT_GT(rings, 0);
    chart->element_list.redraw_busy = 1;
    testkit::DcJournal journal;
    EXPECT_EQ(Walk([&] { return chDrawRadarAxes(chart); }), 0);
    EXPECT_EQ(Handles(kSpoke), 6u); // five ends and the centre
    EXPECT_EQ(Walk([&] { return chDrawRadarGridlines(chart, true); }), 0);
    EXPECT_EQ(Handles(kMajorRing), size_t(3 * rings)); // left, right, top
    s->polygonal = 1;
    g_handles.clear();
    EXPECT_EQ(Walk([&] { return chDrawRadarGridlines(chart, true); }), 0);
    EXPECT_EQ(Handles(kMajorRing), size_t(5 * rings)); // on every spoke
    EXPECT_EQ(Walk([&] { return chDrawRadarSeries(chart, kLine, 0); }), 0);
    EXPECT_EQ(Handles(kLine), 5u);
    EXPECT_EQ(journal.Count(KstJournalKind::Line), 0u);
    EXPECT_EQ(journal.Count(KstJournalKind::Polygon), 0u);
    EXPECT_EQ(journal.Count(KstJournalKind::Ellipse), 0u);

    // An area series: each piece (the centre and two points) marked at
    // its three places.
    Series(0, CHT_PLOT_AREA, {10, 20, 30, 20, 10});
    LayOut(5);
    g_handles.clear();
    EXPECT_EQ(Walk([&] { return chDrawRadarSeries(chart, kArea, 0); }), 0);
    EXPECT_EQ(Handles(kArea), 5u * 3u);
    EXPECT_EQ(journal.Count(KstJournalKind::Polygon), 0u);
}

// The host asks to stop: 777 after the first series, the second not drawn.
TEST_F(RadarDrawing, TheHostStopsTheDrawingAfterASeries) {
    Series(0, CHT_PLOT_LINE, {10, 20, 30, 20, 10});
    Series(1, CHT_PLOT_LINE, {5, 5, 5, 5, 5});
    ASSERT_NE(LayOut(5), nullptr);
    testkit::DcJournal journal;
    EXPECT_EQ(Walk([&] { return chDrawRadar(chart); }), 0);
    const size_t all = journal.Count(KstJournalKind::Line);
    testkit::DcJournal stopped;
    chart->abort_check = &StopAlways;
    g_polls = 0;
    EXPECT_EQ(Walk([&] { return chDrawRadar(chart); }), 777);
    EXPECT_EQ(g_polls, 1);
    // Spokes and ticks came before, the first series' five pieces; the
    // second series' five and the labels never came.
    EXPECT_EQ(stopped.Count(KstJournalKind::Line), all - 5);
    EXPECT_FALSE(journal.Texts().empty());
    EXPECT_TRUE(stopped.Texts().empty());
}

// More categories than a radar shows: 40 spokes, 9 degrees apart.
TEST_F(RadarDrawing, FortyFiveCategoriesMakeFortySpokes) {
    std::vector<double> values(45, 10.0);
    Series(0, CHT_PLOT_LINE, values);
    ChtRadarSettings *s = LayOut(45);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->axis_count, CHT_RADAR_MAX_AXES);
    EXPECT_EQ(s->angle_step, 90);
    chart->element_list.redraw_busy = 1;
    EXPECT_EQ(Walk([&] { return chDrawRadarSeries(chart, kLine, 0); }), 0);
    EXPECT_EQ(Handles(kLine), 40u);
}

// Data labels: a series' values and their shares of each spoke's total of
// the line series (10 of 10 + 30: 25 %), each block centred beside a place
// beyond its point along the spoke (the first spoke points up: the block
// starts at the point's x, its middle above the point).
TEST_F(RadarDrawing, DataLabelsShowValuesAndSharesBeyondTheirPoints) {
    Series(0, CHT_PLOT_LINE, {10, 20, 30, 20, 10});
    Series(1, CHT_PLOT_LINE, {30, 20, 10, 20, 30});
    chSeriesAt(chart, 0)->show_labels = CHT_RADAR_LABEL_VALUE | CHT_RADAR_LABEL_PERCENT;
    ChtRadarSettings *s = LayOut(5);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->series_kinds & CHT_RADAR_LINE_LABELS);
    EXPECT_TRUE(s->series_kinds & CHT_RADAR_LINE_PERCENT);
    EXPECT_EQ(s->line_totals.positive[0], 40.0);
    testkit::DcJournal journal;
    EXPECT_EQ(Walk([&] { return chDrawRadarSeriesLabels(chart, -1); }), 0);
    const std::vector<ChtRadarPoint> points = chWalkRadarSeries(chart, chSeriesAt(chart, 0), nullptr);
    ASSERT_EQ(points.size(), 5u);
    std::vector<KstJournalEntry> texts;
    for (const KstJournalEntry &e : journal.Entries(dc))
        if (e.kind == KstJournalKind::Text)
            texts.push_back(e);
    ASSERT_EQ(texts.size(), 10u); // value and share of five points
    const std::vector<std::string> expected = {"10", "25%", "20", "50%", "30", "75%", "20", "50%", "10", "25%"};
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i].text, expected[i]) << i;
    EXPECT_EQ(texts[0].points[0].x, points[0].at.x);
    EXPECT_EQ(texts[1].points[0].x, points[0].at.x);
    const int32_t line = texts[1].points[0].y - texts[0].points[0].y;
    ASSERT_GT(line, 0);
    EXPECT_LE(texts[0].points[0].y + line, points[0].at.y); // the middle of the block
}

// Value labels beside the first spoke (it points up): on its right, or on
// its left with the label side switched; on every spoke when each spoke
// is labelled.
TEST_F(RadarDrawing, ValueLabelsBesideTheirSpoke) {
    Series(0, CHT_PLOT_LINE, {10, 20, 30, 20, 10});
    ChtRadarSettings *s = LayOut(5);
    ASSERT_NE(s, nullptr);
    const auto labels = [&] {
        testkit::DcJournal journal;
        EXPECT_EQ(Walk([&] { return chDrawRadarValueLabels(chart); }), 0);
        std::vector<KstJournalEntry> out;
        for (const KstJournalEntry &e : journal.Entries(dc))
            if (e.kind == KstJournalKind::Text)
                out.push_back(e);
        return out;
    };
    const int32_t centre = kWidth / 2;
    const std::vector<KstJournalEntry> right = labels();
    ASSERT_FALSE(right.empty());
    for (const KstJournalEntry &e : right)
        EXPECT_GT(e.points[0].x, centre) << e.text;
    s->label_side = 1;
    const std::vector<KstJournalEntry> left = labels();
    ASSERT_EQ(left.size(), right.size());
    for (const KstJournalEntry &e : left)
        EXPECT_LT(e.points[0].x, centre - 2) << e.text;
    s->label_side = 0;
    s->label_each = 1;
    const size_t each = labels().size();
    // The first spoke keeps its centre label; the others leave it out.
    EXPECT_EQ(each, right.size() + 4 * (right.size() - 1));
}

// Two categories: spokes at 0 and 90 degrees, and a polygonal boundary
// that is a square through four points (up, right, down, left).
TEST_F(RadarDrawing, TwoCategoriesMakeASquareBoundary) {
    Series(0, CHT_PLOT_LINE, {10, 20});
    ChtRadarSettings *s = LayOut(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(chRadarAngle(*s, 1), 900);
    s->polygonal = 1;
    testkit::DcJournal journal;
    EXPECT_EQ(Walk([&] { return chDrawRadar(chart); }), 0);
    const std::vector<KstJournalEntry> shapes = journal.Entries(dc);
    const auto plot = std::find_if(shapes.begin(), shapes.end(),
                                   [](const KstJournalEntry &e) { return e.kind == KstJournalKind::Polygon; });
    ASSERT_NE(plot, shapes.end());
    ASSERT_EQ(plot->points.size(), 5u);
    const POINT up = plot->points[0], right = plot->points[1], down = plot->points[2], left = plot->points[3];
    EXPECT_EQ(up.x, down.x);
    EXPECT_EQ(left.y, right.y);
    EXPECT_LT(up.y, right.y);
    EXPECT_GT(down.y, right.y);
    EXPECT_LT(left.x, up.x);
    EXPECT_GT(right.x, up.x);
    EXPECT_EQ(right.x - up.x, down.y - right.y); // as wide as high
}

// One spoke's own parts drawn again: with scales of their own only that
// spoke's, with shared scales every spoke's (they are one axis).
TEST_F(RadarDrawing, OneSpokeOfItsOwnIsMarkedAlone) {
    Series(0, CHT_PLOT_LINE, {10, 20, 30, 20, 10});
    uint8_t *flags = chRadarSettings(chart, true);
    ASSERT_NE(flags, nullptr);
    ASSERT_NE(LayOut(5), nullptr);
    chart->element_list.redraw_busy = 1;
    EXPECT_EQ(Walk([&] { return chDrawRadarAxis(chart, 2); }), 0);
    EXPECT_EQ(Handles(kSpoke), 6u);
    chPut16(flags, CHT_RADAR_INDEPENDENT);
    ChtRadarSettings *s = LayOut(5);
    ASSERT_TRUE(s->independent);
    g_handles.clear();
    EXPECT_EQ(Walk([&] { return chDrawRadarAxis(chart, 2); }), 0);
    ASSERT_EQ(Handles(kSpoke), 2u); // its end and the centre
    g_handles.clear();
    EXPECT_EQ(Walk([&] { return chDrawRadarAxis(chart, -1); }), 0);
    EXPECT_EQ(Handles(kSpoke), 6u);
    // Its tick marks and value labels alone are drawn as usual.
    chart->element_list.redraw_busy = 0;
    size_t one = 0;
    {
        testkit::DcJournal journal;
        EXPECT_EQ(Walk([&] { return chDrawRadarAxisLabels(chart, 2); }), 0);
        one = journal.Texts().size();
    }
    testkit::DcJournal every;
    EXPECT_EQ(Walk([&] { return chDrawRadarAxisLabels(chart, -1); }), 0);
    EXPECT_GT(one, 0u);
    EXPECT_GT(every.Texts().size(), 3 * one);
}

// A chart whose categories went away is not drawn, though its settings
// remain from the last layout.
TEST_F(RadarDrawing, NoCategoriesNothingDrawn) {
    Series(0, CHT_PLOT_LINE, {10, 20, 30});
    ASSERT_NE(LayOut(3), nullptr);
    chart->category_count = 0;
    EXPECT_EQ(chLayoutRadar(chart), 0);
    testkit::DcJournal journal;
    EXPECT_EQ(Walk([&] { return chDrawRadar(chart); }), 0);
    EXPECT_TRUE(journal.Entries(dc).empty());
}

} // namespace
