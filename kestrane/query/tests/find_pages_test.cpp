// The find assistant's summary page (description, the find's name of at
// most 63 characters), duplicates and fields pages (the chosen fields, the
// option, the stored item) and formula page (the formula page's lists and
// picture on the page's own window) over the sample customers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/query/find_formula_page.h"
#include "kestrane/query/find_pages.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "platform/kernel/memory.h"
#include "platform/user/clipboard.h"

namespace find_pages_test {

class FindPagesTest : public condition_sheet::ConditionSheetTest {
  protected:
    void TearDown() override {
        if (page_)
            page_->DestroyWindow();
        page_.reset();
        ConditionSheetTest::TearDown();
    }
    template <class Page> Page *Show() {
        auto page = std::make_unique<Page>(sheet_.get());
        Page *raw = page.get();
        sheet_->AddPage(raw);
        page_ = std::move(page);
        return raw;
    }
    static void Paste(HWND edit, const std::string &text) {
        ASSERT_TRUE(OpenClipboard(HWND()));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
        SendMessageA(edit, WM_PASTE, 0, 0);
    }
    template <class Page> static std::string Part(Page *page, int32_t kind) {
        auto *text = static_cast<char *>(page->ProducePart(kind));
        std::string out = text ? text : "(null)";
        page->ReleaseText(text);
        return out;
    }
    std::unique_ptr<ASheetPage> page_;
};

TEST_F(FindPagesTest, TheSummaryShowsTheDescriptionAndTakesANameOfAtMost63) {
    auto *page = Show<FindSummaryPage>();
    page->describeFind = [] { return std::string("Customers whose TOWN is York"); };
    sheet_->SelectPage(0);
    HWND description = GetDlgItem(page->window, kSummaryDescription);
    EXPECT_EQ(GetWindowTextString(description), "Customers whose TOWN is York");
    EXPECT_TRUE(GetWindowLongA(description, GWL_STYLE) & ES_READONLY);
    EXPECT_EQ(Part(page, 0), "Customers whose TOWN is York");
    EXPECT_EQ(Part(page, 9), "Customers whose TOWN is York");

    HWND name = GetDlgItem(page->window, kSummaryName);
    EXPECT_EQ(SendMessageA(name, EM_GETLIMITTEXT, 0, 0), 63);
    Paste(name, "York");
    EXPECT_EQ(IsDlgButtonChecked(page->window, kSummaryNamed), BST_CHECKED);
    EXPECT_EQ(page->GetFindName(), "York");
    // A longer name pasted is refused whole, not cut.
    SendMessageA(name, EM_SETSEL, 0, -1);
    Paste(name, std::string(70, 'n'));
    EXPECT_EQ(GetWindowTextString(name), "York");
    SendMessageA(name, EM_SETSEL, 0, -1);
    Paste(name, std::string(63, 'n'));
    EXPECT_EQ(page->GetFindName(), std::string(63, 'n'));
    // Erasing the name unchecks 535; an unnamed find has no name.
    SendMessageA(name, EM_SETSEL, 0, -1);
    SendMessageA(name, WM_CLEAR, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(page->window, kSummaryNamed), BST_UNCHECKED);
    EXPECT_EQ(page->GetFindName(), "");
    // Loading the current find: 535 checked, no name shown.
    page->SetFindName(LoadTextString(kCurrentFindName));
    EXPECT_EQ(IsDlgButtonChecked(page->window, kSummaryNamed), BST_CHECKED);
    EXPECT_EQ(GetWindowTextString(name), "");
    page->SetFindName("Late payers");
    EXPECT_EQ(page->GetFindName(), "Late payers");
}

TEST_F(FindPagesTest, DuplicatesNeedAFieldAndComeBackFromTheirItem) {
    auto *page = Show<DuplicatesPage>();
    sheet_->SelectPage(0);
    HWND w = page->window;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kDuplicatesTable)));
    EXPECT_EQ(GetWindowTextString(GetDlgItem(w, kDuplicatesTable)), "cust.dbf");
    EXPECT_FALSE(page->IsComplete());
    // NAME and TOWN chosen (the available list starts with NAME selected).
    HWND available = GetDlgItem(w, kPageChooserAvailable);
    SendMessageA(available, LB_SETSEL, TRUE, 1);
    Command(w, kPageChooserAdd, BN_CLICKED);
    EXPECT_TRUE(page->IsComplete());
    ASSERT_EQ(page->GetChosenFieldCount(), 2);
    EXPECT_EQ(page->GetChosenFieldId(0), MakeFieldID(1, 1));
    EXPECT_EQ(page->GetChosenFieldId(1), MakeFieldID(1, 2));
    EXPECT_EQ(Part(page, 1), "Records of cust.dbf whose NAME and TOWN are the same");
    EXPECT_EQ(Part(page, 0), "(null)");
    CheckDlgButton(w, kDuplicatesOption, BST_CHECKED);
    EXPECT_EQ(page->GetDuplicatesOption(), 1);
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQueryFindDuplicates);
    EXPECT_EQ(item->fields, (std::vector<FieldID>{MakeFieldID(1, 1), MakeFieldID(1, 2)}));
    EXPECT_EQ(item->flag, 1u);

    Command(w, kPageChooserRemoveAll, BN_CLICKED);
    CheckDlgButton(w, kDuplicatesOption, BST_UNCHECKED);
    EXPECT_FALSE(page->IsComplete());
    std::unique_ptr<AQueryItem> other(NewQueryItem(kQueryFindFields));
    EXPECT_EQ(page->RestoreFrom(other.get()), 0);
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_EQ(page->GetChosenFieldCount(), 2);
    EXPECT_EQ(page->GetDuplicatesOption(), 1);
    EXPECT_EQ(FindItemByData(available, LPARAM(MakeFieldID(1, 1))), -1);
    EXPECT_GE(FindItemByData(available, LPARAM(MakeFieldID(1, 3))), 0);
}

