// Full-size runs of the sort engine and the B-tree index files against
// sqlite3 over the same rows, in one run; prints each time and the ratio
// (ours / sqlite3, below 1 is faster):
//   (a) one million records sorted by text ascending, number descending,
//       under a 64 MB budget, against ORDER BY with a file temp store;
//   (b) an index over one million keys built in bulk and by single inserts,
//       against CREATE INDEX;
//   (c) 100,000 random look-ups and 1,000 range scans of 1,000 entries,
//       against prepared statements.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zvsqry01/btree.h"
#include "zvsqry01/sort.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kTextSize = 16; // characters, NUL, zeros

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Report(const char *what, double ours, double theirs) {
    std::printf("%-44s ours %8.3f s  sqlite3 %8.3f s  ratio %.2f\n", what, ours, theirs, ours / theirs);
}

int32_t CompareRid(const uint8_t *stored, const void *wanted) {
    uint32_t a = kst::LoadLE32(stored), b = kst::LoadLE32(static_cast<const uint8_t *>(wanted));
    return a < b ? -1 : a > b ? 1 : 0;
}

struct Index {
    explicit Index(const std::string &path) {
        file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE{});
        header = {0, -1, -1, 1024, 4096, file};
        leaf.resize(4096);
        node.resize(1024);
        c.headerMode = -1;
        c.keyType = 0;
        c.keySize = 9;
        c.recordIdSize = 4;
        c.root = -1;
        c.header = &header;
        c.path = &path_;
        c.pathCapacity = &capacity_;
        c.leaf = leaf.data();
        c.node = node.data();
        c.entry = -1;
        c.compareRecord = CompareRid;
        c.allocPage = dpageAlloc;
        c.releasePage = dpageRelease;
        c.rootChanged = drootNone;
    }
    ~Index() {
        if (path_)
            dfreeGFixed(path_);
        CloseHandle(file);
    }
    HANDLE file;
    BtFileHeader header{};
    std::vector<uint8_t> leaf, node;
    BtCursor c{};
    int32_t *path_ = nullptr;
    int32_t capacity_ = 0;
};

void NumberKey(double v, uint8_t *k) {
    k[0] = 0;
    std::memcpy(k + 1, &v, 8);
}

} // namespace

