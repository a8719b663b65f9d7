// Painting through the component interface: the sample chart drawn into a
// bitmap, paint kinds, metafile output and pictures, the host's abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/data/data_block.h"
#include "chart/data/param_props.h"
#include "chart/layout/text_scale.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/res/resource.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/clipboard.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr int kWidth = 500, kHeight = 375;
constexpr int32_t kCodeRenderFormat = 4;
constexpr uint16_t kMetaSaveDC = 0x001E;
constexpr uint16_t kMetaRestoreDC = 0x0127;

class ChartPaintTest : public charttest::HostChart {
  protected:
    int32_t Paint(charttest::HeadlessDevice &device, int32_t kind = 1) {
        return host.lib().LibPaint(chart, &device.device, &device.geometry, kind);
    }
};

// The bars of a painted chart: the rectangles inside the plot area (the
// largest rectangle short of the whole device), not the plot area itself.
std::vector<KstJournalEntry> Bars(const testkit::DcJournal &journal, HDC dc) {
    const auto area = [](const KstJournalEntry &e) {
        return int64_t(e.points[1].x - e.points[0].x) * (e.points[1].y - e.points[0].y);
    };
    std::vector<KstJournalEntry> rects;
    for (const KstJournalEntry &e : journal.Entries(dc))
        if (e.kind == KstJournalKind::Rectangle && e.points.size() == 2 &&
            !(e.points[1].x - e.points[0].x >= kWidth && e.points[1].y - e.points[0].y >= kHeight))
            rects.push_back(e);
    if (rects.empty())
        return rects;
    const KstJournalEntry plot =
        *std::max_element(rects.begin(), rects.end(), [&](const auto &a, const auto &b) { return area(a) < area(b); });
    std::vector<KstJournalEntry> bars;
    for (const KstJournalEntry &e : rects)
        if (area(e) < area(plot) && e.points[0].x >= plot.points[0].x - 1 && e.points[1].x <= plot.points[1].x + 1 &&
            e.points[0].y >= plot.points[0].y - 1 && e.points[1].y <= plot.points[1].y + 1)
            bars.push_back(e);
    return bars;
}

