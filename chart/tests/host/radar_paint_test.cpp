// Radar charts through the component interface: three series over five
// spokes painted into a bitmap (geometry and golden picture), the rings and
// boundary as polygons, scales of each spoke's own, a stacked filled radar
// changing sign, a missing value, and the settings through a save and a
// load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/layout/radar_layout.h"
#include "chart/layout/series_records.h"
#include "chart/model/designator.h"
#include "chart/store/chart_style_fields.h"
#include "chart/store/record_io.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/window.h"

namespace {

constexpr int kWidth = 500, kHeight = 375;
constexpr int32_t kLines = 26, kFilled = 40;
constexpr double kMissing = -1.0e308;

// Three series ("Alpha", "Beta", "Gamma") over five categories, values
// category by category.
constexpr const char *kNames[] = {"Alpha", "Beta", "Gamma", "Mon", "Tue", "Wed", "Thu", "Fri"};
constexpr double kValues[] = {12, 18, 25, 30, 20, 14, 22, 9, 8, 26, 16, 21, 10, 24, 17};
constexpr const char *kOneName[] = {"Alpha", "Mon", "Tue", "Wed", "Thu", "Fri"};

class RadarPaint : public charttest::HostChartProps {
  protected:
    ChtInstance *MakeChart() override {
        return charttest::CreateDataChart(host, &handle, series, 5, series == 3 ? kNames : kOneName, values);
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HostChartProps::SetUp());
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, kLines), CHT_STATE_DONE);
        ASSERT_EQ(chart->kind, CHT_KIND_RADAR);
    }
    // The journal of a paint into a fresh device; its DC in *dc.
    std::vector<KstJournalEntry> Shapes(charttest::HeadlessDevice &device, testkit::DcJournal &journal) {
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        return journal.Entries(device.dc);
    }
    // A paint into a fresh device: its shapes, and the radar's centre and
    // radius as the layout left them.
    struct Picture {
        std::vector<KstJournalEntry> shapes;
        POINT centre{};
        int radius = 0;
    };
    Picture PaintPicture() {
        charttest::HeadlessDevice device(kWidth, kHeight);
        testkit::DcJournal journal;
        Picture p;
        p.shapes = Shapes(device, journal);
        Square(&p.centre, &p.radius);
        return p;
    }
    const ChtRadarSettings &Settings() { return *static_cast<const ChtRadarSettings *>(chart->radar_data); }
    // The centre and radius of the radar as the layout left them.
    void Square(POINT *centre, int *radius) {
        const ChtUnitRect &r = chart->data_rect;
        const ChtRect32 &f = chart->element_list.frame;
        const int left = f.left + (r.x * (f.right - f.left) + 16383) / 32767;
        const int right = f.left + ((r.x + r.w) * (f.right - f.left) + 16383) / 32767;
        const int top = f.top + (r.y * (f.bottom - f.top) + 16383) / 32767;
        const int bottom = f.top + ((r.y + r.h) * (f.bottom - f.top) + 16383) / 32767;
        *centre = {(left + right) / 2, (top + bottom) / 2};
        *radius = (right - left) / 2;
    }

    const double *values = kValues;
    int series = 3;
};

// Lines from a point: the spokes all start at the centre.
std::vector<KstJournalEntry> From(const std::vector<KstJournalEntry> &shapes, POINT centre) {
    std::vector<KstJournalEntry> out;
    for (const KstJournalEntry &e : shapes)
        if (e.kind == KstJournalKind::Line && e.points.size() == 2 && std::abs(e.points[0].x - centre.x) <= 1 &&
            std::abs(e.points[0].y - centre.y) <= 1)
            out.push_back(e);
    return out;
}

std::vector<KstJournalEntry> OfKind(const std::vector<KstJournalEntry> &shapes, KstJournalKind kind, size_t points) {
    std::vector<KstJournalEntry> out;
    for (const KstJournalEntry &e : shapes)
        if (e.kind == kind && (points == 0 || e.points.size() == points))
            out.push_back(e);
    return out;
}

