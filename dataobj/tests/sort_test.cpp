// The usort engine and the sort work areas: many runs under a small memory
// budget against a stable sort, no temporary file left, the index mode
// against single inserts, and the areas' windows, spills and reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "zvsqry01/services.h"
#include "zvsqry01/sort.h"
#include "platform/base/byteio.h"
#include "platform/base/check.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"
#include "kstrexpr/key.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KST_SORT_TEST_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KST_SORT_TEST_HEAP 1
#endif
#ifdef KST_SORT_TEST_HEAP
#include <sanitizer/allocator_interface.h>
#endif

namespace {

int CountTempFiles() {
    int n = 0;
    if (DIR *d = opendir(testkit::TempDir().c_str())) {
        while (dirent *e = readdir(d))
            if (std::strncmp(e->d_name, "KSR", 3) == 0)
                ++n;
        closedir(d);
    }
    return n;
}

std::vector<uint8_t> NumberKey(double v) {
    std::vector<uint8_t> k(9, 0);
    std::memcpy(k.data() + 1, &v, 8);
    return k;
}

int32_t CompareRid(const uint8_t *stored, const void *wanted) {
    uint32_t a = kst::LoadLE32(stored), b = kst::LoadLE32(static_cast<const uint8_t *>(wanted));
    return a < b ? -1 : a > b ? 1 : 0;
}

// A cursor over an index file the sort engine built, with its buffers.
struct IndexCursor {
    std::vector<uint8_t> leaf, node;
    int32_t *path = nullptr, capacity = 0;
    BtCursor c{};
    explicit IndexCursor(BtFileHeader *header)
        : leaf(static_cast<size_t>(header->leafSize)), node(static_cast<size_t>(header->nodeSize)) {
        c.headerMode = -1;
        c.header = header;
        c.path = &path;
        c.pathCapacity = &capacity;
        c.leaf = leaf.data();
        c.node = node.data();
        c.entry = -1;
        c.compareRecord = CompareRid;
        c.allocPage = dpageAlloc;
        c.releasePage = dpageRelease;
        c.rootChanged = drootNone;
    }
    ~IndexCursor() {
        if (path)
            dfreeGFixed(path);
    }
};

class Sorting : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override { StartLibrary(); }
    void TearDown() override {
        ShutdownSort();
        unsetenv("KESTRANE_MEMORY_CAP");
        StopLibrary();
    }
};

struct Rec {
    double key;
    uint32_t seq;
};

TEST_F(Sorting, ManyRunsUnderASmallBudgetEqualAStableSort) {
    setenv("KESTRANE_MEMORY_CAP", "600K", 1);
    std::mt19937 rng(11);
    std::vector<Rec> input(100000);
    for (uint32_t i = 0; i < input.size(); ++i)
        input[i] = {static_cast<double>(rng() % 5000) - 2500, i};
    int32_t n = 0;
    SortWorkArea *area = nullptr;
    ASSERT_EQ(dsortAlloc(&n, &area), 0);
    SortState *s = nullptr;
    ASSERT_EQ(usortInit(area, 9, 9 + 4, 100000, nullptr, 0, 0, &s, nullptr), 0);
    for (const Rec &r : input) {
        uint8_t seq[4];
        kst::StoreLE32(seq, r.seq);
        ASSERT_EQ(usortAdd(s, NumberKey(r.key).data(), seq), 0);
    }
    EXPECT_GE(CountTempFiles(), 1); // runs went to disk
    ASSERT_EQ(usort_it(s), 0);
    ASSERT_EQ(usortDone(s, &GetsortStruct()[n - 1]), 0);
    std::stable_sort(input.begin(), input.end(), [](const Rec &a, const Rec &b) { return a.key < b.key; });
    ASSERT_EQ(dsortCount(n), 100000);
    for (int32_t i = 1; i <= 100000; ++i) {
        uint8_t seq[4];
        ASSERT_EQ(ReadSort(n, i, seq), 0);
        ASSERT_EQ(kst::LoadLE32(seq), input[static_cast<size_t>(i) - 1].seq) << i;
    }
    EXPECT_EQ(CloseSort(n), 0);
    EXPECT_EQ(CountTempFiles(), 0);
}

