// Multi-table finds through the join tree: found sets joined table by
// table (by index lists, bitmaps, or driver selections joined on the
// driver) against brute force, requests united, blank link values, a
// missing link index, link keys too long for the temporary index, and a
// join tree deeper than the driver's join pairs.
#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "dataobj/tests/mem_tables.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/sort.h"

using namespace memtest;

namespace {

constexpr int32_t kPropSelections = 3000;

int32_t g_cancelAt = 0, g_cancelCalls = 0;
int32_t Cancel(int32_t) { return g_cancelAt && ++g_cancelCalls >= g_cancelAt; }

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::vector<uint32_t> *>(userData)->push_back(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

class JoinFindTest : public MemTest {
  protected:
    void TearDown() override {
        FndResultFree(exec_);
        FndFree(block_);
        for (KeyExpression *k : keys_)
            exprDelS(k);
        MemTest::TearDown();
    }
    // Runs the find; the found records in the order they came.
    std::vector<uint32_t> Run(int32_t *result, int32_t *strategy, const KeyExpression *sortKey = nullptr) {
        std::vector<uint32_t> found;
        FndResultFree(exec_);
        exec_ = nullptr;
        int32_t area = 0;
        *result =
            FndExecStart(&block_, &exec_, Collect, &found, 1, &area, sortKey, nullptr, nullptr, strategy, 1, join_);
        if (*result != 0)
            return {};
        int32_t n = 0;
        while (FndExecMore(exec_, Collect, &found, &n, 0, nullptr, join_) == 0) {
        }
        std::vector<uint32_t> sorted;
        for (int32_t i = 1; i <= dsortCount(area); ++i) {
            uint8_t rid[4] = {};
            EXPECT_EQ(ReadSort(area, i, rid), 0);
            sorted.push_back(kst::LoadLE32(rid));
        }
        EXPECT_EQ(sorted.size(), found.size());
        CloseSort(area);
        dsortFree(area);
        return sorted;
    }
    uint8_t *block_ = nullptr;
    FindExecution *exec_ = nullptr;
    std::vector<KeyExpression *> keys_;
};

// Items(Id, Name, Qty) <- Orders(ItemId, Shop) <- Shops(Name, Region).
class ShopTreeTest : public JoinFindTest {
  protected:
    void SetUp() override {
        g_cancelAt = g_cancelCalls = 0;
        host_.progressStep = Cancel;
        MemTest::SetUp();
        items_ =
            Create("items", {Field("Id", kFieldNumber), Field("Name", kFieldText, 12), Field("Qty", kFieldNumber)});
        orders_ = Create("orders", {Field("ItemId", kFieldNumber), Field("Shop", kFieldText, 10)});
        shops_ = Create("shops", {Field("Name", kFieldText, 10), Field("Region", kFieldText, 10)});
        std::mt19937 rng(29);
        static const char *const kNames[] = {"apple", "banana", "cherry", "date", "fig"};
        for (int i = 1; i <= 200; ++i) {
            items_rows_.push_back({kNames[rng() % 5], static_cast<int>(rng() % 100)});
            Insert(items_, {i, items_rows_.back().first.c_str(), items_rows_.back().second});
        }
        static const char *const kShops[] = {"north", "south", "east", "west", ""};
        for (int i = 0; i < 400; ++i) {
            const int item = 1 + static_cast<int>(rng() % 220);
            const char *shop = kShops[rng() % 5];
            orders_rows_.push_back({item, shop});
            if (*shop)
                Insert(orders_, {item, shop});
            else
                Insert(orders_, {item, Cell()});
        }
        for (const auto &[name, region] : regions_)
            Insert(shops_, {name.c_str(), region.c_str()});
        Insert(shops_, {Cell(), "east"}); // a shop without a name joins nothing
        const uint32_t itemsById = IndexOn(items_, 0), ordersByItem = IndexOn(orders_, 0);
        const uint32_t ordersByShop = IndexOn(orders_, 1), shopsByName = IndexOn(shops_, 0);
        Attach(1, "items", items_);
        Attach(2, "orders", orders_);
        Attach(3, "shops", shops_);
        ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 1), itemsById, ordersByItem), nullptr);
        ASSERT_NE(JoinAddLink(join_, MakeFieldID(2, 2), MakeFieldID(3, 1), ordersByShop, shopsByName), nullptr);
        ASSERT_EQ(JoinBuildPathTable(join_), 0);
    }
    void Tables(int32_t queries, int32_t numbered) {
        for (TableHandle *t : {items_, orders_, shops_}) {
            ASSERT_EQ(XSetTableProperty(t, kTablePropDriverQueries, queries), 0);
            ASSERT_EQ(XSetTableProperty(t, kTablePropRecordNumbers, numbered), 0);
        }
    }
    // Request 0: Qty > 40 and an order from a shop of region east;
    // request 1: an order from the shop north.
    void Criteria() {
        FndFree(block_);
        block_ = FndAlloc(2, 3);
        Column(&block_, 1, {{{2, ">40"}}, {}});
        Column(&block_, 2, {{}, {{1, "=north"}}});
        Column(&block_, 3, {{{1, "=east"}}, {}});
    }
    std::set<uint32_t> Want() {
        std::set<uint32_t> want;
        for (size_t i = 0; i < items_rows_.size(); ++i) {
            const int id = static_cast<int>(i + 1);
            bool east = false, north = false;
            for (const auto &[item, shop] : orders_rows_) {
                if (item != id || shop.empty())
                    continue;
                east = east || regions_.at(shop) == "east";
                north = north || shop == "north";
            }
            if ((items_rows_[i].second > 40 && east) || north)
                want.insert(static_cast<uint32_t>(id));
        }
        return want;
    }

    TableHandle *items_ = nullptr, *orders_ = nullptr, *shops_ = nullptr;
    std::vector<std::pair<std::string, int>> items_rows_;
    std::vector<std::pair<int, std::string>> orders_rows_;
    const std::map<std::string, std::string> regions_{
        {"north", "east"}, {"south", "west"}, {"east", "east"}, {"west", "west"}};
};

