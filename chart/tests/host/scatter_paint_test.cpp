// A scatter chart painted through the component interface: points placed by
// their X and Y values, joined, marked and labelled, a regression curve
// with its results in the note; the geometry and the picture against their
// goldens (see tests/data/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/core/property_ids.h"
#include "chart/draw/series_points.h"
#include "chart/tests/host/paint_golden.h"
#include "chart/tests/host/scatter_fixture.h"
#include "platform/testkit/dc_journal.h"

namespace {

using namespace charttest;

constexpr int kWidth = 500, kHeight = 375;

// R squared of the least-squares line through the points.
double RSquared(const double *x, const double *y, int n) {
    double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxy += x[i] * y[i];
        sxx += x[i] * x[i];
        syy += y[i] * y[i];
    }
    const double c = sxy - sx * sy / n;
    return c * c / (sxx - sx * sx / n) / (syy - sy * sy / n);
}

using ScatterPaintTest = ScatterChart;

// "Rise" joined, marked and labelled with its values; "Fall" marked, with
// its straight line placed in the note.
TEST_F(ScatterPaintTest, PointsLinesLabelsAndARegressionCurveWithItsNote) {
    Select(ChtObjSeries, 0);
    ASSERT_EQ(Set(CHT_PROP_CONNECT_POINTS, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_MARKER_VISIBLE, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_SHOW_VALUE_LABELS, 1), CHT_STATE_DONE);
    Select(ChtObjSeries, 1);
    ASSERT_EQ(Set(CHT_PROP_MARKER_VISIBLE, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_REGRESSION_TYPE, 1), CHT_STATE_DONE);
    ASSERT_EQ(Set(CHT_PROP_PLACE_IN_NOTE, 1), CHT_STATE_DONE);

    host.unexpected.clear();
    HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    const std::vector<KstJournalEntry> entries = journal.Entries(device.dc);

    // The X axis runs over the X values, not over five categories.
    EXPECT_LE(chart->axes[0].scale.scale_minimum, 1.0);
    EXPECT_GE(chart->axes[0].scale.scale_maximum, 7.0);
    // Rise's points joined in order: a line from each point to the next.
    std::vector<ChtPoint> rise;
    for (int p = 0; p < kScatterPoints; ++p)
        rise.push_back(chPlotPoint(chart, chValueCoordinate(chart->axes[0], kScatterX[p], false),
                                   chValueCoordinate(chart->axes[1], kRiseY[p], false)));
    for (int p = 1; p < kScatterPoints; ++p) {
        SCOPED_TRACE(p);
        const bool joined = std::any_of(entries.begin(), entries.end(), [&](const KstJournalEntry &e) {
            return e.kind == KstJournalKind::Line && e.points.size() == 2 && e.points[0].x == rise[p - 1].x &&
                   e.points[0].y == rise[p - 1].y && e.points[1].x == rise[p].x && e.points[1].y == rise[p].y;
        });
        EXPECT_TRUE(joined);
    }
    // Rise's values as labels; the fit of Fall in the note.
    const std::vector<std::string> texts = journal.Texts();
    for (const char *label : {"3.25", "4.75", "9.25"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    char note[64];
    std::snprintf(note, sizeof note, "R squared = %.4f (5 points)", double(float(RSquared(kScatterX, kFallY, 5))));
    const bool noted = std::any_of(texts.begin(), texts.end(),
                                   [&](const std::string &t) { return t.find(note) != std::string::npos; });
    EXPECT_TRUE(noted) << note;

    ExpectGoldenPaint(device.dc, entries, "scatter_regression_500x375",
                      "# The DC journal of LibPaint of the scatter chart of scatter_paint_test.cpp into 500 x 375:\n"
                      "# journal kind (0 text, 1 line, 4 rectangle), points, text.\n");
    for (uint16_t code : host.unexpected)
        if (code != CHT_HOST_INTL_MODULE)
            ADD_FAILURE() << "unexpected request " << code;
}

} // namespace
