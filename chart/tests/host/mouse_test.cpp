// Mouse selection and dragging, chart commands and tool switches through the
// test host: the clustered bar chart (and a pie made of the sample chart)
// opened on a window of its own and painted once, then driven by LibMessage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/core/instance.h"
#include "chart/core/property_ids.h"
#include "chart/draw/series3d.h"
#include "chart/layout/layout_units.h"
#include "chart/layout/pie_labels.h"
#include "chart/layout/pie_set.h"
#include "chart/layout/view3d.h"
#include "chart/model/designator.h"
#include "chart/tests/host/chart_test_host.h"
#include "chart/tests/host/host_fixture.h"
#include "chart/tests/host/paint_golden.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"
#include "platform/user/input.h"
#include "platform/res/resource.h"
#include "platform/kernel/module.h"
#include "platform/user/window.h"
#include "zglo11/zglo11_chart.h"

namespace {

constexpr int kWidth = 500, kHeight = 375;
constexpr uint8_t kPlaceManual = 0x10;
constexpr uintptr_t kShift = 0x4; // the Shift bit of a mouse message's key state

// The tool window of the host's tool bar: it names the pressed tool's
// command (1038), asks for the partner to be released (1040 answers 1) and
// records the releases (1042).
uint32_t g_tool_command = 0;
std::vector<uintptr_t> g_released;
LRESULT CALLBACK ToolProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == 1038)
        return g_tool_command;
    if (m == 1040)
        return 1;
    if (m == 1042) {
        g_released.push_back(wp);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

class ChartMouse : public charttest::HostChartWindow {
  protected:
    int32_t Send(uint32_t message, int32_t x, int32_t y, uintptr_t keys = 0) {
        const ChtMessageRecord m = {Handle(window), message, keys,
                                    intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x))};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    int32_t Command(uint32_t id) {
        const ChtMessageRecord m = {Handle(window), 273, id, 0};
        return host.lib().LibMessage(chart, &m, &device.device, &device.geometry);
    }
    void Click(ChtPoint32 p, uintptr_t keys = 0) {
        EXPECT_EQ(Send(513, p.x, p.y, keys), 1);
        EXPECT_EQ(Send(514, p.x, p.y, keys), 1);
    }
    // A press, moves in steps to the end point and a release.
    void Drag(ChtPoint32 from, ChtPoint32 to, uintptr_t keys = 0) {
        EXPECT_EQ(Send(513, from.x, from.y, keys), 1);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(Send(512, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4, keys), 1);
        EXPECT_EQ(Send(514, to.x, to.y, keys), 1);
    }
    uint32_t Selected() { return uint32_t(Get(CHT_PROP_SELECTION)); }
    static ChtPoint32 Centre(const ChtRect32 &r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

// A click on a piece of a 3D series selects the series, and every piece of
// it is marked at once: a column by seven handles (its front's corners,
// the top's seen corners, the back's foot), a band of an area by four.
TEST_F(ChartMouse, ASelected3DSeriesMarksEachPiece) {
    struct Case {
        const char *what;
        int32_t style;
        size_t handles;
    };
    const Case cases[] = {{"columns", 20, 4 * 7}, {"area bands", 22, 3 * 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Select(ChtObjChart);
        ASSERT_EQ(Set(CHT_PROP_CHART_STYLE, c.style), CHT_STATE_DONE);
        const HDC on_window = GetDC(window);
        ChtDeviceInfo painted = device.device;
        painted.output_dc = painted.reference_dc = uint32_t(uintptr_t(on_window.Value()));
        ASSERT_EQ(host.lib().LibPaint(chart, &painted, &device.geometry, 1), 0);
        // The front row's first piece, just above and right of its foot.
        const Cht3DSettings *view = ch3DView(chart);
        ASSERT_NE(view, nullptr);
        int32_t rows[CHT_SERIES_COUNT];
        chSeries3DRows(chart, rows);
        const Cht3DPiece piece = ch3DPiecePlace(*view, ch3DBox(chart, *view), rows[2], 0, c.style == 20, 0, 1);
        const ChtPoint32 at = {piece.back.x + piece.front.x + piece.run.x / 2 + piece.up.x * 4,
                               piece.back.y + piece.front.y + piece.run.y / 2 + piece.up.y * 4};
        testkit::DcJournal journal;
        Click(at);
        ASSERT_EQ(chDesignatorType(Selected()), ChtObjSeries);
        EXPECT_EQ(chDesignatorIndex(Selected()), 2u);
        size_t handles = 0;
        for (const KstJournalEntry &e : journal.Entries(window))
            handles += e.kind == KstJournalKind::InvertRect;
        EXPECT_EQ(handles, c.handles);
        ReleaseDC(window, on_window);
        Click({2, kHeight - 2});
    }
}

TEST_F(ChartMouse, AClickSelectsWhatLiesUnderTheMouse) {
    const ChtRect32 title = Box(chart->title_rect), legend = Box(chart->legend_rect), data = Box(chart->data_rect);
    struct Case {
        const char *what;
        ChtPoint32 at;
        uint32_t type, index;
    } cases[] = {
        // The first bar (Alpha in Q1) stands at the data area's left, its top
        // well above the axis: the whole series is selected.
        {"bar", {data.left + 8, data.bottom - 10}, ChtObjSeries, 0},
        {"title line", Centre(title), ChtObjTitle, 1},
        // The legend's box, below its entries.
        {"legend", {legend.right - 4, legend.bottom - 3}, ChtObjLegend, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Click(c.at);
        EXPECT_EQ(chDesignatorType(Selected()), c.type);
        EXPECT_EQ(chDesignatorIndex(Selected()), c.index);
    }
    // A click on nothing drops the selection.
    Click({2, kHeight - 2});
    EXPECT_EQ(chart->selected_kind, 0);
    EXPECT_EQ(chDesignatorIndex(Selected()), CHT_INDEX_NONE);
}

// A click on a bar selects its series, and the engine marks every bar of
// it on the chart's window at once, outside a paint: a handle (an inverted
// box) at each of the bar's four corners. The chart is painted into the
// window first (its client area the chart's size), so the window's picture
// is the chart with its selection: a golden file (see tests/data/README.md).
// A repaint marks the selection again over the fresh picture.
TEST_F(ChartMouse, ASelectedSeriesShowsHandlesAtItsBarsCorners) {
    RECT client = {}, outer = {};
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    SetWindowPos(window, HWND(), 0, 0, outer.right - outer.left + kWidth - client.right,
                 outer.bottom - outer.top + kHeight - client.bottom, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOWNORMAL);
    const HDC on_window = GetDC(window);
    // A host paints its window's background before the chart.
    const RECT all = {0, 0, kWidth, kHeight};
    FillRect(on_window, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ChtDeviceInfo painted = device.device;
    painted.output_dc = painted.reference_dc = uint32_t(uintptr_t(on_window.Value()));
    ASSERT_EQ(host.lib().LibPaint(chart, &painted, &device.geometry, 1), 0);

    const ChtRect32 data = Box(chart->data_rect);
    testkit::DcJournal journal;
    Click({data.left + 8, data.bottom - 10});
    ASSERT_EQ(chDesignatorType(Selected()), ChtObjSeries);
    ASSERT_EQ(chDesignatorIndex(Selected()), 0u);
    std::vector<ChtPoint32> centres;
    for (const KstJournalEntry &e : journal.Entries(window))
        if (e.kind == KstJournalKind::InvertRect && e.points.size() == 2)
            centres.push_back({(e.points[0].x + e.points[1].x) / 2, (e.points[0].y + e.points[1].y) / 2});
    // Alpha has a bar in each of the four categories.
    ASSERT_EQ(centres.size(), 16u);
    // Each bar's four handles stand on the corners of one rectangle inside
    // the data area.
    for (size_t bar = 0; bar < centres.size(); bar += 4) {
        SCOPED_TRACE(bar);
        const ChtPoint32 *h = &centres[bar];
        // Top left, top right, bottom left, bottom right.
        EXPECT_EQ(h[0].y, h[1].y);
        EXPECT_EQ(h[2].y, h[3].y);
        EXPECT_EQ(h[0].x, h[2].x);
        EXPECT_EQ(h[1].x, h[3].x);
        EXPECT_LT(h[0].x, h[1].x);
        EXPECT_LT(h[0].y, h[2].y);
        EXPECT_GE(h[0].x, data.left - 1);
        EXPECT_LE(h[2].y, data.bottom + 1);
    }
    EXPECT_TRUE(testkit::MatchesGolden(on_window, charttest::ChartTestData("selected_series_500x375.png"), {16, 40}));
    // A paint draws the chart afresh and marks the selection over it again,
    // by the same handles.
    testkit::DcJournal repaint;
    FillRect(on_window, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ASSERT_EQ(host.lib().LibPaint(chart, &painted, &device.geometry, 1), 0);
    std::vector<ChtPoint32> again;
    for (const KstJournalEntry &e : repaint.Entries(window))
        if (e.kind == KstJournalKind::InvertRect && e.points.size() == 2)
            again.push_back({(e.points[0].x + e.points[1].x) / 2, (e.points[0].y + e.points[1].y) / 2});
    ASSERT_EQ(again.size(), centres.size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].x, centres[i].x) << i;
        EXPECT_EQ(again[i].y, centres[i].y) << i;
    }
    ReleaseDC(window, on_window);
}

// The marks of a selection are inverted boxes: a drop takes away only the
// marks that stand on the window. A selection made while the chart had no
// window (by a menu command) was never marked, so its drop draws nothing;
// one made by a click is taken away by as many boxes as marked it.
TEST_F(ChartMouse, ADropRemovesOnlyMarksThatWereDrawn) {
    const auto inverted = [&](const testkit::DcJournal &j) {
        size_t n = 0;
        for (const KstJournalEntry &e : j.Entries(window))
            n += e.kind == KstJournalKind::InvertRect ? 1 : 0;
        return n;
    };
    const ChtRect32 data = Box(chart->data_rect);
    const uint32_t own = chart->host_window;
    chart->host_window = 0;
    {
        testkit::DcJournal journal;
        EXPECT_EQ(Command(10004), 1);
        EXPECT_EQ(inverted(journal), 0u);
    }
    chart->host_window = own;
    {
        testkit::DcJournal journal;
        Click({2, kHeight - 2});
        EXPECT_EQ(chart->selected_kind, 0);
        EXPECT_EQ(inverted(journal), 0u);
    }
    size_t marked = 0;
    {
        testkit::DcJournal journal;
        Click({data.left + 8, data.bottom - 10});
        ASSERT_EQ(chDesignatorType(Selected()), ChtObjSeries);
        marked = inverted(journal);
    }
    ASSERT_GT(marked, 0u);
    testkit::DcJournal journal;
    Click({2, kHeight - 2});
    EXPECT_EQ(inverted(journal), marked);
}

TEST_F(ChartMouse, DraggingTheTitleMovesItAndMakesItsPlaceManual) {
    const ChtUnitRect before = chart->title_rect;
    const ChtPoint32 from = Centre(Box(before));
    // A press and release within a sixteenth of an inch only selects.
    Drag(from, {from.x + 3, from.y + 2});
    EXPECT_EQ(chart->selected_kind, ChtObjTitle);
    EXPECT_EQ(chart->title_rect.x, before.x);
    EXPECT_EQ(chart->title_rect.y, before.y);
    EXPECT_FALSE(chart->title_placement & kPlaceManual);

    Drag(from, {from.x + 60, from.y + 80});
    const ChtUnitRect after = chart->title_rect;
    const int32_t units_x = 60 * CHT_UNITS / kWidth, units_y = 80 * CHT_UNITS / kHeight;
    EXPECT_NEAR(after.x - before.x, units_x, units_x / 20);
    EXPECT_NEAR(after.y - before.y, units_y, units_y / 20);
    EXPECT_EQ(after.w, before.w); // moved, not resized
    EXPECT_TRUE(chart->title_placement & kPlaceManual);
    // The chart asks for its new layout; painted again, the title stays.
    Repaint();
    EXPECT_EQ(chart->title_rect.x, after.x);
    EXPECT_EQ(chart->title_rect.y, after.y);
}

// A drag given up by Escape, by the capture going elsewhere or by the
// system's cancel leaves the title where it was, records no undo group, and
// the release that follows places nothing.
TEST_F(ChartMouse, ACancelledDragLeavesTheTitleInPlace) {
    ASSERT_EQ(Set(CHT_PROP_UNDO_SETTING, 1), CHT_STATE_DONE);
    Repaint();
    const ChtUnitRect before = chart->title_rect;
    const ChtPoint32 from = Centre(Box(before));
    const size_t groups = host.undo_records.size();
    struct Cancel {
        uint32_t message;
        uintptr_t wparam;
    };
    for (const Cancel c : {Cancel{256, 27}, Cancel{533, 0}, Cancel{31, 0}}) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Send(513, from.x, from.y), 1);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(Send(512, from.x + 15 * i, from.y + 20 * i), 1);
        const ChtMessageRecord cancel = {Handle(window), c.message, c.wparam, 0};
        EXPECT_EQ(host.lib().LibMessage(chart, &cancel, &device.device, &device.geometry), 1);
        EXPECT_EQ(Send(514, from.x + 60, from.y + 80), 1);
        EXPECT_EQ(chart->title_rect.x, before.x);
        EXPECT_EQ(chart->title_rect.y, before.y);
        EXPECT_FALSE(chart->title_placement & kPlaceManual);
        EXPECT_EQ(host.undo_records.size(), groups);
        // Nothing is left to cancel.
        EXPECT_EQ(host.lib().LibMessage(chart, &cancel, &device.device, &device.geometry), 0);
    }
    // The same drag not given up moves the title and is recorded.
    Drag(from, {from.x + 60, from.y + 80});
    EXPECT_NE(chart->title_rect.y, before.y);
    EXPECT_GT(host.undo_records.size(), groups);
}

// On a chart far larger than the 16-bit device space of metafiles, a drag
// holds the mouse point inside that space: the title dragged toward the far
// corner stops at its edge.
TEST_F(ChartMouse, ADragStaysInsideTheDeviceSpace) {
    constexpr int32_t kHuge = 18000, kReach = 16380;
    for (ChtRect32 *r : {&device.geometry.object, &device.geometry.visible, &device.geometry.window})
        *r = {0, 0, kHuge, kHuge};
    Repaint();
    const ChtPoint32 from = Centre(Box(chart->title_rect));
    ASSERT_LT(from.x, kReach);
    Drag(from, {kHuge - 10, kHuge - 10});
    const ChtPoint32 now = Centre(Box(chart->title_rect));
    EXPECT_GT(now.x, from.x);
    EXPECT_LE(now.x, kReach);
    EXPECT_LE(now.y, kReach);
}

TEST_F(ChartMouse, ShiftKeepsAMoveOnItsDirection) {
    struct Case {
        ChtPoint32 step;
        bool x_moves, y_moves;
    } cases[] = {
        {{60, 12}, true, false}, // mostly across: across only
        {{8, 70}, false, true},  // mostly down: down only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step.x);
        const ChtUnitRect before = chart->title_rect;
        const ChtPoint32 from = Centre(Box(before));
        Drag(from, {from.x + c.step.x, from.y + c.step.y}, kShift);
        EXPECT_EQ(chart->title_rect.x != before.x, c.x_moves);
        EXPECT_EQ(chart->title_rect.y != before.y, c.y_moves);
        Repaint();
    }
}

TEST_F(ChartMouse, AMoveCannotTakeTheTitleOutOfTheChart) {
    const ChtRect32 title = Box(chart->title_rect);
    Drag(Centre(title), {-200, -200});
    const ChtRect32 moved = Box(chart->title_rect);
    EXPECT_GE(moved.left, -1);
    EXPECT_GE(moved.top, -1);
    EXPECT_NEAR(moved.right - moved.left, title.right - title.left, 2);
}

TEST_F(ChartMouse, AHandleOfTheSelectedLegendResizesIt) {
    const ChtRect32 legend = Box(chart->legend_rect);
    Click({legend.right - 4, legend.bottom - 3});
    ASSERT_EQ(chart->selected_kind, ChtObjLegend);
    struct Case {
        const char *what;
        bool left_middle; // else the bottom-right corner
        ChtPoint32 step;
        bool wider, taller, moved_left;
    } cases[] = {
        {"left middle", true, {-40, 30}, true, false, true},
        {"bottom right", false, {-20, 40}, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ChtUnitRect old = chart->legend_rect;
        const ChtRect32 box = Box(old);
        const ChtPoint32 at = c.left_middle ? ChtPoint32{box.left + 1, (box.top + box.bottom) / 2}
                                            : ChtPoint32{box.right - 1, box.bottom - 1};
        Drag(at, {at.x + c.step.x, at.y + c.step.y});
        const ChtUnitRect now = chart->legend_rect;
        EXPECT_EQ(now.w > old.w, c.wider);
        EXPECT_EQ(now.h > old.h, c.taller);
        EXPECT_EQ(now.x != old.x, c.moved_left);
        EXPECT_EQ(now.y, old.y); // no handle here moves the top edge
        Repaint();
    }
    EXPECT_TRUE(chart->legend_placement & kPlaceManual);
}

// A press takes the host's colour block for its drawing and gives that
// same block back; a host without one is given nothing back.
TEST_F(ChartMouse, APressGivesTheHostsColourBlockBack) {
    const ChtPoint32 title = Centre(Box(chart->title_rect));
    host.colours_returned.clear();
    host.colour_table.clear();
    Click(title);
    EXPECT_TRUE(host.colours_returned.empty());
    host.colour_table.assign(2048, 0);
    Click(title);
    ASSERT_FALSE(host.colours_returned.empty());
    for (intptr_t block : host.colours_returned)
        EXPECT_EQ(block, reinterpret_cast<intptr_t>(host.colour_table.data()));
}

// While a press draws on the window the host's colour block is the drawing
// colour table: every request the press makes of the host between taking
// the block and giving it back finds the block's colours in use. The table
// before it is back when the block is given back: the palette, or the
// table the host set through property 49.
TEST_F(ChartMouse, APressDrawsInTheHostsColourBlockThenPutsTheTableBack) {
    constexpr COLORREF kHost = RGB(0x12, 0x34, 0x56), kBefore = RGB(0x65, 0x43, 0x21);
    WGLContext *ctx = chart->drawing_context;
    ASSERT_NE(ctx, nullptr);
    const auto colour = [ctx] { return COLORREF(charttest::DrawnColour(ctx)); };
    const COLORREF palette = colour();
    ASSERT_NE(palette, kHost);
    const std::vector<uint8_t> before = charttest::OneColourHostTable(kBefore);
    host.colour_table = charttest::OneColourHostTable(kHost);
    std::vector<std::pair<uint16_t, COLORREF>> seen;
    host.on_request = [&](uint16_t code) { seen.emplace_back(code, colour()); };
    const ChtRect32 legend = Box(chart->legend_rect);
    struct Case {
        const char *what;
        bool table_before;
        COLORREF after;
    } cases[] = {{"the palette before", false, palette}, {"a table before", true, kBefore}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.table_before) {
            ASSERT_EQ(Set(CHT_PROP_HOST_COLOUR_TABLE, reinterpret_cast<intptr_t>(before.data())), CHT_STATE_DONE);
        }
        ASSERT_EQ(colour(), c.after);
        seen.clear();
        host.colours_returned.clear();
        EXPECT_EQ(Send(513, legend.right - 4, legend.bottom - 3), 1);
        ASSERT_EQ(chart->selected_kind, ChtObjLegend);
        size_t taken = seen.size(), given = seen.size();
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].first == CHT_HOST_COLOR_BLOCK && taken == seen.size())
                taken = i;
            if (seen[i].first == CHT_HOST_RELEASE_COLORS)
                given = i;
        }
        ASSERT_LT(taken + 1, given); // a request came between them
        ASSERT_LT(given, seen.size());
        for (size_t i = taken + 1; i < given; ++i)
            EXPECT_EQ(seen[i].second, kHost) << "request " << seen[i].first;
        EXPECT_EQ(seen[given].second, c.after);
        EXPECT_EQ(colour(), c.after);
        EXPECT_EQ(host.colours_returned, std::vector<intptr_t>{reinterpret_cast<intptr_t>(host.colour_table.data())});
        EXPECT_EQ(Send(514, legend.right - 4, legend.bottom - 3), 1);
        Click({2, kHeight - 2});
    }
    host.on_request = nullptr;
    WGLSSetColorTab(ctx, nullptr, 0);
}

