// Calculated fields for summaries over the customers of the document core's
// tables: a summary asked twice is one field, a field made as a plain one
// is never reused, names are made unique without regard to case and stay
// below 32 characters with their number.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"

namespace {

using namespace records_test;

class SummaryFieldsTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        InstallStoredFinds(); // the document slot that keeps the unnamed-field count
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        summary_test::UseSummaryFunctionNames(locale_);
    }
    void TearDown() override {
        AppState().exprLocale = nullptr;
        FreeLanguageModule();
        RecordsTest::TearDown();
    }
    std::string NameOf(FieldID field) {
        const AFieldEntry *e = JoinGetField(join_, field);
        return e ? e->desc.name : "";
    }
    std::string Formula(FieldID field) {
        char text[128] = "";
        JoinCalcFieldText(join_, field, text, sizeof text);
        return text;
    }
    ExprLocale locale_{};
};

constexpr uint32_t kTotal = 4427; // 4364 + 63: the sum

TEST_F(SummaryFieldsTest, ASummaryAskedTwiceIsOneFieldUnlessMadeAsAPlainOne) {
    const FieldID total = FindOrMakeSummaryField(join_, kTotal, kCustId, 0);
    ASSERT_NE(total, 0u);
    EXPECT_EQ(FieldTable(total), kTableCalc);
    EXPECT_EQ(Formula(total), "SSum(\"cust.dbf\".ID)");
    EXPECT_EQ(NameOf(total), "Total of ID");
    EXPECT_EQ(FindOrMakeSummaryField(join_, kTotal, kCustId, 0), total);
    // Another function, or another field: another field.
    const FieldID average = FindOrMakeSummaryField(join_, 4425, kCustId, 0);
    EXPECT_NE(average, total);
    EXPECT_EQ(Formula(average), "SAvg(\"cust.dbf\".ID)");
    EXPECT_EQ(NameOf(average), "Average of ID");
    // A variant: the plain name, never reused afterwards.
    const FieldID plain = FindOrMakeSummaryField(join_, kTotal, kOrderId, 1);
    ASSERT_NE(plain, 0u);
    EXPECT_EQ(NameOf(plain), "Calculation");
    EXPECT_EQ(UnnamedCalcFieldCount(join_), 1); // the summaries named by kind do not count
    const FieldID again = FindOrMakeSummaryField(join_, kTotal, kOrderId, 0);
    EXPECT_NE(again, plain);
    EXPECT_EQ(Formula(again), Formula(plain));
    // A summary that does not compile (the net present value wants a rate),
    // and commands that are no summaries, make nothing.
    EXPECT_EQ(FindOrMakeSummaryField(join_, 4432, kCustId, 0), 0u);
    EXPECT_EQ(FindOrMakeSummaryField(join_, 4424, kCustId, 0), 0u);
}

// The crosstab's summary of a field, asked again (another crosstab of the
// same worksheet), is the field made the first time; another kind or
// field is another field.
TEST_F(SummaryFieldsTest, ACrosstabSummaryAskedAgainIsTheFieldMadeBefore) {
    const FieldID count = AddSummaryCalcField(join_, 1, kCustId);
    ASSERT_NE(count, 0u);
    EXPECT_EQ(AddSummaryCalcField(join_, 1, kCustId), count);
    EXPECT_EQ(UnnamedCalcFieldCount(join_), 1);
    const FieldID total = AddSummaryCalcField(join_, 2, kCustId);
    EXPECT_NE(total, count);
    EXPECT_NE(AddSummaryCalcField(join_, 1, kOrderId), count);
    // The summary commands still pass it over.
    EXPECT_NE(FindOrMakeSummaryField(join_, 4364 + 61 + 1, kCustId, 0), count);
}