// Rows for key expressions over a text field NAME (compared by case) and a
// date field BORN; field IDs 0 and 1.
struct Person {
    std::string name;  // empty: blank
    uint32_t born;     // 0: blank
    double amount = 0; // NaN: blank
    std::string code;  // a short text (4 characters at most); empty: blank
};

// NAME text 16 by case, BORN date, AMOUNT number, CODE text 4 by case.
int32_t PersonFields(const char *, const char *field, uint32_t *fieldId, int32_t *type, int32_t *size,
                     int32_t *caseFlag, void *) {
    static const char *const kNames[] = {"NAME", "BORN", "AMOUNT", "CODE"};
    static const int32_t kTypes[] = {EXPR_TEXT, EXPR_DATE, EXPR_NUMBER, EXPR_TEXT}, kSizes[] = {16, 4, 8, 4};
    uint32_t f = 0;
    while (f < 3 && std::strcmp(field, kNames[f]) != 0)
        ++f;
    *fieldId = f;
    *type = kTypes[f];
    *size = kSizes[f];
    *caseFlag = kTypes[f] == EXPR_TEXT ? 1 : 0;
    return 0;
}

int32_t PersonValue(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const Person &p = *static_cast<const Person *>(context);
    uint8_t born[4], amount[8];
    kst::StoreLE32(born, p.born);
    std::memcpy(amount, &p.amount, 8);
    static const int32_t kTypes[] = {EXPR_TEXT, EXPR_DATE, EXPR_NUMBER, EXPR_TEXT};
    const bool none = fieldId == 0   ? p.name.empty()
                      : fieldId == 1 ? p.born == 0
                      : fieldId == 2 ? std::isnan(p.amount)
                                     : p.code.empty();
    *blank = none ? 1 : 0;
    const void *data = fieldId == 0   ? static_cast<const void *>(p.name.c_str())
                       : fieldId == 1 ? static_cast<const void *>(born)
                       : fieldId == 2 ? static_cast<const void *>(amount)
                                      : static_cast<const void *>(p.code.c_str());
    exprPutFieldValue(kTypes[fieldId], none ? nullptr : data, value);
    return 0;
}

KeyExpression *PersonKey(const std::vector<std::pair<const char *, int32_t>> &parts) {
    KeyExpression *k = nullptr;
    EXPECT_EQ(exprCreateS(&k), 0);
    for (const auto &[field, direction] : parts) {
        uint8_t code[64];
        int32_t length = sizeof code, parsed = 0, type = 0, size = 0;
        EXPECT_EQ(exprParse(field, &length, code, PersonFields, nullptr, &parsed, nullptr), 0);
        EXPECT_EQ(exprType(code, &type, &size), 0);
        EXPECT_EQ(exprAddS(code, length, type, type == EXPR_TEXT ? size + 1 : size, direction, &k), 0);
    }
    return k;
}

