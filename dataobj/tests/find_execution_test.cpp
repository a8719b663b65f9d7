// Find execution over memory tables: the sequential scan by batches and by
// the driver's direct read, sorted output, multi-table finds, progress and
// cancel, narrowing a found set, and the protocol of executions.
#include <map>
#include <random>
#include <set>
#include <string>

#include "dataobj/tests/mem_tables.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find_list.h"
#include "zvsqry01/sort.h"

using namespace memtest;

namespace {

int32_t g_steps = 0, g_cancelCalls = 0, g_cancelAt = 0;
std::vector<int32_t> g_phases;
int32_t Cancel(int32_t) {
    ++g_cancelCalls;
    return g_cancelAt && g_cancelCalls >= g_cancelAt;
}
int32_t Range(int32_t n) {
    g_steps = n;
    return 0;
}
int32_t Message(int32_t kind) {
    g_phases.push_back(kind);
    return 0;
}

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::set<uint32_t> *>(userData)->insert(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

// Items(Id number, Name text, Qty number) with n records; Id = record number.
class ExecTest : public MemTest {
  protected:
    void SetUp() override {
        g_steps = g_cancelCalls = g_cancelAt = 0;
        g_phases.clear();
        host_.progressStep = Cancel;
        host_.progressRange = Range;
        host_.progressMessage = Message;
        MemTest::SetUp();
    }
    void TearDown() override {
        FndResultFree(exec_);
        FndFree(block_);
        MemTest::TearDown();
    }
    void Items(int n, uint32_t seed = 3) {
        items_ =
            Create("items", {Field("Id", kFieldNumber), Field("Name", kFieldText, 12), Field("Qty", kFieldNumber)});
        ASSERT_NE(items_, nullptr);
        // No indexes: these finds run by the sequential scan.
        ASSERT_EQ(XSetTableProperty(items_, kPropNoIndex, 1), 0);
        std::mt19937 rng(seed);
        static const char *const kNames[] = {"apple", "Apricot", "banana", "cherry", "date", "fig", ""};
        for (int i = 1; i <= n; ++i) {
            const char *name = kNames[rng() % 7];
            const int qty = static_cast<int>(rng() % 100);
            rows_.push_back({name, qty});
            if (*name)
                Insert(items_, {i, name, qty});
            else
                Insert(items_, {i, Cell(), qty});
        }
        Attach(1, "items", items_);
    }
    void Criteria(int32_t request, uint16_t table, uint16_t field, const char *text) {
        int32_t first = -1;
        ASSERT_EQ(FndParse(text, &block_, table, field, &first, join_), 0) << text;
        ASSERT_EQ(FndAddTblPtr(&block_, request, table, first), 0);
    }
    std::set<uint32_t> Run(int32_t *strategy = nullptr) {
        std::set<uint32_t> found;
        int32_t sortHandle = 0;
        EXPECT_EQ(FndExecStart(&block_, &exec_, Collect, &found, 0, &sortHandle, nullptr, nullptr, nullptr, strategy, 1,
                               join_),
                  0);
        return found;
    }
    template <typename F> std::set<uint32_t> Want(F pred) {
        std::set<uint32_t> s;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (pred(rows_[i].first, rows_[i].second))
                s.insert(static_cast<uint32_t>(i + 1));
        return s;
    }

    TableHandle *items_ = nullptr;
    std::vector<std::pair<std::string, int>> rows_;
    uint8_t *block_ = nullptr;
    FindExecution *exec_ = nullptr;
};

TEST_F(ExecTest, ScanFindsWhatBruteForceFinds) {
    Items(400);
    // Two requests: (Name begins with "ap" and Qty >= 50) or Qty < 5.
    block_ = FndAlloc(2, 1);
    Column(&block_, 1, {{{1, "ap"}, {2, ">=50"}}, {{2, "<5"}}});
    auto want = Want([](const std::string &n, int q) {
        std::string l = n;
        for (char &c : l)
            c = static_cast<char>(tolower(c));
        return (l.rfind("ap", 0) == 0 && q >= 50) || q < 5;
    });
    ASSERT_FALSE(want.empty());
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "direct read" : "batches");
        ASSERT_EQ(XSetTableProperty(items_, kPropDirect, direct ? 1 : 0), 0);
        ResetCalls(items_);
        FndResultFree(exec_);
        exec_ = nullptr;
        int32_t strategy = -1;
        EXPECT_EQ(Run(&strategy), want);
        EXPECT_EQ(strategy, 4);
        EXPECT_EQ(FndExecKind(exec_), 0);
        int32_t count = 0;
        ASSERT_EQ(FndExecCount(nullptr, exec_, &count), 0);
        EXPECT_EQ(count, static_cast<int32_t>(want.size()));
        EXPECT_EQ(Calls(items_, kSlotDirectConvFld) > 0, direct);
        EXPECT_EQ(Calls(items_, kSlotReadFirst) > 0, !direct);
        int32_t n = -1;
        EXPECT_EQ(FndExecMore(exec_, nullptr, nullptr, &n, 0, nullptr, join_), 1000);
        EXPECT_EQ(n, 0);
    }
}

