// Caches over an inner table that offers sequential reads and searches
// (DBTSEQ): indexes, searches and lists go to the inner table; keyed
// searches fill the alternate table once; the alternate table can be set
// aside and brought back.
#include <gtest/gtest.h>
#include <strings.h>

#include "wtab_support.h"

namespace {

using namespace wtabtest;

constexpr uint32_t kKindSeq = 311;
constexpr int32_t kCalls = 3000; // DBTSEQ: property 3000 + slot = calls of that entry

int32_t FieldNames(const char *, const char *field, uint32_t *fieldId, int32_t *type, int32_t *size, int32_t *caseFlag,
                   void *) {
    if (strcasecmp(field, "NAME") != 0)
        return -1;
    *fieldId = 0, *type = EXPR_TEXT, *size = 10, *caseFlag = 0;
    return 0;
}

int32_t NameValue(uint32_t, void **value, int32_t *blank, void *context) {
    *blank = 0;
    *value = context;
    return 0;
}

class WtabCacheSearch : public WtabTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("dbtseq.so"));
        WtabTest::SetUp();
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kKindSeq)
                seq_ = i;
        ASSERT_GE(seq_, 0);
        std::vector<FieldDescriptor> fields = {Field("NAME", kFieldText, 10), Field("QTY", kFieldNumber)};
        OpenOptions o{};
        ASSERT_EQ(XCreateTable(seq_, nullptr, "inner.seq", 2, fields.data(), &inner_, &o), 0);
        const char *names[] = {"a", "b", "a", "c", "b", "a"};
        for (int i = 0; i < 6; ++i)
            Insert(inner_, {Value::T(names[i]), Value::N(i)});
        CacheSource source{};
        source.recordIdSize = inner_->recordIdSize;
        source.directTable = 1;
        source.table = inner_;
        ASSERT_EQ(XCreateCache(2, inner_->fields, &source, &cache_, nullptr), 0);
        ASSERT_EQ(exprCreateS(&byName_), 0);
        std::vector<uint8_t> code(256);
        int32_t length = static_cast<int32_t>(code.size()), parsed = 0, type = 0, size = 0;
        ASSERT_EQ(exprParse("NAME", &length, code.data(), FieldNames, nullptr, &parsed, nullptr), 0);
        ASSERT_EQ(exprType(code.data(), &type, &size), 0);
        ASSERT_EQ(exprAddS(code.data(), length, type, size + 1, 1, &byName_), 0);
    }
    void TearDown() override {
        if (cache_)
            XCloseTable(cache_);
        exprDelS(byName_);
        WtabTest::TearDown();
    }
    int32_t Calls(int32_t slot) {
        int32_t v = -1;
        EXPECT_EQ(XGetTableProperty(inner_, kCalls + slot, &v), 0);
        return v;
    }
    std::vector<uint8_t> KeyOf(const char *text) {
        uint8_t *key = nullptr;
        EXPECT_EQ(exprEvalS(byName_, NameValue, const_cast<char *>(text), &key), 0);
        return std::vector<uint8_t>(key, key + exprSizeS(byName_));
    }
    uint32_t IndexByName() {
        uint8_t out[4] = {};
        EXPECT_EQ(XIndex(cache_, byName_, out, 1, 0), 0);
        return kst::LoadLE32(out);
    }
    // Search of type; names and record IDs found.
    int32_t Find(uint32_t index, const char *text, int32_t type, std::vector<std::string> *names,
                 std::vector<std::vector<uint8_t>> *rids) {
        std::vector<uint8_t> key = KeyOf(text), buf(10 * cache_->recordSize);
        int32_t count = 10;
        int32_t r = XSearch(cache_, reinterpret_cast<void *>(static_cast<uintptr_t>(index)), key.data(), type, &count,
                            static_cast<uint32_t>(buf.size()), buf.data());
        for (const uint8_t *b : Split(buf, r == 0 ? count : 0)) {
            names->push_back(TextOf(cache_, b, 0));
            rids->push_back(RidOf(cache_, b));
        }
        return r;
    }
    std::string ReadBack(const std::vector<uint8_t> &rid) {
        std::vector<uint8_t> buf(cache_->recordSize);
        int32_t count = 1;
        EXPECT_EQ(XReadRecord(cache_, &count, rid.data(), static_cast<uint32_t>(buf.size()), buf.data(), 0), 0);
        return count == 1 ? TextOf(cache_, buf.data(), 0) : "<none>";
    }
    uint32_t PositionWord(const std::vector<uint8_t> &rid) { return kst::LoadLE32(rid.data() + 4); }

    int32_t seq_ = -1;
    TableHandle *inner_ = nullptr, *cache_ = nullptr;
    KeyExpression *byName_ = nullptr;
};

