// Strings, collections, exceptions, libraries, system values and windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "outside/zvoco30/iwindow.h"
#include "outside/zvoco30/zvoco30.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

TEST(Zvoco30String, OverlayFindLastCutAppend) {
    // The language library's file name from a two-letter code.
    IString name("zsco31en.dll");
    name.overlayWith(IString("DE"), 7, ' ');
    EXPECT_STREQ(name.c_str(), "zsco31DE.dll");
    IString padded("ab");
    padded.overlayWith(IString("x"), 5, '.');
    EXPECT_STREQ(padded.c_str(), "ab..x");
    IString path("C:\\apps/bin\\zvscto31.dll");
    EXPECT_EQ(path.lastIndexOf('\\'), 12u);
    EXPECT_EQ(path.lastIndexOf('#'), 0u);
    path.remove(path.lastIndexOf('\\') + 1);
    path += IString("zsco31en.dll");
    EXPECT_STREQ(path.c_str(), "C:\\apps/bin\\zsco31en.dll");
    IString same("abc");
    same.remove(0).remove(9);
    EXPECT_STREQ(same.c_str(), "abc");
}

TEST(Zvoco30Collections, SequenceAndKeyedSet) {
    ISequence<int> s(100);
    for (int i : {5, 6, 5, 7})
        s.addAsLast(i);
    EXPECT_EQ(s.positionOf(5), 1u);
    EXPECT_EQ(s.removeAll([](int v) { return v == 5; }), 2u);
    ISequence<int>::Cursor c(s);
    std::vector<int> seen;
    for (bool ok = c.setToFirst(); ok; ok = c.setToNext())
        seen.push_back(c.element());
    EXPECT_EQ(seen, (std::vector<int>{6, 7}));
    IKeySortedSet<std::string, int> set;
    EXPECT_TRUE(set.add("b", 2));
    EXPECT_FALSE(set.add("b", 3));
    EXPECT_EQ(*set.elementWithKey("b"), 2);
    EXPECT_EQ(set.elementWithKey("a"), nullptr);
}

TEST(Zvoco30Exceptions, AnInvalidRequestIsCaughtAsAnExceptionAndOwnsItsText) {
    std::string text = "SIGSEGV";
    try {
        IInvalidRequest e(text.c_str(), 2);
        text = "gone";
        throw e;
    } catch (const IException &e) {
        EXPECT_STREQ(e.text(), "SIGSEGV");
        EXPECT_EQ(e.errorId(), 2u);
        EXPECT_STREQ(e.name(), "IInvalidRequest");
    }
}

TEST(Zvoco30Libraries, AMissingLibraryThrowsAndAModuleWithoutAStringThrows) {
    EXPECT_THROW(IDynamicLibrary("zsco31xx.dll"), IAccessError);
    IResourceLibrary none;
    EXPECT_THROW(none.loadString(13100), IException);
    EXPECT_EQ(IApplication::current().userResourceLibrary(), nullptr);
}

TEST(Zvoco30System, ScreenResolutionAndDialogColours) {
    EXPECT_EQ(IDesktop::deviceCapability(LOGPIXELSX), 96);
    EXPECT_NE(IDesktop::drawingHandle(), nullptr);
    EXPECT_EQ(IGUISystemColor(IGUI_COLOR_DIALOG_BACKGROUND), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(IGUISystemColor(IGUI_COLOR_DIALOG_TEXT), GetSysColor(COLOR_BTNTEXT));
}

TEST(Zvoco30Fonts, FacesSizesAndWhatThePlatformChose) {
    std::vector<std::string> faces = IFont::faceNames();
    auto serif = std::find(faces.begin(), faces.end(), "Liberation Serif");
    ASSERT_NE(serif, faces.end());
    EXPECT_EQ(std::count(faces.begin(), faces.end(), "Liberation Serif"), 1); // each family once
    std::vector<int32_t> sizes = IFont::pointSizes("Liberation Serif");
    EXPECT_EQ(sizes.size(), 16u);
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));

    IFont font("Liberation Serif", 10);
    EXPECT_EQ(font.matchNumber(), static_cast<int32_t>(serif - faces.begin()) + 1);
    EXPECT_EQ(font.weightClass(), 4);
    font.setBold(true);
    EXPECT_EQ(font.weightClass(), 7);
    EXPECT_THROW(font.setPointSize(0), IInvalidRequest);
    EXPECT_EQ(font.pointSize(), 10); // kept
    EXPECT_THROW(IFont("Liberation Serif", 2000), IInvalidRequest);
    // A face that is not installed is stood in for: no match number.
    EXPECT_EQ(IFont("No Such Face Here", 10).matchNumber(), 0);
    EXPECT_THROW(font.applyTo(HWND()), IInvalidRequest);
}

