// The links page over a work join of the sample customers and their
// orders: the WHERE conditions of the inner links, the stored links item,
// the canvas kept while nothing changed, and removing the last table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

#include "kestrane/datadlg/joincanvas.h"
#include "kestrane/dbcore/query_items.h"
#include "kestrane/dialogs/dialog_procs.h"
#include "kestrane/query/links_page.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "platform/testkit/user_kit.h"

namespace links_page_test {

using structure_test::Column;

class LinksPageTest : public condition_sheet::ConditionSheetTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConditionSheetTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(Create("orders.dbf", {Column("NAME", kFieldText, 20), Column("TOTAL", kFieldNumber, 8)},
                                       {{{"NAME", "Ada"}, {"TOTAL", "5"}}}));
        AWorkJoin *work = Work();
        const TableID id = JoinAddTableDefinition(work->join, Path("orders.dbf").c_str(), "ORDERS", driver_,
                                                  structure_test::kKindDbase, nullptr, 0);
        ASSERT_EQ(JoinOpenTable(work->join, id, 0, nullptr), 0);
        work->AddTableEntry(JoinGetTable(work->join, id));
        state_.query = work;
        state_.Take(state_.tablesStamp);
        state_.refreshTablesPage = [this] { ++tablesRefreshed_; };
        // The first page stands for the tables page.
        first_ = std::make_unique<FieldsPageStandIn>(sheet_.get());
        sheet_->AddPage(first_.get());
    }
    void TearDown() override {
        AppState().driverTable = nullptr;
        AppState().driverCount = 0;
        if (page_)
            page_->DestroyWindow();
        page_.reset();
        first_->DestroyWindow();
        first_.reset();
        ConditionSheetTest::TearDown();
    }
    LinksPage *Show() {
        page_ = std::make_unique<LinksPage>(&state_, sheet_.get());
        sheet_->AddPage(page_.get());
        sheet_->SelectPage(1);
        return page_.get();
    }
    void Link(uint16_t kind) {
        AJoin *join = state_.query->join;
        ASSERT_NE(JoinAddLink(join, MakeFieldID(1, 1), MakeFieldID(2, 1), 0, 0), nullptr);
        JoinLinkSetKind(join, 1, kind);
        state_.Take(state_.tablesStamp);
    }
    std::string Where() {
        auto *text = static_cast<char *>(page_->ProducePart(kPartQueryText));
        std::string out = text ? text : "(null)";
        page_->ReleaseText(text);
        return out;
    }

    class FieldsPageStandIn : public AQueryPage {
      public:
        explicit FieldsPageStandIn(APageListSheet *sheet) : AQueryPage(0, nullptr, sheet, 40008, 40009) {
            condition_sheet::CreateFromTestTemplate(IDD_TEST_CHOOSER, BaseDialog::GetHwnd(sheet), SubDialogProc, this);
        }
        bool IsComplete() override { return true; }
        void *ProducePart(int32_t) override { return nullptr; }
        void ReleaseText(void *) override {}
    };

    // Runs the full join dialog from the page; inside it, the commands
    // given, then Next.
    void RunJoinWindow(std::vector<int> commands) {
        static std::vector<int> pending;
        pending = std::move(commands);
        testkit::Respond("join window", [] {
            HWND dialog = JoinDialog().dialog;
            ASSERT_TRUE(dialog);
            EXPECT_EQ(JoinDialog().templateId, kJoinPageTemplate);
            for (int id : pending)
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
            if (IsWindow(dialog))
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kJoinPageOk, BN_CLICKED), 0);
        });
        Command(page_->window, kLinksJoinDialog, BN_CLICKED);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }

    QueryAssistantState state_;
    int tablesRefreshed_ = 0;
    std::unique_ptr<FieldsPageStandIn> first_;
    std::unique_ptr<LinksPage> page_;
};

TEST_F(LinksPageTest, InnerLinksGiveTheConditionsAndOuterLinksNone) {
    LinksPage *page = Show();
    EXPECT_EQ(Where(), "(null)");
    EXPECT_FALSE(page->IsComplete()); // two tables, not joined
    EXPECT_EQ(page->ProducePart(3), nullptr);
    Link(2); // an outer link: the FROM part's
    EXPECT_EQ(Where(), "(null)");
    JoinLinkSetKind(state_.query->join, 1, 1);
    EXPECT_EQ(Where(), "CUSTOMERS.NAME = ORDERS.NAME");
    EXPECT_TRUE(page->IsComplete());
}

