// The SQL text pages: the text follows the choices until the user takes it
// over (message 55687), a text taken over stays as typed, the stored items,
// and the find SQL text made of the condition and sort pages' texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/query/query_text_pages.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "kestrane/shell/messages.h"
#include "platform/testkit/user_kit.h"

namespace query_text_pages_test {

int g_answer = IDNO, g_asked = 0;
std::string g_question;
int AnswerBox(HWND, const char *text, const char *, UINT style) {
    ++g_asked;
    g_question = text;
    EXPECT_EQ(style & 0xF, UINT(MB_YESNO));
    return g_answer;
}

// A page that only answers its kind-0 text.
class TextSource : public ASheetPage {
  public:
    TextSource(APageListSheet *sheet, std::string text) : ASheetPage(0, nullptr, sheet, 40012, 40013), text(text) {}
    bool IsComplete() override { return true; }
    void *GetText(int32_t kind) override { return kind == 0 && !text.empty() ? NewTextBlock(text) : nullptr; }
    void FreeText(void *block) override { FreeTextBlock(block); }
    std::string text;
};

class QueryTextPagesTest : public condition_sheet::ConditionSheetTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConditionSheetTest::SetUp());
        state_.query = Work();
        state_.Take(state_.tablesStamp);
        state_.buildQueryText = [this] { return generated_; };
        saved_ = MessageHooks();
        MessageHooks().messageBox = AnswerBox;
        MessageHooks().messageBoxWithHelp = nullptr;
    }
    void TearDown() override {
        MessageHooks() = saved_;
        if (page_)
            page_->DestroyWindow();
        page_.reset();
        ConditionSheetTest::TearDown();
    }
    template <class Page, class... A> Page *Show(A... args) {
        auto page = std::make_unique<Page>(args..., sheet_.get());
        Page *raw = page.get();
        sheet_->AddPage(raw);
        page_ = std::move(page);
        sheet_->SelectPage(sheet_->PageCount() - 1);
        return raw;
    }
    // The user types text at the caret (the edit's notifications sent as
    // it sends them for typed keys); the question is answered with answer.
    void Type(ASqlTextPage *page, const char *text, int answer) {
        g_answer = answer;
        const int asked = g_asked;
        HWND edit = GetDlgItem(page->window, kTextPageEdit);
        SendMessageA(edit, EM_SETSEL, 0, 0);
        SendMessageA(edit, EM_REPLACESEL, TRUE, LPARAM(text));
        Command(page->window, kTextPageEdit, EN_UPDATE);
        Command(page->window, kTextPageEdit, EN_CHANGE);
        testkit::PumpUntilIdle();
        EXPECT_EQ(g_asked, asked + 1);
    }
    static std::string Part(ASqlTextPage *page) {
        auto *text = static_cast<char *>(page->ProducePart(kPartQueryText));
        std::string out = text ? text : "(null)";
        page->ReleaseText(text);
        return out;
    }

    ShellMessageHooks saved_{};
    QueryAssistantState state_;
    std::string generated_ = "SELECT CUSTOMERS.NAME FROM CUSTOMERS";
    std::unique_ptr<ASheetPage> page_;
};

TEST_F(QueryTextPagesTest, TheQueryTextFollowsTheChoicesUntilTheUserTakesItOver) {
    QueryTextPage *page = Show<QueryTextPage>(&state_);
    EXPECT_EQ(page->SqlText(), generated_);
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(page->window, kTextPageEdit), GWL_STYLE) & ES_WANTRETURN);
    EXPECT_EQ(SendDlgItemMessageA(page->window, kTextPageFields, LB_GETCOUNT, 0, 0), 4);

    // No: the generated text comes back and the next keystroke asks again.
    Type(page, "x", IDNO);
    EXPECT_FALSE(page->edited);
    EXPECT_EQ(page->SqlText(), generated_);
    Type(page, "-- mine ", IDYES);
    EXPECT_TRUE(page->edited);
    const std::string typed = "-- mine " + generated_;
    EXPECT_EQ(page->SqlText(), typed);

    // Other pages change the query: the typed text stays, in the part too.
    generated_ = "SELECT CUSTOMERS.TOWN FROM CUSTOMERS";
    state_.Take(state_.fieldsStamp);
    sheet_->SelectPage(0);
    sheet_->SelectPage(sheet_->PageCount() - 1);
    EXPECT_EQ(Part(page), typed);
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQueryText);
    EXPECT_EQ(item->flag, 1u);
    EXPECT_EQ(item->text, typed);
    EXPECT_EQ(page->ProducePart(1), nullptr);

    // A reset, or an item that was not edited, gives the generated text.
    page->Reset();
    EXPECT_FALSE(page->edited);
    EXPECT_EQ(Part(page), generated_);
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_TRUE(page->edited);
    EXPECT_EQ(page->SqlText(), typed);
    item->flag = 0;
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_FALSE(page->edited);
    EXPECT_EQ(page->SqlText(), generated_);
}