// A begins-with criterion on a text field: the driver's direct records
// (decoded into the scan's own buffer) give what the batches give, in a
// table with and without case sensitivity: a text filling its field, a
// blank one, one shorter than the criterion, letters with accents.
TEST_F(ExecTest, BeginsWithFindsTheSameInDirectRecordsAndBatches) {
    items_ = Create("items", {Field("Id", kFieldNumber), Field("Name", kFieldText, 12)});
    ASSERT_NE(items_, nullptr);
    ASSERT_EQ(XSetTableProperty(items_, kPropNoIndex, 1), 0);
    const char *const names[] = {"QZebra",
                                 "qzone",
                                 "Qz",
                                 "Q",
                                 "",
                                 "QZABCDEFGHIJ",
                                 "\xC9"
                                 "clair",
                                 "\xE9"
                                 "clat",
                                 "AQZ"};
    int id = 0;
    for (const char *name : names) {
        ++id;
        if (*name)
            Insert(items_, {id, name});
        else
            Insert(items_, {id, Cell()});
    }
    Attach(1, "items", items_);
    struct Case {
        const char *criteria;
        bool caseSensitive;
        std::set<uint32_t> want; // empty: only both ways compared
    };
    const Case cases[] = {
        {"QZ", false, {1, 2, 3, 6}},  {"QZ", true, {1, 6}}, {"qz", true, {2}},   {"QZABCDEFGHIJ", true, {6}},
        {"QZABCDEFGHIJK", false, {}}, {"\xC9", true, {7}},  {"\xC9", false, {}},
    };
    constexpr int32_t kPropCase = 1001; // the plug-in's case rule
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.criteria << (c.caseSensitive ? " exact case" : " any case"));
        ASSERT_EQ(XSetTableProperty(items_, kPropCase, c.caseSensitive ? 1 : 0), 0);
        std::set<uint32_t> found[2];
        for (bool direct : {false, true}) {
            ASSERT_EQ(XSetTableProperty(items_, kPropDirect, direct ? 1 : 0), 0);
            FndFree(block_);
            FndResultFree(exec_);
            exec_ = nullptr;
            block_ = FndAlloc(1, 1);
            Column(&block_, 1, {{{1, c.criteria}}});
            ResetCalls(items_);
            found[direct] = Run();
            EXPECT_EQ(Calls(items_, kSlotDirectConvFld) > 0, direct);
        }
        EXPECT_EQ(found[1], found[0]);
        if (!c.want.empty())
            EXPECT_EQ(found[1], c.want);
        else if (std::string(c.criteria).size() > 12)
            EXPECT_TRUE(found[1].empty());
        else
            EXPECT_GE(found[1].size(), 2u); // both accented forms
    }
}

