// The record caches over the document core's two linked tables: a walk
// reads each record from the driver once, child records are kept per
// parent, the 101st record pages the least recently used one out and it
// comes back from the paging file, a written record is read again, pinned
// records stay while the rest is trimmed, and a cache out of nodes fails
// the read with -1000 and keeps the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/record_cache.h"

namespace {

using namespace records_test;

class RecordCacheTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        InstallRecordCaches();
    }
    void TearDown() override {
        RecordsTest::TearDown();
        FoundSetHooksTable() = FoundSetHooks{};
    }
    RecordCacheCounters Counters() { return GetRecordCacheCounters(set_); }
    // Customers 4-150 added to the fixture's three, more than the cache keeps,
    // and the document opened again over them.
    void GrowTo150Customers() {
        TableHandle *c = OpenTable("cust.dbf");
        ASSERT_NE(c, nullptr);
        for (int i = 4; i <= 150; ++i)
            ASSERT_NO_FATAL_FAILURE(Insert(c, i, ("N" + std::to_string(i)).c_str(), nullptr));
        XCloseTable(c);
        Reopen();
        InstallRecordCaches();
    }
};

TEST_F(RecordCacheTest, AWalkReadsEachRecordFromTheDriverOnce) {
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Number(kCustId), 1);
    ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(ReadNextRecordForObject(record_, kCustomers), 0); // past the last: no read
    ASSERT_EQ(ReadPrevRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Bob");
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Ada");
    ASSERT_EQ(ReadLastRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Cy");
    RecordCacheCounters c = Counters();
    EXPECT_EQ(c.stored, 3u);
    EXPECT_EQ(c.hits, 3u);
    EXPECT_EQ(IsRecordCached(record_, kCustomers), 1);
    // Forgotten with the caches: the next read goes to the driver again.
    ResetRecordCaches(set_);
    EXPECT_EQ(IsRecordCached(record_, kCustomers), 0);
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Counters().stored, 1u);
}