// Over a handle of the selected legend the cursor shows which way the
// handle drags: the language module's cursor of that direction.
TEST_F(ChartMouse, AHandleOfTheSelectionShowsWhichWayItDrags) {
    const HINSTANCE language = HINSTANCE(GetModuleHandleA("ZCHR22EN.DLL").Value());
    ASSERT_TRUE(bool(language));
    const ChtRect32 legend = Box(chart->legend_rect);
    Click({legend.right - 4, legend.bottom - 3});
    ASSERT_EQ(chart->selected_kind, ChtObjLegend);
    const ChtRect32 box = Box(chart->legend_rect);
    struct Case {
        const char *what;
        ChtPoint32 at;
        uint16_t cursor;
    } cases[] = {
        {"bottom right", {box.right - 1, box.bottom - 1}, 4125},
        {"top right", {box.right - 1, box.top + 1}, 4113},
        {"left middle", {box.left + 1, (box.top + box.bottom) / 2}, 4124},
        {"bottom middle", {(box.left + box.right) / 2, box.bottom - 1}, 4110},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(bool(FindResourceA(language, MAKEINTRESOURCEA(c.cursor), RT_CURSOR)));
        SetCursor(LoadCursorA(HINSTANCE(), IDC_ARROW));
        EXPECT_EQ(Send(512, c.at.x, c.at.y), 1);
        EXPECT_EQ(GetCursor(), LoadCursorA(language, MAKEINTRESOURCEA(c.cursor)));
    }
}

