// Chart presets through the test host: a preset of a chart style changes the
// settings its row names (read back through LibProperty, kept across a save
// and a load), a preset above 5 is refused, a preset with undo is one undo
// group given back as a whole, the host hears one notice (of the preset)
// and the tool bar's chart-type commands start the chart's presets afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/model/designator.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/user/window.h"

namespace {

constexpr uint16_t kBadValue = 5;

// A setting as the host reads it: the object to select and the property.
struct Setting {
    const char *name;
    uint8_t type, index;
    uint16_t item, id;
};
constexpr Setting LIN{"legend inside the plot", ChtObjLegend, 0, 0, CHT_PROP_INSIDE_PLOT};
constexpr Setting LVIS{"legend shown", ChtObjLegend, 0, 0, CHT_PROP_VISIBLE};
constexpr Setting LPL{"legend placement", ChtObjLegend, 0, 0, CHT_PROP_BOX_PLACEMENT};
constexpr Setting YMAJ{"value axis major gridlines", ChtObjYAxis, 5, 0, CHT_PROP_VISIBLE};
constexpr Setting YMIN{"value axis minor gridlines", ChtObjYAxis, 7, 0, CHT_PROP_VISIBLE};
constexpr Setting Y2MAJ{"second value axis major gridlines", ChtObjSecondYAxis, 5, 0, CHT_PROP_VISIBLE};
constexpr Setting SVAL0{"series 1 value labels", ChtObjSeries, 0, 0, CHT_PROP_SHOW_VALUE_LABELS};
constexpr Setting SVAL2{"series 3 value labels", ChtObjSeries, 2, 0, CHT_PROP_SHOW_VALUE_LABELS};
constexpr Setting SMRK1{"series 2 markers", ChtObjSeries, 1, 0, CHT_PROP_MARKER_VISIBLE};
constexpr Setting YSUB{"value axis minor tick marks", ChtObjYAxis, 1, 8191, CHT_PROP_TICKMARKS_OF_INDEX};
constexpr Setting PTXT{"pie text labels", ChtObjChart, 0, 0, CHT_PROP_PIE_TEXT_LABELS_SHOWN};
constexpr Setting PVAL{"pie value labels", ChtObjChart, 0, 0, CHT_PROP_PIE_VALUE_LABELS_SHOWN};
constexpr Setting PPCT{"pie percent labels", ChtObjChart, 0, 0, CHT_PROP_PIE_PERCENT_LABELS_SHOWN};
constexpr Setting TVIS{"table shown", ChtObjTable, 0, 0, CHT_PROP_VISIBLE};
constexpr Setting RHVIS{"row headers", ChtObjTableHeaders, 0, 0, CHT_PROP_VISIBLE};
constexpr Setting CHVIS{"column headers", ChtObjTableHeaders, 1, 0, CHT_PROP_VISIBLE};
constexpr Setting IHH{"inner horizontal lines in the headers", ChtObjTableGridlines, 1, 0,
                      CHT_PROP_SHOW_IN_HEADER_AREA};
constexpr Setting IHD{"inner horizontal lines in the data", ChtObjTableGridlines, 1, 0, CHT_PROP_SHOW_IN_DATA_AREA};
constexpr Setting FHH{"first horizontal line in the headers", ChtObjTableGridlines, 0, 0, CHT_PROP_SHOW_IN_HEADER_AREA};
constexpr Setting FHD{"first horizontal line in the data", ChtObjTableGridlines, 0, 0, CHT_PROP_SHOW_IN_DATA_AREA};
constexpr Setting IVH{"inner vertical lines in the headers", ChtObjTableGridlines, 3, 0, CHT_PROP_SHOW_IN_HEADER_AREA};
constexpr Setting IVD{"inner vertical lines in the data", ChtObjTableGridlines, 3, 0, CHT_PROP_SHOW_IN_DATA_AREA};
constexpr Setting FVH{"first vertical line in the headers", ChtObjTableGridlines, 2, 0, CHT_PROP_SHOW_IN_HEADER_AREA};
constexpr Setting FVD{"first vertical line in the data", ChtObjTableGridlines, 2, 0, CHT_PROP_SHOW_IN_DATA_AREA};

struct Expect {
    Setting setting;
    int value;
};

class ChartPresets : public charttest::HostChartProps {
  protected:
    void Style(int32_t style) {
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, style), CHT_STATE_DONE);
    }
    uint16_t Preset(int32_t preset) {
        Select(ChtObjChart);
        return Set(CHT_PROP_PRESET, preset);
    }
    int32_t CurrentPreset() {
        Select(ChtObjChart);
        uint16_t state = 0;
        const intptr_t v = Get(CHT_PROP_PRESET, &state);
        EXPECT_EQ(state, CHT_STATE_DONE);
        return int32_t(v);
    }
    int32_t Read(const Setting &s) {
        Select(s.type, s.index, s.item);
        uint16_t state = 0;
        const intptr_t v = Get(s.id, &state);
        EXPECT_EQ(state, CHT_STATE_DONE) << s.name;
        return int32_t(v);
    }
    void Write(const Setting &s, int32_t value) {
        Select(s.type, s.index, s.item);
        ASSERT_EQ(Set(s.id, value), CHT_STATE_DONE) << s.name;
    }
    void ExpectAll(const std::vector<Expect> &expected) {
        for (const Expect &e : expected)
            EXPECT_EQ(Read(e.setting), e.value) << e.setting.name;
    }
};