TEST_F(ShopTreeTest, TheJoinTreeFindsWhatBruteForceFinds) {
    const std::set<uint32_t> want = Want();
    ASSERT_FALSE(want.empty());
    struct Mode {
        const char *name;
        int32_t queries, numbered;
    } modes[] = {{"index lists", 0, 0}, {"bitmaps", 0, 1}, {"driver", 1, 0}};
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.name);
        Tables(m.queries, m.numbered);
        ResetCalls(items_);
        Criteria();
        int32_t rc = -1, strategy = -1;
        const std::vector<uint32_t> found = Run(&rc, &strategy);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(strategy, 5);
        EXPECT_EQ(std::set<uint32_t>(found.begin(), found.end()), want);
        EXPECT_EQ(found.size(), want.size());
        int32_t live = -1;
        ASSERT_EQ(XGetTableProperty(items_, kPropSelections, &live), 0);
        EXPECT_EQ(live, 0);
        // On the driver, each pair of tables is joined once for both requests.
        EXPECT_EQ(Calls(items_, kSlotExtAddJoin), m.queries ? 2 : 0);
        EXPECT_EQ(Calls(items_, kSlotExtCombine) > 0, m.queries != 0);
    }
    // Sorted by name, here and on the driver.
    char name[80];
    int32_t size = sizeof name;
    JoinResolver resolver{join_, 1, 0};
    ASSERT_EQ(JoinFieldExprName(MakeFieldID(1, 2), &size, name, &resolver), 0);
    KeyExpression *byName = JoinKey(name, 1);
    keys_.push_back(byName);
    for (int32_t queries : {0, 1}) {
        Tables(queries, 0);
        Criteria();
        int32_t rc = -1, strategy = -1;
        const std::vector<uint32_t> found = Run(&rc, &strategy, byName);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(std::set<uint32_t>(found.begin(), found.end()), want);
        for (size_t i = 1; i < found.size(); ++i)
            EXPECT_LE(items_rows_[found[i - 1] - 1].first, items_rows_[found[i] - 1].first);
    }
}