TEST_F(ChartMouse, ThePlotIsMovedAndResizedByItsHandles) {
    const ChtRect32 data = Box(chart->data_rect);
    // Above the first bar, between two gridlines: the plot's background.
    Click({data.left + 16, data.top + 64});
    ASSERT_EQ(chart->selected_kind, ChtObjPlot);
    const ChtUnitRect before = chart->plot_rect;
    const ChtRect32 plot = Box(before);
    Drag({plot.right - 1, plot.bottom - 1}, {plot.right - 61, plot.bottom - 41});
    EXPECT_EQ(chart->plot_rect.x, before.x);
    EXPECT_EQ(chart->plot_rect.y, before.y);
    EXPECT_NEAR(before.w - chart->plot_rect.w, 60 * CHT_UNITS / kWidth, 100);
    EXPECT_NEAR(before.h - chart->plot_rect.h, 40 * CHT_UNITS / kHeight, 100);
    EXPECT_TRUE(chart->plot_placement & kPlaceManual);
    Repaint();

    // With Shift a corner keeps the box's proportions: the plot is wider
    // than high, so its height follows the width.
    const ChtUnitRect wide = chart->plot_rect;
    const ChtRect32 box = Box(wide);
    Drag({box.right - 1, box.bottom - 1}, {box.right - 81, box.bottom - 5}, kShift);
    const double across = double(box.right - box.left), down = double(box.bottom - box.top);
    const double lost = double(wide.h - chart->plot_rect.h) * kHeight / CHT_UNITS;
    EXPECT_NEAR(lost, 80 * down / across, 3);
}

