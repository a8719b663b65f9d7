// Fixtures for tests that drive the engine through the test host.
//
// HostChart: the engine's files copied, the engine loaded and one chart
// made (the sample chart unless MakeChart() says otherwise), destroyed at
// the end. A test that needs more in SetUp calls HostChart::SetUp() first
// under ASSERT_NO_FATAL_FAILURE.
//
// HostChartProps: a chart (the clustered bar chart unless MakeChart() says
// otherwise) with the requests the property tests make: a selection,
// LibPropertySet, LibProperty, a save, a save-load-save round trip and a
// painting written out as text.
//
// HostChartWindow: that chart opened on a window of its own (LibOpen, mode
// 2) with a 500 by 375 device, and painted once; the window destroyed at
// the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/layout/layout_units.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/paint_golden.h"
#include "chart/tests/stream_compare.h"
#include "platform/testkit/dc_journal.h"
#include "platform/user/window.h"

namespace charttest {

class HostChart : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CopyEngineFiles(files));
        ASSERT_TRUE(host.Load());
        chart = MakeChart();
        ASSERT_NE(chart, nullptr);
    }
    void TearDown() override {
        if (chart)
            host.Destroy(handle, chart);
    }
    // The chart a test starts from, its handle in `handle`; null on failure.
    virtual ChtInstance *MakeChart() { return CreateSampleChart(host, &handle); }

    EngineFiles files;
    ChartTestHost host;
    uintptr_t handle = 0;
    ChtInstance *chart = nullptr;
};

class HostChartProps : public HostChart {
  protected:
    ChtInstance *MakeChart() override { return CreateClusteredBarChart(host, &handle); }

    // The current selection: an object type, its index and item.
    void Select(uint8_t type, uint16_t index = 0, uint16_t item = 0) {
        chart->selected_kind = type;
        chart->selection[0] = index;
        chart->selection[1] = item;
    }
    // LibPropertySet with a number (or pointer) and a size: the state.
    uint16_t Set(uint16_t id, intptr_t value, uint16_t size = 0) {
        ChtPropertyRecord r{id, size, 0, 0, value};
        EXPECT_EQ(host.lib().LibPropertySet(chart, &r), CHT_LIB_OK);
        return r.state;
    }
    // A number read back; its state in *state.
    intptr_t Get(uint16_t id, uint16_t *state = nullptr) {
        ChtPropertyRecord list[2] = {{id, 0, 0, 0, 0}, {}};
        EXPECT_EQ(host.lib().LibProperty(chart, list), CHT_LIB_OK);
        if (state)
            *state = list[0].state;
        return list[0].value;
    }
    // The chart as the host saves it.
    std::vector<uint8_t> Save() {
        host.written.clear();
        intptr_t out = 0;
        EXPECT_EQ(host.lib().LibDuplicate(chart, &out, 2), CHT_LIB_OK);
        return host.written;
    }
    // The chart replaced by a fresh instance loaded from `stream`.
    void Load(const std::vector<uint8_t> &stream) {
        host.Destroy(handle, chart);
        host.stored = stream;
        chart = host.CreateLocked(&handle);
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(host.lib().LibActivate(chart, CHT_ACTIVATE_STORED), CHT_LIB_OK);
    }
    // The chart saved, loaded into a fresh instance (which replaces it) and
    // saved again: the same bytes.
    void Reload() {
        const std::vector<uint8_t> first = Save();
        ASSERT_FALSE(first.empty());
        ASSERT_NO_FATAL_FAILURE(Load(first));
        ExpectSameStream(Save(), first);
    }
    // The chart painted into a fresh 500 by 375 device: its DC journal as
    // text, one line per entry (the kind, then the points).
    std::string Paint() {
        HeadlessDevice device(500, 375);
        testkit::DcJournal journal;
        EXPECT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        std::ostringstream s;
        for (const KstJournalEntry &e : journal.Entries(device.dc)) {
            s << int(e.kind);
            for (const POINT &p : e.points)
                s << ' ' << p.x << ',' << p.y;
            s << '\n';
        }
        return s.str();
    }
    // The chart painted into a fresh 500 by 375 device against the golden
    // files `name`.geometry (its header given) and `name`.png.
    void PaintGolden(const std::string &name, const std::string &header) {
        HeadlessDevice device(500, 375);
        testkit::DcJournal journal;
        ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0);
        ExpectGoldenPaint(device.dc, journal.Entries(device.dc), name, header);
    }
};

// A window of class `cls` (registered with `proc`) as big as the chart
// windows' device, 500 by 375.
inline HWND MakeChartWindow(const char *cls, WNDPROC proc = DefWindowProcA) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    return CreateWindowExA(0, cls, "chart", WS_OVERLAPPEDWINDOW, 0, 0, 500, 375, HWND(), HMENU(), HINSTANCE(), nullptr);
}

class HostChartWindow : public HostChartProps {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HostChartProps::SetUp());
        window = MakeChartWindow("ChartTestWindow");
        ASSERT_TRUE(bool(window));
        const uint32_t windows[2] = {Handle(window), 0};
        ASSERT_EQ(host.lib().LibOpen(chart, windows, &device.device, &device.geometry, 2), CHT_LIB_OK);
        Repaint();
    }
    void TearDown() override {
        HostChartProps::TearDown();
        chart = nullptr;
        if (window)
            DestroyWindow(window);
    }
    // A window as the chart's messages carry it.
    static uint32_t Handle(HWND w) { return uint32_t(uintptr_t(w.Value())); }
    void Repaint() { ASSERT_EQ(host.lib().LibPaint(chart, &device.device, &device.geometry, 1), 0); }
    // A layout rectangle in chart units on the device.
    ChtRect32 Box(const ChtUnitRect &r) const {
        return chUnitsRectToDevice({r.x, r.y}, {r.w, r.h}, chart->element_list.frame);
    }

    HWND window{};
    HeadlessDevice device{500, 375};
};

} // namespace charttest
