// Deferred window positions: nothing moves until the end, then every
// recorded window moves; bad handles fail; destroyed windows are skipped.
#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/deferpos.h"
#include "test_util.h"

using namespace usertest;

namespace {

RECT InParent(HWND h) {
    RECT rc;
    GetWindowRect(h, &rc);
    MapWindowPoints(HWND(), GetParent(h), reinterpret_cast<POINT *>(&rc), 2);
    return rc;
}

void ExpectRect(HWND h, LONG l, LONG t, LONG r, LONG b) {
    RECT rc = InParent(h);
    EXPECT_EQ(l, rc.left);
    EXPECT_EQ(t, rc.top);
    EXPECT_EQ(r, rc.right);
    EXPECT_EQ(b, rc.bottom);
}

TEST(DeferWindowPos, AppliesAllAtTheEndAndSkipsDestroyedWindows) {
    RegisterClasses();
    HWND top = MakeTop();
    HWND a = MakeChild(top, 1, 0, 0, 10, 10);
    HWND b = MakeChild(top, 2, 0, 20, 10, 10);
    HWND c = MakeChild(top, 3, 0, 40, 10, 10);

    HDWP d = BeginDeferWindowPos(2);
    ASSERT_TRUE(d);
    d = DeferWindowPos(d, a, HWND(), 5, 6, 30, 20, SWP_NOZORDER);
    ASSERT_TRUE(d);
    d = DeferWindowPos(d, b, HWND(), 50, 60, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    ASSERT_TRUE(d);
    d = DeferWindowPos(d, c, HWND(), 70, 80, 5, 5, SWP_NOZORDER);
    ASSERT_TRUE(d);
    // A second entry for a merges: its new size, the first entry's move.
    d = DeferWindowPos(d, a, HWND(), 0, 0, 40, 25, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_TRUE(d);
    // Nothing has moved yet.
    ExpectRect(a, 0, 0, 10, 10);
    ExpectRect(b, 0, 20, 10, 30);
    DestroyWindow(c);

    EXPECT_TRUE(EndDeferWindowPos(d));
    ExpectRect(a, 5, 6, 45, 31);
    ExpectRect(b, 50, 60, 60, 70);
    // The handle is spent.
    SetLastError(0);
    EXPECT_FALSE(EndDeferWindowPos(d));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    DestroyWindow(top);
}

TEST(DeferWindowPos, BadHandlesFail) {
    RegisterClasses();
    HWND top = MakeTop();
    HWND a = MakeChild(top, 1, 0, 0, 10, 10);

    EXPECT_FALSE(BeginDeferWindowPos(-1));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    EXPECT_FALSE(DeferWindowPos(HDWP(), a, HWND(), 1, 1, 1, 1, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(DeferWindowPos(HDWP::FromValue(0x00123456u), a, HWND(), 1, 1, 1, 1, 0));
    EXPECT_FALSE(EndDeferWindowPos(HDWP()));

    // An invalid window fails and frees the collection, with what it held.
    HDWP d = BeginDeferWindowPos(0);
    ASSERT_TRUE(d);
    d = DeferWindowPos(d, a, HWND(), 30, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(d);
    HWND gone = MakeChild(top, 2, 0, 0, 10, 10);
    DestroyWindow(gone);
    EXPECT_FALSE(DeferWindowPos(d, gone, HWND(), 1, 1, 1, 1, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    EXPECT_FALSE(EndDeferWindowPos(d));
    ExpectRect(a, 0, 0, 10, 10);
    DestroyWindow(top);
}

} // namespace
