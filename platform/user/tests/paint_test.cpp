// Painting: update regions and the paint DC's clip, erasing, children,
// own DCs, scrolling, the non-client area and a screenshot of a window tree;
// scroll bars; system metrics and colours.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/testkit/screenshot.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "test_util.h"

using namespace usertest;
using Seq = std::vector<std::string>;

namespace {

RECT g_paint_rect;
BOOL g_paint_erase;

// Paints its whole client area black: the DC's clip keeps it to the update region.
LRESULT CALLBACK BlackProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        Log().push_back(Rec{h, msg, wp, lp});
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        g_paint_rect = ps.rcPaint;
        g_paint_erase = ps.fErase;
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(dc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
        EndPaint(h, &ps);
        return 0;
    }
    return RecordingProc(h, msg, wp, lp);
}

HWND MakeClassWindow(const char *cls, WNDPROC proc, UINT style, HBRUSH bg, DWORD ws, HWND parent, int x, int y, int w,
                     int h) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hbrBackground = bg;
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    return CreateWindowExA(0, cls, cls, ws, x, y, w, h, parent, HMENU(), HINSTANCE(), nullptr);
}

TEST(Paint, UpdateRegionClipsThePaintAndAccumulates) {
    HWND h = MakeClassWindow("Black", BlackProc, 0, HBRUSH::FromValue(COLOR_WINDOW + 1), WS_POPUP | WS_VISIBLE, HWND(),
                             0, 0, 100, 100);
    testkit::PumpUntilIdle();
    HDC dc = GetDC(h);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    RECT r1{10, 10, 20, 20}, r2{30, 30, 40, 40}, box;
    InvalidateRect(h, &r1, FALSE);
    InvalidateRect(h, &r2, FALSE);
    EXPECT_TRUE(GetUpdateRect(h, &box, FALSE));
    RECT expect_box{10, 10, 40, 40};
    EXPECT_TRUE(EqualRect(&box, &expect_box));
    Watch() = {WM_ERASEBKGND};
    Log().clear();
    testkit::PumpUntilIdle();
    EXPECT_EQ(Names(), (Seq{"WM_PAINT"})); // no erase asked for
    EXPECT_EQ(g_paint_rect.left, 10);
    EXPECT_EQ(g_paint_rect.bottom, 40);
    EXPECT_EQ(GetPixel(dc, 15, 15), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 35, 35), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 25, 25), RGB(255, 255, 255)); // inside the box, outside the region
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
    EXPECT_FALSE(GetUpdateRect(h, &box, FALSE));

    // Erasing asked for: WM_ERASEBKGND inside BeginPaint, handled, so fErase is FALSE.
    Log().clear();
    InvalidateRect(h, &r1, TRUE);
    RedrawWindow(h, nullptr, HRGN(), RDW_UPDATENOW); // synchronously
    EXPECT_EQ(Names(), (Seq{"WM_PAINT", "WM_ERASEBKGND"}));
    EXPECT_FALSE(g_paint_erase);
    InvalidateRect(h, nullptr, FALSE);
    ValidateRect(h, nullptr);
    Log().clear();
    UpdateWindow(h);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(Log().empty());
    ReleaseDC(h, dc);
    DestroyWindow(h);
}

TEST(Paint, ChildrenAreInvalidatedWithAParentThatDoesNotClipThem) {
    for (bool clip : {false, true}) {
        Watch() = {WM_PAINT};
        HWND top = MakeTop("t", WS_OVERLAPPEDWINDOW | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0));
        HWND child = MakeChild(top, 1, 10, 10, 50, 50);
        Tag(top, "top");
        Tag(child, "child");
        testkit::PumpUntilIdle();
        Log().clear();
        InvalidateRect(top, nullptr, TRUE);
        testkit::PumpUntilIdle();
        Seq expect = clip ? Seq{"WM_PAINT@top"} : Seq{"WM_PAINT@top", "WM_PAINT@child"};
        EXPECT_EQ(Names(true), expect);
        // RDW_ALLCHILDREN reaches them either way.
        Log().clear();
        RedrawWindow(top, nullptr, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_EQ(Names(true), (Seq{"WM_PAINT@top", "WM_PAINT@child"}));
        DestroyWindow(top);
    }
}

TEST(Paint, LockWindowUpdateHoldsBackDrawingUntilUnlocked) {
    HWND h = MakeClassWindow("Locked", RecordingProc, 0, HBRUSH::FromValue(COLOR_WINDOW + 1), WS_POPUP | WS_VISIBLE,
                             HWND(), 0, 0, 50, 50);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(LockWindowUpdate(h));
    EXPECT_FALSE(LockWindowUpdate(GetDesktopWindow())); // one at a time
    HDC dc = GetDC(h);
    RECT r{0, 0, 10, 10};
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(h, dc);
    HDC screen = GetDC(HWND());
    EXPECT_EQ(GetPixel(screen, 5, 5), RGB(255, 255, 255));
    EXPECT_TRUE(LockWindowUpdate(HWND()));
    Watch() = {WM_PAINT};
    Log().clear();
    testkit::PumpUntilIdle();
    EXPECT_EQ(Log().size(), 1u); // unlocking repaints it
    ReleaseDC(HWND(), screen);
    DestroyWindow(h);
}