TEST_F(ExecTest, ProgressAndCancel) {
    struct Case {
        int records;
        int32_t cancelAt;
        int32_t result;
        int32_t steps;
        int32_t cancelCalls;
    } cases[] = {{40, 0, 0, 2, 0}, {120, 0, 0, 2, 2}, {400, 0, 0, 8, 8}, {400, 3, -999, 8, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        Items(c.records);
        g_cancelCalls = 0;
        g_cancelAt = c.cancelAt;
        g_phases.clear();
        FndFree(block_);
        block_ = FndAlloc(1, 1);
        Criteria(0, 1, 2, ">10");
        std::set<uint32_t> found;
        int32_t sortHandle = 0;
        FndResultFree(exec_);
        exec_ = nullptr;
        EXPECT_EQ(FndExecStart(&block_, &exec_, Collect, &found, 0, &sortHandle, nullptr, nullptr, nullptr, nullptr, 1,
                               join_),
                  c.result);
        EXPECT_EQ(exec_ != nullptr, c.result == 0);
        EXPECT_EQ(g_steps, c.steps);
        EXPECT_EQ(g_cancelCalls, c.cancelCalls);
        EXPECT_EQ(g_phases, std::vector<int32_t>{1});
        JoinFree(join_, 1);
        join_ = JoinCreate("again", 0);
        rows_.clear();
    }
}

TEST_F(ExecTest, SortedOutput) {
    Items(200);
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 2, "20..60");
    KeyExpression *byName = JoinKey("Name", 1);
    int32_t area = 0, strategy = -1;
    ASSERT_EQ(FndExecStart(&block_, &exec_, nullptr, nullptr, 1, &area, byName, nullptr, nullptr, &strategy, 1, join_),
              0);
    EXPECT_EQ(strategy, 4);
    auto want = Want([](const std::string &, int q) { return q >= 20 && q <= 60; });
    ASSERT_EQ(dsortCount(area), static_cast<int32_t>(want.size()));
    // The records come out by name (blank first), record IDs in order within a name.
    std::vector<std::pair<std::string, uint32_t>> expected;
    for (uint32_t id : want)
        expected.push_back({rows_[id - 1].first, id});
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto &a, const auto &b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
    for (int32_t i = 0; i < dsortCount(area); ++i) {
        uint8_t rid[4] = {};
        ASSERT_EQ(ReadSort(area, i + 1, rid), 0);
        EXPECT_EQ(kst::LoadLE32(rid), expected[static_cast<size_t>(i)].second) << i;
    }
    EXPECT_EQ(g_phases.front(), 2);
    CloseSort(area);
    dsortFree(area);
    exprDelS(byName);
}

TEST_F(ExecTest, ProtocolEdges) {
    Items(10);
    int32_t sortHandle = 0;
    // No find and no sort key: nothing to do, no execution.
    EXPECT_EQ(
        FndExecStart(nullptr, &exec_, nullptr, nullptr, 0, &sortHandle, nullptr, nullptr, nullptr, nullptr, 1, join_),
        0);
    EXPECT_EQ(exec_, nullptr);
    // Grouping is for the driver-side query alone: no other strategy runs.
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 2, ">1");
    KeyExpression *group = JoinKey("Name", 1);
    EXPECT_EQ(
        FndExecStart(&block_, &exec_, nullptr, nullptr, 0, &sortHandle, nullptr, group, nullptr, nullptr, 1, join_),
        -1);
    EXPECT_EQ(exec_, nullptr);
    exprDelS(group);
    FndFree(block_);
    // A criteria find without a used grid row.
    block_ = FndAlloc(1, 1);
    EXPECT_EQ(
        FndExecStart(&block_, &exec_, nullptr, nullptr, 0, &sortHandle, nullptr, nullptr, nullptr, nullptr, 1, join_),
        -1);
    EXPECT_EQ(exec_, nullptr);
    // A sort without a find: every record, sorted by quantity.
    KeyExpression *byQty = JoinKey("Qty", 1);
    int32_t strategy = -1;
    ASSERT_EQ(
        FndExecStart(nullptr, &exec_, nullptr, nullptr, 1, &sortHandle, byQty, nullptr, nullptr, &strategy, 1, join_),
        0);
    EXPECT_EQ(strategy, 1);
    EXPECT_EQ(dsortCount(sortHandle), 10);
    int last = -1;
    for (int32_t i = 1; i <= 10; ++i) {
        uint8_t rid[4];
        ASSERT_EQ(ReadSort(sortHandle, i, rid), 0);
        const int qty = rows_[kst::LoadLE32(rid) - 1].second;
        EXPECT_LE(last, qty);
        last = qty;
    }
    CloseSort(sortHandle);
    dsortFree(sortHandle);
    exprDelS(byQty);
}

TEST_F(ExecTest, ScanNarrowsAList) {
    Items(300);
    ASSERT_EQ(XSetTableProperty(items_, kTablePropRecordNumbers, 1), 0);
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 2, "<30");
    // Without a list: the scan makes one of the records found.
    FoundSetList *list = nullptr;
    ASSERT_EQ(FndScanStart(block_, nullptr, FndGetExpr(block_, 0, 1), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                           nullptr, nullptr, &list, 0, 0, 1, join_),
              0);
    ASSERT_NE(list, nullptr);
    auto low = Want([](const std::string &, int q) { return q < 30; });
    uint32_t n = 0;
    FndListCount(list, &n);
    EXPECT_EQ(n, low.size());
    // A second criterion narrows it.
    FndFree(block_);
    block_ = FndAlloc(1, 1);
    Criteria(0, 1, 1, "banana; fig");
    ASSERT_EQ(FndScanStart(block_, nullptr, FndGetExpr(block_, 0, 1), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                           nullptr, nullptr, &list, 0, 0, 1, join_),
              0);
    auto both = Want([](const std::string &name, int q) { return q < 30 && (name == "banana" || name == "fig"); });
    ASSERT_EQ(FndListReset(list), 0);
    std::set<uint32_t> got;
    const uint8_t *id = nullptr;
    while (FndListNext(list, &id) == 0)
        got.insert(kst::LoadLE32(id));
    EXPECT_EQ(got, both);
    FndListFree(list);
}

