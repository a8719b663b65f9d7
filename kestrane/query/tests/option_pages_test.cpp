// The summary-scope, variable-field, object-class and empty pages: the
// scope list of a join and when the page is usable, the running mark,
// a variable without a value stored on leaving, a value that does not
// convert, and the pages that only show or clear.
#include <gtest/gtest.h>

#include <memory>

#include "kestrane/query/option_pages.h"
#include "kestrane/query/tests/page_owner.h"
#include "kstrexpr/kstrexpr.h"

namespace option_pages_test {

using page_test::Ask;
using page_test::ClickItem;
using page_test::SetText;

class OptionPagesTest : public page_test::PageTest {
  protected:
    void TearDown() override {
        FreeCompiledExpression(formula_);
        FreeCompiledExpression(previous_);
        FreeItemChain(static_cast<OwnerRef *>(scope_));
        if (variable_)
            dfreeGFixed(variable_);
        PageTest::TearDown();
    }
    AFormulaPageData FormulaData() {
        AFormulaPageData d{};
        d.joinCell = &owner_.state.join;
        d.formulaSlot = &formula_;
        d.previousOption = &previous_;
        d.scopeCell = &scope_;
        return d;
    }
    void SelectScope(HWND page, const char *text) {
        HWND list = GetDlgItem(page, kSummaryChoice);
        const LRESULT at = SendMessageA(list, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text));
        ASSERT_GE(at, 0) << text;
        SendMessageA(list, CB_SETCURSEL, WPARAM(at), 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(kSummaryChoice, CBN_SELCHANGE), LPARAM(list.Value()));
    }

    CompiledExpressionRecord *formula_ = nullptr;
    CompiledExpressionRecord *previous_ = nullptr;
    void *scope_ = nullptr;
    char *variable_ = nullptr;
};

TEST_F(OptionPagesTest, TheSummaryScopeIsUsableOnlyForASummaryFormula) {
    AFormulaPageData data = FormulaData();
    ASSERT_EQ(JoinCompileExpression(join_, "PRICE * 2", 1, 0, &formula_), 0);
    auto page = std::make_unique<ASummaryScopePage>(&owner_, &data);
    HWND w = page->window;
    ASSERT_TRUE(w);
    // No scope, all records, and one entry per table.
    EXPECT_EQ(SendDlgItemMessageA(w, kSummaryChoice, CB_GETCOUNT, 0, 0), 3);
    char entry[64] = {};
    SendDlgItemMessageA(w, kSummaryChoice, CB_GETLBTEXT, 2, LPARAM(entry));
    EXPECT_STREQ(entry, "Whole table goods.dbf");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kSummaryChoice)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kSummaryRunning)));

    FreeCompiledExpression(formula_);
    formula_ = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "SSum(PRICE)", 1, kCompileSummaries, &formula_), 0);
    Ask(w, FDM_LOADPAGE, LPARAM(&data));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, kSummaryChoice)));
    SelectScope(w, "Whole table");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, kSummaryRunning)));
    ClickItem(w, kSummaryRunning);
    ShowWindow(w, SW_SHOW);
    ClickItem(w, kSummaryRunning);
    EXPECT_EQ(owner_.texts.back(), (std::pair<int, std::string>{kOptionSummary, "Whole table, Running"}));
    // A table's records cannot run on: the mark goes off with its box.
    SelectScope(w, "Whole table goods.dbf");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, kSummaryRunning)));
    EXPECT_EQ(IsDlgButtonChecked(w, kSummaryRunning), BST_UNCHECKED);
    EXPECT_EQ(owner_.texts.back(), (std::pair<int, std::string>{kOptionSummary, "Whole table goods.dbf"}));
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    ASSERT_NE(scope_, nullptr);
    EXPECT_EQ(static_cast<OwnerRef *>(scope_)->index, 1);
    EXPECT_EQ(owner_.changes, std::vector<int>{kOptionSummary});

    // Running over all records: the mark rides on a placeholder record.
    SelectScope(w, "Whole table");
    CheckDlgButton(w, kSummaryRunning, BST_CHECKED);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    ASSERT_NE(previous_, nullptr);
    EXPECT_EQ(previous_->flags & 0x8000, 0x8000);
    EXPECT_EQ(previous_->code, nullptr);
    ASSERT_NE(scope_, nullptr);
    EXPECT_EQ(static_cast<OwnerRef *>(scope_)->index, 0);
    Ask(w, FDM_LOADPAGE, LPARAM(&data));
    EXPECT_EQ(IsDlgButtonChecked(w, kSummaryRunning), BST_CHECKED);
    char text[64] = {};
    GetDlgItemTextA(w, kSummaryChoice, text, sizeof text);
    EXPECT_STREQ(text, "Whole table");
}

