// Finds answered from indexes (the bitmap strategy), as bitmaps and as index
// lists: each case against the records computed directly, the index marks
// of answered and unanswered parts, and the cases the index declines.
#include <functional>
#include <random>
#include <set>

#include "dataobj/tests/mem_tables.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find_index.h"
#include "zvsqry01/find_list.h"
#include "zvsqry01/sort.h"

using namespace memtest;

namespace {

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::set<uint32_t> *>(userData)->insert(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

struct Row {
    std::string name;
    int qty;
};

class IndexFindTest : public MemTest {
  protected:
    void SetUp() override {
        MemTest::SetUp();
        items_ =
            Create("items", {Field("Id", kFieldNumber), Field("Name", kFieldText, 12), Field("Qty", kFieldNumber)});
        ASSERT_NE(items_, nullptr);
        std::mt19937 rng(5);
        static const char *const kNames[] = {"apple", "apricot", "banana", "cherry", "date", "fig", "grape", ""};
        for (int i = 1; i <= 500; ++i) {
            Row r{kNames[rng() % 8], static_cast<int>(rng() % 100)};
            rows_.push_back(r);
            if (r.name.empty())
                Insert(items_, {i, Cell(), r.qty});
            else
                Insert(items_, {i, r.name.c_str(), r.qty});
        }
        Attach(1, "items", items_);
    }
    void TearDown() override {
        FndFree(block_);
        MemTest::TearDown();
    }
    std::set<uint32_t> Want(const std::function<bool(const Row &)> &pred) {
        std::set<uint32_t> s;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (pred(rows_[i]))
                s.insert(static_cast<uint32_t>(i + 1));
        return s;
    }
    std::set<uint32_t> Run(int32_t *strategy) {
        std::set<uint32_t> found;
        FindExecution *x = nullptr;
        int32_t sortHandle = 0;
        EXPECT_EQ(
            FndExecStart(&block_, &x, Collect, &found, 1, &sortHandle, nullptr, nullptr, nullptr, strategy, 1, join_),
            0);
        // A found set handed to the execution is read through FndExecMore
        // into the sort area; the scan filled it at once.
        int32_t n = 0;
        while (FndExecKind(x) == 1 && FndExecMore(x, nullptr, nullptr, &n, 0, nullptr, join_) == 0) {
        }
        FndResultFree(x);
        std::set<uint32_t> sorted;
        for (int32_t i = 1; i <= dsortCount(sortHandle); ++i) {
            uint8_t rid[4] = {};
            EXPECT_EQ(ReadSort(sortHandle, i, rid), 0);
            sorted.insert(kst::LoadLE32(rid));
        }
        EXPECT_EQ(sorted.size(), static_cast<size_t>(dsortCount(sortHandle)));
        EXPECT_TRUE(*strategy != 4 || sorted == found);
        CloseSort(sortHandle);
        dsortFree(sortHandle);
        return sorted;
    }

    TableHandle *items_ = nullptr;
    std::vector<Row> rows_;
    uint8_t *block_ = nullptr;
};

bool Begins(const std::string &s, const char *p) { return s.rfind(p, 0) == 0; }

TEST_F(IndexFindTest, CasesAgainstTheRecords) {
    struct Case {
        std::vector<CellText> cells; // requests of the column
        std::function<bool(const Row &)> want;
        int32_t strategy;
    };
    const std::vector<Case> cases = {
        {{{{2, "=50"}}}, [](const Row &r) { return r.qty == 50; }, 2},
        {{{{2, ">50"}}}, [](const Row &r) { return r.qty > 50; }, 2},
        {{{{2, ">=50 & <60"}}}, [](const Row &r) { return r.qty >= 50 && r.qty < 60; }, 2},
        {{{{2, "20..60"}}}, [](const Row &r) { return r.qty >= 20 && r.qty <= 60; }, 2},
        {{{{2, "<10; >90"}}}, [](const Row &r) { return r.qty < 10 || r.qty > 90; }, 2},
        {{{{2, ">5 & <3"}}}, [](const Row &) { return false; }, 2},
        {{{{2, ">=5 & >=7"}}}, [](const Row &r) { return r.qty >= 7; }, 2},
        {{{{2, "<>50"}}}, [](const Row &r) { return r.qty != 50; }, 4},
        {{{{1, "ap"}}}, [](const Row &r) { return Begins(r.name, "ap"); }, 2},
        {{{{1, "=fig"}}}, [](const Row &r) { return r.name == "fig"; }, 2},
        {{{{1, "ap; ch"}}}, [](const Row &r) { return Begins(r.name, "ap") || Begins(r.name, "ch"); }, 2},
        {{{{1, "=apricot & ap"}}}, [](const Row &r) { return r.name == "apricot"; }, 2},
        {{{{1, "=fig & ap"}}}, [](const Row &) { return false; }, 2},
        {{{{1, "b..d"}}}, [](const Row &r) { return r.name >= "b" && r.name <= "d"; }, 2},
        {{{{1, "ap"}, {2, ">50"}}}, [](const Row &r) { return Begins(r.name, "ap") && r.qty > 50; }, 2},
        {{{{1, "ap"}}, {{2, "<5"}}}, [](const Row &r) { return Begins(r.name, "ap") || r.qty < 5; }, 2},
        // A second request the index cannot answer: the scan does it all.
        {{{{1, "ap"}}, {{2, "<>5"}}}, [](const Row &r) { return Begins(r.name, "ap") || r.qty != 5; }, 4},
    };
    for (bool bitmap : {true, false}) {
        ASSERT_EQ(XSetTableProperty(items_, kTablePropRecordNumbers, bitmap ? 1 : 0), 0);
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::string(bitmap ? "bitmap, case " : "index list, case ") + std::to_string(i));
            FndFree(block_);
            block_ = FndAlloc(static_cast<int32_t>(cases[i].cells.size()), 1);
            Column(&block_, 1, cases[i].cells);
            ResetCalls(items_);
            int32_t strategy = -1;
            const std::set<uint32_t> want = Want(cases[i].want);
            EXPECT_EQ(Run(&strategy), want);
            // Index lists are not worth it for one field of one range: the
            // direct index scan walks that range instead.
            const std::set<size_t> oneRange = {0, 1, 2, 3, 6, 8, 9, 11, 13};
            EXPECT_EQ(strategy, !bitmap && oneRange.count(i) ? 3 : cases[i].strategy);
            // Empty ranges need no scan at all.
            EXPECT_EQ(Calls(items_, kSlotSearchIdx) > 0, (strategy == 2 || strategy == 3) && !want.empty());
        }
    }
}

