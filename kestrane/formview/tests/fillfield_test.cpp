// Filling a field across the found set: exactly the records of the set
// change, a memo gets its own copy per record, a formula is evaluated per
// record, a cancelled gauge keeps what was written, a refusal stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/formview/fillfield.h"
#include "zvsqry01/join.h"

namespace {

using namespace records_test;

int g_cancelAt = -1;
int32_t CancelAtStep(int32_t step) { return step == g_cancelAt ? 1 : 0; }

class FillFieldTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        g_cancelAt = -1;
        JoinHooks().services.progressStep = CancelAtStep;
    }
    void TearDown() override {
        JoinHooks().services.progressStep = nullptr;
        RecordsTest::TearDown();
    }
    // The field's text of every customer 1-3, after reopening the document.
    std::vector<std::string> Values(FieldID field) {
        Reopen();
        std::vector<std::string> out;
        for (double id : {1, 2, 3})
            out.push_back(GoToCustomer(id) ? Text(field) : "<none>");
        return out;
    }
};

TEST_F(FillFieldTest, ATypedValueChangesExactlyTheRecordsOfTheFoundSet) {
    ASSERT_EQ(FoundSetLoadAll(set_), 0);
    ASSERT_TRUE(FoundSetRemoveAt(set_, 0)); // customer 1 is not found
    ASSERT_EQ(FoundSetRecordCount(set_), 2);
    FillOutcome outcome;
    EXPECT_EQ(FillFoundSetField(set_, kCustName, "Zed", nullptr, &outcome), 1);
    EXPECT_EQ(outcome.filled, 2);
    EXPECT_EQ(Values(kCustName), (std::vector<std::string>{"Ada", "Zed", "Zed"}));
}

TEST_F(FillFieldTest, MemoAndFormulaValuesAreMadeForEachRecord) {
    FillOutcome outcome;
    ASSERT_EQ(FillFoundSetField(set_, kCustNotes, "a shared note", nullptr, &outcome), 1);
    EXPECT_EQ(outcome.filled, 3);
    EXPECT_EQ(Values(kCustNotes), (std::vector<std::string>(3, "a shared note")));

    CompiledExpressionRecord *formula = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Left(Name, 2)", kCustomers, 0, &formula), 0);
    EXPECT_EQ(FillFoundSetField(set_, kCustName, nullptr, formula, &outcome), 1);
    FreeCompiledExpression(formula);
    EXPECT_EQ(Values(kCustName), (std::vector<std::string>{"Ad", "Bo", "Cy"}));
}

TEST_F(FillFieldTest, ACancelKeepsTheRecordsWrittenAndARefusalStops) {
    g_cancelAt = 2;
    FillOutcome outcome;
    EXPECT_EQ(FillFoundSetField(set_, kCustName, "Kept", nullptr, &outcome), 0);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.filled, 2);
    EXPECT_EQ(Values(kCustName), (std::vector<std::string>{"Kept", "Kept", "Cy"}));

    g_cancelAt = -1;
    EXPECT_EQ(FillFoundSetField(set_, kCustName, "far too long for the name field", nullptr, &outcome), 0);
    EXPECT_EQ(outcome.filled, 0);
    EXPECT_NE(outcome.status, 0);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(Values(kCustName), (std::vector<std::string>{"Kept", "Kept", "Cy"}));
    // A field the join does not have fills nothing.
    EXPECT_EQ(FillFoundSetField(set_, MakeFieldID(kCustomers, 9), "x", nullptr, &outcome), 0);
}

} // namespace