// The rows of the title's band (the top fifth, the middle half across)
// that hold a dark pixel: the title's height in pixels.
int TitleRows(HDC dc, int width, int height) {
    int rows = 0;
    for (int y = 0; y < height / 5; ++y) {
        for (int x = width / 4; x < 3 * width / 4; ++x) {
            if (GetPixel(dc, x, y) == RGB(0, 0, 0)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

int SavedLevel(HDC dc) {
    const int level = SaveDC(dc);
    RestoreDC(dc, level);
    return level;
}

struct MetaRecords {
    std::vector<uint16_t> functions;
};

INT CollectRecord(HDC, HANDLETABLE *, METARECORD *record, INT, LPARAM data) {
    reinterpret_cast<MetaRecords *>(data)->functions.push_back(record->rdFunction);
    return 1;
}

} // namespace

// The sample chart into 500 x 375: frame of the plot, grid lines, axes, tick
// marks and labels, axis titles. The geometry file and the golden picture
// are rewritten with KESTRANE_UPDATE_GOLDENS=1 (see tests/data/README.md).
TEST_F(ChartPaintTest, TheSampleChartDrawsItsPlotAreaAndAxes) {
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    ASSERT_EQ(Paint(device), 0);
    charttest::ExpectGoldenPaint(device.dc, journal.Entries(device.dc), "sample_chart_500x375",
                                 "# The DC journal of LibPaint of the sample chart into 500 x 375 (paint_test.cpp):\n"
                                 "# journal kind (0 text, 1 line, 4 rectangle), points, text.\n");
    const std::vector<std::string> texts = journal.Texts();
    for (const char *label : {"1st Qtr", "2nd Qtr", "3rd Qtr", "0", "35", "X Axis", "Y Axis"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    EXPECT_TRUE(host.unexpected.empty());
}

// A clustered bar chart of three series over four categories into 500 x
// 375: its twelve bars, series by series, beside the plot area and axes.
// Golden files as for the sample chart (see tests/data/README.md).
TEST_F(ChartPaintTest, TheClusteredBarChartDrawsItsBars) {
    host.Destroy(handle, chart);
    chart = charttest::CreateClusteredBarChart(host, &handle);
    ASSERT_NE(chart, nullptr);
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    ASSERT_EQ(Paint(device), 0);
    charttest::ExpectGoldenPaint(
        device.dc, journal.Entries(device.dc), "clustered_bars_500x375",
        "# The DC journal of LibPaint of the clustered bar chart into 500 x 375 (paint_test.cpp):\n"
        "# journal kind (0 text, 1 line, 4 rectangle), points, text.\n");
    // Twelve bars of equal width standing on the category axis, three per
    // category side by side; the legend's samples right of the plot.
    const std::vector<KstJournalEntry> bars = Bars(journal, device.dc);
    ASSERT_EQ(bars.size(), 12u);
    // Each bar series' legend sample an A x A box (filled without an edge,
    // then framed) with its name after it; the title on top.
    std::vector<KstJournalEntry> samples, fills;
    for (const KstJournalEntry &e : journal.Entries(device.dc))
        if (e.points.size() == 2 && e.points[0].x > bars.back().points[1].x && e.points[1].x - e.points[0].x < 20) {
            if (e.kind == KstJournalKind::Rectangle)
                samples.push_back(e);
            else if (e.kind == KstJournalKind::PatBlt)
                fills.push_back(e);
        }
    ASSERT_EQ(samples.size(), 3u);
    ASSERT_EQ(fills.size(), 3u);
    for (size_t i = 0; i < samples.size(); ++i) {
        const KstJournalEntry &q = samples[i];
        EXPECT_EQ(q.points[1].x - q.points[0].x, q.points[1].y - q.points[0].y);
        EXPECT_EQ(fills[i].points[0].x, q.points[0].x);
        EXPECT_EQ(fills[i].points[0].y, q.points[0].y);
    }
    const std::vector<std::string> texts = journal.Texts();
    for (const char *name : {"Alpha", "Beta", "Gamma", "Chart Title"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end()) << name;
    for (size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].points[1].x - bars[i].points[0].x, bars[0].points[1].x - bars[0].points[0].x) << i;
        EXPECT_EQ(bars[i].points[1].y, bars[0].points[1].y) << i;
    }
    // Series 0's bars, then series 1's: the first bar of series 1 stands
    // right of the first of series 0 in the same category.
    EXPECT_EQ(bars[4].points[0].x, bars[0].points[1].x);
    EXPECT_TRUE(host.unexpected.empty());
}

// Texts follow the chart's size in steps of its smaller side in inches,
// scaled against the last step, where a new chart is designed: 250 x 188
// at 96 dots per inch (under 2 inches) is step 0, 1000 x 750 (7.8 inches)
// step 11, and 500 x 375 at half the dots per inch the same 7.8 inches. The
// title's height in pixels grows with the step and the dots per inch. The small chart is a golden
// picture beside the 500 x 375 one (see tests/data/README.md).
TEST_F(ChartPaintTest, TextsFollowTheChartsSizeInSteps) {
    const struct {
        int width, height;
        uint16_t resolution, step;
    } cases[] = {{250, 188, 960, 0}, {1000, 750, 960, 11}, {500, 375, 480, 11}};
    std::vector<int> title_rows;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        charttest::HeadlessDevice device(c.width, c.height);
        device.geometry.resolution_x = device.geometry.resolution_y = c.resolution;
        testkit::DcJournal journal;
        ASSERT_EQ(Paint(device), 0);
        EXPECT_EQ(chart->current_text_step, c.step);
        EXPECT_EQ(WGLSGetTextScale(chart->drawing_context),
                  chTextScaleFixed(chTextStepSize(c.step) / chTextStepSize(CHT_TEXT_STEP_LAST)));
        title_rows.push_back(TitleRows(device.dc, c.width, c.height));
        if (c.width == 250)
            charttest::ExpectGoldenPaint(device.dc, journal.Entries(device.dc), "sample_chart_250x188",
                                         "# The DC journal of LibPaint of the sample chart into 250 x 188 at 96 dpi\n"
                                         "# (paint_test.cpp): journal kind, points, text.\n");
    }
    EXPECT_GT(title_rows[0], 0);
    EXPECT_GT(title_rows[1], 3 * title_rows[0]);
    // One step at half the dots per inch: the same points, half the pixels.
    EXPECT_NEAR(2 * title_rows[2], title_rows[1], 2);
}

TEST_F(ChartPaintTest, LayoutOnlyPaintsLayOutWithoutDrawing) {
    struct Case {
        int32_t third;
        bool lays_out;
    };
    for (const Case &c : {Case{5, false}, Case{-1, false}, Case{-2, true}}) {
        SCOPED_TRACE(c.third);
        charttest::HeadlessDevice device(kWidth, kHeight);
        device.geometry.window = {c.third, c.third, c.third, c.third};
        chart->data_rect = {};
        testkit::DcJournal journal;
        EXPECT_EQ(Paint(device, 0), 0);
        EXPECT_TRUE(journal.Entries(device.dc).empty());
        EXPECT_EQ(chart->data_rect.w > 0, c.lays_out);
    }
    // Unknown paint kinds lay out when needed but draw nothing.
    charttest::HeadlessDevice device(kWidth, kHeight);
    testkit::DcJournal journal;
    EXPECT_EQ(Paint(device, 7), 0);
    EXPECT_TRUE(journal.Entries(device.dc).empty());
}

TEST_F(ChartPaintTest, AMetafileKeepsNoDeviceStateAndLeavesALayoutPending) {
    charttest::HeadlessDevice device(kWidth, kHeight);
    HDC meta = CreateMetaFileA(nullptr);
    ASSERT_TRUE(bool(meta));
    device.device.output_dc = meta.Value();
    EXPECT_EQ(Paint(device), 0);
    EXPECT_NE(chart->needs_layout, 0u);
    HMETAFILE mf = CloseMetaFile(meta);
    ASSERT_TRUE(bool(mf));
    MetaRecords records;
    EnumMetaFile(HDC(), mf, &CollectRecord, reinterpret_cast<LPARAM>(&records));
    // The paint's own bracket would be the first and the last record (the
    // plot's clipping inside it saves and restores in pairs).
    ASSERT_GT(records.functions.size(), 10u);
    EXPECT_NE(records.functions.front(), kMetaSaveDC);
    EXPECT_NE(records.functions.back(), kMetaRestoreDC);
    DeleteMetaFile(mf);
    // A screen paint after it lays out and leaves nothing pending.
    charttest::HeadlessDevice screen(kWidth, kHeight);
    EXPECT_EQ(Paint(screen), 0);
    EXPECT_EQ(chart->needs_layout, 0u);
}

TEST_F(ChartPaintTest, TheHostsAbortStopsThePaintAndTheDeviceIsRestored) {
    charttest::HeadlessDevice device(kWidth, kHeight);
    const int level = SavedLevel(device.dc);
    host.polls = 0;
    host.abort_on_poll = 3;
    EXPECT_EQ(Paint(device), 777);
    EXPECT_GE(host.polls, 3);
    EXPECT_EQ(SavedLevel(device.dc), level);
    // 777 is no failed layout: the next paint draws.
    host.abort_on_poll = 0;
    testkit::DcJournal journal;
    EXPECT_EQ(Paint(device), 0);
    EXPECT_FALSE(journal.Texts().empty());
}

// Stopping between the series: some bars drawn, not all, and 777.
TEST_F(ChartPaintTest, AnAbortDuringTheSeriesStopsThePaint) {
    host.Destroy(handle, chart);
    chart = charttest::CreateClusteredBarChart(host, &handle);
    ASSERT_NE(chart, nullptr);
    host.polls = 0;
    host.abort_on_poll = 0;
    {
        charttest::HeadlessDevice device(kWidth, kHeight);
        ASSERT_EQ(Paint(device), 0);
    }
    const int total = host.polls;
    bool stopped_between = false;
    for (int p = 1; p <= total && !stopped_between; ++p) {
        charttest::HeadlessDevice device(kWidth, kHeight);
        testkit::DcJournal journal;
        host.polls = 0;
        host.abort_on_poll = p;
        const int32_t rc = Paint(device);
        const int n = int(Bars(journal, device.dc).size());
        if (n > 0 && n < 12) {
            EXPECT_EQ(rc, 777);
            EXPECT_EQ(n % 4, 0); // whole series
            stopped_between = true;
        }
    }
    EXPECT_TRUE(stopped_between);
    host.abort_on_poll = 0;
}

TEST_F(ChartPaintTest, ThePictureRenderPutsAMetafilePictureOnTheClipboard) {
    charttest::HeadlessDevice device(400, 300);
    ASSERT_EQ(Paint(device), 0);
    // The picture format's name is the language library's string 288.
    HMODULE language = LoadLibraryA("ZCHR22EN.DLL");
    ASSERT_TRUE(bool(language));
    char format[64] = "";
    ASSERT_GT(LoadStringA(language, 288, format, sizeof format), 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    intptr_t result = -1;
    EXPECT_EQ(host.lib().LibGenPurpose(chart, &device.device, nullptr, nullptr, kCodeRenderFormat,
                                       reinterpret_cast<intptr_t>("no such format"), 0, 0, 0, 0, &result),
              0);
    EXPECT_NE(result, 1);
    EXPECT_EQ(host.lib().LibGenPurpose(chart, &device.device, nullptr, nullptr, kCodeRenderFormat,
                                       reinterpret_cast<intptr_t>(format), 0, 0, 0, 0, &result),
              0);
    EXPECT_EQ(result, 1);
    HANDLE data = GetClipboardData(CF_METAFILEPICT);
    ASSERT_TRUE(bool(data));
    const auto *pict = static_cast<const METAFILEPICT *>(GlobalLock(HGLOBAL(data)));
    ASSERT_NE(pict, nullptr);
    EXPECT_EQ(pict->mm, 8);                   // anisotropic
    EXPECT_EQ(pict->xExt, 400 * 25400 / 960); // hundredths of a millimetre
    EXPECT_EQ(pict->yExt, 300 * 25400 / 960);
    EXPECT_TRUE(bool(pict->hMF));
    GlobalUnlock(HGLOBAL(data));
    EmptyClipboard();
    CloseClipboard();
    FreeLibrary(language);
}

TEST_F(ChartPaintTest, SizeWithoutAHeightReportsTheDefaultRectangle) {
    chart->chart_rect = {0, 0, 400, 0};
    charttest::HeadlessDevice device(kWidth, kHeight);
    ChtRect32 rect = {};
    int32_t extent[2] = {-1, -1};
    EXPECT_EQ(host.lib().LibSize(chart, device.dc.Value(), &rect, extent), 0);
    EXPECT_EQ(rect.right, 6480);
    EXPECT_EQ(rect.bottom, 5040);
    EXPECT_EQ(extent[0], 0);
    // The device's metrics were read on the way.
    EXPECT_EQ(chart->metrics.dpi_x, 96);
}

// A value the host writes through request 51 reaches the next paint at the
// same size: the value axis grows to take it (the chart is laid out again).
TEST_F(ChartPaintTest, AValueWrittenByTheHostRescalesTheNextPaint) {
    charttest::HeadlessDevice device(kWidth, kHeight);
    ASSERT_EQ(Paint(device), 0);
    const double before = chart->axes[1].scale.scale_maximum;
    ASSERT_LT(before, 100.0);
    double value = 100.0;
    ChtParamPropertyRecord write[] = {
        {CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(&value), CHT_DATA_SERIES_VALUE, 1 << 16 | 1}, {}};
    ASSERT_EQ(host.lib().LibParamPropertySet(chart, write), CHT_LIB_OK);
    ASSERT_EQ(write[0].state, CHT_STATE_DONE);
    ASSERT_EQ(Paint(device), 0);
    EXPECT_GE(chart->axes[1].scale.scale_maximum, 100.0);
}

// Label writes clear the keep marks of what they name: series labels the
// legend's, category labels the X axis's, a cell text by its header; a
// value leaves both alone. A chart without a data-sheet block takes nothing.
TEST_F(ChartPaintTest, LabelWritesClearTheirKeepMarks) {
    char text[] = "Label";
    ChtDataLabelRequest label = {2, 0, text};
    ChtDataTextRequest cell = {0, 0, 0, text};
    ChtDataCellRequest number = {1, 1, 0, 5.0};
    struct Case {
        int32_t sub;
        uint16_t column, row; // of a cell text
        bool legend, x_labels;
    };
    const Case cases[] = {
        {CHT_DATA_SERIES_LABEL, 0, 0, false, true}, {CHT_DATA_OTHER_LABEL, 0, 0, true, false},
        {CHT_DATA_CELL_TEXT, 2, 0, false, true},    {CHT_DATA_CELL_TEXT, 0, 2, true, false},
        {CHT_DATA_CELL_TEXT, 2, 2, true, true},     {CHT_DATA_CELL, 0, 0, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "sub " << c.sub << " at " << c.column << "," << c.row);
        chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_KEEP_LEGEND, true);
        chSetBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_KEEP_X_LABELS, true);
        cell.column = c.column;
        cell.row = c.row;
        void *block = c.sub == CHT_DATA_CELL_TEXT ? static_cast<void *>(&cell)
                      : c.sub == CHT_DATA_CELL    ? static_cast<void *>(&number)
                                                  : static_cast<void *>(&label);
        ChtParamPropertyRecord write[] = {{CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(block), c.sub, 0}, {}};
        ASSERT_EQ(host.lib().LibParamPropertySet(chart, write), CHT_LIB_OK);
        EXPECT_EQ(write[0].state, CHT_STATE_DONE);
        EXPECT_EQ(chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_KEEP_LEGEND) != 0, c.legend);
        EXPECT_EQ(chBlockBit(chart, CHT_WORD_FIRST, CHT_BIT_KEEP_X_LABELS) != 0, c.x_labels);
    }
    ChtDataBlock *block = chart->data_block;
    chart->data_block = nullptr;
    number.value = 77.0;
    ChtParamPropertyRecord refused[] = {
        {CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(&number), CHT_DATA_CELL, 0}, {}};
    ASSERT_EQ(host.lib().LibParamPropertySet(chart, refused), CHT_LIB_OK);
    EXPECT_EQ(refused[0].state, CHT_STATE_UNKNOWN);
    chart->data_block = block;
    ChtParamPropertyRecord read[] = {{CHT_PARAM_DATA, 0, 0, 0, reinterpret_cast<intptr_t>(&number), CHT_DATA_CELL, 0},
                                     {}};
    ASSERT_EQ(host.lib().LibParamProperty(chart, read), CHT_LIB_OK);
    EXPECT_EQ(number.value, 5.0);
}
