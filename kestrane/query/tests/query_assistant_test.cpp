// The query assistant over the sample customers: the pages it opens with,
// the SQL text its pages make line by line, OK opening that text through
// the data-access library (the records those a plain filter keeps), the
// condition pages added and removed, a hand-written text, a text the
// library refuses; the tables page's FROM list with an outer link and its
// Add button over a driver that cannot combine tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/datadlg/tablesource.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "zvsqry01/connect.h"
#include "kestrane/query/condition_ops.h"
#include "kestrane/query/links_page.h"
#include "kestrane/query/query_assistant.h"
#include "kestrane/query/query_assistant_commands.h"
#include "kestrane/query/query_tables_page.h"
#include "kestrane/query/query_text_pages.h"
#include "kestrane/query/sql_field_pages.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/base/atom.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"

namespace query_assistant_test {

std::vector<std::string> g_messages;
int RecordBox(HWND, const char *text, const char *, UINT) {
    g_messages.emplace_back(text);
    return IDOK;
}

class QueryAssistantTest : public condition_sheet::ConditionSheetTest {
  public:
    using ConditionSheetTest::TableRows;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ConditionSheetTest::SetUp());
        g_messages.clear();
        MessageHooks().messageBox = RecordBox;
        MessageHooks().messageBoxWithHelp = nullptr;
    }
    void TearDown() override {
        if (assistant_)
            assistant_->DestroyWindow();
        assistant_.reset();
        MessageHooks() = ShellMessageHooks{};
        ConditionSheetTest::TearDown();
    }
    AQueryAssistantSheet *Open(std::unique_ptr<AQueryAssistantSheet> sheet) {
        assistant_ = std::move(sheet);
        EXPECT_TRUE(assistant_->CreateModeless(kQueryAssistantTemplate, QueryAssistantDialogProc, HWND()));
        ShowWindow(assistant_->window, SW_SHOW);
        testkit::PumpUntilIdle();
        return assistant_.get();
    }
    AQueryAssistantSheet *Open() {
        return Open(std::make_unique<AQueryAssistantSheet>(HWND(), kQueryAssistantTemplate));
    }
    AQueryAssistantSheet *Sheet() const { return modal_ ? modal_ : assistant_.get(); }
    // The customers' file opened through the sample's driver and added on
    // the tables page.
    TableID AddCustomers() {
        TableHandle *handle = nullptr;
        OpenOptions options{};
        EXPECT_EQ(XOpenTable(driver_, nullptr, Path("cust.dbf").c_str(), &handle, &options), 0);
        return Sheet()->tablesPage()->AddOpenedTable(Path("cust.dbf").c_str(), handle, driver_, nullptr, options.word);
    }
    void Show(ASheetPage *page) {
        Sheet()->SelectPage(Sheet()->IndexOfPage(page));
        testkit::PumpUntilIdle();
    }
    // field "is one of" values on page.
    void OneOf(AConditionPage *page, const char *field, const std::vector<std::string> &values) {
        Show(page);
        ChooseField(page->window, field);
        ChooseOperator(page->window, kOpTextOneOf);
        for (size_t i = 0; i < values.size(); ++i)
            Type(page, 0, int32_t(i), values[i].c_str());
    }
    bool Shown(int id) const { return IsWindowVisible(GetDlgItem(Sheet()->window, id)) != 0; }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(Sheet()->window, id)) != 0; }
    static std::vector<std::string> Lines(const std::string &text) {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
        return lines;
    }

    std::unique_ptr<AQueryAssistantSheet> assistant_;
    AQueryAssistantSheet *modal_ = nullptr; // a sheet run modally, while a response drives it
};

