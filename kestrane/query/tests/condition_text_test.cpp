// Condition operators, date literals, SQL names and the condition texts of
// the assistants' condition pages, built from page states without windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrane/query/condition_text.h"
#include "kestrane/query/date_literals.h"
#include "kestrane/query/tests/locale_tables.h"
#include "kestrane/query/tests/test_sql_driver.h"
#include "kestrane/shell/intl.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/testkit/virtual_clock.h"

namespace condition_text_test {

constexpr int64_t kJanuary15th2027 = 1800003600000;  // 09:00 UTC
constexpr int64_t kDecember15th2027 = 1828861200000; // 09:00 UTC

// Rows of the operator table by their label.
int Row(int32_t label) { return OperatorRowOfLabel(label); }

class ConditionTextTest : public query_test::LocaleTablesTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithLocale(false));
        ResetFindDateTexts();
    }
    void TearDown() override {
        ResetFindDateTexts();
        StopWithLocale();
    }

    // A query page's state over CUSTOMERS.field with operator label.
    ConditionState Query(const char *field, uint16_t type, int32_t label, std::vector<ConditionRow> rows) {
        ConditionState s;
        s.queryPage = true;
        s.first = true;
        s.tableName = "CUSTOMERS";
        s.naming.tableName = "CUSTOMERS";
        s.fieldName = field;
        s.findFieldName = field;
        s.fieldId = 0x00010002;
        s.fieldType = type;
        s.operatorRow = Row(label);
        s.grid = ConditionOperatorTable[s.operatorRow].grid;
        s.rows = std::move(rows);
        return s;
    }
    ConditionState Find(const char *field, uint16_t type, int32_t label, std::vector<ConditionRow> rows) {
        ConditionState s = Query(field, type, label, std::move(rows));
        s.queryPage = false;
        return s;
    }
    static std::string Sql(const ConditionState &s) { return BuildConditionText(s, kConditionSql).value_or("<null>"); }
    static std::string Description(const ConditionState &s) {
        return BuildConditionText(s, kConditionDescription).value_or("<null>");
    }

    query_test::TestSqlDriver driver_;
};

// What a find page writes into the find being edited.
struct RecordingSink : FindConditionSink {
    std::vector<std::string> calls;
    void NewRequest() override { calls.push_back("new request"); }
    void SetCondition(FieldID field, const std::string &text) override {
        calls.push_back(std::to_string(field) + ": " + text);
    }
};

TEST_F(ConditionTextTest, OperatorsFollowTheFieldTypeAndTheDriver) {
    const ConditionCapabilities defaults;
    const auto labels = [](const std::vector<int> &rows) {
        std::vector<int32_t> out;
        for (int r : rows)
            out.push_back(ConditionOperatorTable[r].label);
        return out;
    };
    // Type masks: a picture gets nothing, a yes/no field its two operators.
    EXPECT_EQ(FieldTypeMaskOf(6), kTypeMaskPicture);
    EXPECT_EQ(FieldTypeMaskOf(7), 0u);
    EXPECT_TRUE(OfferedOperators(kTypeMaskPicture, defaults, false, false).empty());
    EXPECT_EQ(labels(OfferedOperators(FieldTypeMaskOf(5), defaults, false, false)),
              (std::vector<int32_t>{kOpIsYes, kOpIsNotYes, kOpIsEmpty, kOpIsNotEmpty}));

    // A query page without the query extensions lacks the two empty tests.
    const auto text = labels(OfferedOperators(kTypeMaskText, defaults, true, false));
    EXPECT_EQ(std::count(text.begin(), text.end(), kOpIsEmpty), 0);
    EXPECT_EQ(std::count(text.begin(), text.end(), kOpIsNotEmpty), 0);
    EXPECT_EQ(text.size(), 10u); // six comparisons, between, and the three patterns

    // Memo operators by property 19 of the driver.
    driver_.numbers[19] = 1;
    ConditionCapabilities memo = ReadCapabilities(&driver_);
    EXPECT_EQ(labels(OfferedOperators(kTypeMaskMemo, memo, true, true)), (std::vector<int32_t>{kOpTextOneOf}));
    driver_.numbers[19] = 0;
    EXPECT_TRUE(OfferedOperators(kTypeMaskMemo, ReadCapabilities(&driver_), true, true).empty());
    // Without property 1 nothing is asked: the defaults hold.
    driver_.property1 = false;
    EXPECT_EQ(ReadCapabilities(&driver_).memoOperators, 0xFFFFFFFFu);
    driver_.property1 = true;
    driver_.numbers = {{12, 0}, {11, 0}};
    const auto date = labels(OfferedOperators(kTypeMaskDate, ReadCapabilities(&driver_), true, true));
    EXPECT_EQ(std::count(date.begin(), date.end(), kOpInMonth), 0);
    EXPECT_EQ(std::count(date.begin(), date.end(), kOpInYear), 0);
    EXPECT_EQ(std::count(date.begin(), date.end(), kOpOnDay), 1);
}

