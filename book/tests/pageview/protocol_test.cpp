// The page-open protocol as a section sees it: header and footer questions,
// a resize the section adapts to, the fold request and the fold commands;
// the tab width of the three tab styles; the clean-screen button's place.
#include <gtest/gtest.h>

#include <string>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/pageview.h"
#include "alm32b/tables.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_run.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

using pageviewtest::Rect;
using pageviewtest::SizeClient;

struct Counts {
    int open = 0, close = 0;
    LRESULT header = 0, size = 0;
    bool foldOnce = false, offerFold = false;
} g;

int32_t CALLBACK AnswerHeader(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    block->result = g.header;
    return PUMP_CONTINUE;
}
int32_t CALLBACK AnswerSize(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    block->result = g.size;
    return PUMP_CONTINUE;
}
int32_t CALLBACK CountClose(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g.close;
    return PUMP_CONTINUE;
}
// Takes the page (so the book does not hide it); may ask to fold.
int32_t CALLBACK TakePage(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    ++g.open;
    auto *request = reinterpret_cast<PPAGEREQUEST>(block->lParam);
    if (request && g.foldOnce) {
        request->fold = 1;
        g.foldOnce = false;
    }
    if (request && g.offerFold)
        request->canFold = 1;
    return PUMP_HANDLED;
}

