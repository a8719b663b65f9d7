// Drawing primitives, the dash renderer and gradient fills, asserted on the
// shapes the DC journal records and on pixels.
#include <vector>

#include "graphics/tests/fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/dc_journal.h"

namespace {

constexpr uint16_t kKeep = WGL_DRAW_KEEP_STYLE;

class DrawTest : public zgltest::GraphicsTest {
  protected:
    void Edge(uint32_t type, uint32_t width) {
        WGLSetEdgeDashedStyle(context, type);
        WGLSetEdgeWidth(context, width);
    }
    // The journal's entries of one kind, as the points they name.
    static std::vector<std::vector<POINT>> Shapes(const testkit::DcJournal &j, KstJournalKind kind) {
        std::vector<std::vector<POINT>> out;
        for (const KstJournalEntry &e : j.Entries())
            if (e.kind == kind)
                out.push_back(e.points);
        return out;
    }
    static std::vector<std::pair<int32_t, int32_t>> XSpans(const testkit::DcJournal &j) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const auto &p : Shapes(j, KstJournalKind::Line))
            out.emplace_back(p.at(0).x, p.at(1).x);
        return out;
    }
};

TEST_F(DrawTest, BandCountsFollowTheDeviceExtent) {
    struct Row {
        uint16_t technology;
        int32_t monochrome, extent, win, view;
        int16_t count, size;
    } rows[] = {
        {DT_RASDISPLAY, 0, 1040, 1, 1, 49, 21}, // a 1,000-unit gradient grown by its margins
        {DT_RASDISPLAY, 0, 34, 1, 1, 13, 2},    // a 30-unit one
        {DT_RASDISPLAY, 0, 0, 1, 1, 5, 0},      // nothing fits: 5 bands
        {DT_RASDISPLAY, 1, 34, 1, 1, 9, 3},     // monochrome bands are twice as wide
        {DT_RASDISPLAY, 0, 1040, 0, 1, 49, 21}, // a zero window extent counts as 1:1
        {DT_RASDISPLAY, 0, 100, 2, 1, 17, 2},   // two logical units to the pixel
        {DT_METAFILE, 0, 0, 1, 1, 13, 0},       // a metafile never has fewer than 13
        {DT_METAFILE, 0, 1040, 1, 1, 49, 21},
    };
    for (const Row &r : rows) {
        WGLGradDivision g = {};
        g.technology = r.technology;
        g.monochrome = r.monochrome;
        g.win_ext_y = r.win;
        g.view_ext_y = r.view;
        const uint32_t got = GetFillBandCount(context, &g, 0, r.extent);
        EXPECT_EQ(static_cast<int16_t>(got & 0xFFFF), r.count) << r.extent << " " << r.technology;
        EXPECT_EQ(static_cast<int16_t>(got >> 16), r.size) << r.extent << " " << r.technology;
    }
}

TEST_F(DrawTest, DivisionGrowsTheBoundsAndOrdersTheColours) {
    const WGLPoint square[4] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    WGLGradDivision v = {}, h = {}, other = {};
    WGLRect bounds = {};
    wgpInitGradFillDivision(context, &bounds, 0, 64, &v, 4, square);
    EXPECT_EQ(bounds.right, 1000);
    EXPECT_EQ(v.quad[0].x, -20);
    EXPECT_EQ(v.quad[0].y, -20);
    EXPECT_EQ(v.quad[2].x, 1020);
    EXPECT_EQ(v.quad[2].y, 1020);
    EXPECT_EQ(v.band_count, 49);
    EXPECT_EQ(v.band_size, 21);
    EXPECT_EQ(v.unrotated, 1);
    wgpInitGradFillDivision(context, &bounds, 0, 65, &other, 4, square);
    EXPECT_NE(v.reverse, other.reverse);
    // Horizontal bands start at the left edge.
    wgpInitGradFillDivision(context, &bounds, 0, 66, &h, 4, square);
    EXPECT_EQ(h.quad[0].x, -20);
    EXPECT_EQ(h.quad[1].x, -20);
    EXPECT_EQ(h.quad[2].x, 1020);
    // A gradient frame divides the frame, not the shape.
    context->gradient_frame_set = 1;
    context->gradient_frame = {0, 0, 100, 2000};
    wgpInitGradFillDivision(context, &bounds, 0, 64, &v, 4, square);
    EXPECT_EQ(v.quad[2].y, 2040);
    // Diagonal codes turn the division.
    context->gradient_frame_set = 0;
    EXPECT_EQ(wgpInitGradFillDivision(context, &bounds, 0, 68, &v, 4, square), -450);
    EXPECT_EQ(v.unrotated, 0);
}