TEST_F(QueryAssistantTest, ChosenFieldsConditionAndSortOpenAsTheRecordsAFilterKeeps) {
    AQueryAssistantSheet *sheet = Open();
    // Without a table only the tables page can be used and OK waits.
    ASSERT_EQ(sheet->PageCount(), 5);
    EXPECT_EQ(sheet->GetPage(0), sheet->tablesPage());
    EXPECT_FALSE(Enabled(IDOK));
    EXPECT_FALSE(Shown(kQueryStartAgain));
    // Without a saved definition the tables page never offers to replace
    // the document's tables: the result is a new document.
    HWND tables = sheet->tablesPage()->window;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tables, kResultReplaceTables)));
    EXPECT_EQ(IsDlgButtonChecked(tables, kResultNewDocument), BST_CHECKED);
    ASSERT_NE(AddCustomers(), 0);
    // The sample's driver takes no query extensions: no links page.
    EXPECT_FALSE(sheet->tablesPage()->JoinsApply());
    EXPECT_EQ(sheet->IndexOfPage(sheet->linksPage()), -1);

    Show(sheet->fieldsPage());
    Choose(sheet->fieldsPage()->window, {"NAME", "TOWN"});
    OneOf(sheet->ConditionPages()[0], "TOWN", {"York", "Hull"});
    Show(sheet->sortPage());
    Choose(sheet->sortPage()->window, {"NAME"});
    EXPECT_TRUE(Enabled(IDOK));

    const std::vector<std::string> lines = Lines(sheet->BuildQueryText());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("SELECT ", 0), 0u);
    EXPECT_NE(lines[0].find("NAME"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("FROM ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("WHERE ", 0), 0u);
    EXPECT_NE(lines[2].find("'York'"), std::string::npos);
    EXPECT_EQ(lines[2].find("(("), std::string::npos) << "one condition page is not enclosed";
    EXPECT_EQ(lines[3].rfind("ORDER BY ", 0), 0u);

    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_EQ(sheet->ended, 1);
    EXPECT_EQ(sheet->result, 0);
    EXPECT_EQ(sheet->ResultKind(), kQueryResultNewDocument);
    EXPECT_EQ(sheet->OpenedText().find_first_of("\r\n"), std::string::npos);
    const TableOpenSpec &result = sheet->Result();
    ASSERT_NE(result.query, nullptr);
    EXPECT_EQ(result.sqlText, sheet->OpenedText().c_str());
    EXPECT_STRNE(result.name, "");
    ASSERT_NE(result.queryDefinition, nullptr);
    const auto *definition = static_cast<const AQueryDefinitionItem *>(result.queryDefinition);
    EXPECT_EQ(definition->Tag(), kQueryDefinition);
    ASSERT_NE(definition->tables, nullptr);
    EXPECT_EQ(definition->tables->texts.size(), 1u);
    EXPECT_EQ(definition->conditions.size(), 1u);

    // The sample's customers kept by a plain filter, in NAME order.
    const std::vector<std::vector<std::string>> sample = {{"Ada", "Leeds"}, {"O'Brien", "York"}, {"Cy", "Hull"}};
    std::vector<std::vector<std::string>> expected;
    for (const auto &row : sample)
        if (row[1] == "York" || row[1] == "Hull")
            expected.push_back(row);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TableRows(result.query), expected);
}

TEST_F(QueryAssistantTest, WhereAndOrderByLinesComeOnlyWithSomethingToWrite) {
    AQueryAssistantSheet *sheet = Open();
    ASSERT_NE(AddCustomers(), 0);
    Show(sheet->fieldsPage());
    Choose(sheet->fieldsPage()->window, {"NAME"});
    const std::vector<std::string> plain = Lines(sheet->BuildQueryText());
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].rfind("SELECT ", 0), 0u);
    EXPECT_EQ(plain[1].rfind("FROM ", 0), 0u);

    // Two condition pages: their texts together in parentheses.
    OneOf(sheet->ConditionPages()[0], "TOWN", {"York"});
    AConditionPage *second = sheet->AddConditionPage();
    Show(second);
    ChooseField(second->window, "NAME");
    ChooseOperator(second->window, kOpTextOneOf);
    Type(second, 0, 0, "Cy");
    const std::vector<std::string> two = Lines(sheet->BuildQueryText());
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[2].rfind("WHERE (", 0), 0u);
    EXPECT_EQ(two[2].back(), ')');
    EXPECT_NE(two[2].find(" AND "), std::string::npos);
}

