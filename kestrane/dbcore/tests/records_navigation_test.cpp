// Composite records: their layout and copies, and moving them through the
// found set and the related records of the linked table.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "platform/kernel/memory.h"

namespace {

using namespace records_test;

class RecordsNavigationTest : public RecordsTest {
  public:
    // (customer ID, order ID) of the record; order -1 when the customer has none.
    std::pair<int, int> Row(AJoinRecord *r = nullptr) {
        r = r ? r : record_;
        return {static_cast<int>(Number(kCustId, r)), static_cast<int>(Number(kOrderId, r))};
    }
};

TEST_F(RecordsNavigationTest, MainTableAndRelatedRecordsStepBothWays) {
    using P = std::pair<int, int>;
    EXPECT_TRUE(JoinRecordIsEmpty(record_) || !RecordPartIsLoaded(record_, kCustomers));
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Row(), P(1, 10)); // the first related order is fetched when read
    EXPECT_EQ(ReadNextRecordForObject(record_, kOrders), 1);
    EXPECT_EQ(Row(), P(1, 12));
    EXPECT_EQ(ReadNextRecordForObject(record_, kOrders), 1);
    EXPECT_EQ(Row(), P(1, 13));
    EXPECT_EQ(ReadNextRecordForObject(record_, kOrders), 0); // at the end the record stays
    EXPECT_EQ(Row(), P(1, 13));
    EXPECT_EQ(ReadPrevRecordForObject(record_, kOrders), 1);
    EXPECT_EQ(Row(), P(1, 12));
    EXPECT_EQ(ReadFirstRecordForObject(record_, kOrders), 1);
    EXPECT_EQ(Row(), P(1, 10));
    EXPECT_EQ(ReadPrevRecordForObject(record_, kOrders), 0);
    EXPECT_EQ(ReadLastRecordForObject(record_, kOrders), 1);
    EXPECT_EQ(Row(), P(1, 13));

    // Moving the customer moves the orders with it.
    EXPECT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Row(), P(2, 11));
    EXPECT_EQ(ReadNextRecordForObject(record_, kOrders), 0);
    EXPECT_EQ(ReadNextRecord(record_, kCustomers, 0), 1);
    EXPECT_EQ(Row(), P(3, -1)); // no orders
    EXPECT_TRUE(TableRecordAbsent(record_, kOrders));
    EXPECT_EQ(ReadFirstRecordForObject(record_, kOrders), 0);
    EXPECT_EQ(ReadNextRecordForObject(record_, kCustomers), 0);
    EXPECT_EQ(Row(), P(3, -1));
    EXPECT_EQ(GetCurrentRecordNumber(record_), 3);
    EXPECT_EQ(ReadPrevRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Bob");
    EXPECT_EQ(Text(kCustId), "2");
    EXPECT_EQ(ReadLastRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Number(kCustId), 3);
    EXPECT_EQ(MoveRecords(record_, kCustomers, -5), -2);
    EXPECT_EQ(GetCurrentRecordNumber(record_), 1);
    EXPECT_EQ(MoveRecords(record_, kCustomers, 1), 1);
    EXPECT_EQ(Number(kCustId), 2);
    int32_t n = 0;
    EXPECT_EQ(GetFoundSetCount(set_, &n, 0), 1);
    EXPECT_EQ(n, 3);
}

TEST_F(RecordsNavigationTest, WalkAlongTheChainVisitsEveryRow) {
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    std::vector<std::pair<int, int>> rows{Row()};
    while (ReadNextAlongChain(record_, kCustomers, kOrders, 0))
        rows.push_back(Row());
    const std::vector<std::pair<int, int>> expected{{1, 10}, {1, 12}, {1, 13}, {2, 11}, {3, -1}};
    EXPECT_EQ(rows, expected);
}

