// The field picker: OK stays disabled until something is selected; the
// chosen fields come back in list order ended by 0; another table empties
// the selection; a double click picks and ends; Cancel answers nothing;
// the main frame carries the picker's property only while it runs.
#include <gtest/gtest.h>

#include <vector>

#include "kestrane/chrome/field_picker.h"
#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/shell/appstate.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace {

using namespace records_test;

std::vector<uint32_t> Ids(HGLOBAL block) {
    std::vector<uint32_t> out;
    if (!block)
        return out;
    const auto *ids = static_cast<const uint32_t *>(GlobalLock(block));
    const size_t count = GlobalSize(block) / sizeof(uint32_t);
    for (size_t i = 0; i < count; ++i)
        out.push_back(ids[i]);
    GlobalUnlock(block);
    GlobalFree(block);
    return out;
}

class FieldPickerTest : public chrome_test::LanguageRecordsTest {
  protected:
    void SetUp() override {
        LanguageRecordsTest::SetUp();
        frame_ = CreateWindowExA(0, "Static", "", WS_OVERLAPPED, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
        AppState().mainFrame = frame_;
    }
    void TearDown() override {
        testkit::ClearResponses();
        AppState().mainFrame = HWND();
        DestroyWindow(frame_);
        LanguageRecordsTest::TearDown();
    }
    static void Notify(HWND d, int id, int code) {
        SendMessageA(d, WM_COMMAND, MAKELONG(id, code), LPARAM(GetDlgItem(d, id).Value()));
    }
    HWND frame_{};
};

TEST_F(FieldPickerTest, OkWaitsForASelectionAndTheChosenFieldsComeBackInOrder) {
    bool okAtFirst = true, okAfter = false, marked = false;
    testkit::Respond("select two, OK", [&] {
        HWND d = testkit::ActiveDialog();
        marked = GetPropA(frame_, MAKEINTATOM(14)) != HANDLE();
        okAtFirst = IsWindowEnabled(GetDlgItem(d, IDOK));
        SendDlgItemMessageA(d, 102, LB_SETSEL, TRUE, 2);
        SendDlgItemMessageA(d, 102, LB_SETSEL, TRUE, 0);
        Notify(d, 102, LBN_SELCHANGE);
        okAfter = IsWindowEnabled(GetDlgItem(d, IDOK));
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(Ids(PickFields()), (std::vector<uint32_t>{kCustId, kCustNotes, 0}));
    EXPECT_FALSE(okAtFirst);
    EXPECT_TRUE(okAfter);
    EXPECT_TRUE(marked);
    EXPECT_EQ(GetPropA(frame_, MAKEINTATOM(14)), HANDLE()) << "removed with the picker";
}

TEST_F(FieldPickerTest, AnotherTableEmptiesTheSelectionAndADoubleClickPicks) {
    int selectedAfterSwitch = -1;
    bool okAfterSwitch = true;
    testkit::Respond("select, switch table, double click", [&] {
        HWND d = testkit::ActiveDialog();
        SendDlgItemMessageA(d, 102, LB_SETSEL, TRUE, 1);
        Notify(d, 102, LBN_SELCHANGE);
        SendDlgItemMessageA(d, 101, CB_SETCURSEL, 1, 0);
        Notify(d, 101, CBN_SELCHANGE);
        selectedAfterSwitch = int(SendDlgItemMessageA(d, 102, LB_GETSELCOUNT, 0, 0));
        okAfterSwitch = IsWindowEnabled(GetDlgItem(d, IDOK));
        // A double click on a disabled OK does nothing; on an entry it picks.
        Notify(d, 102, LBN_DBLCLK);
        SendDlgItemMessageA(d, 102, LB_SETSEL, TRUE, 2);
        Notify(d, 102, LBN_SELCHANGE);
        Notify(d, 102, LBN_DBLCLK);
    });
    EXPECT_EQ(Ids(PickFields()), (std::vector<uint32_t>{kOrderItem, 0}));
    EXPECT_EQ(selectedAfterSwitch, 0);
    EXPECT_FALSE(okAfterSwitch);

    testkit::Respond("Cancel", [&] {
        HWND d = testkit::ActiveDialog();
        SendDlgItemMessageA(d, 102, LB_SETSEL, TRUE, 0);
        Notify(d, 102, LBN_SELCHANGE);
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(PickFields(), HGLOBAL());
}

} // namespace
