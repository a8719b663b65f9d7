// Device contexts: mapping, MulDiv, device capabilities, saved states,
// objects and their deletion rules, thread safety.
#include <gtest/gtest.h>

#include <thread>

#include "platform/display/display.h"
#include "platform/gdi/tests/gdi_test_util.h"

using gditest::MemDc;

namespace {

TEST(GdiMulDiv, RoundsHalvesAwayFromZeroAndFailsOnZeroOrOverflow) {
    const struct {
        int a, b, c, want;
    } cases[] = {
        {10, 3, 2, 15}, {5, 1, 2, 3},           {-5, 1, 2, -3},       {5, -1, 2, -3},
        {7, 1, 3, 2},   {8, 1, 3, 3},           {1440, 96, 1440, 96}, {100, 1440, 96, 1500},
        {1, 1, 0, -1},  {0x40000000, 8, 2, -1}, {-7, -1, 2, 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(GdiMapping, FixedModesUseTheDevicesPixelsPerInch) {
    MemDc m(4, 4);
    const struct {
        int mode;
        POINT logical;
        POINT device;
    } cases[] = {
        {MM_TEXT, {10, 20}, {10, 20}},        {MM_TWIPS, {1440, -1440}, {96, 96}},   {MM_TWIPS, {7, 0}, {0, 0}},
        {MM_TWIPS, {8, 0}, {1, 0}},           {MM_LOMETRIC, {254, -508}, {96, 192}}, {MM_HIMETRIC, {2540, 0}, {96, 0}},
        {MM_LOENGLISH, {100, -50}, {96, 48}}, {MM_HIENGLISH, {1000, 0}, {96, 0}},
    };
    for (const auto &c : cases) {
        SetMapMode(m.dc, c.mode);
        POINT p = c.logical;
        ASSERT_TRUE(LPtoDP(m.dc, &p, 1));
        EXPECT_EQ(p.x, c.device.x) << c.mode;
        EXPECT_EQ(p.y, c.device.y) << c.mode;
    }
    SetMapMode(m.dc, MM_TWIPS);
    SIZE we, ve;
    GetWindowExtEx(m.dc, &we);
    GetViewportExtEx(m.dc, &ve);
    EXPECT_EQ(we.cx, 1440);
    EXPECT_EQ(ve.cy, -96);
    // Fixed modes ignore new extents.
    EXPECT_TRUE(SetWindowExtEx(m.dc, 5, 5, nullptr));
    GetWindowExtEx(m.dc, &we);
    EXPECT_EQ(we.cx, 1440);
}

TEST(GdiMapping, AnisotropicTwipsRoundTripAndOrigins) {
    MemDc m(4, 4);
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SetWindowExtEx(m.dc, 1440, 1440, nullptr);
    SetViewportExtEx(m.dc, GetDeviceCaps(m.dc, LOGPIXELSX), GetDeviceCaps(m.dc, LOGPIXELSY), nullptr);
    POINT pts[] = {{15, 30}, {-15, 22}, {1440, 1440}, {-8, -7}};
    LPtoDP(m.dc, pts, 4);
    EXPECT_EQ(pts[0].x, 1);
    EXPECT_EQ(pts[0].y, 2);
    EXPECT_EQ(pts[1].x, -1);
    EXPECT_EQ(pts[1].y, 1);
    EXPECT_EQ(pts[2].x, 96);
    EXPECT_EQ(pts[3].x, -1);
    EXPECT_EQ(pts[3].y, 0);
    POINT d{3, -2};
    DPtoLP(m.dc, &d, 1);
    EXPECT_EQ(d.x, 45);
    EXPECT_EQ(d.y, -30);
    SetWindowOrgEx(m.dc, 150, 0, nullptr);
    SetViewportOrgEx(m.dc, 5, 7, nullptr);
    POINT o{150, 0};
    LPtoDP(m.dc, &o, 1);
    EXPECT_EQ(o.x, 5);
    EXPECT_EQ(o.y, 7);
    // Device coordinates beyond 27 bits fail the call.
    SetWindowOrgEx(m.dc, 0, 0, nullptr);
    SetWindowExtEx(m.dc, 1, 1, nullptr);
    SetViewportExtEx(m.dc, 100, 100, nullptr);
    POINT far{2000000, 0};
    EXPECT_FALSE(LPtoDP(m.dc, &far, 1));
}

TEST(GdiMapping, IsotropicShrinksTheLargerScaleAndZeroExtentsFail) {
    MemDc m(4, 4);
    SetMapMode(m.dc, MM_ISOTROPIC);
    SetWindowExtEx(m.dc, 100, 100, nullptr);
    SetViewportExtEx(m.dc, 200, -100, nullptr);
    SIZE ve;
    GetViewportExtEx(m.dc, &ve);
    EXPECT_EQ(ve.cx, 100);
    EXPECT_EQ(ve.cy, -100);
    EXPECT_FALSE(SetWindowExtEx(m.dc, 0, 10, nullptr));
    // Switching to anisotropic keeps the extents of the mode before.
    SetMapMode(m.dc, MM_TWIPS);
    SetMapMode(m.dc, MM_ANISOTROPIC);
    SIZE we;
    GetWindowExtEx(m.dc, &we);
    EXPECT_EQ(we.cx, 1440);
}

TEST(GdiDeviceCaps, ScreenReports96DpiUntilConfiguredOtherwise) {
    HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_TRUE(ic);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 768);
    EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_TRUE(GetDeviceCaps(ic, RASTERCAPS) & RC_BITBLT);
    EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 0);
    EXPECT_FALSE(Rectangle(ic, 0, 0, 5, 5)); // an information context draws nothing
    DeleteDC(ic);
    ASSERT_TRUE(KstDisplayConfigure(800, 600, 120));
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    SetMapMode(dc, MM_TWIPS);
    POINT p{1440, 0};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 120);
    DeleteDC(dc);
    ASSERT_TRUE(KstDisplayConfigure(1024, 768, 96));
}

TEST(GdiDc, SaveAndRestoreBringBackStateAndObjects) {
    MemDc m(4, 4);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    int level = SaveDC(m.dc);
    EXPECT_EQ(level, 1);
    HGDIOBJ old = SelectObject(m.dc, red);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    SetMapMode(m.dc, MM_TWIPS);
    SetBkMode(m.dc, TRANSPARENT);
    EXPECT_EQ(SaveDC(m.dc), 2);
    SetTextColor(m.dc, RGB(1, 2, 3));
    EXPECT_TRUE(RestoreDC(m.dc, -1));
    EXPECT_EQ(GetTextColor(m.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetMapMode(m.dc), MM_TWIPS);
    EXPECT_TRUE(RestoreDC(m.dc, 1));
    EXPECT_EQ(GetMapMode(m.dc), MM_TEXT);
    EXPECT_EQ(GetBkMode(m.dc), OPAQUE);
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_FALSE(RestoreDC(m.dc, 1)); // nothing saved any more
    DeleteObject(red);
}

TEST(GdiObjects, GetObjectLayoutsAndDeletionRules) {
    LOGFONTA lf{};
    EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), 60);
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
    LOGPEN lp{};
    EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    HBITMAP bm = CreateBitmap(7, 7, 1, 1, nullptr);
    BITMAP b{};
    GetObjectA(bm, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 7);
    EXPECT_EQ(b.bmWidthBytes, 2);
    EXPECT_EQ(b.bmBitsPixel, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetObjectType(HGDIOBJ(dc)), static_cast<DWORD>(OBJ_MEMDC));
    HGDIOBJ old = SelectObject(dc, bm);
    EXPECT_FALSE(DeleteObject(bm)); // still selected
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(SelectObject(other, bm)); // one DC at a time
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_FALSE(DeleteObject(bm)); // gone
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH)); // stock stays
    // A pen deleted while selected keeps drawing until it is replaced.
    SelectObject(dc, pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(HGDIOBJ(dc)));
    DeleteDC(other);
    DeleteDC(dc);
}

