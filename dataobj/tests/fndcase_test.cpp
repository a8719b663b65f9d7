// A find gives the same records whichever strategy answers it: the letter
// case rule is the table's (XGetCaseSensitivity), and the index strategies
// apply it as the scan does. Each request runs through the scan, the bitmap
// strategy and the direct index scan, over a dBASE-style table (case
// matters) and memory tables with either rule.
#include <set>

#include "dataobj/tests/dbase_find_fixture.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find_index.h"
#include "zvsqry01/sort.h"

using namespace memtest;

namespace {

constexpr int32_t kPropCase = 1001; // the memory tables' switch: text compares by case

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::set<uint32_t> *>(userData)->insert(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

const char *const kNames[] = {"abc", "aBc", "ABC", "abcd", "ABCD", "abd", "Abd", "b", "B", "bz", "{x", "a", "abC"};

class FindCaseTest : public DbaseFindTest {
  protected:
    // The table at position 1 of a fresh query context (the last one closes
    // its table).
    void Use(const std::string &path, TableHandle *t, int32_t driver, uint32_t kind) {
        JoinFree(join_, 1);
        join_ = JoinCreate("case", 0);
        ASSERT_NE(join_, nullptr);
        const uint32_t openInfo[2] = {0, kind};
        ASSERT_EQ(JoinSetupTable(join_, 1, path.c_str(), t, driver, nullptr, 0, 0, openInfo, 0), 1);
    }

    enum Way { kScan, kBitmap, kIndexScan };

    // The records one request on NAME finds the given way; -1 in *status
    // when that way declines.
    std::set<uint32_t> Run(const char *criteria, Way way, int32_t *status) {
        uint8_t *block = FndAlloc(1, 1);
        Column(&block, 1, {{{0, criteria}}});
        uint8_t *chain = FndGetExpr(block, 0, 1);
        std::set<uint32_t> found;
        FindExecution *x = nullptr;
        int32_t area = 0;
        int32_t rc = -1;
        switch (way) {
        case kScan:
            rc = FndScanStart(block, nullptr, chain, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, nullptr,
                              0, 0, 1, join_);
            break;
        case kBitmap:
            rc = FndIdxBitmapStart(block, chain, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, 0, 1, join_);
            break;
        case kIndexScan:
            rc = FndIdxScanStart(block, chain, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, 0, 1, join_);
            break;
        }
        *status = rc;
        if (rc == 0) {
            int32_t n = 0;
            while (x && FndExecKind(x) == kFndExecList && FndExecMore(x, Collect, &found, &n, 0, nullptr, join_) == 0) {
            }
            FndResultFree(x);
            EXPECT_EQ(dsortCount(area), static_cast<int32_t>(found.size())) << criteria;
            CloseSort(area);
            dsortFree(area);
        }
        FndFree(block);
        return found;
    }

    // Every request through every strategy: each that answers agrees with
    // the scan; with allIndexWays, both index strategies answer every
    // request whose field can be narrowed.
    void Compare(const char *what, bool allIndexWays) {
        struct Request {
            const char *criteria;
            bool narrows; // an index range can answer it
        } const requests[] = {{"=abc", true}, {"abc", true},   {"ab", true}, {">=b", true},
                              {"<aC", true},  {"*bc*", false}, {"=B", true}, {"a?c", false}};
        for (const Request &r : requests) {
            int32_t rc = 0;
            const std::set<uint32_t> scan = Run(r.criteria, kScan, &rc);
            ASSERT_EQ(rc, 0) << what << " " << r.criteria;
            for (Way way : {kBitmap, kIndexScan}) {
                const std::set<uint32_t> found = Run(r.criteria, way, &rc);
                if (r.narrows && (allIndexWays || way == kIndexScan)) {
                    EXPECT_EQ(rc, 0) << what << " " << r.criteria << " way " << way;
                }
                if (rc == 0) {
                    EXPECT_EQ(found, scan) << what << " " << r.criteria << " way " << way;
                }
            }
        }
    }

    // The record numbers of the names (1-based, in kNames order) equal to
    // text, by case or not.
    static std::set<uint32_t> Named(const char *text, bool caseSensitive) {
        std::set<uint32_t> out;
        for (size_t i = 0; i < std::size(kNames); ++i)
            if (caseSensitive ? std::strcmp(kNames[i], text) == 0 : strcasecmp(kNames[i], text) == 0)
                out.insert(static_cast<uint32_t>(i + 1));
        return out;
    }
};

TEST_F(FindCaseTest, EveryStrategyAppliesTheTablesCaseRule) {
    const std::vector<FieldDescriptor> fields = {Field("NAME", kFieldText, 10), Field("QTY", kFieldNumber)};
    struct Table {
        const char *what;
        bool dbase;
        int32_t caseRule; // -1: the driver's own
    } const tables[] = {{"dBASE-style", true, -1}, {"memory, case ignored", false, 0}, {"memory, by case", false, 1}};
    for (const Table &tc : tables) {
        SCOPED_TRACE(tc.what);
        const std::string path = testkit::TempDir() + "/case" + std::to_string(tc.caseRule + 1) + ".dbf";
        TableHandle *t = nullptr;
        if (tc.dbase) {
            std::vector<FieldDescriptor> f = fields;
            f[1].width = 8;
            f[1].decimals = 0;
            OpenOptions o{};
            ASSERT_EQ(XCreateTable(dbase_, nullptr, path.c_str(), 2, f.data(), &t, &o), 0);
        } else {
            t = Create(path.c_str(), fields);
            ASSERT_EQ(XSetTableProperty(t, kPropCase, tc.caseRule), 0);
        }
        ASSERT_NE(t, nullptr);
        int n = 0;
        for (const char *name : kNames)
            Insert(t, {name, ++n});
        int32_t caseSensitive = -1;
        ASSERT_EQ(XGetCaseSensitivity(t, &caseSensitive), 0);
        Use(path, t, tc.dbase ? dbase_ : driver_, tc.dbase ? kKindDbase : kKindMemory);
        // The rule itself, on the scan: "=abc" finds "abc" alone by case,
        // every spelling of it without.
        int32_t rc = 0;
        EXPECT_EQ(Run("=abc", kScan, &rc), Named("abc", caseSensitive != 0));
        // The memory tables answer the bitmap strategy's searches for some
        // index modes only.
        Compare(tc.what, tc.dbase);
    }
}

} // namespace
