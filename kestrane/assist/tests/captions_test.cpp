// The caption controls: a framed text keeps its text and user value; a
// button text is selected by a click, one per parent at a time, and tells
// its parent what happened. The transparent-bitmap window takes its
// bitmap's size and leaves the parent's drawing behind its transparent
// pixels.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "kestrane/assist/captions.h"
#include "kestrane/assist/transbitmap.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "platform/gdi/gdi.h"
#include "platform/user/icon.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

using winmgr_test::ProgramTest;

// What the parent heard: (message, wParam).
std::vector<std::pair<UINT, WPARAM>> &Heard() {
    static std::vector<std::pair<UINT, WPARAM>> heard;
    return heard;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgButtonTextNotify || (message == WM_COMMAND && LOWORD(wParam) >= kFirstSlotId))
        Heard().emplace_back(message, wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

class CaptionsTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Start({});
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "CaptionsTestParent";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, "CaptionsTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
        ASSERT_TRUE(parent_);
        Heard().clear();
    }
    void TearDown() override {
        DestroyWindow(parent_);
        ProgramTest::TearDown();
    }
    HWND Slot(int id, int x) {
        return CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, x, 10, 80, 20, parent_, HMENU(uintptr_t(id)),
                               HINSTANCE(), nullptr);
    }
    // Clicks at x (apart from the click before, so that no two make a
    // double click).
    void ClickOn(HWND h, int x) {
        testkit::Click(h, x, 10);
        testkit::PumpUntilIdle();
    }

    HWND parent_{};
};

TEST_F(CaptionsTest, FramedTextKeepsItsTextAndUserValue) {
    AFramedText text(7);
    ASSERT_TRUE(text.SubclassWindow(Slot(kFirstSlotId, 0)));
    SetWindowTextA(text, "Street and number");
    char buffer[7] = "";
    EXPECT_EQ(SendMessageA(text, WM_GETTEXT, sizeof buffer, LPARAM(buffer)), 6);
    EXPECT_STREQ(buffer, "Street");
    EXPECT_EQ(SendMessageA(text, WM_GETTEXTLENGTH, 0, 0), 17);
    EXPECT_EQ(SendMessageA(text, kMsgGetUserValue, 0, 0), 7);
    SendMessageA(text, kMsgSetUserValue, 0, 9);
    EXPECT_EQ(SendMessageA(text, kMsgGetUserValue, 0, 0), 9);
}

TEST_F(CaptionsTest, OneButtonTextPerParentIsSelected) {
    AButtonText first, second;
    ASSERT_TRUE(first.SubclassWindow(Slot(kFirstSlotId, 0)));
    ASSERT_TRUE(second.SubclassWindow(Slot(kFirstSlotId + 1, 100)));
    const WPARAM firstId = WPARAM(kFirstSlotId), secondId = WPARAM(kFirstSlotId + 1);
    using Heard_ = std::vector<std::pair<UINT, WPARAM>>;

    ClickOn(first, 10);
    EXPECT_TRUE(first.IsSelected());
    EXPECT_EQ(Heard(), (Heard_{{kMsgButtonTextNotify, MAKEWPARAM(firstId, kButtonSelected)},
                               {WM_COMMAND, MAKEWPARAM(firstId, kButtonSelected)},
                               {kMsgButtonTextNotify, MAKEWPARAM(firstId, kButtonClicked)}}));

    // Again: no deselection and no second selection, only the click.
    Heard().clear();
    ClickOn(first, 60);
    EXPECT_TRUE(first.IsSelected());
    EXPECT_EQ(Heard(), (Heard_{{kMsgButtonTextNotify, MAKEWPARAM(firstId, kButtonClicked)}}));

    // The second takes the selection from the first.
    Heard().clear();
    ClickOn(second, 10);
    EXPECT_FALSE(first.IsSelected());
    EXPECT_TRUE(second.IsSelected());
    ASSERT_GE(Heard().size(), 2u);
    EXPECT_EQ(Heard()[0], (std::pair<UINT, WPARAM>{kMsgButtonTextNotify, MAKEWPARAM(firstId, kButtonDeselected)}));
    EXPECT_EQ(Heard().back(), (std::pair<UINT, WPARAM>{kMsgButtonTextNotify, MAKEWPARAM(secondId, kButtonClicked)}));
    bool secondSelected = false;
    for (const auto &h : Heard())
        secondSelected =
            secondSelected || h == std::pair<UINT, WPARAM>{kMsgButtonTextNotify, MAKEWPARAM(secondId, kButtonSelected)};
    EXPECT_TRUE(secondSelected);
    EXPECT_EQ(SendMessageA(second, kMsgGetSelection, 0, 0), 1);
    EXPECT_EQ(SendMessageA(first, kMsgGetSelection, 0, 0), 0);

    // A double click tells its parent so.
    Heard().clear();
    testkit::DoubleClick(second, 30, 10);
    testkit::PumpUntilIdle();
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard().back(),
              (std::pair<UINT, WPARAM>{kMsgButtonTextNotify, MAKEWPARAM(secondId, kButtonDoubleClicked)}));
}

// The sort-direction strip of the language module over a green parent: the
// window takes the strip's size; where the strip has its top left pixel's
// colour the green stays, elsewhere the strip's pixels show. An unknown
// bitmap shows nothing.
TEST_F(CaptionsTest, ATransparentBitmapShowsOnlyItsOpaquePixels) {
    HBITMAP strip = LoadBitmapA(AppState().languageModule, MAKEINTRESOURCEA(IDB_SORT_ORDER));
    ASSERT_TRUE(strip);
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(strip, sizeof info, &info));
    HDC source = CreateCompatibleDC(HDC());
    HGDIOBJ kept = SelectObject(source, strip);
    const COLORREF clear = GetPixel(source, 0, 0);

    ATransBitmap picture;
    ASSERT_TRUE(picture.CreateTransBitmap(parent_, RECT{20, 20, 30, 30}, 275));
    EXPECT_EQ(GetDlgCtrlID(picture.Window()), 275);
    picture.SetBitmap(IDB_SORT_ORDER);
    RECT placed{};
    picture.GetRect(&placed);
    EXPECT_EQ(placed.right - placed.left, info.bmWidth);
    EXPECT_EQ(placed.bottom - placed.top, info.bmHeight);

    const COLORREF green = RGB(0, 255, 0);
    auto paintOnGreen = [&] {
        HDC parent = GetDC(parent_);
        HBRUSH brush = CreateSolidBrush(green);
        RECT all{0, 0, 300, 100};
        FillRect(parent, &all, brush);
        DeleteObject(brush);
        ReleaseDC(parent_, parent);
        picture.Invalidate(true);
        UpdateWindow(picture.Window());
    };
    paintOnGreen();
    HDC shown = GetDC(picture.Window());
    int opaque = 0, wrong = 0;
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            const COLORREF want = GetPixel(source, x, y) == clear ? green : GetPixel(source, x, y);
            opaque += want != green;
            wrong += (GetPixel(shown, x, y) & 0xFFFFFF) != want;
        }
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(wrong, 0);
    ReleaseDC(picture.Window(), shown);

    picture.SetBitmap(1); // no such bitmap
    paintOnGreen();
    shown = GetDC(picture.Window());
    int drawn = 0;
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            drawn += (GetPixel(shown, x, y) & 0xFFFFFF) != green;
    EXPECT_EQ(drawn, 0);
    ReleaseDC(picture.Window(), shown);
    picture.Destroy();
    EXPECT_FALSE(picture.Window());
    SelectObject(source, kept);
    DeleteDC(source);
    DeleteObject(strip);
}

} // namespace
