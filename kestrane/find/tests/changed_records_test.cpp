// The changed-record lookup of a found set over the customers of a
// document: added records in their adding order, changed ones apart, the
// count of a duplicates find lowered only while it is known.
#include <gtest/gtest.h>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/shell/appstate.h"

namespace {

using namespace records_test;

uint16_t g_foundFind = 0;

class ChangedRecordsTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        AppState().currentJoin = join_;
        InstallFindSortStateRelease();
        InstallStoredFinds();
        g_foundFind = 0;
        StoredFindServices().foundSet = [](AJoin *, uint16_t *find, const KeyExpression **key, TableID *main) {
            *find = g_foundFind;
            *key = nullptr;
            *main = kCustomers;
            return true;
        };
        // One record of each customer (IDs 1 to 3, record numbers 1 to 3).
        ASSERT_TRUE(ReadFirstRecordForObject(record_, kCustomers));
        for (int i = 0; i < 3; ++i) {
            rows_[i] = AllocJoinRecord(join_, kJoinRecordFull);
            ASSERT_NE(rows_[i], nullptr);
            CopyJoinRecordBody(rows_[i], record_);
            rows_[i]->foundSet = set_;
            rows_[i]->position = i;
            if (i < 2) {
                ASSERT_TRUE(ReadNextRecordForObject(record_, kCustomers));
            }
        }
    }
    void TearDown() override {
        for (AJoinRecord *&r : rows_)
            r = static_cast<AJoinRecord *>(FreeIfSet(r));
        StoredFindServices() = StoredFindHooks{};
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown();
    }
    double IdOf(AJoinRecord *r) {
        const void *v = GetRecordFieldValue(kCustId, r);
        double d = 0;
        std::memcpy(&d, v, sizeof d);
        return d;
    }
    AJoinRecord *rows_[3] = {};
};

TEST_F(ChangedRecordsTest, AddedRecordsKeepTheirOrder) {
    ASSERT_EQ(NoteChangedRecord(rows_[2], kCustomers, kRecordAdded), 1);
    ASSERT_EQ(NoteChangedRecord(rows_[0], kCustomers, kRecordAdded), 1);
    ASSERT_EQ(NoteChangedRecord(rows_[2], kCustomers, kRecordAdded), 1) << "noted twice, kept once";
    EXPECT_EQ(GetChangedRecordKind(rows_[2], kCustomers), kRecordAdded);
    EXPECT_EQ(GetChangedRecordKind(rows_[1], kCustomers), 0);

    AJoinRecord *walk = AllocJoinRecord(join_, kJoinRecordFull);
    CopyJoinRecordBody(walk, rows_[1]);
    walk->foundSet = set_;
    ASSERT_EQ(GetAddedRecord(walk, kCustomers, kAddedFirst), 1);
    EXPECT_EQ(IdOf(walk), 3);
    EXPECT_EQ(walk->position, 2);
    ASSERT_EQ(GetAddedRecord(walk, kCustomers, kAddedNext), 1);
    EXPECT_EQ(IdOf(walk), 1);
    EXPECT_EQ(GetAddedRecord(walk, kCustomers, kAddedNext), 0) << "after the last added";
    ASSERT_EQ(GetAddedRecord(walk, kCustomers, kAddedPrevious), 1);
    EXPECT_EQ(IdOf(walk), 3);
    ASSERT_EQ(GetAddedRecord(walk, kCustomers, kAddedLast), 1);
    EXPECT_EQ(IdOf(walk), 1);

    // Added, then changed: kind 1, out of the adding order.
    ASSERT_EQ(NoteChangedRecord(rows_[2], kCustomers, kRecordChanged), 1);
    EXPECT_EQ(GetChangedRecordKind(rows_[2], kCustomers), kRecordChanged);
    EXPECT_EQ(ChangedRecordCount(set_), 1);
    ASSERT_EQ(GetAddedRecord(walk, kCustomers, kAddedFirst), 1);
    EXPECT_EQ(IdOf(walk), 1);

    // Forgetting the added records keeps the changed one.
    ResetChangedRecords(set_, 2);
    EXPECT_EQ(GetAddedRecord(walk, kCustomers, kAddedFirst), 0);
    EXPECT_EQ(GetChangedRecordKind(rows_[2], kCustomers), kRecordChanged);
    RemoveChangedRecord(rows_[2], kCustomers);
    EXPECT_EQ(GetChangedRecordKind(rows_[2], kCustomers), 0);
    EXPECT_EQ(ChangedRecordCount(set_), 0);
    ResetChangedRecords(set_, 1);
    EXPECT_EQ(FindSortStateOf(set_, false)->changedRecords, nullptr);
    FreeIfSet(walk);
}

TEST_F(ChangedRecordsTest, CountsOnlyBetweenTheBounds) {
    for (AJoinRecord *r : rows_)
        ASSERT_EQ(NoteChangedRecord(r, kCustomers, kRecordAdded), 1);
    EXPECT_EQ(CountAddedBetween(rows_[0], rows_[2], kCustomers), 1);
    EXPECT_EQ(CountAddedBetween(rows_[0], rows_[1], kCustomers), 0);
    EXPECT_EQ(CountAddedBetween(rows_[2], rows_[0], kCustomers), 0);
}

TEST_F(ChangedRecordsTest, ADuplicatesCountGoesDownOnlyWhileKnown) {
    const uint16_t n = FindAllocate(join_, false);
    StoredFind *f = GetStoredFind(n);
    f->duplicatesKind = kDuplicatesAll;
    FindAddRef(n);
    g_foundFind = n;
    struct Case {
        int32_t before, after;
    } cases[] = {{-1, -1}, {0, 0}, {3, 2}};
    for (const Case &c : cases) {
        set_->largestCount = c.before;
        ASSERT_EQ(NoteChangedRecord(rows_[0], kCustomers, kRecordAdded), 1);
        EXPECT_EQ(set_->largestCount, c.after) << c.before;
    }
    // Without a duplicates rule the count stays.
    f->duplicatesKind = kDuplicatesNone;
    set_->largestCount = 3;
    NoteChangedRecord(rows_[1], kCustomers, kRecordChanged);
    EXPECT_EQ(set_->largestCount, 3);
}

} // namespace
