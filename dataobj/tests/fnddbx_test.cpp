// Finds over a table of the dBASE-style driver DBXBASE: the sequential scan
// reads its batches (records laid out at its record size) and the index
// strategies use its indexes; the records found are those computed directly.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <set>
#include <tuple>

#include "dataobj/tests/dbase_find_fixture.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/sort.h"

using namespace memtest;

namespace {

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::set<uint32_t> *>(userData)->insert(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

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
    // criterion no index answers. Text compares by case in these tables,
    // whichever way the find goes.
    struct Case {
        std::vector<CellText> cells;
        int32_t strategy;
        size_t count;
    } cases[] = {{{{{0, "=GAMMA"}, {1, "<40"}}}, 2, want.size()},
                 {{{{0, "=gamma"}, {1, "<40"}}}, 2, 0},
                 {{{{1, "<>1000"}}}, 4, rows.size()}};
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
        if (c.strategy == 2 && c.count != 0) {
            EXPECT_EQ(found, want);
        }
    }
}

// Items joined to their orders, both dBASE-style tables: the multi-table
// find joins the found sets through the tables' indexes; a sort without a
// find reads the items in the order of the quantity's index.
// On a table of 50,000 records and more, the first find of a query
// context on a field without an index scans the table; the next find on
// the field builds the index and uses it, and so does a find of another
// query context once the index is there. The records found are the same
// every time.
TEST_F(DbaseFindTest, AFirstFindOnALargeTableScansAndTheNextBuildsTheIndex) {
    constexpr uint32_t kRecords = 50000;
    const std::string path = testkit::TempDir() + "/large.dbf";
    {
        // NAME (C 6): "N" and the record number modulo 1000, written
        // straight to the file.
        std::vector<uint8_t> file(32 + 32 + 1);
        file[0] = 0x03;
        kst::StoreLE32(file.data() + 4, kRecords);
        kst::StoreLE16(file.data() + 8, 65);
        kst::StoreLE16(file.data() + 10, 7);
        std::memcpy(file.data() + 32, "NAME", 4);
        file[32 + 11] = 'C';
        file[32 + 16] = 6;
        file[64] = 0x0D;
        char record[8];
        for (uint32_t n = 1; n <= kRecords; ++n) {
            std::snprintf(record, sizeof record, " N%-5u", n % 1000);
            file.insert(file.end(), record, record + 7);
        }
        file.push_back(0x1A);
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
        std::fclose(f);
    }
    std::set<uint32_t> want;
    for (uint32_t n = 1; n <= kRecords; ++n)
        if (n % 1000 == 42)
            want.insert(n);
    auto open = [&](AJoin *join) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        EXPECT_EQ(XOpenTable(dbase_, nullptr, path.c_str(), &t, &o), 0);
        const uint32_t openInfo[2] = {0, kKindDbase};
        EXPECT_EQ(JoinSetupTable(join, 1, path.c_str(), t, dbase_, nullptr, 0, 0, openInfo, 0), 1);
        return t;
    };
    auto find = [&](AJoin *join, int32_t *strategy) {
        uint8_t *block = FndAlloc(1, 1);
        int32_t first = -1;
        EXPECT_EQ(FndParse("=N42", &block, 1, 0, &first, join), 0);
        EXPECT_EQ(FndAddTblPtr(&block, 0, 1, first), 0);
        kst::StoreLE16(block + 276 + 32 * (kst::LoadLE16(block + 252) - 1) + 2, 0x81);
        std::set<uint32_t> found;
        FindExecution *x = nullptr;
        int32_t area = 0;
        *strategy = -1;
        EXPECT_EQ(FndExecStart(&block, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, strategy, 1, join), 0);
        int32_t n = 0;
        while (FndExecKind(x) == 1 && FndExecMore(x, Collect, &found, &n, 0, nullptr, join) == 0) {
        }
        FndResultFree(x);
        FndFree(block);
        CloseSort(area);
        dsortFree(area);
        return found;
    };
    auto indexed = [](TableHandle *t) {
        std::vector<uint8_t> flags(t->fieldCount, 0);
        EXPECT_EQ(XGetIndexes(t, reinterpret_cast<DrvArg>(flags.data())), 0);
        return flags[0] != 0;
    };
    TableHandle *t = open(join_);
    int32_t strategy = -1;
    EXPECT_EQ(find(join_, &strategy), want);
    EXPECT_EQ(strategy, 4); // the scan
    EXPECT_FALSE(indexed(t));
    EXPECT_EQ(find(join_, &strategy), want);
    EXPECT_EQ(strategy, 2); // the index, built now
    EXPECT_TRUE(indexed(t));
    AJoin *other = JoinCreate("another document", 0);
    ASSERT_NE(other, nullptr);
    open(other);
    EXPECT_EQ(find(other, &strategy), want);
    EXPECT_EQ(strategy, 2);
    JoinFree(other, 1);
}

