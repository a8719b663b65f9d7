// The find assistant's kind page on the test sheet over the sample
// customers: the five kinds, the named finds the assistant made, edit
// mode, and moving between a new find and a named one. The sheet's part
// (the pages of a kind, loading a named find) is played by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/query/find_kind_page.h"
#include "kestrane/query/find_pages.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "kestrane/viewsvc/docdata.h"

namespace find_kind_page_test {

class FindKindPageTest : public condition_sheet::ConditionSheetTest {
  protected:
    void SetUp() override {
        ConditionSheetTest::SetUp();
        InstallStoredFinds(); // the find table goes with the join
        InstallFindSortStateRelease();
    }
    void TearDown() override {
        AppState().currentDocumentData = nullptr; // its found set goes with the join
        kindPages_.clear();
        if (page_)
            page_->DestroyWindow();
        page_.reset();
        ConditionSheetTest::TearDown();
    }
    // A find of the sample's join: its name, origin word, use and item.
    uint16_t AddFind(const char *name, uint16_t origin, bool inUse = true, int itemTag = -1) {
        const uint16_t n = FindAllocate(join_, false);
        StoredFind *f = JoinStoredFind(join_, n);
        EXPECT_NE(f, nullptr);
        std::strncpy(f->name, name, kStoredFindNameSize - 1);
        f->kindWord = origin;
        if (inUse)
            JoinFindAddRef(join_, n);
        if (itemTag >= 0)
            f->queryItem = NewQueryItem(uint16_t(itemTag));
        return n;
    }
    // The kind page first in the sheet; a kind puts kind + 1 summary pages
    // after it, a named find is loaded onto the page.
    FindKindPage *Show(bool editMode = false, bool newOnly = false, uint16_t n = 0) {
        page_ = std::make_unique<FindKindPage>(sheet_.get(), editMode, newOnly, n);
        FindKindPage *page = page_.get();
        page->setFindKind = [this](int32_t kind) {
            kinds_.push_back(kind);
            while (sheet_->PageCount() > 1)
                sheet_->RemovePage(1);
            kindPages_.clear();
            for (int32_t i = 0; i <= kind; ++i) {
                kindPages_.push_back(std::make_unique<FindSummaryPage>(sheet_.get()));
                sheet_->AddPage(kindPages_.back().get());
            }
        };
        page->loadNamed = [page](const std::string &name) { page->SelectStoredFindOnKindPage(name.c_str()); };
        page->resetSheet = [this] { ++resets_; };
        sheet_->AddPage(page);
        sheet_->SelectPage(0);
        return page;
    }
    // Every page out of the sheet, the kind page's window gone.
    void DropPages() {
        while (sheet_->PageCount() > 0)
            sheet_->RemovePage(0);
        kindPages_.clear();
        page_->DestroyWindow();
    }
    std::vector<std::string> NamedList() const {
        std::vector<std::string> names;
        HWND list = GetDlgItem(page_->window, kKindNamedList);
        for (int32_t i = 0; i < int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i)
            names.push_back(GetItemText(list, i));
        return names;
    }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(page_->window, id)) != 0; }
    bool Checked(int id) const { return IsDlgButtonChecked(page_->window, id) == BST_CHECKED; }
    std::string Description() const { return GetWindowTextString(GetDlgItem(page_->window, kKindDescription)); }

    std::unique_ptr<FindKindPage> page_;
    DocumentData doc_{};
    std::vector<std::unique_ptr<FindSummaryPage>> kindPages_;
    std::vector<int32_t> kinds_;
    int resets_ = 0;
};