TEST_F(QueryAssistantTest, RemovingConditionPagesRenumbersAndNeverLeavesNone) {
    AQueryAssistantSheet *sheet = Open();
    const TableID customers = AddCustomers();
    ASSERT_NE(customers, 0);
    sheet->AddConditionPage();
    sheet->AddConditionPage();
    ASSERT_EQ(sheet->ConditionPages().size(), 3u);
    AConditionPage *second = sheet->ConditionPages()[1];
    AConditionPage *third = sheet->ConditionPages()[2];
    Show(second);
    ChooseField(second->window, "TOWN");
    ChooseOperator(second->window, kOpTextOneOf);
    Type(second, 0, 0, "York");
    const std::string secondText = Text(second, 0);
    ASSERT_EQ(secondText.rfind(" AND ", 0), 0u);

    // The first of three goes: a first-kind page holds page 2's condition,
    // the former page 3 is page 2.
    sheet->RemoveConditionPage(0);
    ASSERT_EQ(sheet->ConditionPages().size(), 2u);
    AConditionPage *first = sheet->ConditionPages()[0];
    EXPECT_NE(dynamic_cast<AFirstConditionPage *>(first), nullptr);
    EXPECT_EQ(Text(first, 0), secondText.substr(5));
    EXPECT_EQ(sheet->ConditionPages()[1], third);
    EXPECT_EQ(third->pageNumber, 2);
    EXPECT_EQ(sheet->IndexOfPage(third), sheet->IndexOfPage(first) + 1);

    // Command 559 on the second page removes it and shows the first.
    Show(third);
    EXPECT_TRUE(Shown(kQueryRemoveCondition));
    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(kQueryRemoveCondition, BN_CLICKED), 0);
    ASSERT_EQ(sheet->ConditionPages().size(), 1u);
    EXPECT_EQ(sheet->CurrentPageIndex(), sheet->IndexOfPage(sheet->ConditionPages()[0]));
    EXPECT_FALSE(Shown(kQueryRemoveCondition));

    // Taking away the only table leaves one empty first-kind page.
    sheet->AddConditionPage();
    AConditionPage *again = sheet->ConditionPages()[1];
    Show(again);
    ChooseField(again->window, "NAME");
    Show(sheet->tablesPage());
    SendDlgItemMessageA(sheet->tablesPage()->window, kTablesList, LB_SETCURSEL, 0, 0);
    Command(sheet->tablesPage()->window, kTablesRemove, BN_CLICKED);
    ASSERT_EQ(sheet->ConditionPages().size(), 1u);
    EXPECT_NE(dynamic_cast<AFirstConditionPage *>(sheet->ConditionPages()[0]), nullptr);
    EXPECT_EQ(Text(sheet->ConditionPages()[0], 0), "<null>");
    EXPECT_GE(sheet->IndexOfPage(sheet->ConditionPages()[0]), 1);
    EXPECT_FALSE(sheet->tablesPage()->IsComplete());
    EXPECT_FALSE(Enabled(IDOK));
}

