// The panel grouping dialog: opening on a field-change record without a
// field (the table's first field selected, radio 103), typing a count
// switching to every N records, trailing placement with alignment 112
// storing 0x0200, a zero count kept open with its message, kind 4 taking
// the given table, Cancel leaving the record alone; its two static texts
// drawn in black whatever the system's text colour, and the colour kinds
// controls can be given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/chrome/panel_grouping.h"
#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/chrome/window_colours.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

using namespace records_test;

std::vector<std::string> g_texts;

class PanelGroupingTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        g_texts.clear();
        MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
            g_texts.push_back(text ? text : "");
            return IDOK;
        };
    }
    void TearDown() override {
        MessageHooks() = ShellMessageHooks{};
        testkit::ClearResponses();
        LanguageRecordsTest::TearDown();
    }
    static bool On(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
};

TEST_F(PanelGroupingTest, AFieldChangeWithoutAFieldStartsOnTheFirstFieldAndTypingCountsRecords) {
    PanelGroupingRecord record{kPanelGroupOnChange, 0xAAAAAAAAu};
    int32_t selected = -1;
    bool onChange = false, everyN = false;
    testkit::Respond("look, then type a count", [&] {
        HWND d = testkit::ActiveDialog();
        HWND list = GetDlgItem(d, 132);
        selected = int32_t(SendMessageA(list, LB_GETITEMDATA, WPARAM(SendMessageA(list, LB_GETCURSEL, 0, 0)), 0));
        onChange = On(d, 103);
        SetFocus(GetDlgItem(d, 105));
        SendDlgItemMessageA(d, 105, EM_SETSEL, 0, -1);
        testkit::TypeText("3");
    });
    testkit::Respond("trailing, 112, OK", [&] {
        HWND d = testkit::ActiveDialog();
        everyN = On(d, 102);
        CheckRadioButton(d, 115, 116, 116);
        CheckRadioButton(d, 111, 113, 112);
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(RunPanelGroupingDialog(&record, kCustomers), 1);
    EXPECT_EQ(selected, int32_t(kCustId));
    EXPECT_TRUE(onChange);
    EXPECT_TRUE(everyN) << "typing the count checks 102";
    EXPECT_EQ(record.flags & kPanelGroupKindMask, kPanelGroupEveryN);
    EXPECT_EQ(record.value, 3u);
    EXPECT_EQ(record.flags & kPanelGroupAlignMask, kPanelGroupAlignTrailing);
    EXPECT_TRUE(record.flags & kPanelGroupTrailing);
}

TEST_F(PanelGroupingTest, AZeroCountKeepsTheDialogAndKindFourTakesTheTable) {
    PanelGroupingRecord record{uint16_t(kPanelGroupEveryN | kPanelGroupAlign111), 0};
    bool stillOpen = false;
    testkit::Respond("OK with 0", [&] { PostMessageA(testkit::ActiveDialog(), WM_COMMAND, IDOK, 0); });
    testkit::Respond("all records, OK", [&] {
        HWND d = testkit::ActiveDialog();
        stillOpen = d && GetDlgItem(d, 105);
        CheckRadioButton(d, 102, 104, 104);
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(RunPanelGroupingDialog(&record, kOrders), 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(record.flags & kPanelGroupKindMask, kPanelGroupAll);
    EXPECT_EQ(record.value, uint32_t(kOrders));
    EXPECT_EQ(record.flags & kPanelGroupAlignMask, kPanelGroupAlign111);
    EXPECT_FALSE(record.flags & kPanelGroupTrailing);

    PanelGroupingRecord kept{uint16_t(kPanelGroupOnChange | kPanelGroupAlign113), kOrderItem};
    TableID shown = 0;
    testkit::Respond("Cancel", [&] {
        HWND d = testkit::ActiveDialog();
        HWND combo = GetDlgItem(d, 106);
        shown = TableID(
            uint32_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(SendMessageA(combo, CB_GETCURSEL, 0, 0)), 0)) >> 16);
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(RunPanelGroupingDialog(&kept, kCustomers), 0);
    EXPECT_EQ(shown, kOrders) << "the table of the record's field";
    EXPECT_EQ(kept.value, kOrderItem);
    EXPECT_EQ(kept.flags, uint16_t(kPanelGroupOnChange | kPanelGroupAlign113));
}

// The text colour a control of the dialog is drawn with.
COLORREF StaticTextColour(HWND dialog, int id) {
    HDC dc = CreateCompatibleDC(HDC());
    SetTextColor(dc, RGB(1, 2, 3));
    SendMessageA(dialog, WM_CTLCOLORSTATIC, WPARAM(dc.Value()), LPARAM(GetDlgItem(dialog, id).Value()));
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
}

TEST_F(PanelGroupingTest, TheStaticTextsAreBlackWhateverTheSystemTextColour) {
    const INT element = COLOR_WINDOWTEXT;
    const COLORREF before = GetSysColor(COLOR_WINDOWTEXT), blue = RGB(0, 0, 255);
    SetSysColors(1, &element, &blue);
    COLORREF first = 0, second = 0, radio = 0;
    testkit::Respond("look, Cancel", [&] {
        HWND d = testkit::ActiveDialog();
        first = StaticTextColour(d, 130);
        second = StaticTextColour(d, 131);
        radio = StaticTextColour(d, 102);
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    PanelGroupingRecord record{kPanelGroupAll, 0};
    EXPECT_EQ(RunPanelGroupingDialog(&record, kCustomers), 0);
    SetSysColors(1, &element, &before);
    EXPECT_EQ(first, RGB(0, 0, 0));
    EXPECT_EQ(second, RGB(0, 0, 0));
    EXPECT_EQ(radio, blue) << "the other controls keep the system's colour";
}

// Each kind's colour as text or background; a control given none keeps the
// default answer (0).
TEST_F(PanelGroupingTest, ColourKindsGiveTextAndBackgroundColours) {
    struct Case {
        int kind;
        COLORREF colour;
    };
    const Case cases[] = {{0, RGB(128, 128, 128)}, {1, RGB(255, 255, 0)}, {2, RGB(0, 0, 0)},
                          {3, RGB(255, 255, 255)}, {4, RGB(255, 0, 0)},   {-1, RGB(255, 0, 0)}};
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 40, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(parent);
    HDC dc = CreateCompatibleDC(HDC());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ColourOfKind(c.kind), c.colour);
        HWND control = CreateWindowExA(0, "STATIC", "x", WS_CHILD, 0, 0, 40, 10, parent, HMENU(), HINSTANCE(), nullptr);
        const WPARAM w = WPARAM(dc.Value());
        const LPARAM l = LPARAM(control.Value());
        EXPECT_EQ(AnswerWindowColour(WM_CTLCOLORSTATIC, w, l), 0);
        SetWindowColorIndex(control, c.kind, false);
        SetTextColor(dc, RGB(1, 2, 3));
        EXPECT_NE(AnswerWindowColour(WM_CTLCOLORSTATIC, w, l), 0);
        EXPECT_EQ(GetTextColor(dc), c.colour);
        SetWindowColorIndex(control, c.kind, true);
        SetBkColor(dc, RGB(1, 2, 3));
        const INT_PTR brush = AnswerWindowColour(WM_CTLCOLORSTATIC, w, l);
        EXPECT_EQ(GetBkColor(dc), c.colour);
        EXPECT_EQ(AnswerWindowColour(WM_COMMAND, w, l), 0) << "no colour message";
        RECT one{0, 0, 1, 1};
        HDC screen = GetDC(HWND());
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1); // in colour
        ReleaseDC(HWND(), screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        FillRect(dc, &one, HBRUSH::FromValue(uint32_t(brush)));
        EXPECT_EQ(GetPixel(dc, 0, 0), c.colour) << "the brush answered";
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DestroyWindow(control);
    }
    DeleteDC(dc);
    DestroyWindow(parent);
}

} // namespace