// Key expressions whose leading parts are texts compared by case, dates or
// numbers sort by a prefix of those parts first: the order is the key comparison's, over
// runs and merges, with texts that share long beginnings, accented letters,
// blanks and ties kept in the order added.
TEST_F(Sorting, KeyExpressionsSortAsTheirComparisonOrders) {
    setenv("KESTRANE_MEMORY_CAP", "600K", 1);
    std::mt19937 rng(5);
    static const char *const kStems[] = {"",         "a",  "A",         "abcdefg",   "abcdefgh",
                                         "abcdefgz", "Zz", "\xE9t\xE9", "\xC9T\xC9", "~~~~~~~~"};
    std::vector<Person> people(20000);
    for (Person &p : people) {
        p.name = kStems[rng() % 10];
        if (!p.name.empty() && rng() % 2)
            p.name += static_cast<char>('a' + rng() % 3);
        // Many distinct names too, so that the prefixes spread over many
        // buckets at every byte.
        if (rng() % 3 == 0)
            for (uint32_t length = 1 + rng() % 12; p.name.size() < length;)
                p.name += static_cast<char>(rng() % 2 ? 'A' + rng() % 26 : 'a' + rng() % 26);
        p.born = rng() % 7 == 0 ? 0 : 700000 + rng() % 20;
        // Amounts with ties, signed zeros, neighbours closer than the
        // comparison's tolerance (equal to it), and blanks.
        static const double kAmounts[] = {NAN, 0.0, -0.0, 1.0, 1.0 - 1e-11, 1.0 + 4e-11, -2.5, 1e12, -1e-300, 7.25};
        p.amount = kAmounts[rng() % 10];
        static const char *const kCodes[] = {"", "A", "AB", "ABCD", "abc", "B"};
        p.code = kCodes[rng() % 6];
    }
    const std::vector<std::vector<std::pair<const char *, int32_t>>> keys = {
        {{"NAME", 1}, {"BORN", 0}},   {{"NAME", 0}},
        {{"BORN", 0}, {"NAME", 1}},   {{"BORN", 1}},
        {{"BORN", 0}, {"AMOUNT", 0}}, {{"AMOUNT", 1}},
        {{"AMOUNT", 0}, {"NAME", 1}}, {{"BORN", 1}, {"AMOUNT", 1}, {"NAME", 0}},
        {{"CODE", 1}, {"AMOUNT", 0}}, {{"CODE", 0}, {"BORN", 1}, {"NAME", 1}}};
    for (const auto &parts : keys) {
        KeyExpression *k = PersonKey(parts);
        const int32_t keySize = exprSizeS(k);
        std::vector<std::vector<uint8_t>> built;
        for (Person &p : people) {
            uint8_t *key = nullptr;
            ASSERT_EQ(exprEvalS(k, PersonValue, &p, &key), 0);
            built.emplace_back(key, key + keySize);
        }
        int32_t n = 0;
        SortWorkArea *area = nullptr;
        ASSERT_EQ(dsortAlloc(&n, &area), 0);
        SortState *s = nullptr;
        ASSERT_EQ(usortInit(area, keySize, keySize + 4, static_cast<int32_t>(people.size()), k, -1, -1, &s, nullptr),
                  0);
        for (uint32_t i = 0; i < built.size(); ++i) {
            uint8_t seq[4];
            kst::StoreLE32(seq, i);
            ASSERT_EQ(usortAdd(s, built[i].data(), seq), 0);
        }
        ASSERT_EQ(usort_it(s), 0);
        ASSERT_EQ(usortDone(s, &GetsortStruct()[n - 1]), 0);
        std::vector<uint32_t> want(built.size());
        std::iota(want.begin(), want.end(), 0u);
        std::stable_sort(want.begin(), want.end(),
                         [&](uint32_t a, uint32_t b) { return exprCmpValS(built[a].data(), built[b].data(), k) < 0; });
        ASSERT_EQ(dsortCount(n), static_cast<int32_t>(want.size()));
        for (int32_t i = 1; i <= dsortCount(n); ++i) {
            uint8_t seq[4];
            ASSERT_EQ(ReadSort(n, i, seq), 0);
            ASSERT_EQ(kst::LoadLE32(seq), want[static_cast<size_t>(i) - 1]) << parts[0].first << " at " << i;
        }
        EXPECT_EQ(CloseSort(n), 0);
        exprDelS(k);
    }
}

TEST_F(Sorting, MoreRecordsThanExpectedMergeOverManyPasses) {
    // A run buffer sized for 20 records; 5000 arrive under a budget that
    // holds 700 of them: the buffer grows, then eight runs spill, more than
    // one merge takes, so a pass merges them before the last merge.
    setenv("KESTRANE_MEMORY_CAP", "32K", 1);
    int32_t n = 0;
    ASSERT_EQ(dsortAlloc(&n, nullptr), 0);
    SortState *s = nullptr;
    ASSERT_EQ(usortInit(&GetsortStruct()[n - 1], 9, 13, 20, nullptr, 0, 0, &s, nullptr), 0);
    std::mt19937 rng(3);
    std::vector<Rec> input(5000);
    for (uint32_t i = 0; i < input.size(); ++i) {
        input[i] = {static_cast<double>(rng() % 40), i};
        uint8_t seq[4];
        kst::StoreLE32(seq, i);
        ASSERT_EQ(usortAdd(s, NumberKey(input[i].key).data(), seq), 0);
    }
    ASSERT_EQ(usort_it(s), 0);
    ASSERT_EQ(usortDone(s, &GetsortStruct()[n - 1]), 0);
    // The result does not fit beside the merge: it went to a file.
    EXPECT_EQ(GetsortStruct()[n - 1].state, kSortAreaInFile);
    std::stable_sort(input.begin(), input.end(), [](const Rec &a, const Rec &b) { return a.key < b.key; });
    for (int32_t i = 1; i <= 5000; ++i) {
        uint8_t seq[4];
        ASSERT_EQ(ReadSort(n, i, seq), 0);
        ASSERT_EQ(kst::LoadLE32(seq), input[static_cast<size_t>(i) - 1].seq) << i;
    }
    CloseSort(n);
    EXPECT_EQ(CountTempFiles(), 0);
}