TEST_F(DrawTest, GradientBandsReachTheFarEdgeAndSwapColours) {
    WGLSetFillFGColor(context, 49);
    WGLSetFillBGColor(context, 0); // white
    const WGLPoint tall[4] = {{2, 2}, {40, 2}, {40, 33}, {2, 33}};
    std::vector<COLORREF> first;
    for (uint32_t code : {64u, 65u}) {
        WGLSetFillPattern(context, code);
        const COLORREF outside = GetPixel(memory->current->native, 50, 10);
        testkit::DcJournal journal;
        const WGLPointList list = {4, tall};
        WGLFastPolygon(context, &list, WGL_DRAW_FILL | kKeep, 0);
        const auto polys = Shapes(journal, KstJournalKind::Polygon);
        ASSERT_EQ(polys.size(), 13u) << code; // 31 units grown to 35: 13 bands
        first.push_back(GetPixel(memory->current->native, 20, 3));
        EXPECT_EQ(GetPixel(memory->current->native, 50, 10), outside); // clipped to the polygon
        // The last band ends on the grown bottom edge.
        EXPECT_EQ(polys.back().at(2).y, 33 + 2);
        EXPECT_EQ(polys.back().at(3).y, 33 + 2);
        EXPECT_EQ(polys.front().at(0).y, 2 - 2);
    }
    EXPECT_NE(first[0], first[1]);
}

TEST_F(DrawTest, CollinearGradientPolygonIsOnlyOutlined) {
    WGLSetFillPattern(context, 66);
    Edge(0, 0);
    const WGLPoint line[3] = {{0, 0}, {10, 10}, {20, 20}};
    testkit::DcJournal journal;
    const WGLPointList list = {3, line};
    WGLFastPolygon(context, &list, WGL_DRAW_FILL | WGL_DRAW_EDGE | kKeep, 0);
    EXPECT_EQ(journal.Count(KstJournalKind::Polygon), 1u);
}

TEST_F(DrawTest, PolygonIsLine) {
    struct Row {
        std::vector<WGLPoint> points;
        int32_t want;
    } rows[] = {
        {{{0, 0}, {10, 10}, {20, 20}}, 1},     {{{0, 0}, {10, 10}, {20, 21}}, 0}, {{{0, 0}, {10, 5}, {20, 10}}, 1},
        {{{5, 0}, {5, 9}, {5, 3}}, 1},         {{{5, 0}, {5, 9}, {6, 3}}, 0},     {{{1, 1}, {1, 1}}, 1},
        {{{1, 1}, {1, 1}, {4, 2}, {7, 3}}, 1},
    };
    for (const Row &r : rows)
        EXPECT_EQ(wgpPolygonIsLine(r.points.data(), static_cast<int32_t>(r.points.size())), r.want)
            << r.points.size() << " " << r.points.back().y;
}

TEST_F(DrawTest, DashPhaseFollowsTheBrushOrigin) {
    Edge(WGL_EDGE_LONG_DOTS, 0); // 11110000
    struct Row {
        int32_t origin_x;
        WGLPoint a, b;
        std::vector<std::pair<int32_t, int32_t>> spans;
    } rows[] = {
        {0, {0, 5}, {20, 5}, {{0, 4}, {8, 12}, {16, 20}}},
        {2, {0, 5}, {20, 5}, {{2, 6}, {10, 14}, {18, 20}}},
        {-2, {0, 5}, {20, 5}, {{2, 6}, {10, 14}, {18, 20}}}, // the origin's size counts
        {2, {0, 0}, {20, 20}, {{0, 4}, {8, 12}, {16, 20}}},  // a diagonal starts at bit 0
    };
    for (const Row &r : rows) {
        memory->current->brush_x = r.origin_x;
        testkit::DcJournal journal;
        WGLLine(context, &r.a, &r.b, WGL_DRAW_EDGE | kKeep, 0);
        EXPECT_EQ(XSpans(journal), r.spans) << r.origin_x << " " << r.b.y;
    }
}

TEST_F(DrawTest, DashedLineToContinuesThePreviousOne) {
    Edge(WGL_EDGE_LONG_DOTS, 0);
    const WGLPoint start = {0, 5}, mid = {10, 5}, end = {20, 5};
    WGLMoveTo(context, &start);
    WGLLineTo(context, &mid, WGL_DRAW_EDGE | kKeep, 0);
    testkit::DcJournal journal;
    WGLLineTo(context, &end, WGL_DRAW_EDGE | kKeep, 0);
    const auto spans = XSpans(journal);
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front(), (std::pair<int32_t, int32_t>{10, 12})); // bits 2, 3 of a fresh phase at 10
    EXPECT_EQ(context->cur_x, 20);
}

