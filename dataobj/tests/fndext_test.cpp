// Finds the driver evaluates (driver-side queries over the memory tables'
// extended-query entries) and sorts without a find: executions that read a
// driver selection or an index in order, grouping, the local sort of a
// selection the driver cannot join, the fall-backs, and the release of every
// selection.
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "dataobj/tests/mem_tables.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/sort.h"

using namespace memtest;

namespace {

constexpr int32_t kPropNoJoin = 1003;
constexpr int32_t kPropExtFail = 1004;
constexpr int32_t kPropSelections = 3000;

int32_t g_cancelCalls = 0, g_cancelAt = 0;
int32_t Cancel(int32_t) {
    ++g_cancelCalls;
    return g_cancelAt && g_cancelCalls >= g_cancelAt;
}

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::vector<uint32_t> *>(userData)->push_back(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

struct Item {
    std::string name;
    int qty;
};

// Items(Id, Name, Qty) with 300 records; Id = record number.
class ExtTest : public MemTest {
  protected:
    void SetUp() override {
        g_cancelCalls = g_cancelAt = 0;
        host_.progressStep = Cancel;
        MemTest::SetUp();
        items_ =
            Create("items", {Field("Id", kFieldNumber), Field("Name", kFieldText, 12), Field("Qty", kFieldNumber)});
        ASSERT_NE(items_, nullptr);
        std::mt19937 rng(17);
        static const char *const kNames[] = {"apple", "banana", "cherry", "date", "fig"};
        for (int i = 1; i <= 300; ++i) {
            rows_.push_back({kNames[rng() % 5], static_cast<int>(rng() % 100)});
            Insert(items_, {i, rows_.back().name.c_str(), rows_.back().qty});
        }
        Attach(1, "items", items_);
        ASSERT_EQ(XSetTableProperty(items_, kTablePropDriverQueries, 1), 0);
    }
    void TearDown() override {
        FndResultFree(exec_);
        FndFree(block_);
        if (area_) {
            CloseSort(area_);
            dsortFree(area_);
        }
        for (KeyExpression *k : keys_)
            exprDelS(k);
        MemTest::TearDown();
    }
    int32_t Selections() {
        int32_t n = -1;
        EXPECT_EQ(XGetTableProperty(items_, kPropSelections, &n), 0);
        return n;
    }
    KeyExpression *Key(const char *text, int32_t direction = 1) {
        KeyExpression *k = JoinKey(text, 1);
        if (direction == 0) {
            const uint8_t *code = nullptr;
            int32_t length = 0, type = 0, size = 0, dir = 0;
            EXPECT_EQ(exprPartS(k, 0, &code, &length, &type, &size, &dir), 0);
            KeyExpression *d = nullptr;
            EXPECT_EQ(exprCreateS(&d), 0);
            EXPECT_EQ(exprAddS(code, length, type, size, 0, &d), 0);
            exprDelS(k);
            k = d;
        }
        keys_.push_back(k);
        return k;
    }
    int32_t Start(const KeyExpression *sortKey, const KeyExpression *grouping = nullptr, int32_t *strategy = nullptr) {
        FndResultFree(exec_);
        exec_ = nullptr;
        if (area_) {
            CloseSort(area_);
            dsortFree(area_);
            area_ = 0;
        }
        return FndExecStart(block_ ? &block_ : nullptr, &exec_, nullptr, nullptr, 1, &area_, sortKey, grouping, nullptr,
                            strategy, 1, join_);
    }
    // Fetches until the end, count records per call into a buffer (0: the
    // execution's own batches); the records in the order fetched.
    std::vector<uint32_t> Drain(int32_t count) {
        std::vector<uint32_t> order;
        std::vector<uint8_t> buffer(4096);
        for (int calls = 0; calls < 10000; ++calls) {
            int32_t n = count;
            const int32_t rc =
                FndExecMore(exec_, Collect, &order, &n, count ? 4096 : 0, count ? buffer.data() : nullptr, join_);
            EXPECT_LE(n, count);
            if (rc != 0) {
                EXPECT_EQ(rc, 1000);
                break;
            }
        }
        return order;
    }
    std::vector<uint32_t> Sorted() {
        std::vector<uint32_t> out;
        for (int32_t i = 1; i <= dsortCount(area_); ++i) {
            uint8_t rid[4] = {};
            EXPECT_EQ(ReadSort(area_, i, rid), 0);
            out.push_back(kst::LoadLE32(rid));
        }
        return out;
    }
    void ExpectByQty(const std::vector<uint32_t> &order, bool ascending) {
        for (size_t i = 1; i < order.size(); ++i) {
            const int a = rows_[order[i - 1] - 1].qty, b = rows_[order[i] - 1].qty;
            EXPECT_TRUE(ascending ? a <= b : a >= b) << i;
        }
    }

    TableHandle *items_ = nullptr;
    std::vector<Item> rows_;
    uint8_t *block_ = nullptr;
    FindExecution *exec_ = nullptr;
    int32_t area_ = 0;
    std::vector<KeyExpression *> keys_;
};

TEST_F(ExtTest, TheDriverEvaluatesTheFind) {
    // Qty >= 50, or the name banana; sorted by quantity on the driver.
    std::set<uint32_t> want;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].qty >= 50 || rows_[i].name == "banana")
            want.insert(static_cast<uint32_t>(i + 1));
    for (int32_t count : {7, 0}) {
        SCOPED_TRACE(count ? "whole records" : "entries");
        FndFree(block_);
        block_ = FndAlloc(2, 1);
        Column(&block_, 1, {{{2, ">=50"}}, {{1, "=banana"}}});
        int32_t strategy = -1;
        ASSERT_EQ(Start(Key("Qty"), nullptr, &strategy), 0);
        EXPECT_EQ(strategy, 0);
        EXPECT_EQ(FndExecKind(exec_), 3);
        int32_t n = 0;
        ASSERT_EQ(FndExecCount(nullptr, exec_, &n), 0);
        EXPECT_EQ(n, static_cast<int32_t>(want.size()));
        EXPECT_EQ(dsortCount(area_), 0);
        EXPECT_EQ(Selections(), 1);
        const std::vector<uint32_t> order = Drain(count);
        EXPECT_EQ(std::set<uint32_t>(order.begin(), order.end()), want);
        EXPECT_EQ(order.size(), want.size());
        EXPECT_EQ(Sorted(), order);
        ExpectByQty(order, true);
        EXPECT_EQ(Selections(), 0); // released at the end
    }
    // An expression find goes to the driver too.
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Qty < 10", 1, 0, &rec), 0);
    FndFree(block_);
    block_ = FndAllocExpr(rec->code, rec->codeLength, nullptr);
    FreeCompiledExpression(rec);
    int32_t strategy = -1;
    ASSERT_EQ(Start(nullptr, nullptr, &strategy), 0);
    EXPECT_EQ(strategy, 0);
    const std::vector<uint32_t> low = Drain(0);
    EXPECT_EQ(low.size(),
              static_cast<size_t>(std::count_if(rows_.begin(), rows_.end(), [](const Item &r) { return r.qty < 10; })));
    for (uint32_t id : low)
        EXPECT_LT(rows_[id - 1].qty, 10);
}

