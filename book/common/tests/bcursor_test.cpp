// The book's resource pictures from a test resource module: cursors of the
// user's cursor set, and the ring and hole regions cut from stock bitmaps.
#include <gtest/gtest.h>

#include "alm32b/book.h"
#include "alm32b/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/user/cursor_image.h"
#include "platform/user/user_hooks.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"
#include "book/common/tests/book_test_window.h"

namespace {

constexpr char kUserSetup[] = "Software\\Zorva\\Almerind\\97.1\\UserSetup";

class BookPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("booktesten.res"));
        module_ = LoadLibraryA("BOOKTESTEN.DLL");
        ASSERT_TRUE(module_);
        saved_ = g.hResources;
        g.hResources = module_;
    }
    void TearDown() override {
        g.hResources = saved_;
        FreeLibrary(module_);
        PlClearError();
    }
    // The hot spot of a loaded cursor's picture; (-1, -1) without one.
    static POINT HotSpot(HCURSOR c) {
        kst::res::CursorImage img;
        return KstUserGetCursorImage(c, &img) ? POINT{img.hot_x, img.hot_y} : POINT{-1, -1};
    }
    HMODULE module_{};
    HINSTANCE saved_{};
};

TEST_F(BookPictures, CursorsComeFromTheUsersCursorSet) {
    // box.cur (hot spot 4, 2) is cursor 1022, plus.cur (15, 15) cursor 22.
    struct Case {
        int32_t state; // 99: the setting left unset (1)
        LONG hot_x;
    } cases[] = {{99, 4}, {1, 4}, {0, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        if (c.state != 99) {
            ASSERT_EQ(BookWriteProfileInt(HWND(), kUserSetup, "Cursor State", c.state, 1), 0);
        }
        HCURSOR cursor = AlmeronLoadCursor(module_, 22);
        ASSERT_TRUE(cursor);
        EXPECT_EQ(HotSpot(cursor).x, c.hot_x);
    }
    // A set the module lacks: a cursor without a picture (the arrow).
    BookWriteProfileInt(HWND(), kUserSetup, "Cursor State", 2, 1);
    HCURSOR missing = AlmeronLoadCursor(module_, 22);
    EXPECT_TRUE(missing);
    EXPECT_EQ(HotSpot(missing).x, -1);
}

TEST_F(BookPictures, RingAndHoleRegionsFollowTheirBitmaps) {
    HWND window = CreateBookTestWindow(WS_POPUP, 100, 100);
    ASSERT_TRUE(window);
    BOOKINST inst{};
    ASSERT_TRUE(BookAttachInstance(window, &inst));
    // ring.bmp: an 8 x 6 ring of black on white; hole.bmp: a 6 x 5 blot.
    HGDIOBJ ring = BookGetStockObject(window, BOOK_STOCK_REGION_RING);
    HGDIOBJ hole = BookGetStockObject(window, BOOK_STOCK_REGION_HOLE);
    ASSERT_TRUE(ring && hole);
    EXPECT_EQ(BookGetStockObject(window, BOOK_STOCK_REGION_RING), ring);
    struct Case {
        HGDIOBJ region;
        int x, y;
        bool inside;
    } cases[] = {{ring, 2, 0, true},  {ring, 0, 0, false}, {ring, 0, 2, true},  {ring, 3, 2, false},
                 {ring, 7, 3, true},  {ring, 8, 3, false}, {hole, 2, 1, true},  {hole, 1, 2, true},
                 {hole, 0, 0, false}, {hole, 5, 2, false}, {hole, 2, 4, false}, {hole, 4, 2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(PtInRegion(HRGN(c.region), c.x, c.y) != FALSE, c.inside);
    }
    BookFlushStockObjects(window, TRUE);
    EXPECT_EQ(inst.stockObjects[220], HGDIOBJ());
    BookDetachInstance(window);
    DestroyWindow(window);
}

} // namespace