TEST_F(DbaseFindTest, JoinedTablesAndIndexOrder) {
    FieldDescriptor fi[2] = {Field("ID", kFieldNumber), Field("QTY", kFieldNumber)};
    FieldDescriptor fo[2] = {Field("ITEM", kFieldNumber), Field("SHOP", kFieldText, 8)};
    for (FieldDescriptor *f : {&fi[0], &fi[1], &fo[0]}) {
        f->width = 8;
        f->decimals = 0;
    }
    const std::string itemsPath = testkit::TempDir() + "/items.dbf", ordersPath = testkit::TempDir() + "/orders.dbf";
    OpenOptions o{};
    TableHandle *items = nullptr, *orders = nullptr;
    ASSERT_EQ(XCreateTable(dbase_, nullptr, itemsPath.c_str(), 2, fi, &items, &o), 0);
    ASSERT_EQ(XCreateTable(dbase_, nullptr, ordersPath.c_str(), 2, fo, &orders, &o), 0);
    std::mt19937 rng(8);
    std::vector<int> qty;
    for (int i = 1; i <= 300; ++i) {
        qty.push_back(static_cast<int>(rng() % 100));
        Insert(items, {i, qty.back()});
    }
    static const char *const kShops[] = {"NORTH", "SOUTH", "EAST"};
    std::set<uint32_t> want;
    for (int i = 0; i < 500; ++i) {
        const int item = 1 + static_cast<int>(rng() % 320);
        const char *shop = kShops[rng() % 3];
        Insert(orders, {item, shop});
        if (item <= 300 && qty[static_cast<size_t>(item - 1)] >= 50 && std::string(shop) == "EAST")
            want.insert(static_cast<uint32_t>(item));
    }
    const uint32_t itemsById = IndexOn(items, 0), ordersByItem = IndexOn(orders, 0);
    IndexOn(items, 1); // the quantity's index, which the sort reads
    const uint32_t openInfo[2] = {0, kKindDbase};
    ASSERT_EQ(JoinSetupTable(join_, 1, itemsPath.c_str(), items, dbase_, nullptr, 0, 0, openInfo, 0), 1);
    ASSERT_EQ(GrowJoinTableArray(join_), 2);
    ASSERT_EQ(JoinSetupTable(join_, 2, ordersPath.c_str(), orders, dbase_, nullptr, 0, 0, openInfo, 0), 1);
    ASSERT_NE(JoinAddLink(join_, MakeFieldID(1, 1), MakeFieldID(2, 1), itemsById, ordersByItem), nullptr);
    ASSERT_EQ(JoinBuildPathTable(join_), 0);
    uint8_t *block = FndAlloc(1, 2);
    Column(&block, 1, {{{1, ">=50"}}});
    Column(&block, 2, {{{1, "=EAST"}}});
    std::set<uint32_t> found;
    FindExecution *x = nullptr;
    int32_t area = 0, strategy = -1;
    ASSERT_EQ(FndExecStart(&block, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, &strategy, 1, join_), 0);
    EXPECT_EQ(strategy, 5);
    int32_t n = 0;
    while (FndExecMore(x, Collect, &found, &n, 0, nullptr, join_) == 0) {
    }
    FndResultFree(x);
    FndFree(block);
    EXPECT_EQ(found, want);
    EXPECT_EQ(dsortCount(area), static_cast<int32_t>(want.size()));
    CloseSort(area);
    dsortFree(area);

    KeyExpression *byQty = JoinKey("QTY", 1);
    area = 0;
    x = nullptr;
    ASSERT_EQ(FndExecStart(nullptr, &x, nullptr, nullptr, 1, &area, byQty, nullptr, nullptr, &strategy, 1, join_), 0);
    EXPECT_EQ(strategy, 1);
    EXPECT_EQ(FndExecKind(x), 3);
    std::vector<uint8_t> buffer(8192);
    for (;;) {
        int32_t count = 25;
        if (FndExecMore(x, nullptr, nullptr, &count, static_cast<uint32_t>(buffer.size()), buffer.data(), join_) != 0)
            break;
    }
    FndResultFree(x);
    ASSERT_EQ(dsortCount(area), 300);
    int last = -1;
    for (int32_t i = 1; i <= 300; ++i) {
        uint8_t rid[4] = {};
        ASSERT_EQ(ReadSort(area, i, rid), 0);
        const int q = qty[kst::LoadLE32(rid) - 1];
        EXPECT_LE(last, q);
        last = q;
    }
    CloseSort(area);
    dsortFree(area);
    exprDelS(byQty);
}