int g_cancelAsked = 0;
int32_t CancelNow(int32_t) {
    ++g_cancelAsked;
    return 1;
}

TEST_F(Sorting, TheHostCancelsDuringTheMerge) {
    XExit();
    host_.progressStep = CancelNow;
    ASSERT_EQ(InitLibrary(), 0);
    // Many more runs than one merge takes: the passes ask the host.
    setenv("KESTRANE_MEMORY_CAP", "32K", 1);
    int32_t n = 0;
    ASSERT_EQ(dsortAlloc(&n, nullptr), 0);
    SortState *s = nullptr;
    ASSERT_EQ(usortInit(&GetsortStruct()[n - 1], 9, 13, 20, nullptr, 0, 0, &s, nullptr), 0);
    for (uint32_t i = 0; i < 60000; ++i) {
        uint8_t seq[4];
        kst::StoreLE32(seq, i);
        ASSERT_EQ(usortAdd(s, NumberKey(i % 97).data(), seq), 0);
    }
    EXPECT_EQ(usort_it(s), kDbDeclined);
    EXPECT_EQ(g_cancelAsked, 1);
    EXPECT_EQ(usortFree(s), 0);
    dsortFree(n);
    EXPECT_EQ(CountTempFiles(), 0);
}

TEST_F(Sorting, FreeAfterAnErrorLeavesNoFiles) {
    setenv("KESTRANE_MEMORY_CAP", "200K", 1);
    int32_t n = 0;
    ASSERT_EQ(dsortAlloc(&n, nullptr), 0);
    SortState *s = nullptr;
    ASSERT_EQ(usortInit(&GetsortStruct()[n - 1], 4, 8, -1, nullptr, -1, -2, &s, nullptr), 0);
    for (uint32_t i = 0; i < 50000; ++i) {
        uint8_t key[4], rec[4];
        kst::StoreLE32(key, 50000 - i);
        kst::StoreLE32(rec, i);
        ASSERT_EQ(usortAdd(s, key, rec), 0);
    }
    EXPECT_GE(CountTempFiles(), 1);
    EXPECT_EQ(usortFree(s), 0);
    EXPECT_EQ(CountTempFiles(), 0);
    dsortFree(n);
}