TEST_F(ShopTreeTest, SortedByAFieldOfTheJoinedTable) {
    // By the shop of each item's first order: on the driver, which joins the
    // orders for it, or here.
    char shop[80];
    int32_t size = sizeof shop;
    JoinResolver resolver{join_, 1, 0};
    ASSERT_EQ(JoinFieldExprName(MakeFieldID(2, 2), &size, shop, &resolver), 0);
    KeyExpression *byShop = JoinKey(shop, 1);
    keys_.push_back(byShop);
    std::map<int, std::string> firstShop;
    for (const auto &[item, name] : orders_rows_)
        firstShop.emplace(item, name);
    const std::set<uint32_t> want = Want();
    for (int32_t queries : {0, 1}) {
        SCOPED_TRACE(queries);
        Tables(queries, 0);
        Criteria();
        ResetCalls(items_);
        int32_t rc = -1, strategy = -1;
        const std::vector<uint32_t> found = Run(&rc, &strategy, byShop);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(strategy, 5);
        // The driver's order is read as it stands: no record read to sort.
        if (queries) {
            EXPECT_EQ(Calls(items_, kSlotSearch) + Calls(items_, kSlotReadRecord), 0);
        }
        EXPECT_EQ(std::set<uint32_t>(found.begin(), found.end()), want);
        for (size_t i = 1; i < found.size(); ++i)
            EXPECT_LE(firstShop[static_cast<int>(found[i - 1])], firstShop[static_cast<int>(found[i])]) << i;
    }
}

TEST_F(ShopTreeTest, ACancelEndsTheFindAndReleasesEverything) {
    // Joined here (a driver evaluating the whole tree is not asked).
    for (int32_t numbered : {0, 1}) {
        SCOPED_TRACE(numbered);
        Tables(0, numbered);
        Criteria();
        g_cancelCalls = 0;
        g_cancelAt = 3;
        int32_t rc = 0, strategy = -1;
        Run(&rc, &strategy);
        EXPECT_EQ(rc, kDbDeclined);
        EXPECT_EQ(exec_, nullptr);
        int32_t live = -1;
        ASSERT_EQ(XGetTableProperty(items_, kPropSelections, &live), 0);
        EXPECT_EQ(live, 0);
        // Both temporary index files are closed.
        EXPECT_EQ(kst::LoadLE32(block_ + 220), 0u);
        EXPECT_EQ(kst::LoadLE32(block_ + 224), 0u);
    }
}

TEST_F(ShopTreeTest, AParentWithoutALinkIndexFails) {
    Tables(0, 0);
    Criteria();
    JoinLinkEndBetween(join_, 1, 2)->index = 0;
    JoinGetLinkBetween(join_, 1, 2)->ends[0].index = 0;
    int32_t rc = 0, strategy = -1;
    Run(&rc, &strategy);
    EXPECT_EQ(rc, kFndNoLinkIndex);
    EXPECT_EQ(exec_, nullptr);
}

TEST_F(JoinFindTest, LongLinkKeysAreScanned) {
    // A link value of 600 characters does not fit the temporary index.
    TableHandle *a = Create("a", {Field("Key", kFieldText, 600), Field("N", kFieldNumber)});
    TableHandle *b = Create("b", {Field("Key", kFieldText, 600), Field("M", kFieldNumber)});
    const std::string k1(590, 'x'), k2(590, 'y');
    Insert(a, {k1.c_str(), 1});
    Insert(a, {k2.c_str(), 2});
    Insert(b, {k1.c_str(), 5});
    Insert(b, {k2.c_str(), 6});
    const uint32_t ia = IndexOn(a, 0), ib = IndexOn(b, 0);
    Attach(1, "a", a);
    Attach(2, "b", b);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 1), ia, ib), nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    block_ = FndAlloc(1, 2);
    Column(&block_, 1, {{{1, ">0"}}});
    Column(&block_, 2, {{{1, "6"}}});
    int32_t rc = -1, strategy = -1;
    const std::vector<uint32_t> found = Run(&rc, &strategy);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(strategy, 4);
    EXPECT_EQ(found, std::vector<uint32_t>{2});
}