TEST_F(ChartMouse, AChartMovedOnItsDeviceTakesItsSelectionAlong) {
    Click(Centre(Box(chart->title_rect)));
    ASSERT_EQ(chart->selected_kind, ChtObjTitle);
    const ChtRect32 frame = chart->element_list.frame;
    ChtGeometry moved = device.geometry;
    for (ChtRect32 *r : {&moved.object, &moved.visible, &moved.window})
        *r = {r->left + 10, r->top + 20, r->right + 10, r->bottom + 20};
    const ChtMessageRecord size = {Handle(window), 5, 0, 0};
    EXPECT_EQ(host.lib().LibMessage(chart, &size, &device.device, &moved), 0);
    EXPECT_EQ(chart->element_list.frame.left, frame.left + 10);
    EXPECT_EQ(chart->element_list.frame.top, frame.top + 20);
    EXPECT_EQ(chart->element_list.frame.right, frame.right + 10);
}

TEST_F(ChartMouse, CommandsSelectObjectsAndSwitchThemOffAndOn) {
    EXPECT_EQ(Command(10005), 1); // the legend
    EXPECT_EQ(chart->selected_kind, ChtObjLegend);
    EXPECT_EQ(Command(10031), 1); // read as 10000: the chart
    EXPECT_EQ(chart->selected_kind, ChtObjChart);
    EXPECT_EQ(Command(10004), 1); // the title
    EXPECT_EQ(chart->selected_kind, ChtObjTitle);
    EXPECT_EQ(Command(10002), 0); // names no object; nothing else takes it

    // Switches come from the tool bar; as command messages nothing takes them.
    EXPECT_EQ(Command(10311), 0);
    Select(ChtObjTitle);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 1);
    // A clear of a title line empties it; a clear hides the selected title.
    Click(Centre(Box(chart->title_rect)));
    ASSERT_EQ(chDesignatorIndex(Selected()), 1u);
    EXPECT_EQ(Command(771), 1);
    char text[64] = "unread";
    ChtPropertyRecord read[2] = {{CHT_PROP_TEXT, sizeof text, 0, 0, reinterpret_cast<intptr_t>(text)}, {}};
    EXPECT_EQ(host.lib().LibProperty(chart, read), CHT_LIB_OK);
    EXPECT_STREQ(text, "");
    Select(ChtObjTitle);
    ASSERT_EQ(Get(CHT_PROP_VISIBLE), 1);
    EXPECT_EQ(Command(771), 1);
    EXPECT_EQ(Get(CHT_PROP_VISIBLE), 0);
}