TEST_F(RecordCacheTest, ChildRecordsAreCachedPerParent) {
    using P = std::pair<int, int>;
    auto row = [this] { return P(int(Number(kCustId)), int(Number(kOrderId))); };
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(row(), P(1, 10));
    ASSERT_EQ(ReadNextRecordForObject(record_, kOrders), 1);
    ASSERT_EQ(ReadNextRecordForObject(record_, kOrders), 1);
    EXPECT_EQ(row(), P(1, 13));
    ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(row(), P(2, 11));
    const uint32_t read = Counters().stored;
    EXPECT_EQ(read, 6u); // two customers, four orders
    // Back to the first customer: its orders come from the cache.
    ASSERT_EQ(ReadPrevRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(row(), P(1, 10));
    ASSERT_EQ(ReadLastRecordForObject(record_, kOrders), 1);
    EXPECT_EQ(row(), P(1, 13));
    EXPECT_EQ(Counters().stored, read);
    EXPECT_GE(Counters().hits, 3u);
    // Two parents, two lists of their orders: the index was searched once
    // for each, and going back to the first used its list.
    EXPECT_EQ(Counters().chainsStored, 2u);
    EXPECT_GE(Counters().chainHits, 2u);

    // The third customer has no orders (an empty list is kept too); a new
    // order written for it makes the lists be searched again.
    ASSERT_TRUE(GoToCustomer(3));
    EXPECT_EQ(ReadFirstRecordForObject(record_, kOrders), 0);
    int32_t status = 0;
    ASSERT_NE(PrepareFieldChange(record_, kOrderItem, nullptr, nullptr, &status), 0);
    FieldConversion conv{};
    ASSERT_EQ(SetRecordFieldValue(record_, kOrderItem, "nib", &conv, 0), 0);
    int32_t wroteNew = 0;
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    ASSERT_TRUE(GoToCustomer(3));
    ASSERT_EQ(ReadFirstRecordForObject(record_, kOrders), 1);
    EXPECT_EQ(Text(kOrderItem), "nib");
}

TEST_F(RecordCacheTest, The101stRecordPagesOutAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(GrowTo150Customers());
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    int n = 1;
    while (ReadNextRecordForObject(record_, kCustomers))
        ++n;
    ASSERT_EQ(n, 150);
    RecordCacheCounters k = Counters();
    EXPECT_EQ(k.stored, 150u);
    EXPECT_EQ(k.pagedOut, 50u);
    const std::string file = RecordCachePagingFile(set_, kCustomers);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(std::filesystem::exists(file));
    // The first record was paged out; it comes back with its values and
    // without another driver read.
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Ada");
    ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Bob");
    k = Counters();
    EXPECT_EQ(k.stored, 150u);
    EXPECT_EQ(k.pagedIn, 2u);
    EXPECT_EQ(k.dropped, 0u);
    ResetRecordCaches(set_);
    EXPECT_FALSE(std::filesystem::exists(file)); // deleted with the caches
}

TEST_F(RecordCacheTest, AWrittenRecordIsReadAgain) {
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    FieldConversion conv{};
    ASSERT_EQ(SetRecordFieldValue(record_, kCustName, "Bea", &conv, 0), 0);
    int32_t wroteNew = 0;
    ASSERT_EQ(CommitRecord(record_, &wroteNew), 1);
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Bea"); // never the copy from before the write

    // Another handle changes the first record: reading it again (refresh)
    // shows the change and the cache keeps the new values.
    TableHandle *c = OpenTable("cust.dbf");
    ASSERT_NE(c, nullptr);
    std::vector<uint8_t> buf(c->recordSize);
    int32_t count = 1;
    ASSERT_EQ(XReadFirst(c, 0, &count, uint32_t(buf.size()), buf.data()), 0);
    DataBuffSetValue(&c->fields[1], buf.data(), c->recordSize, "Ada L");
    ASSERT_EQ(XModifyRecord(c, buf.data(), 0), 0);
    XCloseTable(c);
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Ada"); // the cached copy
    ASSERT_EQ(RereadCurrentRecord(record_), 1);
    EXPECT_EQ(Text(kCustName), "Ada L");
    ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    ASSERT_EQ(ReadPrevRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Ada L");
}

TEST_F(RecordCacheTest, PinnedRecordsStayWhenTheCacheIsTrimmed) {
    ASSERT_NO_FATAL_FAILURE(GrowTo150Customers());
    // Each record read is pinned; the display lets go of those before it.
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(RecordPinCount(record_, kCustomers), 1);
    EXPECT_EQ(RecordCachePosition(record_), 0);
    AJoinRecord *first = AllocJoinRecord(join_, kJoinRecordFull);
    ASSERT_NE(first, nullptr);
    JoinRecordSetFoundSet(first, set_);
    ASSERT_EQ(ReadFirstRecordForObject(first, kCustomers), 1);
    EXPECT_EQ(PinRecord(first, kCustomers, 1), 2); // kept by a second holder
    for (int n = 2; n <= 150; ++n) {
        ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
        ReleaseCachedBefore(record_);
        ReleaseCachedAfter(record_);
    }
    EXPECT_EQ(RecordCachePosition(record_), 149);
    // Its second pin went with the release: trimmed like the rest.
    EXPECT_EQ(IsRecordCached(first, kCustomers), 0);
    EXPECT_EQ(PinRecord(first, kCustomers, 1), 0);
    EXPECT_EQ(PinRecord(record_, kCustomers, 0), 1); // one pin when it has some
    EXPECT_EQ(PinRecord(record_, kCustomers, 2), 3);
    EXPECT_EQ(PinRecord(record_, kCustomers, -5), 0); // never below none
    EXPECT_EQ(PinRecord(record_, kCustomers, 0), 1);
    RecordCacheCounters k = Counters();
    EXPECT_EQ(k.stored, 150u);
    EXPECT_EQ(k.pagedOut, 0u); // trimmed, not paged: nothing held them
    // The first record was trimmed away: read from the driver again.
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Counters().stored, 151u);
    // The last one is pinned by now and still cached.
    ASSERT_EQ(ReadLastRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Counters().stored, 151u);
    UnpinTable(set_, kCustomers);
    EXPECT_EQ(RecordPinCount(record_, kCustomers), 0);
    FreeIfSet(first);
}

// What a display shows stays pinned: the records between two (either
// order, or one alone) get a pin; with the release flag the others lose
// theirs; nothing while a find plan runs unless asked for then.
TEST_F(RecordCacheTest, ARangeOfRecordsIsPinnedAndTheRestLetGo) {
    AJoinRecord *at[3] = {};
    for (int i = 0; i < 3; ++i) {
        at[i] = AllocJoinRecord(join_, kJoinRecordFull);
        ASSERT_NE(at[i], nullptr);
        JoinRecordSetFoundSet(at[i], set_);
        ASSERT_EQ(ReadFirstRecordForObject(at[i], kCustomers), 1);
        for (int k = 0; k < i; ++k)
            ASSERT_EQ(ReadNextRecordForObject(at[i], kCustomers), 1);
    }
    struct Case {
        int record, old; // places; old -1: none
        int32_t flags;
        bool pinnedBefore, planRunning;
        std::vector<int32_t> pins;
    };
    const Case cases[] = {
        {2, 0, 0, false, false, {1, 1, 1}},
        {1, -1, 0, false, false, {0, 1, 0}},
        {1, 1, kCacheChangeRelease, true, false, {0, 1, 0}},
        {0, 1, kCacheChangeRelease, true, false, {1, 1, 0}},
        {0, 2, 0, false, true, {0, 0, 0}},
        {0, 2, kCacheChangeWhileRunning, false, true, {1, 1, 1}},
    };
    FindSortState *state = FindSortStateOf(set_, true);
    ASSERT_NE(state, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << " to " << c.old << " flags " << c.flags);
        UnpinTable(set_, kCustomers);
        if (c.pinnedBefore)
            for (AJoinRecord *r : at)
                PinRecord(r, kCustomers, 0);
        state->flags = uint16_t(c.planRunning ? state->flags | kFindPlanRunning : state->flags & ~kFindPlanRunning);
        EXPECT_EQ(RecordCacheOnChange(at[c.record], c.old < 0 ? nullptr : at[c.old], kCustomers, c.flags), 1);
        state->flags = uint16_t(state->flags & ~kFindPlanRunning);
        std::vector<int32_t> pins;
        for (AJoinRecord *r : at)
            pins.push_back(RecordPinCount(r, kCustomers));
        EXPECT_EQ(pins, c.pins);
    }
    for (AJoinRecord *r : at)
        FreeIfSet(r);
}