TEST(Paint, OwnDcWindowsKeepTheirDc) {
    HWND h = MakeClassWindow("Own", RecordingProc, CS_OWNDC, HBRUSH::FromValue(COLOR_WINDOW + 1), WS_POPUP | WS_VISIBLE,
                             HWND(), 0, 0, 50, 50);
    testkit::PumpUntilIdle();
    HDC a = GetDC(h);
    SetTextColor(a, RGB(1, 2, 3));
    EXPECT_EQ(ReleaseDC(h, a), 1);
    HDC b = GetDC(h);
    EXPECT_EQ(a, b);
    EXPECT_EQ(GetTextColor(b), RGB(1, 2, 3));
    InvalidateRect(h, nullptr, TRUE);
    PAINTSTRUCT ps;
    EXPECT_EQ(BeginPaint(h, &ps), a);
    EndPaint(h, &ps);
    EXPECT_EQ(GetTextColor(a), RGB(1, 2, 3)); // EndPaint left it alone
    EXPECT_EQ(WindowFromDC(a), h);
    DestroyWindow(h);
}

TEST(Paint, ScrollWindowExMovesBitsAndInvalidatesWhatItUncovers) {
    HWND h = MakeClassWindow("Scrolled", RecordingProc, 0, HBRUSH::FromValue(COLOR_WINDOW + 1), WS_POPUP | WS_VISIBLE,
                             HWND(), 0, 0, 100, 60);
    testkit::PumpUntilIdle();
    HDC dc = GetDC(h);
    RECT mark{0, 0, 10, 10};
    FillRect(dc, &mark, HBRUSH(GetStockObject(BLACK_BRUSH)));
    RECT upd;
    EXPECT_EQ(ScrollWindowEx(h, 20, 0, nullptr, nullptr, HRGN(), &upd, SW_INVALIDATE | SW_ERASE), SIMPLEREGION);
    EXPECT_EQ(GetPixel(dc, 25, 5), RGB(0, 0, 0));
    EXPECT_EQ(upd.left, 0);
    EXPECT_EQ(upd.right, 20);
    EXPECT_EQ(upd.bottom, 60);
    RECT box;
    EXPECT_TRUE(GetUpdateRect(h, &box, FALSE));
    EXPECT_EQ(box.right, 20);
    testkit::PumpUntilIdle();
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255)); // the uncovered strip was erased
    ReleaseDC(h, dc);
    DestroyWindow(h);
}

