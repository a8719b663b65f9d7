// Tests of the native window services.
#include <gtest/gtest.h>

#include "kestrane/viewsvc/native_windows.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

struct Parent {
    HWND window, vertical, horizontal, box;
    Parent() {
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(),
                                 nullptr);
        vertical = Child("SCROLLBAR", 1, kViewVerticalBarId);
        horizontal = Child("SCROLLBAR", 0, kViewHorizontalBarId);
        box = Child("STATIC", SS_WHITERECT, kViewSizeBoxId);
    }
    ~Parent() { DestroyWindow(window); }
    HWND Child(const char *cls, DWORD style, int id) {
        return CreateWindowExA(0, cls, "", WS_CHILD | style, 0, 0, 10, 10, window, HMENU(uintptr_t(id)), HINSTANCE(),
                               nullptr);
    }
    static RECT Place(HWND child) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(HWND(), GetParent(child), reinterpret_cast<POINT *>(&r), 2);
        return r;
    }
};

TEST(NativeWindows, ScrollBarsTakeRoomOnlyWhileShown) {
    Parent p;
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // Only the vertical bar: it spans the whole height, the box stays hidden.
    ShowWindow(p.vertical, SW_SHOW);
    LayoutViewScrollBars(p.window, 300, 200);
    RECT v = Parent::Place(p.vertical);
    EXPECT_EQ(v.left, 300 - cx);
    EXPECT_EQ(v.top, 0);
    EXPECT_EQ(v.bottom, 200);
    EXPECT_FALSE(IsWindowVisible(p.box));
    // Both: each leaves the other's room and the box fills the corner.
    ShowWindow(p.horizontal, SW_SHOW);
    LayoutViewScrollBars(p.window, 300, 200);
    v = Parent::Place(p.vertical);
    RECT h = Parent::Place(p.horizontal);
    RECT b = Parent::Place(p.box);
    EXPECT_EQ(v.bottom, 200 - cy);
    EXPECT_EQ(h.top, 200 - cy);
    EXPECT_EQ(h.right, 300 - cx);
    EXPECT_EQ(b.left, 300 - cx);
    EXPECT_EQ(b.top, 200 - cy);
    EXPECT_TRUE(IsWindowVisible(p.box));
    EXPECT_EQ(GetChildWindowById(p.window, kViewHorizontalBarId), p.horizontal);
    EXPECT_FALSE(GetChildWindowById(HWND(), kViewHorizontalBarId));
}

LRESULT CALLBACK Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPackedPairMessage)
        return LRESULT(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(NativeWindows, PackedPairAndInsertMode) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = "PairRecorder";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, "PairRecorder", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    EXPECT_EQ(uint32_t(SendPackedPairMessage(w, 1000, 30)), (1000u << 16) | 30u);
    EXPECT_EQ(uint32_t(SendPackedPairMessage(w, 1, -1)), (1u << 16) | 0xFFFFu);
    DestroyWindow(w);
    int before = SetInsertMode(0);
    EXPECT_EQ(GetInsertMode(), 0);
    EXPECT_EQ(SetInsertMode(before), 0);
}

} // namespace
