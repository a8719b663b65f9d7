// The page-list sheet and the chooser page, on the test sheet of
// tests/data/test_sheet.rc: Next and Previous over disabled pages, growing
// and shrinking the page list, and moving items between the two lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrane/dialogs/tab_box.h"
#include "kestrane/query/page_list_sheet.h"
#include "kestrane/query/tests/data/test_sheet_ids.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "platform/res/resource.h"
#include "kestrane/chrome/list_ctrl.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace sheet_pages_test {

constexpr int32_t kTitle = 40016, kLabel = 40017; // "Condition %d", "Condition %d: ..."
using condition_sheet::CreateFromTestTemplate;

class TestPage : public AListChooserPage {
  public:
    explicit TestPage(APageListSheet *sheet) : AListChooserPage(0, nullptr, sheet, kTitle, kLabel) {
        CreateFromTestTemplate(IDD_TEST_CHOOSER, BaseDialog::GetHwnd(sheet), ListChooserDialogProc, this);
    }
    bool IsComplete() override { return true; }
    void *GetText(int32_t) override { return nullptr; }
    void FreeText(void *) override {}
    bool AcceptAdd(std::string &text, LPARAM &) override { return text != refused; }
    std::string refused;
};

class TestIconPage : public AIconChooserPage {
  public:
    explicit TestIconPage(APageListSheet *sheet) : AIconChooserPage(0, nullptr, sheet, kTitle, kLabel) {
        CreateFromTestTemplate(IDD_TEST_ICON_CHOOSER, BaseDialog::GetHwnd(sheet), IconChooserDialogProc, this);
        AttachChosenList();
    }
    bool IsComplete() override { return true; }
    void *GetText(int32_t) override { return nullptr; }
    void FreeText(void *) override {}
    bool AcceptRemove(std::string &text, LPARAM &) override { return text != kept; }
    std::string kept;
};

class SheetPagesTest : public query_test::LocaleTablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithLocale(false));
        ASSERT_TRUE(RegisterTabBoxClass(HINSTANCE()));
        sheet_ = std::make_unique<APageListSheet>(IDD_TEST_SHEET, PageListSheetProc, HWND());
        ASSERT_TRUE(CreateFromTestTemplate(IDD_TEST_SHEET, HWND(), PageListSheetProc, sheet_.get()));
        ShowWindow(sheet_->window, SW_SHOW);
    }
    void TearDown() override {
        for (auto &page : pages_)
            page->DestroyWindow();
        pages_.clear();
        sheet_->DestroyWindow();
        sheet_.reset();
        StopWithLocale();
    }
    TestPage *AddPage() {
        pages_.push_back(std::make_unique<TestPage>(sheet_.get()));
        EXPECT_GE(sheet_->AddPage(pages_.back().get()), 0);
        return pages_.back().get();
    }
    void Click(int id) {
        SendMessageA(sheet_->window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     LPARAM(GetDlgItem(sheet_->window, id).Value()));
    }
    bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(sheet_->window, id)) != 0; }
    std::string Title() {
        char text[128] = {};
        GetWindowTextA(GetDlgItem(sheet_->window, kSheetTitle), text, sizeof text);
        return text;
    }
    LRESULT ListCount() { return SendMessageA(sheet_->pageList, LB_GETCOUNT, 0, 0); }

    std::unique_ptr<APageListSheet> sheet_;
    std::vector<std::unique_ptr<TestPage>> pages_;
};

TEST_F(SheetPagesTest, NextAndPreviousSkipDisabledPages) {
    for (int i = 0; i < 4; ++i)
        AddPage();
    EXPECT_EQ(sheet_->DisablePage(2), 2);
    EXPECT_EQ(sheet_->DisablePage(4), -1);
    EXPECT_EQ(sheet_->SelectPage(1), 1);
    EXPECT_TRUE(IsWindowVisible(pages_[1]->window));
    Click(kSheetNext);
    EXPECT_EQ(sheet_->CurrentPageIndex(), 3);
    EXPECT_TRUE(IsWindowVisible(pages_[3]->window));
    EXPECT_FALSE(IsWindowVisible(pages_[1]->window));
    EXPECT_EQ(Title(), "Condition 4: which records do you want?");
    EXPECT_FALSE(Enabled(kSheetNext));
    EXPECT_TRUE(Enabled(kSheetPrevious));
    Click(kSheetPrevious);
    EXPECT_EQ(sheet_->CurrentPageIndex(), 1);
    // Enabled again, page 2 is Next's target.
    sheet_->EnablePage(2);
    EXPECT_EQ(sheet_->GoNext(), 2);
    // Pages sit at the origin, below the title.
    RECT page{}, title{};
    GetWindowRect(pages_[2]->window, &page);
    GetWindowRect(GetDlgItem(sheet_->window, kSheetTitle), &title);
    EXPECT_EQ(page.top, title.bottom + 1);
}

TEST_F(SheetPagesTest, TheRuleIsBlackUnderThePageListsFirstLine) {
    HWND rule = GetDlgItem(sheet_->window, kSheetRule);
    ASSERT_TRUE(rule);
    UpdateWindow(rule);
    RECT r{};
    GetClientRect(rule, &r);
    ASSERT_GT(r.right, 2);
    HDC dc = GetDC(rule);
    for (int x : {0, int(r.right) / 2, int(r.right) - 1})
        EXPECT_EQ(GetPixel(dc, x, 0) & 0xFFFFFF, RGB(0, 0, 0)) << x;
    ReleaseDC(rule, dc);
}