TEST_F(DrawTest, WideLinesAreQuadrilateralsAndUnknownTypesDrawNothing) {
    const WGLPoint a = {0, 10}, b = {10, 10};
    {
        Edge(0, 3); // solid, 3 pixels, on a memory device: one quadrilateral per pixel
        testkit::DcJournal journal;
        WGLLine(context, &a, &b, WGL_DRAW_EDGE | kKeep, 0);
        const auto quads = Shapes(journal, KstJournalKind::Polygon);
        ASSERT_EQ(quads.size(), 11u);
        EXPECT_EQ(quads[5].at(0).y, 9); // thickness across the line: y − 1 ... y + 2
        EXPECT_EQ(quads[5].at(2).y, 12);
    }
    {
        Edge(19, 3); // dashed 11111100 at 4 pixels a bit: one quadrilateral a dash
        testkit::DcJournal journal;
        const WGLPoint far = {60, 10};
        WGLLine(context, &a, &far, WGL_DRAW_EDGE | kKeep, 0);
        EXPECT_EQ(journal.Count(KstJournalKind::Polygon), 2u); // 0-24 and 32-56
        EXPECT_EQ(journal.Count(KstJournalKind::Line), 0u);
    }
    {
        Edge(7, 2); // not in the pattern table
        testkit::DcJournal journal;
        WGLLine(context, &a, &b, WGL_DRAW_EDGE | kKeep, 0);
        EXPECT_TRUE(journal.Entries().empty());
    }
}

TEST_F(DrawTest, RectanglesAndChiselsThatDrawNothing) {
    const WGLRect r = {2, 2, 20, 20};
    WGLSetFillPattern(context, 0);
    Edge(0, 1);
    {
        testkit::DcJournal journal;
        WGLDrawRect(context, &r, WGL_DRAW_FILL, 0);
        EXPECT_TRUE(journal.Entries().empty()); // hollow fill, no outline asked
        WGLDrawRect(context, &r, WGL_DRAW_FILL | WGL_DRAW_EDGE | kKeep, 0);
        EXPECT_EQ(journal.Count(KstJournalKind::Rectangle), 1u);
    }
    {
        testkit::DcJournal journal;
        WGLChiselRect(context, &r, WGL_DRAW_EDGE | kKeep, WGL_CHISEL_SKIP, WGL_CHISEL_SKIP, WGL_CHISEL_SKIP,
                      WGL_CHISEL_SKIP);
        EXPECT_TRUE(journal.Entries().empty());
        WGLChiselRect(context, &r, WGL_DRAW_EDGE | kKeep, 0, WGL_CHISEL_SKIP, WGL_CHISEL_SKIP, WGL_CHISEL_SKIP);
        const auto lines = Shapes(journal, KstJournalKind::Line);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].at(0).y, 19); // (left, bottom − 1) up to (left, top)
        EXPECT_EQ(lines[1].at(1).x, 19);
    }
    {
        // A solid fill without an outline is a pattern blit of the draw mode.
        WGLSetFillPattern(context, 1);
        WGLSetFillFGColor(context, 49);
        testkit::DcJournal journal;
        WGLDrawRect(context, &r, WGL_DRAW_FILL | kKeep, 0);
        ASSERT_EQ(journal.Count(KstJournalKind::PatBlt), 1u);
        EXPECT_EQ(journal.Entries().front().rop, static_cast<DWORD>(PATCOPY));
        EXPECT_EQ(GetPixel(memory->current->native, 10, 10), WGLGetColorRef(nullptr, 49, 0) & 0xFFFFFF);
    }
}

TEST_F(DrawTest, DrawModeFollowsTheFlags) {
    EXPECT_EQ(wgpTransROP(0), 0u);
    EXPECT_EQ(wgpTransROP(R2_BLACK), static_cast<uint32_t>(BLACKNESS));
    EXPECT_EQ(wgpTransROP(R2_XORPEN), static_cast<uint32_t>(PATINVERT));
    EXPECT_EQ(wgpTransROP(R2_COPYPEN), static_cast<uint32_t>(PATCOPY));
    EXPECT_EQ(wgpTransROP(R2_WHITE), static_cast<uint32_t>(WHITENESS));
    struct Row {
        uint16_t flags;
        uint32_t mode;
    } rows[] = {{0, R2_COPYPEN},  {WGL_DRAW_XOR, R2_XORPEN}, {0x2000, R2_XORPEN},
                {0x4000, R2_NOT}, {0x1000, R2_NOT},          {0, R2_COPYPEN}};
    for (const Row &r : rows) {
        WGLiApply(context, r.flags | kKeep, 0);
        EXPECT_EQ(memory->current->shadow.draw_mode, r.mode) << r.flags;
    }
    // Ghosting draws the outline only.
    EXPECT_EQ(WGLiApply(context, 0x1002 | kKeep, 0) & 3, WGL_DRAW_EDGE);
}