int main() {
    const std::string dir = std::string(P_tmpdir) + "/kst_dataobj_bench_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    setenv("TMPDIR", dir.c_str(), 1);
    setenv("KESTRANE_TEMP_DIR", dir.c_str(), 1);
    setenv("KESTRANE_MEMORY_CAP", "64M", 1);
    std::mt19937 rng(2024);

    // Rows shared by the runs.
    std::vector<std::string> names(kRecords);
    std::vector<double> numbers(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        int len = 6 + static_cast<int>(rng() % 8);
        for (int k = 0; k < len; ++k)
            names[i].push_back(static_cast<char>('a' + rng() % 26));
        numbers[i] = static_cast<double>(rng() % 1000000);
    }

    sqlite3 *db = nullptr;
    std::string dbPath = dir + "/peer.db";
    if (sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK)
        return 1;
    sqlite3_exec(db,
                 "PRAGMA temp_store=FILE; PRAGMA cache_size=-65536; PRAGMA journal_mode=OFF; "
                 "PRAGMA synchronous=OFF; CREATE TABLE t(name TEXT, num REAL, id INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?, ?)", -1, &ins, nullptr);
    for (int i = 0; i < kRecords; ++i) {
        sqlite3_bind_text(ins, 1, names[i].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_double(ins, 2, numbers[i]);
        sqlite3_bind_int(ins, 3, i);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    // (a) Sorting by text ascending, number descending.
    {
        KeyExpression *k = nullptr;
        const uint8_t code[1] = {0}; // the parts' code is not evaluated here
        exprCreateS(&k);
        exprAddS(code, 1, EXPR_TEXT, kTextSize, 1, &k);
        exprAddS(code, 1, EXPR_NUMBER, 8, 0, &k);
        const int32_t keySize = exprSizeS(k);
        std::vector<uint8_t> key(static_cast<size_t>(keySize));
        auto t0 = std::chrono::steady_clock::now();
        int32_t n = 0;
        SortWorkArea *area = nullptr;
        SortState *s = nullptr;
        if (dsortAlloc(&n, &area) != 0 || usortInit(area, keySize, keySize + 4, kRecords, k, -1, -1, &s, nullptr) != 0)
            return 1;
        for (int i = 0; i < kRecords; ++i) {
            std::memset(key.data(), 0, key.size());
            std::memcpy(key.data() + 1, names[i].data(), std::min<size_t>(names[i].size(), kTextSize - 1));
            key[1 + kTextSize] = 0;
            std::memcpy(key.data() + 2 + kTextSize, &numbers[i], 8);
            uint8_t id[4];
            kst::StoreLE32(id, static_cast<uint32_t>(i));
            if (usortAdd(s, key.data(), id) != 0)
                return 1;
        }
        if (usort_it(s) != 0 || usortDone(s, &GetsortStruct()[n - 1]) != 0)
            return 1;
        const double ours = Seconds(t0);
        uint8_t first[4];
        ReadSort(n, 1, first);
        CloseSort(n);
        exprDelS(k);

        auto t1 = std::chrono::steady_clock::now();
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(db, "SELECT id FROM t ORDER BY name COLLATE NOCASE, num DESC", -1, &q, nullptr);
        int rows = 0;
        while (sqlite3_step(q) == SQLITE_ROW)
            rows += sqlite3_column_int(q, 0) >= 0;
        sqlite3_finalize(q);
        const double theirs = Seconds(t1);
        if (rows != kRecords)
            return 1;
        Report("(a) sort 1M by text asc, number desc", ours, theirs);
    }

    // (b) Index builds over one million number keys.
    std::vector<uint32_t> order(kRecords);
    {
        auto t0 = std::chrono::steady_clock::now();
        Index bulk(dir + "/bulk.idx");
        SortState *s = nullptr;
        if (usortInit(nullptr, 9, 13, kRecords, nullptr, 0, 0, &s, &bulk.header) != 0)
            return 1;
        for (int i = 0; i < kRecords; ++i) {
            uint8_t key[9], id[4];
            NumberKey(numbers[i], key);
            kst::StoreLE32(id, static_cast<uint32_t>(i));
            usortAdd(s, key, id);
        }
        if (usort_it(s) != 0 ||
            uvartoindex(s, &bulk.c, &bulk.header.pagesInUse, &bulk.header.freeNodes, &bulk.header.freeLeaves) != 0)
            return 1;
        const double bulkTime = Seconds(t0);

        auto t1 = std::chrono::steady_clock::now();
        Index single(dir + "/single.idx");
        for (int i = 0; i < kRecords; ++i) {
            uint8_t key[9], id[4];
            NumberKey(numbers[i], key);
            kst::StoreLE32(id, static_cast<uint32_t>(i));
            if (single.c.root == -1) {
                dadd_first(&single.c, key, id);
                continue;
            }
            int32_t leafPage = -1;
            int32_t found = dfindLast(&single.c, key, id, &leafPage);
            if (found < 0 || dadd_index(&single.c, key, id, found, leafPage) != 0)
                return 1;
        }
        const double singleTime = Seconds(t1);

        auto t2 = std::chrono::steady_clock::now();
        sqlite3_exec(db, "CREATE INDEX tn ON t(num)", nullptr, nullptr, nullptr);
        const double theirs = Seconds(t2);
        Report("(b) index 1M keys, bulk", bulkTime, theirs);
        Report("(b) index 1M keys, single inserts", singleTime, theirs);

        // (c) Look-ups and range scans on the bulk-built index.
        std::vector<double> probes(100000);
        for (double &p : probes)
            p = numbers[rng() % kRecords];
        auto t3 = std::chrono::steady_clock::now();
        int64_t hits = 0;
        for (double p : probes) {
            uint8_t key[9];
            NumberKey(p, key);
            uint8_t *rid = nullptr;
            if (dseek(&bulk.c, key, &rid) == 0)
                ++hits;
        }
        for (int r = 0; r < 1000; ++r) {
            uint8_t key[9];
            NumberKey(numbers[rng() % kRecords], key);
            uint8_t *rid = nullptr;
            int32_t st = dseek(&bulk.c, key, &rid);
            for (int k = 0; k < 1000 && st >= 0 && st <= 2; ++k) {
                hits += rid ? 1 : 0;
                st = dnext_index(&bulk.c, &rid);
            }
        }
        const double ours = Seconds(t3);

        auto t4 = std::chrono::steady_clock::now();
        sqlite3_stmt *one = nullptr, *range = nullptr;
        sqlite3_prepare_v2(db, "SELECT id FROM t WHERE num = ?", -1, &one, nullptr);
        sqlite3_prepare_v2(db, "SELECT id FROM t WHERE num >= ? ORDER BY num LIMIT 1000", -1, &range, nullptr);
        int64_t theirHits = 0;
        for (double p : probes) {
            sqlite3_bind_double(one, 1, p);
            if (sqlite3_step(one) == SQLITE_ROW)
                ++theirHits;
            sqlite3_reset(one);
        }
        for (int r = 0; r < 1000; ++r) {
            sqlite3_bind_double(range, 1, numbers[rng() % kRecords]);
            while (sqlite3_step(range) == SQLITE_ROW)
                ++theirHits;
            sqlite3_reset(range);
        }
        sqlite3_finalize(one);
        sqlite3_finalize(range);
        Report("(c) 100k look-ups, 1000 scans of 1000", ours, Seconds(t4));
    }
    ShutdownSort();
    sqlite3_close(db);
    std::remove(dbPath.c_str());
    std::remove((dir + "/bulk.idx").c_str());
    std::remove((dir + "/single.idx").c_str());
    rmdir(dir.c_str());
    return 0;
}