// The commands of the bar chart's menu template as command messages: each
// selects its object or opens the palette on the chart; both data sheet
// commands open the data window; 10018 opens the default-style dialog; an
// id that is not the chart's is left to the host.
TEST_F(ChartMouse, EveryMenuCommandDoesWhatItsRowSays) {
    constexpr int kNoSelection = -1;
    struct Case {
        uint32_t id;
        int32_t handled;
        int selected; // the object type selected after it, or kNoSelection to leave unchecked
    };
    const Case cases[] = {
        {10001, 1, ChtObjChart},  {10004, 1, ChtObjTitle},  {10005, 1, ChtObjLegend}, {10006, 1, ChtObjYAxis},
        {10007, 1, ChtObjSeries}, {10009, 1, ChtObjPlot},   {10010, 1, ChtObjNote},   {10020, 1, ChtObjXAxis},
        {10021, 1, ChtObjYAxis},  {10003, 1, ChtObjYAxis},  {10013, 1, kNoSelection}, {10014, 1, kNoSelection},
        {10015, 1, ChtObjChart},  {10016, 1, ChtObjChart},  {10018, 1, kNoSelection}, {10019, 1, kNoSelection},
        {10002, 0, kNoSelection}, {10040, 0, kNoSelection}, {10099, 0, kNoSelection}, {9999, 0, kNoSelection},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        if (c.id == 10018) // the default-style dialog, left as it was
            testkit::Respond("cancel the defaults", [] { testkit::PressButton(IDCANCEL); });
        if (c.id == 10019) // the style file chooser, given up
            testkit::Respond("cancel the chooser", [] { testkit::PressButton(IDCANCEL); });
        if (c.id == 10013 || c.id == 10014) // the data window, left as it was
            testkit::Respond("cancel the data window", [] { testkit::PressButton(IDCANCEL); });
        EXPECT_EQ(Command(c.id), c.handled);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        if (c.selected != kNoSelection) {
            EXPECT_EQ(int(chart->selected_kind), c.selected);
        }
    }
}