TEST_F(ConditionTextTest, MonthAndDayChoicesOnQueryAndFindPages) {
    const ConditionCapabilities defaults;
    // Query page with the defaults: this month and the twelve, all ten days.
    std::vector<int32_t> months = MonthChoices(true, defaults);
    ASSERT_EQ(months.size(), 13u);
    EXPECT_EQ(months[0], kChoiceThisMonth);
    EXPECT_EQ(months[1], kChoiceJanuary);
    EXPECT_EQ(DayChoices(true, defaults).size(), 10u);
    // A find page offers them all.
    EXPECT_EQ(MonthChoices(false, defaults).size(), 15u);
    // A driver without relative dates keeps only the named ones.
    ConditionCapabilities none;
    none.relative = 0;
    EXPECT_EQ(MonthChoices(true, none).size(), 12u);
    const std::vector<int32_t> days = DayChoices(true, none);
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days[0], kChoiceFirstWeekDay);
    none.nextMonth = none.lastMonth = 1;
    EXPECT_EQ(MonthChoices(true, none).size(), 14u);
}

TEST_F(ConditionTextTest, OperatorTextsLiveWhileAPageLives) {
    AcquireOperatorTexts();
    AcquireOperatorTexts();
    EXPECT_EQ(OperatorTextsOf(Row(kOpTextOneOf)).label, "is one of");
    ReleaseOperatorTexts();
    EXPECT_EQ(OperatorTextsOf(Row(kOpTextOneOf)).sqlTemplate, "%1 = '%2'");
    ReleaseOperatorTexts();
    EXPECT_EQ(OperatorTextsOf(Row(kOpTextOneOf)).label, "");
    // Every row has all four texts in the language module.
    AcquireOperatorTexts();
    for (int r = 0; r < kConditionOperatorCount; ++r) {
        const OperatorTexts &t = OperatorTextsOf(r);
        EXPECT_FALSE(t.label.empty() || t.phrase.empty() || t.sqlTemplate.empty() || t.findTemplate.empty()) << r;
    }
    ReleaseOperatorTexts();
}

TEST_F(ConditionTextTest, DateLiteralsAndRelativeDates) {
    const int32_t order = locale_->dateOrder;
    locale_->dateOrder = 1; // day first
    EXPECT_EQ(SqlDateLiteral("3/4/2027"), "{d '2027-04-03'}");
    locale_->dateOrder = 0;
    EXPECT_EQ(SqlDateLiteral("3/4/2027"), "{d '2027-03-04'}");
    locale_->dateOrder = order;
    EXPECT_EQ(SqlDateLiteral("soon"), "");
    EXPECT_EQ(SqlDateLiteral(""), "");
    EXPECT_EQ(SqlTimeLiteral("9:30"), "{t '09:30:00'}");
    EXPECT_EQ(SqlTimeLiteral("late"), "");

    EXPECT_EQ(TodayFunctionText(), "@Today()");
    EXPECT_EQ(TodayPlusOneText(), "@Today()+1");
    EXPECT_EQ(TodayMinusOneText(), "@Today()-1");
    {
        testkit::VirtualClock clock(kJanuary15th2027);
        EXPECT_EQ(FindThisMonthFormula("DUE"), "if ((Month(DUE)=1)AND(Year(DUE)=2027))");
        EXPECT_EQ(FindLastMonthFormula("DUE"), "if ((Month(DUE)=12)AND(Year(DUE)=2026))");
    }
    {
        testkit::VirtualClock clock(kDecember15th2027);
        EXPECT_EQ(FindNextMonthFormula("DUE"), "if ((Month(DUE)=1)AND(Year(DUE)=2028))");
        EXPECT_EQ(FindLastMonthFormula("DUE"), "if ((Month(DUE)=11)AND(Year(DUE)=2027))");
    }
}

