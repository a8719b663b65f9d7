// The formula dialog over a table of goods: OK kept off for a text that does
// not compile, the messages of a forced OK, what the lists insert and where
// the caret goes, the category filter, the compile that waits for typing to
// pause, and OK and Cancel on the caller's formula.
#include <gtest/gtest.h>

#include <string>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/query/formula_page.h"
#include "kestrane/query/tests/locale_tables.h"
#include "kestrane/shell/appstate.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace formula_dialog_test {

using structure_test::Column;

class FormulaDialogTest : public query_test::LocaleTablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithLocale(false));
        ASSERT_NO_FATAL_FAILURE(
            Create("goods.dbf", {Column("NAME", kFieldText, 20), Column("PRICE", kFieldNumber, 8, 2)}, {}));
        join_ = CreateDocumentJoin("doc", 0);
        ASSERT_NE(join_, nullptr);
        ASSERT_EQ(AddTable("goods.dbf"), 1);
        clock_.SetAutoStep(0);
        testkit::SetIdleClock(&clock_);
    }
    void TearDown() override {
        testkit::SetIdleClock(nullptr);
        if (formula_)
            FreeCompiledExpression(formula_);
        StopWithLocale();
    }
    bool Run() { return RunFormulaDialog(HWND(), join_, &formula_, 0); }

    testkit::VirtualClock clock_;
    CompiledExpressionRecord *formula_ = nullptr;
};

// The page inside the dialog in front, and its object.
HWND Page() { return GetWindow(testkit::ActiveDialog(), GW_CHILD); }
AFormulaPage *PageObject() { return dynamic_cast<AFormulaPage *>(OwnedPageOfWindow(Page())); }
HWND PageItem(int id) { return GetDlgItem(Page(), id); }

// Queues a click on a button of the page; the dialog's own loop takes it.
void ClickPageButton(int id) {
    RECT r{};
    GetClientRect(PageItem(id), &r);
    testkit::Click(PageItem(id), r.right / 2, r.bottom / 2);
}

void TypeFormula(const std::string &text) {
    SetFocus(PageItem(kFormulaEntry));
    testkit::TypeText(text);
    testkit::PumpUntilIdle();
}

std::string EntryText() {
    char text[512] = {};
    GetWindowTextA(PageItem(kFormulaEntry), text, sizeof text);
    return text;
}

// Double-clicks the entry of list id with this text, as a user would.
void DoubleClickEntry(int id, const char *text) {
    HWND list = PageItem(id);
    const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text));
    ASSERT_GE(at, 0) << text;
    SendMessageA(list, LB_SETTOPINDEX, WPARAM(at), 0);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(at), LPARAM(&r));
    testkit::DoubleClick(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    testkit::PumpUntilIdle();
}

TEST_F(FormulaDialogTest, AnEmptyFormulaKeepsOkOffAndAForcedOkIsRefused) {
    testkit::Respond("empty: OK off; forced OK", [] {
        EXPECT_FALSE(IsWindowEnabled(PageItem(IDOK)));
        SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        ClickPageButton(IDCANCEL);
    });
    EXPECT_FALSE(Run());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Type a formula first.");
    EXPECT_EQ(formula_, nullptr);
}

TEST_F(FormulaDialogTest, ABrokenFormulaIsNeverStored) {
    testkit::Respond("a text that does not compile, forced OK", [] {
        TypeFormula("PRICE *");
        testkit::PumpUntilIdle();
        SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        EXPECT_TRUE(IsWindowVisible(Page())); // still open, the text kept
        EXPECT_EQ(EntryText(), "PRICE *");
        ClickPageButton(IDCANCEL);
    });
    EXPECT_FALSE(Run());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "The formula is not valid. Correct it before going on.");
    EXPECT_EQ(formula_, nullptr);
}

TEST_F(FormulaDialogTest, TheListsInsertTheirEntriesAndPlaceTheCaret) {
    struct Case {
        int list;
        const char *entry;
        const char *inserted;
        int caretFromEnd; // characters between the caret and the end
    } cases[] = {
        {kFormulaFunctions, "Atan2", " Atan2(,)", 2}, // two arguments: one separator, caret after "("
        {kFormulaFunctions, "Pi", " Pi()", 0},        // none: caret after ")"
        {kFormulaFunctions, "Abs", " Abs()", 1},
        {kFormulaFunctions, "Avg", " Avg()", 1}, // any number of arguments
        {kFormulaFields, "PRICE", " PRICE", 0},
        {kFormulaOperators, "<>", " <>", 0},
    };
    for (const Case &c : cases) {
        testkit::Respond(c.entry, [&c] {
            DoubleClickEntry(c.list, c.entry);
            EXPECT_EQ(EntryText(), c.inserted) << c.entry;
            DWORD from = 0, to = 0;
            SendMessageA(PageItem(kFormulaEntry), EM_GETSEL, WPARAM(&from), LPARAM(&to));
            EXPECT_EQ(int(from), int(std::string(c.inserted).size()) - c.caretFromEnd) << c.entry;
            EXPECT_EQ(from, to);
            EXPECT_EQ(GetFocus(), PageItem(kFormulaEntry)) << c.entry;
            EXPECT_EQ(SendMessageA(PageItem(c.list), LB_GETCURSEL, 0, 0), LB_ERR) << c.entry;
            ClickPageButton(IDCANCEL);
        });
        EXPECT_FALSE(Run());
    }
}

