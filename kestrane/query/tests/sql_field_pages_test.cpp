// The field and sort pages of the query assistant over a work join of the
// sample customers: choosing and removing fields, the SELECT and ORDER BY
// lists and the stored items, rebuilding only when what they were built
// from changed, and the entries both pages share.
#include <gtest/gtest.h>

#include <algorithm>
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
    template <class Page> Page *NewPage() {
        auto page = std::make_unique<Page>(&state_, sheet_.get());
        Page *raw = page.get();
        EXPECT_TRUE(raw->window);
        sheet_->AddPage(raw);
        own_.push_back(std::move(page));
        sheet_->SelectPage(sheet_->PageCount() - 1);
        return raw;
    }
    FieldsPage *NewFieldsPage() { return NewPage<FieldsPage>(); }
    SqlSortPage *NewSortPage() { return NewPage<SqlSortPage>(); }
    static std::vector<std::string> SortItems(SqlSortPage *page) {
        std::vector<std::string> out;
        for (int i = 0; i < page->icons->GetItemCount(); ++i)
            out.push_back(std::string(page->icons->GetItemText(i, 0).c_str()) +
                          (page->icons->GetItemImage(i) ? " v" : " ^"));
        return out;
    }
    static void SelectSorted(SqlSortPage *page, int index) {
        page->icons->ClearSelection();
        page->icons->SelectItem(index);
    }
    static std::vector<std::string> Items(HWND page, int id) {
        std::vector<std::string> out;
        HWND list = GetDlgItem(page, id);
        for (int32_t i = 0; i < int32_t(SendMessageA(list, LB_GETCOUNT, 0, 0)); ++i)
            out.push_back(GetItemText(list, i));
        return out;
    }
    template <class Page> std::string Text(Page *page, int32_t kind = kPartQueryText) {
        auto *text = static_cast<char *>(page->ProducePart(kind));
        std::string out = text ? text : "(null)";
        page->ReleaseText(text);
        return out;
    }
    std::vector<std::string> EntryNames() {
        std::vector<std::string> out;
        for (const auto &field : state_.query->tables[0]->fields)
            out.push_back(field->name + (field->sortOnly ? " (sort)" : "") + " " + std::to_string(field->flags));
        return out;
    }

    QueryAssistantState state_;
    std::vector<std::unique_ptr<ASheetPage>> own_;
};

TEST_F(SqlFieldPagesTest, ChosenFieldsMakeTheSelectListInTheOrderChosen) {
    FieldsPage *page = NewFieldsPage();
    HWND w = page->window;
    EXPECT_EQ(SendDlgItemMessageA(w, kFieldPageTables, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Items(w, kPageChooserAvailable), (std::vector<std::string>{"NAME", "TOWN", "PAID", "NOTES"}));
    EXPECT_FALSE(page->IsComplete());
    EXPECT_EQ(Text(page), "(null)");
    EXPECT_EQ(page->ProducePart(7), nullptr);
    page->ReleaseText(nullptr);

    const uint32_t before = state_.counter;
    Choose(w, {"TOWN"});
    Choose(w, {"NAME"});
    EXPECT_EQ(state_.fieldsStamp, before + 1);
    EXPECT_TRUE(page->IsComplete());
    EXPECT_EQ(Items(w, kPageChooserChosen), (std::vector<std::string>{"CUSTOMERS.TOWN", "CUSTOMERS.NAME"}));
    EXPECT_EQ(Items(w, kPageChooserAvailable), (std::vector<std::string>{"PAID", "NOTES"}));
    EXPECT_EQ(Text(page), "CUSTOMERS.TOWN,CUSTOMERS.NAME");
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"TOWN 1", "NAME 1"}));

    // Removing TOWN deletes its entry and gives it back to the available list.
    HWND chosen = GetDlgItem(w, kPageChooserChosen);
    SendMessageA(chosen, LB_SETCURSEL, 0, 0);
    Command(w, kPageChooserRemove, BN_CLICKED);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"NAME 1"}));
    EXPECT_EQ(Items(w, kPageChooserAvailable), (std::vector<std::string>{"TOWN", "PAID", "NOTES"}));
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
    EXPECT_EQ(Items(again->window, kPageChooserChosen), (std::vector<std::string>{"CUSTOMERS.NAME", "CUSTOMERS.TOWN"}));
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"NAME 1", "TOWN 1"}));
    EXPECT_EQ(Items(again->window, kPageChooserAvailable), (std::vector<std::string>{"PAID", "NOTES"}));
    // Another page's item is not read.
    std::unique_ptr<AQueryItem> other(NewQueryItem(kQuerySort));
    EXPECT_EQ(again->RestoreFrom(other.get()), 0);
}

TEST_F(SqlFieldPagesTest, APageShownAgainRebuildsOnlyWhenTheTablesChanged) {
    FieldsPage *page = NewFieldsPage();
    HWND w = page->window;
    Choose(w, {"NAME", "TOWN"});
    HWND chosen = GetDlgItem(w, kPageChooserChosen);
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
    EXPECT_EQ(Items(w, kPageChooserChosen), (std::vector<std::string>{"CUSTOMERS.NAME", "CUSTOMERS.TOWN"}));
    EXPECT_EQ(page->builtFrom, state_.tablesStamp);
}