TEST_F(ConditionTextTest, SqlNamesAreQualifiedAndQuotedSafely) {
    struct Case {
        const char *quote, *table, *field, *expected;
    } cases[] = {
        {"\"", "CUSTOMERS", "TOWN", "CUSTOMERS.TOWN"},
        {"\"", "CUSTOMERS", "POST CODE", "CUSTOMERS.\"POST CODE\""},
        {"\"", "CUSTOMERS", "SELECT", "CUSTOMERS.\"SELECT\""},
        {"\"", "CUSTOMERS", "A\"B C", "CUSTOMERS.\"A\"\"B C\""},
        {"\"", "CUSTOMERS", "\"X", "CUSTOMERS.\"\"\"X\""},
        {"\"", "MY TABLE", "TOWN", "\"MY TABLE\".TOWN"},
        {"\"", "\"MY TABLE\"", "TOWN", "\"MY TABLE\".TOWN"},
        {"", "MY TABLE", "POST CODE", "MY TABLE.POST CODE"},
        {"`", "CUSTOMERS", "POST CODE", "CUSTOMERS.`POST CODE`"},
        {"\"", "CUSTOMERS", nullptr, "CUSTOMERS"},
        {"\"", "MY TABLE", nullptr, "\"MY TABLE\""},
        {"\"", "A\"B", nullptr, "\"A\"\"B\""},
    };
    for (const Case &c : cases) {
        SqlTableNaming d;
        d.quote = c.quote;
        d.tableName = c.table;
        EXPECT_EQ(SqlNameOf(d, c.field), c.expected) << c.table << " / " << (c.field ? c.field : "-");
    }
    // Oracle and DB2 tables quote by the standard rules whatever the driver's
    // quote; server tables go by their short name.
    SqlTableNaming oracle;
    oracle.quote = "";
    oracle.server = true;
    oracle.shortName = "SCOTT.EMP";
    oracle.oracleOrDb2 = true;
    EXPECT_EQ(SqlNameOf(oracle, "LAST NAME"), "SCOTT.EMP.\"LAST NAME\"");
    EXPECT_EQ(IsPlainSqlName(""), 1);
    EXPECT_EQ(IsPlainSqlName("A.B_1#$"), 1);
    EXPECT_EQ(IsPlainSqlName("A.1B"), 0);
    EXPECT_EQ(IsPlainSqlName("A\xE9"), 0);
    EXPECT_EQ(FormatInserts("%1 LIKE '%%%2%%'", {"R", "x%1"}), "R LIKE '%x%1%'");
}

TEST_F(ConditionTextTest, TheTextBuilderDoublesAndKeepsItsTextWhenGrowthFails) {
    ATextBuilder b;
    EXPECT_EQ(b.Capacity(), 128u);
    const std::string chunk(100, 'x');
    b.Append(chunk);
    b.Append(chunk);
    EXPECT_EQ(b.Capacity(), 256u);
    b.Append('!');
    EXPECT_EQ(b.Length(), 201u);
    b.FailNextGrowth();
    b.Append(chunk);
    EXPECT_TRUE(b.Failed());
    EXPECT_EQ(std::string(b.Text()), chunk + chunk + "!");
}

TEST_F(ConditionTextTest, ValueListsJoinTheirRows) {
    ConditionState q = Query("TOWN", 1, kOpTextOneOf, {{"Leeds", ""}, {"", ""}, {"York", ""}});
    EXPECT_EQ(Sql(q), "(CUSTOMERS.TOWN = 'Leeds' or CUSTOMERS.TOWN = 'York')");
    EXPECT_EQ(Description(q), "TOWN of CUSTOMERS is one of \"Leeds\" or \"York\"");

    ConditionState f = Find("TOWN", 1, kOpTextOneOf, q.rows);
    RecordingSink sink;
    ASSERT_TRUE(WriteFindCondition(f, &sink));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{std::to_string(f.fieldId) + ": ='Leeds'" +
                                                    std::string(1, IntlListSeparator()) + "='York'"}));

    // Nothing filled: no text of any kind.
    q.rows = {{"", ""}};
    EXPECT_EQ(Sql(q), "<null>");
    EXPECT_EQ(Description(q), "<null>");
    EXPECT_EQ(BuildConditionItem(q, kConditionNamedItem), nullptr);
}