// The lines of the series: not in the spokes' colour and longer than a
// tick mark (2 % of the frame's width).
std::vector<KstJournalEntry> SeriesPieces(const std::vector<KstJournalEntry> &shapes,
                                          const std::vector<KstJournalEntry> &spokes) {
    std::vector<KstJournalEntry> out;
    for (const KstJournalEntry &e : OfKind(shapes, KstJournalKind::Line, 2))
        if ((spokes.empty() || e.color != spokes[0].color) &&
            std::hypot(e.points[1].x - e.points[0].x, e.points[1].y - e.points[0].y) > kWidth / 50 + 2)
            out.push_back(e);
    return out;
}

// The radii of the circles (drawn with a pen) round the centre.
std::set<int> RingRadii(const std::vector<KstJournalEntry> &shapes, POINT centre) {
    std::set<int> radii;
    for (const KstJournalEntry &e : OfKind(shapes, KstJournalKind::Ellipse, 2)) {
        EXPECT_NEAR((e.points[0].x + e.points[1].x) / 2, centre.x, 1);
        EXPECT_NEAR((e.points[0].y + e.points[1].y) / 2, centre.y, 1);
        radii.insert((e.points[1].x - e.points[0].x) / 2);
    }
    return radii;
}

// The radii of the ticks of the value axis beyond the centre.
std::set<int> TickRadii(const ChtAxisScale &scale, int radius) {
    std::set<int> radii;
    for (int k = 0; k < scale.major_tick_count; ++k)
        if (const int r = chRadarRadius(scale, scale.scale_minimum + k * scale.major_step, radius); r > 0)
            radii.insert(r);
    return radii;
}