TEST_F(LinksPageTest, TheStoredLinksComeBackAndAGoneTableIsLeftOut) {
    LinksPage *page = Show();
    Link(1);
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQueryLinks);
    EXPECT_EQ(item->texts, (std::vector<std::string>{"CUSTOMERS", "NAME", "ORDERS", "NAME"}));
    EXPECT_EQ(item->kinds, (std::vector<uint16_t>{1}));
    ASSERT_EQ(JoinRemoveLink(state_.query->join, 1), 0);
    ASSERT_EQ(JoinLinkCount(state_.query->join), 0);
    // A row naming a table the query does not have comes first.
    item->texts.insert(item->texts.begin(), {"INVOICES", "NAME", "ORDERS", "NAME"});
    item->kinds.insert(item->kinds.begin(), 1);
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    ASSERT_EQ(JoinLinkCount(state_.query->join), 1);
    EXPECT_EQ(Where(), "CUSTOMERS.NAME = ORDERS.NAME");
    EXPECT_TRUE(page->canvas && IsWindow(page->canvas));
    // Rows are read only while all their parts are there: a kind without
    // its four names, or names without a kind, add nothing.
    item->texts = {"CUSTOMERS", "TOWN", "ORDERS"};
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    item->texts = {"CUSTOMERS", "TOWN", "ORDERS", "NAME"};
    item->kinds.clear();
    EXPECT_EQ(page->RestoreFrom(item.get()), 1);
    EXPECT_EQ(JoinLinkPairCount(state_.query->join, 1), 1);
}

TEST_F(LinksPageTest, TheCanvasStaysWhileNothingChangedAndTheLastTableLeadsBack) {
    LinksPage *page = Show();
    HWND canvas = page->canvas;
    ASSERT_TRUE(canvas && IsWindow(canvas));
    EXPECT_EQ(GetDlgItem(page->window, kJoinCanvasId), canvas);
    const uint32_t shown = state_.linksShownStamp;
    sheet_->SelectPage(0);
    sheet_->SelectPage(1);
    EXPECT_EQ(page->canvas, canvas);
    EXPECT_GT(state_.linksShownStamp, shown);

    // Both tables removed, each through the canvas: the sheet goes back to
    // the first page when the query has none left.
    for (size_t left : {size_t(1), size_t(0)}) {
        SendMessageA(page->window, WM_COMMAND, MAKEWPARAM(kJoinRemoveTable, BN_CLICKED), 0);
        EXPECT_EQ(state_.query->tables.size(), left);
    }
    EXPECT_EQ(sheet_->CurrentPageIndex(), 0);
}

TEST_F(LinksPageTest, AliasAddsTheCurrentTableOnceMoreToTheQuery) {
    // The table's driver is found among the program's drivers.
    AppState().driverTable = drivers_;
    AppState().driverCount = count_;
    LinksPage *page = Show();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page->window, kLinksAddTable)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page->window, kLinksJoinDialog)));
    JoinList *list = CanvasJoinList(page->canvas);
    ASSERT_NE(list, nullptr);
    ActivateJoinList(list->entries[2].listBox, true);
    ASSERT_EQ(CurrentJoinList(page->canvas), list->entries[2].listBox);
    ASSERT_EQ(GetDlgCtrlID(list->entries[2].listBox), 2);
    const uint32_t stamp = state_.tablesStamp;
    Command(page->window, kLinksAddTable, BN_CLICKED);
    ASSERT_EQ(state_.query->tables.size(), 3u);
    const ATableDescriptor *added = state_.query->tables.back()->table;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->id, 3);
    EXPECT_STRNE(JoinGetTableName(state_.query->join, 3), "ORDERS");
    EXPECT_GT(state_.tablesStamp, stamp);
    EXPECT_EQ(page->builtFrom, state_.tablesStamp);
}

TEST_F(LinksPageTest, TheJoinWindowRunsOverTheQueryAndItsTableListFollows) {
    LinksPage *page = Show();
    const uint32_t stamp = state_.tablesStamp;
    RunJoinWindow({});
    EXPECT_TRUE(page->placementKnown);
    EXPECT_FALSE(page->layoutStored);
    EXPECT_EQ(state_.query->tables.size(), 2u);
    EXPECT_TRUE(page->canvas && IsWindow(page->canvas));
    EXPECT_EQ(GetDlgItem(page->window, kJoinCanvasId), page->canvas);
    EXPECT_GT(state_.tablesStamp, stamp);
    EXPECT_EQ(tablesRefreshed_, 1);
    EXPECT_EQ(JoinDialog().templateId, 0);

    // A table removed in the window leaves the query too; with none left
    // the sheet goes back to the first page.
    RunJoinWindow({kJoinRemoveTable});
    EXPECT_EQ(state_.query->tables.size(), 1u);
    EXPECT_EQ(sheet_->CurrentPageIndex(), 1);
    RunJoinWindow({kJoinRemoveTable});
    EXPECT_TRUE(state_.query->tables.empty());
    EXPECT_EQ(sheet_->CurrentPageIndex(), 0);
    // Shown again without tables: the buttons that need one are off.
    sheet_->SelectPage(1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page->window, kLinksJoinDialog)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page->window, kLinksAddTable)));
}

} // namespace links_page_test