TEST_F(SqlFieldPagesTest, SortFieldsMakeTheOrderByListWithTheirDirections) {
    SqlSortPage *page = NewSortPage();
    HWND w = page->window;
    EXPECT_TRUE(page->IsComplete());
    EXPECT_EQ(Text(page), "(null)");
    EXPECT_EQ(page->ProducePart(5), nullptr);
    // Memo fields cannot be sorted by.
    EXPECT_EQ(Items(w, kPageChooserAvailable), (std::vector<std::string>{"NAME", "TOWN", "PAID"}));
    Choose(w, {"TOWN"});
    Choose(w, {"NAME"});
    Choose(w, {"PAID"});
    EXPECT_EQ(Items(w, kPageChooserAvailable), std::vector<std::string>{});
    // The second one descending, by the button and by the direction combo.
    SelectSorted(page, 1);
    Command(w, kSortPageDescending, BN_CLICKED);
    EXPECT_EQ(Text(page), "CUSTOMERS.TOWN,CUSTOMERS.NAME DESC,CUSTOMERS.PAID");
    Command(w, kSortPageAscending, BN_CLICKED);
    EXPECT_EQ(Text(page), "CUSTOMERS.TOWN,CUSTOMERS.NAME,CUSTOMERS.PAID");
    HWND combo = GetDlgItem(w, kSortPageDirection);
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    Command(w, kSortPageDirection, CBN_SELCHANGE);
    EXPECT_EQ(SortItems(page), (std::vector<std::string>{"CUSTOMERS.TOWN ^", "CUSTOMERS.NAME v", "CUSTOMERS.PAID ^"}));
    EXPECT_EQ(Text(page), "CUSTOMERS.TOWN,CUSTOMERS.NAME DESC,CUSTOMERS.PAID");

    // Hiding the page writes the directions into the entries; the item
    // keeps them and restores them into a page of its own.
    ShowWindow(w, SW_HIDE);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"TOWN (sort) 2", "NAME (sort) 4", "PAID (sort) 2"}));
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQuerySort);
    EXPECT_EQ(item->texts, (std::vector<std::string>{"TOWN", "NAME", "PAID"}));
    EXPECT_EQ(item->words, (std::vector<uint32_t>{0, 1, 0}));
    item->texts2.push_back("ORDERS");
    item->texts.push_back("TOTAL");
    item->words.push_back(1);
    state_.query->tables[0]->fields.clear();
    SqlSortPage *again = NewSortPage();
    EXPECT_EQ(again->RestoreFrom(item.get()), 1);
    EXPECT_EQ(SortItems(again), (std::vector<std::string>{"CUSTOMERS.TOWN ^", "CUSTOMERS.NAME v", "CUSTOMERS.PAID ^"}));
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"TOWN (sort) 2", "NAME (sort) 4", "PAID (sort) 2"}));
}

TEST_F(SqlFieldPagesTest, AFieldOnBothPagesHasTwoEntriesAndTheSortPageRemovesItsOwn) {
    FieldsPage *fields = NewFieldsPage();
    Choose(fields->window, {"NAME", "TOWN"});
    SqlSortPage *sort = NewSortPage();
    EXPECT_EQ(Items(sort->window, kPageChooserAvailable), (std::vector<std::string>{"NAME", "TOWN", "PAID"}));
    Choose(sort->window, {"TOWN"});
    ShowWindow(sort->window, SW_HIDE);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"NAME 1", "TOWN 1", "TOWN (sort) 2"}));
    ShowWindow(sort->window, SW_SHOW);
    SelectSorted(sort, 0);
    Command(sort->window, kPageChooserRemove, BN_CLICKED);
    EXPECT_EQ(SortItems(sort), std::vector<std::string>{});
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"NAME 1", "TOWN 1"}));
    EXPECT_EQ(Text(fields), "CUSTOMERS.NAME,CUSTOMERS.TOWN");

    // A field the field page chose and the sort page shows (the entries of
    // an earlier sort) keeps its field-page entry when the sort lets it go.
    state_.query->tables[0]->fields[0]->flags = kSortStateDescending;
    state_.Take(state_.fieldsStamp);
    sheet_->SelectPage(0);
    sheet_->SelectPage(1);
    EXPECT_EQ(SortItems(sort), (std::vector<std::string>{"CUSTOMERS.NAME v"}));
    SelectSorted(sort, 0);
    Command(sort->window, kPageChooserRemove, BN_CLICKED);
    EXPECT_EQ(EntryNames(), (std::vector<std::string>{"NAME 1", "TOWN 1"}));
}

TEST_F(SqlFieldPagesTest, TheSelectAndOrderByListsRunOverTheSample) {
    FieldsPage *fields = NewFieldsPage();
    Choose(fields->window, {"NAME"});
    Choose(fields->window, {"TOWN"});
    SqlSortPage *sort = NewSortPage();
    Choose(sort->window, {"TOWN"});
    SelectSorted(sort, 0);
    Command(sort->window, kSortPageDescending, BN_CLICKED);
    const std::string sql =
        "SELECT " + Text(fields) + " FROM \"" + Path("cust.dbf") + "\" CUSTOMERS ORDER BY " + Text(sort);
    // The sample's rows sorted by hand: towns descending.
    std::vector<std::vector<std::string>> expected = {{"Ada", "Leeds"}, {"O'Brien", "York"}, {"Cy", "Hull"}};
    std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a[1] > b[1]; });
    EXPECT_EQ(SqlRows(sql), expected) << sql;
}

} // namespace sql_field_pages_test
