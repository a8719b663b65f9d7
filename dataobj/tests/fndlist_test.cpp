// Found-set lists over memory tables: bitmaps and index lists (by record ID
// and by join key) filled at random and combined by union and intersection,
// against sets computed directly; deleting while reading; the temporary
// index file and its removal.
#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <random>
#include <set>

#include "dataobj/tests/mem_tables.h"
#include "zvsqry01/btree.h"
#include "zvsqry01/find_list.h"
#include "platform/kernel/file.h"

using namespace memtest;

namespace {

class ListTest : public MemTest {
  protected:
    void SetUp() override {
        MemTest::SetUp();
        table_ = Create("items", {Field("Id", kFieldNumber), Field("Name", kFieldText, 20)});
        ASSERT_NE(table_, nullptr);
        for (int i = 1; i <= 300; ++i)
            Insert(table_, {i, ("N" + std::to_string(i % 37)).c_str()});
        Attach(1, "items", table_);
        block_ = FndAlloc(1, 1);
        ASSERT_NE(block_, nullptr);
    }
    void TearDown() override {
        for (FoundSetList *l : lists_)
            FndListFree(l);
        if (slotOpen_)
            FndTempIndexClose(block_, U32(228), static_cast<int32_t>(U32(232)), 0);
        FndFree(block_);
        MemTest::TearDown();
    }
    uint32_t U32(uint32_t at) {
        uint32_t v;
        std::memcpy(&v, block_ + at, 4);
        return v;
    }
    FoundSetList *Make(int32_t mode = -1, uint32_t joinField = 0) {
        FoundSetList *l = nullptr;
        EXPECT_EQ(FndListCreate(block_, 1, mode, joinField, &l, join_), 0);
        if (l)
            lists_.push_back(l);
        slotOpen_ = slotOpen_ || U32(220) != 0;
        return l;
    }
    void Add(FoundSetList *l, uint32_t number) {
        uint8_t id[4];
        kst::StoreLE32(id, number);
        ASSERT_EQ(FndListAdd(l, id, 0, nullptr), 0);
    }
    std::set<uint32_t> Read(FoundSetList *l) {
        std::set<uint32_t> out;
        EXPECT_EQ(FndListReset(l), 0);
        const uint8_t *id = nullptr;
        int32_t r;
        while ((r = FndListNext(l, &id)) == 0)
            out.insert(kst::LoadLE32(id));
        EXPECT_EQ(r, 1000);
        uint32_t count = 0;
        FndListCount(l, &count);
        EXPECT_EQ(count, out.size());
        return out;
    }
    std::set<uint32_t> Fill(FoundSetList *l, std::mt19937 &rng, int n) {
        std::set<uint32_t> s;
        for (int i = 0; i < n; ++i) {
            const uint32_t v = 1 + rng() % 300;
            Add(l, v);
            s.insert(v);
        }
        return s;
    }

