// The find assistant's conditions page over the sample customers with the
// condition-builder stand-in: the rows a user builds with the page's
// controls, the values as rows store them, the condition text and its
// stored item, restoring rows from a formula, the text's size limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/dbcore/query_items.h"
#include "kestrane/query/condition_items.h"
#include "kestrane/query/condition_ops.h"
#include "kestrane/query/find_conditions_page.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "platform/kernel/module.h"
#include "zvsqry01/find.h"

namespace find_conditions_page_test {

typedef int32_t (*RowCountFn)(HWND);
typedef int32_t (*RowLineFn)(HWND, int32_t, char *, int32_t);
typedef void (*ControlFn)(HWND, int32_t);
typedef void (*KeyFn)(HWND);

// The sample's customers, in record order.
struct Customer {
    const char *name, *town;
    int paid;
};
const Customer kCustomers[] = {{"Ada", "Leeds", 10}, {"O'Brien", "York", 25}, {"Cy", "Hull", 40}};

class FindConditionsPageTest : public condition_sheet::ConditionSheetTest {
  protected:
    void SetUp() override {
        ConditionSheetTest::SetUp();
        ASSERT_TRUE(testkit::CopyFromBuild("kstrcond.so"));
        module_ = LoadLibraryA("KSTRCOND.DLL");
        ASSERT_TRUE(module_);
        rowCount_ = reinterpret_cast<RowCountFn>(GetProcAddress(module_, "CondTestRowCount"));
        rowLine_ = reinterpret_cast<RowLineFn>(GetProcAddress(module_, "CondTestRowLine"));
        click_ = reinterpret_cast<ControlFn>(GetProcAddress(module_, "CondTestClickRow"));
        deleteKey_ = reinterpret_cast<KeyFn>(GetProcAddress(module_, "CondTestDeleteKey"));
        ASSERT_TRUE(rowCount_ && rowLine_ && click_ && deleteKey_);
    }
    void TearDown() override {
        if (page_)
            page_->DestroyWindow();
        page_.reset();
        if (module_)
            FreeLibrary(module_);
        ConditionSheetTest::TearDown();
    }
    FindConditionsPage *Show() {
        page_ = std::make_unique<FindConditionsPage>(sheet_.get());
        EXPECT_TRUE(page_->IsBuilt());
        sheet_->AddPage(page_.get());
        sheet_->SelectPage(0);
        return page_.get();
    }
    // The rows as the control shows them.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < rowCount_(page_->Control()); ++i) {
            char line[512] = {};
            rowLine_(page_->Control(), i, line, sizeof line);
            lines.push_back(line);
        }
        return lines;
    }
    // A row's field, operator and value as a user gives them.
    void Edit(const char *field, int32_t op, const char *value) {
        HWND w = page_->window;
        const LRESULT at = SendDlgItemMessageA(w, kConditionsField, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(field));
        ASSERT_GE(at, 0) << field;
        SendDlgItemMessageA(w, kConditionsField, CB_SETCURSEL, WPARAM(at), 0);
        Command(w, kConditionsField, CBN_SELCHANGE);
        SendDlgItemMessageA(w, kConditionsOperator, CB_SETCURSEL, WPARAM(op), 0);
        Command(w, kConditionsOperator, CBN_SELCHANGE);
        SetDlgItemTextA(w, kConditionsValue, value);
    }
    std::string Part(int32_t kind) {
        auto *text = static_cast<char *>(page_->ProducePart(kind));
        std::string out = text ? text : "(null)";
        page_->ReleaseText(text);
        return out;
    }
    // The NAMEs of the customers the page's formula finds, run as a find
    // over the table.
    std::set<std::string> Found() {
        CompiledExpressionRecord *compiled = nullptr;
        if (JoinCompileExpression(join_, page_->ConditionText().c_str(), 1, 0, &compiled) != 0)
            return {"does not compile"};
        uint8_t *find = FndAllocExpr(compiled->code, compiled->codeLength, nullptr);
        FreeCompiledExpression(compiled);
        return FoundCustomers(find);
    }
    static std::set<std::string> Filter(const std::function<bool(const Customer &)> &keep) {
        std::set<std::string> names;
        for (const Customer &c : kCustomers)
            if (keep(c))
                names.insert(c.name);
        return names;
    }
    std::string Selected(int id) const { return GetWindowTextString(GetDlgItem(page_->window, id)); }

    HMODULE module_;
    RowCountFn rowCount_ = nullptr;
    RowLineFn rowLine_ = nullptr;
    ControlFn click_ = nullptr;
    KeyFn deleteKey_ = nullptr;
    std::unique_ptr<FindConditionsPage> page_;
};

