// Finds over a table of the dBASE-style driver DBXBASE: the sequential scan
// reads its batches (records laid out at its record size) and the index
// strategies use its indexes; the records found are those computed directly.
#include <random>
#include <set>

#include "dataobj/tests/mem_tables.h"
#include "dataobj_fndexec.h"
#include "dataobj_sort.h"

using namespace memtest;

namespace {

constexpr uint32_t kKindDbase = 7;

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::set<uint32_t> *>(userData)->insert(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

class DbaseFindTest : public MemTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("dbxbase.so"));
        MemTest::SetUp();
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kKindDbase)
                dbase_ = i;
        ASSERT_GE(dbase_, 0);
    }
    int32_t dbase_ = -1;
};

TEST_F(DbaseFindTest, ScanAndIndexesFindTheRecords) {
    FieldDescriptor f[2] = {Field("NAME", kFieldText, 10), Field("QTY", kFieldNumber)};
    f[1].width = 8;
    f[1].decimals = 0;
    const std::string path = testkit::TempDir() + "/items.dbf";
    OpenOptions o{};
    TableHandle *t = nullptr;
    ASSERT_EQ(XCreateTable(dbase_, nullptr, path.c_str(), 2, f, &t, &o), 0);
    std::mt19937 rng(3);
    std::vector<std::pair<std::string, int>> rows;
    static const char *const kNames[] = {"ALPHA", "BETA", "GAMMA", "DELTA"};
    for (int i = 0; i < 700; ++i) {
        rows.push_back({kNames[rng() % 4], static_cast<int>(rng() % 100)});
        Insert(t, {rows.back().first.c_str(), rows.back().second});
    }
    const uint32_t openInfo[2] = {0, kKindDbase};
    ASSERT_EQ(JoinSetupTable(join_, 1, path.c_str(), t, dbase_, nullptr, 0, 0, openInfo, 0), 1);
    std::set<uint32_t> want;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first == "GAMMA" && rows[i].second < 40)
            want.insert(static_cast<uint32_t>(i + 1));
    ASSERT_FALSE(want.empty());
    // The indexes (the driver builds them on request), then the scan for a
    // criterion no index answers.
    struct Case {
        std::vector<CellText> cells;
        int32_t strategy;
        size_t count;
    } cases[] = {{{{{0, "=gamma"}, {1, "<40"}}}, 2, want.size()}, {{{{1, "<>1000"}}}, 4, rows.size()}};
    for (const Case &c : cases) {
        uint8_t *block = FndAlloc(1, 1);
        Column(&block, 1, c.cells);
        std::set<uint32_t> found;
        FindExecution *x = nullptr;
        int32_t area = 0, strategy = -1;
        ASSERT_EQ(FndExecStart(&block, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, &strategy, 1, join_),
                  0);
        int32_t n = 0;
        while (FndExecKind(x) == 1 && FndExecMore(x, Collect, &found, &n, 0, nullptr, join_) == 0) {
        }
        FndResultFree(x);
        FndFree(block);
        EXPECT_EQ(dsortCount(area), static_cast<int32_t>(found.size()));
        CloseSort(area);
        dsortFree(area);
        EXPECT_EQ(strategy, c.strategy);
        EXPECT_EQ(found.size(), c.count);
        if (c.strategy == 2) {
            EXPECT_EQ(found, want);
        }
    }
}

} // namespace
