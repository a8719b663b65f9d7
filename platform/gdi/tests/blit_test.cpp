// Block transfers: all ternary raster operations against a brute-force
// evaluator, colour and monochrome conversions, stretching; regions and
// clipping.
#include <gtest/gtest.h>

#include "platform/gdi/tests/gdi_test_util.h"

using gditest::Joined;
using gditest::MemDc;

namespace {

COLORREF Color(int i) {
    static const COLORREF kColors[] = {RGB(0, 0, 0),          RGB(255, 255, 255),    RGB(0x12, 0x34, 0x56),
                                       RGB(0xF0, 0x0F, 0xAA), RGB(0x55, 0xCC, 0x33), RGB(0x80, 0x01, 0xFE)};
    return kColors[i % 6];
}

// The result of a raster operation, one bit at a time from its truth table.
COLORREF BruteForce(uint8_t code, COLORREF p, COLORREF s, COLORREF d) {
    COLORREF r = 0;
    for (int bit = 0; bit < 24; ++bit) {
        int k = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
        r |= static_cast<COLORREF>((code >> k) & 1) << bit;
    }
    return r;
}

TEST(GdiBlt, AllTernaryRasterOperationsMatchTheBruteForceEvaluator) {
    const int n = 5;
    MemDc src(n, n), dst(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            SetPixel(src.dc, x, y, Color(x + 2 * y));
    HBITMAP pat = CreateBitmap(8, 8, 1, 32, nullptr);
    {
        HDC pdc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(pdc, pat);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                SetPixel(pdc, x, y, Color(3 * x + y + 1));
        SelectObject(pdc, old);
        DeleteDC(pdc);
    }
    // A pattern brush, then a solid one (whose pixel is the same everywhere).
    for (bool solid : {false, true}) {
        HBRUSH brush = solid ? CreateSolidBrush(Color(7)) : CreatePatternBrush(pat);
        SelectObject(dst.dc, brush);
        for (int code = 0; code < 256; ++code) {
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    SetPixel(dst.dc, x, y, Color(x * y + 4));
            ASSERT_TRUE(BitBlt(dst.dc, 0, 0, n, n, src.dc, 0, 0, static_cast<DWORD>(code) << 16));
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    COLORREF p = solid ? Color(7) : Color(3 * x + y + 1);
                    COLORREF want = BruteForce(static_cast<uint8_t>(code), p, Color(x + 2 * y), Color(x * y + 4));
                    ASSERT_EQ(dst.At(x, y), want) << "code " << code << " at " << x << "," << y << " solid " << solid;
                }
        }
        SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
    DeleteObject(pat);
}

// A plain copy whose source hangs off its bitmap and whose target is
// clipped: only pixels with a source inside the bitmap and a target inside
// the clip change.
TEST(GdiBlt, CopyFromPartlyOffTheSourceThroughAClip) {
    MemDc src(4, 4), dst(7, 7);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel(src.dc, x, y, Color(2 + x + y));
    HRGN clip = CreateRectRgn(0, 2, 5, 7);
    SelectClipRgn(dst.dc, clip);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 5, 5, src.dc, 2, -1, SRCCOPY));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            int sx = x - 1 + 2, sy = y - 1 - 1;
            bool in_target = x >= 1 && x < 6 && y >= 1 && y < 6 && x < 5 && y >= 2;
            bool has_source = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
            COLORREF want = in_target && has_source ? Color(2 + sx + sy) : RGB(255, 255, 255);
            EXPECT_EQ(dst.At(x, y), want) << x << "," << y;
        }
    SelectClipRgn(dst.dc, nullptr);
    DeleteObject(clip);
}

TEST(GdiBlt, NamedOperationsHaveTheirDocumentedCodes) {
    const struct {
        DWORD rop;
        uint8_t code;
    } cases[] = {{SRCCOPY, 0xCC},    {SRCPAINT, 0xEE},    {SRCAND, 0x88},    {SRCINVERT, 0x66},  {SRCERASE, 0x44},
                 {NOTSRCCOPY, 0x33}, {NOTSRCERASE, 0x11}, {MERGECOPY, 0xC0}, {MERGEPAINT, 0xBB}, {PATCOPY, 0xF0},
                 {PATPAINT, 0xFB},   {PATINVERT, 0x5A},   {DSTINVERT, 0x55}, {BLACKNESS, 0x00},  {WHITENESS, 0xFF}};
    for (const auto &c : cases)
        EXPECT_EQ(static_cast<uint8_t>(c.rop >> 16), c.code);
    MemDc m(2, 1);
    EXPECT_FALSE(PatBlt(m.dc, 0, 0, 1, 1, SRCCOPY)); // PatBlt takes no source
}