TEST_F(ExtTest, GroupingGivesRecordIdsWithoutACount) {
    block_ = FndAlloc(1, 1);
    Column(&block_, 1, {{{2, ">=50"}}});
    int32_t strategy = -1;
    ASSERT_EQ(Start(nullptr, Key("Name"), &strategy), 0);
    EXPECT_EQ(strategy, 0);
    int32_t n = 0;
    ASSERT_EQ(FndExecCount(nullptr, exec_, &n), 0);
    EXPECT_EQ(n, -1);
    // Record IDs straight into the buffer, three at a time.
    std::vector<uint32_t> ids;
    uint8_t buffer[64];
    for (;;) {
        int32_t count = 3;
        const int32_t rc = FndExecMore(exec_, nullptr, nullptr, &count, sizeof buffer, buffer, join_);
        if (rc != 0) {
            EXPECT_EQ(rc, 1000);
            break;
        }
        ASSERT_GE(count, 1);
        ASSERT_LE(count, 3);
        for (int32_t i = 0; i < count; ++i)
            ids.push_back(kst::LoadLE32(buffer + 4 * i));
    }
    // One record of each name among those found: the first.
    std::map<std::string, uint32_t> first;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].qty >= 50)
            first.emplace(rows_[i].name, static_cast<uint32_t>(i + 1));
    std::set<uint32_t> want;
    for (const auto &f : first)
        want.insert(f.second);
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()), want);
    EXPECT_EQ(ids.size(), want.size());
    EXPECT_EQ(Selections(), 0);
}