TEST_F(IndexFindTest, MarksAndDeclines) {
    ASSERT_EQ(XSetTableProperty(items_, kTablePropRecordNumbers, 1), 0);
    block_ = FndAlloc(1, 1);
    Column(&block_, 1, {{{2, ">=5 & >=7"}}});
    int32_t single = 0;
    EXPECT_EQ(FndIdxCountFields(block_, 0, 0, &single, 1, join_), 1);
    EXPECT_EQ(single, 1);
    FoundSetList *list = nullptr;
    int32_t recheck = -1;
    ASSERT_EQ(FndIdxBuildList(block_, 0, &recheck, &list, nullptr, 0, 1, join_), 0);
    EXPECT_EQ(recheck, 0);
    // Both parts are marked answered (the field was scanned); the weaker
    // bound was checked on each entry.
    EXPECT_EQ(block_[276 + 8 + 2], 255);
    EXPECT_EQ(block_[276 + 32 + 8 + 2], 255);
    uint32_t n = 0;
    FndListCount(list, &n);
    EXPECT_EQ(n, Want([](const Row &r) { return r.qty >= 7; }).size());
    FndListFree(list);

    // A criterion reading another table's field stops the index.
    TableHandle *other = Create("other", {Field("Limit", kFieldNumber)});
    Attach(2, "other", other);
    FndFree(block_);
    block_ = FndAlloc(1, 2);
    char name[64];
    int32_t size = sizeof name;
    JoinResolver r{join_, 1, 0};
    ASSERT_EQ(JoinFieldExprName(MakeFieldID(2, 1), &size, name, &r), 0);
    const std::string text = std::string(">?=") + name;
    int32_t first = -1;
    if (FndParse(text.c_str(), &block_, 1, 2, &first, join_) == 0) {
        ASSERT_EQ(FndAddTblPtr(&block_, 0, 1, first), 0);
        EXPECT_EQ(FndIdxCountFields(block_, 0, 0, &single, 1, join_), kFndIdxOtherTable);
    }
}

} // namespace

namespace {

// List mode: the found set comes back as a list; records that fail the
// second test against the whole find are gone from it and from its count.
TEST_F(IndexFindTest, ListModeDropsRecordsThatFailTheRecheck) {
    ASSERT_EQ(XSetTableProperty(items_, kTablePropRecordNumbers, 1), 0);
    block_ = FndAlloc(1, 1);
    Column(&block_, 1, {{{1, "ap"}, {2, "<>50 & <>51"}}});
    FoundSetList *list = nullptr;
    ASSERT_EQ(FndIdxBitmapStart(block_, block_ + 276, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, &list, 0,
                                1, join_),
              0);
    ASSERT_NE(list, nullptr);
    const auto want = Want([](const Row &r) { return Begins(r.name, "ap") && r.qty != 50 && r.qty != 51; });
    ASSERT_LT(want.size(), Want([](const Row &r) { return Begins(r.name, "ap"); }).size()); // some fail the recheck
    uint32_t n = 0;
    FndListCount(list, &n);
    EXPECT_EQ(n, want.size());
    ASSERT_EQ(FndListReset(list), 0);
    std::set<uint32_t> got;
    const uint8_t *id = nullptr;
    while (FndListNext(list, &id) == 0)
        got.insert(kst::LoadLE32(id));
    EXPECT_EQ(got, want);
    FndListFree(list);
}

} // namespace