bool Has(const std::vector<std::string> &texts, const char *text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Five spokes from the centre, a pentagon of each series' lines closing on
// itself, the value axis's rings as circles, and the labels of the spokes
// and of the first spoke's scale. Golden files as for the sample chart
// (see tests/data/README.md).
TEST_F(RadarPaint, ThreeSeriesOverFiveSpokes) {
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    const std::vector<KstJournalEntry> shapes = Shapes(device, journal);
    charttest::ExpectGoldenPaint(
        device.dc, shapes, "radar_lines_500x375",
        "# The radar chart of three series over five spokes painted into 500 x 375 at 96 dpi:\n"
        "# its DC journal (see README.md).\n");
    ASSERT_NE(chart->radar_data, nullptr);
    EXPECT_EQ(Settings().axis_count, 5);
    EXPECT_EQ(Settings().angle_step, 720);
    POINT centre;
    int radius = 0;
    Square(&centre, &radius);
    ASSERT_GT(radius, 50);

    // Spokes: straight up first, then clockwise by 72 degrees.
    const std::vector<KstJournalEntry> spokes = From(shapes, centre);
    ASSERT_EQ(spokes.size(), 5u);
    for (size_t i = 0; i < spokes.size(); ++i) {
        const double a = double(i) * 72.0 * 3.14159265358979 / 180.0;
        EXPECT_NEAR(spokes[i].points[1].x, centre.x + radius * std::sin(a), 1.5) << i;
        EXPECT_NEAR(spokes[i].points[1].y, centre.y - radius * std::cos(a), 1.5) << i;
    }
    // Series lines: 3 x 5 pieces, each series closing back on its first point.
    const std::vector<KstJournalEntry> pieces = SeriesPieces(shapes, spokes);
    ASSERT_EQ(pieces.size(), 15u);
    for (size_t s = 0; s < 3; ++s) {
        const KstJournalEntry &first = pieces[s * 5], &last = pieces[s * 5 + 4];
        EXPECT_EQ(last.points[1].x, first.points[0].x) << s;
        EXPECT_EQ(last.points[1].y, first.points[0].y) << s;
    }
    // Alpha's first point: 12 on the first spoke, straight above the centre.
    const ChtAxisScale &scale = chart->axes[1].scale;
    const int r12 = chRadarRadius(scale, 12, radius);
    EXPECT_EQ(pieces[0].points[0].x, centre.x);
    EXPECT_EQ(pieces[0].points[0].y, centre.y - r12);
    // Rings: a circle at each major tick of the value axis beyond the centre,
    // the outermost the boundary.
    const std::set<int> rings = RingRadii(shapes, centre);
    EXPECT_EQ(rings, TickRadii(scale, radius));
    EXPECT_EQ(*rings.rbegin(), radius);
    const std::vector<std::string> texts = journal.Texts();
    for (const char *label : {"Mon", "Tue", "Wed", "Thu", "Fri", "5", "10", "20", "30", "35"})
        EXPECT_TRUE(Has(texts, label)) << label;
}

// A polygonal boundary: the plot and its rings are pentagons through the
// spokes; with scales of each spoke's own there are no rings, and every
// spoke carries its own value labels.
TEST_F(RadarPaint, PolygonalRingsAndScalesOfTheirOwn) {
    ASSERT_EQ(Set(CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY, 1), CHT_STATE_DONE);
    {
        charttest::HeadlessDevice device(kWidth, kHeight);
        testkit::DcJournal journal;
        const std::vector<KstJournalEntry> shapes = Shapes(device, journal);
        EXPECT_TRUE(OfKind(shapes, KstJournalKind::Ellipse, 0).empty());
        // Pentagons: the plot, one ring per tick beyond the centre and the
        // boundary's outline.
        EXPECT_EQ(OfKind(shapes, KstJournalKind::Polygon, 6).size(), 2 + TickRadii(chart->axes[1].scale, 100).size());
    }
    ASSERT_EQ(Set(CHT_PROP_RADAR_USE_INDEPENDENT_SCALES, 1), CHT_STATE_DONE);
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    const std::vector<KstJournalEntry> shapes = Shapes(device, journal);
    ASSERT_TRUE(Settings().independent);
    ASSERT_EQ(Settings().axis_records, 5);
    // The plot and its outline only: no ring.
    EXPECT_EQ(OfKind(shapes, KstJournalKind::Polygon, 6).size(), 2u);
    // Each spoke scaled from its own values: Fri's (10, 24, 17) and Wed's
    // (22, 9, 8) end below the shared scale's 35.
    const ChtAxisRecord *fri = chRadarAxisScale(chart, 4, const_cast<ChtRadarSettings *>(&Settings()), false);
    const ChtAxisRecord *wed =
        chRadarAxisScale(chart, 2 + CHT_RADAR_AXIS_ITEM, const_cast<ChtRadarSettings *>(&Settings()), true);
    ASSERT_NE(fri, nullptr);
    ASSERT_NE(wed, nullptr);
    EXPECT_GE(fri->scale.scale_maximum, 24.0);
    EXPECT_GE(wed->scale.scale_maximum, 22.0);
    EXPECT_LT(fri->scale.scale_maximum, chart->axes[1].scale.scale_maximum);
    EXPECT_LT(wed->scale.scale_maximum, chart->axes[1].scale.scale_maximum);
    // Value labels on every spoke: each spoke's top label appears.
    const std::vector<std::string> texts = journal.Texts();
    size_t numbers = 0;
    for (const std::string &t : texts)
        numbers += !t.empty() && t.find_first_not_of("0123456789.") == std::string::npos;
    EXPECT_GE(numbers, 5u * 3u);
}

// Counterclockwise spokes: spoke 1 lies at -72 degrees (to the left).
TEST_F(RadarPaint, CounterclockwiseSpokes) {
    ASSERT_EQ(Set(CHT_PROP_RADAR_COUNTERCLOCKWISE, 1), CHT_STATE_DONE);
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    const std::vector<KstJournalEntry> shapes = Shapes(device, journal);
    EXPECT_EQ(Settings().angle_step, -720);
    EXPECT_EQ(chRadarAngle(Settings(), 1), 3600 - 720);
    POINT centre;
    int radius = 0;
    Square(&centre, &radius);
    const std::vector<KstJournalEntry> spokes = From(shapes, centre);
    ASSERT_EQ(spokes.size(), 5u);
    EXPECT_LT(spokes[1].points[1].x, centre.x);
    EXPECT_LT(spokes[1].points[1].y, centre.y);
}

// A value axis that does not ascend places every value from the rim
// inward: each series point's distance from the centre becomes the radius
// less its distance on the ascending scale.
TEST_F(RadarPaint, ADescendingScaleCountsFromTheRim) {
    const auto starts = [&] {
        const Picture p = PaintPicture();
        std::vector<double> out;
        for (const KstJournalEntry &e : SeriesPieces(p.shapes, From(p.shapes, p.centre)))
            out.push_back(std::hypot(e.points[0].x - p.centre.x, e.points[0].y - p.centre.y));
        return std::make_pair(out, p.radius);
    };
    const auto [up, radius] = starts();
    ASSERT_EQ(up.size(), 15u); // three pentagons
    Select(ChtObjYAxis);
    ASSERT_EQ(Set(CHT_PROP_IS_ASCENDING, 0), CHT_STATE_DONE);
    const auto [down, same_radius] = starts();
    ASSERT_EQ(same_radius, radius);
    ASSERT_EQ(down.size(), up.size());
    for (size_t i = 0; i < up.size(); ++i)
        EXPECT_NEAR(up[i] + down[i], radius, 3.5) << i; // both points truncated
}

// A missing value leaves its point out: the line goes from the point
// before it to the point after it (four pieces for that series).
class RadarMissing : public RadarPaint {
  protected:
    ChtInstance *MakeChart() override {
        static const double kWithGap[] = {12, 30, kMissing, 26, 10};
        values = kWithGap;
        series = 1;
        return RadarPaint::MakeChart();
    }
};

TEST_F(RadarMissing, AMissingValueIsSkipped) {
    const Picture p = PaintPicture();
    const std::vector<KstJournalEntry> &shapes = p.shapes;
    const POINT centre = p.centre;
    const std::vector<KstJournalEntry> spokes = From(shapes, centre);
    ASSERT_EQ(spokes.size(), 5u);
    // 12, 30, -, 26, 10: Tue's point joined straight to Thu's.
    const std::vector<KstJournalEntry> pieces = SeriesPieces(shapes, spokes);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[1].points[1].x, pieces[2].points[0].x);
    EXPECT_GT(pieces[1].points[0].x, centre.x); // Tue, right of the centre
    EXPECT_LT(pieces[1].points[1].x, centre.x); // Thu, left of it
}