TEST(ConditionValues, TextIsQuotedOnceAndNumbersStayBare) {
    const struct {
        const char *typed;
        uint16_t type;
        const char *stored;
    } cases[] = {
        {"abc", kFieldText, "'abc'"},
        {"  abc ", kFieldText, "'abc'"},
        {"'abc'", kFieldText, "'abc'"},
        {"O'Brien", kFieldText, "'O''Brien'"},
        {"'x' or 1", kFieldText, "'''x'' or 1'"},
        {"", kFieldText, "''"},
        {"1.5.2026", kFieldDate, "'1.5.2026'"},
        {"25", kFieldNumber, "25"},
        {"-2.5", kFieldNumber, "-2.5"},
        {"25 or 1", kFieldNumber, "'25 or 1'"},
        {"", kFieldNumber, ""},
        {"'7'", kFieldNumber, "'7'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConditionValueText(c.typed, c.type), c.stored) << c.typed;
}

TEST_F(FindConditionsPageTest, WithoutTheModuleThePageIsNotBuiltAndTheLoaderSaysSo) {
    FreeLibrary(module_);
    module_ = HMODULE();
    ASSERT_TRUE(std::filesystem::remove(testkit::ProgramDir() + "/kstrcond.so"));
    Boxes().clear();
    FindConditionsPage page(sheet_.get());
    EXPECT_FALSE(page.IsBuilt());
    EXPECT_FALSE(page.window);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("KSTRCOND.DLL"), std::string::npos);
}

TEST_F(FindConditionsPageTest, ANewPageShowsOneEmptyRowAndDeletingItShowsOneAgain) {
    FindConditionsPage *page = Show();
    HWND w = page->window;
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(w, kConditionsFrame)));
    EXPECT_EQ(CurrentConditionListControl(), page->Control());
    EXPECT_EQ(SendDlgItemMessageA(w, kConditionsOperator, CB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(SendDlgItemMessageA(w, kConditionsValue, EM_GETLIMITTEXT, 0, 0), kConditionsValueMax);
    EXPECT_EQ(Selected(kConditionsTable), "cust.dbf");
    EXPECT_EQ(Selected(kConditionsField), "NAME");
    EXPECT_EQ(page->RowCount(), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"NAME ="});
    EXPECT_FALSE(page->IsComplete());
    EXPECT_EQ(Part(kPartQueryText), "(null)");
    EXPECT_EQ(page->ProducePart(kPartStoredItem), nullptr);

    Edit("TOWN", 0, "York");
    EXPECT_EQ(Lines(), std::vector<std::string>{"TOWN = 'York'"});
    Command(w, kConditionsDelete, BN_CLICKED);
    EXPECT_EQ(page->RowCount(), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"NAME ="});
    EXPECT_EQ(Selected(kConditionsValue), "");
    // The same through the Delete key in the control.
    Edit("TOWN", 0, "York");
    deleteKey_(page->Control());
    EXPECT_EQ(page->RowCount(), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"NAME ="});
}