TEST_F(RecordsNavigationTest, CopiesCompareAndCountTheirDistance) {
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    ASSERT_EQ(ReadNextRecordForObject(record_, kOrders), 1); // not read yet: the first, order 10
    ASSERT_EQ(ReadNextRecordForObject(record_, kOrders), 1); // order 12
    EXPECT_EQ(JoinRecordSizeFor(join_, 7), 0u);
    EXPECT_EQ(AllocJoinRecordFor(join_, 7), nullptr);
    AJoinRecord *copy = MakeFoundSetRecordCopy(set_, record_);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, record_, record_->size), 0); // flat: a byte copy is a whole copy
    EXPECT_EQ(JoinRecordsEqual(copy, record_, kOrders), 1);
    EXPECT_EQ(CompareJoinRecords(copy, record_), 0);
    ASSERT_EQ(ReadNextRecordForObject(copy, kOrders), 1);
    EXPECT_EQ(JoinRecordsEqual(copy, record_, kOrders), 0);
    EXPECT_EQ(JoinRecordsEqual(copy, record_, kCustomers), 1); // the same customer
    ASSERT_EQ(ReadLastRecordForObject(copy, kCustomers), 1);
    EXPECT_EQ(CompareJoinRecords(copy, record_), 2);
    EXPECT_EQ(CompareJoinRecords(record_, copy), -2);
    EXPECT_EQ(Number(kCustId, record_), 1); // the original did not move

    // A key record keeps where the row is; copied into a full record the
    // values are read again.
    AJoinRecord *key = AllocJoinRecord(join_, kJoinRecordKey);
    ASSERT_NE(key, nullptr);
    EXPECT_LT(key->size, record_->size);
    EXPECT_GT(CopyJoinRecordBody(key, record_), 0u);
    EXPECT_EQ(key->kind, kJoinRecordKey);
    EXPECT_EQ(JoinRecordsEqual(key, record_, kOrders), 1);
    AJoinRecord *full = AllocJoinRecord(join_, kJoinRecordFull);
    ASSERT_GT(CopyJoinRecordBody(full, key), 0u);
    EXPECT_FALSE(RecordPartIsLoaded(full, kCustomers));
    EXPECT_EQ(RereadCurrentRecord(full), 1);
    EXPECT_EQ(Text(kOrderItem, full), "pad");
    EXPECT_EQ(Text(kCustName, full), "Ada");

    // A table added to the join: a record laid out again keeps its rows.
    ASSERT_EQ(
        JoinAddTableDefinition(join_, Path("cust.dbf").c_str(), "Again", driver_, kKindDbase, customers_.data(), 3), 3);
    AJoinRecord *wider = JoinLayoutRecord(record_, join_);
    ASSERT_NE(wider, nullptr);
    EXPECT_EQ(wider->partCount, 3);
    EXPECT_EQ(JoinRecordsEqual(wider, record_, kOrders), 1); // the same row
    EXPECT_EQ(Text(kOrderItem, wider), "pad");
    EXPECT_FALSE(RecordPartIsLoaded(wider, 3));
    FreeIfSet(wider);

    // Another join's record is of another layout.
    AJoin *other = CreateDocumentJoin("other", 0);
    AJoinRecord *foreign = AllocJoinRecord(other, kJoinRecordFull);
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(CopyJoinRecordBody(foreign, record_), 0u);
    EXPECT_EQ(JoinRecordTablePart(record_, other, kCustomers), nullptr);
    EXPECT_NE(JoinRecordTablePart(record_, join_, kCustomers), nullptr);
    EXPECT_EQ(JoinRecordPart(record_, 9), nullptr);
    for (AJoinRecord *r : {copy, key, full, foreign})
        FreeIfSet(r);
    JoinFree(other, 1);
}

