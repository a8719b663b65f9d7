// The field page of the query assistant over a work join of the sample
// customers: choosing and removing fields, the SELECT list and the stored
// fields item, and rebuilding only when the query's tables changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/query/sql_field_pages.h"
#include "kestrane/query/tests/condition_sheet.h"

namespace sql_field_pages_test {

class SqlFieldPagesTest : public condition_sheet::ConditionSheetTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConditionSheetTest::SetUp());
        state_.query = Work();
        state_.Take(state_.tablesStamp);
    }
    void TearDown() override {
        for (auto &page : own_)
            page->DestroyWindow();
        own_.clear();
        ConditionSheetTest::TearDown();
    }
    FieldsPage *NewFieldsPage() {
        auto page = std::make_unique<FieldsPage>(&state_, sheet_.get());
        FieldsPage *raw = page.get();
        EXPECT_TRUE(raw->window);
        sheet_->AddPage(raw);
        own_.push_back(std::move(page));
        sheet_->SelectPage(sheet_->PageCount() - 1);
        return raw;
    }
    static std::vector<std::string> Items(HWND page, int id) {
        std::vector<std::string> out;
        HWND list = GetDlgItem(page, id);
        for (int32_t i = 0; i < int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i)
            out.push_back(GetItemText(list, i));
        return out;
    }
    // Selects the named fields of the available list alone and presses Add.
    static void Choose(HWND page, const std::vector<std::string> &names) {
        HWND list = GetDlgItem(page, kChooserAvailable);
        SendMessageA(list, LB_SETSEL, FALSE, -1);
        for (const std::string &name : names) {
            const LRESULT at = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name.c_str()));
            ASSERT_GE(at, 0) << name;
            SendMessageA(list, LB_SETSEL, TRUE, at);
        }
        Command(page, kChooserAdd, BN_CLICKED);
    }
    std::string Text(FieldsPage *page, int32_t kind = kPartQueryText) {
        auto *text = static_cast<char *>(page->ProducePart(kind));
        std::string out = text ? text : "(null)";
        page->ReleaseText(text);
        return out;
    }
    std::vector<std::string> EntryNames() {
        std::vector<std::string> out;
        for (const auto &field : state_.query->tables[0]->fields)
            out.push_back(field->name + (field->sortOnly ? " (sort)" : ""));
        return out;
    }

    QueryAssistantState state_;
    std::vector<std::unique_ptr<FieldsPage>> own_;
};

TEST_F(SqlFieldPagesTest, ChosenFieldsMakeTheSelectListInTheOrderChosen) {
    FieldsPage *page = NewFieldsPage();
    HWND w = page->window;
    EXPECT_EQ(SendDlgItemMessageA(w, kFieldPageTables, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Items(w, kChooserAvailable), (std::vector<std::string>{"NAME", "TOWN", "PAID", "NOTES"}));
    EXPECT_FALSE(page->IsComplete());
    EXPECT_EQ(Text(page), "(null)");
    EXPECT_EQ(page->ProducePart(7), nullptr);
    page->ReleaseText(nullptr);

    const uint32_t before = state_.counter;
    Choose(w, {"TOWN"});
    Choose(w, {"NAME"});
    EXPECT_EQ(state_.fieldsStamp, before + 1);
    EXPECT_TRUE(page->IsComplete());
    EXPECT_EQ(Items(w, kChooserChosen), (std::vector<std::string>{"CUSTOMERS.TOWN", "CUSTOMERS.NAME"}));
    EXPECT_EQ(Items(w, kChooserAvailable), (std::vector<std::string>{"PAID", "NOTES"}));
    EXPECT_EQ(Text(page), "CUSTOMERS.TOWN,CUSTOMERS.NAME");
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"TOWN", "NAME"}));

    // Removing TOWN deletes its entry and gives it back to the available list.
    HWND chosen = GetDlgItem(w, kChooserChosen);
    SendMessageA(chosen, LB_SETCURSEL, 0, 0);
    Command(w, kChooserRemove, BN_CLICKED);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"NAME"}));
    EXPECT_EQ(Items(w, kChooserAvailable), (std::vector<std::string>{"TOWN", "PAID", "NOTES"}));
    EXPECT_EQ(Text(page), "CUSTOMERS.NAME");
}

TEST_F(SqlFieldPagesTest, TheStoredItemRestoresWhatIsStillThere) {
    FieldsPage *page = NewFieldsPage();
    Choose(page->window, {"PAID", "TOWN"});
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQueryFields);
    EXPECT_EQ(item->texts2, (std::vector<std::string>{"CUSTOMERS", "CUSTOMERS"}));
    EXPECT_EQ(item->texts, (std::vector<std::string>{"TOWN", "PAID"}));

    // A row of a table not in the query and one of a field the table lacks
    // are left out, and leave no entry behind; a row without its table name
    // is not read.
    item->texts2 = {"ORDERS", "CUSTOMERS", "CUSTOMERS", "CUSTOMERS"};
    item->texts = {"TOTAL", "GONE", "NAME", "TOWN", "PAID"};
    state_.query->tables[0]->fields.clear();
    FieldsPage *again = NewFieldsPage();
    EXPECT_EQ(again->RestoreFrom(item.get()), 1);
    EXPECT_EQ(Items(again->window, kChooserChosen), (std::vector<std::string>{"CUSTOMERS.NAME", "CUSTOMERS.TOWN"}));
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"NAME", "TOWN"}));
    EXPECT_EQ(Items(again->window, kChooserAvailable), (std::vector<std::string>{"PAID", "NOTES"}));
    // Another page's item is not read.
    std::unique_ptr<AQueryItem> other(NewQueryItem(kQuerySort));
    EXPECT_EQ(again->RestoreFrom(other.get()), 0);
}

TEST_F(SqlFieldPagesTest, APageShownAgainRebuildsOnlyWhenTheTablesChanged) {
    FieldsPage *page = NewFieldsPage();
    HWND w = page->window;
    Choose(w, {"NAME", "TOWN"});
    HWND chosen = GetDlgItem(w, kChooserChosen);
    SendMessageA(chosen, LB_SETCURSEL, 1, 0);
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(SendMessageA(chosen, LB_GETCURSEL, 0, 0), 1);
    // The tables page changed the query: the lists are built again from
    // the entries (selection gone, the same fields chosen).
    state_.Take(state_.tablesStamp);
    ShowWindow(w, SW_HIDE);
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(SendMessageA(chosen, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(Items(w, kChooserChosen), (std::vector<std::string>{"CUSTOMERS.NAME", "CUSTOMERS.TOWN"}));
    EXPECT_EQ(page->builtFrom, state_.tablesStamp);
}

} // namespace sql_field_pages_test