TEST(GdiThreads, WorkersDrawIntoTheirOwnDcsWithSharedObjects) {
    HBRUSH shared = CreateSolidBrush(RGB(10, 20, 30));
    std::vector<std::thread> threads;
    std::vector<int> ok(6, 0);
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            MemDc m(16, 16);
            for (int i = 0; i < 50; ++i) {
                RECT r{0, 0, 16, 16};
                FillRect(m.dc, &r, shared);
                HPEN pen = CreatePen(PS_SOLID, 1, RGB(t, 0, 0));
                HGDIOBJ old = SelectObject(m.dc, pen);
                MoveToEx(m.dc, 0, 5, nullptr);
                LineTo(m.dc, 16, 5);
                SelectObject(m.dc, old);
                DeleteObject(pen);
                HFONT font = CreateFontA(-8 - t, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
                old = SelectObject(m.dc, font);
                SetBkMode(m.dc, TRANSPARENT);
                TextOutA(m.dc, 0, 8, "Wg", 2);
                SelectObject(m.dc, old);
                DeleteObject(font);
            }
            ok[t] = m.At(3, 3) == RGB(10, 20, 30) && m.At(3, 5) == RGB(t, 0, 0);
        });
    for (auto &th : threads)
        th.join();
    for (int t = 0; t < 6; ++t)
        EXPECT_TRUE(ok[t]) << t;
    DeleteObject(shared);
}

} // namespace