TEST(Paint, ScreenshotOfAWindowTreeWithOverlappingChildren) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    HWND top = MakeTop("Tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 260, 200);
    HWND a = MakeClassWindow("RedChild", RecordingProc, 0, red, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, top, 10, 10,
                             120, 90);
    HWND b = MakeClassWindow("BlueChild", RecordingProc, 0, blue, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, top, 60, 50,
                             120, 90);
    ASSERT_TRUE(a && b);
    testkit::PumpUntilIdle();
    // Repainting the lower child alone must not paint over the upper one.
    InvalidateRect(a, nullptr, TRUE);
    testkit::PumpUntilIdle();
    std::string png = testkit::TempDir() + "/tree.png";
    ASSERT_TRUE(testkit::Screenshot(top, png));
    int w, h;
    std::vector<uint32_t> px;
    ASSERT_TRUE(testkit::ReadPng(png, &w, &h, &px));
    ASSERT_EQ(w, 260);
    ASSERT_EQ(h, 200);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x]; };
    const int cx = 4, cy = 23; // client origin: frame and caption
    struct Probe {
        int x, y;
        uint32_t rgb;
        const char *what;
    } probes[] = {
        {60, 10, 0x000080, "active caption"},
        {0, 100, 0xC0C0C0, "outer frame edge"},
        {1, 100, 0xFFFFFF, "inner frame highlight"},
        {259, 100, 0x000000, "frame shadow"},
        {cx + 15, cy + 15, 0xFF0000, "lower child alone"},
        {cx + 70, cy + 60, 0x0000FF, "overlap: the upper child"},
        {cx + 170, cy + 130, 0x0000FF, "upper child alone"},
        {cx + 240, cy + 10, 0xFFFFFF, "parent's client"},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(at(p.x, p.y), p.rgb) << p.what;
    // Moving the window uncovers the desktop.
    MoveWindow(top, 400, 10, 260, 200, TRUE);
    testkit::PumpUntilIdle();
    HDC screen = GetDC(HWND());
    EXPECT_EQ(GetPixel(screen, 20, 20), RGB(0, 128, 128));
    EXPECT_EQ(GetPixel(screen, 400 + cx + 70, 10 + cy + 60), RGB(0, 0, 255));
    ReleaseDC(HWND(), screen);
    DestroyWindow(top);
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(ScrollBars, RangesClampShowTheBarAndClicksScroll) {
    HWND h = MakeTop("s", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 200);
    testkit::PumpUntilIdle();
    int lo, hi;
    ASSERT_TRUE(GetScrollRange(h, SB_VERT, &lo, &hi));
    EXPECT_EQ(hi, 100); // standard bars start at 0..100
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 9, 5, 8, 0};
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), 5); // the last page starts at 5
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 5);
    EXPECT_EQ(SetScrollPos(h, SB_VERT, -3, TRUE), 5);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
    RECT before, after;
    GetClientRect(h, &before);
    EXPECT_EQ(before.right, 200 - 8 - 16);
    EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_HSCROLL);
    SetScrollRange(h, SB_HORZ, 0, 50, TRUE); // a range shows the bar
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_HSCROLL);
    GetClientRect(h, &after);
    EXPECT_EQ(after.bottom, before.bottom - 16);
    SetScrollRange(h, SB_HORZ, 0, 0, TRUE); // and an empty one hides it
    EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_HSCROLL);

    Watch() = {WM_VSCROLL};
    Log().clear();
    RECT wr;
    GetWindowRect(h, &wr);
    POINT down_arrow{wr.right - 4 - 8, wr.bottom - 4 - 8};
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(down_arrow.x, down_arrow.y)), HTVSCROLL);
    testkit::MouseDown(down_arrow.x, down_arrow.y);
    testkit::MouseUp(down_arrow.x, down_arrow.y);
    testkit::PumpUntilIdle();
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].wp, static_cast<WPARAM>(SB_LINEDOWN));
    EXPECT_EQ(Log()[1].wp, static_cast<WPARAM>(SB_ENDSCROLL));
    EXPECT_EQ(Log()[0].lp, 0);

    // Dragging the thumb: track positions on the way, the position at the end.
    Log().clear();
    int x = wr.right - 4 - 8;
    testkit::MouseDown(x, 50);
    testkit::MouseMove(x, 86);
    testkit::MouseUp(x, 121);
    testkit::PumpUntilIdle();
    std::vector<std::pair<int, int>> got;
    for (const Rec &r : Log())
        got.emplace_back(LOWORD(r.wp), HIWORD(r.wp));
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{SB_THUMBTRACK, 3}, {SB_THUMBPOSITION, 5}, {SB_ENDSCROLL, 0}}));
    EXPECT_FALSE(GetCapture());

    // A scroll-bar control tells its parent, naming itself.
    HWND ctl = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 100, h,
                               HMENU::FromValue(3), HINSTANCE(), nullptr);
    ASSERT_TRUE(ctl);
    SetScrollRange(ctl, SB_CTL, 0, 10, TRUE);
    testkit::PumpUntilIdle();
    Log().clear();
    testkit::Click(ctl, 8, 95);
    testkit::PumpUntilIdle();
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].wp, static_cast<WPARAM>(SB_LINEDOWN));
    EXPECT_EQ(Log()[0].lp, static_cast<LPARAM>(ctl.Value()));
    DestroyWindow(h);
}

TEST(System, ClassicMetricsColoursAndBeeps) {
    struct {
        int index, value;
    } metrics[] = {{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768},  {SM_CYCAPTION, 19}, {SM_CXBORDER, 1},
                   {SM_CXFRAME, 4},     {SM_CXDLGFRAME, 3},  {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16},
                   {SM_CYMENU, 19},     {SM_CXDOUBLECLK, 4}, {SM_CXEDGE, 2},     {SM_DBCSENABLED, 0}};
    for (auto m : metrics)
        EXPECT_EQ(GetSystemMetrics(m.index), m.value) << "metric " << m.index;
    struct {
        int index;
        COLORREF rgb;
    } colours[] = {{COLOR_BTNFACE, RGB(192, 192, 192)},
                   {COLOR_WINDOW, RGB(255, 255, 255)},
                   {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
                   {COLOR_BTNSHADOW, RGB(128, 128, 128)},
                   {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                   {COLOR_GRAYTEXT, RGB(128, 128, 128)},
                   {-47, RGB(255, 255, 255)}}; // the entry-field background
    for (auto c : colours)
        EXPECT_EQ(GetSysColor(c.index), c.rgb) << "colour " << c.index;
    HBRUSH b = GetSysColorBrush(COLOR_BTNFACE);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), b);
    LOGBRUSH lb{};
    GetObjectA(b, sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
    EXPECT_FALSE(GetSysColorBrush(KST_COLOR_COUNT));
    EXPECT_EQ(GetSysColorBrush(-47), GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(GetSysColor(-46), 0u); // other negative indexes stay out of range
    UINT last;
    int before = KstUserBeeps(nullptr);
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(KstUserBeeps(&last), before + 1);
    EXPECT_EQ(last, static_cast<UINT>(MB_ICONHAND));
    RECT r{0, 0, 10, 10}, s{5, 0, 10, 10}, out;
    EXPECT_TRUE(SubtractRect(&out, &r, &s));
    EXPECT_EQ(out.right, 5);
    RECT far_away{20, 20, 30, 30};
    EXPECT_FALSE(IntersectRect(&out, &r, &far_away));
    EXPECT_TRUE(IsRectEmpty(&out));
}

} // namespace