// Rectangles are the library's (y up from the bottom of the parent's client
// area, of the screen for a frame); "~" is the mnemonic, "&" literal.
TEST(Zvoco30Windows, CoordinatesTextsAndClicks) {
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    IFrameWindow frame(7, HWND(), IRectangle{20, 30, 320, 230}, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0,
                       "~File && More");
    ASSERT_TRUE(frame.isValid());
    RECT rc{};
    GetWindowRect(frame.handle(), &rc);
    EXPECT_EQ(rc.left, 20);
    EXPECT_EQ(rc.bottom, screen - 30);
    EXPECT_EQ(rc.top, screen - 230);
    EXPECT_EQ(frame.rect(), (IRectangle{20, 30, 320, 230}));
    char text[64] = {};
    GetWindowTextA(frame.handle(), text, sizeof text);
    EXPECT_STREQ(text, "&File &&&& More");
    EXPECT_EQ(frame.text(), "~File && More");
    IPlainWindow client(1, &frame, IRectangle{});
    frame.setClient(&client);
    EXPECT_EQ(client.clientHeight(), frame.clientHeight());
    ICheckBox box(5, &client, IRectangle{10, 10, 110, 34});
    GetWindowRect(box.handle(), &rc);
    POINT top_left{rc.left, rc.top};
    ScreenToClient(client.handle(), &top_left);
    EXPECT_EQ(top_left.y, client.clientHeight() - 34);
    // The box does not check itself; its handlers see the click first and
    // its observers hear of it while notifications are on.
    struct Toggle : IHandler {
        bool dispatchHandlerEvent(IEvent &event) override {
            if (event.message != IWM_BUTTON_CLICK)
                return false;
            auto *b = static_cast<ICheckBox *>(event.window);
            b->setCheckState(b->checkState() ? 0 : 1);
            return true;
        }
    } toggle;
    struct Count : INotificationObserver {
        int clicks = 0, fonts = 0;
        void handleNotification(IWindow &, INotification what) override {
            clicks += what == INotification::buttonClicked;
            fonts += what == INotification::fontChanged;
        }
    } observer;
    toggle.handleEventsFor(&box);
    box.addObserver(&observer);
    box.click();
    EXPECT_EQ(box.checkState(), 1);
    EXPECT_EQ(observer.clicks, 0); // notifications off
    box.enableNotification();
    box.click();
    EXPECT_EQ(box.checkState(), 0);
    EXPECT_EQ(observer.clicks, 1);
    box.setCheckState(2);
    EXPECT_EQ(SendMessageA(box.handle(), BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    // A new font is told once, after the window took it.
    LRESULT font = SendMessageA(box.handle(), WM_GETFONT, 0, 0);
    SendMessageA(box.handle(), WM_SETFONT, WPARAM(font), 1);
    EXPECT_EQ(observer.fonts, 1);
    box.enableNotification(false);
    SendMessageA(box.handle(), WM_SETFONT, WPARAM(font), 1);
    EXPECT_EQ(observer.fonts, 1);
}

// The modal loop runs the platform's messages (the responder acts in it)
// and ends with dismiss's value; the window active before is disabled
// meanwhile.
TEST(Zvoco30Windows, AModalLoopEndsWithDismiss) {
    IFrameWindow owner(1, HWND(), IRectangle{0, 0, 200, 200}, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, "Owner");
    SetActiveWindow(owner.handle());
    IFrameWindow frame(2, HWND(), IRectangle{10, 10, 110, 110}, WS_OVERLAPPED | WS_CAPTION, 0, "Modal");
    bool owner_disabled = false;
    testkit::Respond("dismiss", [&] {
        owner_disabled = !IsWindowEnabled(owner.handle());
        frame.dismiss(0x1234);
    });
    EXPECT_EQ(frame.showModally(), 0x1234);
    EXPECT_TRUE(owner_disabled);
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
    EXPECT_FALSE(frame.isModal());
}

} // namespace
