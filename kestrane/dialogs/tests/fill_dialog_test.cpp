// The fill dialog's check of the typed text against the chosen field: values
// that convert, formulas whose results suit the field, and what is refused.
#include <gtest/gtest.h>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/dialogs/fill_dialog.h"
#include "zvsqry01/join.h"

namespace {

using namespace records_test;

class FillTextCheckTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        when_ = JoinAddVariableField(join_, "When", kFieldDate);
        ASSERT_NE(when_, 0u);
    }
    FieldID when_ = 0;
};

TEST_F(FillTextCheckTest, ValuesAndFormulaResultsMustSuitTheField) {
    const struct {
        const char *what;
        FieldID field;
        const char *text;
        bool formula;
        int32_t code, message;
    } cases[] = {
        {"a number", kCustId, "12", false, 0, 0},
        {"no number", kCustId, "twelve", false, 32979, 32979},
        {"any text", kCustName, "twelve", false, 0, 0},
        {"a memo", kCustNotes, "long", false, 0, 0},
        {"a value as a formula", kCustId, "12", true, 0, 0},
        {"a text result for a number", kCustId, "Name", true, 0, 0},
        {"a text result for a date", when_, "Name", true, 0, 0},
        {"a date result for a number", kCustId, "When", true, kFillFormulaError, kMsgFillFormulaUnsuited},
        {"a number result for a date", when_, "ID", true, kFillFormulaError, kMsgFillFormulaUnsuited},
        {"a formula that does not compile", kCustName, "Name +", true, kFillFormulaError, kMsgFillFormulaUnsuited},
        {"an empty text for a text", kCustName, "", false, 0, 0},
    };
    for (const auto &c : cases) {
        const FillTextCheck check = CheckFillText(join_, kCustomers, c.field, c.text, c.formula);
        EXPECT_EQ(check.code, c.code) << c.what;
        EXPECT_EQ(check.messageId, c.message) << c.what;
    }
    EXPECT_TRUE(CheckFillText(join_, kCustomers, kCustId, "12", true).converted);
    EXPECT_NE(CheckFillText(join_, kCustomers, MakeFieldID(kCustomers, 9), "x", false).code, 0);
}

} // namespace