// The rest of the template commands and the object commands of the
// pop-ups select the object their row names (type, and the axis part where
// the row gives one); ids beside the rows are not the chart's.
struct CommandRow {
    uint32_t id;
    int32_t handled;
    uint8_t type;
    int index; // -1: not looked at
};
constexpr CommandRow kBarCommandRows[] = {
    {10000, 1, ChtObjChart, -1},      {10008, 1, ChtObjSeriesLabels, 0}, {10011, 1, ChtObjTable, 0},
    {10012, 1, ChtObjTableSeries, 0}, {10022, 1, ChtObjSecondYAxis, 3},  {10023, 1, ChtObjZAxis, 0},
    {10050, 1, ChtObjChart, -1},      {10051, 1, ChtObjTitle, 0},        {10052, 1, ChtObjLegend, 0},
    {10053, 1, ChtObjSeries, 0},      {10054, 1, ChtObjSeriesLabels, 0}, {10055, 1, ChtObjPlot, 0},
    {10056, 1, ChtObjNote, 0},        {10057, 1, ChtObjTableSeries, 0},  {10058, 1, ChtObjXAxis, 3},
    {10059, 1, ChtObjYAxis, 3},       {10060, 1, ChtObjSecondYAxis, 3},  {10061, 1, ChtObjZAxis, 3},
    {10064, 1, ChtObjYAxis, 0},       {10032, 0, ChtObjChart, -1},       {10049, 0, ChtObjChart, -1},
    {10068, 0, ChtObjChart, -1},
};
constexpr CommandRow kPieCommandRows[] = {
    {10024, 1, ChtObjPies, 0},          {10025, 1, ChtObjPieSlices, 0},      {10026, 1, ChtObjPieTitles, 0},
    {10027, 1, ChtObjPieLabels, 255},   {10028, 1, ChtObjPies, 0},           {10029, 1, ChtObjPieTitles, 0},
    {10030, 1, ChtObjPieLabels, 255},   {10062, 1, ChtObjPies, 0},           {10063, 1, ChtObjPies, 0},
    {10065, 1, ChtObjPieTextLabels, 0}, {10066, 1, ChtObjPieValueLabels, 0}, {10067, 1, ChtObjPiePercentLabels, 0},
};

TEST_F(ChartMouse, TheOtherTemplateAndPopupCommandsSelectTheirObjects) {
    for (const CommandRow &c : kBarCommandRows) {
        SCOPED_TRACE(c.id);
        Select(ChtObjLegend);
        EXPECT_EQ(Command(c.id), c.handled);
        EXPECT_EQ(chart->selected_kind, c.handled ? c.type : uint8_t(ChtObjLegend));
        if (c.index >= 0) {
            EXPECT_EQ(chart->selection[0], c.index);
        }
    }
}

TEST_F(ChartMouse, ToolSwitchesGoThroughTheCommandHook) {
    ASSERT_FALSE(host.hooks.empty());
    using Hook = intptr_t (*)(uint32_t, uint32_t, uint32_t, intptr_t, uintptr_t, int32_t *);
    const auto hook = reinterpret_cast<Hook>(host.hooks.back().first);
    ASSERT_NE(hook, nullptr);
    const uintptr_t instance = uintptr_t(host.hooks.back().second);
    HWND tool = charttest::MakeChartWindow("ChartToolWindow", ToolProc);
    ASSERT_TRUE(bool(tool));
    struct Case {
        uint32_t command, kind;
        int32_t handled;
        uint8_t type;
        int visible; // -1: not looked at
        uintptr_t released;
    } cases[] = {
        {10311, 8, 1, ChtObjTitle, 0, 10310},  // title off; its "on" button pops up
        {10310, 2, 1, ChtObjTitle, 1, 10311},  // and on again, from the menu
        {10306, 8, 1, ChtObjLegend, 0, 10307}, // legend off
        {10307, 4, 1, ChtObjLegend, 0, 0},     // message kind 4 is not taken: still off
        {10307, 8, 1, ChtObjLegend, 1, 10306}, {10999, 8, 0, ChtObjLegend, 1, 0}, // not in the table
        {9000, 8, 0, ChtObjLegend, 1, 0},                                         // not a tool command at all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " kind " + std::to_string(c.kind));
        g_tool_command = c.command;
        g_released.clear();
        int32_t handled = -1;
        EXPECT_EQ(hook(Handle(window), Handle(tool), c.kind, 0, instance, &handled), 1);
        EXPECT_EQ(handled, c.handled);
        Select(c.type);
        EXPECT_EQ(Get(CHT_PROP_VISIBLE), c.visible);
        if (c.released) {
            ASSERT_EQ(g_released.size(), 1u);
            EXPECT_EQ(g_released[0], c.released);
        } else {
            EXPECT_TRUE(g_released.empty());
        }
    }
    DestroyWindow(tool);
}