// Stored request entries as bytes: each entry {field, kind, operator row,
// values (one text, or the two ends of a range)}.
struct StoredEntry {
    FieldID field;
    uint16_t kind;
    int op;
    std::vector<std::vector<std::string>> values;
};
void Put16(std::vector<uint8_t> &out, size_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t((v >> 8) & 0xFF));
}
std::vector<uint8_t> RequestBytes(const std::vector<StoredEntry> &entries) {
    std::vector<uint8_t> out;
    for (const StoredEntry &e : entries) {
        std::vector<uint8_t> body;
        for (int k = 0; k < 4; ++k)
            body.push_back(uint8_t((e.field >> (8 * k)) & 0xFF));
        Put16(body, e.kind);
        Put16(body, size_t(e.op));
        Put16(body, e.values.size());
        for (const auto &value : e.values) {
            Put16(body, value.size());
            for (const std::string &text : value) {
                Put16(body, text.size());
                body.insert(body.end(), text.begin(), text.end());
            }
        }
        Put16(out, body.size() + 2);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

TEST_F(FindConditionsPageTest, StoredRequestEntriesBecomeRowsOfOneConditionEach) {
    FindConditionsPage *page = Show();
    const int equals = OperatorRowOfLabel(40056), between = OperatorRowOfLabel(40104);
    ASSERT_GE(equals, 0);
    ASSERT_GE(between, 0);
    const FieldID name = MakeFieldID(1, 1), town = MakeFieldID(1, 2), paid = MakeFieldID(1, 3);
    // Three values of one field: one row starting the condition, two
    // continuing it.
    std::vector<uint8_t> bytes = RequestBytes({{name, 1, equals, {{"'Ada'"}, {"'Cy'"}, {"'Eve'"}}}});
    page->FillFromStoredRequest(bytes.data(), bytes.size());
    EXPECT_EQ(page->RowCount(), 3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"NAME = 'Ada'", "or NAME = 'Cy'", "or NAME = 'Eve'"}));
    EXPECT_EQ(Found(),
              Filter([](const Customer &c) { return c.name == std::string("Ada") || c.name == std::string("Cy"); }));

    // A range value takes both ends; a following entry of kind 1 starts a
    // condition of its own.
    bytes = RequestBytes({{paid, 1, between, {{"10", "30"}}}, {town, 1, equals, {{"'York'"}}}});
    page->FillFromStoredRequest(bytes.data(), bytes.size());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"PAID BETWEEN 10 AND 30", "and TOWN = 'York'"}));

    // Nested: the continuing entry stands again under each of the two
    // values of the entry before it.
    bytes = RequestBytes({{town, 1, equals, {{"'York'"}, {"'Hull'"}}}, {paid, 2, equals, {{"40"}}}});
    page->FillFromStoredRequest(bytes.data(), bytes.size());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"TOWN = 'York'", "or PAID = 40", "or TOWN = 'Hull'", "or PAID = 40"}));
    EXPECT_EQ(page->ConditionText(), "(TOWN = 'York' or (PAID = 40)) or (TOWN = 'Hull' or (PAID = 40))");
}

TEST_F(FindConditionsPageTest, AMalformedStoredRequestLeavesOneEmptyRow) {
    FindConditionsPage *page = Show();
    const int equals = OperatorRowOfLabel(40056);
    const FieldID name = MakeFieldID(1, 1);
    const std::vector<uint8_t> good = RequestBytes({{name, 1, equals, {{"'Ada'"}, {"'Cy'"}}}});
    std::vector<RequestFieldEntry> read;
    ASSERT_TRUE(ReadRequestFieldEntries(good.data(), good.size(), &read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].values.size(), 2u);

    std::vector<std::pair<const char *, std::vector<uint8_t>>> cases;
    cases.emplace_back("cut short", std::vector<uint8_t>(good.begin(), good.end() - 1));
    cases.emplace_back("kind 3", RequestBytes({{name, 3, equals, {{"'Ada'"}}}}));
    cases.emplace_back("operator past the table", RequestBytes({{name, 1, kConditionOperatorCount, {{"'Ada'"}}}}));
    cases.emplace_back("three texts in a value", RequestBytes({{name, 1, equals, {{"1", "2", "3"}}}}));
    std::vector<uint8_t> longEntry = good;
    longEntry[0] = 0xFF; // the entry claims more than there is
    cases.emplace_back("entry past the end", longEntry);
    std::vector<uint8_t> manyValues = good;
    manyValues[10] = 0xFF; // a value count the entry cannot hold
    manyValues[11] = 0xFF;
    cases.emplace_back("value count past the entry", manyValues);
    std::vector<uint8_t> longText = good;
    longText[14] = 0xF0; // the first text's length
    cases.emplace_back("text past the entry", longText);
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    cases.emplace_back("a stray byte", trailing);
    for (const auto &[what, bytes] : cases) {
        EXPECT_FALSE(ReadRequestFieldEntries(bytes.data(), bytes.size(), &read)) << what;
        EXPECT_TRUE(read.empty()) << what;
        page->FillFromStoredRequest(good.data(), good.size());
        ASSERT_EQ(page->RowCount(), 2) << what;
        page->FillFromStoredRequest(bytes.data(), bytes.size());
        EXPECT_EQ(page->RowCount(), 1) << what;
        EXPECT_EQ(Lines(), std::vector<std::string>{"NAME ="}) << what;
        EXPECT_EQ(Selected(kConditionsValue), "") << what;
    }
}

