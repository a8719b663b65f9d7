// A chart painted into a context of the engine's choosing: the resolution
// taken from the width, the chart's own device set-up put back afterwards,
// the drawing inside the context's rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart/data/link_manager.h"
#include "chart/host/paint.h"
#include "chart/host/preview.h"
#include "chart/tests/drawing_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"

namespace {

TEST(ChartPreviewResolution, FromTheWidthAndThePixelProportions) {
    const struct {
        int32_t width, px, py, horizontal, vertical;
    } cases[] = {
        {200, 96, 96, 500, 500},  // (10 * 200 + 2) / 4
        {200, 96, 72, 500, 375},  // (72 * 500 + 48) / 96 = 375.5, truncated
        {121, 120, 96, 303, 242}, // (1210 + 2) / 4; (96 * 303 + 60) / 120 = 242.9
        {0, 96, 96, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(chPreviewResolutionX(c.width), c.horizontal) << c.width;
        EXPECT_EQ(chPreviewResolutionY(c.horizontal, c.px, c.py), c.vertical) << c.width;
    }
}

using ChartPreview = charttest::ChartOnMemoryDc;

TEST_F(ChartPreview, PaintedIntoAContextAndTheChartsDevicePutBack) {
    chart->drawing_context = context;
    const ChtDeviceMetrics metrics = {{3, 4}, {1000, 800}, {5, 6}, {500, 400}, 120, 120};
    chart->metrics = metrics;
    chart->chart_rect = {10, 20, 310, 220};
    chart->paint_rect = {11, 21, 311, 221};
    chart->pixel_scale[0] = 7;
    chart->pixel_scale[1] = 8;
    chart->host_storage = 0;

    HDC target = CreateCompatibleDC(HDC());
    HBITMAP bitmap = CreateBitmap(200, 150, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(target, bitmap);
    SetMapMode(target, MM_ANISOTROPIC);
    testkit::DcJournal journal;
    chRenderToDevice(chart, target, 200, 150);
    // Drawn: its shapes inside the 200 x 150 rectangle, the largest filling
    // most of it.
    const std::vector<KstJournalEntry> entries = journal.Entries(target);
    LONG largest = 0;
    for (const KstJournalEntry &e : entries) {
        if (e.kind != KstJournalKind::Rectangle || e.points.size() != 2)
            continue;
        const POINT &a = e.points[0], &b = e.points[1];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && b.x <= 201 && b.y <= 151) << a.x << "," << a.y << " " << b.x << "," << b.y;
        largest = std::max(largest, (b.x - a.x) * (b.y - a.y));
    }
    EXPECT_GT(largest, 200 * 150 / 2);
    // At the resolution of its width; the chart's own set-up as it was.
    EXPECT_EQ(chart->resolution[0], 500);
    EXPECT_EQ(chart->resolution[1], 500);
    EXPECT_EQ(chart->metrics.window_extent.x, 1000);
    EXPECT_EQ(chart->metrics.viewport_origin.y, 6);
    EXPECT_EQ(chart->chart_rect.right, 310);
    EXPECT_EQ(chart->paint_rect.left, 11);
    EXPECT_EQ(chart->pixel_scale[1], 8);
    EXPECT_EQ(chart->host_storage, 0);
    EXPECT_EQ(chart->needs_layout, 1u); // laid out for the preview: again for its own device
    EXPECT_EQ(GetMapMode(target), MM_ANISOTROPIC);

    // An empty rectangle paints nothing.
    testkit::DcJournal none;
    chPaintIntoContext(chart, target, {5, 5, 5, 100}, 500, 500);
    EXPECT_TRUE(none.Entries(target).empty());
    SelectObject(target, old);
    DeleteObject(bitmap);
    DeleteDC(target);
    chart->drawing_context = nullptr;
}

// The picture made for the host keeps link errors from being shown while it
// is drawn (the host's range requests of the drawing see them off), and
// puts the setting back afterwards.
std::vector<bool> g_link_errors_off;
intptr_t RecordLinkErrors(uintptr_t, uint16_t, intptr_t, intptr_t) {
    g_link_errors_off.push_back(chLinkErrorsDisabled());
    return 0;
}

TEST_F(ChartPreview, ThePictureForTheHostKeepsLinkErrorsQuiet) {
    chart->drawing_context = context;
    chart->chart_rect = {0, 0, 300, 200};
    chart->metrics.dpi_x = chart->metrics.dpi_y = 96;
    chart->sheet_flags = uint8_t(chart->sheet_flags & ~CHT_SHEET_OWN_DATA); // the host's ranges
    chart->host_callback = &RecordLinkErrors;
    g_link_errors_off.clear();
    const bool before = chLinkErrorsDisabled();
    chRenderMetafile(chart, nullptr);
    ASSERT_FALSE(g_link_errors_off.empty());
    EXPECT_EQ(std::count(g_link_errors_off.begin(), g_link_errors_off.end(), false), 0);
    EXPECT_EQ(chLinkErrorsDisabled(), before);
    chart->host_callback = nullptr;
    chart->drawing_context = nullptr;
}

} // namespace