TEST_F(SheetPagesTest, ThePageListGrowsAndShrinks) {
    for (int i = 0; i < 8; ++i)
        AddPage();
    EXPECT_EQ(sheet_->Capacity(), 8);
    TestPage *ninth = AddPage();
    EXPECT_EQ(sheet_->Capacity(), 16);
    ASSERT_EQ(sheet_->PageCount(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(sheet_->GetPage(i), pages_[size_t(i)].get()) << i;
    EXPECT_EQ(ListCount(), 9);
    // Refused: beyond the count, and outside the pages.
    EXPECT_EQ(sheet_->InsertPage(11, ninth), -1);
    EXPECT_EQ(sheet_->InsertPage(-1, ninth), -1);
    EXPECT_EQ(sheet_->RemovePage(9), nullptr);
    EXPECT_EQ(sheet_->GetPage(-1), nullptr);
    EXPECT_EQ(sheet_->IndexOfPage(nullptr), -1);
    sheet_->SelectPage(4);
    EXPECT_EQ(sheet_->SelectPage(9), 4);
    EXPECT_EQ(sheet_->SelectPage(-3), 4);

    // Removing the current last page moves to the new last one.
    sheet_->SelectPage(8);
    EXPECT_EQ(sheet_->RemovePage(8), ninth);
    EXPECT_EQ(sheet_->CurrentPageIndex(), 7);
    EXPECT_EQ(ListCount(), 8);
    EXPECT_FALSE(IsWindowVisible(ninth->window));
    // A page inserted after another lands behind it, its title in the list.
    EXPECT_EQ(sheet_->InsertPageAfter(pages_[0].get(), ninth), 1);
    char entry[64] = {};
    SendMessageA(sheet_->pageList, LB_GETTEXT, 1, LPARAM(entry));
    EXPECT_STREQ(entry, "Condition %d");
}

TEST_F(SheetPagesTest, TheChooserMovesOrCopiesItems) {
    TestPage *page = AddPage();
    HWND available = GetDlgItem(page->window, kPageChooserAvailable),
         chosen = GetDlgItem(page->window, kPageChooserChosen);
    for (const char *text : {"CITY", "NAME", "TOWN"}) {
        const LRESULT at = SendMessageA(available, LB_ADDSTRING, 0, LPARAM(text));
        SendMessageA(available, LB_SETITEMDATA, WPARAM(at), at + 100);
    }
    const auto click = [page](int id) {
        SendMessageA(page->window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     LPARAM(GetDlgItem(page->window, id).Value()));
    };
    page->UpdateChooserButtons();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page->window, kPageChooserAdd)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page->window, kPageChooserRemoveAll)));

    // Copies: the same item twice.
    SendMessageA(available, LB_SETSEL, TRUE, 1);
    click(kPageChooserAdd);
    click(kPageChooserAdd);
    EXPECT_EQ(SendMessageA(chosen, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(chosen, LB_GETITEMDATA, 1, 0), 101);
    EXPECT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), 3);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page->window, kPageChooserRemoveAll)));
    click(kPageChooserRemoveAll);
    EXPECT_EQ(SendMessageA(chosen, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), 3); // not re-added without the move flag

    // Moves: a refused item stays selected where it was.
    page->moveFlag = 1;
    page->refused = "NAME";
    SendMessageA(available, LB_SETSEL, TRUE, -1);
    click(kPageChooserAdd);
    EXPECT_EQ(SendMessageA(chosen, LB_GETCOUNT, 0, 0), 2);
    ASSERT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), 1);
    EXPECT_GT(SendMessageA(available, LB_GETSEL, 0, 0), 0);
    char text[32] = {};
    SendMessageA(available, LB_GETTEXT, 0, LPARAM(text));
    EXPECT_STREQ(text, "NAME");
    // Removing all brings them back with their data.
    click(kPageChooserRemoveAll);
    EXPECT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), 3);
    const LRESULT town = SendMessageA(available, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("TOWN"));
    EXPECT_EQ(SendMessageA(available, LB_GETITEMDATA, WPARAM(town), 0), 102);
}

TEST_F(SheetPagesTest, TheIconChooserMovesItemsAndDeselectsARefusedOne) {
    TestIconPage page(sheet_.get());
    ASSERT_TRUE(page.window);
    ASSERT_TRUE(page.icons->GetSafeHwnd());
    page.moveFlag = 1;
    page.kept = "NAME";
    HWND available = GetDlgItem(page.window, kPageChooserAvailable);
    for (const char *text : {"CITY", "NAME", "TOWN"}) {
        const LRESULT at = SendMessageA(available, LB_ADDSTRING, 0, LPARAM(text));
        SendMessageA(available, LB_SETITEMDATA, WPARAM(at), at + 100);
    }
    const auto click = [&page](int id) {
        SendMessageA(page.window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(page.window, id).Value()));
    };
    SendMessageA(available, LB_SETSEL, TRUE, -1);
    click(kPageChooserAdd);
    ASSERT_EQ(page.icons->GetItemCount(), 3);
    EXPECT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(page.icons->GetItemData(2), 102);
    // The last added is the one selected.
    EXPECT_EQ(page.icons->GetSelectedCount(), 1);
    EXPECT_NE(page.icons->GetItemState(2, LVIS_SELECTED), 0u);

    // NAME and TOWN selected: TOWN goes back, NAME stays, no longer selected.
    page.icons->ClearSelection();
    page.icons->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    page.icons->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    click(kPageChooserRemove);
    ASSERT_EQ(page.icons->GetItemCount(), 2);
    EXPECT_STREQ(page.icons->GetItemText(1, 0).c_str(), "NAME");
    EXPECT_EQ(page.icons->GetSelectedCount(), 0);
    EXPECT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), 1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.window, kPageChooserRemove)));
    // Remove all: what the page lets go.
    click(kPageChooserRemoveAll);
    EXPECT_EQ(page.icons->GetItemCount(), 1);
    EXPECT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), 2);
    page.DestroyWindow();
}

} // namespace sheet_pages_test