TEST_F(QueryAssistantTest, AConditionPageWithoutAFieldGivesNoCondition) {
    AQueryAssistantSheet *sheet = Open();
    ASSERT_NE(AddCustomers(), 0);
    AConditionPage *page = sheet->ConditionPages()[0];
    Show(page);
    // The page shows with its first field selected; the user takes it away.
    SendDlgItemMessageA(page->window, kConditionField, LB_SETCURSEL, WPARAM(-1), 0);
    ASSERT_LT(SendDlgItemMessageA(page->window, kConditionField, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(page->ReadState(true).fieldId, kFieldNone);
    EXPECT_EQ(page->ReadState(true).fieldName, "");
    EXPECT_EQ(Text(page, 0), "<null>");
    ChooseField(page->window, "TOWN");
    EXPECT_EQ(FieldTable(page->ReadState(true).fieldId), sheet->Query()->tables.front()->table->id);
    SendDlgItemMessageA(page->window, kConditionField, LB_SETCURSEL, WPARAM(-1), 0);
    EXPECT_EQ(page->ReadState(true).fieldId, kFieldNone);
}

TEST_F(QueryAssistantTest, AHandWrittenTextOpensOnTheSqlPageToReplaceTheTables) {
    const char *text = "SELECT NAME FROM cust";
    AQueryAssistantSheet *sheet = Open(std::make_unique<AQueryAssistantSheet>(HWND(), nullptr, 0, text, nullptr, false,
                                                                              driver_, true, kQueryAssistantTemplate));
    EXPECT_EQ(sheet->CurrentPageIndex(), sheet->IndexOfPage(sheet->sqlPage()));
    EXPECT_TRUE(sheet->sqlPage()->edited);
    EXPECT_EQ(sheet->sqlPage()->SqlText(), text);
    EXPECT_TRUE(Shown(kQueryStartAgain));
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_EQ(sheet->ResultKind(), kQueryResultReplaceTables);

    // Starting again drops the text: the pages, the tables page first.
    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(kQueryStartAgain, BN_CLICKED), 0);
    EXPECT_FALSE(Shown(kQueryStartAgain));
    EXPECT_FALSE(sheet->sqlPage()->edited);
    EXPECT_EQ(sheet->CurrentPageIndex(), 0);
    EXPECT_FALSE(Enabled(IDOK));
}

TEST_F(QueryAssistantTest, ATextTheLibraryRefusesIsReportedAndTheSheetStays) {
    const std::string from = "\"" + Path("cust.dbf") + "\"";
    const struct {
        std::string text;
        bool opens;
    } cases[] = {
        {"SELECT NAME FROM\r\n" + from + "\r\nWHERE TOWN = 'York'", true},
        {"SELECT FROM WHERE", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        g_messages.clear();
        AQueryAssistantSheet *sheet = Open(std::make_unique<AQueryAssistantSheet>(
            HWND(), nullptr, 0, c.text.c_str(), nullptr, false, driver_, true, kQueryAssistantTemplate));
        SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(sheet->ended == 1, c.opens);
        // -2002 is shown as -9851, by the low 16 bits of the code.
        const std::string refused = LoadTextString(uint16_t(kMsgQuerySyntax));
        ASSERT_FALSE(refused.empty());
        EXPECT_EQ(std::count(g_messages.begin(), g_messages.end(), refused), c.opens ? 0 : 1);
        EXPECT_EQ(sheet->Result().query != nullptr, c.opens);
        if (c.opens && sheet->Result().query) {
            EXPECT_EQ(sheet->OpenedText(), "SELECT NAME FROM  " + from + "  WHERE TOWN = 'York'");
            EXPECT_EQ(TableRows(sheet->Result().query), (std::vector<std::vector<std::string>>{{"O'Brien"}}));
        }
        assistant_->DestroyWindow();
        assistant_.reset();
    }
}

// Command 2010 run modally over the current document (the customers).
std::vector<std::vector<std::string>> g_opened;
bool CollectOpened(TableOpenSpec *spec) {
    g_opened = QueryAssistantTest::TableRows(spec->query);
    XCloseTable(spec->query);
    spec->query = nullptr;
    return true;
}

TEST_F(QueryAssistantTest, TheCommandOpensTheResultAsANewDocument) {
    g_opened.clear();
    QueryAssistantServices().openAsDocument = CollectOpened;
    testkit::Respond("the assistant: customers in York or Hull, their names", [this] {
        auto *sheet = dynamic_cast<AQueryAssistantSheet *>(BoundDialogObject(testkit::ActiveDialog()));
        ASSERT_NE(sheet, nullptr);
        // Opened for the document's last table: its driver, a fresh tables page.
        EXPECT_EQ(sheet->DriverIndex(), driver_);
        EXPECT_EQ(GetWindowTextString(sheet->window), "Query Assistant");
        EXPECT_FALSE(sheet->tablesPage()->IsComplete());
        modal_ = sheet;
        ASSERT_NE(AddCustomers(), 0);
        Show(sheet->fieldsPage());
        Choose(sheet->fieldsPage()->window, {"NAME"});
        OneOf(sheet->ConditionPages()[0], "TOWN", {"York", "Hull"});
        modal_ = nullptr;
        testkit::PressButton(IDOK);
    });
    TableOpenSpec spec{};
    EXPECT_EQ(OpenQueryAssistant(HWND(), nullptr, &spec, false), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    QueryAssistantServices() = QueryAssistantHooks{};
    // The records a plain filter of the sample keeps, in the file's order.
    EXPECT_EQ(g_opened, (std::vector<std::vector<std::string>>{{"O'Brien"}, {"Cy"}}));
    EXPECT_EQ(spec.query, nullptr);
    ASSERT_NE(spec.sqlText, nullptr);
    EXPECT_EQ(std::string(spec.sqlText).find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(std::string(spec.sqlText).rfind("SELECT ", 0), 0u);
    std::free(spec.sqlText);
    DeleteQueryItem(static_cast<AQueryItem *>(spec.queryDefinition));
}

// Command 2010 on a document whose table holds a hand-written SQL text:
// the sheet opens on that text to replace the document's tables (537); OK
// puts the query's result in the table's place.
int g_commandStateRequests = 0;
TEST_F(QueryAssistantTest, AHandWrittenTableTextReplacesTheDocumentsTable) {
    const std::string text = "SELECT NAME FROM \"" + Path("cust.dbf") + "\" WHERE TOWN = 'York'";
    ASSERT_EQ(JoinSetTableTexts(join_, 1, nullptr, text.c_str()), 0);
    g_commandStateRequests = 0;
    ViewServices().requestCommandStateUpdate = [] { ++g_commandStateRequests; };
    join_->changed = 0;
    testkit::Respond("the sheet on the table's text: OK", [] {
        auto *sheet = dynamic_cast<AQueryAssistantSheet *>(BoundDialogObject(testkit::ActiveDialog()));
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->ResultKind(), kQueryResultReplaceTables);
        EXPECT_EQ(sheet->CurrentPageIndex(), sheet->IndexOfPage(sheet->sqlPage()));
        testkit::PressButton(IDOK);
    });
    TableOpenSpec spec{};
    EXPECT_EQ(OpenQueryAssistant(HWND(), nullptr, &spec, false), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    ViewServices().requestCommandStateUpdate = nullptr;
    EXPECT_EQ(spec.query, nullptr) << "the join took the result";
    const ATableDescriptor *table = JoinGetTable(join_, 1);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->handle, nullptr);
    ASSERT_NE(table->sqlText, nullptr);
    EXPECT_EQ(std::string(table->sqlText), std::string(spec.sqlText));
    EXPECT_EQ(TableRows(table->handle), (std::vector<std::vector<std::string>>{{"O'Brien"}}));
    EXPECT_EQ(g_commandStateRequests, 1);
    EXPECT_EQ(join_->changed, 1);
    std::free(spec.sqlText);
    DeleteQueryItem(static_cast<AQueryItem *>(spec.queryDefinition));
}

// Message 578 (the spreadsheet's query): the field page with every field
// of the query's table chosen, OK ready.
TEST_F(QueryAssistantTest, ThePreselectionChoosesEveryField) {
    AQueryAssistantSheet *sheet = Open();
    ASSERT_NE(AddCustomers(), 0);
    HWND available = GetDlgItem(sheet->fieldsPage()->window, kPageChooserAvailable);
    const LRESULT fields = SendMessageA(available, LB_GETCOUNT, 0, 0);
    ASSERT_GT(fields, 0);
    SendMessageA(sheet->window, kQueryPreselect, 0, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(sheet->CurrentPageIndex(), sheet->IndexOfPage(sheet->fieldsPage()));
    EXPECT_EQ(SendMessageA(available, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessageA(sheet->fieldsPage()->window, kPageChooserChosen, LB_GETCOUNT, 0, 0), fields);
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_EQ(GetFocus(), GetDlgItem(sheet->window, IDOK));
}

TEST_F(QueryAssistantTest, WithoutADocumentTheSpreadsheetTemplateNeedsBothAtoms) {
    AppState().currentJoin = nullptr;
    const struct {
        bool query, shortcuts;
        const char *caption;
    } cases[] = {
        {false, false, "Query Assistant"},
        {true, false, "Query Assistant"},
        {false, true, "Query Assistant"},
        {true, true, "Query Assistant for the Spreadsheet"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const ATOM query = c.query ? GlobalAddAtomA("Cellix Query") : ATOM(0);
        const ATOM shortcuts = c.shortcuts ? GlobalAddAtomA("Cellix SHORTCUTS") : ATOM(0);
        std::string caption;
        testkit::Respond("the caption, then Cancel", [&caption] {
            caption = GetWindowTextString(testkit::ActiveDialog());
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(OpenQueryAssistant(HWND(), nullptr, nullptr, false), IDCANCEL);
        EXPECT_EQ(caption, c.caption);
        if (query)
            GlobalDeleteAtom(query);
        if (shortcuts)
            GlobalDeleteAtom(shortcuts);
        testkit::PumpUntilIdle();
    }
}

// The tables page over the condition test driver, which answers driver
// property 1 (the query extensions) as the test sets it.
class QueryTablesPageTest : public QueryAssistantTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("dbtcond.so"));
        ASSERT_NO_FATAL_FAILURE(QueryAssistantTest::SetUp());
        plugin_ = GetModuleHandleA("DBTCOND.DLL");
        ASSERT_TRUE(plugin_);
        setProperty1_ = reinterpret_cast<void (*)(int32_t)>(GetProcAddress(plugin_, "TestSetProperty1"));
        ASSERT_TRUE(setProperty1_);
        setProperty1_(1);
        serverDriver_ = FindDriverByType(303);
        ASSERT_GE(serverDriver_, 0);
    }
    void TearDown() override {
        if (setProperty1_)
            setProperty1_(1);
        QueryAssistantTest::TearDown();
    }
    TableID AddServerTable(const char *path) {
        TableHandle *handle = nullptr;
        OpenOptions options{};
        EXPECT_EQ(XOpenTable(serverDriver_, nullptr, path, &handle, &options), 0);
        return assistant_->tablesPage()->AddOpenedTable(path, handle, serverDriver_, nullptr, options.word);
    }

    HMODULE plugin_;
    void (*setProperty1_)(int32_t) = nullptr;
    int32_t serverDriver_ = -1;
};

TEST_F(QueryTablesPageTest, AnOuterLinkWritesItsTablesOnlyInsideTheEscapeClause) {
    AQueryAssistantSheet *sheet = Open();
    const TableID first = AddServerTable("FIRST");
    const TableID second = AddServerTable("SECOND");
    const TableID third = AddServerTable("THIRD");
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(sheet->tablesPage()->JoinsApply());
    EXPECT_EQ(sheet->GetPage(1), sheet->linksPage());
    AJoin *join = sheet->Query()->join;
    const std::string a = QualifiedTableName(JoinGetTable(join, first));
    const std::string b = QualifiedTableName(JoinGetTable(join, second));
    const std::string c = QualifiedTableName(JoinGetTable(join, third));
    EXPECT_EQ(QueryFromList(*sheet->Query()), a + "," + b + "," + c);

    // Kind 3 keeps the link's second table: it comes first in the clause.
    ASSERT_NE(JoinNewLink(join, first, second, 3), nullptr);
    ASSERT_EQ(JoinLinkAddFieldPair(join, 1, MakeFieldID(first, 1), MakeFieldID(second, 1)), 0);
    const std::string from = QueryFromList(*sheet->Query());
    EXPECT_EQ(from, c + ", {oj " + b + " LEFT OUTER JOIN " + a + " ON (" + SqlName(JoinGetTable(join, second), "NAME") +
                        " = " + SqlName(JoinGetTable(join, first), "NAME") + ") }");
    auto *text = static_cast<char *>(sheet->tablesPage()->GetText(kPartQueryText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(from, text);
    sheet->tablesPage()->FreeText(text);
}

TEST_F(QueryTablesPageTest, AnInnerLinkIsTheWhereLineBeforeTheConditions) {
    AQueryAssistantSheet *sheet = Open();
    const TableID first = AddServerTable("FIRST");
    const TableID second = AddServerTable("SECOND");
    ASSERT_TRUE(first && second);
    AJoin *join = sheet->Query()->join;
    ASSERT_NE(JoinNewLink(join, first, second, 1), nullptr);
    ASSERT_EQ(JoinLinkAddFieldPair(join, 1, MakeFieldID(first, 1), MakeFieldID(second, 1)), 0);
    auto *link = static_cast<char *>(sheet->linksPage()->GetText(kPartQueryText));
    ASSERT_NE(link, nullptr);
    const std::string w = link;
    sheet->linksPage()->FreeText(link);

    // The link alone: its WHERE line, no AND.
    std::vector<std::string> lines = Lines(sheet->BuildQueryText());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "WHERE (" + w + ")");
    // With a condition: "AND" and the condition on the next line.
    OneOf(sheet->ConditionPages()[0], "NAME", {"Ada"});
    const std::string c = Text(sheet->ConditionPages()[0], 0);
    ASSERT_NE(c, "<null>");
    lines = Lines(sheet->BuildQueryText());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "WHERE (" + w + ")");
    EXPECT_EQ(lines[3], "AND " + c);
}

TEST_F(QueryTablesPageTest, AFirstTableWithoutQueryExtensionsTakesNoOthers) {
    const struct {
        int32_t property1;
        bool addAfterFirst;
    } cases[] = {{1, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.property1);
        setProperty1_(c.property1);
        AQueryAssistantSheet *sheet = Open();
        HWND page = sheet->tablesPage()->window;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kTablesAdd)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, kTablesRemove)));
        ASSERT_NE(AddServerTable("FIRST"), 0);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, kTablesAdd)) != 0, c.addAfterFirst);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, kTablesRemove)));
        // A driver without the extensions writes its path quoted and the
        // table's name after it.
        const std::string from = QueryFromList(*sheet->Query());
        if (!c.addAfterFirst) {
            EXPECT_EQ(from, "\"FIRST\" FIRST");
        }
        // The tables item keeps the list's tables in order.
        std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(sheet->tablesPage()->GetText(kPartStoredItem)));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Tag(), kQueryTables);
        EXPECT_EQ(item->texts, std::vector<std::string>{"FIRST"});
        assistant_->DestroyWindow();
        assistant_.reset();
    }
}