// A key of parts (field text, ascending) over table 1 of a join.
KeyExpression *PartsKey(AJoin *join, const std::vector<std::pair<const char *, bool>> &parts) {
    KeyExpression *k = nullptr;
    EXPECT_EQ(exprCreateS(&k), 0);
    for (const auto &[text, ascending] : parts) {
        JoinResolver r{join, 1, 0};
        uint8_t code[256];
        int32_t length = sizeof code, parsed = 0, type = 0, size = 0;
        EXPECT_EQ(exprParse(text, &length, code, JoinResolveFieldName, nullptr, &parsed, &r), 0) << text;
        EXPECT_EQ(exprType(code, &type, &size), 0);
        EXPECT_EQ(exprAddS(code, length, type, type == EXPR_TEXT ? size + 1 : size, ascending ? 1 : 0, &k), 0);
    }
    return k;
}

// Sorts without a find over more records than one batch holds, the first
// field indexed: read in the order of that index, records fetched ahead in growing batches
// (one part: whole records to the caller, a few at a time) or with a batch
// of entries at once (two parts: runs of equal first values sorted by the
// rest). Every live record once, in the key's order, with its own values.
TEST_F(DbaseFindTest, SortsReadInIndexOrderInBatches) {
    FieldDescriptor f[2] = {Field("NAME", kFieldText, 10), Field("QTY", kFieldNumber)};
    f[1].width = 8;
    f[1].decimals = 0;
    const std::string path = testkit::TempDir() + "/many.dbf";
    OpenOptions o{};
    TableHandle *t = nullptr;
    ASSERT_EQ(XCreateTable(dbase_, nullptr, path.c_str(), 2, f, &t, &o), 0);
    std::mt19937 rng(11);
    struct Row {
        std::string name;
        int qty;
        bool live = true;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 6000; ++i) {
        rows.push_back({"N" + std::to_string(rng() % 40), static_cast<int>(rng() % 300)});
        Insert(t, {rows.back().name.c_str(), rows.back().qty});
    }
    for (uint32_t rid = 5; rid <= rows.size(); rid += 97) {
        uint8_t id[4];
        kst::StoreLE32(id, rid);
        ASSERT_EQ(XDeleteRecord(t, 1, id), 0);
        rows[rid - 1].live = false;
    }
    IndexOn(t, 1); // the quantity's index, which the sorts read
    const uint32_t openInfo[2] = {0, kKindDbase};
    ASSERT_EQ(JoinSetupTable(join_, 1, path.c_str(), t, dbase_, nullptr, 0, 0, openInfo, 0), 1);
    // The expected orders: index ties go by record number.
    std::vector<uint32_t> byQty, byQtyThenNameDown;
    for (uint32_t rid = 1; rid <= rows.size(); ++rid)
        if (rows[rid - 1].live)
            byQty.push_back(rid);
    byQtyThenNameDown = byQty;
    std::stable_sort(byQty.begin(), byQty.end(),
                     [&](uint32_t a, uint32_t b) { return rows[a - 1].qty < rows[b - 1].qty; });
    std::stable_sort(byQtyThenNameDown.begin(), byQtyThenNameDown.end(), [&](uint32_t a, uint32_t b) {
        const Row &x = rows[a - 1], &y = rows[b - 1];
        return std::make_tuple(x.qty, y.name) < std::make_tuple(y.qty, x.name);
    });
    struct Case {
        std::vector<std::pair<const char *, bool>> parts;
        int32_t kind;
        const std::vector<uint32_t> &want;
    } cases[] = {{{{"QTY", true}}, 3, byQty}, {{{"QTY", true}, {"NAME", false}}, 4, byQtyThenNameDown}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        KeyExpression *key = PartsKey(join_, c.parts);
        FindExecution *x = nullptr;
        int32_t area = 0, strategy = -1;
        ASSERT_EQ(FndExecStart(nullptr, &x, nullptr, nullptr, 1, &area, key, nullptr, nullptr, &strategy, 1, join_), 0);
        EXPECT_EQ(FndExecKind(x), c.kind);
        // Room for exactly seven records of the table.
        std::vector<uint8_t> buffer(static_cast<size_t>(t->recordSize) * 7);
        std::vector<uint32_t> delivered;
        for (;;) {
            int32_t count = 7;
            if (FndExecMore(x, nullptr, nullptr, &count, static_cast<uint32_t>(buffer.size()), buffer.data(), join_) !=
                0)
                break;
            if (c.kind != 3)
                continue;
            ASSERT_LE(count, 7);
            size_t at = 0;
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t *rec = buffer.data() + at;
                const uint32_t rid = kst::LoadLE32(RecordBufferRecordId(const_cast<uint8_t *>(rec), t->fieldCount));
                ASSERT_TRUE(rid >= 1 && rid <= rows.size());
                EXPECT_EQ(Text(t->fields[0], rec), rows[rid - 1].name);
                EXPECT_EQ(Number(t->fields[1], rec), rows[rid - 1].qty);
                delivered.push_back(rid);
                at += kst::LoadLE32(rec);
            }
        }
        FndResultFree(x);
        std::vector<uint32_t> sorted;
        for (int32_t i = 1; i <= dsortCount(area); ++i) {
            uint8_t rid[4] = {};
            ASSERT_EQ(ReadSort(area, i, rid), 0);
            sorted.push_back(kst::LoadLE32(rid));
        }
        EXPECT_EQ(sorted, c.want);
        if (c.kind == 3) {
            EXPECT_EQ(delivered, c.want);
        }
        CloseSort(area);
        dsortFree(area);
        exprDelS(key);
    }
}