TEST_F(DrawTest, ShapesReachThePlatform) {
    WGLSetFillPattern(context, 1);
    Edge(0, 1);
    const WGLRect r = {4, 4, 40, 30};
    testkit::DcJournal journal;
    WGLEllipse(context, &r, WGL_DRAW_FILL | WGL_DRAW_EDGE | kKeep, 0);
    WGLRoundRect(context, &r, 6, 6, WGL_DRAW_EDGE | kKeep, 0);
    WGLSlice(context, &r, 0, 900, WGL_DRAW_FILL | kKeep, 0);
    WGLArc(context, &r, 0, 900, WGL_DRAW_EDGE | kKeep, 0);
    const WGLRect flat = {4, 4, 4, 30};
    WGLEllipse(context, &flat, WGL_DRAW_FILL | kKeep, 0); // zero width: nothing
    const WGLPoint steps[2] = {{10, 0}, {0, 10}};
    const WGLPolyline rel = {1, 1, 2, steps};
    WGLDrawPolyline(context, &rel, WGL_DRAW_EDGE | kKeep, 0);
    const WGLPoint pts[5] = {{0, 0}, {5, 0}, {5, 5}, {10, 10}, {12, 10}};
    const int32_t counts[2] = {3, 2};
    WGLPolyPolyline(context, pts, counts, 2, WGL_DRAW_EDGE | kKeep, 0);
    const int32_t none[1] = {0};
    WGLPolyPolygon(context, pts, none, 0, WGL_DRAW_FILL | kKeep, 0); // no figures: nothing
    std::vector<KstJournalKind> kinds;
    for (const KstJournalEntry &e : journal.Entries())
        kinds.push_back(e.kind);
    const std::vector<KstJournalKind> want = {
        KstJournalKind::Ellipse,  KstJournalKind::RoundRect, KstJournalKind::Pie,     KstJournalKind::Arc,
        KstJournalKind::Polyline, KstJournalKind::Polyline,  KstJournalKind::Polyline};
    EXPECT_EQ(kinds, want);
    const auto polylines = Shapes(journal, KstJournalKind::Polyline);
    EXPECT_EQ(polylines[0].back().x, 11);
    EXPECT_EQ(polylines[0].back().y, 11);
}

} // namespace

namespace {

TEST_F(DrawTest, BorderLinesMoveAcrossByWholePoints) {
    Edge(0, 1);
    const int32_t unit = WGLMapGRULogRel(context, 256, 0);
    struct Row {
        uint16_t border;
        int32_t dy;
    } rows[] = {{0x01, 0}, {0x01 | (4 << 2), 1}, {0x01 | (1 << 2), -1}, {0x01 | (2 << 2), 0}};
    for (const Row &r : rows) {
        testkit::DcJournal journal;
        WGLBorderLine(context, 2, 10, 30, 10, WGL_DRAW_EDGE | kKeep, 0, r.border);
        const auto lines = Shapes(journal, KstJournalKind::Line);
        ASSERT_EQ(lines.size(), 1u) << r.border;
        EXPECT_EQ(lines[0].at(0).y, 10 + r.dy * (unit ? unit : 1)) << r.border;
        EXPECT_EQ(lines[0].at(1).x, 31) << r.border; // a thin line grows by one pixel along itself
    }
    EXPECT_EQ(context->cur_x, 30);
}

TEST_F(DrawTest, FillsSelectHollowSolidOrPatternBrushes) {
    struct Row {
        uint32_t pattern;
        int brush;
    } rows[] = {{0, BS_NULL}, {1, BS_SOLID}, {2, BS_SOLID}, {3, BS_PATTERN}, {20, BS_PATTERN}, {65, BS_PATTERN}};
    const WGLRect rect = {2, 2, 30, 20};
    Edge(0, 3);
    for (const Row &r : rows) {
        context->render_data->fill_pattern = r.pattern;
        testkit::DcJournal journal;
        WGLEllipse(context, &rect, WGL_DRAW_EDGE | WGL_DRAW_FILL | kKeep, 0);
        const auto entries = journal.Entries();
        ASSERT_EQ(entries.size(), 1u) << r.pattern;
        EXPECT_EQ(entries[0].brush_style, r.brush) << r.pattern;
        EXPECT_EQ(entries[0].pen_style, PS_SOLID) << r.pattern;
        EXPECT_EQ(entries[0].pen_width, 3) << r.pattern;
    }
}

} // namespace
