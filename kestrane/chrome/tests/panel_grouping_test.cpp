// The panel grouping dialog: opening on a field-change record without a
// field (the table's first field selected, radio 103), typing a count
// switching to every N records, trailing placement with alignment 112
// storing 0x0200, a zero count kept open with its message, kind 4 taking
// the given table, Cancel leaving the record alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/chrome/panel_grouping.h"
#include "kestrane/chrome/tests/chrome_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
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

} // namespace
