// Every chart style painted over the sample data: each applies and paints
// without an error, and the contact sheet of all 45 matches its golden.
// Golden file: see tests/data/README.md.
#include <gtest/gtest.h>

#include <string>

#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/contact_sheet.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/testkit/golden.h"

TEST(ContactSheet, EveryStylePaintsAndTheSheetMatchesItsGolden) {
    charttest::EngineFiles files;
    ASSERT_TRUE(charttest::CopyEngineFiles(files));
    charttest::ChartTestHost host;
    ASSERT_TRUE(host.Load());
    charttest::HeadlessDevice sheet(charttest::kSheetWidth, charttest::kSheetHeight);
    std::string failures;
    EXPECT_TRUE(charttest::PaintContactSheet(host, sheet.dc, &failures)) << failures;
    // Text is drawn by the platform's font rasteriser: a few pixels of
    // antialiased edges may move between builds.
    EXPECT_TRUE(testkit::MatchesGolden(sheet.dc, charttest::ChartTestData("contact_sheet.png"), {16, 400}));
}
