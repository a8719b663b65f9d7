// Tables through the component interface: the clustered bar chart with its
// data table under the plot (values under their categories, the series'
// legend keys), and the same data as a number grid with headers,
// gridlines and both totals; each painted into 500 x 375 (geometry and
// golden picture) and saved, loaded and saved again unchanged; a click on
// a value selects its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/window.h"

namespace {

constexpr int kWidth = 500, kHeight = 375;
constexpr int32_t kNumberGridStyle = 28;

class TablePaint : public charttest::HostChartProps {
  protected:
    // The paint's journal; the geometry compared with (or, when goldens are
    // updated, written to) `name`.geometry and the picture with `name`.png.
    std::vector<KstJournalEntry> PaintGolden(const std::string &name, const char *what) {
        charttest::HeadlessDevice device(kWidth, kHeight);
        testkit::DcJournal journal;
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        const std::vector<KstJournalEntry> shapes = journal.Entries(device.dc);
        charttest::ExpectGoldenPaint(device.dc, shapes, name,
                                     "# " + std::string(what) +
                                         " painted into 500 x 375 at 96 dpi:\n# its DC journal (see README.md).\n");
        return shapes;
    }
};

// The text runs of a paint by text (the last run of each text).
std::map<std::string, std::vector<POINT>> TextsAt(const std::vector<KstJournalEntry> &shapes) {
    std::map<std::string, std::vector<POINT>> at;
    for (const KstJournalEntry &e : shapes)
        if (e.kind == KstJournalKind::Text && !e.points.empty())
            at[e.text].push_back(e.points[0]);
    return at;
}

// The data table under the clustered bar chart: each series a row (its
// legend key and name, then its values), each value under its category's
// bars, the rows in series order below the plot.
TEST_F(TablePaint, TheDataTableUnderABarChart) {
    Select(ChtObjTable, 255);
    ASSERT_EQ(Set(CHT_PROP_TABLE_VISIBLE, 1), CHT_STATE_DONE);
    const std::vector<KstJournalEntry> shapes =
        PaintGolden("data_table_500x375", "The clustered bar chart with its data table");
    const auto texts = TextsAt(shapes);
    // The header column runs from the table's left to the plot's data
    // area: too narrow for a name after its key, so the names stay the
    // legend's; each series' key stands in its row's header cell.
    for (const char *name : {"Alpha", "Beta", "Gamma"})
        EXPECT_EQ(texts.at(name).size(), 1u) << name;
    // Values category by category, series by series.
    const char *values[3][4] = {{"12", "30", "22", "26"}, {"18", "20", "9", "16"}, {"25", "14", "8", "21"}};
    int row_y[3] = {};
    for (int s = 0; s < 3; ++s) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(values[s][k]);
            ASSERT_EQ(texts.count(values[s][k]), 1u);
            const std::vector<POINT> &at = texts.at(values[s][k]);
            // The table's run is the last of that text (axis labels come first).
            const POINT p = at.back();
            if (k == 0)
                row_y[s] = p.y;
            EXPECT_EQ(p.y, row_y[s]);
        }
        if (s > 0) {
            EXPECT_GT(row_y[s], row_y[s - 1]);
        }
    }
    // Each value stands within its category's quarter of the plot's width,
    // the columns left to right.
    const POINT first = texts.at("12").back(), last = texts.at("26").back();
    const POINT second = texts.at("30").back(), third = texts.at("22").back();
    EXPECT_LT(first.x, second.x);
    EXPECT_LT(second.x, third.x);
    EXPECT_LT(third.x, last.x);
    const int step = (last.x - first.x) / 3;
    EXPECT_NEAR(second.x - first.x, step, 6);
    EXPECT_NEAR(third.x - second.x, step, 6);
    // Below the category axis's labels.
    EXPECT_GT(row_y[0], texts.at("Q1").front().y);
    // The legend keys: squares left of the first column, one per row.
    std::vector<KstJournalEntry> keys;
    for (const KstJournalEntry &e : shapes)
        if (e.kind == KstJournalKind::Rectangle && e.points.size() == 2 && e.points[1].x < first.x &&
            e.points[0].y > texts.at("Q1").front().y)
            keys.push_back(e);
    ASSERT_EQ(keys.size(), 3u);
    for (int s = 0; s < 3; ++s) {
        const KstJournalEntry &k = keys[size_t(s)];
        EXPECT_EQ(k.points[1].x - k.points[0].x, k.points[1].y - k.points[0].y);
        EXPECT_GT(k.points[1].y, row_y[s]);
        if (s > 0) {
            EXPECT_GT(k.points[0].y, keys[size_t(s - 1)].points[1].y);
        }
    }
    // Through the stream (saved back identical) and laid out again: the
    // table is still shown, the same picture.
    Reload();
    chart->needs_layout = 1;
    PaintGolden("data_table_500x375", "The clustered bar chart with its data table");
}

