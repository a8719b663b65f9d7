// The two-part bitmap button: each half pressed tells the parent and is
// remembered by its bitmap id; the window goes with the object, and an
// object whose window went with its parent is still destroyed cleanly.
#include <gtest/gtest.h>

#include "control_host.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/arrow_button.h"

using namespace usertest;

namespace {

constexpr int kArrowsId = 1234, kNormal = 27598, kLeft = 27594, kRight = 27593;

TEST(ArrowButtonControl, EachHalfTellsTheParentAndIsRemembered) {
    HWND host = MakeHost();
    ArrowButton *arrows = CreateArrowButton(HINSTANCE(), host, kArrowsId, kNormal, 300, 1, 20, 20, kLeft, kRight);
    ASSERT_NE(arrows, nullptr);
    HWND window = arrows->Window();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(DWORD(GetWindowLongA(window, GWL_STYLE)), kArrowButtonStyle);
    EXPECT_EQ(GetDlgItem(host, kArrowsId), window);
    EXPECT_EQ(GetArrowButtonPressed(arrows), 0);
    EXPECT_EQ(GetArrowButtonPressed(nullptr), 0);
    const struct {
        int x;
        int pressed;
    } cases[] = {{2, kLeft}, {17, kRight}, {9, kLeft}, {10, kRight}};
    for (const auto &c : cases) {
        Host().Clear();
        testkit::Click(window, c.x, 10);
        testkit::PumpUntilIdle();
        EXPECT_EQ(GetArrowButtonPressed(arrows), c.pressed) << c.x;
        EXPECT_EQ(Host().Codes(kArrowsId), std::vector<int>{0}) << c.x;
    }
    EXPECT_EQ(GetCapture(), HWND()) << "let go with the button";
    DestroyArrowButton(arrows);
    EXPECT_FALSE(IsWindow(window));
    DestroyArrowButton(nullptr);

    // The parent destroyed first: the object outlives its window.
    HWND other = MakeHost();
    arrows = CreateArrowButton(HINSTANCE(), other, kArrowsId, kNormal, 0, 0, 20, 20, kLeft, kRight);
    ASSERT_NE(arrows, nullptr);
    DestroyWindow(other);
    EXPECT_EQ(arrows->Window(), HWND());
    DestroyArrowButton(arrows);
    DestroyWindow(host);
}

} // namespace
