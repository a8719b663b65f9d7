// Drawing primitives: the pixels at the boundaries callers rely on, in
// MM_TEXT and in twips, and binary raster operations.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/tests/gdi_test_util.h"

using gditest::Joined;
using gditest::MemDc;

namespace {

// Sets twips mapping at 96 dpi: 15 logical units per pixel.
void Twips(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
}

TEST(GdiLines, LineToLeavesOutItsLastPixel) {
    const struct {
        POINT a, b;
        POINT last_in, excluded;
    } cases[] = {
        {{1, 2}, {6, 2}, {5, 2}, {6, 2}}, {{6, 2}, {1, 2}, {2, 2}, {1, 2}}, {{3, 0}, {3, 7}, {3, 6}, {3, 7}},
        {{0, 0}, {5, 5}, {4, 4}, {5, 5}}, {{7, 7}, {2, 2}, {3, 3}, {2, 2}},
    };
    for (const auto &c : cases) {
        MemDc m(9, 9);
        MoveToEx(m.dc, c.a.x, c.a.y, nullptr);
        EXPECT_TRUE(LineTo(m.dc, c.b.x, c.b.y));
        EXPECT_EQ(m.At(c.a.x, c.a.y), RGB(0, 0, 0));
        EXPECT_EQ(m.At(c.last_in.x, c.last_in.y), RGB(0, 0, 0)) << Joined(m.Map());
        EXPECT_EQ(m.At(c.excluded.x, c.excluded.y), RGB(255, 255, 255)) << Joined(m.Map());
        POINT cur;
        GetCurrentPositionEx(m.dc, &cur);
        EXPECT_EQ(cur.x, c.b.x);
    }
}

TEST(GdiLines, TwipsLinesEndOnePixelShortOfTheMappedEnd) {
    MemDc m(12, 4);
    Twips(m.dc);
    MoveToEx(m.dc, 0, 15, nullptr);
    LineTo(m.dc, 150, 15); // device (0,1) to (10,1)
    EXPECT_EQ(Joined(m.Map()), "............\n##########..\n............\n............\n");
}

TEST(GdiLines, PolylineJoinsSegmentsAndDashedPensLeaveGaps) {
    MemDc m(10, 4);
    POINT pts[] = {{0, 0}, {4, 0}, {4, 3}};
    Polyline(m.dc, pts, 3);
    EXPECT_EQ(Joined(m.Map()), "#####.....\n....#.....\n....#.....\n..........\n");
    MemDc d(10, 1);
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(d.dc, dot);
    SetBkMode(d.dc, TRANSPARENT);
    MoveToEx(d.dc, 0, 0, nullptr);
    LineTo(d.dc, 10, 0);
    EXPECT_EQ(Joined(d.Map()), "###...###.\n");
    SelectObject(d.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dot);
}

TEST(GdiShapes, RectangleExcludesRightAndBottomEdges) {
    MemDc m(8, 6);
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    HPEN null = static_cast<HPEN>(GetStockObject(NULL_PEN));
    Rectangle(m.dc, 1, 1, 5, 4);
    EXPECT_EQ(Joined(m.Map()), "........\n.####...\n.####...\n.####...\n........\n........\n");
    MemDc o(8, 6);
    SelectObject(o.dc, GetStockObject(NULL_BRUSH));
    Rectangle(o.dc, 1, 1, 6, 5);
    EXPECT_EQ(Joined(o.Map()), "........\n.#####..\n.#...#..\n.#...#..\n.#####..\n........\n");
    // Without a pen the filled area is one pixel smaller each way.
    MemDc n(8, 6);
    SelectObject(n.dc, null);
    SelectObject(n.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(n.dc, 1, 1, 5, 4);
    EXPECT_EQ(Joined(n.Map()), "........\n.###....\n.###....\n........\n........\n........\n");
}

TEST(GdiShapes, RectangleInTwipsCoversTheMappedPixels) {
    MemDc m(8, 6);
    Twips(m.dc);
    SelectObject(m.dc, GetStockObject(NULL_BRUSH));
    Rectangle(m.dc, 15, 15, 90, 75); // device (1,1)-(6,5)
    EXPECT_EQ(Joined(m.Map()), "........\n.#####..\n.#...#..\n.#...#..\n.#####..\n........\n");
}

TEST(GdiShapes, FillFrameAndInvertRectStayInsideTheRectangle) {
    MemDc m(6, 5);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT r{1, 1, 5, 4};
    FrameRect(m.dc, &r, black);
    EXPECT_EQ(Joined(m.Map()), "......\n.####.\n.#..#.\n.####.\n......\n");
    InvertRect(m.dc, &r);
    EXPECT_EQ(Joined(m.Map()), "......\n......\n..##..\n......\n......\n");
    RECT all{0, 0, 6, 5};
    FillRect(m.dc, &all, black);
    EXPECT_EQ(m.At(5, 4), RGB(0, 0, 0));
    RECT empty{3, 3, 3, 5};
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(m.dc, &empty, white);
    EXPECT_EQ(m.At(3, 3), RGB(0, 0, 0));
}

TEST(GdiShapes, EllipseStaysInsideItsBoundingBoxAndTouchesEachSide) {
    const RECT boxes[] = {{0, 0, 10, 8}, {1, 2, 12, 9}, {0, 0, 5, 5}};
    for (const RECT &b : boxes) {
        MemDc m(14, 12);
        SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
        Ellipse(m.dc, b.left, b.top, b.right, b.bottom);
        int minx = 99, maxx = -1, miny = 99, maxy = -1;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x)
                if (m.At(x, y) == RGB(0, 0, 0)) {
                    minx = std::min(minx, x);
                    maxx = std::max(maxx, x);
                    miny = std::min(miny, y);
                    maxy = std::max(maxy, y);
                }
        EXPECT_EQ(minx, b.left) << Joined(m.Map());
        EXPECT_EQ(maxx, b.right - 1) << Joined(m.Map());
        EXPECT_EQ(miny, b.top) << Joined(m.Map());
        EXPECT_EQ(maxy, b.bottom - 1) << Joined(m.Map());
        EXPECT_EQ(m.At((b.left + b.right) / 2, (b.top + b.bottom) / 2), RGB(0, 0, 0));
        EXPECT_EQ(m.At(b.left, b.top), RGB(255, 255, 255)); // corners stay out
    }
    // In twips the box maps first.
    MemDc t(14, 12);
    Twips(t.dc);
    SelectObject(t.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(t.dc, 0, 0, 150, 120);
    EXPECT_EQ(t.At(9, 4), RGB(0, 0, 0)) << Joined(t.Map());
    EXPECT_EQ(t.At(10, 4), RGB(255, 255, 255));
    EXPECT_EQ(t.At(4, 7), RGB(0, 0, 0));
    EXPECT_EQ(t.At(4, 8), RGB(255, 255, 255));
}

TEST(GdiShapes, PolygonIncludesItsOutlineAndFillsInside) {
    MemDc m(8, 8);
    HBRUSH gray = CreateSolidBrush(RGB(128, 128, 128));
    SelectObject(m.dc, gray);
    POINT tri[] = {{1, 1}, {6, 1}, {6, 6}};
    Polygon(m.dc, tri, 3);
    EXPECT_EQ(m.At(6, 6), RGB(0, 0, 0)); // every vertex is drawn
    EXPECT_EQ(m.At(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(m.At(5, 3), RGB(128, 128, 128));
    EXPECT_EQ(m.At(1, 5), RGB(255, 255, 255));
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(gray);
}

TEST(GdiShapes, PieRoundRectAndChordStayInTheirBox) {
    MemDc m(12, 12);
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    // The upper-right quarter, counter-clockwise from 3 to 12 o'clock.
    Pie(m.dc, 0, 0, 12, 12, 12, 6, 6, 0);
    EXPECT_EQ(m.At(9, 3), RGB(0, 0, 0)) << Joined(m.Map());
    EXPECT_EQ(m.At(3, 3), RGB(255, 255, 255));
    EXPECT_EQ(m.At(3, 9), RGB(255, 255, 255));
    EXPECT_EQ(m.At(9, 9), RGB(255, 255, 255));
    MemDc r(14, 12);
    SelectObject(r.dc, GetStockObject(BLACK_BRUSH));
    RoundRect(r.dc, 0, 0, 12, 10, 6, 6);
    EXPECT_EQ(r.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(r.At(0, 5), RGB(0, 0, 0));
    EXPECT_EQ(r.At(11, 5), RGB(0, 0, 0));
    EXPECT_EQ(r.At(12, 5), RGB(255, 255, 255));
    EXPECT_EQ(r.At(5, 9), RGB(0, 0, 0));
    EXPECT_EQ(r.At(5, 10), RGB(255, 255, 255));
    MemDc c(12, 12);
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Chord(c.dc, 0, 0, 12, 12, 12, 6, 0, 6); // the upper half
    EXPECT_EQ(c.At(6, 2), RGB(0, 0, 0));
    EXPECT_EQ(c.At(6, 9), RGB(255, 255, 255));
}

TEST(GdiRop2, NotXorPenTwiceRestoresEveryPixel) {
    MemDc m(24, 20);
    // A busy background.
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            SetPixel(m.dc, x, y, RGB(x * 10, y * 12, (x * y) & 0xFF));
    std::vector<COLORREF> before = m.Pixels();
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 30, 90));
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(20, 130, 190));
    SelectObject(m.dc, GetStockObject(NULL_BRUSH));
    for (int rop : {R2_NOTXORPEN, R2_XORPEN, R2_NOT}) {
        SetROP2(m.dc, rop);
        for (int pass = 0; pass < 2; ++pass) {
            SelectObject(m.dc, pen);
            Rectangle(m.dc, 2, 2, 20, 15);
            Ellipse(m.dc, 3, 1, 22, 19);
            POINT pts[] = {{0, 0}, {23, 19}, {0, 19}, {23, 0}, {0, 0}};
            Polyline(m.dc, pts, 5);
            SelectObject(m.dc, wide);
            MoveToEx(m.dc, 1, 10, nullptr);
            LineTo(m.dc, 22, 12);
            Polygon(m.dc, pts, 4);
        }
        EXPECT_EQ(m.Pixels(), before) << rop;
    }
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(wide);
}

TEST(GdiRop2, EveryBinaryOperationMatchesItsTruthTable) {
    const COLORREF pen_color = RGB(0x0F, 0x33, 0x55), dst = RGB(0x00, 0xFF, 0x5A);
    for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
        MemDc m(3, 1);
        SetPixel(m.dc, 0, 0, dst);
        SetPixel(m.dc, 1, 0, dst);
        HPEN pen = CreatePen(PS_SOLID, 1, pen_color);
        SelectObject(m.dc, pen);
        SetROP2(m.dc, rop);
        MoveToEx(m.dc, 0, 0, nullptr);
        LineTo(m.dc, 2, 0);
        uint32_t want = 0;
        for (int bit = 0; bit < 24; ++bit) {
            int p = (pen_color >> bit) & 1, d = (dst >> bit) & 1;
            want |= static_cast<uint32_t>(((rop - 1) >> (2 * p + d)) & 1) << bit;
        }
        EXPECT_EQ(m.At(1, 0), want) << rop;
        SelectObject(m.dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

TEST(GdiPixels, SetPixelAndGetPixelRespectBoundsAndClip) {
    MemDc m(4, 4);
    EXPECT_EQ(SetPixel(m.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(m.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(m.dc, -1, 0, 0), CLR_INVALID);
    IntersectClipRect(m.dc, 0, 0, 2, 2);
    EXPECT_EQ(SetPixel(m.dc, 3, 3, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(m.dc, 3, 3), CLR_INVALID);
}

} // namespace

namespace {

TEST(GdiPens, WidePensCoverTheirWidthCentredOrInsideTheFrame) {
    // A flat-ended geometric pen: exactly its width, ends not extended.
    MemDc m(12, 12);
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    HPEN flat = ExtCreatePen(PS_GEOMETRIC | PS_JOIN_MITER | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr);
    SelectObject(m.dc, flat);
    MoveToEx(m.dc, 1, 5, nullptr);
    LineTo(m.dc, 9, 5);
    MoveToEx(m.dc, 0, 0, nullptr);
    LineTo(m.dc, 0, 3);
    EXPECT_EQ(gditest::Joined(m.Map()),
              "##..........\n##..........\n##..........\n............\n.########...\n.########...\n"
              ".########...\n............\n............\n............\n............\n............\n");
    // Rectangle outlines: a centred pen spills half its width outside the
    // box; an inside-frame pen stays within it.
    const struct {
        int style;
        int outer_left, inner_left;
    } cases[] = {{PS_SOLID, 1, 4}, {PS_INSIDEFRAME, 2, 5}};
    for (const auto &c : cases) {
        MemDc r(14, 14);
        HPEN pen = CreatePen(c.style, 3, RGB(0, 0, 0));
        HBRUSH gray = CreateSolidBrush(RGB(128, 128, 128));
        SelectObject(r.dc, pen);
        SelectObject(r.dc, gray);
        Rectangle(r.dc, 2, 2, 11, 11);
        EXPECT_EQ(r.At(c.outer_left - 1, 6), RGB(255, 255, 255)) << c.style;
        EXPECT_EQ(r.At(c.outer_left, 6), RGB(0, 0, 0)) << c.style;
        EXPECT_EQ(r.At(c.inner_left - 1, 6), RGB(0, 0, 0)) << c.style;
        EXPECT_EQ(r.At(c.inner_left, 6), RGB(128, 128, 128)) << c.style;
        SelectObject(r.dc, GetStockObject(BLACK_PEN));
        SelectObject(r.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
        DeleteObject(gray);
    }
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    DeleteObject(flat);
}

} // namespace

namespace {

TEST(GdiPens, StyledPensDashCurvedOutlinesAndXorStillUndoes) {
    MemDc m(30, 30);
    HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    SelectObject(m.dc, dot);
    SelectObject(m.dc, GetStockObject(NULL_BRUSH));
    SetBkMode(m.dc, TRANSPARENT);
    Ellipse(m.dc, 2, 2, 28, 28);
    MemDc solid(30, 30);
    SelectObject(solid.dc, GetStockObject(NULL_BRUSH));
    Ellipse(solid.dc, 2, 2, 28, 28);
    std::vector<COLORREF> d = m.Pixels(), s = solid.Pixels();
    int dotted = 0, full = 0;
    for (size_t i = 0; i < d.size(); ++i) {
        dotted += d[i] == RGB(0, 0, 0);
        full += s[i] == RGB(0, 0, 0);
        if (d[i] == RGB(0, 0, 0)) {
            EXPECT_EQ(s[i], RGB(0, 0, 0)); // dots lie on the solid outline
        }
    }
    EXPECT_GT(dotted, full / 3);
    EXPECT_LT(dotted, full * 2 / 3);
    // Opaque mode paints the gaps with the background colour.
    MemDc o(30, 30);
    SelectObject(o.dc, dot);
    SelectObject(o.dc, GetStockObject(NULL_BRUSH));
    SetBkColor(o.dc, RGB(255, 0, 0));
    Ellipse(o.dc, 2, 2, 28, 28);
    int red = 0;
    for (COLORREF c : o.Pixels())
        red += c == RGB(255, 0, 0);
    EXPECT_EQ(red + dotted, full);
    std::vector<COLORREF> before = o.Pixels();
    SetROP2(o.dc, R2_NOTXORPEN);
    Ellipse(o.dc, 3, 1, 25, 29);
    Ellipse(o.dc, 3, 1, 25, 29);
    EXPECT_EQ(o.Pixels(), before);
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    SelectObject(o.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dot);
}

} // namespace

namespace {

TEST(GdiShapes, HugeCoordinatesDrawOnlyWhatIsVisible) {
    MemDc m(10, 10);
    const int big = 2000000000;
    MoveToEx(m.dc, -big, -big, nullptr);
    LineTo(m.dc, big, big);
    EXPECT_EQ(m.At(5, 5), RGB(0, 0, 0));
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(m.dc, -big, 3, big, 4);
    Ellipse(m.dc, -big, -big, big, big);
    RoundRect(m.dc, -big, -big, big, big, big, big);
    POINT tri[] = {{-big, -big}, {big, 0}, {0, big}};
    Polygon(m.dc, tri, 3);
    HPEN wide = CreatePen(PS_SOLID, 9, RGB(0, 0, 0));
    SelectObject(m.dc, wide);
    MoveToEx(m.dc, big, 0, nullptr);
    LineTo(m.dc, -big, 5);
    TextOutA(m.dc, big, big, "far", 3);
    Pie(m.dc, -big, -big, big, big, big, 0, 0, -big);
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
    SelectObject(m.dc, dash);
    Rectangle(m.dc, -big, -big, big, big);
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dash);
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    EXPECT_EQ(m.At(0, 0), RGB(0, 0, 0));
    // Regions built row by row refuse shapes of more than a million rows.
    EXPECT_FALSE(CreateEllipticRgn(-big, -big, big, big));
    EXPECT_FALSE(CreatePolygonRgn(tri, 3, ALTERNATE));
    HRGN huge_rect = CreateRectRgn(-big, -big, big, big);
    EXPECT_TRUE(PtInRegion(huge_rect, 0, 0));
    DeleteObject(huge_rect);
}

} // namespace

namespace {

TEST(GdiBltLimits, HugeBlitsTouchOnlyTheSurfaces) {
    MemDc src(4, 4), dst(4, 4);
    const int big = 2000000000;
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, -big, -big, big, big, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dst.dc, -big, -big, big, big, src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(BitBlt(dst.dc, -big, -big, big, big, src.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(PatBlt(dst.dc, -big, -big, big + 10, big + 10, BLACKNESS));
    EXPECT_EQ(dst.At(3, 3), RGB(0, 0, 0));
    RECT huge{-big, -big, big, big};
    EXPECT_TRUE(DrawFocusRect(dst.dc, &huge));
    EXPECT_TRUE(ExtTextOutA(dst.dc, 0, 0, ETO_OPAQUE, &huge, "", 0, nullptr));
    EXPECT_EQ(dst.At(3, 3), RGB(255, 255, 255)); // the background colour
}

// The journal names the pen and brush each shape was drawn with.
TEST(GdiJournal, EntriesNameTheirPenAndBrush) {
    MemDc m(32, 32);
    struct Recorder : KstJournalSink {
        std::vector<KstJournalEntry> entries;
        KstJournalSink *prev = KstGdiSetJournalSink(this);
        ~Recorder() override { KstGdiSetJournalSink(prev); }
        void Record(const KstJournalEntry &e) override { entries.push_back(e); }
    } journal;
    HPEN dashed = CreatePen(PS_DASH, 1, RGB(0, 0, 0)), wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, nullptr);
    HBRUSH pattern = CreatePatternBrush(bits);
    HGDIOBJ old_pen = SelectObject(m.dc, dashed), old_brush = SelectObject(m.dc, hatch);
    Rectangle(m.dc, 1, 1, 10, 10);
    SelectObject(m.dc, wide);
    SelectObject(m.dc, pattern);
    Ellipse(m.dc, 1, 1, 10, 10);
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    SelectObject(m.dc, GetStockObject(NULL_BRUSH));
    Rectangle(m.dc, 1, 1, 10, 10);
    SelectObject(m.dc, old_pen);
    SelectObject(m.dc, old_brush);
    ASSERT_EQ(journal.entries.size(), 3u);
    const KstJournalEntry &a = journal.entries[0], &b = journal.entries[1], &c = journal.entries[2];
    EXPECT_EQ(a.pen_style, PS_DASH);
    EXPECT_EQ(a.pen_width, 1);
    EXPECT_EQ(a.brush_style, BS_HATCHED);
    EXPECT_EQ(a.brush_detail, static_cast<uint32_t>(HS_DIAGCROSS));
    EXPECT_EQ(b.pen_style, PS_SOLID);
    EXPECT_EQ(b.pen_width, 3);
    EXPECT_EQ(b.brush_style, BS_PATTERN);
    EXPECT_EQ(b.brush_detail, bits.Value());
    EXPECT_EQ(c.pen_style, PS_NULL);
    EXPECT_EQ(c.brush_style, BS_NULL);
    for (HGDIOBJ o : {HGDIOBJ(dashed), HGDIOBJ(wide), HGDIOBJ(hatch), HGDIOBJ(pattern), HGDIOBJ(bits)})
        DeleteObject(o);
}

} // namespace