TEST_F(Sorting, IndexModeReadsLikeSingleInserts) {
    setenv("KESTRANE_MEMORY_CAP", "400K", 1);
    for (int32_t leafSize : {1024, 4096}) {
        std::string path = testkit::TempDir() + "/bulk.idx";
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE{});
        BtFileHeader header{0, -1, -1, 1024, leafSize, file};
        SortState *s = nullptr;
        ASSERT_EQ(usortInit(nullptr, 9, 13, 4000, nullptr, 0, 0, &s, &header), 0);
        std::mt19937 rng(5);
        std::vector<std::pair<double, uint32_t>> want;
        for (uint32_t i = 0; i < 4000; ++i) {
            double k = i % 10 == 0 ? 7.0 : static_cast<double>(rng() % 800);
            uint8_t rid[4];
            kst::StoreLE32(rid, i);
            ASSERT_EQ(usortAdd(s, NumberKey(k).data(), rid), 0);
            want.push_back({k, i});
        }
        std::stable_sort(want.begin(), want.end(), [](auto &a, auto &b) { return a.first < b.first; });
        ASSERT_EQ(usort_it(s), 0);
        IndexCursor cursor(&header);
        BtCursor &c = cursor.c;
        ASSERT_EQ(uvartoindex(s, &c, &header.pagesInUse, &header.freeNodes, &header.freeLeaves), 0);
        EXPECT_EQ(c.keyType, 0);
        EXPECT_EQ(c.recordIdSize, 4);
        auto all = [&] {
            std::vector<uint32_t> out;
            uint8_t *rid = nullptr;
            for (int32_t r = dtop_index(&c, &rid); r == 0; r = dnext_index(&c, &rid))
                out.push_back(kst::LoadLE32(rid));
            return out;
        };
        std::vector<uint32_t> ids;
        for (auto &w : want)
            ids.push_back(w.second);
        ASSERT_EQ(all(), ids);
        // The same records inserted one by one read the same.
        {
            std::string singlePath = testkit::TempDir() + "/single.idx";
            HANDLE sf =
                CreateFileA(singlePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE{});
            BtFileHeader sh{0, -1, -1, 1024, leafSize, sf};
            std::vector<uint8_t> sleaf(static_cast<size_t>(leafSize)), snode(1024);
            int32_t *spath = nullptr, scap = 0;
            BtCursor one = c;
            one.root = -1;
            one.header = &sh;
            one.path = &spath;
            one.pathCapacity = &scap;
            one.depth = 0;
            one.leaf = sleaf.data();
            one.node = snode.data();
            for (const auto &w : want) {
                uint8_t rid[4];
                kst::StoreLE32(rid, w.second);
                std::vector<uint8_t> key = NumberKey(w.first);
                if (one.root == -1) {
                    ASSERT_EQ(dadd_first(&one, key.data(), rid), 0);
                    continue;
                }
                int32_t leafPage = -1;
                int32_t found = dfindLast(&one, key.data(), rid, &leafPage);
                ASSERT_GE(found, 0);
                ASSERT_EQ(dadd_index(&one, key.data(), rid, found, leafPage), 0);
            }
            std::vector<uint32_t> singles;
            uint8_t *rid = nullptr;
            for (int32_t r = dtop_index(&one, &rid); r == 0; r = dnext_index(&one, &rid))
                singles.push_back(kst::LoadLE32(rid));
            EXPECT_EQ(singles, ids);
            if (spath)
                dfreeGFixed(spath);
            CloseHandle(sf);
        }
        // The bulk-built tree takes single inserts and deletes like any other.
        uint8_t rid[4];
        kst::StoreLE32(rid, 99999);
        int32_t leafPage = -1;
        int32_t found = dfindLast(&c, NumberKey(7).data(), rid, &leafPage);
        ASSERT_EQ(found, 0);
        ASSERT_EQ(dadd_index(&c, NumberKey(7).data(), rid, found, leafPage), 0);
        ASSERT_EQ(dfindExact(&c, NumberKey(7).data(), rid), 0);
        kst::StoreLE32(rid, 20);
        ASSERT_EQ(dfindExact(&c, NumberKey(7).data(), rid), 0);
        ASSERT_EQ(ddel_index(&c), 0);
        EXPECT_EQ(all().size(), ids.size());
        CloseHandle(file);
    }
    EXPECT_EQ(CountTempFiles(), 0);
}

#ifdef KST_SORT_TEST_HEAP
// The largest heap the process held while watching: sampled at every
// allocation through the sanitizer's hooks.
struct HeapWatch {
    static inline std::atomic<bool> on{false};
    static inline std::atomic<size_t> peak{0};
    static void Allocated(const volatile void *, size_t) {
        if (!on.load(std::memory_order_relaxed))
            return;
        const size_t now = __sanitizer_get_current_allocated_bytes();
        size_t was = peak.load();
        while (now > was && !peak.compare_exchange_weak(was, now)) {
        }
    }
    static void Freed(const volatile void *) {}
    static size_t Start() {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(Allocated, Freed) != 0;
        EXPECT_TRUE(installed);
        peak = __sanitizer_get_current_allocated_bytes();
        on = true;
        return peak;
    }
    static size_t Stop() {
        on = false;
        return peak;
    }
};
#endif