TEST_F(OptionPagesTest, ACalculatedFieldsFormulaMaySummarize) {
    CompiledExpressionRecord *plain = nullptr;
    EXPECT_NE(JoinCompileExpression(join_, "SSum(PRICE)", 1, 0, &plain), 0); // elsewhere: refused
    EXPECT_EQ(plain, nullptr);
    AFormulaPageData data = FormulaData();
    auto page = std::make_unique<AFormulaPage>(&owner_, kFormulaOptionPageTemplate, &data);
    ASSERT_TRUE(page->window);
    SetDlgItemTextA(page->window, kFormulaEntry, "SSum(PRICE)");
    EXPECT_EQ(Ask(page->window, FDM_VALIDATEPAGE), 1);
    EXPECT_TRUE(Boxes().empty());
    SetDlgItemTextA(page->window, kFormulaEntry, "SSum(");
    EXPECT_EQ(Ask(page->window, FDM_VALIDATEPAGE), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "The formula is not valid. Correct it before going on.");
}

TEST_F(OptionPagesTest, AVariableWithoutAValueStoresOneOnLeaving) {
    AVariablePageData data{&owner_.state.join, &variable_};
    auto page = std::make_unique<AVariableFieldPage>(&owner_, &data);
    HWND w = page->window;
    ShowWindow(w, SW_SHOW);
    Ask(w, FDM_LOADPAGE, LPARAM(&data));
    EXPECT_EQ(page->pending, 1);
    EXPECT_EQ(owner_.texts.back(), (std::pair<int, std::string>{kOptionVariable, "Type: Number"}));
    EXPECT_EQ(Ask(w, FDM_LEAVEPAGE), 1);
    ASSERT_NE(variable_, nullptr);
    EXPECT_EQ(variable_[0], char(kFieldNumber));
    EXPECT_STREQ(variable_ + 1, "");
    EXPECT_EQ(owner_.changes, std::vector<int>{kOptionVariable});

    // A stored value loads with nothing pending; one that does not convert
    // is reported and not stored.
    dfreeGFixed(variable_);
    variable_ = AllocTaggedString(kFieldNumber, "12");
    Ask(w, FDM_LOADPAGE, LPARAM(&data));
    EXPECT_EQ(page->pending, 0);
    char value[32] = {};
    GetDlgItemTextA(w, kVariableValue, value, sizeof value);
    EXPECT_STREQ(value, "12");
    SetText(w, kVariableValue, "twelve");
    EXPECT_EQ(Ask(w, FDM_VALIDATEPAGE), 0);
    EXPECT_EQ(Boxes().size(), 1u);
    SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_STREQ(variable_ + 1, "12");
    EXPECT_EQ(owner_.state.rowStored, 0);
}

TEST_F(OptionPagesTest, TheEmptyPageClearsTheTextAndTheObjectClassPageShowsDisabled) {
    auto empty = std::make_unique<AEmptyOptionPage>(&owner_);
    Ask(empty->window, FDM_LOADPAGE);
    EXPECT_EQ(owner_.texts.back(), (std::pair<int, std::string>{0, "-"}));
    ShowWindow(empty->window, SW_SHOW);
    EXPECT_EQ(Ask(empty->window, FDM_LEAVEPAGE), 1);
    EXPECT_FALSE(IsWindowVisible(empty->window));

    AObjectClassData data{1, nullptr, 0, 0, 0};
    auto page = std::make_unique<AObjectClassPage>(&owner_, &data);
    Ask(page->window, FDM_LOADPAGE, LPARAM(&data));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page->window, kObjectRestricted)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page->window, kObjectClasses)));
    EXPECT_EQ(IsDlgButtonChecked(page->window, kObjectRestricted), BST_CHECKED);
}

} // namespace option_pages_test