TEST_F(FindConditionsPageTest, RowsJoinedByAndOrOrGiveTheFindsFormula) {
    FindConditionsPage *page = Show();
    HWND w = page->window;
    Edit("TOWN", 0, "York");
    Command(w, kConditionsAddAnd, BN_CLICKED);
    Edit("NAME", 4, "M");
    Command(w, kConditionsAddOr, BN_CLICKED);
    Edit("PAID", 3, "10");
    EXPECT_EQ(page->RowCount(), 3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"TOWN = 'York'", "and NAME > 'M'", "or PAID <= 10"}));
    EXPECT_EQ(page->ConditionText(), "(TOWN = 'York') and (NAME > 'M') or (PAID <= 10)");
    EXPECT_TRUE(page->IsComplete());
    EXPECT_EQ(Part(kPartDescription), page->ConditionText());
    EXPECT_EQ(Part(kPartQueryText), page->ConditionText());
    EXPECT_EQ(page->ProducePart(3), nullptr);

    // A click on the first row fills the controls from it.
    click_(page->Control(), 0);
    EXPECT_EQ(Selected(kConditionsField), "TOWN");
    EXPECT_EQ(Selected(kConditionsOperator), "=");
    EXPECT_EQ(Selected(kConditionsValue), "York");
    // The Delete key in the control takes the current row out; the next
    // row is current.
    deleteKey_(page->Control());
    EXPECT_EQ(page->RowCount(), 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"NAME > 'M'", "or PAID <= 10"}));
    EXPECT_EQ(Selected(kConditionsField), "NAME");
    EXPECT_EQ(page->ConditionText(), "(NAME > 'M') or (PAID <= 10)");

    // A value that does not read as a number stays one literal.
    click_(page->Control(), 1);
    Edit("PAID", 0, "10 or 1");
    EXPECT_EQ(page->ConditionText(), "(NAME > 'M') or (PAID = '10 or 1')");

    Command(w, kConditionsClear, BN_CLICKED);
    EXPECT_EQ(Lines(), std::vector<std::string>{"NAME ="});
}

TEST_F(FindConditionsPageTest, AStoredFormulaComesBackAsItsRows) {
    FindConditionsPage *page = Show();
    HWND w = page->window;
    Edit("NAME", 0, "O'Brien");
    Command(w, kConditionsAddAnd, BN_CLICKED);
    Edit("PAID", 4, "20");
    std::unique_ptr<AQueryItem> item(static_cast<AQueryItem *>(page->ProducePart(kPartStoredItem)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQueryFindConditions);
    EXPECT_EQ(item->text, "(NAME = 'O''Brien') and (PAID > 20)");

    Command(w, kConditionsClear, BN_CLICKED);
    std::unique_ptr<AQueryItem> other(NewQueryItem(kQueryFindFormula));
    other->text = "PAID > 1";
    EXPECT_EQ(page->RestoreFrom(other.get()), 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{"NAME ="});

    page->RestoreFrom(item.get());
    EXPECT_EQ(page->RowCount(), 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"NAME = 'O''Brien'", "and PAID > 20"}));
    EXPECT_EQ(page->ConditionText(), item->text);
    // The controls show the current row: the last one restored.
    EXPECT_EQ(Selected(kConditionsField), "PAID");
    EXPECT_EQ(Selected(kConditionsOperator), ">");
    EXPECT_EQ(Selected(kConditionsValue), "20");
    click_(page->Control(), 0);
    EXPECT_EQ(Selected(kConditionsValue), "O'Brien");

    // Every operator comes back as itself; "or" stays "or".
    const char *const formulas[] = {"(PAID <> 1) or (PAID < 2)", "(PAID <= 3) and (PAID >= 4)"};
    for (const char *formula : formulas) {
        item->text = formula;
        page->RestoreFrom(item.get());
        EXPECT_EQ(page->ConditionText(), formula);
    }
    // A formula that no longer compiles leaves the rows as they are.
    item->text = "GONE > 1";
    page->RestoreFrom(item.get());
    EXPECT_EQ(page->ConditionText(), formulas[1]);
}

TEST_F(FindConditionsPageTest, TheConditionTextNeverOutgrowsItsBuffer) {
    FindConditionsPage *page = Show();
    HWND w = page->window;
    const std::string longValue(kConditionsValueMax, 'x');
    for (int i = 0; i < 8; ++i) {
        if (i > 0)
            Command(w, kConditionsAddOr, BN_CLICKED);
        Edit("NAME", 0, longValue.c_str());
        EXPECT_LT(page->ConditionText().size(), size_t(kstrcond::kConditionTextRoom));
    }
    // Four long rows fit; the rows after them keep no value.
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], "or NAME = '" + longValue + "'");
    EXPECT_EQ(lines[4], "or NAME =");
    EXPECT_TRUE(page->IsComplete());
}

