// The format detail dialog over a stand-in of the hidden display-format
// dialog holding a 12-hour time format: what it shows, the clock switched,
// a suffix typed, and Cancel putting everything back.
#include <string>

#include "kestrane/palette/format_detail.h"
#include "kestrane/palette/tests/palette_fixture.h"
#include "kestrane/shell/resources.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"

using namespace palette_fixture;

namespace {

class FormatDetailTest : public PaletteTest {
  protected:
    void SetUp() override {
        PaletteTest::SetUp();
        ASSERT_TRUE(EnsurePaletteState());
        hidden_ = CreateWindowExA(0, "PaletteTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
        for (int id = 101; id <= 106; ++id)
            Control("BUTTON", id, BS_AUTORADIOBUTTON);
        Control("BUTTON", 110, BS_AUTORADIOBUTTON);
        Control("BUTTON", 111, BS_AUTORADIOBUTTON);
        for (int id : {112, 113, 118, 152})
            Control("EDIT", id, 0);
        Control("STATIC", 116, 0);
        CheckDlgButton(hidden_, 103, BST_CHECKED);
        CheckDlgButton(hidden_, 111, BST_CHECKED);
        SetDlgItemTextA(hidden_, 112, "am");
        SetDlgItemTextA(hidden_, 113, "pm");
        SetDlgItemTextA(hidden_, 118, ":");
        SetDlgItemTextA(hidden_, 116, "4:05 pm");
        PaletteStateBlock()->formatDialog = hidden_;
    }
    void TearDown() override {
        PaletteStateBlock()->formatDialog = HWND();
        if (IsWindow(detail_))
            DestroyWindow(detail_);
        DestroyWindow(hidden_);
        PaletteTest::TearDown();
    }
    void Control(const char *cls, int id, DWORD style) {
        CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 12, hidden_,
                        HMENU::FromValue(uint32_t(id)), HINSTANCE(), nullptr);
    }
    void Open() {
        detail_ = CreateDialogParamA(HINSTANCE::FromValue(AppState().languageModule.Value()),
                                     MAKEINTRESOURCEA(kFormatDetailDialog), frame_, FormatDetailDialogProc, 0);
        ASSERT_TRUE(detail_);
    }
    bool Shown(int id) { return (GetWindowLongA(GetDlgItem(detail_, id), GWL_STYLE) & WS_VISIBLE) != 0; }
    static std::string Text(HWND dialog, int id) {
        char text[64] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }

    HWND hidden_, detail_;
};

} // namespace

TEST_F(FormatDetailTest, TheClockSuffixesAndCancel) {
    Open();
    // 12-hour: both suffixes with their labels, the separator, the sample.
    EXPECT_TRUE(Shown(112));
    EXPECT_TRUE(Shown(113));
    EXPECT_FALSE(Shown(152));
    EXPECT_EQ(Text(detail_, 112), "am");
    EXPECT_EQ(Text(detail_, 113), "pm");
    EXPECT_EQ(Text(detail_, 159), "AM Suffix");
    EXPECT_EQ(Text(detail_, 160), "PM Suffix");
    EXPECT_EQ(Text(detail_, 118), ":");
    EXPECT_EQ(Text(detail_, 116), "4:05 pm");
    // 24-hour: the second suffix goes and the first is relabelled.
    EXPECT_EQ(FormatDetailCommand(detail_, 110, HWND(), 0), 0);
    EXPECT_EQ(IsDlgButtonChecked(hidden_, 110), BST_CHECKED);
    EXPECT_FALSE(Shown(113));
    EXPECT_FALSE(Shown(160));
    EXPECT_EQ(Text(detail_, 159), "24H Suffix");
    // A suffix and a separator typed reach the hidden dialog at once.
    SetDlgItemTextA(detail_, 112, " h");
    FormatDetailCommand(detail_, 112, HWND(), EN_CHANGE);
    SetDlgItemTextA(detail_, 118, ".");
    FormatDetailCommand(detail_, 118, HWND(), EN_CHANGE);
    EXPECT_EQ(Text(hidden_, 112), " h");
    EXPECT_EQ(Text(hidden_, 118), ".");
    // Cancel: the clock, both suffixes and the separator as they were.
    EXPECT_EQ(FormatDetailCommand(detail_, IDCANCEL, HWND(), 0), 1);
    EXPECT_EQ(IsDlgButtonChecked(hidden_, 111), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(hidden_, 110), BST_UNCHECKED);
    EXPECT_EQ(Text(hidden_, 112), "am");
    EXPECT_EQ(Text(hidden_, 113), "pm");
    EXPECT_EQ(Text(hidden_, 118), ":");
    EXPECT_EQ(IsDlgButtonChecked(hidden_, 103), BST_CHECKED);
}

TEST_F(FormatDetailTest, OtherKindsEditTheFormatCode) {
    CheckDlgButton(hidden_, 103, BST_UNCHECKED);
    CheckDlgButton(hidden_, 104, BST_CHECKED);
    SetDlgItemTextA(hidden_, 152, "#,##0.00");
    Open();
    EXPECT_TRUE(Shown(152));
    EXPECT_FALSE(Shown(110));
    EXPECT_FALSE(Shown(112));
    EXPECT_EQ(Text(detail_, 152), "#,##0.00");
    SetDlgItemTextA(detail_, 152, "0.0");
    FormatDetailCommand(detail_, 152, HWND(), EN_CHANGE);
    EXPECT_EQ(Text(hidden_, 152), "0.0");
    FormatDetailCommand(detail_, IDCANCEL, HWND(), 0);
    EXPECT_EQ(Text(hidden_, 152), "#,##0.00");
    EXPECT_EQ(IsDlgButtonChecked(hidden_, 104), BST_CHECKED);
}

// The dialog answers the help context of the hidden dialog's kind and is
// brought to the top when it is activated.
TEST_F(FormatDetailTest, HelpContextFollowsTheHiddenDialogsKind) {
    Open();
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(detail_, GWLP_WNDPROC)), FormatDetailSubclassProc);
    struct Case {
        int checked; // 0: none
        LRESULT context;
    };
    for (const Case &c : {Case{103, 1103}, Case{106, 1106}, Case{101, 1101}, Case{0, 1000}}) {
        for (int id = 101; id <= 106; ++id)
            CheckDlgButton(hidden_, id, id == c.checked ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(SendMessageA(detail_, 1997, 0, 0), c.context) << c.checked;
    }
    // Opened again for a clock change: still one procedure in front.
    InitFormatDetailDialog(detail_);
    EXPECT_EQ(SendMessageA(detail_, 1997, 0, 0), 1000);
    HWND other = CreateWindowExA(0, "PaletteTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_NE(GetWindow(detail_, GW_HWNDPREV), HWND());
    SendMessageA(detail_, WM_NCACTIVATE, 1, 0);
    EXPECT_EQ(GetWindow(detail_, GW_HWNDPREV), HWND()) << "on top";
    EXPECT_EQ(Text(detail_, 118), ":") << "the previous procedure still runs the dialog";
    DestroyWindow(other);
}
