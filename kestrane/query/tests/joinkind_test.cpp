// The join kind dialog over a link of customers and orders: the kind it
// opens with, OK storing the chosen kind, Cancel keeping it, and the lines
// drawn only for pairs whose fields stand in view.
#include <gtest/gtest.h>

#include "kestrane/datadlg/tests/dialog_shell.h"
#include "kestrane/datadlg/joincanvas.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/tests/structure_tables.h"
#include "kestrane/query/joinkind.h"
#include "platform/testkit/testkit.h"
#include "platform/gdi/gdi.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/user.h"

namespace joinkind_test {

using structure_test::Column;

constexpr TableID kCust = 1, kOrd = 2;

class JoinKindTest : public structure_test::TablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TablesTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(datadlg_test::StartDialogShell(false));
        // Twelve fields of the customers: the last stands out of view in
        // lists four rows high.
        std::vector<FieldDescriptor> fields;
        for (const char *name : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11", "CUSTNO"})
            fields.push_back(Column(name, kFieldNumber, 6));
        ASSERT_NO_FATAL_FAILURE(Create("cust.dbf", fields, {}));
        ASSERT_NO_FATAL_FAILURE(
            Create("orders.dbf", {Column("ORDNO", kFieldNumber, 6), Column("CUSTNO", kFieldNumber, 6)}, {}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("cust.dbf"), kCust);
        ASSERT_EQ(AddTable("orders.dbf"), kOrd);
        ASSERT_NE(JoinAddLink(join_, MakeFieldID(kCust, 12), MakeFieldID(kOrd, 2), 0, 0), nullptr);
    }
    void TearDown() override {
        datadlg_test::StopDialogShell();
        TablesTest::TearDown();
    }
    void Run(FieldID first = MakeFieldID(kCust, 12)) {
        RunJoinKindDialog(HWND(), join_, 1, first, MakeFieldID(kOrd, 2));
    }
};

bool Checked(int id) { return IsDlgButtonChecked(testkit::ActiveDialog(), id) == BST_CHECKED; }

TEST_F(JoinKindTest, OkStoresTheChosenKindAndCancelKeepsIt) {
    testkit::Respond("kind 1 shown, choose 3", [] {
        EXPECT_TRUE(Checked(566));
        EXPECT_FALSE(Checked(567) || Checked(568));
        HWND dialog = testkit::ActiveDialog();
        EXPECT_EQ(SendDlgItemMessageA(dialog, 569, LB_GETCOUNT, 0, 0), 12);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 574)));
        // The six lists run on the join dialog's list procedure, which
        // still answers as a list box (the counts above and below).
        for (int id = 569; id <= 574; ++id) {
            EXPECT_EQ(GetWindowLongPtrA(GetDlgItem(dialog, id), GWLP_WNDPROC), LONG_PTR(JoinListSubclassProc)) << id;
            EXPECT_GT(SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0), 1) << id;
        }
        testkit::PressButton(568);
        testkit::PressButton(IDOK);
    });
    Run();
    EXPECT_EQ(JoinLinkGetKind(join_, 1), 3);
    testkit::Respond("choose 2, cancel", [] {
        EXPECT_TRUE(Checked(568));
        testkit::PressButton(567);
        testkit::PressButton(IDCANCEL);
    });
    Run();
    EXPECT_EQ(JoinLinkGetKind(join_, 1), 3);
}

TEST_F(JoinKindTest, TheFieldsStandInTheMiddleAndOutOfViewPairsDrawNoLine) {
    testkit::Respond("lists", [] {
        HWND dialog = testkit::ActiveDialog();
        HWND list = GetDlgItem(dialog, 569);
        const auto top = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
        // CUSTNO (item 11) scrolled toward the middle.
        EXPECT_GT(top, 0);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 11);
        // Scrolled away, its pair draws no line: the screen between the
        // lists keeps the dialog's colour.
        SendMessageA(list, LB_SETTOPINDEX, 0, 0);
        RECT a{}, b{};
        GetWindowRect(list, &a);
        GetWindowRect(GetDlgItem(dialog, 570), &b);
        POINT top_left{(a.right + b.left) / 2, a.top}, bottom{(a.right + b.left) / 2, a.bottom};
        ScreenToClient(dialog, &top_left);
        ScreenToClient(dialog, &bottom);
        // Black pixels in the gap between the two lists.
        const auto lineInGap = [&] {
            InvalidateRect(dialog, nullptr, TRUE);
            UpdateWindow(dialog);
            HDC dc = GetDC(dialog);
            int dark = 0;
            for (int y = top_left.y; y < bottom.y; ++y)
                dark += GetPixel(dc, top_left.x, y) == RGB(0, 0, 0) ? 1 : 0;
            ReleaseDC(dialog, dc);
            return dark;
        };
        EXPECT_EQ(lineInGap(), 0);
        // Back in view, the line crosses the gap.
        SendMessageA(list, LB_SETTOPINDEX, WPARAM(top), 0);
        EXPECT_GT(lineInGap(), 0);
        testkit::PressButton(IDCANCEL);
    });
    Run();
}

TEST_F(JoinKindTest, ALinkWithoutAKindOpensWithNoRadioOn) {
    JoinGetLink(join_, 1)->kind = 0;
    testkit::Respond("no radio, OK", [] {
        EXPECT_FALSE(Checked(566) || Checked(567) || Checked(568));
        testkit::PressButton(IDOK);
    });
    Run();
    // Nothing chosen: the link keeps what it had.
    EXPECT_EQ(JoinLinkGetKind(join_, 1), 0);
}

} // namespace joinkind_test