TEST_F(FindConditionsPageTest, TheFormulaFindsWhatAFilterOverTheRecordsKeeps) {
    FindConditionsPage *page = Show();
    HWND w = page->window;
    struct Row {
        int connector; // the button that adds the row (0: the first row)
        const char *field;
        int32_t op;
        const char *value;
    };
    const struct {
        std::vector<Row> rows;
        std::function<bool(const Customer &)> keep;
    } cases[] = {
        {{{0, "TOWN", 0, "York"}, {kConditionsAddOr, "PAID", 3, "10"}},
         [](const Customer &c) { return std::string(c.town) == "York" || c.paid <= 10; }},
        {{{0, "NAME", 4, "M"}, {kConditionsAddAnd, "PAID", 4, "20"}},
         [](const Customer &c) { return std::string(c.name) > "M" && c.paid > 20; }},
        {{{0, "NAME", 0, "O'Brien"}}, [](const Customer &c) { return std::string(c.name) == "O'Brien"; }},
        {{{0, "PAID", 1, "25"}, {kConditionsAddAnd, "TOWN", 2, "Leeds"}},
         [](const Customer &c) { return c.paid != 25 && std::string(c.town) < "Leeds"; }},
    };
    for (const auto &c : cases) {
        Command(w, kConditionsClear, BN_CLICKED);
        for (const Row &row : c.rows) {
            if (row.connector)
                Command(w, row.connector, BN_CLICKED);
            Edit(row.field, row.op, row.value);
        }
        EXPECT_EQ(Found(), Filter(c.keep)) << page->ConditionText();
    }
}

// The conditions of a find's condition pages become rows: one row per
// value, a value of a text condition quoted with its apostrophes doubled,
// a condition that continues the one before ("and") nested under that
// one's first row, a condition whose field is gone left out.
TEST_F(FindConditionsPageTest, TheConditionPagesOfAFindComeBackAsRows) {
    FindConditionsPage *page = Show();
    const int oneOf = OperatorRowOfLabel(40068), after = OperatorRowOfLabel(40084);
    ASSERT_GE(oneOf, 0);
    ASSERT_GE(after, 0);
    const FieldID name = MakeFieldID(1, 1), town = MakeFieldID(1, 2), paid = MakeFieldID(1, 3);
    struct Condition {
        FieldID field;
        uint16_t connector;
        int op;
        std::vector<std::string> values;
    };
    const struct {
        std::vector<Condition> conditions;
        std::vector<std::string> lines;
        std::function<bool(const Customer &)> keep;
    } cases[] = {
        {{{name, kConnectorFirst, oneOf, {"O'Brien"}}},
         {"NAME = 'O''Brien'"},
         [](const Customer &c) { return std::string(c.name) == "O'Brien"; }},
        {{{town, kConnectorFirst, oneOf, {"Leeds"}}, {name, kConnectorOr, oneOf, {"Cy"}}},
         {"TOWN = 'Leeds'", "or NAME = 'Cy'"},
         [](const Customer &c) { return std::string(c.town) == "Leeds" || std::string(c.name) == "Cy"; }},
        {{{town, kConnectorFirst, oneOf, {"York", "Hull"}}, {paid, kConnectorAnd, after, {"30"}}},
         {"TOWN = 'York'", "and PAID > 30", "or TOWN = 'Hull'"},
         [](const Customer &c) {
             return (std::string(c.town) == "York" && c.paid > 30) || std::string(c.town) == "Hull";
         }},
        {{{MakeFieldID(1, 40), kConnectorFirst, oneOf, {"x"}}, {town, kConnectorOr, oneOf, {"York"}}},
         {"TOWN = 'York'"},
         [](const Customer &c) { return std::string(c.town) == "York"; }},
        {{}, {""}, nullptr},
    };
    for (const auto &c : cases) {
        AConditionListItem item;
        for (const Condition &condition : c.conditions) {
            auto saved = std::make_unique<AFieldConditionItem>();
            saved->fields.push_back(condition.field);
            saved->connector = condition.connector;
            saved->operatorIndex = uint16_t(condition.op);
            saved->firstOperands = condition.values;
            saved->secondOperands.assign(condition.values.size(), "");
            item.conditions.push_back(std::move(saved));
        }
        SCOPED_TRACE(c.lines.front());
        EXPECT_EQ(page->RestoreFrom(&item), 1);
        if (c.keep) {
            EXPECT_EQ(Lines(), c.lines);
            EXPECT_TRUE(page->IsComplete());
            EXPECT_EQ(Found(), Filter(c.keep)) << page->ConditionText();
        } else {
            EXPECT_EQ(page->RowCount(), 1) << "one empty row";
        }
    }
}

} // namespace find_conditions_page_test