// The chart opened on a window of its own (undo records draw onto it; the
// command hook comes with the opening), with a tool window that names the
// pressed tool.
uint32_t g_tool = 0;
class ChartPresetsOnWindow : public ChartPresets {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ChartPresets::SetUp());
        window = MakeWindow("ChartPresetWindow", DefWindowProcA);
        tools = MakeWindow("ChartPresetTools", [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            return m == 1038 ? LRESULT(g_tool) : DefWindowProcA(w, m, wp, lp);
        });
        ASSERT_TRUE(bool(window) && bool(tools));
        const uint32_t windows[2] = {Raw(window), 0};
        ASSERT_EQ(host.lib().LibOpen(chart, windows, &device.device, &device.geometry, 2), CHT_LIB_OK);
    }
    void TearDown() override {
        ChartPresets::TearDown();
        chart = nullptr;
        DestroyWindow(tools);
        DestroyWindow(window);
    }
    static HWND MakeWindow(const char *name, WNDPROC proc) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        RegisterClassA(&wc);
        return CreateWindowExA(0, name, "chart", WS_OVERLAPPEDWINDOW, 0, 0, 500, 375, HWND(), HMENU(), HINSTANCE(),
                               nullptr);
    }
    static uint32_t Raw(HWND w) { return uint32_t(uintptr_t(w.Value())); }

    HWND window{}, tools{};
    charttest::HeadlessDevice device{500, 375};
};

