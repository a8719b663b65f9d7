// The chart style's preview through the test host (option list 0xAF07): a
// 120 x 80 bitmap that the default instance has drawn a chart into.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "chart/core/property_ids.h"
#include "chart/tests/host/host_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_hooks.h"
#include "zvcher22/chart_options.h"

namespace {

using PreviewPaintTest = charttest::HostChartProps;

TEST_F(PreviewPaintTest, TheChartStylesPreviewIsAChartDrawnIntoABitmap) {
    std::vector<uint8_t> buffer(400, 0);
    ChtOptionRequest requests[2] = {{CHT_PROP_STYLE_FILE_LIST, uint16_t(buffer.size()), 0, 0, buffer.data()}, {}};
    ASSERT_EQ(host.lib().LibPropertyOptions(chart, requests), 0);
    ASSERT_EQ(requests[0].status, CHT_OPTIONS_DONE);
    uint32_t header[9] = {};
    std::memcpy(header, buffer.data(), sizeof header);
    EXPECT_EQ(header[0], CHT_OPTIONS_PICTURES);
    ASSERT_EQ(header[CHT_OPTIONS_COUNT], 1u);
    // One entry: an empty name (one zero byte), then the words (0, 0,
    // bitmap, library, 1).
    uint32_t words[5] = {};
    std::memcpy(words, buffer.data() + sizeof header + 1, sizeof words);
    EXPECT_EQ(words[4], 1u);
    HBITMAP bitmap = HBITMAP::FromValue(words[2]);
    ASSERT_TRUE(bool(bitmap));
    BITMAP bm = {};
    ASSERT_TRUE(GetObjectA(bitmap, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 120);
    EXPECT_EQ(bm.bmHeight, 80);
    // Drawn: more than a background's colours in it.
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, bitmap);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(KstGdiCopyPixels(dc, &w, &h, &pixels));
    const std::set<uint32_t> colours(pixels.begin(), pixels.end());
    EXPECT_GE(colours.size(), 4u);
    EXPECT_TRUE(testkit::MatchesGolden(dc, charttest::ChartTestData("style_preview_120x80.png"), {16, 40}));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // The chart asking keeps its own set-up: it still paints.
    EXPECT_FALSE(Paint().empty());
}

} // namespace