// Two table files of the condition test driver's local kind, linked by
// TOWN: the statement the pages write runs in the driver (pass-through) and
// its result holds fields of both tables.
class TwoTableQueryTest : public QueryTablesPageTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(QueryTablesPageTest::SetUp());
        localDriver_ = FindDriverByType(250);
        ASSERT_GE(localDriver_, 0);
        // The program's driver table, as the dialogs read it.
        AppState().driverTable = drivers_;
        AppState().driverCount = count_;
        WriteTextFile("people.cnd", "NAME\tTOWN\nAda\tLeeds\nBo\tYork\nCy\tHull\nDi\tYork\n");
        WriteTextFile("towns.cnd", "TOWN\tCOUNTY\nYork\tNorth\nLeeds\tWest\nDover\tKent\n");
    }
    void TearDown() override {
        AppState().driverTable = nullptr;
        AppState().driverCount = 0;
        QueryTablesPageTest::TearDown();
    }
    void WriteTextFile(const char *name, const std::string &text) {
        HANDLE file =
            CreateFileA(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, HANDLE());
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr));
        CloseHandle(file);
    }
    TableID AddFile(const char *name) {
        TableHandle *handle = nullptr;
        OpenOptions options{};
        EXPECT_EQ(XOpenTable(localDriver_, nullptr, Path(name).c_str(), &handle, &options), 0);
        return assistant_->tablesPage()->AddOpenedTable(Path(name).c_str(), handle, localDriver_, nullptr,
                                                        options.word);
    }
    // Chooses the named fields of the table at position table of the
    // fields page's table list.
    void ChooseOf(int table, const std::vector<std::string> &names) {
        HWND page = assistant_->fieldsPage()->window;
        SendDlgItemMessageA(page, kFieldPageTables, CB_SETCURSEL, WPARAM(table), 0);
        Command(page, kFieldPageTables, CBN_SELCHANGE);
        Choose(page, names);
    }

    int32_t localDriver_ = -1;
};

