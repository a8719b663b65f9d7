// Every chart style over charts at the edges of their data: no series, one
// series, thirty; one category and four thousand. Each is applied and
// painted through the test host without an error (and, in the sanitizer
// build this program runs in, without a read or write out of bounds).
// Thirty series of four thousand values take long to paint: every style
// meets thirty series over a hundred, a style of each kind of drawing
// the full four thousand.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/object_types.h"
#include "chart/core/property_ids.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"

namespace {

constexpr int kStyles = 45;

// Values that rise and fall, a few of them negative, for `series` series
// of `categories` values each.
std::vector<double> Cells(int series, int categories) {
    std::vector<double> cells(size_t(series) * size_t(categories));
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = double(int(i * 37 % 101) - 20);
    return cells;
}

struct Shape {
    int series, categories;
    bool all_styles;
};
// Bars, bars and lines, 3D bars, high-low, radar, scatter, number grid,
// candlesticks, pie, doughnut.
constexpr int kKinds[] = {0, 12, 20, 25, 26, 27, 28, 39, 13, 41};

class StyleSweep : public charttest::HostChart, public ::testing::WithParamInterface<Shape> {
  protected:
    ChtInstance *MakeChart() override {
        const std::vector<double> cells = Cells(GetParam().series, GetParam().categories);
        return charttest::CreateDataChart(host, &handle, GetParam().series, GetParam().categories, nullptr,
                                          cells.data());
    }
};

} // namespace

TEST_P(StyleSweep, EveryStyleAppliesAndPaints) {
    std::vector<int> styles;
    for (int style = 0; style < kStyles; ++style)
        styles.push_back(style);
    if (!GetParam().all_styles)
        styles.assign(std::begin(kKinds), std::end(kKinds));
    for (const int style : styles) {
        SCOPED_TRACE(testing::Message() << "style " << style);
        chart->selected_kind = ChtObjChart;
        chart->selection[0] = chart->selection[1] = 0;
        ChtPropertyRecord set{CHT_PROP_CHART_STYLE, 0, 0, 0, style};
        EXPECT_EQ(host.lib().LibPropertySet(chart, &set), CHT_LIB_OK);
        charttest::HeadlessDevice device(320, 240);
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StyleSweep,
                         ::testing::Values(Shape{0, 1, true}, Shape{0, 4000, true}, Shape{1, 1, true},
                                           Shape{1, 4000, true}, Shape{30, 1, true}, Shape{30, 100, true},
                                           Shape{30, 4000, false}),
                         [](const ::testing::TestParamInfo<Shape> &info) {
                             return "Series" + std::to_string(info.param.series) + "Categories" +
                                    std::to_string(info.param.categories);
                         });
