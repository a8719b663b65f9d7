// The field-value callbacks on a document of customers and their orders:
// relative keys on a table's record buffer, formulas cut to their
// destination, memo results in blocks of their own and memo lists emptied
// after each evaluation, blocked formulas giving null, finds tested on
// composite records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/shell/appstate.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/find.h"

namespace {

using namespace records_test;

class FieldValuesTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        AppState().currentJoin = join_;
        InstallStoredFinds();
        InstallFieldValues();
        ASSERT_TRUE(ReadFirstRecordForObject(record_, kCustomers)); // Ada, with her orders
    }
    void TearDown() override {
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown();
    }
    std::string Qualified(TableID table, const char *field) {
        return "\"" + std::string(JoinGetTableName(join_, table)) + "\"." + field;
    }
    const CompiledExpressionRecord *Formula(const char *name, const std::string &text) {
        FieldID id = 0;
        EXPECT_EQ(JoinAddCalculatedFieldText(join_, name, text.c_str(), kCustomers, 0, 0, &id), 0) << text;
        return JoinGetCalcFieldInfo(join_, id);
    }
};

TEST_F(FieldValuesTest, ARelativeKeyReadsTheTablesField) {
    // The index form of a key: 0-based driver field numbers of the table.
    KeyExpression *key = JoinFieldKeyExpression(join_, kOrderItem);
    ASSERT_NE(key, nullptr);
    const std::string item = Text(kOrderItem); // the orders' part read
    uint8_t *buffer = JoinRecordPartBuffer(JoinRecordPart(record_, kOrders));
    ASSERT_NE(buffer, nullptr);
    std::vector<uint8_t> out(size_t(exprSizeS(key)), 0xEE);
    ASSERT_EQ(EvalKeyOnTableRecord(key, buffer, 0, join_, kOrders, out.data(), 1), 0);
    EXPECT_EQ(out[0], 0) << "not blank";
    EXPECT_STREQ(reinterpret_cast<const char *>(out.data() + 1), item.c_str());
    exprDelS(key);
}

TEST_F(FieldValuesTest, FormulaResultsFitTheirDestination) {
    const CompiledExpressionRecord *name = Formula("N", Qualified(kCustomers, "NAME"));
    uint8_t small[3];
    std::memset(small, 0xEE, sizeof small);
    EXPECT_EQ(EvalCalcFormula(name, record_, small, sizeof small), 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(small), "Ad") << "cut to its size, NUL last";
    uint8_t *buffer = JoinRecordPartBuffer(JoinRecordPart(record_, kCustomers));
    std::memset(small, 0xEE, sizeof small);
    EXPECT_EQ(EvalFormulaOnTableRecord(name, buffer, 0, join_, small, sizeof small), 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(small), "Ad");

    // A memo result comes in a block of its own; nothing stays listed.
    const CompiledExpressionRecord *memo = Formula("M", Qualified(kCustomers, "NOTES"));
    uint8_t handle[8] = {};
    ASSERT_EQ(memo->resultType, EXPR_LONGTEXT);
    ASSERT_EQ(EvalCalcFormula(memo, record_, handle, sizeof handle), 1);
    HGLOBAL block = HGLOBAL::FromValue(kst::LoadLE32(handle));
    ASSERT_TRUE(block);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(block)), "first memo");
    GlobalUnlock(block);
    GlobalFree(block);
    int32_t length = 0;
    EXPECT_EQ(FindMemoValue(kCustNotes, &length), nullptr);
    EXPECT_EQ(length, -1) << "the list is empty after the evaluation";

    // A blocked formula gives null and a zeroed destination.
    CompiledExpressionRecord *blocked = JoinGetCalcFieldInfo(join_, MakeFieldID(kTableCalc, 1));
    ASSERT_EQ(blocked, name);
    const uint16_t flags = blocked->flags;
    blocked->flags |= kFormulaBlocked;
    std::memset(small, 0xEE, sizeof small);
    EXPECT_EQ(EvalCalcFormula(blocked, record_, small, sizeof small), 0);
    EXPECT_EQ(small[0] | small[1] | small[2], 0);
    blocked->flags = flags;
}

TEST_F(FieldValuesTest, MemoTextsLiveUntilTheOutermostEvaluationEnds) {
    EXPECT_EQ(AddMemoValue(kCustNotes, "x", HGLOBAL{}, 1, 0), 1);
    int32_t length = 0;
    EXPECT_STREQ(FindMemoValue(kCustNotes, &length), "x");
    EXPECT_EQ(length, 1);
    ReleaseMemoValues(nullptr);
    EXPECT_EQ(FindMemoValue(kCustNotes, &length), nullptr);
}

TEST_F(FieldValuesTest, FindsAreTestedOnCompositeRecords) {
    uint8_t *find = FndAlloc(1, 4);
    int32_t first = -1;
    ASSERT_EQ(FndParse("Ad*", &find, kCustomers, 1, &first, join_), 0);
    ASSERT_EQ(FndAddTblPtr(&find, 0, kCustomers, first), 0);
    EXPECT_EQ(EvalFindOnRecord(find, record_), 1);
    // A number condition reads its value through the source's own slot.
    uint8_t *byId = FndAlloc(1, 4);
    ASSERT_EQ(FndParse("2...3", &byId, kCustomers, 0, &first, join_), 0);
    ASSERT_EQ(FndAddTblPtr(&byId, 0, kCustomers, first), 0);
    EXPECT_EQ(EvalFindOnRecord(byId, record_), 0);
    ASSERT_TRUE(ReadNextRecordForObject(record_, kCustomers)); // Bob
    EXPECT_EQ(EvalFindOnRecord(find, record_), 0);
    EXPECT_EQ(EvalFindOnRecord(byId, record_), 1);
    FndFree(byId);
    FndFree(find);
}

TEST_F(FieldValuesTest, TheCounterIsANumberNeverNull) {
    ResetSortPassCounter();
    for (int i = 0; i < 7; ++i)
        IncrementSortPassCounter();
    FieldValueContext c{join_, 0xFFFF, 0, record_};
    double value = 0;
    void *slot = &value;
    int32_t blank = 1;
    EXPECT_EQ(RecordFieldValue(CounterFieldID, &slot, &blank, &c), 0);
    EXPECT_EQ(blank, 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(GetSortPassCounter(), 7);
    ResetSortPassCounter();
}

} // namespace