// Sorts without a find whose first field has no index: the sort engine takes
// every record with its key and no index is made. Names with case
// differences and blanks, numbers and dates with many ties and blanks, each
// part ascending or descending: the order is a brute-force stable sort of
// the rows (ties by record number, blanks before every value). With the
// first field's index made, the index-order read gives the same order
// (descending: ties from the last record to the first).
TEST_F(DbaseFindTest, SortsWithoutAnIndexUseTheSortEngine) {
    FieldDescriptor f[3] = {Field("NAME", kFieldText, 8), Field("QTY", kFieldNumber), Field("BORN", kFieldDate)};
    f[1].width = 10;
    f[1].decimals = 2;
    f[2].width = 8;
    const std::string path = testkit::TempDir() + "/sorted.dbf";
    OpenOptions o{};
    TableHandle *t = nullptr;
    ASSERT_EQ(XCreateTable(dbase_, nullptr, path.c_str(), 3, f, &t, &o), 0);
    struct Row {
        std::string name; // empty: blank
        double qty;       // NaN: blank
        uint32_t day;     // 0: blank
    };
    static const char *const kNames[] = {"", "ab", "AB", "Ab", "b", "B", "abc", "ZZ", "a b", "aB"};
    static const double kQty[] = {NAN, -3.5, 0, 0.25, 12, 12.01, -1000, 99999.99};
    std::mt19937 rng(29);
    std::vector<Row> rows;
    std::vector<uint8_t> buf(t->recordSize);
    for (int i = 0; i < 3000; ++i) {
        const uint32_t day = rng() % 5 == 0 ? 0u : 730000u + static_cast<uint32_t>(rng() % 40);
        rows.push_back({kNames[rng() % 10], kQty[rng() % 8], day});
        const Row &r = rows.back();
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        if (!r.name.empty()) {
            ASSERT_EQ(DataBuffSetValue(&t->fields[0], buf.data(), t->recordSize, r.name.c_str()), 0u);
        }
        if (!std::isnan(r.qty)) {
            uint8_t raw[8];
            kst::StoreLE64(raw, std::bit_cast<uint64_t>(r.qty));
            ASSERT_EQ(DataBuffSetValue(&t->fields[1], buf.data(), t->recordSize, raw), 0u);
        }
        if (r.day != 0) {
            uint8_t raw[4];
            kst::StoreLE32(raw, r.day);
            ASSERT_EQ(DataBuffSetValue(&t->fields[2], buf.data(), t->recordSize, raw), 0u);
        }
        ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    }
    const uint32_t openInfo[2] = {0, kKindDbase};
    ASSERT_EQ(JoinSetupTable(join_, 1, path.c_str(), t, dbase_, nullptr, 0, 0, openInfo, 0), 1);
    // One part of a row against another's: blanks first, text by its bytes.
    const auto comparePart = [&](const Row &a, const Row &b, const char *field) {
        const auto order = [](bool aBlank, bool bBlank, auto x, auto y) {
            if (aBlank || bBlank)
                return aBlank == bBlank ? 0 : aBlank ? -1 : 1;
            return x < y ? -1 : y < x ? 1 : 0;
        };
        if (std::string(field) == "NAME")
            return order(a.name.empty(), b.name.empty(), a.name, b.name);
        if (std::string(field) == "QTY")
            return order(std::isnan(a.qty), std::isnan(b.qty), a.qty, b.qty);
        return order(a.day == 0, b.day == 0, a.day, b.day);
    };
    using Parts = std::vector<std::pair<const char *, bool>>;
    const Parts cases[] = {{{"NAME", true}},
                           {{"NAME", false}},
                           {{"QTY", false}},
                           {{"BORN", true}},
                           {{"BORN", false}, {"QTY", false}},
                           {{"QTY", true}, {"NAME", false}, {"BORN", true}},
                           {{"NAME", true}, {"BORN", false}}};
    const auto sortedBy = [](int32_t area) {
        std::vector<uint32_t> out;
        for (int32_t i = 1; i <= dsortCount(area); ++i) {
            uint8_t rid[4] = {};
            EXPECT_EQ(ReadSort(area, i, rid), 0);
            out.push_back(kst::LoadLE32(rid));
        }
        return out;
    };
    for (const Parts &parts : cases) {
        SCOPED_TRACE(std::string(parts[0].first) + (parts[0].second ? " up" : " down") + " + " +
                     std::to_string(parts.size() - 1));
        std::vector<uint32_t> want(rows.size());
        std::iota(want.begin(), want.end(), 1u);
        std::stable_sort(want.begin(), want.end(), [&](uint32_t a, uint32_t b) {
            for (const auto &[field, ascending] : parts)
                if (const int c = comparePart(rows[a - 1], rows[b - 1], field))
                    return ascending ? c < 0 : c > 0;
            return false;
        });
        KeyExpression *key = PartsKey(join_, parts);
        FindExecution *x = nullptr;
        int32_t area = 0, strategy = -1;
        ASSERT_EQ(FndExecStart(nullptr, &x, nullptr, nullptr, 1, &area, key, nullptr, nullptr, &strategy, 1, join_), 0);
        EXPECT_EQ(strategy, 1);
        EXPECT_EQ(FndExecKind(x), kFndExecFinished);
        FndResultFree(x);
        EXPECT_EQ(sortedBy(area), want);
        CloseSort(area);
        dsortFree(area);
        // No index came of it.
        std::vector<uint8_t> indexed(t->fieldCount, 9);
        ASSERT_EQ(XGetIndexes(t, reinterpret_cast<DrvArg>(indexed.data())), 0);
        EXPECT_EQ(indexed, std::vector<uint8_t>(t->fieldCount, 0));
        exprDelS(key);
    }
    // The first field indexed: the index-order read, in the same order.
    for (const Parts &parts : {cases[0], cases[1], cases[5]}) {
        SCOPED_TRACE(std::string(parts[0].first) + " indexed");
        KeyExpression *key = PartsKey(join_, parts);
        FindExecution *x = nullptr;
        int32_t area = 0, strategy = -1;
        // Without the index, then with it.
        std::vector<uint32_t> orders[2];
        JoinKeyRecord rec{};
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                const uint16_t field = std::string(parts[0].first) == "NAME" ? 1 : 2;
                ASSERT_EQ(JoinCreateIndex(join_, 1, &rec, MakeFieldID(1, field), 1, 0), 0);
            }
            ASSERT_EQ(FndExecStart(nullptr, &x, nullptr, nullptr, 1, &area, key, nullptr, nullptr, &strategy, 1, join_),
                      0);
            EXPECT_EQ(FndExecKind(x) != kFndExecFinished, round == 1);
            std::vector<uint8_t> buffer(8192);
            for (;;) {
                int32_t count = 25;
                if (FndExecMore(x, nullptr, nullptr, &count, static_cast<uint32_t>(buffer.size()), buffer.data(),
                                join_) != 0)
                    break;
            }
            FndResultFree(x);
            orders[round] = sortedBy(area);
            CloseSort(area);
            dsortFree(area);
        }
        EXPECT_EQ(orders[0].size(), rows.size());
        if (parts[0].second) {
            EXPECT_EQ(orders[0], orders[1]);
        } else {
            // Read backwards, the index hands out equal keys from the last
            // record to the first: the same names in the same order.
            std::vector<std::string> names[2];
            for (int round = 0; round < 2; ++round)
                for (uint32_t rid : orders[round])
                    names[round].push_back(rows[rid - 1].name);
            EXPECT_EQ(names[0], names[1]);
            std::sort(orders[1].begin(), orders[1].end());
            std::vector<uint32_t> all(rows.size());
            std::iota(all.begin(), all.end(), 1u);
            EXPECT_EQ(orders[1], all);
        }
        EXPECT_EQ(XDeleteIndex(t, reinterpret_cast<void *>(static_cast<uintptr_t>(rec.indexOut))), 0);
        exprDelS(key);
    }
}