TEST_F(FindPagesTest, AFindByFieldsNeedsAFieldAndKeepsThemInOrder) {
    auto *page = Show<FindFieldsPage>();
    sheet_->SelectPage(0);
    HWND w = page->window;
    EXPECT_FALSE(page->IsComplete());
    // Memo fields are not offered.
    EXPECT_EQ(SendDlgItemMessageA(w, kPageChooserAvailable, LB_GETCOUNT, 0, 0), 3);
    HWND available = GetDlgItem(w, kPageChooserAvailable);
    SendMessageA(available, LB_SETSEL, FALSE, -1);
    SendMessageA(available, LB_SETSEL, TRUE, 2);
    Command(w, kPageChooserAdd, BN_CLICKED);
    SendMessageA(available, LB_SETSEL, TRUE, 0);
    Command(w, kPageChooserAdd, BN_CLICKED);
    EXPECT_TRUE(page->IsComplete());
    EXPECT_EQ(Part(page, 1), "Records of cust.dbf sorted by PAID and NAME");
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQueryFindFields);
    EXPECT_EQ(item->fields, (std::vector<FieldID>{MakeFieldID(1, 3), MakeFieldID(1, 1)}));
    Command(w, kPageChooserRemoveAll, BN_CLICKED);
    std::unique_ptr<AQueryItem> duplicates(NewQueryItem(kQueryFindDuplicates));
    EXPECT_EQ(page->RestoreFrom(duplicates.get()), 0);
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    ASSERT_EQ(page->GetChosenFieldCount(), 2);
    EXPECT_EQ(page->GetChosenFieldId(0), MakeFieldID(1, 3));
    EXPECT_EQ(SendDlgItemMessageA(w, kPageChooserAvailable, LB_GETCOUNT, 0, 0), 1);
}

TEST_F(FindPagesTest, AFormulaFindMustCompileAndComesBackWithItsPictureRight) {
    auto *page = Show<FindFormulaPage>();
    HWND w = page->window;
    ASSERT_NE(page->FormulaIfMade(), nullptr);
    EXPECT_EQ(page->FormulaIfMade()->window, w);
    EXPECT_EQ(GetWindowTextString(GetDlgItem(w, kFormulaTables)), "cust.dbf");
    EXPECT_GE(SendDlgItemMessageA(w, kFormulaFields, LB_GETCOUNT, 0, 0), 4);
    EXPECT_FALSE(page->IsComplete());
    // A field inserted from the list reaches the formula (the formula
    // page's commands run on this page's window).
    SendDlgItemMessageA(w, kFormulaFields, LB_SETCURSEL, 2, 0);
    Command(w, kFormulaFields, LBN_DBLCLK);
    EXPECT_NE(GetWindowTextString(GetDlgItem(w, kFormulaEntry)).find("PAID"), std::string::npos);

    SetDlgItemTextA(w, kFormulaEntry, "PAID >");
    EXPECT_FALSE(page->IsComplete());
    SetDlgItemTextA(w, kFormulaEntry, "PAID > 10");
    EXPECT_TRUE(page->IsComplete());
    EXPECT_EQ(Part(page, kPartQueryText), "PAID > 10");
    EXPECT_EQ(Part(page, kPartDescription), "PAID > 10");
    EXPECT_EQ(page->ProducePart(7), nullptr);
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQueryFindFormula);
    EXPECT_EQ(item->text, "PAID > 10");

    // Restored: the text back, the picture already right.
    SetDlgItemTextA(w, kFormulaEntry, "");
    page->FormulaIfMade()->CheckNow();
    EXPECT_FALSE(page->FormulaIfMade()->compiles);
    std::unique_ptr<AQueryItem> other(NewQueryItem(kQueryFindFields));
    EXPECT_EQ(page->RestoreFrom(other.get()), 0);
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_EQ(GetWindowTextString(GetDlgItem(w, kFormulaEntry)), "PAID > 10");
    EXPECT_TRUE(page->FormulaIfMade()->compiles);
}

} // namespace find_pages_test