// A sort holds no more memory than its working budget, however many records
// come: in a work area and an index, with one run in memory, with runs on
// disk, and with more runs than one merge takes.
TEST_F(Sorting, TheWorkingBudgetHolds) {
#ifndef KST_SORT_TEST_HEAP
    GTEST_SKIP() << "the heap is watched through the sanitizer's hooks";
#else
    // Beyond the budget: the state and its small records, the index
    // builder's pages and node levels, and the platform's directory read
    // while a spill file is named. (The platform maps blocks of a megabyte
    // and more on their own, out of the hooks' sight: the 2M case watches
    // what the sort holds beside its run buffer.)
    constexpr size_t kSlack = 48 * 1024;
    static const struct {
        const char *cap;
        size_t budget;
        uint32_t records;
        bool index;
    } kCases[] = {
        {"2M", 2u << 20, 20000, false},   {"600K", 600u << 10, 100000, false}, {"600K", 600u << 10, 100000, true},
        {"64K", 64u << 10, 40000, false}, {"64K", 64u << 10, 40000, true},
    };
    std::mt19937 rng(23);
    for (const auto &c : kCases) {
        SCOPED_TRACE(std::string(c.cap) + (c.index ? " index" : " area") + " " + std::to_string(c.records));
        setenv("KESTRANE_MEMORY_CAP", c.cap, 1);
        const std::string path = testkit::TempDir() + "/budget.idx";
        HANDLE file = INVALID_HANDLE_VALUE;
        BtFileHeader header{0, -1, -1, 1024, 4096, INVALID_HANDLE_VALUE};
        int32_t n = 0;
        if (c.index) {
            file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE{});
            header.file = file;
        } else {
            ASSERT_EQ(dsortAlloc(&n, nullptr), 0);
        }
        const size_t base = HeapWatch::Start();
        SortState *s = nullptr;
        ASSERT_EQ(usortInit(c.index ? nullptr : &GetsortStruct()[n - 1], 9, 13, static_cast<int32_t>(c.records),
                            nullptr, 0, 0, &s, c.index ? &header : nullptr),
                  0);
        for (uint32_t i = 0; i < c.records; ++i) {
            uint8_t rid[4];
            kst::StoreLE32(rid, i);
            ASSERT_EQ(usortAdd(s, NumberKey(static_cast<double>(rng() % 3000)).data(), rid), 0);
        }
        ASSERT_EQ(usort_it(s), 0);
        if (c.index)
            EXPECT_EQ(usortFree(s), 0);
        else
            ASSERT_EQ(usortDone(s, &GetsortStruct()[n - 1]), 0);
        const size_t peak = HeapWatch::Stop();
        EXPECT_LE(peak - base, c.budget + kSlack);
        if (c.index)
            CloseHandle(file);
        else
            EXPECT_EQ(CloseSort(n), 0);
        EXPECT_EQ(CountTempFiles(), 0);
    }
#endif
}

// Spill files are deleted when a producer fails, before or after runs went
// to disk (the host's cancel and a free before sorting are tested above).
TEST_F(Sorting, AProducerThatFailsLeavesNoFiles) {
    setenv("KESTRANE_MEMORY_CAP", "200K", 1);
    for (uint32_t failAt : {0u, 100u, 30000u}) {
        SCOPED_TRACE(failAt);
        struct Failing {
            uint32_t next = 0, failAt;
            uint8_t key[9] = {}, record[4] = {};
        } feed;
        feed.failAt = failAt;
        const SortProducer producer = [](void *data, const uint8_t **key, const uint8_t **record) -> int32_t {
            auto *f = static_cast<Failing *>(data);
            if (f->next == f->failAt)
                return -5;
            const double v = static_cast<double>((f->next * 7919u) % 1000u);
            std::memcpy(f->key + 1, &v, 8);
            kst::StoreLE32(f->record, f->next++);
            *key = f->key;
            *record = f->record;
            return 0;
        };
        KeyExpression *k = PersonKey({{"AMOUNT", 1}});
        int32_t area = 0;
        EXPECT_EQ(Sort(producer, &feed, 0, 9, 4, &area, k), -5);
        exprDelS(k);
        EXPECT_EQ(CountTempFiles(), 0);
    }
}