// The filled radar stacks its series: where a series goes from a positive
// value to a negative one, the piece between the two spokes is drawn as
// two quadrilaterals (one per sign).
class RadarStacked : public RadarPaint {
  protected:
    ChtInstance *MakeChart() override {
        static const double kSigns[] = {12, -10, 22, 26, 10};
        values = kSigns;
        series = 1;
        return RadarPaint::MakeChart();
    }
};

TEST_F(RadarStacked, ASignChangeDrawsTwoPieces) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, kFilled), CHT_STATE_DONE);
    ASSERT_NE(chChartFlags(chart) & CHT_FLAGS_STACK_AREAS, 0);
    // 12, -10, 22, 26, 10.
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    const std::vector<KstJournalEntry> shapes = Shapes(device, journal);
    ASSERT_TRUE(Settings().series_kinds & CHT_RADAR_AREAS);
    // Five neighbouring pairs, two of them changing sign: 7 quadrilaterals.
    EXPECT_EQ(OfKind(shapes, KstJournalKind::Polygon, 5).size(), 7u);
}

// The radar settings travel through the stream: a chart saved, loaded and
// saved again gives the same bytes and the same switches, and paints the
// same picture.
TEST_F(RadarPaint, SettingsComeBackThroughTheStream) {
    for (uint16_t id :
         {CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY, CHT_PROP_RADAR_LABEL_EACH_AXIS, CHT_PROP_RADAR_LABEL_SIDE})
        ASSERT_EQ(Set(id, 1), CHT_STATE_DONE) << id;
    const std::string before = Paint();
    ASSERT_NO_FATAL_FAILURE(Reload());
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_RADAR_HAS_POLYGONAL_BOUNDARY), 1);
    EXPECT_EQ(Get(CHT_PROP_RADAR_LABEL_EACH_AXIS), 1);
    EXPECT_EQ(Get(CHT_PROP_RADAR_LABEL_SIDE), 1);
    EXPECT_EQ(Get(CHT_PROP_RADAR_COUNTERCLOCKWISE), 0);
    EXPECT_EQ(Paint(), before);
    ASSERT_EQ(Set(CHT_PROP_RADAR_USE_INDEPENDENT_SCALES, 1), CHT_STATE_DONE);
    Paint();
    ASSERT_NO_FATAL_FAILURE(Reload());
}