TEST(GdiBlt, MonochromeBitmapIsDrawnIntoAndReadBack) {
    MemDc m(7, 7, true);
    SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(m.dc, 1, 1, 6, 6);
    SetPixel(m.dc, 3, 3, RGB(255, 255, 255));
    SetPixel(m.dc, 0, 6, RGB(100, 100, 100)); // nearer black
    BITMAP b{};
    GetObjectA(m.bm, sizeof b, &b);
    ASSERT_EQ(b.bmWidthBytes, 2);
    uint8_t bits[14];
    ASSERT_EQ(GetBitmapBits(m.bm, sizeof bits, bits), 14);
    const uint8_t want[14] = {0xFE, 0, 0x82, 0, 0x82, 0, 0x92, 0, 0x82, 0, 0x82, 0, 0x7E, 0};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(bits[i], want[i]) << i;
    // Bits written back show as pixels.
    const uint8_t in[14] = {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00};
    SetBitmapBits(m.bm, sizeof in, in);
    EXPECT_EQ(m.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(m.At(1, 0), RGB(0, 0, 0));
}

TEST(GdiBlt, ColourToMonochromeFollowsTheSourceBackgroundColour) {
    MemDc src(3, 1), mono(3, 1, true);
    SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(src.dc, 1, 0, RGB(0, 0, 255));
    SetPixel(src.dc, 2, 0, RGB(255, 255, 255));
    SetBkColor(src.dc, RGB(255, 0, 0));
    BitBlt(mono.dc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Joined(mono.Map()), ".##\n"); // only the background colour becomes white
    // Monochrome to colour: black takes the text colour, white the background colour.
    MemDc dst(3, 1);
    SetTextColor(dst.dc, RGB(0, 0, 200));
    SetBkColor(dst.dc, RGB(0, 200, 0));
    BitBlt(dst.dc, 0, 0, 3, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), RGB(0, 200, 0));
    EXPECT_EQ(dst.At(1, 0), RGB(0, 0, 200));
    // A monochrome pattern brush takes the same colours.
    MemDc pdst(2, 1);
    HBRUSH pb = CreatePatternBrush(mono.bm);
    SetTextColor(pdst.dc, RGB(9, 9, 9));
    SelectObject(pdst.dc, pb);
    PatBlt(pdst.dc, 0, 0, 2, 1, PATCOPY);
    EXPECT_EQ(pdst.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(pdst.At(1, 0), RGB(9, 9, 9));
    SelectObject(pdst.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pb);
}

TEST(GdiBlt, StretchMirrorAndOverlappingCopies) {
    MemDc src(2, 2);
    SetPixel(src.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(src.dc, 1, 1, RGB(0, 0, 0));
    MemDc big(4, 4);
    StretchBlt(big.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(Joined(big.Map()), "##..\n##..\n..##\n..##\n");
    MemDc mir(2, 2);
    StretchBlt(mir.dc, 1, 0, -2, 2, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(Joined(mir.Map()), ".#\n#.\n");
    // Shrinking in BLACKONWHITE keeps black pixels.
    MemDc line(4, 1);
    SetPixel(line.dc, 3, 0, RGB(0, 0, 0));
    MemDc half(2, 1);
    StretchBlt(half.dc, 0, 0, 2, 1, line.dc, 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(Joined(half.Map()), ".#\n");
    MemDc row(5, 1);
    SetPixel(row.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(row.dc, 2, 0, RGB(0, 0, 0));
    BitBlt(row.dc, 1, 0, 4, 1, row.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Joined(row.Map()), "##.#.\n");
}

TEST(GdiRegions, CombineAndQuery) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    const struct {
        int mode, type;
        POINT in, out;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},    {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},   {RGN_DIFF, COMPLEXREGION, {2, 7}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0}, {10, 10}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
        EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
    }
    RECT box;
    CombineRgn(d, a, b, RGN_OR);
    EXPECT_EQ(GetRgnBox(d, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 15);
    HRGN e = CreateRectRgn(0, 0, 10, 10);
    EXPECT_TRUE(EqualRgn(a, e));
    CombineRgn(d, a, a, RGN_DIFF);
    EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
    HRGN ell = CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_TRUE(PtInRegion(ell, 5, 5));
    EXPECT_FALSE(PtInRegion(ell, 0, 0));
    RECT corner{0, 0, 1, 1}, mid{4, 4, 6, 6};
    EXPECT_FALSE(RectInRegion(ell, &corner));
    EXPECT_TRUE(RectInRegion(ell, &mid));
    POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN poly = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(poly, 1, 1));
    EXPECT_FALSE(PtInRegion(poly, 8, 8));
    for (HRGN r : {a, b, d, e, ell, poly})
        DeleteObject(r);
}

TEST(GdiClip, ClipRegionLimitsDrawingAndIsSavedWithTheDc) {
    MemDc m(6, 4);
    HRGN r = CreateRectRgn(1, 1, 4, 3);
    EXPECT_EQ(SelectClipRgn(m.dc, r), SIMPLEREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(m.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 3);
    RECT in{0, 0, 2, 2}, out{4, 3, 6, 4};
    EXPECT_TRUE(RectVisible(m.dc, &in));
    EXPECT_FALSE(RectVisible(m.dc, &out));
    int saved = SaveDC(m.dc);
    ExcludeClipRect(m.dc, 2, 1, 3, 2);
    RECT all{0, 0, 6, 4};
    FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(Joined(m.Map()), "......\n.#.#..\n.###..\n......\n");
    RestoreDC(m.dc, saved);
    FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(Joined(m.Map()), "......\n.###..\n.###..\n......\n");
    SelectClipRgn(m.dc, nullptr);
    FillRect(m.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(m.At(5, 3), RGB(0, 0, 0));
    DeleteObject(r);
}

} // namespace

namespace {

TEST(GdiDib, DeviceIndependentBitsInAndOut) {
    // A 3 x 2 bottom-up DIB of 8 bits with a three-colour table.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[3];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 3;
    info.h.biHeight = 2;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    info.h.biClrUsed = 3;
    info.colors[0] = RGBQUAD{0, 0, 255, 0}; // red
    info.colors[1] = RGBQUAD{0, 255, 0, 0}; // green
    info.colors[2] = RGBQUAD{255, 0, 0, 0}; // blue
    const uint8_t bits[8] = {0, 1, 2, 0, /* bottom row */ 2, 2, 1, 0 /* top row */};
    MemDc m(3, 2);
    HBITMAP bm = CreateDIBitmap(m.dc, &info.h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS);
    ASSERT_TRUE(bm);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    // The header alone, then 24-bit rows back, bottom-up, padded to 32 bits.
    BITMAPINFO out{};
    out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    out.bmiHeader.biBitCount = 24;
    EXPECT_EQ(GetDIBits(m.dc, bm, 0, 2, nullptr, &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out.bmiHeader.biSizeImage, 24u);
    EXPECT_EQ(out.bmiHeader.biWidth, 3);
    uint8_t rows[24] = {};
    EXPECT_EQ(GetDIBits(m.dc, bm, 0, 2, rows, &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rows[0], 0); // bottom-left: red, stored blue, green, red
    EXPECT_EQ(rows[2], 255);
    EXPECT_EQ(rows[12], 255); // top-left: blue
    // Drawn through StretchDIBits at twice the size.
    MemDc big(6, 4);
    StretchDIBits(big.dc, 0, 0, 6, 4, 0, 0, 3, 2, bits, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(big.At(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(big.At(5, 3), RGB(0, 0, 255));
    EXPECT_EQ(big.At(0, 3), RGB(255, 0, 0));
    DeleteObject(bm);
    // A header the decoder does not take is refused.
    info.h.biCompression = BI_RLE8;
    EXPECT_FALSE(CreateDIBitmap(m.dc, &info.h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS));
}

} // namespace

namespace {

COLORREF TestSysColor(int index) { return index == 5 ? RGB(1, 2, 3) : RGB(9, 9, 9); }

TEST(GdiBlt, SystemColourBrushValuesOnceAProviderIsInstalled) {
    MemDc m(2, 1);
    RECT r{0, 0, 1, 1};
    HBRUSH window_color = HBRUSH::FromValue(5 + 1);
    EXPECT_EQ(FillRect(m.dc, &r, window_color), 0);
    KstGdiSetSysColorProvider(TestSysColor);
    EXPECT_EQ(FillRect(m.dc, &r, window_color), 1);
    KstGdiSetSysColorProvider(nullptr);
    EXPECT_EQ(m.At(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(m.At(1, 0), RGB(255, 255, 255));
}

} // namespace

namespace {

TEST(GdiRegions, FillModesAndRegionPainting) {
    // A pentagram: its centre is inside with WINDING, outside with ALTERNATE.
    POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE), wind = CreatePolygonRgn(star, 5, WINDING);
    EXPECT_FALSE(PtInRegion(alt, 10, 10));
    EXPECT_TRUE(PtInRegion(wind, 10, 10));
    EXPECT_TRUE(PtInRegion(alt, 10, 3));
    MemDc m(8, 6);
    HRGN box = CreateRectRgn(1, 1, 7, 5);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRgn(m.dc, box, black, 1, 1);
    EXPECT_EQ(Joined(m.Map()), "........\n.######.\n.#....#.\n.#....#.\n.######.\n........\n");
    InvertRgn(m.dc, box);
    EXPECT_EQ(Joined(m.Map()), "........\n........\n..####..\n..####..\n........\n........\n");
    FillRgn(m.dc, box, black);
    EXPECT_EQ(m.At(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(m.At(7, 5), RGB(255, 255, 255));
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    SetROP2(m.dc, R2_XORPEN);
    PaintRgn(m.dc, box); // white XOR black = white
    EXPECT_EQ(m.At(1, 1), RGB(255, 255, 255));
    for (HRGN r : {alt, wind, box})
        DeleteObject(r);
}

} // namespace
