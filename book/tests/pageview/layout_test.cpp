// The book window's layout, read back from the object tree: desk, tool
// strip, binder, spine, rings and holes, the pages and their children at
// three window sizes and in the three fold states; minimise and restore;
// the fold command laying out once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "alm32b/events.h"
#include "alm32b/pageview.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_run.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

using pageviewtest::Rect;
using pageviewtest::SizeClient;

RECT ChildRect(HWND window, uint32_t parent, uint32_t id) {
    POBJECTTREE p = PumpGetObjectFromID(window, parent);
    POBJECTTREE c = p ? PumpGetChildObjectFromID(window, p, id) : nullptr;
    EXPECT_TRUE(c) << std::hex << parent << " " << id;
    return c ? PumpObjectAttributes(c)->rect : RECT{};
}

int32_t Centre(const RECT &r) { return r.left + (r.right - r.left) / 2; }

int g_sized = 0;
int32_t CALLBACK CountSize(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ++g_sized;
    return PUMP_CONTINUE;
}

// Everything that must hold whatever the size and fold state.
void CheckLayout(HWND window, int32_t fold) {
    PBOOKINST inst = BookGetInstance(window);
    ASSERT_TRUE(inst);
    RECT root{};
    GetClientRect(window, &root);
    RECT strip = Rect(window, BOOK_OBJ_TOOLSTRIP), desk = Rect(window, BOOK_OBJ_DESK);
    EXPECT_EQ(strip.left, 0);
    EXPECT_EQ(strip.bottom, root.bottom);
    EXPECT_GT(strip.right, 0);
    EXPECT_EQ(desk.left, strip.right + 3);
    EXPECT_EQ(desk.top, 3);
    EXPECT_EQ(desk.right, root.right - 3);
    EXPECT_EQ(desk.bottom, root.bottom - 3);
    int32_t half = BookGetSystemMetrics(8);
    RECT binder = Rect(window, BOOK_OBJ_BINDER);
    EXPECT_EQ((binder.right - binder.left) % 2, 1);
    EXPECT_EQ((binder.bottom - binder.top) % 2, 1);
    int32_t deskWidth = desk.right - desk.left;
    if (fold == 0) {
        EXPECT_EQ(binder.left, desk.left);
        EXPECT_EQ(binder.right, desk.right + (deskWidth % 2 == 0 ? 1 : 0));
    } else if (fold == 1) {
        EXPECT_EQ(binder.left, desk.left);
        EXPECT_NEAR(Centre(binder), desk.right + half, 1);
    } else {
        EXPECT_NEAR(Centre(binder), desk.left - half, 1);
    }
    RECT spine = Rect(window, BOOK_OBJ_SPINE), rings = Rect(window, BOOK_OBJ_RINGS);
    EXPECT_EQ(spine.right - spine.left, BookGetSystemMetrics(5));
    EXPECT_NEAR(Centre(spine), Centre(binder), 1);
    EXPECT_EQ(rings.right - rings.left, BookGetSystemMetrics(19) + 4);
    RECT clipTop = Rect(window, BOOK_OBJ_CLIPTOP), clipMiddle = Rect(window, BOOK_OBJ_CLIPMIDDLE);
    RECT clipBottom = Rect(window, BOOK_OBJ_CLIPBOTTOM);
    EXPECT_EQ(clipTop.bottom, clipMiddle.top);
    EXPECT_EQ(clipMiddle.bottom, clipBottom.top);
    EXPECT_EQ(clipTop.top, spine.top);
    EXPECT_EQ(clipBottom.bottom, spine.bottom);

    // Rings and holes in pairs; slot 3 left out.
    for (uint32_t i = 0; i < 7; ++i) {
        if (i == 3) {
            EXPECT_EQ(PumpGetObjectFromID(window, BOOK_OBJ_RING0 + i), nullptr);
            continue;
        }
        RECT ring = ChildRect(window, BOOK_OBJ_RINGS, BOOK_OBJ_RING0 + i);
        RECT left = ChildRect(window, BOOK_OBJ_LEFTPAGE, BOOK_OBJ_HOLE0 + i);
        RECT right = ChildRect(window, BOOK_OBJ_RIGHTPAGE, BOOK_OBJ_HOLE0 + i);
        EXPECT_EQ(left.top, right.top);
        EXPECT_EQ(left.left, rings.left);
        EXPECT_EQ(right.right, rings.right);
        EXPECT_NEAR((left.top + left.bottom) / 2, (ring.top + ring.bottom) / 2, 1);
        EXPECT_NEAR(Centre(ring), Centre(rings), 1);
    }

    // Pages: between their tab strip and the spine; header, footer, dog-ear
    // and client container inside.
    struct SideCase {
        uint32_t page, tabs, header, footer, dogEar, client, cutouts;
        bool left;
    };
    const SideCase sides[] = {
        {BOOK_OBJ_LEFTPAGE, BOOK_OBJ_LEFTTABS, BOOK_OBJ_LEFTHEADER, BOOK_OBJ_LEFTFOOTER, BOOK_OBJ_LEFTDOGEAR,
         BOOK_OBJ_LEFTCLIENT, BOOK_OBJ_LEFTCUTOUTS, true},
        {BOOK_OBJ_RIGHTPAGE, BOOK_OBJ_RIGHTTABS, BOOK_OBJ_RIGHTHEADER, BOOK_OBJ_RIGHTFOOTER, BOOK_OBJ_RIGHTDOGEAR,
         BOOK_OBJ_RIGHTCLIENT, BOOK_OBJ_RIGHTCUTOUTS, false},
    };
    int32_t tab = Book_GetTabWidth(window);
    EXPECT_GT(tab, 0);
    for (const SideCase &s : sides) {
        SCOPED_TRACE(s.left ? "left page" : "right page");
        RECT page = Rect(window, s.page), tabs = Rect(window, s.tabs);
        RECT header = Rect(window, s.header), footer = Rect(window, s.footer), dogEar = Rect(window, s.dogEar);
        RECT client = Rect(window, s.client), cutouts = Rect(window, s.cutouts);
        EXPECT_EQ(tabs.right - tabs.left, tab);
        EXPECT_EQ(page.top, binder.top + 6);
        EXPECT_EQ(page.bottom, binder.bottom - 6);
        if (s.left) {
            EXPECT_EQ(tabs.left, binder.left + 6);
            EXPECT_EQ(page.left, tabs.right - 1);
            EXPECT_EQ(page.right, Centre(binder) - half);
            EXPECT_EQ(dogEar.left, page.left);
            EXPECT_EQ(client.right, rings.left - 3);
            EXPECT_EQ(cutouts.left, cutouts.right);
        } else {
            EXPECT_EQ(tabs.right, binder.right - 6);
            EXPECT_EQ(page.right, tabs.left + 1);
            EXPECT_EQ(page.left, Centre(binder) + half);
            EXPECT_EQ(dogEar.right, page.right);
            EXPECT_EQ(client.left, rings.right + 3);
        }
        EXPECT_EQ(header.top, page.top + 2);
        EXPECT_EQ(footer.bottom, page.bottom);
        EXPECT_EQ(dogEar.top, footer.top);
        EXPECT_EQ(client.top, header.bottom);
        EXPECT_EQ(client.bottom, footer.top);

        // The client area a section would get with a header and a footer.
        RECT area{};
        ASSERT_TRUE(Book_GetClientRect(window, nullptr, &area, 0x1C | (s.left ? 0 : 1)));
        const TEXTMETRICA *hf = BookGetTextMetrics(window, 56);
        ASSERT_TRUE(hf);
        EXPECT_EQ(area.top, binder.top + 7 + hf->tmHeight + hf->tmExternalLeading + 3);
        EXPECT_EQ(area.bottom, binder.bottom - 9 - (footer.bottom - footer.top));
        if (s.left)
            EXPECT_EQ(area.right, rings.left - 3);
        else
            EXPECT_EQ(area.left, rings.right + 3);
    }
}

