// Field edit windows: the field's length with its message, a replaced
// selection, the hand-over of Tab and Enter, and the decimals of numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/formview/fieldeditwnd.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/shell/resources.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace {

std::vector<std::string> g_boxes;
std::vector<WPARAM> g_handed;

LRESULT CALLBACK DialogLike(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        g_handed.push_back(wParam);
        return 7;
    }
    return DefWindowProcA(w, message, wParam, lParam);
}

class FieldEditWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        ASSERT_TRUE(CreatePropertyAtoms());
        ASSERT_TRUE(RegisterFieldEditClasses(HINSTANCE()));
        g_boxes.clear();
        g_handed.clear();
        MessageHooks() = ShellMessageHooks{};
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_boxes.push_back(text ? text : "");
            return IDOK;
        };
        parent_ = CreateWindowExA(0, "Static", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, HWND(), HMENU(), HINSTANCE(),
                                  nullptr);
        ASSERT_TRUE(parent_);
    }
    void TearDown() override {
        DestroyWindow(parent_);
        MessageHooks() = ShellMessageHooks{};
        DestroyPropertyAtoms();
        FreeLanguageModule();
    }
    HWND Field(const char *text, uint32_t limit) {
        HWND w = CreateWindowExA(0, "FSFld", text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 20, parent_,
                                 HMENU::FromValue(11111), HINSTANCE(), nullptr);
        EXPECT_TRUE(w);
        if (limit)
            SetFieldEditKey(w, kFieldEditKeyMaxLength, limit);
        return w;
    }
    static std::string Text(HWND w) {
        char buffer[64] = {};
        GetWindowTextA(w, buffer, sizeof buffer);
        return buffer;
    }
    HWND parent_;
};

TEST_F(FieldEditWindowTest, TypingPastTheLengthBeepsTwiceThenNamesTheLimit) {
    HWND w = Field("abcde", 5);
    SendMessageA(w, EM_SETSEL, 5, 5);
    UINT type = 0;
    const int before = KstUserBeeps(&type);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SendMessageA(w, WM_CHAR, 'x', 1), 1);
    EXPECT_EQ(KstUserBeeps(&type), before + 2);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("5"), std::string::npos) << g_boxes[0];
    EXPECT_EQ(Text(w), "abcde");

    // A selection is replaced without a message; Backspace always passes.
    SendMessageA(w, EM_SETSEL, 0, 2);
    SendMessageA(w, WM_CHAR, 'y', 1);
    EXPECT_EQ(Text(w), "ycde");
    SendMessageA(w, WM_CHAR, '\b', 1);
    EXPECT_EQ(Text(w), "cde");
    EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(FieldEditWindowTest, TabAndEnterGoToTheDialogAboveAndNotIntoTheText) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DialogLike;
    wc.lpszClassName = "#32770";
    RegisterClassA(&wc);
    HWND dialog = CreateWindowExA(0, "#32770", "", WS_POPUP, 0, 0, 300, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(IsDialogWindow(dialog));
    HWND w = CreateWindowExA(0, "FSFld", "ab", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 200, 20, dialog, HMENU(), HINSTANCE(),
                             nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(SendMessageA(w, WM_CHAR, '\t', 1), 7);
    EXPECT_EQ(SendMessageA(w, WM_CHAR, '\r', 1), 7);
    EXPECT_EQ(Text(w), "ab");
    EXPECT_EQ(g_handed, (std::vector<WPARAM>{'\t', '\r'}));
    DestroyWindow(dialog);
}

TEST_F(FieldEditWindowTest, TheSelectionComesBackWithTheFocus) {
    HWND w = Field("kestrel", 0);
    HWND other = Field("", 0);
    SetFocus(w);
    SendMessageA(w, EM_SETSEL, 2, 4);
    SetFocus(other);
    SendMessageA(w, EM_SETSEL, 0, 0);
    SetFocus(w);
    DWORD a = 0, b = 0;
    SendMessageA(w, EM_GETSEL, WPARAM(&a), LPARAM(&b));
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 4u);
}

LRESULT CALLBACK FillingParent(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLOREDIT)
        if (HBRUSH fill = FieldEditFillBrush(HWND::FromValue(uint32_t(lParam)), HDC::FromValue(uint32_t(wParam))))
            return LRESULT(fill.Value());
    return DefWindowProcA(w, message, wParam, lParam);
}

TEST_F(FieldEditWindowTest, TheFillColourPaintsTheBackgroundUntilNone) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FillingParent;
    wc.lpszClassName = "FillingParent";
    RegisterClassA(&wc);
    HWND parent = CreateWindowExA(0, "FillingParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 100, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(parent);
    HWND w = CreateWindowExA(0, "FSFld", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 200, 20, parent, HMENU(),
                             HINSTANCE(), nullptr);
    ASSERT_TRUE(w);
    auto backgroundAfter = [&](uint32_t colour) {
        SendMessageA(w, kMsgFieldEditFillColour, WPARAM(colour), 0);
        UpdateWindow(parent);
        HDC dc = GetDC(w);
        const COLORREF c = GetPixel(dc, 150, 10);
        ReleaseDC(w, dc);
        return c;
    };
    // The palette-relative mark is dropped; a colour marked none gives the
    // window colour back.
    EXPECT_EQ(backgroundAfter(0x020000C0), COLORREF(0x0000C0));
    EXPECT_EQ(backgroundAfter(0x00C08000), COLORREF(0xC08000));
    EXPECT_EQ(backgroundAfter(0xFF000000), GetSysColor(COLOR_WINDOW));
    EXPECT_FALSE(FieldEditFillBrush(w, HDC()));
    EXPECT_FALSE(FieldEditFillBrush(HWND(), HDC()));
    DestroyWindow(parent);
}

} // namespace