// An index built from runs on disk, merged over passes, is the file one
// built in memory writes, byte for byte: a key whose records lie in several
// runs is one entry, as the comparison of its records finds it.
TEST_F(Sorting, IndexModeWritesTheSameFileWhateverTheBudget) {
    std::mt19937 rng(9);
    std::vector<double> keys(30000);
    for (double &k : keys)
        k = static_cast<double>(rng() % 400);
    auto build = [&](const char *cap, const std::string &path) {
        setenv("KESTRANE_MEMORY_CAP", cap, 1);
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE{});
        BtFileHeader header{0, -1, -1, 1024, 4096, file};
        SortState *s = nullptr;
        EXPECT_EQ(usortInit(nullptr, 9, 13, static_cast<int32_t>(keys.size()), nullptr, 0, 0, &s, &header), 0);
        for (uint32_t i = 0; i < keys.size(); ++i) {
            uint8_t rid[4];
            kst::StoreLE32(rid, i);
            EXPECT_EQ(usortAdd(s, NumberKey(keys[i]).data(), rid), 0);
        }
        EXPECT_EQ(usort_it(s), 0);
        IndexCursor cursor(&header);
        BtCursor &c = cursor.c;
        EXPECT_EQ(uvartoindex(s, &c, &header.pagesInUse, &header.freeNodes, &header.freeLeaves), 0);
        // Every record is found under its key.
        size_t missing = 0;
        for (uint32_t i = 0; i < keys.size(); i += 7) {
            uint8_t rid[4];
            kst::StoreLE32(rid, i);
            missing += dfindExact(&c, NumberKey(keys[i]).data(), rid) != 0;
        }
        EXPECT_EQ(missing, 0u);
        std::vector<uint8_t> bytes(static_cast<size_t>(header.pagesInUse) * 1024);
        DWORD got = 0;
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        EXPECT_TRUE(ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr));
        bytes.resize(got);
        CloseHandle(file);
        return std::make_pair(header.pagesInUse, bytes);
    };
    const auto inMemory = build("64M", testkit::TempDir() + "/memory.idx");
    const auto spilled = build("32K", testkit::TempDir() + "/spilled.idx");
    EXPECT_EQ(spilled.first, inMemory.first);
    EXPECT_TRUE(spilled.second == inMemory.second);
    EXPECT_EQ(CountTempFiles(), 0);
}

// The pages of a small index are all written when the sort ends: a file
// that takes no write makes usort_it fail with the write's own status.
TEST_F(Sorting, IndexModeReportsAFailedLastPageWrite) {
    setenv("KESTRANE_MEMORY_CAP", "64M", 1);
    const std::string path = testkit::TempDir() + "/readonly.idx";
    HANDLE made = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, HANDLE{});
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, HANDLE{});
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    BtFileHeader header{0, -1, -1, 1024, 1024, file};
    SortState *s = nullptr;
    ASSERT_EQ(usortInit(nullptr, 9, 13, 10, nullptr, 0, 0, &s, &header), 0);
    for (uint32_t i = 0; i < 10; ++i) {
        uint8_t rid[4];
        kst::StoreLE32(rid, i);
        ASSERT_EQ(usortAdd(s, NumberKey(static_cast<double>(i)).data(), rid), 0);
    }
    EXPECT_EQ(usort_it(s), kBtIo);
    EXPECT_EQ(usortFree(s), 0);
    CloseHandle(file);
}

// A producer over a vector of records of a given size.
struct Feed {
    uint32_t size;
    uint32_t count;
    uint32_t next = 0;
    std::vector<uint8_t> record, key;
};
int32_t Produce(void *data, const uint8_t **key, const uint8_t **record) {
    auto *f = static_cast<Feed *>(data);
    if (f->next == f->count)
        return 1000;
    f->record.assign(f->size, 0);
    kst::StoreLE32(f->record.data(), f->next);
    // Binary keys compare byte by byte: most significant byte first.
    uint32_t k = f->next * 7;
    f->key = {static_cast<uint8_t>(k >> 24), static_cast<uint8_t>(k >> 16), static_cast<uint8_t>(k >> 8),
              static_cast<uint8_t>(k)};
    ++f->next;
    *key = f->key.data();
    *record = f->record.data();
    return 0;
}

