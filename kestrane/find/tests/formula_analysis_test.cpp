// The dependency analysis of formulas on a document of two linked tables:
// formulas that read each other are blocked and answer null, the
// evaluation order puts a field behind the fields its formula reads, table
// words name the one table a formula reads, and calculated fields show
// their values through the document core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/field_options.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/shell/appstate.h"
#include "kstrexpr/kstrexpr.h"

namespace {

using namespace records_test;

class FormulaAnalysisTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        AppState().currentJoin = join_;
        InstallStoredFinds();
        InstallFieldValues();
        InstallFieldOptions(); // the join frees field options through it
        ASSERT_TRUE(ReadFirstRecordForObject(record_, kCustomers));
    }
    void TearDown() override {
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown();
        JoinSetFieldOptionReleaser(nullptr);
    }
    FieldID Calc(const char *name, const std::string &text, TableID table = kCustomers) {
        FieldID id = 0;
        EXPECT_EQ(JoinAddCalculatedFieldText(join_, name, text.c_str(), table, 0, 0, &id), 0) << text;
        return id;
    }
    // A calculated field whose formula is given later (to build cycles).
    void Replace(FieldID field, const std::string &text) {
        CompiledExpressionRecord *rec = nullptr;
        ASSERT_EQ(JoinCompileExpression(join_, text.c_str(), kCustomers, 0, &rec), 0) << text;
        ASSERT_EQ(JoinReplaceCalcExpression(join_, field, rec), 1);
    }
    uint16_t Flags(FieldID field) { return JoinGetCalcFieldInfo(join_, field)->flags; }
    std::string Id() { return Qualified(kCustomers, "ID"); }
    std::string Qualified(TableID table, const char *field) {
        return "\"" + std::string(JoinGetTableName(join_, table)) + "\"." + field;
    }
};

TEST_F(FormulaAnalysisTest, FormulasReadingEachOtherStayBlocked) {
    const FieldID a = Calc("A", Id() + " + 1");
    const FieldID b = Calc("B", "A + 1");
    const FieldID c = Calc("C", Id() + " * 2");
    const FieldID reader = Calc("R", "B + C");
    Replace(a, "B + 1"); // now A and B read each other
    ASSERT_EQ(RebuildFormulaDependencies(join_, kTableCalc), 1);
    EXPECT_TRUE(Flags(a) & kFormulaBlocked);
    EXPECT_TRUE(Flags(b) & kFormulaBlocked);
    EXPECT_TRUE(Flags(reader) & kFormulaBlocked) << "it reads a cycle";
    EXPECT_FALSE(Flags(c) & kFormulaBlocked);
    // Blocked formulas answer null; the others show their values.
    EXPECT_EQ(GetRecordFieldValue(a, record_), nullptr);
    EXPECT_EQ(GetRecordFieldValue(reader, record_), nullptr);
    EXPECT_EQ(Text(c), "2");

    // Breaking the cycle: the next evaluation analyses again.
    Replace(a, Id() + " + 1");
    EXPECT_EQ(Text(a), "2");
    EXPECT_EQ(Text(b), "3");
    EXPECT_EQ(Text(reader), "5");
    EXPECT_FALSE(Flags(a) & kFormulaBlocked);
}

TEST_F(FormulaAnalysisTest, OrderPutsAFieldBehindWhatItReads) {
    const FieldID late = Calc("LATE", "1");
    const FieldID early = Calc("EARLY", Id());
    Replace(late, "EARLY + 1");
    ASSERT_EQ(RebuildFormulaDependencies(join_, kTableCalc), 1);
    EXPECT_EQ(FormulaEvaluationOrder(join_, kTableCalc),
              (std::vector<uint16_t>{FieldNumber(early), FieldNumber(late)}));

    // A formula default of the orders' ID reads CUSTID: CUSTID goes first;
    // every other field stands in the list once.
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, (Qualified(kOrders, "CUSTID") + " * 100").c_str(), kOrders, 0, &rec), 0);
    DefaultValueOption *o = CreateDefaultOption(kDefaultFormula, rec);
    FreeCompiledExpression(rec);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(SetFieldDefaultOption(o, JoinGetField(join_, kOrderId)), 0);
    ASSERT_EQ(RebuildFormulaDependencies(join_, kOrders), 1);
    EXPECT_EQ(FormulaEvaluationOrder(join_, kOrders), (std::vector<uint16_t>{2, 1, 3}));
}

TEST_F(FormulaAnalysisTest, TableWordsAndQuestions) {
    const FieldID one = Calc("ONE", Id() + " * 2");
    const FieldID two = Calc("TWO", Qualified(kCustomers, "ID") + " + " + Qualified(kOrders, "CUSTID"));
    JoinAddVariableField(join_, "V", 0);
    const FieldID withVar = Calc("WV", Id() + " + V");
    Calc("M", Qualified(kCustomers, "NOTES"));
    const FieldID viaMemo = Calc("VM", "M");
    ASSERT_EQ(RebuildFormulaDependencies(join_, kTableCalc), 1);
    auto word = [&](FieldID f) { return FormulaTableWord(join_, JoinGetCalcFieldInfo(join_, f)); };
    EXPECT_EQ(word(one), kCustomers);
    EXPECT_EQ(word(two), 0) << "two tables";
    EXPECT_EQ(word(withVar), 0) << "a variable";
    EXPECT_EQ(FormulaTable(join_, JoinGetCalcFieldInfo(join_, two)->code), kOrders) << "the deepest table";
    EXPECT_EQ(FormulaTable(join_, JoinGetCalcFieldInfo(join_, one)->code), kCustomers);
    EXPECT_TRUE(FormulaUsesMemo(join_, JoinGetCalcFieldInfo(join_, viaMemo)));
    EXPECT_FALSE(FormulaUsesMemo(join_, JoinGetCalcFieldInfo(join_, one)));

    std::string text;
    ASSERT_EQ(CompiledExpressionDisplayText(JoinGetCalcFieldInfo(join_, one), join_, 0, 0, &text), 0);
    EXPECT_NE(text.find("ID"), std::string::npos) << text;
    // A text longer than 256 bytes is made by growing the buffer.
    std::string sum = Id();
    for (int i = 0; i < 20; ++i)
        sum += " + " + Id();
    const FieldID longOne = Calc("LONG", sum);
    ASSERT_EQ(CompiledExpressionDisplayText(JoinGetCalcFieldInfo(join_, longOne), join_, 0, 0, &text), 0);
    EXPECT_GT(text.size(), 256u);
}

} // namespace
