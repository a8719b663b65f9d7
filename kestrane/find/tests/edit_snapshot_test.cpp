// The edit snapshot of the current record over the document core's pending
// change: original values per table, the state bytes, restoring and ending
// it, and rows without a stored record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/edit_snapshot.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/shell/appstate.h"

namespace {

using namespace records_test;

class EditSnapshotTest : public RecordsTest {
  protected:
    void SetUp() override {
        InstallFindSortStateRelease(); // the found set frees its state
        RecordsTest::SetUp();
        AppState().currentJoin = join_;
    }
    void TearDown() override {
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown();
    }
    // The text of a field in a record buffer of table (its original values).
    std::string SavedText(const uint8_t *values, FieldID field) {
        const AFieldEntry *e = JoinGetField(join_, field);
        const void *v = values && e ? DataBuffGetValuePtr(&e->desc, values) : nullptr;
        return v ? static_cast<const char *>(v) : "";
    }
    int32_t Set(FieldID field, const char *text) {
        FieldConversion conv{};
        return SetRecordFieldValue(record_, field, text, &conv, 0);
    }
};

TEST_F(EditSnapshotTest, WithoutAChangeEveryAccessorAnswersNothing) {
    ASSERT_TRUE(GoToCustomer(1));
    EXPECT_EQ(GetEditSnapshotRecord(), nullptr);
    EXPECT_EQ(GetSnapshotTableFlags(), nullptr);
    EXPECT_EQ(GetSnapshotTableBuffer(kCustomers), nullptr);
    EXPECT_EQ(GetSnapshotTableBuffer(kTableVars), nullptr);
    EXPECT_EQ(GetSnapshotState(), 0);
    EXPECT_EQ(SetSnapshotState(7), 7);
    EXPECT_EQ(GetSnapshotState(), 0); // nothing kept
    EXPECT_EQ(SnapshotHasPendingTable(), 0);
    EXPECT_EQ(GetOriginalFieldValues(kCustomers, record_), nullptr);
    const std::string before = Text(kCustName);
    RestoreFromSnapshot(record_);
    EXPECT_EQ(Text(kCustName), before);
}

TEST_F(EditSnapshotTest, AChangeKeepsTheOriginalsOfItsTableOnly) {
    ASSERT_TRUE(GoToCustomer(1));
    ASSERT_EQ(Set(kCustName, "Adele"), 0);
    ASSERT_NE(GetEditSnapshotRecord(), nullptr);
    EXPECT_EQ(SavedText(GetOriginalFieldValues(kCustomers, record_), kCustName), "Ada");
    EXPECT_EQ(Text(kCustName), "Adele");
    // The orders' part was not changed: no originals held for it.
    EXPECT_EQ(GetOriginalFieldValues(kOrders, record_), nullptr);
    const uint8_t *flags = GetSnapshotTableFlags();
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(flags[kCustomers - 1], kSnapshotValuesHeld | kSnapshotTableChanged);
    EXPECT_EQ(flags[kOrders - 1], 0);
    EXPECT_EQ(SnapshotHasPendingTable(), 1);
    // The general state byte lies after the tables and the variable table.
    EXPECT_EQ(SetSnapshotState(0x42), 0x42);
    EXPECT_EQ(GetSnapshotState(), 0x42);
    EXPECT_EQ(flags[3], 0x42);
    EXPECT_EQ(SnapshotHasPendingTable(), 1);
    ASSERT_NE(GetSnapshotTableBuffer(kCustomers), nullptr);
    EXPECT_EQ(GetSnapshotTableBuffer(3), nullptr);

    int32_t wroteNew = 0;
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    EXPECT_EQ(GetEditSnapshotRecord(), nullptr);
    EXPECT_EQ(GetOriginalFieldValues(kCustomers, record_), nullptr);
    EXPECT_EQ(GetSnapshotState(), 0);
}

TEST_F(EditSnapshotTest, TheVariableTableHasTheSlotAfterTheRealTables) {
    ASSERT_TRUE(GoToCustomer(2));
    JoinRecordPartHead *part = nullptr;
    uint8_t *saved = nullptr, *flag = nullptr;
    // No snapshot yet: asking for a part makes it.
    ASSERT_EQ(GetSnapshotTablePart(record_, kTableVars, &part, &saved, &flag), 1);
    ASSERT_NE(GetSnapshotTableFlags(), nullptr);
    EXPECT_EQ(flag, GetSnapshotTableFlags() + 2);
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(GetSnapshotTableBuffer(kTableVars), JoinGetTable(join_, kTableVars)->buffer);
    ASSERT_EQ(GetSnapshotTablePart(record_, kOrders, &part, &saved, &flag), 1);
    EXPECT_EQ(flag, GetSnapshotTableFlags() + 1);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(saved, JoinRecordPartBuffer(part));
    EXPECT_EQ(GetSnapshotTablePart(record_, 9, &part, &saved, &flag), 0);
    // Ending it through the found set's state leaves the variable table's
    // own buffer alone.
    uint8_t *vars = JoinGetTable(join_, kTableVars)->buffer;
    FreeEditSnapshot(FindSortStateOf(set_, true));
    EXPECT_EQ(GetEditSnapshotRecord(), nullptr);
    EXPECT_EQ(JoinGetTable(join_, kTableVars)->buffer, vars);
}

TEST_F(EditSnapshotTest, RestoreAndFreeGiveTheRecordItsOriginalValues) {
    ASSERT_TRUE(GoToCustomer(2));
    ASSERT_EQ(Set(kCustName, "Bert"), 0);
    AJoinRecord *copy = AllocJoinRecord(join_, kJoinRecordFull);
    ASSERT_NE(copy, nullptr);
    CopyJoinRecordBody(copy, record_);
    RestoreFromSnapshot(copy);
    EXPECT_EQ(Text(kCustName, copy), "Bob");
    EXPECT_EQ(Text(kCustName), "Bert");
    FreeIfSet(copy);
    FreeEditSnapshot(FindSortStateOf(set_, true));
    EXPECT_EQ(Text(kCustName), "Bob");
    EXPECT_EQ(GetEditSnapshotRecord(), nullptr);
}

TEST_F(EditSnapshotTest, ClearedTablesAnswerNoOriginalsButRevertStillWorks) {
    ASSERT_TRUE(GoToCustomer(1));
    ASSERT_EQ(Set(kCustName, "Alma"), 0);
    ASSERT_EQ(Set(kOrderItem, "nib"), 0); // the first order of customer 1
    ASSERT_NE(GetOriginalFieldValues(kOrders, record_), nullptr);
    FindSortState *state = FindSortStateOf(set_, true);
    ClearSnapshotTable(state, kOrders);
    EXPECT_EQ(GetOriginalFieldValues(kOrders, record_), nullptr);
    EXPECT_NE(GetOriginalFieldValues(kCustomers, record_), nullptr);
    ClearSnapshotTables(state);
    EXPECT_EQ(GetOriginalFieldValues(kCustomers, record_), nullptr);
    EXPECT_EQ(SnapshotHasPendingTable(), 0);
    int32_t reverted = 0;
    ASSERT_EQ(RevertRecord(record_, &reverted), 1);
    EXPECT_EQ(Text(kCustName), "Ada");
    EXPECT_EQ(Text(kOrderItem), "pen");
}

TEST_F(EditSnapshotTest, ANewRelatedRecordHasOriginalsOnlyUnderTheSameRow) {
    ASSERT_TRUE(GoToCustomer(3)); // no orders
    ASSERT_EQ(Set(kOrderItem, "cup"), 0);
    ASSERT_TRUE(RecordPartIsNew(record_, kOrders));
    const uint8_t *saved = GetOriginalFieldValues(kOrders, record_);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(SavedText(saved, kOrderItem), "");
    // A record of another customer with no order of its own is another row.
    AJoinRecord *other = AllocJoinRecord(join_, kJoinRecordFull);
    ASSERT_NE(other, nullptr);
    CopyJoinRecordBody(other, record_);
    JoinRecordPartHead *cust = JoinRecordPart(other, kCustomers);
    cust->recordId[0] ^= 0x7f;
    EXPECT_EQ(GetOriginalFieldValues(kOrders, other), nullptr);
    FreeIfSet(other);
    int32_t reverted = 0;
    ASSERT_EQ(RevertRecord(record_, &reverted), 1);
    EXPECT_FALSE(RecordPartIsNew(record_, kOrders));
}

} // namespace