TEST_F(WtabCacheSearch, IndexesListsAndPlainSearchesGoToTheInnerTable) {
    const uint32_t byName = IndexByName();
    EXPECT_EQ(byName, 1u);
    EXPECT_EQ(Calls(kSlotIndex), 1);
    std::vector<uint8_t> flags(2, 9);
    ASSERT_EQ(XGetIndexes(cache_, reinterpret_cast<DrvArg>(flags.data())), 0);
    EXPECT_EQ(Calls(kSlotGetIndexes), 1);
    EXPECT_EQ(flags[0], 1);
    // Distinct values come from the inner table.
    std::vector<uint8_t> items(10 * 32);
    int32_t count = 10;
    ASSERT_EQ(XList(cache_, reinterpret_cast<void *>(static_cast<uintptr_t>(byName)), nullptr, &count, items.data()),
              0);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(reinterpret_cast<const char *>(items.data() + 64), "c");
    // An equal search runs on the inner table; the records get local IDs
    // that read back, and are not stored twice when the copy loads.
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> rids;
    ASSERT_EQ(Find(byName, "A", 0, &names, &rids), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a", "a"}));
    EXPECT_EQ(Calls(kSlotSeqSearchStart), 1);
    for (auto &rid : rids) {
        EXPECT_EQ(PositionWord(rid) & 0xC0000000u, 0u);
        EXPECT_EQ(ReadBack(rid), "a");
    }
    std::vector<uint8_t> all(10 * cache_->recordSize);
    count = 10;
    ASSERT_EQ(XReadFirst(cache_, 0, &count, static_cast<uint32_t>(all.size()), all.data()), 0);
    EXPECT_EQ(count, 6);
    // Type 19 looks once and stores nothing; a continuation of it is refused.
    names.clear();
    rids.clear();
    ASSERT_EQ(Find(byName, "b", 19, &names, &rids), 0);
    EXPECT_EQ(names, std::vector<std::string>{"b"});
    std::vector<uint8_t> key = KeyOf("b");
    count = 1;
    EXPECT_EQ(XSearchNext(cache_, reinterpret_cast<void *>(static_cast<uintptr_t>(byName)), key.data(), key.data(),
                          rids[0].data(), 19, &count, static_cast<uint32_t>(all.size()), all.data()),
              kDbNotAvailable);
    // Dropping the index reaches the inner table, and keyed searches then
    // have no key expression to work with.
    ASSERT_EQ(XDeleteIndex(cache_, reinterpret_cast<void *>(static_cast<uintptr_t>(byName))), 0);
    EXPECT_EQ(Calls(kSlotDeleteIndex), 1);
    names.clear();
    EXPECT_EQ(Find(byName, "a", 18, &names, &rids), -1);
}

TEST_F(WtabCacheSearch, KeyedSearchesFillTheAlternateTableOnce) {
    const uint32_t byName = IndexByName();
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> rids;
    ASSERT_EQ(Find(byName, "a", 18, &names, &rids), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a", "a"}));
    EXPECT_EQ(Calls(kSlotSeqSearchStart), 1);
    // The same key again: the alternate table holds it already.
    names.clear();
    rids.clear();
    ASSERT_EQ(Find(byName, "a", 18, &names, &rids), 0);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(Calls(kSlotSeqSearchStart), 1);
    // Records of the alternate table carry its mark, read back through it
    // and answer record property 2 with 1.
    for (auto &rid : rids) {
        EXPECT_EQ(PositionWord(rid) & 0xC0000000u, 0x80000000u);
        EXPECT_EQ(ReadBack(rid), "a");
        int32_t v = -1;
        ASSERT_EQ(XGetRecordProperty(cache_, 2, reinterpret_cast<DrvArg>(rid.data()), reinterpret_cast<DrvArg>(&v)), 0);
        EXPECT_EQ(v, 1);
    }
    // A change to one of them goes to the inner table and to the copy.
    std::vector<uint8_t> b = Record(cache_, {Value::T("a"), Value::N(99)});
    std::memcpy(RecordBufferRecordId(b.data(), 2), rids[1].data(), rids[1].size());
    ASSERT_EQ(XModifyRecord(cache_, b.data(), 0), 0);
    EXPECT_EQ(Calls(kSlotModifyRecord), 1);
    std::vector<uint8_t> buf(cache_->recordSize);
    int32_t count = 1;
    ASSERT_EQ(XReadRecord(cache_, &count, rids[1].data(), static_cast<uint32_t>(buf.size()), buf.data(), 0), 0);
    EXPECT_EQ(NumberOf(cache_, buf.data(), 1), 99);
    // Nothing found: count 0 and success. A key never seen loads again.
    names.clear();
    rids.clear();
    ASSERT_EQ(Find(byName, "zz", 21, &names, &rids), 0);
    EXPECT_TRUE(names.empty());
    ASSERT_EQ(Find(byName, "b", 21, &names, &rids), 0);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_EQ(Calls(kSlotSeqSearchStart), 3);
    // Set aside, the alternate table is gone for searches (the key loads
    // anew); flush kind 3 brings the set-aside copy back.
    ASSERT_EQ(XHold(cache_, 2), 0);
    names.clear();
    rids.clear();
    ASSERT_EQ(Find(byName, "c", 18, &names, &rids), 0);
    EXPECT_EQ(names, std::vector<std::string>{"c"});
    EXPECT_EQ(Calls(kSlotSeqSearchStart), 4);
    ASSERT_EQ(XFlush(cache_, 3), 0);
    names.clear();
    ASSERT_EQ(Find(byName, "a", 18, &names, &rids), 0);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(Calls(kSlotSeqSearchStart), 4);
    ASSERT_EQ(XFlush(cache_, 5), 0);
}

TEST_F(WtabCacheSearch, IndexSearchesReturnRecordIdsFromTheInnerTable) {
    const uint32_t byName = IndexByName();
    const uint32_t idSize = cache_->recordIdSize;
    std::vector<uint8_t> area(10 * idSize);
    // Type 19 stores nothing: a record not held locally has no position.
    const std::vector<uint8_t> c = KeyOf("c");
    std::vector<uint8_t> look(5 * (idSize + c.size()));
    int32_t count = 5;
    ASSERT_EQ(XSearchIdx(cache_, byName, c.data(), 19, &count, look.data()), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(kst::LoadLE32(look.data()), 4u);
    EXPECT_EQ(kst::LoadLE32(look.data() + 4), 0x3FFFFFFFu);
    count = 4;
    ASSERT_EQ(XSearchIdx(cache_, byName, nullptr, 17, &count, area.data()), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(kst::LoadLE32(area.data() + 3 * idSize), 4u);
    count = 4;
    ASSERT_EQ(XSearchNextIdx(cache_, byName, nullptr, nullptr, area.data(), 17, &count, area.data()), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(kst::LoadLE32(area.data() + idSize), 6u);
    EXPECT_EQ(Calls(kSlotSeqMoreIdx), 1);
    // Type 20 over an inner table with record IDs (property 13): the records
    // are fetched and stored, and the entries hold local record IDs.
    ASSERT_EQ(XSetTableProperty(inner_, kTablePropDriverSummaries, 1), 0);
    count = 10;
    ASSERT_EQ(XSearchIdx(cache_, byName, nullptr, 20, &count, area.data()), 0);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(Calls(kSlotReadRecord), 1);
    for (int i = 0; i < 6; ++i) {
        std::vector<uint8_t> rid(area.data() + i * idSize, area.data() + (i + 1) * idSize);
        EXPECT_EQ(ReadBack(rid), std::string(1, "abacba"[i]));
        // Record property 1 finds the local record of an inner record ID.
        std::vector<uint8_t> found(idSize);
        ASSERT_EQ(
            XGetRecordProperty(cache_, 1, reinterpret_cast<DrvArg>(rid.data()), reinterpret_cast<DrvArg>(found.data())),
            0);
        EXPECT_EQ(found, rid);
    }
    // Now held locally, type 19 gives the record's local place.
    count = 5;
    ASSERT_EQ(XSearchIdx(cache_, byName, c.data(), 19, &count, look.data()), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ReadBack(std::vector<uint8_t>(look.data(), look.data() + idSize)), "c");
    // Other types: entries of record ID and the key by the remembered
    // expression, the records stored locally.
    const std::vector<uint8_t> key = KeyOf("b");
    std::vector<uint8_t> withKeys(10 * (idSize + key.size()));
    count = 10;
    ASSERT_EQ(XSearchIdx(cache_, byName, key.data(), 0, &count, withKeys.data()), 0);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < 2; ++i) {
        const uint8_t *e = withKeys.data() + i * (idSize + key.size());
        EXPECT_EQ(std::vector<uint8_t>(e + idSize, e + idSize + key.size()), key);
        EXPECT_EQ(ReadBack(std::vector<uint8_t>(e, e + idSize)), "b");
    }
    // A continuation without a search of that index gives nothing.
    count = 4;
    ASSERT_EQ(XSearchNextIdx(cache_, 7, nullptr, nullptr, area.data(), 17, &count, area.data()), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(WtabCacheSearch, ReadFirstByAnotherIndexRestartsTheLocalCopy) {
    std::vector<uint8_t> all(10 * cache_->recordSize);
    int32_t count = 10;
    ASSERT_EQ(XReadFirst(cache_, 0, &count, static_cast<uint32_t>(all.size()), all.data()), 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(Calls(kSlotSeqReadStart), 1);
    count = 10;
    ASSERT_EQ(XReadFirst(cache_, 1, &count, static_cast<uint32_t>(all.size()), all.data()), 0);
    EXPECT_EQ(count, 6); // read again, not twice over
    EXPECT_EQ(Calls(kSlotSeqReadStart), 2);
    count = 10;
    ASSERT_EQ(XReadFirst(cache_, 1, &count, static_cast<uint32_t>(all.size()), all.data()), 0);
    EXPECT_EQ(Calls(kSlotSeqReadStart), 2);
}

} // namespace

namespace {

TEST_F(WtabCacheSearch, PlaceholdersAreFilledTenAtATimeWhenRead) {
    // 25 rows in all; the sequential read stores placeholders.
    for (int i = 6; i < 25; ++i)
        Insert(inner_, {Value::T("r" + std::to_string(i)), Value::N(i)});
    // A change made behind the cache's back before the row is first read
    // shows: the row's values are fetched when it is read.
    std::vector<uint8_t> b = Record(inner_, {Value::T("late"), Value::N(-1)});
    kst::StoreLE32(RecordBufferRecordId(b.data(), 2), 2);
    ASSERT_EQ(XModifyRecord(inner_, b.data(), 0), 0);
    ASSERT_EQ(XSetTableProperty(inner_, kCalls, 0), 0); // counters from here
    std::vector<uint8_t> all(250 * cache_->recordSize);
    int32_t count = 250;
    ASSERT_EQ(XReadFirst(cache_, 0, &count, static_cast<uint32_t>(all.size()), all.data()), 0);
    ASSERT_EQ(count, 10);
    EXPECT_EQ(Calls(kSlotReadRecord), 1);
    auto recs = Split(all, count);
    EXPECT_EQ(TextOf(cache_, recs[0], 0), "a");
    EXPECT_EQ(TextOf(cache_, recs[1], 0), "late");
    EXPECT_EQ(NumberOf(cache_, recs[9], 1), 9);
    // The record IDs delivered read back, and the reads go on in order.
    std::vector<std::string> names;
    for (const uint8_t *r : recs)
        names.push_back(TextOf(cache_, r, 0));
    std::vector<uint8_t> last = RidOf(cache_, recs[9]);
    EXPECT_EQ(ReadBack(last), "r9");
    while (true) {
        count = 250;
        ASSERT_EQ(XReadNext(cache_, 0, nullptr, last.data(), &count, static_cast<uint32_t>(all.size()), all.data()), 0);
        if (count == 0)
            break;
        ASSERT_LE(count, 10);
        recs = Split(all, count);
        for (const uint8_t *r : recs)
            names.push_back(TextOf(cache_, r, 0));
        last = RidOf(cache_, recs.back());
    }
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(names[24], "r24");
    EXPECT_EQ(Calls(kSlotReadRecord), 3);
    // Filled records are read locally from now on.
    count = 10;
    ASSERT_EQ(XReadFirst(cache_, 0, &count, static_cast<uint32_t>(all.size()), all.data()), 0);
    EXPECT_EQ(Calls(kSlotReadRecord), 3);
}

} // namespace

namespace {

TEST_F(WtabTest, MemosOfPlaceholdersComeFromTheInnerTableOnce) {
    ASSERT_TRUE(testkit::CopyFromBuild("dbtseq.so"));
    XExit();
    ASSERT_EQ(InitLibrary(), 0);
    int32_t seq = -1;
    for (int32_t i = 0; i < count_; ++i)
        if (drivers_[i].kind == kKindSeq)
            seq = i;
    ASSERT_GE(seq, 0);
    std::vector<FieldDescriptor> fields = {Field("NAME", kFieldText, 10), Field("NOTE", kFieldMemo)};
    TableHandle *inner = nullptr, *cache = nullptr;
    OpenOptions o{};
    ASSERT_EQ(XCreateTable(seq, nullptr, "memo.seq", 2, fields.data(), &inner, &o), 0);
    for (const char *n : {"x", "y", "z"})
        Insert(inner, {Value::T(n)});
    CacheSource source{};
    source.recordIdSize = inner->recordIdSize;
    source.directTable = 1;
    source.table = inner;
    ASSERT_EQ(XCreateCache(2, inner->fields, &source, &cache, nullptr), 0);
    std::vector<uint8_t> all(3 * cache->recordSize);
    int32_t count = 3;
    ASSERT_EQ(XReadFirst(cache, 0, &count, static_cast<uint32_t>(all.size()), all.data()), 0);
    ASSERT_EQ(count, 3);
    std::vector<uint8_t> rid = RidOf(cache, Split(all, count)[1]);
    for (int round = 0; round < 2; ++round) {
        char text[32] = {};
        uint32_t room = sizeof text, length = 0, info[4] = {};
        ASSERT_EQ(XReadMemo(cache, rid.data(), 1, nullptr, &room, text, &length, info), 0);
        EXPECT_STREQ(text, "memo 2");
        EXPECT_EQ(length, 7u);
        int32_t calls = -1;
        ASSERT_EQ(XGetTableProperty(inner, kCalls + kSlotReadMemo, &calls), 0);
        EXPECT_EQ(calls, 1) << round; // the second read is served locally
    }
    ASSERT_EQ(XCloseTable(cache), 0);
}

} // namespace

namespace {

// An inner table without sequential reads and searches (DBXBASE): its own
// equal search serves both the plain and the keyed searches.
TEST_F(WtabCacheSearch, InnerTablesWithoutSequentialSearchesAreSearchedPlainly) {
    ASSERT_EQ(XCloseTable(cache_), 0);
    cache_ = nullptr;
    std::vector<FieldDescriptor> fields = {Field("NAME", kFieldText, 10), Field("QTY", kFieldNumber, 8)};
    fields[1].decimals = 0;
    TableHandle *inner = nullptr;
    OpenOptions o{};
    const std::string dbf = Path("plain.dbf");
    ASSERT_EQ(XCreateTable(dbase_, nullptr, dbf.c_str(), 2, fields.data(), &inner, &o), 0);
    for (int i = 0; i < 30; ++i)
        Insert(inner, {Value::T(i % 3 == 0 ? "a" : "b" + std::to_string(i)), Value::N(i)});
    CacheSource source{};
    source.recordIdSize = inner->recordIdSize;
    source.directTable = 1;
    source.table = inner;
    ASSERT_EQ(XCreateCache(2, inner->fields, &source, &cache_, nullptr), 0);
    const uint32_t byName = IndexByName();
    for (int round = 0; round < 2; ++round) {
        std::vector<std::string> names;
        std::vector<std::vector<uint8_t>> rids;
        ASSERT_EQ(Find(byName, "a", 18, &names, &rids), 0) << round;
        EXPECT_EQ(names, std::vector<std::string>(10, "a")) << round;
        for (auto &rid : rids)
            EXPECT_EQ(ReadBack(rid), "a");
    }
    // A plain search from a key: the inner table's own answer, stored locally.
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> rids;
    ASSERT_EQ(Find(byName, "b", 2, &names, &rids), 0);
    ASSERT_EQ(names.size(), 10u);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i][0], 'b');
        EXPECT_EQ(ReadBack(rids[i]), names[i]);
    }
}

} // namespace