TEST_F(ConditionTextTest, OperandsReachSqlOnlyAsLiterals) {
    ConditionState q = Query("NAME", 1, kOpTextOneOf, {{"O'Brien", ""}});
    EXPECT_EQ(Sql(q), "(CUSTOMERS.NAME = 'O''Brien')");
    EXPECT_EQ(Description(q), "NAME of CUSTOMERS is one of \"O'Brien\"");
    // A number operand that is no number is quoted, not spliced in.
    ConditionState n = Query("PAID", 0, 40058, {{"1 OR 1=1", ""}});
    n.grid = kGridSingle;
    EXPECT_EQ(Sql(n), "(CUSTOMERS.PAID <> '1 OR 1=1')");
    n.rows = {{"-2.5", ""}};
    EXPECT_EQ(Sql(n), "(CUSTOMERS.PAID <> -2.5)");
    // The year operator likewise.
    ConditionState y = Query("DUE", 2, kOpInYear, {{"2027", ""}, {"2027' OR 'a'='a", ""}});
    EXPECT_EQ(Sql(y), "({fn YEAR(CUSTOMERS.DUE)} = 2027 or {fn YEAR(CUSTOMERS.DUE)} = '2027'' OR ''a''=''a')");
    // The find form doubles the apostrophe too.
    RecordingSink sink;
    ASSERT_TRUE(WriteFindCondition(Find("NAME", 1, kOpTextOneOf, {{"O'Brien", ""}}), &sink));
    EXPECT_EQ(sink.calls.back(), std::to_string(q.fieldId) + ": ='O''Brien'");
}

TEST_F(ConditionTextTest, RangesNeedBothCells) {
    ConditionState q = Query("PAID", 0, 40104, {{"1", "5"}, {"7", ""}, {"", "9"}});
    EXPECT_EQ(Sql(q), "(CUSTOMERS.PAID BETWEEN 1 AND 5)");
    EXPECT_EQ(Description(q), "PAID of CUSTOMERS is between \"1\" and \"5\"");
    std::unique_ptr<AConditionItemBase> item(BuildConditionItem(q, kConditionFieldItem));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Tag(), kQueryFieldCondition);
    EXPECT_EQ(item->firstOperands, (std::vector<std::string>{"1"}));
    EXPECT_EQ(item->secondOperands, (std::vector<std::string>{"5"}));
    q.rows = {{"7", ""}};
    EXPECT_EQ(Sql(q), "<null>");
}

TEST_F(ConditionTextTest, ConnectorsOfLaterPages) {
    ConditionState q = Query("TOWN", 1, kOpTextOneOf, {{"York", ""}});
    q.first = false;
    q.hasAndButton = true;
    q.andChecked = false;
    EXPECT_EQ(Sql(q), " OR (CUSTOMERS.TOWN = 'York')");
    EXPECT_EQ(Description(q), "OR TOWN of CUSTOMERS is one of \"York\"");
    std::unique_ptr<AConditionItemBase> item(BuildConditionItem(q, kConditionNamedItem));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->connector, kConnectorOr);
    EXPECT_EQ(static_cast<ANamedConditionItem *>(item.get())->fieldName, "TOWN");
    q.andChecked = true;
    EXPECT_EQ(Sql(q), " AND (CUSTOMERS.TOWN = 'York')");

    // A find page's OR starts a new request first; AND joins the current one.
    ConditionState f = Find("TOWN", 1, kOpTextOneOf, {{"York", ""}});
    f.first = false;
    f.hasAndButton = true;
    f.andChecked = false;
    RecordingSink sink;
    ASSERT_TRUE(WriteFindCondition(f, &sink));
    f.andChecked = true;
    ASSERT_TRUE(WriteFindCondition(f, &sink));
    EXPECT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[0], "new request");
}