TEST_F(JoinFindTest, FullWidthTextLinkValuesJoinExactly) {
    // Link values that fill the field and differ only in their last
    // character must not join each other's records, here or on the driver.
    TableHandle *items = Create("items", {Field("Id", kFieldNumber), Field("Shop", kFieldText, 10)});
    TableHandle *shops = Create("shops", {Field("Name", kFieldText, 10), Field("Region", kFieldText, 10)});
    Insert(items, {1, "northshopA"});
    Insert(items, {2, "northshopB"});
    Insert(items, {3, "northshop"});
    Insert(shops, {"northshopA", "east"});
    Insert(shops, {"northshopB", "west"});
    Insert(shops, {"northshop", "west"});
    const uint32_t byShop = IndexOn(items, 1), byName = IndexOn(shops, 0);
    Attach(1, "items", items);
    Attach(2, "shops", shops);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 2), MakeFieldID(2, 1), byShop, byName), nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    // Neither table, both, or only the linked one on the driver.
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(XSetTableProperty(items, kTablePropDriverQueries, mode == 1), 0);
        ASSERT_EQ(XSetTableProperty(shops, kTablePropDriverQueries, mode != 0), 0);
        FndFree(block_);
        block_ = FndAlloc(1, 2);
        Column(&block_, 1, {{{0, ">0"}}});
        Column(&block_, 2, {{{1, "=east"}}});
        int32_t rc = -1, strategy = -1;
        const std::vector<uint32_t> found = Run(&rc, &strategy);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(strategy, 5);
        EXPECT_EQ(found, std::vector<uint32_t>{1});
    }
}

TEST_F(JoinFindTest, AChainLongerThanTheJoinPairsKeepsEveryJoin) {
    // 52 tables T1 <- T2 <- ... <- T52, each with keys 1, 2, 3 (T1 also 4);
    // the criteria pick key 2 in T52. All 51 links could go to the driver,
    // which takes 50 pairs: the last subtree is joined here instead.
    constexpr int kTables = 52;
    std::vector<TableHandle *> tables;
    std::vector<uint32_t> indexes;
    for (int i = 1; i <= kTables; ++i) {
        const std::string name = "t" + std::to_string(i);
        TableHandle *t = Create(name.c_str(), {Field("K", kFieldNumber)});
        for (int k = 1; k <= (i == 1 ? 4 : 3); ++k)
            Insert(t, {k});
        ASSERT_EQ(XSetTableProperty(t, kTablePropDriverQueries, 1), 0);
        indexes.push_back(IndexOn(t, 0));
        Attach(static_cast<TableID>(i), name.c_str(), t);
        tables.push_back(t);
    }
    for (int i = 1; i < kTables; ++i)
        ASSERT_NE(JoinAddLink(join_, MakeFieldID(static_cast<TableID>(i), 1),
                              MakeFieldID(static_cast<TableID>(i + 1), 1), indexes[i - 1], indexes[i]),
                  nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    block_ = FndAlloc(1, 2);
    Column(&block_, 1, {{{0, ">0"}}});
    Column(&block_, kTables, {{{0, "2"}}});
    ResetCalls(tables[0]);
    int32_t rc = -1, strategy = -1;
    const std::vector<uint32_t> found = Run(&rc, &strategy);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(strategy, 5);
    EXPECT_EQ(found, std::vector<uint32_t>{2});
    EXPECT_EQ(Calls(tables[0], kSlotExtAddJoin), 50);
    int32_t live = -1;
    ASSERT_EQ(XGetTableProperty(tables[0], kPropSelections, &live), 0);
    EXPECT_EQ(live, 0);
    // The pair table itself.
    FndJoinPairs pairs{};
    for (uint16_t i = 0; i < 50; ++i)
        ASSERT_EQ(FndJoinPairNew(&pairs, i, static_cast<uint16_t>(i + 1)), 1);
    EXPECT_EQ(FndJoinPairNew(&pairs, 8, 7), 0);
    EXPECT_EQ(FndJoinPairNew(&pairs, 100, 101), kFndJoinPairsFull);
}

} // namespace