TEST(BookLayout, ObjectsAtThreeSizesAndInTheFoldStates) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        const SIZE sizes[] = {{542, 440}, {800, 600}, {1024, 768}, {801, 601}};
        for (const SIZE &size : sizes) {
            SCOPED_TRACE(size.cx);
            SizeClient(window, size.cx, size.cy);
            for (int32_t fold : {0, 1, 2}) {
                SCOPED_TRACE(fold);
                ASSERT_TRUE(Book_FoldPage(window, fold));
                testkit::PumpUntilIdle();
                EXPECT_EQ(BookGetInstance(window)->nFoldState, fold);
                CheckLayout(window, fold);
            }
            ASSERT_TRUE(Book_FoldPage(window, 0));
        }
        // The same fold state twice lays the window out once.
        ASSERT_TRUE(PumpAddEventEvent(window, PE_WINDOWSIZED, PUMP_POS_END, nullptr, CountSize, nullptr));
        g_sized = 0;
        EXPECT_TRUE(Book_FoldPage(window, 1));
        EXPECT_TRUE(Book_FoldPage(window, 1));
        EXPECT_EQ(g_sized, 1);
        // A fold state that is none stops the pass at the binder.
        POBJECTTREE binder = PumpGetObjectFromID(window, BOOK_OBJ_BINDER);
        BookGetInstance(window)->nFoldState = 7;
        Book_LayoutWindow(window, 0, 0, 0);
        EXPECT_EQ(PlGetPendingError(), 0x56u);
        PlClearError();
        EXPECT_EQ(PumpGetObjectFromID(window, BOOK_OBJ_BINDER), binder);
        BookGetInstance(window)->nFoldState = 1;
        EXPECT_TRUE(Book_FoldPage(window, 0));

        // Minimised: the tree goes; restored: it is built again.
        ShowWindow(window, SW_MINIMIZE);
        testkit::PumpUntilIdle();
        EXPECT_EQ(PumpGetObjectFromID(window, BOOK_OBJ_DESK), nullptr);
        EXPECT_EQ(BookGetInstance(window)->pBinder, nullptr);
        ShowWindow(window, SW_RESTORE);
        testkit::PumpUntilIdle();
        EXPECT_NE(PumpGetObjectFromID(window, BOOK_OBJ_DESK), nullptr);
        CheckLayout(window, 0);
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