// Expression finds read the number, date and true/false fields of the
// driver's stored records straight into the evaluator, blank values
// included: the same records as the same finds over a memory table of the
// same rows, whose records are read into record buffers.
TEST_F(DbaseFindTest, ExpressionFindsReadStoredFieldsAsRecordBuffersDo) {
    std::vector<FieldDescriptor> fields = {Field("QTY", kFieldNumber), Field("PRICE", kFieldNumber),
                                           Field("DAY", kFieldDate),   Field("DAY2", kFieldDate),
                                           Field("OK", kFieldBool),    Field("NAME", kFieldText, 8)};
    fields[0].width = 6;
    fields[0].decimals = 0;
    fields[1].width = 8;
    fields[1].decimals = 2;
    const std::string dbfPath = testkit::TempDir() + "/stored.dbf";
    OpenOptions o{};
    TableHandle *stored = nullptr;
    ASSERT_EQ(
        XCreateTable(dbase_, nullptr, dbfPath.c_str(), static_cast<int32_t>(fields.size()), fields.data(), &stored, &o),
        0);
    TableHandle *memory = Create("buffered", fields);
    ASSERT_NE(memory, nullptr);
    // Each row's values; a blank every few rows of each field.
    std::mt19937 rng(11);
    std::vector<std::pair<uint32_t, uint32_t>> ids; // stored, memory
    for (int i = 0; i < 400; ++i) {
        const double qty = static_cast<double>(rng() % 100), price = static_cast<double>(rng() % 5000) / 100;
        const uint32_t day = 730000 + rng() % 60, day2 = 730000 + rng() % 60;
        const uint16_t ok = static_cast<uint16_t>(rng() % 2);
        const std::string name = "N" + std::to_string(rng() % 50);
        std::pair<uint32_t, uint32_t> id;
        for (TableHandle *t : {stored, memory}) {
            std::vector<uint8_t> buf(t->recordSize);
            DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
            uint8_t raw[8];
            const auto set = [&](int f, const void *value) {
                EXPECT_EQ(DataBuffSetValue(&t->fields[f], buf.data(), t->recordSize, value), 0u);
            };
            if (i % 7 != 3) {
                kst::StoreLE64(raw, std::bit_cast<uint64_t>(qty));
                set(0, raw);
            }
            if (i % 11 != 5) {
                kst::StoreLE64(raw, std::bit_cast<uint64_t>(price));
                set(1, raw);
            }
            if (i % 5 != 1) {
                kst::StoreLE32(raw, day);
                set(2, raw);
            }
            if (i % 6 != 2) {
                kst::StoreLE32(raw, day2);
                set(3, raw);
            }
            if (i % 4 != 0) {
                kst::StoreLE16(raw, ok);
                set(4, raw);
            }
            set(5, name.c_str());
            ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
            (t == stored ? id.first : id.second) = kst::LoadLE32(RecordBufferRecordId(buf.data(), t->fieldCount));
        }
        ids.push_back(id);
    }
    AJoin *buffered = JoinCreate("buffered finds", 0);
    ASSERT_NE(buffered, nullptr);
    const uint32_t dbaseInfo[2] = {0, kKindDbase}, memoryInfo[2] = {0, kKindMemory};
    ASSERT_EQ(JoinSetupTable(join_, 1, dbfPath.c_str(), stored, dbase_, nullptr, 0, 0, dbaseInfo, 0), 1);
    ASSERT_EQ(JoinSetupTable(buffered, 1, "buffered", memory, driver_, nullptr, 0, 0, memoryInfo, 0), 1);
    // The row numbers (from 0) an expression find finds in one context.
    const auto rowsFound = [&](AJoin *join, const char *text, bool storedSide) {
        std::set<uint32_t> found, rows;
        CompiledExpressionRecord *rec = nullptr;
        EXPECT_EQ(JoinCompileExpression(join, text, 1, 0, &rec), 0) << text;
        if (!rec)
            return rows;
        uint8_t *find = FndAllocExpr(rec->code, rec->codeLength, nullptr);
        FreeCompiledExpression(rec);
        FindExecution *x = nullptr;
        int32_t area = 0, strategy = -1;
        EXPECT_EQ(FndExecStart(&find, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, &strategy, 1, join), 0)
            << text;
        int32_t n = 0;
        while (x && FndExecKind(x) == 1 && FndExecMore(x, Collect, &found, &n, 0, nullptr, join) == 0) {
        }
        FndResultFree(x);
        FndFree(find);
        CloseSort(area);
        dsortFree(area);
        for (size_t r = 0; r < ids.size(); ++r)
            if (found.count(storedSide ? ids[r].first : ids[r].second))
                rows.insert(static_cast<uint32_t>(r));
        return rows;
    };
    // The rows whose memory record the whole condition holds for, tested
    // one by one outside a scan (a scan tests the operands of an AND in
    // order and stops at the first false one).
    FindCompositeRecord *one = nullptr;
    ASSERT_EQ(FndCompositeNew(&one), 0);
    int32_t capacity = 1;
    ASSERT_EQ(FndCompositeAdd(&one, 1, &capacity, buffered), 0);
    std::vector<uint8_t> record(DataBuffRecSize(memory));
    const auto rowsHolding = [&](const char *text) {
        std::set<uint32_t> rows;
        CompiledExpressionRecord *rec = nullptr;
        EXPECT_EQ(JoinCompileExpression(buffered, text, 1, 0, &rec), 0) << text;
        for (size_t r = 0; rec && r < ids.size(); ++r) {
            uint8_t id[4];
            kst::StoreLE32(id, ids[r].second);
            int32_t count = 1;
            EXPECT_EQ(XReadRecord(memory, &count, id, static_cast<uint32_t>(record.size()), record.data(), 0), 0);
            FndCompositeSetRecord(one, 1, record.data());
            const int32_t holds = FndEvalCondition(rec->code, nullptr, nullptr, one, nullptr, nullptr, buffered);
            EXPECT_GE(holds, 0) << text;
            if (holds > 0)
                rows.insert(static_cast<uint32_t>(r));
        }
        FreeCompiledExpression(rec);
        return rows;
    };
    const char *const conditions[] = {"QTY > 50 AND PRICE < 30",
                                      "QTY < 20",
                                      "PRICE * 2 >= QTY",
                                      "DAY < DAY2",
                                      "DAY - QTY > DAY2",
                                      "OK",
                                      "NOT OK",
                                      "OK AND QTY <> 3",
                                      "OK OR DAY = DAY2",
                                      "QTY + PRICE = 0",
                                      "QTY <> 7 AND (DAY >= DAY2 AND OK = 1)",
                                      "NOT OK AND PRICE / QTY < 1 AND NAME > 'N2'",
                                      "NAME < 'N3' AND (PRICE > 10 OR DAY2 < DAY) AND QTY > 30",
                                      "50 < QTY AND PRICE >= 12.5",
                                      "QTY >= 0",
                                      "(PRICE <= 25.5) AND (QTY <> 42) AND 60 >= QTY",
                                      "QTY = 42 AND PRICE > 0",
                                      "PRICE < 49.99 AND QTY + 0 > 10 AND NAME > 'N1'"};
    size_t some = 0;
    for (const char *c : conditions) {
        const std::set<uint32_t> want = rowsHolding(c);
        EXPECT_EQ(rowsFound(buffered, c, false), want) << c;
        EXPECT_EQ(rowsFound(join_, c, true), want) << c;
        some += !want.empty() && want.size() < ids.size();
    }
    // Most conditions split the rows, so a field read wrong changes them.
    EXPECT_GE(some, 10u);
    // An operand after a false one still fails the find as the whole
    // condition fails: a calculated field nested deeper than a definition
    // may reach.
    FieldID deep = 0;
    std::string previous = "QTY";
    for (int i = 0; i < 20; ++i) {
        const std::string name = "DEEP" + std::to_string(i);
        ASSERT_EQ(JoinAddCalculatedFieldText(join_, name.c_str(), previous.c_str(), 1, 0, 0, &deep), 0);
        previous = name;
    }
    CompiledExpressionRecord *failing = nullptr;
    ASSERT_EQ(JoinCompileExpression(join_, ("QTY > 1000 AND " + previous + " > 0").c_str(), 1, 0, &failing), 0);
    uint8_t *find = FndAllocExpr(failing->code, failing->codeLength, nullptr);
    FindExecution *x = nullptr;
    int32_t area = 0, strategy = -1, n = 0;
    std::set<uint32_t> found;
    int32_t rc = FndExecStart(&find, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, &strategy, 1, join_);
    while (rc == 0 && x && FndExecKind(x) == 1 && (rc = FndExecMore(x, Collect, &found, &n, 0, nullptr, join_)) == 0) {
    }
    EXPECT_EQ(rc, FndEvalCondition(failing->code, nullptr, nullptr, one, nullptr, nullptr, join_));
    EXPECT_LT(rc, 0);
    EXPECT_TRUE(found.empty());
    FndResultFree(x);
    FndFree(find);
    CloseSort(area);
    dsortFree(area);
    FreeCompiledExpression(failing);
    FndCompositeFree(one);
    JoinFree(buffered, 1);
}

} // namespace
