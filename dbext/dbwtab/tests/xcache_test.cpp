// Cache tables of the work-table driver, made by the data-access library's
// XCreateCache: rows pulled from a CacheSource's callbacks until they answer
// 1000, reads by record ID, changes passed through the callbacks, the close
// callback's keep flag, and caches over an inner table of another driver
// (DBXBASE) read and changed through the X* calls. The library's own
// XCreateCache cases run here against this driver.
#include <algorithm>
#include <cstdio>

#include "platform/kernel/file.h"
#include "wtab_support.h"
#include "dbext/dbwtab/dbwtab.h"

namespace {

using namespace wtabtest;

// A source of rows with a 4-byte inner record ID (the row number).
struct Source {
    std::vector<std::string> names;
    std::vector<bool> deleted;
    size_t next = 0;
    int pulls = 0, byId = 0, unlocks = 0, closed = 0;
    int32_t keep = -1;
    int32_t refuse = 0;          // a non-zero code every change callback answers
    int32_t countAnswer = -2008; // what the count callback answers
    std::vector<std::string> log;
};

void FillRow(TableHandle *cache, uint32_t size, void *buffer, Source &s, uint32_t row) {
    DataBuffSetValue(&cache->fields[0], buffer, size, s.names[row].c_str());
    kst::StoreLE32(RecordBufferRecordId(buffer, cache->fieldCount), row);
}

int32_t ReadNextRow(TableHandle *cache, void *context, uint32_t size, void *buffer) {
    auto &s = *static_cast<Source *>(context);
    ++s.pulls;
    if (s.next >= s.names.size())
        return 1000;
    FillRow(cache, size, buffer, s, static_cast<uint32_t>(s.next++));
    return 0;
}
int32_t ReadRowById(TableHandle *cache, void *context, const void *rid, int32_t, uint32_t size, void *buffer) {
    auto &s = *static_cast<Source *>(context);
    ++s.byId;
    const uint32_t row = kst::LoadLE32(static_cast<const uint8_t *>(rid));
    if (row >= s.names.size())
        return -1013;
    FillRow(cache, size, buffer, s, row);
    return 0;
}
int32_t Unlock(void *context) {
    ++static_cast<Source *>(context)->unlocks;
    return 0;
}
int32_t Close(int32_t keep, void *context) {
    auto &s = *static_cast<Source *>(context);
    ++s.closed;
    s.keep = keep;
    return 0;
}
int32_t Count(TableHandle *, void *context, int32_t *count, int32_t) {
    auto &s = *static_cast<Source *>(context);
    if (s.countAnswer == 0)
        *count = static_cast<int32_t>(s.names.size());
    return s.countAnswer;
}
int32_t InsertRow(TableHandle *cache, void *context, void *buffer) {
    auto &s = *static_cast<Source *>(context);
    if (s.refuse)
        return s.refuse;
    s.names.push_back(TextOf(cache, static_cast<uint8_t *>(buffer), 0));
    kst::StoreLE32(RecordBufferRecordId(buffer, cache->fieldCount), static_cast<uint32_t>(s.names.size() - 1));
    s.log.push_back("insert " + s.names.back());
    return 0;
}
int32_t ModifyRow(TableHandle *, void *context, void *buffer, int32_t) {
    auto &s = *static_cast<Source *>(context);
    if (s.refuse)
        return s.refuse;
    s.log.push_back("modify " + std::to_string(kst::LoadLE32(RecordBufferRecordId(buffer, 1))));
    return 0;
}
int32_t DeleteRows(TableHandle *, void *context, int32_t count, const void *rids) {
    auto &s = *static_cast<Source *>(context);
    if (s.refuse)
        return s.refuse;
    for (int32_t i = 0; i < count; ++i)
        s.log.push_back("delete " + std::to_string(kst::LoadLE32(static_cast<const uint8_t *>(rids) + 12 * i)));
    return 0;
}

CacheSource MakeSource(Source &s, bool readOnly) {
    CacheSource c{};
    c.context = &s;
    c.recordIdSize = 4;
    c.readOnly = readOnly ? 1 : 0;
    c.readNext = ReadNextRow;
    c.readById = ReadRowById;
    c.unlock = Unlock;
    c.close = Close;
    c.count = Count;
    if (!readOnly) {
        c.insert = InsertRow;
        c.modify = ModifyRow;
        c.erase = DeleteRows;
    }
    c.flag = 1;
    return c;
}

// The library's own cases: a source of three rows that leave the buffer as it
// was, and a library without a work-table driver.
struct RowSource {
    int delivered = 0;
    int closed = 0;
    int32_t keepFlag = -1;
};
int32_t ThreeRows(TableHandle *, void *context, uint32_t, void *) {
    auto *s = static_cast<RowSource *>(context);
    return s->delivered < 3 ? (++s->delivered, 0) : 1000;
}
int32_t CloseRows(int32_t keep, void *context) {
    auto *s = static_cast<RowSource *>(context);
    ++s->closed;
    s->keepFlag = keep;
    return 0;
}

TEST_F(WtabTest, CreateCacheFillsAWorkTableFromItsSource) {
    FieldDescriptor field = Field("T", kFieldText, 10);
    RowSource rows;
    CacheSource source{};
    source.context = &rows;
    source.readOnly = 1;
    source.readNext = ThreeRows;
    source.close = CloseRows;
    source.flag = 1;
    TableHandle *cache = nullptr;
    OpenOptions info{};
    ASSERT_EQ(XCreateCache(1, &field, &source, &cache, &info), 0);
    EXPECT_EQ(info.word[0], 1u); // reads only forward
    EXPECT_EQ(info.word[1], 16u);
    EXPECT_EQ(drivers_[wtab_].openCount, 1u);
    int32_t n = 0;
    EXPECT_EQ(XRecordCount(cache, &n, 1), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(rows.delivered, 3);
    EXPECT_EQ(XCloseTable(cache), 0);
    EXPECT_EQ(rows.closed, 1);
    EXPECT_EQ(rows.keepFlag, 1);
}

TEST_F(WtabTest, CreateCacheWithoutWorkTableDriver) {
    XExit();
    std::remove((testkit::ProgramDir() + "/dbwtab.so").c_str());
    std::remove((testkit::SettingsDir() + "/plugvane.dat").c_str());
    ASSERT_EQ(InitLibrary(), 0);
    FieldDescriptor field{};
    CacheSource source{};
    TableHandle *cache = nullptr;
    EXPECT_EQ(XCreateCache(1, &field, &source, &cache, nullptr), wtab::kWtNotThisWay);
}

TEST_F(WtabTest, CacheTablesPullRowsAsReadsNeedThem) {
    Source s;
    for (int i = 0; i < 12; ++i)
        s.names.push_back("row " + std::to_string(i));
    CacheSource source = MakeSource(s, true);
    FieldDescriptor field = Field("Name", kFieldText, 20);
    TableHandle *cache = nullptr;
    ASSERT_EQ(XCreateCache(1, &field, &source, &cache, nullptr), 0);
    EXPECT_EQ(cache->recordIdSize, 12u);
    EXPECT_EQ(s.pulls, 0);
    std::vector<uint8_t> batch(4 * cache->recordSize);
    int32_t count = 2;
    ASSERT_EQ(XReadFirst(cache, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(s.pulls, 2);
    auto recs = Split(batch, count);
    EXPECT_EQ(TextOf(cache, recs[1], 0), "row 1");
    EXPECT_EQ(kst::LoadLE32(RidOf(cache, recs[1]).data()), 1u); // the inner record ID leads
    // Counting without reading everything is not possible: the source says so.
    int32_t n = 0;
    EXPECT_EQ(XRecordCount(cache, &n, 0), wtab::kWtNotThisWay);
    EXPECT_EQ(s.pulls, 2);
    ASSERT_EQ(XRecordCount(cache, &n, 1), 0);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(s.pulls, 13); // every row, then the 1000
    // Properties: read-only, the source's flag; no bitmaps, nothing above 23.
    int32_t v = -1;
    ASSERT_EQ(XGetTableProperty(cache, kTablePropForwardOnly, &v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(XGetTableProperty(cache, kTablePropOemCharset, &v), 0);
    EXPECT_EQ(v, 1);
    for (int32_t p : std::initializer_list<int32_t>{kTablePropBaseTable, kTablePropRecordNumbers,
                                                    kTablePropHighestRecord, kTablePropDriverQueries,
                                                    kTablePropDriverSummaries, kTablePropServerKind, 24, 30})
        EXPECT_EQ(XGetTableProperty(cache, p, &v), kDbNotOffered) << p;
    // Changes to a read-only cache are refused and store nothing.
    std::vector<uint8_t> buf = Record(cache, {Value::T("new")});
    EXPECT_EQ(XInsertRecord(cache, buf.data(), 0), -6);
    std::vector<uint8_t> rid = RidOf(cache, recs[0]);
    EXPECT_EQ(XDeleteRecord(cache, 1, rid.data()), -6);
    ASSERT_EQ(XRecordCount(cache, &n, 1), 0);
    EXPECT_EQ(n, 12);
    // A read by record ID with the fetch flag asks the source again.
    s.names[0] = "row 0 changed";
    count = 1;
    ASSERT_EQ(XReadRecord(cache, &count, rid.data(), static_cast<uint32_t>(batch.size()), batch.data(), 1), 0);
    EXPECT_EQ(s.byId, 1);
    EXPECT_EQ(TextOf(cache, batch.data(), 0), "row 0 changed");
    count = 1;
    ASSERT_EQ(XReadFirst(cache, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    EXPECT_EQ(TextOf(cache, batch.data(), 0), "row 0 changed"); // kept locally
    EXPECT_EQ(XUnlockRecord(cache), 0);
    EXPECT_EQ(s.unlocks, 1);
    ASSERT_EQ(XCloseTable(cache), 0);
    EXPECT_EQ(s.closed, 1);
    EXPECT_EQ(s.keep, 1);
}

TEST_F(WtabTest, CacheChangesGoToTheSourceFirst) {
    Source s;
    s.names = {"a", "b", "c"};
    s.countAnswer = 0;
    CacheSource source = MakeSource(s, false);
    FieldDescriptor field = Field("Name", kFieldText, 20);
    TableHandle *cache = nullptr;
    OpenOptions info{};
    ASSERT_EQ(XCreateCache(1, &field, &source, &cache, &info), 0);
    EXPECT_EQ(info.word[0], 0u);
    int32_t n = 0;
    ASSERT_EQ(XRecordCount(cache, &n, 0), 0); // the source counts for itself
    EXPECT_EQ(n, 3);
    EXPECT_EQ(s.pulls, 0);
    std::vector<uint8_t> batch(4 * cache->recordSize);
    int32_t count = 4;
    ASSERT_EQ(XReadFirst(cache, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    ASSERT_EQ(count, 3);
    auto recs = Split(batch, count);
    std::vector<uint8_t> ridB = RidOf(cache, recs[1]);

    std::vector<uint8_t> buf = Record(cache, {Value::T("d")});
    ASSERT_EQ(XInsertRecord(cache, buf.data(), 0), 0);
    EXPECT_EQ(kst::LoadLE32(RidOf(cache, buf.data()).data()), 3u); // the source's new ID
    buf = Record(cache, {Value::T("B")});
    std::memcpy(RecordBufferRecordId(buf.data(), 1), ridB.data(), ridB.size());
    ASSERT_EQ(XModifyRecord(cache, buf.data(), 0), 0);
    ASSERT_EQ(XDeleteRecord(cache, 1, RidOf(cache, recs[0]).data()), 0);
    EXPECT_EQ(s.log, (std::vector<std::string>{"insert d", "modify 1", "delete 0"}));
    // A change the source refuses is not stored.
    s.refuse = -77;
    std::vector<uint8_t> again = Record(cache, {Value::T("refused")});
    std::memcpy(RecordBufferRecordId(again.data(), 1), RidOf(cache, buf.data()).data(), 12);
    EXPECT_EQ(XModifyRecord(cache, again.data(), 0), -77);
    EXPECT_EQ(XInsertRecord(cache, again.data(), 0), -77);
    count = 4;
    ASSERT_EQ(XReadFirst(cache, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    ASSERT_EQ(count, 3);
    recs = Split(batch, count);
    EXPECT_EQ(TextOf(cache, recs[0], 0), "B");
    EXPECT_EQ(TextOf(cache, recs[1], 0), "c");
    EXPECT_EQ(TextOf(cache, recs[2], 0), "d");
    // Without a write-memo callback a memo cannot be written through.
    ASSERT_EQ(XCloseTable(cache), 0);
    EXPECT_EQ(s.keep, 1);
}

TEST_F(WtabTest, CacheOverAnInnerTableReadsAndWritesThroughIt) {
    // The inner table: a dBASE-style table of 25 rows.
    const std::string dbf = Path("inner.dbf");
    FieldDescriptor qty = Field("QTY", kFieldNumber, 8);
    qty.decimals = 2;
    std::vector<FieldDescriptor> fields = {Field("NAME", kFieldText, 10), qty};
    TableHandle *inner = nullptr;
    OpenOptions o{};
    ASSERT_EQ(XCreateTable(dbase_, nullptr, dbf.c_str(), 2, fields.data(), &inner, &o), 0);
    for (int i = 0; i < 25; ++i) {
        std::vector<uint8_t> b = Record(inner, {Value::T("n" + std::to_string(i)), Value::N(i)});
        ASSERT_EQ(XInsertRecord(inner, b.data(), 0), 0);
    }
    const int32_t passed[3] = {kTablePropDriverQueries, kTablePropDriverSummaries, kTablePropServerKind};
    int32_t innerAnswer[3], innerValue = 0;
    for (int i = 0; i < 3; ++i)
        innerAnswer[i] = XGetTableProperty(inner, passed[i], &innerValue);
    CacheSource source{};
    source.recordIdSize = inner->recordIdSize;
    source.directTable = 1;
    source.table = inner;
    TableHandle *cache = nullptr;
    ASSERT_EQ(XCreateCache(static_cast<int32_t>(inner->fieldCount), inner->fields, &source, &cache, nullptr), 0);
    EXPECT_EQ(cache->recordIdSize, inner->recordIdSize + 8);
    int32_t v = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(XGetTableProperty(cache, passed[i], &v), innerAnswer[i]);
    ASSERT_EQ(XGetTableProperty(cache, kTablePropKeepsSource, &v), 0);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(XGetTableProperty(cache, kTablePropForwardOnly, &v), 0);
    EXPECT_EQ(v, 0);
    int32_t n = 0;
    ASSERT_EQ(XRecordCount(cache, &n, 1), 0);
    EXPECT_EQ(n, 25);
    // All rows through the cache, in small batches.
    std::vector<uint8_t> batch(4 * cache->recordSize);
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> rids;
    int32_t count = 4;
    ASSERT_EQ(XReadFirst(cache, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    while (count > 0) {
        for (const uint8_t *r : Split(batch, count)) {
            names.push_back(TextOf(cache, r, 0));
            rids.push_back(RidOf(cache, r));
        }
        count = 4;
        ASSERT_EQ(
            XReadNext(cache, 0, nullptr, rids.back().data(), &count, static_cast<uint32_t>(batch.size()), batch.data()),
            0);
    }
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(names[24], "n24");
    // Changes reach the inner table.
    std::vector<uint8_t> b = Record(cache, {Value::T("added"), Value::N(100)});
    ASSERT_EQ(XInsertRecord(cache, b.data(), 0), 0);
    b = Record(cache, {Value::T("changed"), Value::N(3)});
    std::memcpy(RecordBufferRecordId(b.data(), 2), rids[3].data(), rids[3].size());
    ASSERT_EQ(XModifyRecord(cache, b.data(), 0), 0);
    rids[3] = RidOf(cache, b.data()); // the longer record moved
    ASSERT_EQ(XDeleteRecord(cache, 1, rids[0].data()), 0);
    // A record read again from the inner table with the fetch flag.
    count = 1;
    ASSERT_EQ(XReadRecord(cache, &count, rids[3].data(), static_cast<uint32_t>(batch.size()), batch.data(), 1), 0);
    EXPECT_EQ(TextOf(cache, batch.data(), 0), "changed");
    ASSERT_EQ(XCloseTable(cache), 0); // closes the inner table too

    TableHandle *again = nullptr;
    OpenOptions o2{};
    ASSERT_EQ(XOpenTable(dbase_, nullptr, dbf.c_str(), &again, &o2), 0);
    std::vector<uint8_t> all(30 * again->recordSize);
    count = 30;
    ASSERT_EQ(XReadFirst(again, 0, &count, static_cast<uint32_t>(all.size()), all.data()), 0);
    ASSERT_EQ(count, 25); // 25 + 1 added - 1 deleted
    auto recs = Split(all, count);
    EXPECT_EQ(TextOf(again, recs[2], 0), "changed");
    EXPECT_EQ(TextOf(again, recs[24], 0), "added");
    ASSERT_EQ(XCloseTable(again), 0);
}

TEST_F(WtabTest, ChangesThroughOneCacheReachAnotherOfTheSameTable) {
    const std::string dbf = Path("shared.dbf");
    std::vector<FieldDescriptor> fields = {Field("NAME", kFieldText, 10)};
    TableHandle *inner = nullptr;
    OpenOptions o{};
    ASSERT_EQ(XCreateTable(dbase_, nullptr, dbf.c_str(), 1, fields.data(), &inner, &o), 0);
    for (int i = 0; i < 6; ++i) {
        std::vector<uint8_t> b = Record(inner, {Value::T("r" + std::to_string(i))});
        ASSERT_EQ(XInsertRecord(inner, b.data(), 0), 0);
    }
    TableHandle *second = nullptr;
    ASSERT_EQ(XOpenTable(dbase_, nullptr, dbf.c_str(), &second, &o), 0);
    TableHandle *caches[2] = {};
    TableHandle *inners[2] = {inner, second};
    for (int i = 0; i < 2; ++i) {
        CacheSource source{};
        source.recordIdSize = inners[i]->recordIdSize;
        source.directTable = 1;
        source.table = inners[i];
        ASSERT_EQ(XCreateCache(1, inners[i]->fields, &source, &caches[i], nullptr), 0);
    }
    auto names = [&](TableHandle *c, std::vector<std::vector<uint8_t>> *rids) {
        std::vector<std::string> out;
        std::vector<uint8_t> batch(10 * c->recordSize);
        int32_t count = 10;
        EXPECT_EQ(XReadFirst(c, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
        for (const uint8_t *r : Split(batch, count)) {
            out.push_back(TextOf(c, r, 0));
            if (rids)
                rids->push_back(RidOf(c, r));
        }
        return out;
    };
    std::vector<std::vector<uint8_t>> rids;
    ASSERT_EQ(names(caches[0], &rids).size(), 6u);
    ASSERT_EQ(names(caches[1], nullptr).size(), 6u); // both copies hold every row
    ASSERT_EQ(XDeleteRecord(caches[0], 1, rids[2].data()), 0);
    std::vector<uint8_t> b = Record(caches[0], {Value::T("changed")});
    std::memcpy(RecordBufferRecordId(b.data(), 1), rids[4].data(), rids[4].size());
    ASSERT_EQ(XModifyRecord(caches[0], b.data(), 0), 0);
    EXPECT_EQ(names(caches[1], nullptr), (std::vector<std::string>{"r0", "r1", "r3", "changed", "r5"}));
    ASSERT_EQ(XCloseTable(caches[0]), 0);
    ASSERT_EQ(XCloseTable(caches[1]), 0);
}

TEST_F(WtabTest, HoldSetsTheLocalCopyAsideUntilFlushDecides) {
    const std::string dbf = Path("held.dbf");
    std::vector<FieldDescriptor> fields = {Field("NAME", kFieldText, 10)};
    TableHandle *inner = nullptr;
    OpenOptions o{};
    ASSERT_EQ(XCreateTable(dbase_, nullptr, dbf.c_str(), 1, fields.data(), &inner, &o), 0);
    for (int i = 0; i < 4; ++i) {
        std::vector<uint8_t> b = Record(inner, {Value::T("r" + std::to_string(i))});
        ASSERT_EQ(XInsertRecord(inner, b.data(), 0), 0);
    }
    CacheSource source{};
    source.recordIdSize = inner->recordIdSize;
    source.directTable = 1;
    source.table = inner;
    TableHandle *cache = nullptr;
    ASSERT_EQ(XCreateCache(1, inner->fields, &source, &cache, nullptr), 0);
    auto names = [&] {
        std::vector<std::string> out;
        std::vector<uint8_t> batch(10 * cache->recordSize);
        int32_t count = 10;
        EXPECT_EQ(XReadFirst(cache, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
        for (const uint8_t *r : Split(batch, count))
            out.push_back(TextOf(cache, r, 0));
        return out;
    };
    auto workFiles = [] {
        int n = 0;
        WIN32_FIND_DATAA fd{};
        HANDLE h = FindFirstFileA((testkit::TempDir() + "/ZZZ*.ZZZ").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do
                ++n;
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        return n;
    };
    using V = std::vector<std::string>;
    ASSERT_EQ(names(), (V{"r0", "r1", "r2", "r3"}));
    EXPECT_EQ(workFiles(), 1);
    // Hold, change, go back: the local copy is the one from before the hold.
    ASSERT_EQ(XHold(cache, 1), 0);
    EXPECT_EQ(workFiles(), 2);
    std::vector<uint8_t> b = Record(cache, {Value::T("new")});
    ASSERT_EQ(XInsertRecord(cache, b.data(), 0), 0);
    V now = names();
    EXPECT_EQ(now.size(), 5u); // stored once, though the inner read meets it again
    EXPECT_EQ(std::count(now.begin(), now.end(), "new"), 1);
    ASSERT_EQ(XFlush(cache, 2), 0);
    EXPECT_EQ(names(), (V{"r0", "r1", "r2", "r3"}));
    EXPECT_EQ(workFiles(), 1);
    // Hold, change, keep: the new contents stay and the held copy goes.
    ASSERT_EQ(XHold(cache, 1), 0);
    ASSERT_EQ(XInsertRecord(cache, b.data(), 0), 0);
    ASSERT_EQ(XFlush(cache, 4), 0);
    EXPECT_EQ(workFiles(), 1);
    EXPECT_EQ(names().size(), 6u); // the inner table has both new rows now
    EXPECT_EQ(XHold(cache, 7), wtab::kWtNotThisWay);
    EXPECT_EQ(XFlush(cache, 9), wtab::kWtNotThisWay);
    ASSERT_EQ(XCloseTable(cache), 0);
    EXPECT_EQ(workFiles(), 0);
}

TEST_F(WtabTest, AWrappedTableIsHandedBackInACacheOfThisDriver) {
    if (!testkit::CopyFromBuild("dbtbusy.so"))
        GTEST_SKIP() << "the library's test plug-in is not built";
    XExit();
    std::remove((testkit::SettingsDir() + "/plugvane.dat").c_str());
    ASSERT_EQ(InitLibrary(), 0);
    int32_t busy = -1;
    for (int32_t i = 0; i < count_; ++i) {
        if (drivers_[i].kind == 300)
            busy = i;
        if (drivers_[i].kind == kKindWorkTable)
            wtab_ = i;
    }
    ASSERT_GE(busy, 0);
    TableHandle *t = nullptr;
    OpenOptions options{};
    ASSERT_EQ(XOpenTable(busy, nullptr, "wrapme", &t, &options), 0);
    EXPECT_EQ(t->vectorIndex, drivers_[wtab_].vectorIndex);
    EXPECT_EQ(options.word[1], 16u);
    EXPECT_EQ(drivers_[busy].openCount, 1u);
    EXPECT_EQ(drivers_[wtab_].openCount, 1u);
    EXPECT_EQ(XCloseTable(t), 0); // closes the wrapped table too
}

} // namespace

namespace {

using namespace wtabtest;

// Two caches of one inner table: what one deletes and changes reaches the
// other through its record-ID index, also after records moved in it.
// Every record of a cache in its order: the names, and the record IDs when asked.
std::vector<std::string> ReadAllNames(TableHandle *cache, std::vector<std::vector<uint8_t>> *rids) {
    std::vector<std::string> names;
    std::vector<uint8_t> batch(16 * cache->recordSize);
    int32_t count = 16;
    EXPECT_EQ(XReadFirst(cache, 0, &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    std::vector<uint8_t> last;
    while (count > 0) {
        for (const uint8_t *r : Split(batch, count)) {
            names.push_back(TextOf(cache, r, 0));
            last = RidOf(cache, r);
            if (rids)
                rids->push_back(last);
        }
        count = 16;
        EXPECT_EQ(XReadNext(cache, 0, nullptr, last.data(), &count, static_cast<uint32_t>(batch.size()), batch.data()),
                  0);
    }
    return names;
}

// Two caches over two handles of one dBASE-style table of names: each cache
// owns its inner table (closing the cache closes it), and the caches know
// each other for siblings.
class SiblingCaches : public WtabTest {
  protected:
    void Open(const char *file, int32_t width, const std::vector<std::string> &names) {
        const std::string dbf = Path(file);
        std::vector<FieldDescriptor> fields = {Field("NAME", kFieldText, width)};
        TableHandle *inner = nullptr, *other = nullptr;
        OpenOptions o{};
        ASSERT_EQ(XCreateTable(dbase_, nullptr, dbf.c_str(), 1, fields.data(), &inner, &o), 0);
        for (const std::string &name : names) {
            std::vector<uint8_t> r = Record(inner, {Value::T(name)});
            ASSERT_EQ(XInsertRecord(inner, r.data(), 0), 0);
        }
        ASSERT_EQ(XOpenTable(dbase_, nullptr, dbf.c_str(), &other, &o), 0);
        CacheSource source{};
        source.recordIdSize = inner->recordIdSize;
        source.directTable = 1;
        source.table = inner;
        ASSERT_EQ(XCreateCache(1, inner->fields, &source, &a_, nullptr), 0);
        source.table = other;
        ASSERT_EQ(XCreateCache(1, other->fields, &source, &b_, nullptr), 0);
    }
    TableHandle *a_ = nullptr, *b_ = nullptr;
};

TEST_F(SiblingCaches, FollowEachOthersChanges) {
    constexpr int kRows = 300;
    std::vector<std::string> names;
    for (int i = 0; i < kRows; ++i)
        names.push_back("r" + std::to_string(i));
    ASSERT_NO_FATAL_FAILURE(Open("shared.dbf", 40, names));
    TableHandle *a = a_, *b = b_;
    std::vector<std::vector<uint8_t>> rids;
    ASSERT_EQ(ReadAllNames(a, &rids).size(), static_cast<size_t>(kRows));
    ASSERT_EQ(ReadAllNames(b, nullptr).size(), static_cast<size_t>(kRows));
    std::vector<std::string> expected = names;
    // Two rounds of longer names (the records move in both caches), then
    // every third record deleted.
    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < kRows; i += 2) {
            expected[static_cast<size_t>(i)] = std::string(static_cast<size_t>(8 * round), 'x') + std::to_string(i);
            std::vector<uint8_t> buf = Record(a, {Value::T(expected[static_cast<size_t>(i)])});
            std::memcpy(RecordBufferRecordId(buf.data(), 1), rids[static_cast<size_t>(i)].data(),
                        rids[static_cast<size_t>(i)].size());
            ASSERT_EQ(XModifyRecord(a, buf.data(), 0), 0);
            rids[static_cast<size_t>(i)] = RidOf(a, buf.data());
        }
    }
    for (int i = kRows - 1; i >= 0; --i) {
        if (i % 3 != 0)
            continue;
        ASSERT_EQ(XDeleteRecord(a, 1, rids[static_cast<size_t>(i)].data()), 0);
        expected.erase(expected.begin() + i);
    }
    EXPECT_EQ(ReadAllNames(b, nullptr), expected);
    EXPECT_EQ(ReadAllNames(a, nullptr), expected);
    ASSERT_EQ(XCloseTable(a), 0);
    ASSERT_EQ(XCloseTable(b), 0);
}

// A sibling whose records moved before it first looks one up by its inner
// record ID, over more stored records than one read of its file takes in:
// every mirrored change still reaches the right record.
TEST_F(SiblingCaches, FindMovedRecordsInALargeCache) {
    const auto nameOf = [](int i, char fill) { return std::string(200, fill) + std::to_string(i); };
    constexpr int kRows = 6000; // well over a megabyte of stored records
    std::vector<std::string> names;
    for (int i = 0; i < kRows; ++i)
        names.push_back(nameOf(i, 'r'));
    ASSERT_NO_FATAL_FAILURE(Open("large.dbf", 250, names));
    TableHandle *a = a_, *b = b_;
    std::vector<std::vector<uint8_t>> ridsA, ridsB;
    ASSERT_EQ(ReadAllNames(a, &ridsA).size(), static_cast<size_t>(kRows));
    ASSERT_EQ(ReadAllNames(b, &ridsB).size(), static_cast<size_t>(kRows));
    std::vector<std::string> expected = names;
    // Longer names through b move its records to the end of its file (and
    // a's, which follows).
    for (int i = 0; i < kRows; i += 7) {
        expected[static_cast<size_t>(i)] = std::string(240, 'y') + std::to_string(i);
        std::vector<uint8_t> buf = Record(b, {Value::T(expected[static_cast<size_t>(i)])});
        std::memcpy(RecordBufferRecordId(buf.data(), 1), ridsB[static_cast<size_t>(i)].data(),
                    ridsB[static_cast<size_t>(i)].size());
        ASSERT_EQ(XModifyRecord(b, buf.data(), 0), 0);
    }
    ridsA.clear();
    ASSERT_EQ(ReadAllNames(a, &ridsA), expected);
    // Deletes through a, mirrored into b, moved records among them.
    for (int i = kRows - 1; i >= 0; --i) {
        if (i % 5 != 0)
            continue;
        ASSERT_EQ(XDeleteRecord(a, 1, ridsA[static_cast<size_t>(i)].data()), 0);
        expected.erase(expected.begin() + i);
    }
    EXPECT_EQ(ReadAllNames(b, nullptr), expected);
    EXPECT_EQ(ReadAllNames(a, nullptr), expected);
    ASSERT_EQ(XCloseTable(a), 0);
    ASSERT_EQ(XCloseTable(b), 0);
}

} // namespace