// Every switch of the tool bar on its object: the gridline buttons flip
// their axis's major gridlines, the note and data-table pairs set them on
// and off; each press asks for its partner button to be released.
TEST_F(ChartMouse, EachToolSwitchActsOnItsObject) {
    using Hook = intptr_t (*)(uint32_t, uint32_t, uint32_t, intptr_t, uintptr_t, int32_t *);
    ASSERT_FALSE(host.hooks.empty());
    const auto hook = reinterpret_cast<Hook>(host.hooks.back().first);
    const uintptr_t instance = uintptr_t(host.hooks.back().second);
    HWND tool = charttest::MakeChartWindow("ChartToolWindow", ToolProc);
    ASSERT_TRUE(bool(tool));
    constexpr uint8_t kMajorGrid = 5;
    struct Case {
        uint32_t command;
        uint8_t type, index;
        uint16_t property;
        int flip; // 1: the value turns over, else the value it sets
        uintptr_t partner;
    } cases[] = {
        {10301, ChtObjYAxis, kMajorGrid, CHT_PROP_VISIBLE, 1, 10302},
        {10302, ChtObjXAxis, kMajorGrid, CHT_PROP_VISIBLE, 1, 10301},
        {10305, ChtObjNote, 0, CHT_PROP_VISIBLE, 0, 10304},
        {10304, ChtObjNote, 0, CHT_PROP_VISIBLE, 0, 10305},
        {10309, ChtObjTableSeries, 0, CHT_PROP_TABLE_VISIBLE, 0, 10308},
        {10308, ChtObjTableSeries, 0, CHT_PROP_TABLE_VISIBLE, 0, 10309},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        Select(c.type, c.index);
        const intptr_t before = Get(c.property);
        g_tool_command = c.command;
        g_released.clear();
        int32_t handled = -1;
        EXPECT_EQ(hook(Handle(window), Handle(tool), 8, 0, instance, &handled), 1);
        EXPECT_EQ(handled, 1);
        Select(c.type, c.index);
        const bool on = c.command == 10305 || c.command == 10309;
        EXPECT_EQ(Get(c.property), c.flip ? intptr_t(!before) : intptr_t(on));
        EXPECT_EQ(g_released, std::vector<uintptr_t>{c.partner});
    }
    DestroyWindow(tool);
}

// The general tool commands through the command hook: 10331 turns a bar
// chart on its side and back (never sub-kind 20), 10335 and 10300 select
// the chart (10335 also marks the palette's flag); a chart-type preset
// ends a palette refresh left open and sets its chart style.
TEST_F(ChartMouse, GeneralToolCommandsGoThroughTheCommandHook) {
    ASSERT_FALSE(host.hooks.empty());
    using Hook = intptr_t (*)(uint32_t, uint32_t, uint32_t, intptr_t, uintptr_t, int32_t *);
    const auto hook = reinterpret_cast<Hook>(host.hooks.back().first);
    const uintptr_t instance = uintptr_t(host.hooks.back().second);
    HWND tool = charttest::MakeChartWindow("ChartToolWindow", ToolProc);
    ASSERT_TRUE(bool(tool));
    auto press = [&](uint32_t command) {
        g_tool_command = command;
        int32_t handled = -1;
        EXPECT_EQ(hook(Handle(window), Handle(tool), 8, 0, instance, &handled), 1);
        EXPECT_EQ(handled, 1) << command;
    };
    auto orientation = [&] {
        Select(ChtObjChart);
        return Get(CHT_PROP_CHART_ORIENTATION);
    };
    ASSERT_EQ(chart->kind, CHT_KIND_BARS);
    const intptr_t upright = orientation();
    press(10331);
    EXPECT_NE(orientation(), upright);
    press(10331);
    EXPECT_EQ(orientation(), upright);
    const uint16_t variant = chart->variant;
    chart->variant = 20;
    press(10331);
    EXPECT_EQ(orientation(), upright);
    chart->variant = variant;

    struct Case {
        uint32_t command;
        uint8_t palette_flag;
    } selecting[] = {{10335, 1}, {10300, 0}};
    for (const Case &c : selecting) {
        SCOPED_TRACE(c.command);
        Select(ChtObjLegend);
        ASSERT_EQ(chart->selected_kind, ChtObjLegend);
        chart->palette_flags[0] = 0;
        press(c.command);
        EXPECT_EQ(chart->selected_kind, ChtObjChart);
        EXPECT_EQ(chart->palette_flags[0] & 1, c.palette_flag);
    }

    chart->palette_in_progress = 1;
    press(10330);
    EXPECT_EQ(chart->palette_in_progress, 0u);
    Select(ChtObjChart);
    EXPECT_EQ(Get(CHT_PROP_CHART_STYLE), 20);
    DestroyWindow(tool);
}

TEST_F(ChartMouse, SettingsChangesOfTheInternationalItemsAreTaken) {
    struct Case {
        uintptr_t wparam;
        const char *text;
        int32_t handled;
    } cases[] = {{0, "intl", 1}, {0, "INTL", 1}, {0, "windows", 0}, {1, "intl", 0}};
    for (const Case &c : cases) {
        const ChtMessageRecord m = {Handle(window), 26, c.wparam, reinterpret_cast<intptr_t>(c.text)};
        EXPECT_EQ(host.lib().LibMessage(chart, &m, &device.device, &device.geometry), c.handled) << c.text;
    }
}

// The sample chart as a flat pie of its first series.
class PieMouse : public ChartMouse {
  protected:
    ChtInstance *MakeChart() override {
        ChtInstance *c = charttest::CreateSampleChart(host, &handle);
        if (c) {
            c->kind = CHT_KIND_PIE;
            c->variant = 13;
            c->frame_flags &= uint8_t(~0x80);
        }
        return c;
    }
    // A point along slice s's middle at f times the radius.
    ChtPoint32 AlongSlice(int32_t s, double f) const {
        const ChtPieSet *set = chPieSetOf(chart);
        const ChtPieRecord &r = set->records[0];
        const ChtRect32 plot = Box(chart->plot_rect);
        const int32_t cx = plot.left + chPieDevice(r.cell.left + r.centre_x, 96);
        const int32_t cy = plot.top + chPieDevice(r.cell.top + r.centre_y, 96);
        const double m = r.slices[s].middle * 3.14159265358979 / 1800.0;
        const double rx = chPieDevice(r.radius_x, 96), ry = chPieDevice(r.radius_y, 96);
        return {cx + int32_t(f * rx * std::sin(m)), cy - int32_t(f * ry * std::cos(m))};
    }
};