// A preset sets what its style's row, the style's own group and the group
// of every style name; the values stay through a save, a load into a fresh
// instance and a second save of the same bytes (the preset number is not
// saved: the loaded chart starts from 0).
TEST_F(ChartPresets, APresetSetsItsRowAndSurvivesALoad) {
    const struct Case {
        const char *what;
        int32_t style, preset;
        std::vector<Expect> before; // set first, so that the preset has something to change
        std::vector<Expect> after;
    } cases[] = {
        {"clustered bars, preset 2",
         0,
         2,
         {{LVIS, 0}, {LIN, 1}, {YMAJ, 1}},
         {{LVIS, 1}, {LIN, 0}, {LPL, 6}, {YMAJ, 0}, {SVAL0, 1}, {SVAL2, 1}, {Y2MAJ, 0}}},
        {"clustered bars, preset 5",
         0,
         5,
         {{SVAL0, 1}, {YMAJ, 0}},
         {{LVIS, 0}, {LPL, 4}, {YMAJ, 1}, {SVAL0, 0}, {SVAL2, 0}, {Y2MAJ, 1}}},
        {"lines, preset 5", 10, 5, {{LVIS, 0}}, {{LVIS, 1}, {LPL, 6}, {YMAJ, 1}, {SVAL0, 0}, {SMRK1, 1}, {YSUB, 3}}},
        {"multiple pies, preset 3", 14, 3, {{PPCT, 0}}, {{LVIS, 1}, {LPL, 6}, {PTXT, 0}, {PVAL, 0}, {PPCT, 1}}},
        {"multiple pies, preset 4", 14, 4, {{PTXT, 0}}, {{LVIS, 0}, {LPL, 4}, {PTXT, 1}, {PVAL, 1}, {PPCT, 0}}},
        // The table's own preset: the legend hidden, table and headers shown,
        // the four data-area lines on and the four header-area lines off.
        {"style 22, preset 5",
         22,
         5,
         {{IHD, 0}, {IHH, 1}},
         {{LVIS, 0},
          {TVIS, 1},
          {RHVIS, 1},
          {CHVIS, 1},
          {IHH, 0},
          {IHD, 1},
          {FHH, 0},
          {FHD, 1},
          {IVH, 0},
          {IVD, 1},
          {FVH, 0},
          {FVD, 1}}},
        // A style without presets applies the group of every style only:
        // the legend leaves the plot and minor gridlines go; the legend's
        // visibility is left alone.
        {"style 6, preset 3", 6, 3, {{LVIS, 0}, {LIN, 1}, {YMIN, 1}}, {{LVIS, 0}, {LIN, 0}, {YMIN, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Style(c.style);
        EXPECT_EQ(CurrentPreset(), 0);
        for (const Expect &e : c.before)
            Write(e.setting, e.value);
        ASSERT_EQ(Preset(c.preset), CHT_STATE_DONE);
        EXPECT_EQ(CurrentPreset(), c.preset);
        ExpectAll(c.after);
        ASSERT_NO_FATAL_FAILURE(Reload());
        ExpectAll(c.after);
        EXPECT_EQ(CurrentPreset(), 0);
    }
}

// A preset above 5 is refused and changes nothing, the number included.
TEST_F(ChartPresets, APresetAboveFiveIsRefused) {
    ASSERT_EQ(Preset(2), CHT_STATE_DONE);
    Write(LVIS, 0);
    EXPECT_EQ(Preset(6), kBadValue);
    EXPECT_EQ(CurrentPreset(), 2);
    EXPECT_EQ(Read(LVIS), 0);
}

// With undo on, a preset hands the host one group holding every change
// (no record of its own number), and the group given back newest first puts
// each setting back. Without undo nothing is recorded.
TEST_F(ChartPresetsOnWindow, APresetIsOneUndoGroup) {
    const std::vector<Setting> settings = {LVIS, LPL, LIN, YMAJ, Y2MAJ, SVAL0, SVAL2};
    Write(LIN, 1);
    ASSERT_EQ(Preset(3), CHT_STATE_DONE);
    EXPECT_TRUE(host.undo_records.empty());
    EXPECT_TRUE(host.undo_begins.empty());

    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    Write(LIN, 1);
    Write(SVAL0, 1);
    std::vector<int32_t> before;
    for (const Setting &s : settings)
        before.push_back(Read(s));
    const size_t records = host.undo_records.size(), begins = host.undo_begins.size(), ends = host.undo_ends.size();
    ASSERT_EQ(Preset(5), CHT_STATE_DONE);
    EXPECT_EQ(host.undo_begins.size(), begins + 1);
    EXPECT_EQ(host.undo_ends.size(), ends + 1);
    // The legend, the value labels of three series and the gridlines of
    // both value axes changed at least.
    EXPECT_GE(host.undo_records.size(), records + 6);
    EXPECT_NE(Read(LVIS), before[0]);
    EXPECT_NE(Read(LIN), before[2]);

    const std::vector<void *> group(host.undo_records.begin() + ptrdiff_t(records), host.undo_records.end());
    for (auto r = group.rbegin(); r != group.rend(); ++r)
        ASSERT_EQ(host.lib().LibUndo(chart, *r), CHT_LIB_OK);
    for (size_t i = 0; i < settings.size(); ++i)
        EXPECT_EQ(Read(settings[i]), before[i]) << settings[i].name;
    EXPECT_EQ(host.undo_begins.size(), begins + 1); // undo setting 1: no reverse group
}

// The notices of the single sets are held back (and the preset itself is
// no scripted property): a host that asks for notices hears nothing of a
// preset, while a single set is heard.
TEST_F(ChartPresets, NoNoticesFromAPreset) {
    Select(ChtObjChart);
    ASSERT_EQ(Set(CHT_PROP_NOTIFY_PROPERTIES, 1), CHT_STATE_DONE);
    Write(LVIS, 0);
    ASSERT_EQ(host.notices.size(), 1u);
    ASSERT_EQ(Preset(2), CHT_STATE_DONE);
    EXPECT_EQ(Read(LVIS), 1);
    EXPECT_EQ(host.notices.size(), 1u);
}

// The tool bar's chart-type commands apply a chart style, which starts the
// chart's presets again from 0.
TEST_F(ChartPresetsOnWindow, AChartTypeToolStartsThePresetsAgain) {
    ASSERT_FALSE(host.hooks.empty());
    using Hook = intptr_t (*)(uint32_t, uint32_t, uint32_t, intptr_t, uintptr_t, int32_t *);
    const auto hook = reinterpret_cast<Hook>(host.hooks.back().first);
    const uintptr_t instance = uintptr_t(host.hooks.back().second);
    const struct Case {
        uint32_t command;
        int32_t style;
    } cases[] = {{10320, 14}, {10316, 10}, {10312, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(Preset(4), CHT_STATE_DONE);
        g_tool = c.command;
        int32_t handled = 0;
        EXPECT_EQ(hook(Raw(window), Raw(tools), 8, 0, instance, &handled), 1);
        EXPECT_EQ(handled, 1);
        Select(ChtObjChart);
        EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), c.style);
        EXPECT_EQ(CurrentPreset(), 0);
    }
}

// A chart-type tool then a preset, as a user picks them from the tool bar:
// the lines chart drawn with its preset 5 (legend, gridlines, markers).
TEST_F(ChartPresetsOnWindow, APresetAfterAChartTypeToolIsDrawn) {
    ASSERT_FALSE(host.hooks.empty());
    using Hook = intptr_t (*)(uint32_t, uint32_t, uint32_t, intptr_t, uintptr_t, int32_t *);
    const auto hook = reinterpret_cast<Hook>(host.hooks.back().first);
    g_tool = 10316; // the lines chart
    int32_t handled = 0;
    ASSERT_EQ(hook(Raw(window), Raw(tools), 8, 0, uintptr_t(host.hooks.back().second), &handled), 1);
    ASSERT_EQ(Preset(5), CHT_STATE_DONE);
    EXPECT_EQ(CurrentPreset(), 5);
    PaintGolden("preset_lines_500x375", "# The clustered bar chart turned into lines by the tool bar, then preset 5\n");
}

} // namespace