// Each summary command's menu text, the function its formula calls and the
// name pattern of its field say the same summary.
TEST_F(SummaryFieldsTest, EachCommandNamesTheSummaryItMakes) {
    struct Case {
        uint32_t command;
        const char *menu, *function, *name;
    };
    const Case cases[] = {
        {4425, "Average", "SAvg", "Average of ID"},   {4426, "Count", "SCount", "Count of ID"},
        {4427, "Total", "SSum", "Total of ID"},       {4428, "Minimum", "SMin", "Minimum of ID"},
        {4429, "Maximum", "SMax", "Maximum of ID"},   {4430, "Standard deviation", "SStdDev", "Std deviation of ID"},
        {4431, "Variance", "SVar", "Variance of ID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(LoadTextString(int32_t(c.command)), c.menu);
        const FieldID field = FindOrMakeSummaryField(join_, c.command, kCustId, 0);
        ASSERT_NE(field, 0u);
        EXPECT_EQ(Formula(field), std::string(c.function) + "(\"cust.dbf\".ID)");
        EXPECT_EQ(NameOf(field), c.name);
    }
    EXPECT_EQ(LoadTextString(4432), "Net present value");
}

TEST_F(SummaryFieldsTest, NamesAreUniqueWithoutCaseAndStayBelow32) {
    // A name taken in other letter case counts as taken.
    ASSERT_NE(summary_test::AddCalculatedField(join_, kCustomers, "TOTAL OF ID", "NAME"), 0u);
    char name[64];
    MakeCalcFieldName(join_, 2, kCustId, name, sizeof name);
    EXPECT_STREQ(name, "Total of ID_2");
    ASSERT_NE(summary_test::AddCalculatedField(join_, kCustomers, name, "NAME"), 0u);
    MakeCalcFieldName(join_, 2, kCustId, name, sizeof name);
    EXPECT_STREQ(name, "Total of ID_3");

    // A field named with 31 characters: the name is cut to 32, numbered
    // below 32 with the whole number.
    const FieldID longField =
        summary_test::AddCalculatedField(join_, kCustomers, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE", "NAME");
    ASSERT_NE(longField, 0u);
    const std::string full = "Total of ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE";
    std::string previous;
    for (int n = 1; n <= 11; ++n) {
        MakeCalcFieldName(join_, 2, longField, name, sizeof name);
        const std::string made = name;
        if (n == 1) {
            EXPECT_EQ(made, full.substr(0, 32));
        } else {
            const std::string suffix = "_" + std::to_string(n);
            EXPECT_LT(made.size(), 32u) << made;
            EXPECT_EQ(made.substr(made.size() - suffix.size()), suffix) << made;
            EXPECT_EQ(made.substr(0, made.size() - suffix.size()), full.substr(0, made.size() - suffix.size()));
        }
        EXPECT_NE(made, previous);
        previous = made;
        ASSERT_NE(summary_test::AddCalculatedField(join_, kCustomers, name, "NAME"), 0u) << made;
    }
}

// A summary field flagged as not to be reused is passed over even with an
// equal formula: the next request makes a field of its own, which later
// requests reuse. A field the join does not have gives the kind's pattern
// with an empty name.
TEST_F(SummaryFieldsTest, AFieldNotToBeReusedIsPassedOverAndUnknownFieldsNameNothing) {
    const FieldID first = FindOrMakeSummaryField(join_, kTotal, kCustId, 0);
    ASSERT_NE(first, 0u);
    JoinGetField(join_, first)->flagWord |= kCalcNotReused;
    const FieldID second = FindOrMakeSummaryField(join_, kTotal, kCustId, 0);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(Formula(second), Formula(first));
    EXPECT_EQ(NameOf(second), "Total of ID_2");
    EXPECT_EQ(FindOrMakeSummaryField(join_, kTotal, kCustId, 0), second);

    char name[64] = "x";
    MakeCalcFieldName(join_, 2, MakeFieldID(kCustomers, 200), name, sizeof name);
    EXPECT_STREQ(name, "Total of ");
    MakeCalcFieldName(join_, 0, 0, name, sizeof name);
    EXPECT_STREQ(name, "Average of ");
}

} // namespace