namespace {

int32_t CollectInOrder(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::vector<uint32_t> *>(userData)->push_back(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

TEST_F(IndexFindTest, DenseBitmapsSortedByAnIndexedFieldAreReadInIndexOrder) {
    ASSERT_EQ(XSetTableProperty(items_, kTablePropRecordNumbers, 1), 0);
    IndexOn(items_, 2);
    KeyExpression *byQty = JoinKey("Qty", 1);
    struct Case {
        const char *criteria;
        std::function<bool(const Row &)> want;
        int32_t kind; // 3: read later in index order; 0: sorted at once
    } cases[] = {
        {"<50", [](const Row &r) { return r.qty < 50; }, 3},
        {"=7", [](const Row &r) { return r.qty == 7; }, 0}, // a few records in 500: sorted
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.criteria);
        FndFree(block_);
        block_ = FndAlloc(1, 1);
        Column(&block_, 1, {{{2, c.criteria}}});
        ResetCalls(items_);
        FindExecution *x = nullptr;
        int32_t area = 0, strategy = -1;
        std::vector<uint32_t> order;
        ASSERT_EQ(
            FndExecStart(&block_, &x, CollectInOrder, &order, 1, &area, byQty, nullptr, nullptr, &strategy, 1, join_),
            0);
        EXPECT_EQ(strategy, 2);
        EXPECT_EQ(FndExecKind(x), c.kind);
        int32_t n = 0;
        while (FndExecMore(x, CollectInOrder, &order, &n, 0, nullptr, join_) == 0) {
        }
        FndResultFree(x);
        std::vector<uint32_t> sorted;
        for (int32_t i = 1; i <= dsortCount(area); ++i) {
            uint8_t rid[4] = {};
            ASSERT_EQ(ReadSort(area, i, rid), 0);
            sorted.push_back(kst::LoadLE32(rid));
        }
        EXPECT_EQ(std::set<uint32_t>(sorted.begin(), sorted.end()), Want(c.want));
        EXPECT_EQ(sorted.size(), Want(c.want).size());
        for (size_t i = 1; i < sorted.size(); ++i)
            EXPECT_LE(rows_[sorted[i - 1] - 1].qty, rows_[sorted[i] - 1].qty);
        // The driver's read cache was on only while the strategy ran.
        EXPECT_EQ(Calls(items_, kSlotReadCache), 1);
        EXPECT_EQ(Calls(items_, kSlotCloseCache), 1);
        CloseSort(area);
        dsortFree(area);
    }
    exprDelS(byQty);
}

TEST_F(IndexFindTest, DenseBitmapsWithALongerSortKeySortEachRunHere) {
    ASSERT_EQ(XSetTableProperty(items_, kTablePropRecordNumbers, 1), 0);
    IndexOn(items_, 2);
    // By quantity (the index), then by name descending within a quantity.
    KeyExpression *key = JoinKey("Qty", 1), *byName = JoinKey("Name", 1);
    const uint8_t *code = nullptr;
    int32_t length = 0, type = 0, size = 0, direction = 0;
    ASSERT_EQ(exprPartS(byName, 0, &code, &length, &type, &size, &direction), 0);
    ASSERT_EQ(exprAddS(code, length, type, size, 0, &key), 0);
    exprDelS(byName);
    block_ = FndAlloc(1, 1);
    Column(&block_, 1, {{{2, "<60"}}});
    FindExecution *x = nullptr;
    int32_t area = 0, strategy = -1;
    std::vector<uint32_t> order;
    ASSERT_EQ(FndExecStart(&block_, &x, CollectInOrder, &order, 1, &area, key, nullptr, nullptr, &strategy, 1, join_),
              0);
    EXPECT_EQ(strategy, 2);
    EXPECT_EQ(FndExecKind(x), 4);
    int32_t n = 0;
    while (FndExecMore(x, CollectInOrder, &order, &n, 0, nullptr, join_) == 0) {
    }
    FndResultFree(x);
    EXPECT_EQ(std::set<uint32_t>(order.begin(), order.end()), Want([](const Row &r) { return r.qty < 60; }));
    for (size_t i = 1; i < order.size(); ++i) {
        const Row &a = rows_[order[i - 1] - 1], &b = rows_[order[i] - 1];
        EXPECT_TRUE(a.qty < b.qty || (a.qty == b.qty && a.name >= b.name)) << i;
    }
    EXPECT_EQ(dsortCount(area), static_cast<int32_t>(order.size()));
    CloseSort(area);
    dsortFree(area);
    exprDelS(key);
}

} // namespace