TEST_F(RecordCacheTest, NoNodeForARecordFailsTheReadAndKeepsTheRecord) {
    std::vector<int32_t> reported;
    static std::vector<int32_t> *sink;
    sink = &reported;
    RecordHooksTable().reportError = [](AJoin *, TableID, int32_t status) { sink->push_back(status); };
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    SetRecordCacheNodeLimit(set_, kCustomers, 2);
    ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    // Both nodes hold pinned records: the third has none.
    EXPECT_EQ(ReadNextRecordForObject(record_, kCustomers), 0);
    EXPECT_EQ(Text(kCustName), "Bob");
    EXPECT_EQ(reported, std::vector<int32_t>{kCacheNoMemory});
    // Once the first is let go, its node takes the third record.
    ReleaseCachedBefore(record_);
    ASSERT_EQ(ReadNextRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Cy");
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(RecordCacheTest, AnInsertMovesTheEndOfTheMainChain) {
    ASSERT_EQ(ReadLastRecordForObject(record_, kCustomers), 1);
    const uint32_t read = Counters().stored;
    EXPECT_EQ(ReadNextRecordForObject(record_, kCustomers), 0);
    EXPECT_EQ(Counters().stored, read); // the end is known: no driver read
    // A new record written through the document ends the found set now.
    AJoinRecord *fresh = AllocJoinRecord(join_, kJoinRecordFull);
    ASSERT_NE(fresh, nullptr);
    JoinRecordSetFoundSet(fresh, set_);
    int32_t status = 0;
    ASSERT_NE(PrepareFieldChange(fresh, kCustName, nullptr, nullptr, &status), 0);
    FieldConversion conv{};
    ASSERT_EQ(SetRecordFieldValue(fresh, kCustName, "Dee", &conv, 0), 0);
    int32_t wroteNew = 0;
    ASSERT_EQ(CommitRecord(fresh, &wroteNew), 1);
    EXPECT_EQ(wroteNew, 1);
    FreeIfSet(fresh);
    ASSERT_EQ(ReadFirstRecordForObject(record_, kCustomers), 1);
    ASSERT_EQ(ReadLastRecordForObject(record_, kCustomers), 1);
    EXPECT_EQ(Text(kCustName), "Dee");
    EXPECT_EQ(RecordCachePosition(record_), 3);
}

// Records far apart in the found set (more places between them than the
// cache holds records): the cached ones between get their pins and the
// others lose theirs, with the set as a list and as a range.
TEST_F(RecordCacheTest, FarApartRecordsPinTheCachedOnesBetween) {
    ASSERT_NO_FATAL_FAILURE(GrowTo150Customers());
    for (bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "list" : "range");
        ASSERT_EQ(FoundSetLoadAll(set_), 0);
        if (listed)
            ASSERT_EQ(FoundSetMakeList(set_), 0);
        ResetRecordCaches(set_);
        const int32_t places[] = {0, 40, 75, 149};
        AJoinRecord *at[4] = {};
        for (int i = 0; i < 4; ++i) {
            at[i] = AllocJoinRecord(join_, kJoinRecordFull);
            ASSERT_NE(at[i], nullptr);
            JoinRecordSetFoundSet(at[i], set_);
            ASSERT_EQ(ReadFirstRecordForObject(at[i], kCustomers), 1);
            ASSERT_EQ(MoveRecords(at[i], kCustomers, places[i]), places[i]);
            ASSERT_EQ(RecordCachePosition(at[i]), places[i]);
        }
        auto pins = [&] {
            std::vector<int32_t> out;
            for (AJoinRecord *r : at)
                out.push_back(RecordPinCount(r, kCustomers));
            return out;
        };
        UnpinTable(set_, kCustomers);
        EXPECT_EQ(RecordCacheOnChange(at[3], at[1], kCustomers, 0), 1);
        EXPECT_EQ(pins(), (std::vector<int32_t>{0, 1, 1, 1}));
        EXPECT_EQ(RecordCacheOnChange(at[0], at[2], kCustomers, kCacheChangeRelease), 1);
        EXPECT_EQ(pins(), (std::vector<int32_t>{1, 1, 1, 0}));
        ReleaseCachedAfter(at[1]);
        EXPECT_EQ(pins(), (std::vector<int32_t>{1, 1, 0, 0}));
        ReleaseCachedBefore(at[1]);
        EXPECT_EQ(pins(), (std::vector<int32_t>{0, 1, 0, 0}));
        for (AJoinRecord *r : at)
            FreeIfSet(r);
    }
}

} // namespace