namespace {

TEST(GdiErrors, BadHandlesAndPointersFailCleanly) {
    const HDC bad = HDC::FromValue(0x01ABCDEF);
    RECT r{0, 0, 5, 5};
    POINT p{1, 1};
    SIZE s{};
    TEXTMETRICA tm{};
    EXPECT_FALSE(LineTo(bad, 1, 1));
    EXPECT_FALSE(Rectangle(bad, 0, 0, 1, 1));
    EXPECT_FALSE(Ellipse(bad, 0, 0, 1, 1));
    EXPECT_FALSE(Polygon(bad, &p, 1));
    EXPECT_EQ(FillRect(bad, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, bad, 0, 0, SRCCOPY));
    EXPECT_FALSE(PatBlt(bad, 0, 0, 1, 1, PATCOPY));
    EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
    EXPECT_FALSE(TextOutA(bad, 0, 0, "x", 1));
    EXPECT_FALSE(GetTextExtentPoint32A(bad, "x", 1, &s));
    EXPECT_FALSE(GetTextMetricsA(bad, &tm));
    EXPECT_EQ(DrawTextA(bad, "x", 1, &r, 0), 0);
    EXPECT_EQ(SetMapMode(bad, MM_TEXT), 0);
    EXPECT_FALSE(LPtoDP(bad, &p, 1));
    EXPECT_EQ(GetDeviceCaps(bad, LOGPIXELSX), 0);
    EXPECT_FALSE(SelectObject(bad, GetStockObject(BLACK_PEN)));
    EXPECT_EQ(SelectClipRgn(bad, nullptr), ERROR);
    EXPECT_FALSE(DeleteDC(bad));
    EXPECT_EQ(SaveDC(bad), 0);
    // Good DC, bad objects and arguments.
    MemDc m(4, 4);
    EXPECT_FALSE(SelectObject(m.dc, HGDIOBJ::FromValue(0x01ABCDEF)));
    EXPECT_EQ(FillRect(m.dc, &r, HBRUSH::FromValue(0x01ABCDEF)), 0);
    EXPECT_EQ(FillRect(m.dc, nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(Polyline(m.dc, nullptr, 3));
    EXPECT_FALSE(TextOutA(m.dc, 0, 0, nullptr, 3));
    EXPECT_FALSE(GetTextExtentPoint32A(m.dc, "x", -1, &s));
    EXPECT_EQ(SetROP2(m.dc, 0), 0);
    EXPECT_EQ(SetROP2(m.dc, 17), 0);
    EXPECT_EQ(SetBkMode(m.dc, 3), 0);
    EXPECT_FALSE(CreatePen(9, 1, 0));
    EXPECT_FALSE(CreateHatchBrush(6, 0));
    EXPECT_FALSE(CreateBitmap(0, 5, 1, 1, nullptr));
    EXPECT_FALSE(CreateBitmap(5, 5, 1, 7, nullptr));
    EXPECT_FALSE(CreateBitmap(30000, 30000, 1, 32, nullptr)); // too large to allocate
    EXPECT_FALSE(CreateDCA("NOSUCHDRIVER", nullptr, nullptr, nullptr));
    EXPECT_EQ(CombineRgn(HRGN::FromValue(0x01ABCDEF), nullptr, nullptr, RGN_OR), ERROR);
    EXPECT_EQ(GetObjectA(HGDIOBJ::FromValue(0x01ABCDEF), 0, nullptr), 0);
    EXPECT_EQ(MulDiv(INT32_MIN, -1, 1), -1);
}

} // namespace

TEST(GdiObjects, TheLiveObjectCountFollowsCreationAndDeletion) {
    DWORD start = GetGuiResources(HANDLE(), GR_GDIOBJECTS);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HDC dc = CreateCompatibleDC(HDC());
    EXPECT_EQ(GetGuiResources(HANDLE(), GR_GDIOBJECTS), start + 2);
    DeleteObject(pen);
    DeleteDC(dc);
    EXPECT_EQ(GetGuiResources(HANDLE(), GR_GDIOBJECTS), start);
    EXPECT_EQ(GetGuiResources(HANDLE(), GR_USEROBJECTS), 0u);
}
