// Icons: the system icons drawn by DrawIcon and DrawIconEx (shapes, sizes,
// the mask alone, bad handles), and icons and bitmaps in statics and
// buttons.
#include <gtest/gtest.h>

#include "control_host.h"
#include "platform/base/error.h"
#include "platform/kernel/module.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/icon.h"

using namespace usertest;

namespace {

// A 64 by 64 white memory DC.
struct Canvas {
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    Canvas() {
        HDC screen = GetDC(HWND());
        dc = CreateCompatibleDC(screen);
        bm = CreateCompatibleBitmap(screen, 64, 64);
        ReleaseDC(HWND(), screen);
        old = SelectObject(dc, bm);
        RECT rc{0, 0, 64, 64};
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
};

const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

TEST(Icon, SystemIconsDrawTheirShapes) {
    struct Case {
        LPCSTR name;
        POINT at;
        COLORREF want;
    };
    const Case cases[] = {
        {IDI_HAND, {16, 4}, RGB(192, 0, 0)},        {IDI_HAND, {10, 10}, kWhite},
        {IDI_QUESTION, {5, 16}, RGB(0, 64, 192)},   {IDI_QUESTION, {16, 24}, kWhite},
        {IDI_EXCLAMATION, {16, 20}, kBlack},        {IDI_EXCLAMATION, {10, 25}, RGB(255, 255, 0)},
        {IDI_ASTERISK, {16, 18}, kWhite},           {IDI_ASTERISK, {8, 16}, RGB(0, 64, 192)},
        {IDI_APPLICATION, {16, 7}, RGB(0, 0, 128)}, {IDI_APPLICATION, {16, 20}, kWhite},
        {IDI_APPLICATION, {2, 15}, kBlack},
    };
    for (const Case &c : cases) {
        Canvas cv;
        HICON icon = LoadIconA(HINSTANCE(), c.name);
        ASSERT_TRUE(DrawIcon(cv.dc, 10, 10, icon));
        EXPECT_EQ(c.want, GetPixel(cv.dc, 10 + c.at.x, 10 + c.at.y)) << reinterpret_cast<ULONG_PTR>(c.name);
        EXPECT_EQ(kWhite, GetPixel(cv.dc, 9, 9)); // nothing outside the icon
        EXPECT_EQ(kWhite, GetPixel(cv.dc, 43, 43));
    }
}

TEST(Icon, DrawIconExSizesMaskAndBackground) {
    HICON hand = LoadIconA(HINSTANCE(), IDI_HAND);
    {
        // Stretched to 64 by 64: the grid doubles.
        Canvas cv;
        ASSERT_TRUE(DrawIconEx(cv.dc, 0, 0, hand, 64, 64, 0, HBRUSH(), DI_NORMAL));
        EXPECT_EQ(RGB(192, 0, 0), GetPixel(cv.dc, 32, 8));
        EXPECT_EQ(RGB(192, 0, 0), GetPixel(cv.dc, 60, 32));
    }
    {
        // The mask alone is black; the background brush fills the corners.
        Canvas cv;
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        ASSERT_TRUE(DrawIconEx(cv.dc, 0, 0, hand, 0, 0, 0, green, DI_MASK));
        EXPECT_EQ(kBlack, GetPixel(cv.dc, 16, 4));
        EXPECT_EQ(kBlack, GetPixel(cv.dc, 10, 10));
        EXPECT_EQ(RGB(0, 255, 0), GetPixel(cv.dc, 0, 0));
        EXPECT_EQ(kWhite, GetPixel(cv.dc, 33, 33));
        DeleteObject(green);
    }
    // A module's own icon draws as the application icon.
    HICON own = LoadIconA(HINSTANCE(), "MYICON");
    EXPECT_FALSE(own); // a name needs a module
    HICON by_id = LoadIconA(HINSTANCE(), MAKEINTRESOURCEA(7));
    {
        Canvas cv;
        ASSERT_TRUE(DrawIcon(cv.dc, 0, 0, by_id));
        EXPECT_EQ(RGB(0, 0, 128), GetPixel(cv.dc, 16, 7));
    }
    // Failures draw nothing.
    Canvas cv;
    struct Bad {
        HDC dc;
        HICON icon;
        int cx;
        UINT flags;
    };
    const Bad bad[] = {
        {cv.dc, HICON(), 0, DI_NORMAL}, {cv.dc, HICON::FromValue(0x00012345u), 0, DI_NORMAL},
        {HDC(), hand, 0, DI_NORMAL},    {cv.dc, hand, 0, DI_DEFAULTSIZE},
        {cv.dc, hand, -5, DI_NORMAL},
    };
    for (const Bad &b : bad) {
        SetLastError(0);
        EXPECT_FALSE(DrawIconEx(b.dc, 0, 0, b.icon, b.cx, 0, 0, HBRUSH(), b.flags));
        EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    }
    EXPECT_EQ(kWhite, GetPixel(cv.dc, 16, 4));
}

// A module without the icon gives none (the caller then takes the
// system's), and a static naming a stock icon through such a module shows
// the stock icon, not a blank.
TEST(Icon, AModulesMissingIconFallsBackToTheStockOne) {
    HINSTANCE module = HINSTANCE::FromValue(GetModuleHandleA(nullptr).Value());
    ASSERT_TRUE(module);
    SetLastError(0);
    EXPECT_FALSE(LoadIconA(module, MAKEINTRESOURCEA(32515)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND), GetLastError());
    HWND host = MakeHost();
    HWND st = CreateWindowExA(0, "Static", "#32515", WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 32, 32, host,
                              HMENU::FromValue(12), module, nullptr);
    ASSERT_TRUE(st);
    EXPECT_EQ(static_cast<LRESULT>(LoadIconA(HINSTANCE(), IDI_EXCLAMATION).Value()),
              SendMessageA(st, STM_GETICON, 0, 0));
    DestroyWindow(host);
}

TEST(Icon, StaticsAndButtonsShowTheirImages) {
    HWND host = MakeHost();
    HICON hand = LoadIconA(HINSTANCE(), IDI_HAND);
    HICON excl = LoadIconA(HINSTANCE(), IDI_EXCLAMATION);

    // A static named by its text, then replaced by STM_SETICON.
    HWND st = MakeControl(host, "Static", "#32513", SS_ICON, 10, 10, 10, 32, 32);
    EXPECT_EQ(static_cast<LRESULT>(hand.Value()), SendMessageA(st, STM_GETICON, 0, 0));
    testkit::PumpUntilIdle();
    HDC dc = GetDC(st);
    EXPECT_EQ(RGB(192, 0, 0), GetPixel(dc, 16, 4));
    EXPECT_EQ(static_cast<LRESULT>(hand.Value()), SendMessageA(st, STM_SETICON, static_cast<WPARAM>(excl.Value()), 0));
    EXPECT_EQ(static_cast<LRESULT>(excl.Value()), SendMessageA(st, STM_GETICON, 0, 0));
    testkit::PumpUntilIdle();
    EXPECT_EQ(RGB(255, 255, 0), GetPixel(dc, 10, 25));
    ReleaseDC(st, dc);

    // A BS_ICON push button shows its icon centred in place of the text;
    // BM_GETIMAGE answers only for the kind that was set.
    HWND b = MakeControl(host, "Button", "text", BS_PUSHBUTTON | BS_ICON, 11, 60, 10, 52, 52);
    EXPECT_EQ(0, SendMessageA(b, BM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(hand.Value())));
    EXPECT_EQ(static_cast<LRESULT>(hand.Value()), SendMessageA(b, BM_GETIMAGE, IMAGE_ICON, 0));
    EXPECT_EQ(0, SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0));
    EXPECT_EQ(0, SendMessageA(b, BM_SETIMAGE, 7, static_cast<LPARAM>(excl.Value())));
    testkit::PumpUntilIdle();
    dc = GetDC(b);
    EXPECT_EQ(RGB(192, 0, 0), GetPixel(dc, 10 + 16, 10 + 4));
    ReleaseDC(b, dc);

