// The find assistant's formula page on the test sheet over the sample
// customers: the formula page's lists and picture on the page's own
// window, completeness by compiling, the formula item and its restoring.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/query/find_formula_page.h"
#include "kestrane/query/tests/condition_sheet.h"

namespace find_formula_page_test {

class FindFormulaPageTest : public condition_sheet::ConditionSheetTest {
  protected:
    void TearDown() override {
        if (page_)
            page_->DestroyWindow();
        page_.reset();
        ConditionSheetTest::TearDown();
    }
    FindFormulaPage *Show() {
        page_ = std::make_unique<FindFormulaPage>(sheet_.get());
        sheet_->AddPage(page_.get());
        sheet_->SelectPage(0);
        return page_.get();
    }
    std::string Part(int32_t kind) {
        auto *text = static_cast<char *>(page_->ProducePart(kind));
        std::string out = text ? text : "(null)";
        page_->ReleaseText(text);
        return out;
    }
    std::string Entry() const { return GetWindowTextString(GetDlgItem(page_->window, kFormulaEntry)); }

    std::unique_ptr<FindFormulaPage> page_;
};

TEST_F(FindFormulaPageTest, TheFormulaMustCompileAndIsTheFindsTextAndItem) {
    FindFormulaPage *page = Show();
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
    EXPECT_NE(Entry().find("PAID"), std::string::npos);

    SetDlgItemTextA(w, kFormulaEntry, "PAID >");
    EXPECT_FALSE(page->IsComplete());
    SetDlgItemTextA(w, kFormulaEntry, "PAID > 10");
    EXPECT_TRUE(page->IsComplete());
    EXPECT_EQ(Part(kPartQueryText), "PAID > 10");
    EXPECT_EQ(Part(kPartDescription), "PAID > 10");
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
    EXPECT_EQ(Entry(), "PAID > 10");
    EXPECT_TRUE(page->FormulaIfMade()->compiles);
}

} // namespace find_formula_page_test