TEST_F(ConditionTextTest, YesNoChoicesAndOperatorsWithoutOperands) {
    ConditionState q = Query("MEMBER", 5, kOpIsYes, {{"Yes", ""}});
    q.choiceKind = kChoiceYesNo;
    q.driver = &driver_;
    EXPECT_EQ(Sql(q), "(CUSTOMERS.MEMBER = 1)");
    driver_.numbers[20] = 0; // textual booleans
    EXPECT_EQ(Sql(q), "(CUSTOMERS.MEMBER = '1')");
    q.rows = {{"No", ""}};
    EXPECT_EQ(Sql(q), "(CUSTOMERS.MEMBER = '0')");

    ConditionState e = Query("TOWN", 1, kOpIsEmpty, {});
    EXPECT_EQ(Sql(e), "<null>"); // no query extensions: the driver cannot say it
    e.driver = &driver_;
    EXPECT_EQ(Sql(e), "(CUSTOMERS.TOWN IS NULL)");
    EXPECT_EQ(Description(e), "TOWN of CUSTOMERS is empty  ");
    RecordingSink sink;
    ASSERT_TRUE(WriteFindCondition(Find("TOWN", 1, kOpIsEmpty, {}), &sink));
    EXPECT_EQ(sink.calls.back(), std::to_string(e.fieldId) + ": =");
}

TEST_F(ConditionTextTest, DatesAndTimesBecomeLiteralsInBothForms) {
    const int32_t order = locale_->dateOrder;
    locale_->dateOrder = 1;
    ConditionState d = Query("DUE", 2, kOpDateOn, {{"3/4/2027", ""}, {"soon", ""}});
    EXPECT_EQ(Sql(d), "(CUSTOMERS.DUE = {d '2027-04-03'})"); // the unreadable row is left out
    d.driver = &driver_;
    EXPECT_EQ(Sql(d), "(DATEVAL(CUSTOMERS.DUE) = DATEVAL({d '2027-04-03'}))");
    locale_->dateOrder = order;

    ConditionState t = Query("AT", 3, kOpTimeAt, {{"9:30", ""}});
    EXPECT_EQ(Sql(t), "(CUSTOMERS.AT = {t '09:30:00'})");
    t.driver = &driver_;
    EXPECT_EQ(Sql(t), "(TIMEVAL(CUSTOMERS.AT) = TLIT({t '09:30:00'}))");
    t.timeEscape = false;
    t.rows = {{"9:30'", ""}};
    EXPECT_EQ(Sql(t), "(TIMEVAL(CUSTOMERS.AT) = TLIT('9:30'''))");
    // The driver's own name of the field replaces the page's.
    driver_.fieldNames[4] = "AT TIME";
    t.driverField = 4;
    EXPECT_EQ(Sql(t), "(TIMEVAL(CUSTOMERS.\"AT TIME\") = TLIT('9:30'''))");
}

TEST_F(ConditionTextTest, MonthAndDayChoicesInSqlAndFinds) {
    ConditionState m = Query("DUE", 2, kOpInMonth, {{"March", ""}, {"Last month", ""}});
    m.choiceKind = kChoiceMonths;
    EXPECT_EQ(Sql(m), "({fn MONTH(CUSTOMERS.DUE)} = 3 or ({fn MONTH(CUSTOMERS.DUE)} = {fn MOD({fn MONTH({fn "
                      "CURDATE()})}+10,12)}+1 AND {fn YEAR(CUSTOMERS.DUE)} = " +
                          SqlYearOfLastMonth() + "))");
    m.driver = &driver_;
    EXPECT_EQ(Sql(m), "(MON(CUSTOMERS.DUE) = 3 or (MON(CUSTOMERS.DUE) = MON(ADDMON(NOWDATE(),-1)) AND "
                      "YR(CUSTOMERS.DUE) = YR(ADDMON(NOWDATE(),-1))))");

    ConditionState d = Query("DUE", 2, kOpOnDay, {{"Sunday", ""}, {"Tomorrow", ""}});
    d.choiceKind = kChoiceDays;
    EXPECT_EQ(Sql(d), "({fn DAYOFWEEK(CUSTOMERS.DUE)} = 1 or CUSTOMERS.DUE = {fn CURDATE()}+1)");

    testkit::VirtualClock clock(kJanuary15th2027);
    ConditionState f = Find("DUE", 2, kOpInMonth, {{"Last month", ""}, {"March", ""}});
    f.choiceKind = kChoiceMonths;
    RecordingSink sink;
    ASSERT_TRUE(WriteFindCondition(f, &sink));
    EXPECT_EQ(sink.calls.back(), std::to_string(f.fieldId) + ": if ((Month(DUE)=12)AND(Year(DUE)=2026))" +
                                     std::string(1, IntlListSeparator()) + "@MonthName(DUE)=\"March\"");
}

} // namespace condition_text_test