TEST_F(ExecTest, MultiTableScan) {
    Items(60);
    TableHandle *orders = Create("orders", {Field("ItemId", kFieldNumber), Field("Shop", kFieldText, 10)});
    std::mt19937 rng(11);
    std::multimap<int, std::string> shops;
    for (int i = 0; i < 150; ++i) {
        const int item = 1 + static_cast<int>(rng() % 70);
        const char *shop = (rng() % 3) ? "north" : "south";
        Insert(orders, {item, shop});
        shops.emplace(item, shop);
    }
    const uint32_t index = IndexOn(orders, 0);
    ASSERT_EQ(XSetTableProperty(items_, kPropNoIndex, 0), 0);
    const uint32_t itemsIndex = IndexOn(items_, 0);
    Attach(2, "orders", orders);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 1), itemsIndex, index), nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    block_ = FndAlloc(1, 2);
    Criteria(0, 1, 2, ">40");
    Criteria(0, 2, 1, "south");
    std::set<uint32_t> want;
    for (int id = 1; id <= 60; ++id) {
        if (rows_[static_cast<size_t>(id - 1)].second <= 40)
            continue;
        auto range = shops.equal_range(id);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == "south")
                want.insert(static_cast<uint32_t>(id));
    }
    ASSERT_FALSE(want.empty());
    // The tables' found sets joined; and, with calculated fields in the
    // find (flag bit 2), every record tested whole.
    for (int32_t strategy : {5, 4}) {
        if (strategy == 4)
            kst::StoreLE16(block_ + 268, static_cast<uint16_t>(kst::LoadLE16(block_ + 268) | 4));
        int32_t used = -1, area = 0, n = 0;
        FndResultFree(exec_);
        exec_ = nullptr;
        std::set<uint32_t> found;
        ASSERT_EQ(FndExecStart(&block_, &exec_, Collect, &found, 1, &area, nullptr, nullptr, nullptr, &used, 1, join_),
                  0);
        while (FndExecMore(exec_, Collect, &found, &n, 0, nullptr, join_) == 0) {
        }
        EXPECT_EQ(found, want);
        EXPECT_EQ(dsortCount(area), static_cast<int32_t>(want.size()));
        EXPECT_EQ(used, strategy);
        CloseSort(area);
        dsortFree(area);
    }
    // Without the index on the link field the find cannot reach Orders.
    JoinLinkEndBetween(join_, 2, 1)->index = 0;
    std::set<uint32_t> found;
    int32_t sortHandle = 0;
    FndResultFree(exec_);
    exec_ = nullptr;
    EXPECT_EQ(
        FndExecStart(&block_, &exec_, Collect, &found, 0, &sortHandle, nullptr, nullptr, nullptr, nullptr, 1, join_),
        -1021);
}

} // namespace

namespace {

TEST_F(ExecTest, ExpressionFindIsScanned) {
    Items(150);
    CompiledExpressionRecord *rec = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, "Qty > 50 AND Qty < 70", 1, 0, &rec), 0);
    KeyExpression *byQty = JoinKey("Qty", 1);
    uint8_t *find = FndAllocExpr(rec->code, rec->codeLength, byQty);
    FreeCompiledExpression(rec);
    ASSERT_NE(find, nullptr);
    std::set<uint32_t> found;
    int32_t area = 0, strategy = -1;
    ASSERT_EQ(FndExecStart(&find, &exec_, Collect, &found, 1, &area, nullptr, nullptr, nullptr, &strategy, 1, join_),
              0);
    EXPECT_EQ(strategy, 4);
    EXPECT_EQ(found, Want([](const std::string &, int q) { return q > 50 && q < 70; }));
    // Sorted by the find's own key.
    int last = -1;
    for (int32_t i = 1; i <= dsortCount(area); ++i) {
        uint8_t rid[4];
        ASSERT_EQ(ReadSort(area, i, rid), 0);
        const int qty = rows_[kst::LoadLE32(rid) - 1].second;
        EXPECT_LE(last, qty);
        last = qty;
    }
    CloseSort(area);
    dsortFree(area);
    FndFree(find);
    exprDelS(byQty);
}

} // namespace