TEST_F(ExtTest, FailedDriverQueriesFallBackAndReleaseTheSelection) {
    struct Case {
        int32_t offered, fail;
        int32_t creates;
    } cases[] = {{0, 0, 0}, {1, 1, 1}};
    std::set<uint32_t> want;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].qty < 20)
            want.insert(static_cast<uint32_t>(i + 1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offered);
        ASSERT_EQ(XSetTableProperty(items_, kTablePropDriverQueries, c.offered), 0);
        ASSERT_EQ(XSetTableProperty(items_, kPropExtFail, c.fail), 0);
        ResetCalls(items_);
        FndFree(block_);
        block_ = FndAlloc(1, 1);
        Column(&block_, 1, {{{2, "<20"}}});
        int32_t strategy = -1;
        ASSERT_EQ(Start(nullptr, nullptr, &strategy), 0);
        EXPECT_NE(strategy, 0);
        EXPECT_EQ(Calls(items_, kSlotExtCreate), c.creates);
        EXPECT_EQ(Selections(), 0);
        std::vector<uint32_t> order = Drain(0);
        for (uint32_t id : Sorted())
            order.push_back(id);
        EXPECT_EQ(std::set<uint32_t>(order.begin(), order.end()), want);
    }
    // With grouping, a failed driver query is final.
    ASSERT_EQ(Start(nullptr, Key("Name")), kDbNotAvailable);
    EXPECT_EQ(exec_, nullptr);
    EXPECT_EQ(Selections(), 0);
}

TEST_F(ExtTest, ASortAcrossAJoinTheDriverCannotMakeIsDoneHere) {
    TableHandle *orders = Create("orders", {Field("ItemId", kFieldNumber), Field("Shop", kFieldText, 10)});
    std::mt19937 rng(3);
    static const char *const kShops[] = {"north", "south", "east", "west"};
    std::map<int, std::string> firstShop; // the first order of each item
    for (int i = 0; i < 400; ++i) {
        const int item = 1 + static_cast<int>(rng() % 320);
        const char *shop = kShops[rng() % 4];
        Insert(orders, {item, shop});
        firstShop.emplace(item, shop);
    }
    const uint32_t index = IndexOn(orders, 0);
    Attach(2, "orders", orders);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 1), 0, index), nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    char shop[80];
    int32_t size = sizeof shop;
    JoinResolver r{join_, 1, 0};
    ASSERT_EQ(JoinFieldExprName(MakeFieldID(2, 2), &size, shop, &r), 0);
    KeyExpression *byShop = Key(shop);
    std::set<uint32_t> want;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].qty >= 60)
            want.insert(static_cast<uint32_t>(i + 1));
    struct Case {
        int32_t noJoin;
        int32_t kind, joins;
    } cases[] = {{1, 0, 0}, {0, 3, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.noJoin);
        ASSERT_EQ(XSetTableProperty(orders, kPropNoJoin, c.noJoin), 0);
        ResetCalls(items_);
        FndFree(block_);
        block_ = FndAlloc(1, 1);
        Column(&block_, 1, {{{2, ">=60"}}});
        int32_t strategy = -1;
        ASSERT_EQ(Start(byShop, nullptr, &strategy), 0);
        EXPECT_EQ(strategy, 0);
        EXPECT_EQ(FndExecKind(exec_), c.kind);
        EXPECT_EQ(Calls(items_, kSlotExtAddJoin), c.joins);
        std::vector<uint32_t> order = Drain(0);
        if (c.kind == 0)
            order = Sorted();
        EXPECT_EQ(Selections(), 0);
        EXPECT_EQ(std::set<uint32_t>(order.begin(), order.end()), want);
        EXPECT_EQ(order.size(), want.size());
        // By the first order's shop; items without orders (blank) first.
        for (size_t i = 1; i < order.size(); ++i) {
            const auto a = firstShop.find(static_cast<int>(order[i - 1]));
            const auto b = firstShop.find(static_cast<int>(order[i]));
            EXPECT_LE(a == firstShop.end() ? "" : a->second, b == firstShop.end() ? "" : b->second) << i;
        }
    }
}