TEST_F(RecordsNavigationTest, ChangesOfAnotherProgramAreSeenWhenReadAgain) {
    ASSERT_TRUE(GoToCustomer(2));
    TableHandle *other = OpenTable("cust.dbf");
    ASSERT_NE(other, nullptr);
    std::vector<uint8_t> buf(other->recordSize);
    int32_t count = 1;
    const JoinRecordPartHead *p = JoinRecordPart(record_, kCustomers);
    ASSERT_EQ(XReadRecord(other, &count, p->recordId, other->recordSize, buf.data(), 1), 0);
    DataBuffSetValue(&other->fields[1], buf.data(), other->recordSize, "Robert");
    ASSERT_EQ(XModifyRecord(other, buf.data(), 0), 0);
    XUnlockRecord(other);
    EXPECT_EQ(Text(kCustName), "Bob");
    EXPECT_EQ(RereadCurrentRecord(record_), 1);
    EXPECT_EQ(Text(kCustName), "Robert");
    // Deleted meanwhile: the row can no longer be read.
    ASSERT_EQ(XDeleteRecord(other, 1, p->recordId), 0);
    XCloseTable(other);
    EXPECT_EQ(RereadCurrentRecord(record_), 0);
    EXPECT_TRUE(JoinRecordIsEmpty(record_));
}

TEST_F(RecordsNavigationTest, MemoTextsAndLinkValues) {
    ASSERT_TRUE(GoToCustomer(1));
    EXPECT_EQ(Text(kCustNotes), "first memo");
    uint32_t size = 0;
    HGLOBAL h = GetFieldValueHandle(kCustNotes, record_, &size);
    ASSERT_TRUE(h);
    EXPECT_EQ(size, 11u);
    ReleaseFieldValueHandle(h, kCustNotes, record_);
    EXPECT_EQ(GlobalSize(h), 0u); // not the record's: released
    ASSERT_TRUE(GoToCustomer(2));
    EXPECT_FALSE(GetFieldValueHandle(kCustNotes, record_, &size)); // no memo
    EXPECT_EQ(Text(kCustNotes), "");

    // An order buffer belongs to the row when its CUSTID matches.
    const JoinRecordPartHead *op = JoinRecordPart(record_, kOrders);
    ASSERT_EQ(Number(kOrderId), 11);
    std::vector<uint8_t> order(op->bufferSize);
    std::memcpy(order.data(), JoinRecordPartBuffer(const_cast<JoinRecordPartHead *>(op)), order.size());
    EXPECT_EQ(LinkFieldsDiffer(join_, kCustomers, kOrders, record_, order.data()), 0);
    const double elsewhere = 1;
    const AFieldEntry *e = JoinGetField(join_, kOrderCust);
    ASSERT_EQ(DataBuffSetValue(&e->desc, order.data(), op->bufferSize, &elsewhere), 0u);
    EXPECT_NE(LinkFieldsDiffer(join_, kCustomers, kOrders, record_, order.data()), 0);
    EXPECT_EQ(GetRowFormName(join_, nullptr, nullptr), -1);
}

// The focus reads move the focus object's table: the main table without a
// focus object, a repeating panel's table when the hook names it.
TableID g_focusTable = 0;

TEST_F(RecordsNavigationTest, FocusReadsMoveTheFocusTable) {
    using P = std::pair<int, int>;
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(ReadLastRecordForFocus(record_), 1); // no hook: the main table
    EXPECT_EQ(Row(), P(3, -1));
    EXPECT_EQ(ReadPrevRecordForFocus(record_), 1);
    EXPECT_EQ(Row(), P(2, 11));
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(ReadPrevRecordForFocus(record_), 0); // before the first: unchanged
    EXPECT_EQ(Row(), P(1, 10));

    RecordHooksTable().focusTable = [](AJoinRecord *) { return g_focusTable; };
    g_focusTable = kOrders;
    EXPECT_EQ(ReadLastRecordForFocus(record_), 1);
    EXPECT_EQ(Row(), P(1, 13)); // the customer stays
    EXPECT_EQ(ReadPrevRecordForFocus(record_), 1);
    EXPECT_EQ(Row(), P(1, 12));
    g_focusTable = 99; // a table the record has no part of: the main table
    EXPECT_EQ(ReadLastRecordForFocus(record_), 1);
    EXPECT_EQ(Row(), P(3, -1));
    EXPECT_EQ(ReadLastRecordForFocus(nullptr), 0);
}

} // namespace