TEST(BookLayout, ToolStripGroupsAndSectionArea) {
    ASSERT_TRUE(testkit::CopyFromBuild("alm32ben.res"));
    ASSERT_TRUE(testkit::CopyFromBuild("zvbubr12.so"));
    bool checked = false;
    booktest::RunBook([&](HWND window) {
        SizeClient(window, 800, 600);
        RECT strip = Rect(window, BOOK_OBJ_TOOLSTRIP);
        booktest::ShowNoPages(window);
        RECT tools = Rect(window, BOOK_OBJ_TOOLS), clip = Rect(window, BOOK_OBJ_CLIPGROUP);
        RECT launch = Rect(window, BOOK_OBJ_LAUNCH), clock = Rect(window, BOOK_OBJ_CLOCK);
        RECT today = Rect(window, BOOK_OBJ_TODAY), bin = Rect(window, BOOK_OBJ_BIN);
        RECT area = Rect(window, BOOK_OBJ_SECTIONAREA);
        EXPECT_EQ(tools.left, 3);
        EXPECT_EQ(tools.top, 3);
        EXPECT_EQ(clip.top, tools.bottom + 2);
        EXPECT_EQ(launch.top, clip.bottom + 2);
        EXPECT_EQ(clock.top, launch.bottom + 2);
        EXPECT_EQ(clock.right - clock.left, launch.right - launch.left);
        EXPECT_EQ(today.top, clock.bottom + 2);
        EXPECT_EQ((today.right - today.left) % 2, 1);
        EXPECT_EQ(bin.bottom, strip.bottom - 2);
        EXPECT_EQ(area.top, today.bottom + 3);
        EXPECT_EQ(area.bottom, bin.top - 3);
        EXPECT_EQ(strip.right, std::max({tools.right, clip.right, launch.right}));
        // Adjacent tools share their border pixel.
        RECT pointer = Rect(window, BOOK_OBJ_POINTERTOOL), magnet = Rect(window, BOOK_OBJ_MAGNETTOOL);
        RECT anchor = Rect(window, BOOK_OBJ_ANCHORTOOL), axe = Rect(window, BOOK_OBJ_AXETOOL);
        EXPECT_EQ(magnet.left, pointer.right);
        EXPECT_EQ(anchor.top, magnet.bottom);
        EXPECT_EQ(axe.left, anchor.right);

        // No section takes the pages: the book hides them until their
        // close events.
        for (uint32_t id : {BOOK_OBJ_LEFTPAGE, BOOK_OBJ_RIGHTPAGE})
            EXPECT_TRUE(PumpObjectAttributes(PumpGetObjectFromID(window, id))->flags & OBJ_HIDDEN) << std::hex << id;
        PumpRaiseObjectEvent(window, BE_CLOSELEFTPAGE, 0, 0, nullptr, nullptr);
        EXPECT_FALSE(PumpObjectAttributes(PumpGetObjectFromID(window, BOOK_OBJ_LEFTPAGE))->flags & OBJ_HIDDEN);
        EXPECT_TRUE(PumpObjectAttributes(PumpGetObjectFromID(window, BOOK_OBJ_RIGHTPAGE))->flags & OBJ_HIDDEN);

        // A strip too short for the section area has none.
        RECT shortStrip{0, 0, 0, 200};
        ASSERT_TRUE(Book_LayoutToolbar(window, PumpGetObjectFromID(window, BOOK_OBJ_TOOLSTRIP), &shortStrip));
        EXPECT_EQ(PumpGetObjectFromID(window, BOOK_OBJ_SECTIONAREA), nullptr);
        EXPECT_EQ(Rect(window, BOOK_OBJ_BIN).bottom, 198);
        EXPECT_EQ(shortStrip.right, strip.right);
        checked = true;
    });
    EXPECT_TRUE(checked);
    PlClearError();
}

} // namespace