    TableHandle *table_ = nullptr;
    uint8_t *block_ = nullptr;
    std::vector<FoundSetList *> lists_;
    bool slotOpen_ = false;
};

TEST_F(ListTest, UnionAndIntersectionAgainstSets) {
    for (bool bitmap : {true, false}) {
        SCOPED_TRACE(bitmap ? "bitmap" : "index list");
        ASSERT_EQ(XSetTableProperty(table_, kTablePropRecordNumbers, bitmap ? 1 : 0), 0);
        std::mt19937 rng(bitmap ? 1 : 2);
        for (int round = 0; round < 4; ++round) {
            FoundSetList *a = Make(), *b = Make(), *empty = Make();
            ASSERT_TRUE(a && b && empty);
            EXPECT_EQ(FndListKind(a), bitmap ? 0 : 1);
            std::set<uint32_t> sa = Fill(a, rng, 120), sb = Fill(b, rng, 90);
            EXPECT_EQ(Read(a), sa); // duplicates counted once
            std::set<uint32_t> both, either = sa;
            std::set_intersection(sa.begin(), sa.end(), sb.begin(), sb.end(), std::inserter(both, both.end()));
            either.insert(sb.begin(), sb.end());
            FoundSetList *u = Make();
            ASSERT_EQ(FndListUnion(u, a), 0);
            ASSERT_EQ(FndListUnion(u, b), 0);
            EXPECT_EQ(Read(u), either);
            ASSERT_EQ(FndListIntersect(a, b), 0);
            EXPECT_EQ(Read(a), both);
            ASSERT_EQ(FndListIntersect(b, empty), 0);
            EXPECT_TRUE(Read(b).empty());
            if (bitmap) {
                const uint32_t in = *both.begin();
                EXPECT_EQ(FndListTest(a, in), 1);
                EXPECT_EQ(FndListTest(a, 100000), 0);
            }
        }
    }
}

TEST_F(ListTest, DeletingWhileReading) {
    for (bool bitmap : {true, false}) {
        SCOPED_TRACE(bitmap ? "bitmap" : "index list");
        ASSERT_EQ(XSetTableProperty(table_, kTablePropRecordNumbers, bitmap ? 1 : 0), 0);
        FoundSetList *l = Make();
        for (uint32_t v : {3u, 9u, 10u, 11u, 250u})
            Add(l, v);
        // Remove every other record as it is handed out: the next call gives
        // the record that followed the deleted one.
        ASSERT_EQ(FndListReset(l), 0);
        const uint8_t *id = nullptr;
        std::vector<uint32_t> seen;
        bool drop = true;
        while (FndListNext(l, &id) == 0) {
            seen.push_back(kst::LoadLE32(id));
            if (drop) {
                ASSERT_EQ(FndListDeleteCurrent(l), 0);
            }
            drop = !drop;
        }
        EXPECT_EQ(seen.size(), 5u);
        std::set<uint32_t> left = Read(l);
        EXPECT_EQ(left.size(), 2u);
        for (uint32_t v : left)
            EXPECT_TRUE(v == seen[1] || v == seen[3]) << v;
    }
    // A bitmap never hands out record number 0.
    ASSERT_EQ(XSetTableProperty(table_, kTablePropRecordNumbers, 1), 0);
    FoundSetList *z = Make();
    Add(z, 0);
    Add(z, 1);
    ASSERT_EQ(FndListReset(z), 0);
    const uint8_t *id = nullptr;
    ASSERT_EQ(FndListNext(z, &id), 0);
    EXPECT_EQ(kst::LoadLE32(id), 1u);
    EXPECT_EQ(FndListNext(z, &id), 1000);
}

// A bitmap of few records is kept as their sorted numbers and becomes a
// bitmap proper as it fills (past a sixty-fourth of the records here):
// every mix of the two forms combines, reads and deletes alike.
TEST_F(ListTest, SparseAndDenseBitmapsCombine) {
    ASSERT_EQ(XSetTableProperty(table_, kTablePropRecordNumbers, 1), 0);
    std::mt19937 rng(7);
    const std::pair<int, int> sizes[] = {{5, 12}, {12, 200}, {200, 12}, {200, 200}, {40, 40}, {0, 30}};
    for (auto [na, nb] : sizes) {
        SCOPED_TRACE(std::to_string(na) + " and " + std::to_string(nb));
        FoundSetList *a = Make(), *b = Make(), *c = Make(), *d = Make();
        ASSERT_TRUE(a && b && c && d);
        // Added out of order, with repeats, as several index ranges give them.
        std::set<uint32_t> sa = Fill(a, rng, na), sb = Fill(b, rng, nb);
        ASSERT_EQ(FndListUnion(c, a), 0);
        ASSERT_EQ(FndListUnion(d, b), 0);
        std::set<uint32_t> both, either = sa;
        std::set_intersection(sa.begin(), sa.end(), sb.begin(), sb.end(), std::inserter(both, both.end()));
        either.insert(sb.begin(), sb.end());
        ASSERT_EQ(FndListUnion(c, b), 0);
        EXPECT_EQ(Read(c), either);
        ASSERT_EQ(FndListIntersect(a, b), 0);
        EXPECT_EQ(Read(a), both);
        ASSERT_EQ(FndListIntersect(d, c), 0); // the other way round
        EXPECT_EQ(Read(d), sb);
        for (uint32_t v = 0; v <= 301; ++v)
            ASSERT_EQ(FndListTest(c, v), either.count(v) ? 1 : 0) << v;
        // Every second record deleted as it is read; the rest stay.
        ASSERT_EQ(FndListReset(c), 0);
        const uint8_t *id = nullptr;
        std::set<uint32_t> kept;
        bool drop = true;
        while (FndListNext(c, &id) == 0) {
            if (!drop)
                kept.insert(kst::LoadLE32(id));
            else
                ASSERT_EQ(FndListDeleteCurrent(c), 0);
            drop = !drop;
        }
        EXPECT_EQ(Read(c), kept);
        // Filling a list while it is read keeps its place.
        FoundSetList *e = Make();
        for (uint32_t v : {50u, 150u, 250u})
            Add(e, v);
        ASSERT_EQ(FndListReset(e), 0);
        ASSERT_EQ(FndListNext(e, &id), 0);
        ASSERT_EQ(kst::LoadLE32(id), 50u);
        std::set<uint32_t> all = {50, 150, 250};
        for (uint32_t v = 1; v <= 300; v += 3) {
            Add(e, v);
            all.insert(v);
        }
        ASSERT_EQ(FndListNext(e, &id), 0);
        EXPECT_EQ(kst::LoadLE32(id), 52u);
        EXPECT_EQ(Read(e), all);
    }
    // Beyond the table's highest record number: refused in either form.
    FoundSetList *f = Make();
    uint8_t far[4];
    kst::StoreLE32(far, 100000);
    EXPECT_NE(FndListAdd(f, far, 0, nullptr), 0);
}

int CountTempFiles() {
    int n = 0;
    if (DIR *d = opendir(testkit::TempDir().c_str())) {
        while (dirent *e = readdir(d))
            n += strncasecmp(e->d_name, "AID", 3) == 0 && strcasestr(e->d_name, ".tmp");
        closedir(d);
    }
    return n;
}

TEST_F(ListTest, JoinKeyListsAndTheTemporaryFile) {
    EXPECT_EQ(CountTempFiles(), 0);
    // Keyed by Name: one entry per distinct name.
    FoundSetList *names = Make(0, MakeFieldID(1, 2));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(FndListKind(names), 1);
    EXPECT_EQ(CountTempFiles(), 1);
    uint32_t size = 0;
    std::vector<uint8_t> rec(table_->recordSize);
    int32_t count = 1;
    ASSERT_EQ(XReadFirst(table_, 0, &count, static_cast<uint32_t>(rec.size()), rec.data()), 0);
    while (count == 1) {
        ASSERT_EQ(FndListAdd(names, rec.data(), 1, nullptr), 0);
        uint8_t rid[4];
        std::memcpy(rid, RecordBufferRecordId(rec.data(), table_->fieldCount), 4);
        ASSERT_EQ(XReadNext(table_, 0, nullptr, rid, &count, static_cast<uint32_t>(rec.size()), rec.data()), 0);
    }
    FndListCount(names, &size);
    EXPECT_EQ(size, 37u);
    // Keys come out in key order.
    ASSERT_EQ(FndListReset(names), 0);
    const uint8_t *key = nullptr;
    std::vector<std::string> seen;
    while (FndListNext(names, &key) == 0)
        seen.push_back(reinterpret_cast<const char *>(key + 1));
    EXPECT_EQ(seen.size(), 37u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // The largest join key the 1024-byte pages take is 503 bytes.
    TableHandle *wide = Create("wide", {Field("A", kFieldText, 501), Field("B", kFieldText, 502)});
    Attach(2, "wide", wide);
    FoundSetList *l = nullptr;
    EXPECT_EQ(FndListCreate(block_, 2, 0, MakeFieldID(2, 1), &l, join_), 0);
    FndListFree(l);
    EXPECT_EQ(FndListCreate(block_, 2, 0, MakeFieldID(2, 2), &l, join_), -27);
    EXPECT_EQ(l, nullptr);

    // Trim and close: the file is gone.
    EXPECT_EQ(FndTempIndexTrim(block_), 0);
    EXPECT_EQ(FndTempIndexClose(block_, static_cast<int32_t>(U32(228)), static_cast<int32_t>(U32(232)), 0), 0);
    slotOpen_ = false;
    EXPECT_EQ(CountTempFiles(), 0);
}

} // namespace

namespace {

// A damaged temporary index file gives an error, never a crash or a loop.
TEST_F(ListTest, DamagedTemporaryFileIsAnError) {
    ASSERT_EQ(XSetTableProperty(table_, kTablePropRecordNumbers, 0), 0);
    FoundSetList *l = Make();
    ASSERT_NE(l, nullptr);
    for (uint32_t v = 1; v <= 300; ++v)
        Add(l, v);
    ASSERT_EQ(Read(l).size(), 300u);
    const HANDLE file = HANDLE::FromValue(U32(220));
    std::vector<uint8_t> junk(4096);
    std::mt19937 rng(9);
    for (uint8_t &b : junk)
        b = static_cast<uint8_t>(rng());
    ASSERT_NE(SetFilePointer(file, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, junk.data(), static_cast<DWORD>(junk.size()), &done, nullptr));
    dcacheDrop(file); // the pages kept in memory give way to the damaged file
    int32_t r = FndListReset(l);
    const uint8_t *id = nullptr;
    for (int guard = 0; r == 0 && guard < 1000; ++guard)
        r = FndListNext(l, &id);
    EXPECT_LT(r, 0);
    FoundSetList *other = Make();
    Add(other, 5);
    EXPECT_LT(FndListIntersect(l, other), 0);
}

} // namespace

namespace {

// Batch lists read a driver selection in batches; the plug-in serves an
// index read as the selection of every record.
TEST_F(ListTest, BatchListsReadTheDriversSelection) {
    std::set<uint32_t> ids;
    for (uint32_t v = 301; v <= 3000; ++v)
        Insert(table_, {static_cast<int>(v), ("N" + std::to_string(v % 37)).c_str()});
    for (uint32_t v = 1; v <= 3000; ++v)
        ids.insert(v);
    const uint32_t byId = IndexOn(table_, 0);
    const uint32_t entry = 4 + 9; // record ID, then the number key
    for (int32_t keyMode : {0, 1}) {
        SCOPED_TRACE(keyMode);
        FoundSetList *l = Make(-2);
        ASSERT_EQ(FndListKind(l), 2);
        ASSERT_EQ(
            FndListSetBatch(l, reinterpret_cast<void *>(static_cast<intptr_t>(byId)), keyMode, keyMode ? 9 : entry), 0);
        ResetCalls(table_);
        ASSERT_EQ(FndListReset(l), 0);
        const uint8_t *e = nullptr;
        std::set<uint32_t> seen;
        double last = -1;
        int32_t r;
        while ((r = FndListNext(l, &e)) == 0) {
            const uint8_t *key = keyMode ? e : e + 4;
            double v;
            std::memcpy(&v, key + 1, 8);
            EXPECT_LT(last, v); // index order, each once
            last = v;
            seen.insert(keyMode ? static_cast<uint32_t>(v) : kst::LoadLE32(e));
        }
        EXPECT_EQ(r, 1000);
        EXPECT_EQ(seen, ids);
        EXPECT_GT(Calls(table_, kSlotSearchNextIdx), 1); // several batches
        EXPECT_EQ(FndListNext(l, &e), 1000);             // and the end stays the end
    }
    // An empty selection ends at once.
    TableHandle *empty = Create("empty", {Field("Id", kFieldNumber)});
    Attach(2, "empty", empty);
    const uint32_t none = IndexOn(empty, 0);
    FoundSetList *l = nullptr;
    ASSERT_EQ(FndListCreate(block_, 2, -2, 0, &l, join_), 0);
    lists_.push_back(l);
    ASSERT_EQ(FndListSetBatch(l, reinterpret_cast<void *>(static_cast<intptr_t>(none)), 0, entry), 0);
    ASSERT_EQ(FndListReset(l), 0);
    const uint8_t *e = nullptr;
    EXPECT_EQ(FndListNext(l, &e), 1000);
}

} // namespace
