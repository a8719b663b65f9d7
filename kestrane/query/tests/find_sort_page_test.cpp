// The find assistant's sort page over the sample: fields chosen with the
// hosted field chooser, each ascending or descending, make the ORDER BY
// clause and the description.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kestrane/query/find_sort_page.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "kstrexpr/key.h"

namespace find_sort_page_test {

class FindSortPageTest : public condition_sheet::ConditionSheetTest {
  protected:
    void TearDown() override {
        if (page_)
            page_->DestroyWindow();
        page_.reset();
        if (key_)
            exprDelS(key_);
        ConditionSheetTest::TearDown();
    }
    FindSortPage *Show() {
        page_ = std::make_unique<FindSortPage>(sheet_.get());
        sheet_->AddPage(page_.get());
        Pump();
        return page_.get();
    }
    static void Pump() {
        MSG message{};
        while (PeekMessageA(&message, HWND(), 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
    static std::string Part(FindSortPage *page, int32_t kind) {
        auto *text = static_cast<char *>(page->ProducePart(kind));
        std::string out = text ? text : "(null)";
        page->ReleaseText(text);
        return out;
    }
    // Chooses the direction in 106, then adds field index of 102 as the
    // user does; the field's name.
    static std::string Add(FindSortPage *page, int index, bool descending) {
        SendDlgItemMessageA(page->window, 106, CB_SETCURSEL, descending ? 1 : 0, 0);
        HWND fields = GetDlgItem(page->window, 102);
        char name[256] = {};
        SendMessageA(fields, LB_GETTEXT, WPARAM(index), LPARAM(name));
        SendMessageA(fields, LB_SETCURSEL, WPARAM(index), 0);
        Command(page->window, 102, LBN_SELCHANGE);
        Command(page->window, 111, BN_CLICKED);
        Pump();
        return name;
    }
    std::unique_ptr<FindSortPage> page_;
    KeyExpression *key_ = nullptr; // a stored sort, the test's
};

TEST_F(FindSortPageTest, ChosenFieldsMakeTheOrderByClauseAndTheDescription) {
    FindSortPage *page = Show();
    ASSERT_TRUE(page->window);
    for (int id : {135, 141, 539, 540})
        EXPECT_TRUE(GetWindowLongA(GetDlgItem(page->window, id), GWL_STYLE) & WS_VISIBLE) << id;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page->window, 111)));
    ASSERT_GE(SendDlgItemMessageA(page->window, 102, LB_GETCOUNT, 0, 0), 2);
    // Nothing chosen: incomplete, no clause and no description.
    EXPECT_FALSE(page->IsComplete());
    EXPECT_EQ(Part(page, 0), "(null)");
    EXPECT_EQ(Part(page, 1), "(null)");

    const std::string first = Add(page, 0, false);
    const std::string second = Add(page, 0, true);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second); // the chosen field left the field list
    EXPECT_EQ(page->ChosenSortFieldCount(), 2);
    EXPECT_TRUE(page->IsComplete());
    EXPECT_EQ(Part(page, 0), "ORDER BY " + first + ", " + second + " DESC");
    EXPECT_EQ(Part(page, 1), "sorted by " + first + ", ascending, then by " + second + ", descending");
    EXPECT_EQ(Part(page, 2), "(null)");
    EXPECT_EQ(Part(page, 7), "(null)");

    // Clear all empties the chosen list again.
    Command(page->window, 110, BN_CLICKED);
    Pump();
    EXPECT_EQ(page->ChosenSortFieldCount(), 0);
    EXPECT_FALSE(page->IsComplete());
    EXPECT_EQ(Part(page, 0), "(null)");
}

TEST_F(FindSortPageTest, AStoredSortFillsTheChosenListAndNoSortLeavesIt) {
    FindSortPage *page = Show();
    HWND fields = GetDlgItem(page->window, 102);
    ASSERT_GE(SendMessageA(fields, LB_GETCOUNT, 0, 0), 3);
    const LRESULT before = SendMessageA(fields, LB_GETCOUNT, 0, 0);
    char names[2][256] = {};
    FieldID ids[2] = {};
    for (int i = 0; i < 2; ++i) {
        SendMessageA(fields, LB_GETTEXT, WPARAM(i + 1), LPARAM(names[i]));
        ids[i] = FieldID(SendMessageA(fields, LB_GETITEMDATA, WPARAM(i + 1), 0));
    }
    // Descending first, ascending second.
    const int32_t ascending[2] = {0, 1};
    KeyExpression *key = key_ = CollectChosenFields(ids, 2, ascending, nullptr, nullptr);
    ASSERT_TRUE(key);

    EXPECT_EQ(page->LoadSort(nullptr), 1);
    EXPECT_EQ(page->ChosenSortFieldCount(), 0);
    EXPECT_EQ(page->loaded, 0);

    EXPECT_EQ(page->LoadSort(key), 1);
    Pump();
    EXPECT_EQ(page->loaded, 1);
    EXPECT_EQ(page->result, key);
    EXPECT_EQ(Part(page, 0), std::string("ORDER BY ") + names[0] + " DESC, " + names[1]);
    EXPECT_EQ(SendMessageA(fields, LB_GETCOUNT, 0, 0), before - 2);
    EXPECT_EQ(SendMessageA(fields, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(names[0])), LB_ERR);

    // Another empty restore keeps what was loaded.
    page->LoadSort(nullptr);
    EXPECT_EQ(page->ChosenSortFieldCount(), 2);
}

} // namespace find_sort_page_test