TEST_F(PieMouse, PullingASliceSetsItsExplosion) {
    ASSERT_NE(chPieSetOf(chart), nullptr);
    struct Case {
        double to;
        int32_t percent, tolerance;
    } cases[] = {
        {0.8, 30, 3},  // three tenths of the radius out
        {-1.0, 0, 0},  // back past the centre: in its pie
        {5.0, 100, 0}, // far out: all the way
    };
    const int32_t point = chPieSetOf(chart)->records[0].slices[0].point;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        // The slice's own explosion starts where the last case left it: the
        // press is made where the slice stands now.
        const int32_t now = std::max(0, chSliceExplosionOf(chPieSetOf(chart), 0, int16_t(point)));
        const double at = 0.5 + now / 100.0;
        Drag(AlongSlice(0, at), AlongSlice(0, c.to + now / 100.0));
        EXPECT_EQ(chart->selected_kind, ChtObjPieSlices);
        EXPECT_NEAR(chSliceExplosionOf(chPieSetOf(chart), 0, int16_t(point)), c.percent, c.tolerance);
        Repaint();
    }
}

TEST_F(PieMouse, AClickOnASliceSelectsItWithoutPullingIt) {
    Click(AlongSlice(1, 0.5));
    EXPECT_EQ(chart->selected_kind, ChtObjPieSlices);
    EXPECT_EQ(chDesignatorIndex(Selected()), 1u);
    EXPECT_LT(chSliceExplosionOf(chPieSetOf(chart), 0, int16_t(chPieSetOf(chart)->records[0].slices[1].point)), 1);
}

// A slice pulled out is found where it stands: a click at its middle
// selects it, however far out it was pulled.
TEST_F(PieMouse, ThePieTemplatesCommandsSelectTheirObjects) {
    for (const CommandRow &c : kPieCommandRows) {
        SCOPED_TRACE(c.id);
        Select(ChtObjLegend);
        EXPECT_EQ(Command(c.id), c.handled);
        EXPECT_EQ(chart->selected_kind, c.type);
        EXPECT_EQ(chart->selection[0], c.index);
    }
}

TEST_F(PieMouse, APulledSliceIsFoundWhereItStands) {
    ASSERT_NE(chPieSetOf(chart), nullptr);
    const int32_t point = chPieSetOf(chart)->records[0].slices[1].point;
    const struct {
        double to; // where the pull ends, in radii beyond the press
        int32_t percent;
    } cases[] = {{0.3, 30}, {5.0, 100}};
    for (const auto &c : cases) {
        const int32_t percent = c.percent;
        SCOPED_TRACE(percent);
        const int32_t now = std::max(0, chSliceExplosionOf(chPieSetOf(chart), 0, int16_t(point)));
        Drag(AlongSlice(1, 0.5 + now / 100.0), AlongSlice(1, 0.5 + now / 100.0 + c.to));
        ASSERT_NEAR(chSliceExplosionOf(chPieSetOf(chart), 0, int16_t(point)), percent, 3);
        Repaint();
        Click({2, kHeight - 2}); // nothing selected
        ASSERT_EQ(chart->selected_kind, 0);
        Click(AlongSlice(1, 0.5 + percent / 100.0));
        EXPECT_EQ(chart->selected_kind, ChtObjPieSlices);
        EXPECT_EQ(chDesignatorIndex(Selected()), 1u);
    }
}

} // namespace

// A selected title, legend or plot is marked at the next paint by the eight
// sizing handles a drag can take: inverted boxes at the corners and edge
// middles of its laid-out box, whichever of its parts the click found (the
// title's line here). Dropping the selection inverts the same boxes back.
TEST_F(ChartMouse, ASelectedFrameObjectShowsItsEightSizingHandles) {
    const ChtRect32 title = Box(chart->title_rect), legend = Box(chart->legend_rect), data = Box(chart->data_rect);
    struct Case {
        const char *what;
        ChtPoint32 at;
        uint8_t type;
        const ChtUnitRect *box;
    } cases[] = {
        {"title", Centre(title), ChtObjTitle, &chart->title_rect},
        {"legend", {legend.right - 4, legend.bottom - 3}, ChtObjLegend, &chart->legend_rect},
        {"plot", {data.left + 16, data.top + 64}, ChtObjPlot, &chart->plot_rect},
    };
    auto centres = [](const testkit::DcJournal &j) {
        std::vector<ChtPoint32> out;
        for (const KstJournalEntry &e : j.Entries())
            if (e.kind == KstJournalKind::InvertRect && e.points.size() == 2)
                out.push_back({(e.points[0].x + e.points[1].x) / 2, (e.points[0].y + e.points[1].y) / 2});
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Click(c.at);
        ASSERT_EQ(chart->selected_kind, c.type);
        testkit::DcJournal painted;
        Repaint();
        const std::vector<ChtPoint32> marks = centres(painted);
        ASSERT_EQ(marks.size(), 8u);
        const ChtRect32 b = Box(*c.box);
        const int32_t mx = (b.left + b.right) / 2, my = (b.top + b.bottom) / 2;
        const ChtPoint32 want[8] = {{b.left, b.top}, {b.right, b.top}, {b.left, b.bottom}, {b.right, b.bottom},
                                    {b.left, my},    {mx, b.top},      {b.right, my},      {mx, b.bottom}};
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(marks[size_t(i)].x, want[i].x, 4) << i;
            EXPECT_NEAR(marks[size_t(i)].y, want[i].y, 4) << i;
        }
        // A click on nothing takes the marks away: the same eight boxes.
        testkit::DcJournal dropped;
        Click({2, kHeight - 2});
        const std::vector<ChtPoint32> away = centres(dropped);
        ASSERT_EQ(away.size(), 8u);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_TRUE(away[i].x == marks[i].x && away[i].y == marks[i].y) << i;
    }
}