// The same data as a number grid: series in columns with their names on
// top, categories down the left, row totals (per category) and column
// totals (per series) with the grand total in the bottom-right cell, and
// every gridline.
TEST_F(TablePaint, ANumberGridWithTotalsAndGridlines) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, kNumberGridStyle), CHT_STATE_DONE);
    ASSERT_EQ(chart->kind, CHT_KIND_NUMBER_GRID);
    for (uint16_t index : {0, 1}) {
        Select(ChtObjTableHeaders, index);
        ASSERT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
        Select(ChtObjGridTotals, index);
        ASSERT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
    }
    for (uint16_t index = 0; index < 4; ++index) {
        Select(ChtObjTableGridlines, index);
        ASSERT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE);
    }
    Select(ChtObjTable, 255);
    ASSERT_EQ(Set(CHT_PROP_VISIBLE, 1), CHT_STATE_DONE); // the outline
    const std::vector<KstJournalEntry> shapes =
        PaintGolden("number_grid_500x375", "A number grid of three series over four categories with totals");
    const auto texts = TextsAt(shapes);
    for (const char *text : {"Alpha", "Beta", "Gamma", "Q1", "Q2", "Q3", "Q4"})
        EXPECT_EQ(texts.count(text), 1u) << text;
    // Column totals per series, row totals per category, the grand total.
    for (const char *text : {"90", "68", "55", "64", "39", "221"})
        EXPECT_EQ(texts.count(text), 1u) << text;
    // The grand total in the bottom-right cell: the row of the column
    // totals, the column of the row totals, below every other text.
    const POINT grand = texts.at("221").back();
    EXPECT_EQ(grand.y, texts.at("90").back().y);
    EXPECT_NEAR(grand.x, texts.at("55").back().x, 4);
    for (const auto &[text, at] : texts)
        if (text != "221" && text != "Chart Title") {
            EXPECT_LE(at.back().y, grand.y) << text;
        }
    // A column per series: Alpha's values share its name's column.
    const POINT alpha = texts.at("Alpha").back();
    const POINT gamma = texts.at("Gamma").back();
    EXPECT_LT(alpha.x, gamma.x);
    EXPECT_LT(texts.at("Q1").back().x, alpha.x);
    EXPECT_LT(texts.at("Q1").back().y, texts.at("Q4").back().y);
    // Through the stream and laid out again: the same picture.
    Reload();
    chart->needs_layout = 1;
    PaintGolden("number_grid_500x375", "A number grid of three series over four categories with totals");
}

// Under a 3D bar chart the table keeps its own rectangle and uniform
// cells: the values of a row stand a cell width apart, left to right.
TEST_F(TablePaint, TheDataTableUnderA3DChart) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, 20), CHT_STATE_DONE);
    Select(ChtObjTable, 255);
    ASSERT_EQ(Set(CHT_PROP_TABLE_VISIBLE, 1), CHT_STATE_DONE);
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    const auto texts = TextsAt(journal.Entries(device.dc));
    std::vector<int> x;
    for (const char *value : {"12", "30", "22", "26"}) {
        ASSERT_EQ(texts.count(value), 1u) << value;
        x.push_back(texts.at(value).back().x);
    }
    ASSERT_LT(x[0], x[1]);
    EXPECT_NEAR(x[2] - x[1], x[1] - x[0], 1);
    EXPECT_NEAR(x[3] - x[2], x[1] - x[0], 1);
    Reload();
}

// A click on a value of the data table selects that series' table row.
TEST_F(TablePaint, AClickOnTheDataTable) {
    Select(ChtObjTable, 255);
    ASSERT_EQ(Set(CHT_PROP_TABLE_VISIBLE, 1), CHT_STATE_DONE);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TableClickWindow";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "chart", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(bool(window));
    const uint32_t handle32 = uint32_t(uintptr_t(window.Value()));
    charttest::HeadlessDevice device(kWidth, kHeight);
    const uint32_t windows[2] = {handle32, 0};
    ASSERT_EQ(host.lib().LibOpen(chart, windows, &device.device, &device.geometry, 2), CHT_LIB_OK);
    testkit::DcJournal journal;
    ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
    const auto texts = TextsAt(journal.Entries(device.dc));
    const auto click = [&](POINT p) {
        for (uint32_t message : {513u, 514u}) {
            const ChtMessageRecord m = {handle32, message, 0,
                                        intptr_t((uint32_t(uint16_t(p.y + 6)) << 16) | uint16_t(p.x + 4))};
            EXPECT_EQ(host.lib().LibMessage(chart, &m, &device.device, &device.geometry), 1);
        }
        return uint32_t(Get(CHT_PROP_SELECTION));
    };
    for (const auto &[value, series] : {std::pair{"20", 1u}, std::pair{"8", 2u}, std::pair{"12", 0u}}) {
        SCOPED_TRACE(value);
        const uint32_t selected = click(texts.at(value).back());
        EXPECT_EQ(chDesignatorType(selected), uint32_t(ChtObjTableSeries));
        EXPECT_EQ(chDesignatorIndex(selected), series);
    }
    host.Destroy(handle, chart);
    chart = nullptr;
    DestroyWindow(window);
}

} // namespace