    // A BS_BITMAP button and an SS_BITMAP static show a bitmap.
    HDC screen = GetDC(HWND());
    HBITMAP bm = CreateCompatibleBitmap(screen, 8, 8);
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(HWND(), screen);
    HGDIOBJ old = SelectObject(mem, bm);
    RECT all{0, 0, 8, 8};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(mem, &all, magenta);
    SelectObject(mem, old);
    DeleteDC(mem);
    HWND bb = MakeControl(host, "Button", "text", BS_PUSHBUTTON | BS_BITMAP, 12, 120, 10, 40, 40);
    SendMessageA(bb, BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(bm.Value()));
    HWND sb = MakeControl(host, "Static", "", SS_BITMAP, 13, 170, 10, 40, 40);
    SendMessageA(sb, STM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(bm.Value()));
    testkit::PumpUntilIdle();
    dc = GetDC(bb);
    EXPECT_EQ(RGB(255, 0, 255), GetPixel(dc, 20, 20));
    ReleaseDC(bb, dc);
    dc = GetDC(sb);
    EXPECT_EQ(RGB(255, 0, 255), GetPixel(dc, 3, 3));
    EXPECT_NE(RGB(255, 0, 255), GetPixel(dc, 20, 20));
    ReleaseDC(sb, dc);
    DestroyWindow(host);
    DeleteObject(bm);
    DeleteObject(magenta);
}

TEST(Icon, LoadBitmapFromResources) {
    HBITMAP bm = LoadBitmapA(HINSTANCE(), MAKEINTRESOURCEA(301));
    ASSERT_TRUE(bm);
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(bm, sizeof info, &info));
    EXPECT_EQ(3, info.bmWidth);
    EXPECT_EQ(2, info.bmHeight);
    HDC screen = GetDC(HWND());
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(HWND(), screen);
    HGDIOBJ old = SelectObject(mem, bm);
    const COLORREF want[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                 {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(want[y][x], GetPixel(mem, x, y)) << x << "," << y;
    SelectObject(mem, old);
    DeleteDC(mem);
    // "#301" is the same bitmap, by its ordinal.
    HBITMAP again = LoadBitmapA(HINSTANCE(), "#301");
    EXPECT_TRUE(again);
    DeleteObject(again);
    DeleteObject(bm);

    // A header claiming more pixels than there are, a missing resource, no name.
    SetLastError(0);
    EXPECT_FALSE(LoadBitmapA(HINSTANCE(), MAKEINTRESOURCEA(302)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_DATA), GetLastError());
    EXPECT_FALSE(LoadBitmapA(HINSTANCE(), MAKEINTRESOURCEA(399)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND), GetLastError());
    EXPECT_FALSE(LoadBitmapA(HINSTANCE(), nullptr));

    // An SS_BITMAP static whose text names the bitmap loads it at creation.
    HWND host = MakeHost();
    HWND st = MakeControl(host, "Static", "#301", SS_BITMAP, 20, 10, 10, 20, 20);
    EXPECT_NE(0, SendMessageA(st, STM_GETIMAGE, IMAGE_BITMAP, 0));
    testkit::PumpUntilIdle();
    HDC dc = GetDC(st);
    EXPECT_EQ(RGB(0, 255, 0), GetPixel(dc, 1, 0));
    EXPECT_EQ(RGB(255, 0, 255), GetPixel(dc, 2, 1));
    ReleaseDC(st, dc);
    DestroyWindow(host);
}

} // namespace