// A spoke's own scale takes the settings its axis record carries in the
// chart stream (index 3 + spoke among the radar's axes): a stream with a
// manual maximum of 100 on Wed loads into a chart whose Wed spoke ends at
// 100, and the record travels on through the next save and load.
TEST_F(RadarPaint, AnOwnScaleTakesItsStoredSettings) {
    ASSERT_EQ(Set(CHT_PROP_RADAR_USE_INDEPENDENT_SCALES, 1), CHT_STATE_DONE);
    std::vector<uint8_t> stream = Save();
    uint8_t record[4 + 236] = {};
    chPut16(record, CHT_REC_AXIS);
    chPut16(record + 2, 236);
    uint8_t *body = record + 4;
    body[0] = 3 + 2;
    body[1] = 0xF5;                             // line, labels, major ticks
    body[3] = CHT_AUTO_ALL & ~CHT_AUTO_MAXIMUM; // the maximum is the user's
    chPutReal(body + 51, 100.0);
    // In with the axes: before the first series record.
    size_t at = 0;
    while (at + 4 <= stream.size() && chGet16(stream.data() + at) != CHT_REC_SERIES)
        at += 4 + chGet16(stream.data() + at + 2);
    ASSERT_LT(at, stream.size());
    stream.insert(stream.begin() + std::ptrdiff_t(at), record, record + sizeof record);
    ASSERT_NO_FATAL_FAILURE(Load(stream));
    const auto spoke = [&](int32_t n) -> const ChtAxisRecord * {
        auto *settings = static_cast<ChtRadarSettings *>(chart->radar_data);
        return settings ? chRadarAxisScale(chart, n, settings, false) : nullptr;
    };
    Paint();
    ASSERT_NE(spoke(2), nullptr);
    EXPECT_EQ(spoke(2)->scale.scale_maximum, 100.0);
    EXPECT_LT(spoke(1)->scale.scale_maximum, 100.0);
    ASSERT_NO_FATAL_FAILURE(Reload());
    Paint();
    ASSERT_NE(spoke(2), nullptr);
    EXPECT_EQ(spoke(2)->scale.scale_maximum, 100.0);
}