TEST_F(TwoTableQueryTest, LinkedTablesOpenAsTheRecordsOfBothThatMatch) {
    AQueryAssistantSheet *sheet = Open();
    const TableID people = AddFile("people.cnd"), towns = AddFile("towns.cnd");
    ASSERT_TRUE(people && towns);
    EXPECT_EQ(sheet->GetPage(1), sheet->linksPage());
    AJoin *join = sheet->Query()->join;
    ASSERT_NE(JoinNewLink(join, people, towns, 1), nullptr);
    ASSERT_EQ(JoinLinkAddFieldPair(join, 1, MakeFieldID(people, 2), MakeFieldID(towns, 1)), 0);
    Show(sheet->fieldsPage());
    ChooseOf(0, {"NAME"});
    ChooseOf(1, {"COUNTY"});
    Show(sheet->sortPage());
    Choose(sheet->sortPage()->window, {"NAME"});
    const std::vector<std::string> lines = Lines(sheet->BuildQueryText());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].rfind("WHERE (", 0), 0u);

    SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_EQ(sheet->ended, 1) << sheet->BuildQueryText();
    ASSERT_NE(sheet->Result().query, nullptr);
    // The pairs a brute-force inner join keeps, by NAME.
    const std::vector<std::vector<std::string>> peopleRows = {
        {"Ada", "Leeds"}, {"Bo", "York"}, {"Cy", "Hull"}, {"Di", "York"}};
    const std::vector<std::vector<std::string>> townRows = {{"York", "North"}, {"Leeds", "West"}, {"Dover", "Kent"}};
    std::vector<std::vector<std::string>> expected;
    for (const auto &p : peopleRows)
        for (const auto &t : townRows)
            if (p[1] == t[0])
                expected.push_back({p[0], t[1]});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(TableRows(sheet->Result().query), expected);
}

