// What the page view's tests share: sizing the book window's client area and
// reading objects of the layout back from the tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "alm32b/pump.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/window.h"

namespace pageviewtest {

// Sizes the window so that its client area is width x height.
inline void SizeClient(HWND window, int width, int height) {
    RECT w{}, c{};
    GetWindowRect(window, &w);
    GetClientRect(window, &c);
    int dx = (w.right - w.left) - c.right, dy = (w.bottom - w.top) - c.bottom;
    MoveWindow(window, 0, 0, width + dx, height + dy, TRUE);
    testkit::PumpUntilIdle();
}

inline RECT Rect(HWND window, uint32_t id) {
    RECT r{};
    EXPECT_TRUE(PumpGetObjectRect(window, id, &r)) << std::hex << id;
    return r;
}

// A memory context of the client's size; with a node given, the tree from
// that node painted into it.
struct Canvas {
    HDC dc{};
    HBITMAP bitmap{};
    HGDIOBJ old{};
    explicit Canvas(HWND window, POBJECTTREE paint = nullptr) {
        RECT c{};
        GetClientRect(window, &c);
        dc = CreateCompatibleDC(HDC());
        bitmap = CreateBitmap(c.right, c.bottom, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
        if (paint) {
            EXPECT_TRUE(PumpPaintObjectTreeIntoDC(window, dc, paint));
        }
    }
    COLORREF At(int32_t x, int32_t y) const { return GetPixel(dc, x, y) & 0xffffff; }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
};

} // namespace pageviewtest
