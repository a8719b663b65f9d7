// What the page view's tests share: sizing the book window's client area and
// reading objects of the layout back from the tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "alm32b/pump.h"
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

} // namespace pageviewtest