TEST_F(Sorting, AreasReadBothWaysSpillAndReopen) {
    for (uint32_t size : {16u, 5000u}) { // the second stride is longer than a window
        SCOPED_TRACE(size);
        Feed feed{size, 3000, 0, {}, {}};
        int32_t n = 0;
        ASSERT_EQ(NoSort(Produce, &feed, 0, 4, static_cast<int32_t>(size), &n), 0);
        ASSERT_EQ(dsortCount(n), 3000);
        std::vector<uint8_t> rec(size);
        for (int32_t i : {2500, 2499, 2498, 10, 11, 3000, 1}) {
            ASSERT_EQ(ReadSort(n, i, rec.data()), 0);
            EXPECT_EQ(kst::LoadLE32(rec.data()), static_cast<uint32_t>(i - 1));
        }
        EXPECT_EQ(ReadSort(n, 3001, rec.data()), -1020);
        // Overwrite, append, then have the file manager close the file.
        kst::StoreLE32(rec.data(), 777777);
        ASSERT_EQ(WriteSort(n, 5, rec.data()), 0);
        for (uint32_t i = 0; i < 50; ++i) {
            int32_t number = 0;
            kst::StoreLE32(rec.data(), 900000 + i);
            ASSERT_EQ(AppendSort(n, &number, rec.data()), 0);
            EXPECT_EQ(number, static_cast<int32_t>(3001 + i));
        }
        ASSERT_EQ(FMDeselectAll(), 0);
        EXPECT_EQ(GetsortStruct()[n - 1].state, kSortAreaFileClosed);
        ASSERT_EQ(ReadSort(n, 3050, rec.data()), 0);
        EXPECT_EQ(kst::LoadLE32(rec.data()), 900049u);
        ASSERT_EQ(ReadSort(n, 5, rec.data()), 0);
        EXPECT_EQ(kst::LoadLE32(rec.data()), 777777u);
        ASSERT_EQ(ReadSort(n, 6, rec.data()), 0);
        EXPECT_EQ(kst::LoadLE32(rec.data()), 5u);
        EXPECT_EQ(CloseSort(n), 0);
    }
    EXPECT_EQ(CountTempFiles(), 0);
}

TEST_F(Sorting, SortedAreaInMemorySpillsOnAppend) {
    Feed feed{8, 100, 0, {}, {}};
    int32_t n = 0;
    SortState *s = nullptr;
    ASSERT_EQ(dsortAlloc(&n, nullptr), 0);
    ASSERT_EQ(usortInit(&GetsortStruct()[n - 1], 4, 12, 100, nullptr, -1, -2, &s, nullptr), 0);
    const uint8_t *key = nullptr, *record = nullptr;
    while (Produce(&feed, &key, &record) == 0)
        ASSERT_EQ(usortAdd(s, key, record), 0);
    ASSERT_EQ(usort_it(s), 0);
    ASSERT_EQ(usortDone(s, &GetsortStruct()[n - 1]), 0);
    EXPECT_EQ(GetsortStruct()[n - 1].state, kSortAreaInMemory);
    EXPECT_EQ(GetsortStruct()[n - 1].capacity, 110);
    uint8_t rec[8] = {};
    for (uint32_t i = 0; i < 40; ++i) {
        kst::StoreLE32(rec, 1000 + i);
        int32_t number = 0;
        ASSERT_EQ(AppendSort(n, &number, rec), 0);
    }
    EXPECT_EQ(GetsortStruct()[n - 1].state, kSortAreaInFile);
    for (int32_t i = 1; i <= 140; ++i) {
        ASSERT_EQ(ReadSort(n, i, rec), 0);
        EXPECT_EQ(kst::LoadLE32(rec), i <= 100 ? static_cast<uint32_t>(i - 1) : 1000u + (i - 101));
    }
    EXPECT_EQ(CloseSort(n), 0);
    EXPECT_EQ(CloseSort(0), 0);
    EXPECT_EQ(ReadSort(0, 1, rec), -1);
}

// A sort work area's window bounds are the library's own words, but the host
// can reach them through GetsortStruct: a window the host shrank under the
// records it holds stops the check build instead of reading past the window.
TEST_F(Sorting, AWindowTheHostShrankStopsTheCheckBuild) {
#ifndef KST_ASSERTIONS_ON
    GTEST_SKIP() << "assertions are compiled out of this build";
#else
    Feed feed{8, 20, 0, {}, {}};
    int32_t n = 0;
    ASSERT_EQ(NoSort(Produce, &feed, 0, 4, 8, &n), 0);
    ASSERT_EQ(GetsortStruct()[n - 1].state, kSortAreaInMemory);
    uint8_t rec[8] = {};
    ASSERT_EQ(ReadSort(n, 20, rec), 0);
    EXPECT_EQ(kst::LoadLE32(rec), 19u);
    GetsortStruct()[n - 1].capacity = 4;
    EXPECT_DEATH(ReadSort(n, 20, rec), "assertion failed: .*capacity");
    GetsortStruct()[n - 1].capacity = 20;
    EXPECT_EQ(CloseSort(n), 0);
#endif
}

} // namespace