// With scales of their own, a spoke's axis shows or hides its parts by
// Visible: the labels of the third spoke hidden leave that spoke without
// value labels in the picture; the setting reads back, and comes back after
// a save and a load.
TEST_F(RadarPaint, ARadarAxisHidesItsLabelsByVisible) {
    ASSERT_EQ(Set(CHT_PROP_RADAR_USE_INDEPENDENT_SCALES, 1), CHT_STATE_DONE);
    const auto numbers = [&] {
        charttest::HeadlessDevice device(kWidth, kHeight);
        testkit::DcJournal journal;
        Shapes(device, journal);
        size_t n = 0;
        for (const std::string &t : journal.Texts())
            n += !t.empty() && t.find_first_not_of("0123456789.") == std::string::npos;
        return n;
    };
    const size_t shown = numbers();
    ASSERT_GE(shown, 5u * 3u);
    constexpr uint8_t kLabels = 3; // the axis part of the tick labels
    Select(uint8_t(ChtObjRadarAxis + 2), kLabels);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1);
    ASSERT_EQ(Set(CHT_PROP_VISIBLE, 0), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
    const size_t hidden = numbers();
    EXPECT_LT(hidden, shown);
    EXPECT_GE(hidden, 4u * 3u);
    ASSERT_NO_FATAL_FAILURE(Reload());
    EXPECT_EQ(numbers(), hidden);
    Select(uint8_t(ChtObjRadarAxis + 2), kLabels);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
    // Shown again.
    ASSERT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
    EXPECT_EQ(numbers(), shown);
    // Without scales of their own the radar axes are no objects of Visible.
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_RADAR_USE_INDEPENDENT_SCALES, 0), CHT_STATE_DONE);
    numbers();
    Select(uint8_t(ChtObjRadarAxis + 2), kLabels);
    uint16_t state = 0;
    Get(CHT_PROP_VISIBLE, &state);
    EXPECT_EQ(state, 1);
}

// The number format of a radar axis is the value axis's: fixed with one
// decimal shows in the value labels of every spoke and comes back after a
// load.
TEST_F(RadarPaint, ARadarAxisNumberFormatShowsAndSurvivesALoad) {
    const auto texts = [&] {
        charttest::HeadlessDevice device(kWidth, kHeight);
        testkit::DcJournal journal;
        Shapes(device, journal);
        return journal.Texts();
    };
    const auto decimals = [](const std::vector<std::string> &all) {
        size_t n = 0;
        for (const std::string &t : all)
            n += t.size() > 2 && t.find_first_not_of("0123456789.") == std::string::npos && t[t.size() - 2] == '.';
        return n;
    };
    EXPECT_EQ(decimals(texts()), 0u);
    Select(ChtObjRadarAxis, 3);
    ASSERT_EQ(Set(CHT_PROP_NUMBER_FORMAT_TYPE, 1), CHT_STATE_DONE); // Fixed
    ASSERT_EQ(Set(CHT_PROP_NUMBER_FORMAT_PRECISION, 1), CHT_STATE_DONE);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_PRECISION), 1);
    const size_t shown = decimals(texts());
    EXPECT_GE(shown, 3u);
    ASSERT_NO_FATAL_FAILURE(Reload());
    EXPECT_EQ(decimals(texts()), shown);
    Select(ChtObjRadarAxis + 4, 3);
    EXPECT_EQ(Get(CHT_PROP_NUMBER_FORMAT_PRECISION), 1);
}

// The radar under the mouse: the chart opened on a window and painted, a
// click selects the series whose line lies there, a spoke (the value
// axis's line), a category label (the category axis's labels) or the plot.
class RadarMouse : public RadarPaint {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RadarPaint::SetUp());
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "RadarMouseWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "RadarMouseWindow", "chart", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, HWND(),
                                 HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(bool(window));
        const uint32_t windows[2] = {Handle(), 0};
        ASSERT_EQ(host.lib().LibOpen(chart, windows, &device.device, &device.geometry, 2), CHT_LIB_OK);
        ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    }
    void TearDown() override {
        RadarPaint::TearDown();
        chart = nullptr;
        if (window)
            DestroyWindow(window);
    }
    uint32_t Handle() const { return uint32_t(uintptr_t(window.Value())); }
    void Click(ChtPoint32 p) {
        for (uint32_t message : {513u, 514u}) {
            const ChtMessageRecord m = {Handle(), message, 0,
                                        intptr_t((uint32_t(uint16_t(p.y)) << 16) | uint16_t(p.x))};
            EXPECT_EQ(host.lib().LibMessage(chart, &m, &device.device, &device.geometry), 1);
        }
    }
    int32_t Command(uint32_t id) {
        const ChtMessageRecord m = {Handle(), 273, id, 0};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    // The point at a fraction of the radius on spoke i (72 degrees apart).
    ChtPoint32 OnSpoke(int i, double f) {
        POINT centre;
        int radius = 0;
        Square(&centre, &radius);
        return chRadarPoint({centre.x, centre.y}, f * radius, i * 720);
    }

    HWND window{};
    charttest::HeadlessDevice device{kWidth, kHeight};
};

