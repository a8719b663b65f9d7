// The horizontal ruler's markers: placed from the editor's paragraph and
// tabs, dragged within their limits, tab stops added and removed, and the
// table sent back.
#include <gtest/gtest.h>

#include "kestrane/viewsvc/ruler_markers.h"

namespace {

constexpr RECT kEditor{100, 0, 500, 37};
constexpr RECT kClient{0, 0, 800, 37};

RulerTabTable NoTabs() { return RulerTabTable{}; }

TEST(RulerMarkers, UnchangedEditorStateDoesNotRepaint) {
    RulerMarkers m(16, 37);
    const RulerParagraph p{20, 10, 15, 7, 9};
    EXPECT_TRUE(m.Update(p, NoTabs(), kEditor));
    EXPECT_TRUE(m.Tabs().empty()) << "no tab stops, no tab markers";
    EXPECT_FALSE(m.Update(p, NoTabs(), kEditor));
    EXPECT_TRUE(m.Update(p, NoTabs(), RECT{110, 0, 500, 37}));
    RulerParagraph q = p;
    q.right = 11;
    EXPECT_TRUE(m.Update(q, NoTabs(), RECT{110, 0, 500, 37}));
    m.Unbind();
    EXPECT_TRUE(m.Update(q, NoTabs(), RECT{110, 0, 500, 37})) << "bound again";
    // The markers give the record back; the words the ruler only carries stay.
    EXPECT_EQ(m.Paragraph(RulerParagraph{0, 0, 0, 7, 9}), q);
    EXPECT_EQ(m.MarkerRect(RulerMarkers::leftIndentMarker).left, 110 + 20);
    EXPECT_EQ(m.MarkerRect(RulerMarkers::firstLineMarker).left, 110 + 35);
    // At 50 % the same units are half the pixels.
    RulerMarkers half(32, 37);
    half.Update(p, NoTabs(), kEditor);
    EXPECT_EQ(half.MarkerRect(RulerMarkers::leftIndentMarker).left, 100 + 10);
}

TEST(RulerMarkers, PixelsAndDeviceUnitsFollowTheZoomRounded) {
    // zoom divisor, device units, their ruler pixels, and those pixels back.
    const struct {
        int32_t zoom, units, pixels, back;
    } cases[] = {
        {16, 37, 37, 37},    // 100 %: the same numbers
        {32, 21, 11, 22},    // 50 %: 10.5 pixels round up
        {24, 10, 7, 11},     // 66 %: 6.7 pixels give 7
        {8, 5, 10, 5},       // 200 %
        {16, -12, -12, -12}, // a hanging first line keeps its size
        {32, -21, -11, -22},
    };
    for (const auto &c : cases) {
        const RulerMarkers m(c.zoom, 37);
        EXPECT_EQ(m.DeviceToRuler(c.units), c.pixels) << c.zoom << " " << c.units;
        EXPECT_EQ(m.RulerToDevice(c.pixels), c.back) << c.zoom << " " << c.units;
    }
}

TEST(RulerMarkers, TheRightIndentKeepsThirtyPixelsFromTheLeftMarkers) {
    RulerMarkers m(16, 37);
    m.Update(RulerParagraph{40, 0, 0, 0, 0}, NoTabs(), kEditor);
    const int32_t left = m.MarkerRect(RulerMarkers::leftIndentMarker).left;
    const struct {
        RulerMarkers::Marker marker;
        int32_t to, expected;
    } moves[] = {
        {RulerMarkers::rightIndentMarker, 0, left + kRulerIndentGap},
        {RulerMarkers::rightIndentMarker, 9999, kEditor.right - kRulerMarkerWidth},
        {RulerMarkers::leftIndentMarker, 9999, kEditor.right - kRulerIndentGap},
        {RulerMarkers::leftIndentMarker, 0, m.MarkerRect(RulerMarkers::leftMarginMarker).right},
    };
    for (const auto &mv : moves) {
        m.DragIndent(mv.marker, mv.to);
        EXPECT_EQ(m.MarkerRect(mv.marker).left, mv.expected) << mv.marker << " to " << mv.to;
    }
}

TEST(RulerMarkers, AddedTabsComeFirstAndDroppedOnesGo) {
    RulerMarkers m(16, 37);
    m.Update(RulerParagraph{}, NoTabs(), kEditor);
    const size_t tab = m.AddTab(kEditor.left + 30);
    RulerTabTable t = m.Table(48);
    EXPECT_EQ(t[0], (RulerTab{1, 30}));
    for (int i = 1; i < kRulerTabCount; ++i)
        EXPECT_EQ(t[size_t(i)], (RulerTab{1, uint16_t(30 + 48 * i)})) << i;
    // Stops sent come back as markers.
    uint8_t packed[3 * kRulerTabCount];
    PackRulerTabs(t, packed);
    EXPECT_EQ(UnpackRulerTabs(packed), t);
    // Dragged below the ruler and released there: removed.
    m.DragTab(tab, kEditor.left + 60);
    EXPECT_EQ(m.Table(48)[0], (RulerTab{1, 60}));
    m.ReleaseTab(tab, POINT{kEditor.left + 60, 80}, kClient);
    EXPECT_TRUE(m.Tabs().empty());
    t = m.Table(48);
    for (int i = 0; i < kRulerTabCount; ++i)
        EXPECT_EQ(t[size_t(i)], (RulerTab{1, uint16_t(48 * (i + 1))})) << i;
    // Released on the ruler: kept.
    const size_t kept = m.AddTab(kEditor.left + 90);
    m.ReleaseTab(kept, POINT{kEditor.left + 90, 20}, kClient);
    EXPECT_EQ(m.Tabs().size(), 1u);
}

} // namespace