TEST(BookPageProtocol, HeaderResizeAndFold) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        booktest::ShowNoPages(window);
        PBOOKINST inst = BookGetInstance(window);
        struct Row {
            uint32_t event;
            PUMPEVENTPROC handler;
        };
        const Row rows[] = {{BE_RIGHTHEADER, AnswerHeader},  {BE_SIZERIGHTPAGE, AnswerSize},
                            {BE_CLOSERIGHTPAGE, CountClose}, {BE_OPENRIGHTPAGE, TakePage},
                            {BE_CLOSELEFTPAGE, CountClose},  {BE_OPENLEFTPAGE, TakePage}};
        for (const Row &r : rows)
            ASSERT_TRUE(PumpAddEventEvent(window, r.event, PUMP_POS_FRONT, nullptr, r.handler, nullptr));
        int32_t hh = BookGetTextMetrics(window, 56)->tmHeight + BookGetTextMetrics(window, 56)->tmExternalLeading + 3;

        // Header wanted (any answer but -1): the band has the header's height.
        g = Counts{};
        ASSERT_TRUE(Book_RequestRightPageOpen(window, FALSE));
        RECT header = Rect(window, BOOK_OBJ_RIGHTHEADER), client = Rect(window, BOOK_OBJ_RIGHTCLIENT);
        EXPECT_EQ(header.bottom - header.top, hh);
        EXPECT_EQ(client.top, header.bottom);
        EXPECT_EQ(g.open, 1);
        EXPECT_EQ(g.close, 0);

        // No header wanted: the band collapses, the client grows upwards; a
        // resize the section adapts to opens and closes nothing.
        g = Counts{};
        g.header = -1;
        g.size = 1;
        ASSERT_TRUE(Book_RequestRightPageOpen(window, TRUE));
        RECT collapsed = Rect(window, BOOK_OBJ_RIGHTHEADER), grown = Rect(window, BOOK_OBJ_RIGHTCLIENT);
        EXPECT_EQ(collapsed.top, collapsed.bottom);
        EXPECT_EQ(grown.top, client.top - hh);
        EXPECT_EQ(g.open + g.close, 0);

        // A resize it cannot adapt to: closed, then opened.
        g = Counts{};
        g.header = -1;
        ASSERT_TRUE(Book_RequestRightPageOpen(window, TRUE));
        EXPECT_EQ(g.close, 1);
        EXPECT_EQ(g.open, 1);

        // A section asking to show its left page alone folds the book; the
        // fold commands exist while it offers them.
        g = Counts{};
        g.foldOnce = true;
        g.offerFold = true;
        ASSERT_TRUE(Book_RequestLeftPageOpen(window, FALSE));
        testkit::PumpUntilIdle();
        EXPECT_EQ(inst->nFoldState, 1);
        EXPECT_EQ(inst->fCanFoldLeft, 1);
        RECT desk = Rect(window, BOOK_OBJ_DESK), binder = Rect(window, BOOK_OBJ_BINDER);
        EXPECT_NEAR(binder.left + (binder.right - binder.left) / 2, desk.right + BookGetSystemMetrics(8), 1);
        SendMessageA(window, WM_COMMAND, BOOK_CMD_UNFOLD, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(inst->nFoldState, 0);
        EXPECT_EQ(inst->fFolding, 0);

        // The right page alone: opening the left page does not unfold.
        g = Counts{};
        ASSERT_TRUE(Book_FoldPage(window, 2));
        testkit::PumpUntilIdle();
        ASSERT_TRUE(Book_RequestLeftPageOpen(window, FALSE));
        EXPECT_EQ(inst->nFoldState, 2);
        EXPECT_EQ(inst->fCanFoldLeft, 0);
        ASSERT_TRUE(Book_FoldPage(window, 0));
        testkit::PumpUntilIdle();
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

TEST(BookPageProtocol, TabWidthOfTheTabStyles) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        MEMREC *settings = inst->tables.bookSettings;
        MEMREC *own = RsNewRecord(inst->tables.book);
        ASSERT_TRUE(own);
        auto line = [&](uint32_t font) {
            const TEXTMETRICA *tm = BookGetTextMetrics(window, font);
            return tm->tmHeight + tm->tmExternalLeading;
        };
        inst->tables.bookSettings = nullptr;
        EXPECT_EQ(Book_GetTabWidth(window), line(54) * 4 / 3);
        inst->tables.bookSettings = own;
        EXPECT_EQ(Book_GetTabWidth(window), 0); // the record lacks the field
        struct Case {
            uint16_t style;
            int32_t width;
        };
        const Case cases[] = {{0, line(54) + 2}, {1, line(54) * 4 / 3}, {2, line(58) * 8 / 5}, {5, line(54) * 4 / 3}};
        for (const Case &c : cases) {
            ASSERT_TRUE(RsSetField(own, BOOK_SETTING_FIELD_TABWIDTH, &c.style, 1));
            EXPECT_EQ(Book_GetTabWidth(window), c.width) << c.style;
        }
        inst->tables.bookSettings = settings;
        RsReleaseRecord(own, 0);
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

TEST(BookPageProtocol, CleanScreenButtonPlace) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    constexpr char kSettings[] = "Software\\Zorva\\Almerind\\97.1\\Settings";
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        PBOOKINST inst = BookGetInstance(window);
        inst->fMenuBar = 0; // clean-screen mode hides the tool strip
        struct Case {
            const char *saved;
            int32_t fold;
            int32_t left, top; // -1: not checked
        };
        const Case cases[] = {
            {"40,300", 0, 40, 300}, {" 40 , 300 ", 1, 40, 300}, {"5000,-20", 0, -1, 0}, // pulled back inside the window
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.saved);
            // Removing the button remembers its place: write ours after.
            inst->fCleanScreen = 0;
            Book_LayoutWindow(window, 0, 0, 0);
            BookWriteProfileString(window, kSettings, "LastClearPos", c.saved, PL_STORE_USER);
            inst->fCleanScreen = 1;
            inst->nFoldState = c.fold;
            Book_LayoutWindow(window, 0, 0, 0);
            RECT r = Rect(window, BOOK_OBJ_CLEANSCREEN);
            if (c.left >= 0)
                EXPECT_EQ(r.left, c.left);
            else
                EXPECT_LE(r.right, 800);
            EXPECT_EQ(r.top, c.top);
        }
        // No saved place, right page alone: one sixth of the bitmap's width.
        inst->fCleanScreen = 0;
        Book_LayoutWindow(window, 0, 0, 0);
        BookWriteProfileString(window, kSettings, "LastClearPos", "", PL_STORE_USER);
        inst->fCleanScreen = 1;
        inst->nFoldState = 2;
        Book_LayoutWindow(window, 0, 0, 0);
        RECT r = Rect(window, BOOK_OBJ_CLEANSCREEN);
        EXPECT_EQ(r.left, (r.right - r.left) * 3 / 6);
        // Leaving clean-screen mode removes it and remembers its place.
        inst->fCleanScreen = 0;
        inst->nFoldState = 0;
        inst->fMenuBar = 1;
        Book_LayoutWindow(window, 0, 0, 0);
        EXPECT_EQ(PumpGetObjectFromID(window, BOOK_OBJ_CLEANSCREEN), nullptr);
        char saved[64] = {};
        BookGetProfileString(kSettings, "LastClearPos", "", saved, sizeof saved, PL_STORE_USER);
        EXPECT_EQ(std::string(saved), std::to_string(r.left) + "," + std::to_string(r.top));
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

} // namespace
