// The SQL texts of query pages run through the data-access library's SQL
// over the sample customers, and the find texts of find pages filled alike
// run as finds over the same table: both find the records the page
// describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "zvsqry01/find.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/sort.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/testkit/virtual_clock.h"
#include "zvsqry01/sql.h"
#include "zvsqry01/xapi.h"

namespace condition_sql_test {

using condition_sheet::RecordingSink;
using structure_test::Column;

class ConditionSqlTest : public condition_sheet::ConditionSheetTest {
  protected:
    // The NAMEs of the customers a find page's condition finds: its text
    // parsed by the criteria parser as the field's condition of one request
    // and the find run over the table. "refused" when the parser refuses it.
    std::set<std::string> FoundNames(AConditionPage *page) {
        RecordingSink sink;
        page->findSink = &sink;
        page->GetText(kConditionFind);
        page->findSink = nullptr;
        if (sink.fields.size() != 1)
            return {"no condition"};
        uint8_t *block = FndAlloc(1, 1);
        int32_t first = -1;
        if (FndParse(sink.calls.back().c_str(), &block, 1, uint16_t((sink.fields[0] & 0xFFFF) - 1), &first, join_) !=
            0) {
            FndFree(block);
            return {"refused"};
        }
        EXPECT_EQ(FndAddTblPtr(&block, 0, 1, first), 0);
        return FoundCustomers(block);
    }
    // The NAMEs of the records of the table file whose condition is where;
    // "error N" when the statement fails.
    std::set<std::string> Names(const std::string &where, const char *file = "cust.dbf") {
        const std::string sql = "SELECT NAME FROM \"" + Path(file) + "\" CUSTOMERS WHERE " + where;
        std::set<std::string> names;
        for (const auto &row : SqlRows(sql))
            names.insert(row.at(0));
        return names;
    }
    std::string Sql(AConditionPage *page) {
        auto *text = static_cast<char *>(page->GetText(kConditionSql));
        std::string out = text ? text : "";
        page->FreeText(text);
        return out;
    }
    // Fills the page and its twin on a find page alike.
    void Fill(std::initializer_list<AConditionPage *> pages, const char *field, int32_t label,
              std::vector<std::pair<const char *, const char *>> rows) {
        for (AConditionPage *page : pages) {
            ChooseField(page->window, field);
            ChooseOperator(page->window, label);
            for (size_t r = 0; r < rows.size(); ++r) {
                Type(page, 0, int32_t(r), rows[r].first);
                if (rows[r].second)
                    Type(page, 2, int32_t(r), rows[r].second);
            }
        }
    }
};

TEST_F(ConditionSqlTest, QueryTextsFindTheRecordsTheirPagesDescribe) {
    AWorkJoin *work = Work();
    // The field's number in the table, and whether the criteria parser
    // takes the find text (an operand that is no number is refused there,
    // and in SQL it is a quoted literal that matches nothing).
    struct Case {
        const char *field;
        uint16_t number;
        int32_t label;
        std::vector<std::pair<const char *, const char *>> rows;
        std::set<std::string> names;
        bool findAccepted;
    } cases[] = {
        {"TOWN", 2, kOpTextOneOf, {{"Leeds", nullptr}, {"York", nullptr}}, {"Ada", "O'Brien"}, true},
        {"NAME", 1, kOpTextOneOf, {{"O'Brien", nullptr}}, {"O'Brien"}, true},
        {"NAME", 1, kOpBeginsWith, {{"O'", nullptr}}, {"O'Brien"}, true},
        {"PAID", 3, 40104, {{"20", "50"}}, {"O'Brien", "Cy"}, true},
        {"PAID", 3, 40060, {{"20", nullptr}}, {"O'Brien", "Cy"}, true},
        {"PAID", 3, 40056, {{"10", nullptr}, {"1 OR 1=1", nullptr}}, {"Ada"}, false},
        {"TOWN", 2, 40070, {{"York", nullptr}}, {"Ada", "Cy"}, true},
    };
    for (const Case &c : cases) {
        pages_.clear();
        sheet_->DestroyWindow();
        sheet_ = std::make_unique<APageListSheet>(IDD_TEST_SHEET, PageListSheetProc, HWND());
        ASSERT_TRUE(condition_sheet::CreateFromTestTemplate(IDD_TEST_SHEET, HWND(), PageListSheetProc, sheet_.get()));
        auto *query = Add<AFirstConditionPage>(work);
        auto *find = Add<AFirstConditionPage>(nullptr);
        Fill({query, find}, c.field, c.label, c.rows);
        const std::string where = Sql(query);
        EXPECT_EQ(Names(where), c.names) << where;
        // The find built from the same page finds the same records.
        EXPECT_EQ(FoundNames(find), c.findAccepted ? c.names : std::set<std::string>{"refused"}) << where;
    }
}

TEST_F(ConditionSqlTest, ConditionsOfSeveralPagesJoinByTheirConnectors) {
    AWorkJoin *work = Work();
    auto *first = Add<AFirstConditionPage>(work);
    auto *second = Add<ANextConditionPage>(work);
    Fill({first}, "TOWN", kOpTextOneOf, {{"Leeds", nullptr}});
    Fill({second}, "PAID", 40060, {{"30", nullptr}});
    EXPECT_EQ(Names(Sql(first) + Sql(second)), std::set<std::string>{});
    CheckRadioButton(second->window, kConditionAnd, kConditionOr, kConditionOr);
    EXPECT_EQ(Names(Sql(first) + Sql(second)), (std::set<std::string>{"Ada", "Cy"}));
}

// Relative months in the escape form: the year compared is the year of the
// month meant, also across the turn of the year.
TEST_F(ConditionSqlTest, LastAndNextMonthTurnTheYearInSql) {
    // DUES: one record due in each month from November 2026 to February 2028.
    {
        FieldDescriptor fields[2] = {Column("NAME", kFieldText, 10), Column("DUE", kFieldDate, 8)};
        OpenOptions o{};
        TableHandle *t = nullptr;
        ASSERT_EQ(XCreateTable(driver_, nullptr, Path("dues.dbf").c_str(), 2, fields, &t, &o), 0);
        int32_t n = 0;
        FieldDescriptor *list = nullptr;
        uint32_t rid = 0;
        ASSERT_EQ(XFieldList(t, &n, &list), 0);
        XRecIdSize(t, &rid);
        for (int i = 0; i < 16; ++i) {
            const uint32_t year = 2026 + uint32_t((10 + i) / 12), month = uint32_t((10 + i) % 12 + 1);
            std::vector<uint8_t> buf(1024);
            DataBuffInit(n, rid, buf.data());
            char name[16];
            std::snprintf(name, sizeof name, "%u-%02u", year, month);
            uint8_t value[16] = {};
            std::memcpy(value, name, std::strlen(name) + 1);
            DataBuffSetValue(&list[0], buf.data(), uint32_t(buf.size()), value);
            kst::StoreLE32(value, toDate(year, month, 15));
            DataBuffSetValue(&list[1], buf.data(), uint32_t(buf.size()), value);
            ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        }
        XCloseTable(t);
    }
    ConditionState s;
    s.queryPage = s.first = true;
    s.tableName = s.naming.tableName = "CUSTOMERS";
    s.fieldName = "DUE";
    s.fieldType = kFieldDate;
    s.operatorRow = OperatorRowOfLabel(kOpInMonth);
    s.grid = kGridChoice;
    s.choiceKind = kChoiceMonths;
    const auto where = [&s](const char *choice) {
        s.rows = {{choice, ""}};
        return BuildConditionText(s, kConditionSql).value_or("");
    };
    {
        testkit::VirtualClock clock(1800003600000); // 15 January 2027
        EXPECT_EQ(Names(where("Last month"), "dues.dbf"), std::set<std::string>{"2026-12"});
        EXPECT_EQ(Names(where("Next month"), "dues.dbf"), std::set<std::string>{"2027-02"});
        EXPECT_EQ(Names(where("This month"), "dues.dbf"), std::set<std::string>{"2027-01"});
    }
    {
        testkit::VirtualClock clock(1828861200000); // 15 December 2027
        EXPECT_EQ(Names(where("Next month"), "dues.dbf"), std::set<std::string>{"2028-01"});
        EXPECT_EQ(Names(where("Last month"), "dues.dbf"), std::set<std::string>{"2027-11"});
    }
}

} // namespace condition_sql_test
