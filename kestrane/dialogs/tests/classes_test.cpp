// The dialog classes run on one of the program's templates (the OK box),
// and the line-width button.
#include <gtest/gtest.h>

#include "kestrane/dialogs/dialog_classes.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/dialogs/message_box.h"
#include "kestrane/dialogs/small_dialogs.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/propatoms.h"
#include "kestrane/winmgr/app.h"
#include "kestrane/program/program.h"
#include "kestrane/winmgr/startup.h"
#include "kestrane/winmgr/tests/winmgr_fixture.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/user.h"

namespace {

using ClassesTest = winmgr_test::RunningProgramTest;

// A dialog that refuses its first OK.
class Picky : public AModalDialog {
  public:
    Picky() : AModalDialog(IDD_BOX_OK, DefaultDialogProc, HWND()) {}
    BOOL DataExchange(DialogExchange *exchange) override {
        exchanges.push_back(exchange->direction);
        return exchange->direction == 0 || ++oks > 1;
    }
    std::vector<int32_t> exchanges;
    int oks = 0;
};

TEST_F(ClassesTest, OkAsksTheDataExchangeAndCancelAlwaysEnds) {
    Picky picky;
    EXPECT_FALSE(BaseDialog::GetHwnd(nullptr));
    testkit::Respond("OK refused, OK again", [] {
        testkit::PressButton(IDOK);
        testkit::PumpUntilIdle();
        EXPECT_TRUE(testkit::ActiveDialog()); // still open
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(picky.DoModal(), IDOK);
    EXPECT_EQ(picky.exchanges, (std::vector<int32_t>{0, 1, 1}));
    EXPECT_FALSE(picky.window); // unbound with its window

    Picky cancelled;
    testkit::Respond("escape", [] { testkit::KeyPress(VK_ESCAPE); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.exchanges, (std::vector<int32_t>{0}));
    EXPECT_TRUE(IsWindowEnabled(frame_));
}

// A tabbed dialog's template is visible by its style; the box's template
// is not, so this one shows itself.
class Shown : public ASuperDialog {
  public:
    Shown() : ASuperDialog(IDD_BOX_OK, DefaultDialogProc, HWND()) {}
    BOOL OnInitDialog() override {
        ShowWindow(window, SW_SHOW);
        return TRUE;
    }
};

TEST_F(ClassesTest, SuperDialogRunsItsOwnLoopAndPutsTheFrameBack) {
    Shown dialog;
    bool frameDisabled = false;
    HWND seen;
    testkit::Respond("look, OK", [&] {
        seen = testkit::ActiveDialog();
        frameDisabled = !IsWindowEnabled(frame_);
        testkit::PressButton(IDOK);
    });
    EXPECT_EQ(dialog.RunModal(), IDOK);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(frameDisabled);
    EXPECT_TRUE(IsWindowEnabled(frame_));
    EXPECT_EQ(dialog.ended, 1u);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_FALSE(dialog.GetTabBox());
}

TEST_F(ClassesTest, ModelessHelpIdAndPagesLeaveEndingToTheirHost) {
    ADialog none;
    EXPECT_FALSE(none.CreateModeless(0, DefaultDialogProc, HWND())); // no template 0
    EXPECT_EQ(none.helpId, 0u);
    ADialog page;
    ASSERT_TRUE(page.CreateModeless(IDD_BOX_OK, DefaultDialogProc, HWND()));
    EXPECT_EQ(page.helpId, uint32_t(IDD_BOX_OK));
    EXPECT_EQ(GetParent(page.window), frame_);
    page.DestroyWindow();
    EXPECT_FALSE(page.window);

    // A page's OK and Cancel post commands to its host and end nothing.
    ASuperDialog host(IDD_BOX_OK, DefaultDialogProc, HWND());
    ASSERT_TRUE(host.CreateModeless(IDD_BOX_OK, DefaultDialogProc, HWND()));
    ASubDialog sub(IDD_BOX_OK, SubDialogProc, host.window);
    ASSERT_TRUE(sub.CreateModeless(IDD_BOX_OK, SubDialogProc, host.window));
    sub.OnOK();
    sub.OnCancel();
    MSG msg;
    std::vector<UINT> posted;
    while (PeekMessageA(&msg, host.window, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        posted.push_back(LOWORD(msg.wParam));
    EXPECT_EQ(posted, (std::vector<UINT>{IDOK, IDCANCEL}));
    EXPECT_TRUE(IsWindow(sub.window));
    // Showing the page puts its help id into the host's high half.
    ShowWindow(sub.window, SW_HIDE);
    ShowWindow(sub.window, SW_SHOW);
    EXPECT_EQ(host.helpContext, uint32_t(IDD_BOX_OK) + 65536u * IDD_BOX_OK);
    EXPECT_EQ(uint32_t(SendMessageA(host.window, kMsgHelpContextQuery, 0, 0)), host.helpContext);
    sub.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(ClassesTest, LineWidthButtonDrawsOnlyWhatItShould) {
    HWND button = CreateWindowExA(0, "Button", "", WS_CHILD | BS_OWNERDRAW, 0, 0, 120, 24, frame_, HMENU(5),
                                  HINSTANCE(), nullptr);
    ATOM atom = PropertyAtomByValue(1);
    ASSERT_TRUE(atom);
    HDC screen = GetDC(HWND());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 24);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto draw = [&](int index, UINT action, UINT state) {
        RECT all{0, 0, 120, 24};
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        SetPropA(button, MAKEINTATOM(atom), HANDLE::FromValue(uint32_t(index)));
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.itemAction = action;
        item.itemState = state;
        item.hwndItem = button;
        item.hDC = dc;
        item.rcItem = all;
        DrawLineWidthButton(nullptr, &item);
    };
    auto count = [&](int x0, int x1, COLORREF colour) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 2; y < 21; ++y)
                n += GetPixel(dc, x, y) == colour;
        return n;
    };
    COLORREF text = GetSysColor(COLOR_MENUTEXT);
    draw(5, ODA_DRAWENTIRE, 0);
    EXPECT_GT(count(2, 58, text), 10); // the sample line in the left half
    draw(12, ODA_DRAWENTIRE, 0);       // outside the table: no sample
    EXPECT_EQ(count(2, 58, text), 0);
    draw(5, ODA_DRAWENTIRE, ODS_DISABLED); // only the dotted frame
    EXPECT_EQ(count(3, 110, GetSysColor(COLOR_MENU)), 0);
    EXPECT_EQ(LineWidthEntry(10), -1);
    EXPECT_EQ(LineWidthEntry(0), 76);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(HWND(), screen);
    DestroyWindow(button);
}

} // namespace