TEST_F(FormulaDialogTest, ACategoryListsItsFunctionsAndShowsTheirDescription) {
    testkit::Respond("summary functions", [] {
        HWND functions = PageItem(kFormulaFunctions);
        const LRESULT all = SendMessageA(functions, LB_GETCOUNT, 0, 0);
        EXPECT_GT(all, 80);
        // No hidden function is offered.
        EXPECT_EQ(SendMessageA(functions, LB_FINDSTRING, WPARAM(-1), LPARAM("\001")), LB_ERR);
        HWND categories = PageItem(kFormulaCategories);
        SendMessageA(categories, CB_SETCURSEL, 5, 0); // "Summary"
        SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(kFormulaCategories, CBN_SELCHANGE), LPARAM(categories.Value()));
        EXPECT_EQ(SendMessageA(functions, LB_GETCOUNT, 0, 0), 8);
        EXPECT_GE(SendMessageA(functions, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("SSum")), 0);
        EXPECT_EQ(SendMessageA(functions, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Sum")), LB_ERR);
        SendMessageA(categories, CB_SETCURSEL, 0, 0);
        SendMessageA(Page(), WM_COMMAND, MAKEWPARAM(kFormulaCategories, CBN_SELCHANGE), LPARAM(categories.Value()));
        EXPECT_EQ(SendMessageA(functions, LB_GETCOUNT, 0, 0), all);
        // The description's placeholder separator becomes the list separator.
        DoubleClickEntry(kFormulaFunctions, "Atan2");
        char text[256] = {};
        GetWindowTextA(PageItem(kFormulaDescription), text, sizeof text);
        EXPECT_STREQ(text, "Atan2(y, x): the angle of the point (x, y), in radians");
        ClickPageButton(IDCANCEL);
    });
    EXPECT_FALSE(Run());
}

TEST_F(FormulaDialogTest, TypingQuicklyCompilesOnceAfterTheLastKey) {
    testkit::Respond("type, pause, OK", [this] {
        AFormulaPage *page = PageObject();
        ASSERT_NE(page, nullptr);
        const int32_t before = page->checkCount;
        SetFocus(PageItem(kFormulaEntry));
        for (char c : std::string("PRICE*2")) {
            testkit::TypeText(std::string(1, c));
            testkit::AdvanceAndPump(clock_, kFormulaCheckDelayMs / 3);
        }
        EXPECT_EQ(page->checkCount, before);
        EXPECT_FALSE(IsWindowEnabled(PageItem(IDOK)));
        testkit::AdvanceAndPump(clock_, kFormulaCheckDelayMs);
        EXPECT_EQ(page->checkCount, before + 1);
        EXPECT_TRUE(IsWindowEnabled(PageItem(IDOK)));
        ClickPageButton(IDOK);
    });
    ASSERT_TRUE(Run());
    ASSERT_NE(formula_, nullptr);
    std::string text;
    ASSERT_EQ(CompiledExpressionDisplayText(formula_, join_, 0, 0, &text), 0);
    EXPECT_EQ(text, "PRICE * 2");
}

TEST_F(FormulaDialogTest, OkReplacesTheCallersFormulaAndCancelKeepsIt) {
    ASSERT_EQ(JoinCompileExpression(join_, "PRICE + 1", 1, 0, &formula_), 0);
    CompiledExpressionRecord *old = formula_;
    testkit::Respond("the formula shown, changed, cancelled", [] {
        EXPECT_EQ(EntryText(), "PRICE + 1");
        EXPECT_TRUE(IsWindowEnabled(PageItem(IDOK)));
        TypeFormula("NAME");
        ClickPageButton(IDCANCEL);
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(formula_, old);
    testkit::Respond("changed, OK", [this] {
        TypeFormula("PRICE/4");
        testkit::AdvanceAndPump(clock_, kFormulaCheckDelayMs);
        ClickPageButton(IDOK);
    });
    ASSERT_TRUE(Run());
    ASSERT_NE(formula_, nullptr);
    std::string text;
    ASSERT_EQ(CompiledExpressionDisplayText(formula_, join_, 0, 0, &text), 0);
    EXPECT_EQ(text, "PRICE / 4");
}

} // namespace formula_dialog_test