TEST_F(RadarMouse, AClickSelectsWhatLiesUnderIt) {
    POINT centre;
    int radius = 0;
    Square(&centre, &radius);
    const ChtAxisScale &scale = chart->axes[1].scale;
    // Alpha's line from Mon (12) to Tue (30), a third of the way.
    const ChtPoint32 mon = chRadarPoint({centre.x, centre.y}, chRadarRadius(scale, 12, radius), 0);
    const ChtPoint32 tue = chRadarPoint({centre.x, centre.y}, chRadarRadius(scale, 30, radius), 720);
    const struct {
        const char *what;
        ChtPoint32 at;
        uint32_t type, index;
    } cases[] = {
        {"Alpha's line", {mon.x + (tue.x - mon.x) / 3, mon.y + (tue.y - mon.y) / 3}, ChtObjSeries, 0},
        // Fri's spoke between its outer two rings, far from every series.
        {"a spoke", OnSpoke(4, 11.0 / 12.0), ChtObjYAxis, 2}, // the axis line
        // Between Mon and Tue, beyond every series and between two rings.
        {"the plot", chRadarPoint({centre.x, centre.y}, radius * 11.0 / 12.0, 360), ChtObjPlot, 255},
        // Tue's label stands right of and above the end of its spoke.
        {"a category label",
         [&] {
             const ChtPoint32 p = OnSpoke(1, 1.0);
             return ChtPoint32{p.x + 14, p.y - 2};
         }(),
         ChtObjXAxis, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Click(c.at);
        EXPECT_EQ(chDesignatorType(uint32_t(Get(CHT_PROP_SELECTION))), c.type);
        EXPECT_EQ(chDesignatorIndex(uint32_t(Get(CHT_PROP_SELECTION))), c.index);
    }
}

// The axes command of the chart menu selects the value axis; with scales
// of their own there is none, and it takes the first spoke's tick labels.
TEST_F(RadarMouse, TheAxesCommandFollowsTheScales) {
    struct Case {
        intptr_t independent;
        uint32_t type, index;
    } cases[] = {{0, ChtObjYAxis, 0}, {1, ChtObjRadarAxis, 3}, {0, ChtObjYAxis, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.independent);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_RADAR_USE_INDEPENDENT_SCALES, c.independent), CHT_STATE_DONE);
        EXPECT_EQ(Command(10006), 1);
        const uint32_t selected = uint32_t(Get(CHT_PROP_SELECTION));
        EXPECT_EQ(chDesignatorType(selected), c.type);
        EXPECT_EQ(chDesignatorIndex(selected), c.index);
    }
}

// With scales of their own a click on a spoke selects that spoke's axis,
// and the selection keeps naming it.
TEST_F(RadarMouse, AClickOnASpokeOfItsOwnScaleSelectsItsAxis) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_RADAR_USE_INDEPENDENT_SCALES, 1), CHT_STATE_DONE);
    ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    for (int spoke : {4, 1}) {
        SCOPED_TRACE(spoke);
        Click(OnSpoke(spoke, 11.0 / 12.0));
        EXPECT_EQ(chart->selected_kind, ChtObjRadarAxis + spoke);
        EXPECT_EQ(chDesignatorType(uint32_t(Get(CHT_PROP_SELECTION))), uint32_t(ChtObjRadarAxis + spoke));
    }
}

} // namespace