TEST_F(ExtTest, ASortWithoutAFindReadsTheIndexInOrder) {
    ASSERT_EQ(XSetTableProperty(items_, kTablePropDriverQueries, 0), 0);
    IndexOn(items_, 2);
    for (int32_t direction : {1, 0}) {
        for (int32_t count : {0, 11}) {
            SCOPED_TRACE(direction * 10 + count);
            ResetCalls(items_);
            int32_t strategy = -1;
            ASSERT_EQ(Start(Key("Qty", direction), nullptr, &strategy), 0);
            EXPECT_EQ(strategy, 1);
            EXPECT_EQ(FndExecKind(exec_), 3);
            EXPECT_EQ(Calls(items_, kSlotReadFirst) + Calls(items_, kSlotSearch) + Calls(items_, kSlotSearchIdx), 0);
            int32_t n = 0;
            ASSERT_EQ(FndExecCount(nullptr, exec_, &n), 0);
            EXPECT_EQ(n, 300);
            const std::vector<uint32_t> order = Drain(count);
            EXPECT_EQ(order.size(), 300u);
            EXPECT_EQ(std::set<uint32_t>(order.begin(), order.end()).size(), 300u);
            ExpectByQty(order, direction != 0);
            EXPECT_EQ(Sorted(), order);
        }
    }
    // Without an index every record is read into the sort at once, with the
    // driver's read cache on only meanwhile; a cancel ends it.
    ASSERT_EQ(XSetTableProperty(items_, kPropNoIndex, 1), 0);
    ResetCalls(items_);
    ASSERT_EQ(Start(Key("Name")), 0);
    EXPECT_EQ(FndExecKind(exec_), 0);
    const std::vector<uint32_t> byName = Sorted();
    ASSERT_EQ(byName.size(), 300u);
    for (size_t i = 1; i < byName.size(); ++i)
        EXPECT_LE(rows_[byName[i - 1] - 1].name, rows_[byName[i] - 1].name);
    EXPECT_EQ(Calls(items_, kSlotReadCache), 1);
    EXPECT_EQ(Calls(items_, kSlotCloseCache), 1);
    g_cancelAt = 2;
    EXPECT_EQ(Start(Key("Name")), kDbDeclined);
    EXPECT_EQ(exec_, nullptr);
    EXPECT_EQ(Calls(items_, kSlotCloseCache), 2);
}

TEST_F(ExtTest, ALongerSortKeySortsEachRunOfTheIndexHere) {
    ASSERT_EQ(XSetTableProperty(items_, kTablePropDriverQueries, 0), 0);
    IndexOn(items_, 1);
    // By name (the index), then quantity descending (sorted here, run by run).
    KeyExpression *key = Key("Name");
    KeyExpression *byQty = Key("Qty", 0);
    const uint8_t *code = nullptr;
    int32_t length = 0, type = 0, size = 0, direction = 0;
    ASSERT_EQ(exprPartS(byQty, 0, &code, &length, &type, &size, &direction), 0);
    ASSERT_EQ(exprAddS(code, length, type, size, direction, &keys_.front()), 0);
    key = keys_.front();
    ResetCalls(items_);
    int32_t strategy = -1;
    ASSERT_EQ(Start(key, nullptr, &strategy), 0);
    EXPECT_EQ(strategy, 1);
    EXPECT_EQ(FndExecKind(exec_), 4);
    EXPECT_EQ(Calls(items_, kSlotReadRecord), 0);
    const std::vector<uint32_t> order = Drain(0);
    ASSERT_EQ(order.size(), 300u);
    EXPECT_EQ(std::set<uint32_t>(order.begin(), order.end()).size(), 300u);
    for (size_t i = 1; i < order.size(); ++i) {
        const Item &a = rows_[order[i - 1] - 1], &b = rows_[order[i] - 1];
        EXPECT_TRUE(a.name < b.name || (a.name == b.name && a.qty >= b.qty)) << i;
    }
    EXPECT_EQ(Sorted(), order);
}

} // namespace