// Statements over the table files straight to the driver: what it answers
// and what it refuses as a syntax error.
TEST_F(TwoTableQueryTest, TheDriverRunsWhatItReadsAndRefusesTheRest) {
    for (const char *name : {"people.cnd", "towns.cnd"}) {
        TableHandle *handle = nullptr;
        OpenOptions options{};
        ASSERT_EQ(XOpenTable(localDriver_, nullptr, Path(name).c_str(), &handle, &options), 0);
        XCloseTable(handle);
    }
    using Rows = std::vector<std::vector<std::string>>;
    const struct {
        const char *sql;
        Rows rows; // {{"error"}}: refused with -2002
    } cases[] = {
        {"SELECT NAME FROM OWNER.people.cnd WHERE TOWN = 'York' OR NAME LIKE 'A%'", {{"Ada"}, {"Bo"}, {"Di"}}},
        {"SELECT p.NAME, t.COUNTY FROM \"OWNER.people.cnd\" p, towns.cnd t WHERE p.TOWN = t.TOWN ORDER BY 2 DESC, 1",
         {{"Ada", "West"}, {"Bo", "North"}, {"Di", "North"}}},
        {"SELECT NAME FROM people.cnd WHERE NOT (TOWN IN ('York','Hull')) AND NAME BETWEEN 'A' AND 'C'", {{"Ada"}}},
        {"SELECT * FROM towns.cnd WHERE COUNTY <> 'North' ORDER BY TOWN", {{"Dover", "Kent"}, {"Leeds", "West"}}},
        {"SELECT TOWN FROM people.cnd, towns.cnd", {{"error"}}},                // ambiguous
        {"SELECT NAME FROM people.cnd WHERE UPPER(NAME) = 'ADA'", {{"error"}}}, // a function
        {"SELECT NAME FROM nowhere.cnd", {{"error"}}},                          // no such file
        {"SELECT NAME FROM people.cnd WHERE NAME = 'Ada", {{"error"}}},         // open quote
        {"SELECT NAME FROM {oj people.cnd LEFT OUTER JOIN towns.cnd ON (1 = 1) }", {{"error"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        TableHandle *t = nullptr;
        OpenOptions info{};
        const int32_t rc = SQLOpen(nullptr, localDriver_, c.sql, &t, &info);
        if (c.rows == Rows{{"error"}}) {
            EXPECT_EQ(rc, kDbSyntax);
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(TableRows(t), c.rows);
        XCloseTable(t);
    }
}

// A stored query file chosen in Add: its SQL text goes to the SQL page,
// which the sheet opens on; OK then wants the pass-through driver, which
// the program does not have: the sheet stays open with nothing opened and
// no message. A stored query whose text cannot be read is reported.
TEST_F(TwoTableQueryTest, AStoredQueryFileFillsTheSqlPage) {
    const int32_t stored = FindDriverByType(kStoredQueryDriverType);
    ASSERT_GE(stored, 0);
    const std::string text = "SELECT NAME FROM people.cnd WHERE TOWN = 'York'";
    WriteTextFile("york.cqy", text);
    const std::string unreadable = LoadTextString(uint16_t(-9824));
    ASSERT_FALSE(unreadable.empty());
    const struct {
        const char *file;
        bool readable;
    } cases[] = {{"york.cqy", true}, {"gone.cqy", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        g_messages.clear();
        AQueryAssistantSheet *sheet = Open();
        ATableSource source{};
        source.driverIndex = stored;
        std::strncpy(source.fullName, Path(c.file).c_str(), sizeof source.fullName - 1);
        ASSERT_EQ(XOpenTable(stored, nullptr, source.fullName, &source.table, &source.openInfo), 0);
        sheet->tablesPage()->AddChosenSource(&source, nullptr);
        ASSERT_NE(source.table, nullptr) << "the stored query's table stays the source's";
        XCloseTable(source.table);
        EXPECT_TRUE(sheet->Query()->tables.empty());
        EXPECT_EQ(sheet->sqlPage()->edited, c.readable);
        EXPECT_EQ(Shown(kQueryStartAgain), c.readable);
        EXPECT_EQ(std::count(g_messages.begin(), g_messages.end(), unreadable), c.readable ? 0 : 1);
        if (c.readable) {
            EXPECT_EQ(sheet->sqlPage()->SqlText(), text);
            EXPECT_EQ(sheet->CurrentPageIndex(), sheet->IndexOfPage(sheet->sqlPage()));
            EXPECT_EQ(sheet->DriverIndex(), stored);
            ASSERT_TRUE(Enabled(IDOK));
            SendMessageA(sheet->window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_EQ(sheet->ended, 0);
            EXPECT_EQ(sheet->Result().query, nullptr);
            EXPECT_TRUE(g_messages.empty());
            EXPECT_EQ(sheet->DriverIndex(), stored);
        }
        assistant_->DestroyWindow();
        assistant_.reset();
    }
}

// Replacing the document's tables needs the connection the sheet was to
// make later: without a login the choice goes back to a new document;
// with one the sheet takes the connection.
ConnectionRecord g_loggedIn{};
TEST_F(TwoTableQueryTest, ReplacingTheTablesMakesTheDeferredConnection) {
    int login = 0;
    g_loggedIn.login = &login;
    const struct {
        bool loginGiven;
        bool replaced;
    } cases[] = {{false, false}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.loginGiven);
        JoinHooks().connectDialog = nullptr;
        if (c.loginGiven)
            JoinHooks().connectDialog = [](ConnectionRecord *, int32_t) { return &g_loggedIn; };
        AQueryItem tables(kQueryTables);
        AQueryDefinitionItem definition;
        definition.tables.reset(tables.CloneVirtual());
        AQueryAssistantSheet *sheet = Open(std::make_unique<AQueryAssistantSheet>(
            HWND(), nullptr, 250u, nullptr, &definition, true, localDriver_, false, kQueryAssistantTemplate));
        HWND page = sheet->tablesPage()->window;
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, kResultReplaceTables)));
        Command(page, kResultReplaceTables, BN_CLICKED);
        EXPECT_EQ(IsDlgButtonChecked(page, kResultReplaceTables) == BST_CHECKED, c.replaced);
        EXPECT_EQ(IsDlgButtonChecked(page, kResultNewDocument) == BST_CHECKED, !c.replaced);
        EXPECT_EQ(sheet->Connection(), c.replaced ? &g_loggedIn : nullptr);
        EXPECT_EQ(sheet->EnsureConnection(), c.replaced) << "made once, or still due";
        assistant_->DestroyWindow();
        assistant_.reset();
    }
    JoinHooks().connectDialog = nullptr;
}

} // namespace query_assistant_test