TEST_F(QueryTextPagesTest, TheSaveNameAndItsCheckBoxGoTogether) {
    QueryTextPage *page = Show<QueryTextPage>(&state_);
    HWND w = page->window, name = GetDlgItem(w, kTextPageSaveName);
    EXPECT_EQ(IsDlgButtonChecked(w, kTextPageSave), BST_UNCHECKED);
    // Going to the name checks the box.
    SetFocus(name);
    testkit::PumpUntilIdle();
    EXPECT_EQ(IsDlgButtonChecked(w, kTextPageSave), BST_CHECKED);
    // Checking the box goes to the name; unchecking it stays.
    SetFocus(GetDlgItem(w, kTextPageEdit));
    CheckDlgButton(w, kTextPageSave, BST_UNCHECKED);
    Command(w, kTextPageSave, BN_CLICKED);
    EXPECT_NE(GetFocus(), name);
    CheckDlgButton(w, kTextPageSave, BST_CHECKED);
    Command(w, kTextPageSave, BN_CLICKED);
    EXPECT_EQ(GetFocus(), name);
}

TEST_F(QueryTextPagesTest, ADoubleClickedFieldGoesInUnderItsSqlName) {
    QueryTextPage *page = Show<QueryTextPage>(&state_);
    HWND fields = GetDlgItem(page->window, kTextPageFields);
    SendMessageA(fields, LB_SETCURSEL, SendMessageA(fields, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("TOWN")), 0);
    g_answer = IDYES;
    SendDlgItemMessageA(page->window, kTextPageEdit, EM_SETSEL, 0, 0);
    Command(page->window, kTextPageFields, LBN_DBLCLK);
    testkit::PumpUntilIdle();
    EXPECT_TRUE(page->edited);
    EXPECT_EQ(g_question, LoadTextString(kMsgTakeOverSqlText));
    EXPECT_EQ(page->SqlText(), "CUSTOMERS.TOWN" + generated_);
    EXPECT_EQ(SendMessageA(fields, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(QueryTextPagesTest, TheFindSqlTextIsTheConditionAndTheSort) {
    TextSource condition(sheet_.get(), "TOWN = 'York'"), sort(sheet_.get(), "");
    FindSqlPage *page = Show<FindSqlPage>();
    page->conditionSource = &condition;
    page->sortSource = &sort;
    EXPECT_EQ(Part(page), "TOWN = 'York'\r\n");
    sort.text = "ORDER BY NAME";
    EXPECT_EQ(Part(page), "TOWN = 'York'\r\nORDER BY NAME");
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQueryFindSql);
    EXPECT_EQ(item->text, ""); // not edited

    // The edit asks at once; after Yes the text is the user's.
    Type(page, "X", IDYES);
    EXPECT_TRUE(page->edited);
    sort.text = "ORDER BY TOWN";
    EXPECT_EQ(Part(page), "XTOWN = 'York'\r\nORDER BY NAME");
    item.reset(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    EXPECT_EQ(item->text, "XTOWN = 'York'\r\nORDER BY NAME");
    page->Reset();
    EXPECT_EQ(Part(page), "TOWN = 'York'\r\nORDER BY TOWN");
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_TRUE(page->edited);
    EXPECT_EQ(page->SqlText(), "XTOWN = 'York'\r\nORDER BY NAME");
}

} // namespace query_text_pages_test