TEST_F(FindKindPageTest, ANewFindStartsOnTheFirstKindAndNoNamedFindDisablesTheChoice) {
    AddFind("Plain", 1); // made by find mode, not the assistant
    FindKindPage *page = Show();
    HWND w = page->window;
    EXPECT_EQ(SendDlgItemMessageA(w, kKindList, LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(GetItemText(GetDlgItem(w, kKindList), 4), LoadTextString(40043));
    EXPECT_TRUE(NamedList().empty());
    EXPECT_FALSE(Enabled(kKindNamedFind));
    EXPECT_FALSE(Enabled(kKindNamedList));
    EXPECT_TRUE(Checked(kKindNewFind));
    EXPECT_FALSE(GetWindowLongA(GetDlgItem(w, kKindDescription), GWL_STYLE) & WS_TABSTOP);
    // Shown: kind 0 with its description, the sheet's pages for it.
    EXPECT_EQ(page->SelectedKind(), 0);
    EXPECT_EQ(Description(), LoadTextString(40034));
    EXPECT_EQ(kinds_, std::vector<int32_t>{0});
    EXPECT_EQ(page->GetChosenNamedFind(), nullptr);
    EXPECT_EQ(page->ProducePart(0), nullptr);
    // Another kind: its description, the sheet rebuilt.
    SendDlgItemMessageA(w, kKindList, LB_SETCURSEL, 3, 0);
    Command(w, kKindList, LBN_SELCHANGE);
    EXPECT_EQ(Description(), LoadTextString(40040));
    EXPECT_EQ(kinds_.back(), 3);
    EXPECT_EQ(sheet_->PageCount(), 5);
    // A double click moves the sheet on.
    Command(w, kKindList, LBN_DBLCLK);
    EXPECT_EQ(sheet_->CurrentPageIndex(), 1);
}

TEST_F(FindKindPageTest, OnlyNamedFindsOfTheAssistantInUseAreListedAndEditModeLocksBoth) {
    AddFind("Late payers", kAssistantFindOrigin, true, kQueryFindFields);
    AddFind("Find mode", 1);
    AddFind("Unused", kAssistantFindOrigin, false);
    AddFind("", kAssistantFindOrigin);
    const uint16_t big = AddFind("Big", kAssistantFindOrigin, true, kQueryFindConditions);
    {
        Show(false, true);
        EXPECT_EQ(NamedList(), (std::vector<std::string>{"Late payers", "Big"}));
        // New finds only: both radios fixed on a new find.
        EXPECT_TRUE(Checked(kKindNewFind));
        EXPECT_FALSE(Enabled(kKindNewFind));
        EXPECT_FALSE(Checked(kKindNamedFind));
        EXPECT_FALSE(Enabled(kKindNamedFind));
        DropPages();
    }
    FindKindPage *page = Show(true, false, big);
    EXPECT_FALSE(Enabled(kKindNewFind));
    EXPECT_FALSE(Enabled(kKindNamedFind));
    EXPECT_TRUE(Checked(kKindNamedFind));
    EXPECT_FALSE(Checked(kKindNewFind));
    ASSERT_NE(page->GetChosenNamedFind(), nullptr);
    EXPECT_STREQ(page->GetChosenNamedFind(), "Big");
    // The sheet loads it: a find of the condition list is the last kind.
    EXPECT_EQ(page->SelectStoredFindOnKindPage("Big"), 1);
    EXPECT_EQ(page->SelectedKind(), 4);
    EXPECT_EQ(kinds_.back(), 4);
    page->LockNamedFindChoice();
    EXPECT_FALSE(Enabled(kKindNamedList));
    EXPECT_TRUE(Checked(kKindNamedFind));
}

TEST_F(FindKindPageTest, ANewFindAfterLoadingANamedOneDropsTheLaterPages) {
    AddFind("Late payers", kAssistantFindOrigin, true, kQueryFindFields);
    AddFind("Top ten", kAssistantFindOrigin, true, kQueryFindCount);
    FindKindPage *page = Show();
    HWND w = page->window;
    ASSERT_TRUE(Enabled(kKindNamedFind));
    Command(w, kKindNamedFind, BN_CLICKED);
    EXPECT_TRUE(Checked(kKindNamedFind));
    EXPECT_TRUE(Enabled(kKindNamedList));
    EXPECT_STREQ(page->GetChosenNamedFind(), "Late payers");
    EXPECT_EQ(page->SelectedKind(), 2);
    EXPECT_EQ(sheet_->PageCount(), 4);
    // Another name chosen in the list is loaded.
    SendDlgItemMessageA(w, kKindNamedList, LB_SETCURSEL, 1, 0);
    Command(w, kKindNamedList, LBN_SELCHANGE);
    EXPECT_EQ(page->SelectedKind(), 3);
    EXPECT_EQ(Description(), LoadTextString(40040));
    EXPECT_EQ(sheet_->PageCount(), 5);

    Command(w, kKindNewFind, BN_CLICKED);
    EXPECT_EQ(resets_, 1);
    EXPECT_EQ(kinds_.back(), 0);
    EXPECT_EQ(sheet_->PageCount(), 2);
    EXPECT_EQ(page->SelectedKind(), 0);
    EXPECT_TRUE(Checked(kKindNewFind));
    EXPECT_FALSE(Checked(kKindNamedFind));
    EXPECT_FALSE(Enabled(kKindNamedList));
    EXPECT_EQ(SendDlgItemMessageA(w, kKindNamedList, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(page->GetChosenNamedFind(), nullptr);
}

TEST_F(FindKindPageTest, AFindWithoutAKindRowIsShownWithNoKindAndChangedOnlyAsANewFind) {
    AddFind("By SQL", kAssistantFindOrigin, true, kQueryFindSql);
    AddFind("No item", kAssistantFindOrigin);
    FindKindPage *page = Show();
    HWND w = page->window;
    kinds_.clear();
    EXPECT_EQ(page->SelectStoredFindOnKindPage("By SQL"), 1);
    EXPECT_EQ(page->SelectedKind(), -1);
    EXPECT_FALSE(Enabled(kKindList));
    EXPECT_EQ(Description(), "");
    EXPECT_TRUE(kinds_.empty());
    EXPECT_STREQ(page->GetChosenNamedFind(), "By SQL");
    // Shown again, no kind is forced on it.
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(page->SelectedKind(), -1);
    // A find without an item that the sheet cannot build one for.
    EXPECT_EQ(page->SelectStoredFindOnKindPage("No item"), 0);
    page->buildQueryItem = [this](uint16_t n) {
        JoinStoredFind(join_, n)->queryItem = NewQueryItem(kQueryFindDuplicates);
        return true;
    };
    EXPECT_EQ(page->SelectStoredFindOnKindPage("No item"), 1);
    EXPECT_EQ(page->SelectedKind(), 1);
    EXPECT_TRUE(Enabled(kKindList));
    EXPECT_EQ(page->SelectStoredFindOnKindPage("Gone"), 0);

    page->SelectStoredFindOnKindPage("By SQL");
    Command(w, kKindNewFind, BN_CLICKED);
    EXPECT_TRUE(Enabled(kKindList));
    EXPECT_EQ(page->SelectedKind(), 0);
    EXPECT_EQ(kinds_.back(), 0);
}

TEST_F(FindKindPageTest, TheDocumentsUnnamedAssistantFindStandsFirstAsTheCurrentFind) {
    AddFind("Late payers", kAssistantFindOrigin, true, kQueryFindFields);
    const uint16_t edited = AddFind("", kAssistantFindOrigin, true, kQueryFindCount);
    doc_.join = join_;
    AppState().currentDocumentData = &doc_;
    FindSortState *state = CurrentFindState();
    ASSERT_NE(state, nullptr);
    state->findBeingEdited = edited;
    Show();
    EXPECT_EQ(NamedList(), (std::vector<std::string>{LoadTextString(kCurrentFindNameString), "Late payers"}));
    // Not made by the assistant: no entry for it.
    JoinStoredFind(join_, edited)->kindWord = 1;
    DropPages();
    Show();
    EXPECT_EQ(NamedList(), std::vector<std::string>{"Late payers"});
}

} // namespace find_kind_page_test
