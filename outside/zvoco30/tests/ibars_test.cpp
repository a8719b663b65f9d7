// The page control, tool bars, pop-up menus, the clipboard and the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "outside/zvoco30/ibars.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/clipboard.h"
#include "platform/user/user.h"

namespace {

struct Recorder : IHandler {
    std::vector<std::pair<UINT, WPARAM>> seen;
    UINT take = 0; // a message this handler answers as handled
    bool dispatchHandlerEvent(IEvent &e) override {
        if (e.message == IWM_PAGE_SELECTED || e.message == IWM_TOOL_DOUBLE_CLICK || e.message == IWM_TOOLBAR_LOCATION ||
            e.message == WM_COMMAND || e.message == WM_INITMENUPOPUP)
            seen.push_back({e.message, e.wParam});
        return take != 0 && e.message == take;
    }
};

IFrameWindow *MakeFrame() {
    auto *f = new IFrameWindow(100, HWND(), IRectangle{100, 100, 500, 400}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, "F");
    testkit::PumpUntilIdle();
    return f;
}

TEST(Zvoco30Pages, TabsTurnPagesAndTellTheHandlers) {
    std::unique_ptr<IFrameWindow> frame(MakeFrame());
    IPageControl pages(0x8008, frame.get(), IRectangle{0, 0, 400, 300});
    frame->setClient(&pages);
    IPlainWindow a(1, &pages, IRectangle{}), b(2, &pages, IRectangle{}), c(3, &pages, IRectangle{});
    Recorder rec;
    rec.handleEventsFor(&pages);
    const uint32_t ia = pages.addLastPage(&a, "First", ""), ib = pages.addLastPage(&b, "Second", "");
    const uint32_t ic = pages.addLastPage(&c, "Third", "");
    EXPECT_EQ(pages.addLastPage(frame.get(), "x", ""), 0u); // not a child of the control
    EXPECT_EQ(pages.topPage(), 0u);
    pages.turnToPage(ia);
    EXPECT_EQ(pages.topPage(), ia);
    EXPECT_EQ(pages.nextPage(ia), ib);
    EXPECT_EQ(pages.previousPage(ia), 0u);
    EXPECT_EQ(pages.lastPage(), ic);
    // A click on the second tab.
    testkit::PumpUntilIdle();
    const RECT tab = pages.tabRect(ib);
    testkit::Click(pages.handle(), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    testkit::PumpUntilIdle();
    EXPECT_EQ(pages.topPage(), ib);
    EXPECT_TRUE(b.isVisible());
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(b.rect(), (IRectangle{0, 0, pages.clientWidth(), pages.clientHeight() - IPageControl::kTabHeight}));
    ASSERT_EQ(rec.seen.size(), 2u);
    EXPECT_EQ(rec.seen[1], (std::pair<UINT, WPARAM>{IWM_PAGE_SELECTED, ib}));
    // Removing the top page brings the one after it forward.
    pages.removePage(ib);
    EXPECT_EQ(pages.topPage(), ic);
    pages.removePage(ic);
    EXPECT_EQ(pages.topPage(), ia);
    pages.setTabText(ia, "Renamed");
    EXPECT_EQ(pages.tabText(ia), "Renamed");
    rec.stopHandlingEventsFor(&pages);
}

TEST(Zvoco30ToolBar, LatchingCommandsDoubleClicksAndDocking) {
    std::unique_ptr<IFrameWindow> frame(MakeFrame());
    IPlainWindow client(1, frame.get(), IRectangle{});
    frame->setClient(&client);
    Recorder at_frame;
    at_frame.handleEventsFor(frame.get());
    IToolBar bar(0, frame.get());
    EXPECT_EQ(bar.location(), IToolBar::hidden);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(bar.addAsLast({8201, HBITMAP(), HICON(), "", true, false, false}));
    EXPECT_TRUE(bar.addAsLast({8202, HBITMAP(), HICON(), "Command", true, false, false}));
    EXPECT_TRUE(bar.addAsLast({7001, HBITMAP(), HICON(), "Save", false, true, false}));
    EXPECT_FALSE(bar.addAsLast({8202, HBITMAP(), HICON(), "again", true, false, false}));
    EXPECT_FALSE(bar.addAsLast({0, HBITMAP(), HICON(), "none", true, false, false}));
    EXPECT_TRUE(bar.latch(8201));
    EXPECT_EQ(bar.latchedId(), 8201);
    EXPECT_FALSE(bar.latch(7001));

    // Docked above the client: the client gives up the bar's height.
    bar.setLocation(IToolBar::aboveClient);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(bar.isVisible());
    const int32_t full = frame->clientHeight();
    EXPECT_EQ(client.rect().height(), full - IToolBar::kButtonSize);
    // A click on the second tool latches it; its command reaches the frame.
    Recorder at_bar;
    at_bar.handleEventsFor(&bar);
    RECT r = bar.buttonRect(8202);
    testkit::Click(bar.handle(), r.left + 3, r.top + 3);
    testkit::PumpUntilIdle();
    EXPECT_EQ(bar.latchedId(), 8202);
    ASSERT_FALSE(at_frame.seen.empty());
    EXPECT_EQ(at_frame.seen.back(), (std::pair<UINT, WPARAM>{WM_COMMAND, 8202}));
    // Pressing the latched tool again sends nothing.
    const size_t before = at_frame.seen.size();
    bar.press(8202);
    EXPECT_EQ(at_frame.seen.size(), before);
    // A command the bar's handler takes stays with the bar.
    at_bar.take = WM_COMMAND;
    bar.press(7001);
    EXPECT_EQ(at_frame.seen.size(), before);
    // A double click.
    r = bar.buttonRect(8201);
    testkit::DoubleClick(bar.handle(), r.left + 3, r.top + 3);
    testkit::PumpUntilIdle();
    EXPECT_NE(std::find(at_bar.seen.begin(), at_bar.seen.end(), std::pair<UINT, WPARAM>{IWM_TOOL_DOUBLE_CLICK, 8201}),
              at_bar.seen.end());
    // The group start leaves a gap.
    EXPECT_EQ(bar.buttonRect(7001).left, 2 * IToolBar::kButtonSize + IToolBar::kGroupGap);

    // Floating: the client has the whole area again; the bar sits in its
    // own frame at the floating position.
    bar.setFloatingPosition(IPoint{300, 200});
    bar.setLocation(IToolBar::floating);
    testkit::PumpUntilIdle();
    EXPECT_EQ(client.rect().height(), full);
    ASSERT_NE(bar.floatingFrame(), nullptr);
    EXPECT_TRUE(bar.floatingFrame()->isVisible());
    EXPECT_EQ(bar.floatingFrame()->rect().x1, 300);
    EXPECT_EQ(bar.floatingFrame()->rect().y1, 200);
    EXPECT_EQ(at_bar.seen.back(), (std::pair<UINT, WPARAM>{IWM_TOOLBAR_LOCATION, IToolBar::floating}));
    bar.setLocation(IToolBar::hidden);
    EXPECT_FALSE(bar.floatingFrame()->isVisible());
    EXPECT_FALSE(bar.isShown());
    EXPECT_TRUE(bar.remove(8202));
    EXPECT_FALSE(bar.remove(8202));
    at_bar.stopHandlingEventsFor(&bar);
    at_frame.stopHandlingEventsFor(frame.get());
}

TEST(Zvoco30ToolBar, AButtonsFlyOverTextComesAfterAPauseAndGoes) {
    testkit::VirtualClock clock;
    std::unique_ptr<IFrameWindow> frame(MakeFrame());
    IToolBar bar(0, frame.get());
    bar.addAsLast({7001, HBITMAP(), HICON(), "Save dialogs", false, false, false});
    bar.addAsLast({7004, HBITMAP(), HICON(), "", false, false, false});
    bar.setLocation(IToolBar::aboveClient);
    testkit::PumpUntilIdle();
    POINT over{4, 4};
    ClientToScreen(bar.handle(), &over);
    testkit::MouseMove(over.x, over.y);
    testkit::PumpUntilIdle();
    EXPECT_EQ(bar.flyOverShown(), "");
    testkit::AdvanceAndPump(clock, IToolBar::kFlyOverDelayMs);
    EXPECT_EQ(bar.flyOverShown(), "Save dialogs");
    // A button without a text shows none; the old one goes.
    testkit::MouseMove(over.x + IToolBar::kButtonSize, over.y);
    testkit::PumpUntilIdle();
    testkit::AdvanceAndPump(clock, IToolBar::kFlyOverDelayMs);
    EXPECT_EQ(bar.flyOverShown(), "");
}

TEST(Zvoco30Menus, APopupMenuTellsItsOwnerAndCarriesItsId) {
    std::unique_ptr<IFrameWindow> frame(MakeFrame());
    Recorder rec;
    rec.handleEventsFor(frame.get());
    {
        IPopupMenu menu(frame.get(), 106);
        menu.addText(7004, "Grid...");
        menu.addSeparator();
        menu.addText(7005, "Close");
        EXPECT_EQ(menu.items(), (std::vector<uint16_t>{7004, 0, 7005}));
        EXPECT_EQ(IPopupMenu::idOfMenu(menu.handle()), 106u);
        IEnableMenuItem(menu.handle(), 7005, false);
        EXPECT_FALSE(IIsMenuItemEnabled(menu.handle(), 7005));
        ICheckMenuItem(menu.handle(), 7004, true);
        EXPECT_TRUE(IIsMenuItemChecked(menu.handle(), 7004));
        ISetMenuItemText(menu.handle(), 7004, "Grid");
        char text[32] = {};
        GetMenuStringA(menu.handle(), 7004, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "Grid");
        EXPECT_TRUE(IIsMenuItemChecked(menu.handle(), 7004));
        testkit::Respond("dismiss the menu", [] { testkit::KeyPress(VK_ESCAPE); });
        menu.show(IPoint{10, 10});
        testkit::PumpUntilIdle();
        const HMENU shown = menu.handle();
        EXPECT_NE(std::find(rec.seen.begin(), rec.seen.end(),
                            std::pair<UINT, WPARAM>{WM_INITMENUPOPUP, static_cast<WPARAM>(shown.Value())}),
                  rec.seen.end());
    }
    rec.stopHandlingEventsFor(frame.get());
}

TEST(Zvoco30Clipboard, PrivateBlocksTextAndBitmapsRoundTrip) {
    std::unique_ptr<IFrameWindow> frame(MakeFrame());
    const uint32_t format = IClipboard::registerFormat("CF_ZVOCOTEST");
    {
        IClipboard clip(frame->handle());
        clip.empty();
        const uint8_t bytes[] = {8, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
        clip.setData(format, bytes, sizeof bytes);
        clip.setText("Drawn");
        HDC screen = GetDC(HWND());
        HBITMAP bm = CreateCompatibleBitmap(screen, 30, 20);
        ReleaseDC(HWND(), screen);
        clip.setBitmap(bm);
        DeleteObject(bm);
    }
    IClipboard clip(frame->handle());
    std::vector<uint8_t> got;
    ASSERT_TRUE(clip.data(format, &got));
    ASSERT_GE(got.size(), 11u);
    EXPECT_EQ(got[0], 8);
    EXPECT_EQ(got[10], 'c');
    EXPECT_EQ(clip.text(), "Drawn");
    EXPECT_TRUE(clip.hasBitmap());
    HBITMAP copy = clip.bitmap();
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(copy, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 30);
    DeleteObject(copy);
    EXPECT_FALSE(clip.data(IClipboard::registerFormat("CF_ZVOCOABSENT"), &got));
}

TEST(Zvoco30Pointer, CaptureConfinementAndMapping) {
    std::unique_ptr<IFrameWindow> frame(MakeFrame());
    IPlainWindow client(1, frame.get(), IRectangle{});
    frame->setClient(&client);
    testkit::PumpUntilIdle();
    // A point of the client maps to the screen and back.
    const IPoint screen = IMapPoint(IPoint{5, 7}, &client, nullptr);
    EXPECT_EQ(IMapPoint(screen, nullptr, &client), (IPoint{5, 7}));
    IMovePointerTo(screen);
    EXPECT_EQ(IPointerPosition(), screen);
    ICapturePointer(&client);
    EXPECT_EQ(IPointerCapture(), &client);
    IConfinePointerTo(&client);
    EXPECT_TRUE(IIsPointerConfined());
    IMovePointerTo(IPoint{0, 0});
    EXPECT_EQ(IMapPoint(IPointerPosition(), nullptr, &client).x, 0);
    IConfinePointerTo(nullptr);
    IReleasePointer();
    EXPECT_FALSE(IIsPointerConfined());
    EXPECT_FALSE(IHasPointerCapture());
}

} // namespace
