// The drag image on the headless screen: what it leaves behind when it
// moves, hides and shows, read back from the desktop's context.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/shell/resources.h"
#include "kestrane/viewwin/drag_image.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/testkit.h"
#include "platform/user/user.h"

namespace {

class DragImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_ = GetDC(GetDesktopWindow());
        ASSERT_TRUE(screen_);
        // A picture of stripes under the image, so any trace shows.
        for (int x = 0; x < 200; x += 4) {
            HBRUSH b = CreateSolidBrush(RGB(x, 255 - x, (x * 7) & 0xFF));
            RECT r{kLeft + x, kTop, kLeft + x + 4, kTop + 120};
            FillRect(screen_, &r, b);
            DeleteObject(b);
        }
    }
    void TearDown() override { ReleaseDC(GetDesktopWindow(), screen_); }
    std::vector<COLORREF> Area() {
        std::vector<COLORREF> out;
        for (int y = kTop; y < kTop + 120; y += 2)
            for (int x = kLeft; x < kLeft + 200; x += 2)
                out.push_back(GetPixel(screen_, x, y));
        return out;
    }

    static constexpr int kLeft = 300, kTop = 300;
    HDC screen_{};
};

TEST_F(DragImageTest, MovingLeavesNoTraceAndTheEndGivesTheScreenBack) {
    const std::vector<COLORREF> before = Area();
    {
        ADragImage image(POINT{kLeft + 10, kTop + 10}, "Column", 3, 2);
        EXPECT_NE(Area(), before);
        EXPECT_EQ(GetPixel(screen_, kLeft + 12, kTop + 12), RGB(192, 192, 192));
        // Small moves, less than the image's own size.
        for (int step = 1; step <= 6; ++step)
            image.Begin(POINT{kLeft + 10 + 3 * step, kTop + 10 + 2 * step});
        const RECT &r = image.ImageRect();
        const POINT at = image.SavedPosition();
        EXPECT_EQ(at.x, kLeft + 28);
        // The display carries the image's present place above every window.
        RECT carried{};
        ASSERT_TRUE(KstDisplayGetOverlay(&carried));
        EXPECT_EQ(carried.left, at.x);
        EXPECT_EQ(carried.top, at.y);
        EXPECT_EQ(carried.right - carried.left, r.right - r.left);
        EXPECT_EQ(carried.bottom - carried.top, r.bottom - r.top);
        // Outside the image's present place the screen is as it was.
        std::vector<COLORREF> now = Area();
        size_t i = 0;
        int traces = 0;
        for (int y = kTop; y < kTop + 120; y += 2)
            for (int x = kLeft; x < kLeft + 200; x += 2, ++i) {
                const bool under =
                    x >= at.x && x < at.x + (r.right - r.left) && y >= at.y && y < at.y + (r.bottom - r.top);
                traces += !under && now[i] != before[i];
            }
        EXPECT_EQ(traces, 0);
    }
    EXPECT_EQ(Area(), before);
    EXPECT_FALSE(KstDisplayGetOverlay(nullptr));
}

TEST_F(DragImageTest, HidingNestsAndAMoveWhileHiddenChangesNothing) {
    const std::vector<COLORREF> before = Area();
    ADragImage image(POINT{kLeft + 10, kTop + 10}, "Column", 3, 2);
    const std::vector<COLORREF> shown = Area();
    image.Hide();
    image.Hide();
    EXPECT_EQ(Area(), before);
    EXPECT_FALSE(KstDisplayGetOverlay(nullptr));
    image.Begin(POINT{kLeft + 60, kTop + 60});
    EXPECT_EQ(Area(), before);
    EXPECT_EQ(image.SavedPosition().x, kLeft + 10);
    image.Show(POINT{kLeft + 10, kTop + 10});
    EXPECT_TRUE(image.Hidden());
    EXPECT_EQ(Area(), before);
    image.Show(POINT{kLeft + 10, kTop + 10});
    EXPECT_FALSE(image.Hidden());
    EXPECT_EQ(Area(), shown);
    EXPECT_TRUE(KstDisplayGetOverlay(nullptr));
}

TEST_F(DragImageTest, AnEmptyTextShowsTheDefaultLabel) {
    ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
    ASSERT_TRUE(LoadLanguageModule());
    char label[kDragLabelRoom] = {};
    ASSERT_GT(LoadResString(209, label, sizeof label), 0);
    RECT labelled{}, empty{};
    {
        ADragImage image(POINT{kLeft, kTop}, label, 3, 2);
        labelled = image.ImageRect();
    }
    {
        ADragImage image(POINT{kLeft, kTop}, "", 3, 2);
        empty = image.ImageRect();
    }
    FreeLanguageModule();
    EXPECT_EQ(empty.right - empty.left, labelled.right - labelled.left);
    EXPECT_GT(empty.right - empty.left, 3 + 4);
}

} // namespace
