// Indexes of work tables through the library's X* calls: random changes
// checked against a std::multimap ordered by the expression library's key
// comparison, reads in index order with continuation, every search type,
// distinct values, dropping and rebuilding, and keys the driver refuses.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "wtab_support.h"
#include "dbext/dbwtab/dbwtab.h"

namespace {

using namespace wtabtest;

constexpr int32_t kNameWidth = 12;

int32_t FieldNames(const char *, const char *field, uint32_t *fieldId, int32_t *type, int32_t *size, int32_t *caseFlag,
                   void *) {
    if (strcasecmp(field, "NAME") == 0) {
        *fieldId = 0, *type = EXPR_TEXT, *size = kNameWidth, *caseFlag = 0;
        return 0;
    }
    if (strcasecmp(field, "QTY") == 0) {
        *fieldId = 1, *type = EXPR_NUMBER, *size = 8, *caseFlag = 0;
        return 0;
    }
    if (strcasecmp(field, "NOTE") == 0) {
        *fieldId = 2, *type = EXPR_TEXT, *size = 10, *caseFlag = 0;
        return 0;
    }
    return -1;
}

KeyExpression *Key(const std::vector<std::pair<const char *, bool>> &parts) {
    KeyExpression *k = nullptr;
    EXPECT_EQ(exprCreateS(&k), 0);
    for (auto [name, ascending] : parts) {
        std::vector<uint8_t> code(256);
        int32_t length = static_cast<int32_t>(code.size()), parsed = 0;
        EXPECT_EQ(exprParse(name, &length, code.data(), FieldNames, nullptr, &parsed, nullptr), 0) << name;
        int32_t type = 0, size = 0;
        EXPECT_EQ(exprType(code.data(), &type, &size), 0);
        EXPECT_EQ(exprAddS(code.data(), length, type, type == EXPR_TEXT ? size + 1 : size, ascending ? 1 : 0, &k), 0);
    }
    return k;
}

struct Row {
    std::string name;
    double qty = 0;
};

int32_t RowValue(uint32_t fieldId, void **value, int32_t *blank, void *context) {
    const Row &row = *static_cast<const Row *>(context);
    if ((fieldId & 0xFFFF) == 0) {
        *blank = row.name.empty();
        *value = const_cast<char *>(row.name.c_str());
    } else {
        *blank = 0;
        std::memcpy(*value, &row.qty, 8);
    }
    return 0;
}

std::vector<uint8_t> KeyOf(const KeyExpression *k, const Row &row) {
    uint8_t *key = nullptr;
    EXPECT_EQ(exprEvalS(k, RowValue, const_cast<Row *>(&row), &key), 0);
    return std::vector<uint8_t>(key, key + exprSizeS(k));
}

struct KeyLess {
    const KeyExpression *k;
    bool operator()(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) const {
        return exprCmpValS(a.data(), b.data(), k) < 0;
    }
};

class WtabIndex : public WtabTest {
  protected:
    void SetUp() override {
        WtabTest::SetUp();
        byName_ = Key({{"NAME", true}});
        byQtyName_ = Key({{"QTY", false}, {"NAME", true}});
        table_ = Create(nullptr,
                        {Field("Name", kFieldText, kNameWidth), Field("Qty", kFieldNumber), Field("Note", kFieldMemo)});
        ASSERT_NE(table_, nullptr);
    }
    void TearDown() override {
        if (table_)
            XCloseTable(table_);
        exprDelS(byName_);
        exprDelS(byQtyName_);
        WtabTest::TearDown();
    }
    uint32_t IndexOf(KeyExpression *k, int32_t persistence = 1) {
        uint8_t out[4] = {};
        EXPECT_EQ(XIndex(table_, k, out, persistence, 0), 0);
        return kst::LoadLE32(out);
    }
    std::vector<uint8_t> Add(const Row &r) { return Insert(table_, {Value::T(r.name), Value::N(r.qty)}); }
    // Names and quantities of a whole index-order read, in batches of three.
    std::vector<std::pair<std::string, double>> ReadAll(uint32_t index, bool forward) {
        return ReadAllOf(table_, index, forward);
    }
    static std::vector<std::pair<std::string, double>> ReadAllOf(TableHandle *table_, uint32_t index, bool forward) {
        std::vector<std::pair<std::string, double>> out;
        std::vector<uint8_t> batch(3 * table_->recordSize);
        int32_t count = 3;
        int32_t r = forward ? XReadFirst(table_, index, &count, static_cast<uint32_t>(batch.size()), batch.data())
                            : XReadLast(table_, index, &count, static_cast<uint32_t>(batch.size()), batch.data());
        EXPECT_EQ(r, 0);
        while (count > 0) {
            auto recs = Split(batch, count);
            for (const uint8_t *rec : recs)
                out.push_back({TextOf(table_, rec, 0), NumberOf(table_, rec, 1)});
            if (out.size() > 50000) { // more than any table here holds: a read that never ends
                ADD_FAILURE() << "the read goes on past every record";
                break;
            }
            std::vector<uint8_t> last = RidOf(table_, recs.back());
            count = 3;
            r = forward ? XReadNext(table_, index, nullptr, last.data(), &count, static_cast<uint32_t>(batch.size()),
                                    batch.data())
                        : XReadPrev(table_, index, nullptr, last.data(), &count, static_cast<uint32_t>(batch.size()),
                                    batch.data());
            EXPECT_EQ(r, 0);
        }
        return out;
    }
    TableHandle *table_ = nullptr;
    KeyExpression *byName_ = nullptr;
    KeyExpression *byQtyName_ = nullptr;
};

std::string RandomName(std::mt19937 &rng) {
    static const char *names[] = {"", "alpha", "Alpha", "beta", "gamma", "delta", "Delta", "omega", "zeta", "eta"};
    std::string n = names[rng() % 10];
    if (!n.empty() && rng() % 3 == 0)
        n += static_cast<char>('a' + rng() % 5);
    return n;
}

TEST_F(WtabIndex, RandomChangesMatchAMultimap) {
    using Model = std::multimap<std::vector<uint8_t>, uint32_t, KeyLess>; // key -> serial
    Model names{KeyLess{byName_}}, qtys{KeyLess{byQtyName_}};
    std::map<uint32_t, std::pair<Row, std::vector<uint8_t>>> rows; // serial -> row, record ID
    const uint32_t byName = IndexOf(byName_);
    uint32_t byQty = 0;
    std::mt19937 rng(5);
    uint32_t serial = 0;
    auto erase = [](Model &m, const std::vector<uint8_t> &key, uint32_t s) {
        auto [a, b] = m.equal_range(key);
        for (auto it = a; it != b; ++it)
            if (it->second == s) {
                m.erase(it);
                return;
            }
        ADD_FAILURE() << "missing " << s;
    };
    for (int op = 0; op < 1500; ++op) {
        if (op == 400) {
            byQty = IndexOf(byQtyName_, 3);
            for (auto &[s, v] : rows)
                qtys.emplace(KeyOf(byQtyName_, v.first), s);
        }
        const uint32_t choice = rng() % 10;
        Row row{RandomName(rng), static_cast<double>(rng() % 30)};
        if (rows.empty() || choice < 5) {
            // Quantities tell rows apart in the model: serial in the fraction.
            row.qty += serial / 100000.0;
            rows[serial] = {row, Add(row)};
            names.emplace(KeyOf(byName_, row), serial);
            if (byQty)
                qtys.emplace(KeyOf(byQtyName_, row), serial);
            ++serial;
            continue;
        }
        auto it = rows.lower_bound(rng() % serial);
        if (it == rows.end())
            it = rows.begin();
        const uint32_t s = it->first;
        erase(names, KeyOf(byName_, it->second.first), s);
        if (byQty)
            erase(qtys, KeyOf(byQtyName_, it->second.first), s);
        if (choice < 8) {
            row.qty = std::floor(row.qty) + s / 100000.0;
            std::vector<uint8_t> buf = Record(table_, {Value::T(row.name), Value::N(row.qty)});
            std::memcpy(RecordBufferRecordId(buf.data(), 3), it->second.second.data(), 8);
            ASSERT_EQ(XModifyRecord(table_, buf.data(), 0), 0);
            it->second = {row, RidOf(table_, buf.data())};
            names.emplace(KeyOf(byName_, row), s);
            if (byQty)
                qtys.emplace(KeyOf(byQtyName_, row), s);
        } else {
            ASSERT_EQ(XDeleteRecord(table_, 1, it->second.second.data()), 0);
            rows.erase(it);
        }
    }
    // Equal keys come in record order: compare serials by key groups.
    auto expected = [&](const Model &m) {
        std::vector<std::pair<std::string, double>> out;
        for (auto &[k, s] : m)
            out.push_back({rows[s].first.name.empty() ? "<none>" : rows[s].first.name, rows[s].first.qty});
        return out;
    };
    auto sameKeys = [&](const KeyExpression *k, std::vector<std::pair<std::string, double>> got,
                        std::vector<std::pair<std::string, double>> want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            Row a{got[i].first == "<none>" ? "" : got[i].first, got[i].second};
            Row b{want[i].first == "<none>" ? "" : want[i].first, want[i].second};
            ASSERT_EQ(exprCmpValS(KeyOf(k, a).data(), KeyOf(k, b).data(), k), 0) << i;
        }
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    };
    sameKeys(byName_, ReadAll(byName, true), expected(names));
    auto backward = ReadAll(byName, false);
    std::reverse(backward.begin(), backward.end());
    sameKeys(byName_, backward, expected(names));
    // The quantity index (descending, then names) is exact: quantities differ.
    auto byQtyRows = ReadAll(byQty, true);
    auto want = expected(qtys);
    ASSERT_EQ(byQtyRows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(byQtyRows[i].second, want[i].second) << i;
}

TEST_F(WtabIndex, SearchTypesFindTheRightRecords) {
    const std::vector<std::pair<std::string, double>> data = {
        {"apple", 3}, {"Apricot", 1}, {"banana", 2}, {"cherry", 5}, {"apple", 7}, {"", 4}, {"date", 6}};
    for (auto &[n, q] : data)
        Add({n, q});
    const uint32_t byName = IndexOf(byName_);
    auto names = [&](int32_t type, const char *text, int32_t batch = 20) {
        Row r{text, 0};
        std::vector<uint8_t> key = KeyOf(byName_, r);
        std::vector<std::string> out;
        std::vector<uint8_t> buf(batch * table_->recordSize);
        int32_t count = batch;
        int32_t rc = XSearch(table_, reinterpret_cast<void *>(static_cast<uintptr_t>(byName)), key.data(), type, &count,
                             static_cast<uint32_t>(buf.size()), buf.data());
        EXPECT_EQ(rc, 0) << type;
        while (count > 0) {
            auto recs = Split(buf, count);
            for (const uint8_t *rec : recs)
                out.push_back(TextOf(table_, rec, 0));
            std::vector<uint8_t> last = RidOf(table_, recs.back());
            Row lr{out.back() == "<none>" ? "" : out.back(), 0};
            std::vector<uint8_t> lastKey = KeyOf(byName_, lr);
            count = batch;
            rc = XSearchNext(table_, reinterpret_cast<void *>(static_cast<uintptr_t>(byName)), key.data(),
                             lastKey.data(), last.data(), type, &count, static_cast<uint32_t>(buf.size()), buf.data());
            EXPECT_EQ(rc, 0);
        }
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(0, "apple"), (V{"apple", "apple"}));
    EXPECT_EQ(names(0, "APPLE", 1), (V{"apple", "apple"})); // continued one by one
    EXPECT_EQ(names(1, "banana"), (V{"cherry", "date"}));
    EXPECT_EQ(names(2, "banana"), (V{"banana", "cherry", "date"}));
    EXPECT_EQ(names(3, "banana"), (V{"<none>", "apple", "apple", "Apricot"}));
    EXPECT_EQ(names(4, "banana", 2), (V{"<none>", "apple", "apple", "Apricot", "banana"}));
    EXPECT_EQ(names(5, "").size(), 7u);
    EXPECT_EQ(names(6, "").front(), "date");
    EXPECT_EQ(names(7, "AP"), (V{"apple", "apple", "Apricot"}));
    EXPECT_EQ(names(7, "zz"), V{});
    EXPECT_EQ(names(18, "cherry"), V{"cherry"});
    // Types the local index cannot serve.
    const uint32_t byQty = IndexOf(byQtyName_);
    Row r{"a", 1};
    std::vector<uint8_t> key = KeyOf(byQtyName_, r);
    int32_t count = 5;
    std::vector<uint8_t> buf(5 * table_->recordSize);
    EXPECT_EQ(XSearch(table_, reinterpret_cast<void *>(static_cast<uintptr_t>(byQty)), key.data(), 7, &count,
                      static_cast<uint32_t>(buf.size()), buf.data()),
              -2008);
    count = 5;
    EXPECT_EQ(XSearch(table_, reinterpret_cast<void *>(static_cast<uintptr_t>(byName)), key.data(), 9, &count,
                      static_cast<uint32_t>(buf.size()), buf.data()),
              -2008);

    // SearchIdx: record IDs and keys; the record IDs read the records.
    Row a{"apple", 0};
    std::vector<uint8_t> akey = KeyOf(byName_, a);
    const size_t keySize = akey.size(), entry = table_->recordIdSize + keySize;
    std::vector<uint8_t> area(10 * entry);
    count = 10;
    ASSERT_EQ(XSearchIdx(table_, byName, akey.data(), 0, &count, area.data()), 0);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(exprCmpValS(area.data() + i * entry + table_->recordIdSize, akey.data(), byName_), 0);
        int32_t one = 1;
        ASSERT_EQ(XReadRecord(table_, &one, area.data() + i * entry, static_cast<uint32_t>(buf.size()), buf.data(), 0),
                  0);
        EXPECT_EQ(TextOf(table_, buf.data(), 0), "apple");
    }
    // Distinct values.
    std::vector<uint8_t> items(20 * keySize);
    count = 20;
    ASSERT_EQ(XList(table_, reinterpret_cast<void *>(static_cast<uintptr_t>(byName)), nullptr, &count, items.data()),
              0);
    EXPECT_EQ(count, 6); // blank, apple, Apricot, banana, cherry, date
    count = 20;
    ASSERT_EQ(XListNext(table_, reinterpret_cast<void *>(static_cast<uintptr_t>(byName)), nullptr,
                        items.data() + 3 * keySize, &count, items.data()),
              0);
    EXPECT_EQ(count, 2); // after banana

    // On a two-part index with a given first part: the distinct second parts.
    for (const char *n : {"x", "y", "x", "z", "x"})
        Add({n, 10});
    Row ten{"", 10};
    std::vector<uint8_t> given = KeyOf(byQtyName_, ten);
    const size_t part = kNameWidth + 2; // flag byte and the name's room
    std::vector<uint8_t> values(10 * part);
    count = 10;
    ASSERT_EQ(
        XList(table_, reinterpret_cast<void *>(static_cast<uintptr_t>(byQty)), given.data(), &count, values.data()), 0);
    ASSERT_EQ(count, 3);
    std::vector<std::string> got;
    for (int i = 0; i < count; ++i)
        got.push_back(reinterpret_cast<const char *>(values.data() + i * part + 1));
    EXPECT_EQ(got, (std::vector<std::string>{"x", "y", "z"}));
    count = 10;
    std::vector<uint8_t> after(values.begin(), values.begin() + static_cast<ptrdiff_t>(part));
    ASSERT_EQ(XListNext(table_, reinterpret_cast<void *>(static_cast<uintptr_t>(byQty)), given.data(), after.data(),
                        &count, values.data()),
              0);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(reinterpret_cast<const char *>(values.data() + 1), "y");
}

TEST_F(WtabIndex, DroppedIndexesAreRebuiltOnlyWhenKept) {
    for (int i = 0; i < 20; ++i)
        Add({"n" + std::to_string(i % 7), static_cast<double>(i)});
    const uint32_t kept = IndexOf(byName_, 1);
    const uint32_t temporary = IndexOf(byQtyName_, 3);
    EXPECT_EQ(IndexOf(byName_, 3), kept); // the same key answers the same index
    uint8_t flags[3] = {9, 9, 9};
    ASSERT_EQ(XGetIndexes(table_, reinterpret_cast<DrvArg>(flags)), 0);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0); // a two-part index marks no field
    ASSERT_EQ(XDeleteIndex(table_, nullptr), 0);
    Add({"late", 99});
    EXPECT_EQ(ReadAll(kept, true).size(), 21u); // rebuilt, with the new record
    std::vector<uint8_t> batch(table_->recordSize);
    int32_t count = 1;
    EXPECT_EQ(XReadFirst(table_, temporary, &count, static_cast<uint32_t>(batch.size()), batch.data()),
              wtab::kWtNoIndex);
    EXPECT_EQ(XDeleteIndex(table_, reinterpret_cast<void *>(uintptr_t{9})), wtab::kWtNoIndex);
    // Asking for the temporary key again builds it afresh.
    EXPECT_EQ(ReadAll(IndexOf(byQtyName_, 3), true).front().second, 99);
    // Keys over memos, or fields of another type than the expression expects.
    KeyExpression *memo = Key({{"NOTE", true}});
    uint8_t out[4];
    EXPECT_EQ(XIndex(table_, memo, out, 1, 0), wtab::kWtMemoKey);
    exprDelS(memo);
    // An empty index reads nothing.
    TableHandle *empty = Create(nullptr, {Field("Name", kFieldText, kNameWidth), Field("Qty", kFieldNumber)});
    ASSERT_EQ(XIndex(empty, byName_, out, 1, 0), 0);
    count = 1;
    EXPECT_EQ(XReadFirst(empty, kst::LoadLE32(out), &count, static_cast<uint32_t>(batch.size()), batch.data()), 0);
    EXPECT_EQ(count, 0);
    XCloseTable(empty);
    // The index file lives beside the data file until the table closes.
    std::string xxx = table_->tableName;
    xxx.replace(xxx.size() - 3, 3, "XXX");
    EXPECT_TRUE(FileExists(xxx));
    ASSERT_EQ(XCloseTable(table_), 0);
    table_ = nullptr;
    EXPECT_FALSE(FileExists(xxx));
}

} // namespace

namespace {

using namespace wtabtest;

TEST_F(WtabIndex, RelativeReadCountsStepsFromWhereADeletedRecordStood) {
    std::vector<std::vector<uint8_t>> rids;
    for (int i = 0; i < 8; ++i)
        rids.push_back(Add({std::string(1, static_cast<char>('a' + i)), static_cast<double>(i)}));
    const uint32_t byName = IndexOf(byName_);
    const std::vector<uint8_t> gone = rids[4], goneKey = KeyOf(byName_, {"e", 4});
    ASSERT_EQ(XDeleteRecord(table_, 1, gone.data()), 0);
    const struct {
        int32_t steps;
        const char *lands;
        int32_t moved;
    } cases[] = {{1, "f", 1}, {2, "g", 2}, {-1, "d", -1}, {-2, "c", -2}, {9, "h", 3}};
    std::vector<uint8_t> batch(table_->recordSize);
    for (const auto &c : cases) {
        int32_t steps = c.steps, count = 1;
        ASSERT_EQ(XRelativeRead(table_, byName, reinterpret_cast<DrvArg>(goneKey.data()),
                                reinterpret_cast<DrvArg>(gone.data()), reinterpret_cast<DrvArg>(&steps), &count,
                                static_cast<DrvArg>(batch.size()), reinterpret_cast<DrvArg>(batch.data())),
                  0)
            << c.steps;
        ASSERT_EQ(count, 1) << c.steps;
        EXPECT_EQ(TextOf(table_, batch.data(), 0), c.lands) << c.steps;
        EXPECT_EQ(steps, c.moved) << c.steps;
    }
}

TEST_F(WtabIndex, BuiltIndexesReadEqualKeysWholeFromEitherEnd) {
    // Records of one name, some of them in places freed by deletes (their
    // chain order is not their position order), indexed after the fact:
    // reads in batches that go on from the last record found give each
    // record once, forward and backward.
    std::vector<std::vector<uint8_t>> rids;
    for (int i = 0; i < 12; ++i)
        rids.push_back(Add({"same", static_cast<double>(i)}));
    for (int i : {1, 4, 5, 9})
        ASSERT_EQ(XDeleteRecord(table_, 1, rids[static_cast<size_t>(i)].data()), 0);
    for (int i = 12; i < 16; ++i)
        Add({"same", static_cast<double>(i)});
    Add({"other", 99});
    const uint32_t byName = IndexOf(byName_, 3);
    std::vector<double> want = {0, 2, 3, 6, 7, 8, 10, 11, 12, 13, 14, 15, 99};
    for (bool forward : {true, false}) {
        std::vector<double> got;
        for (const auto &[name, qty] : ReadAll(byName, forward))
            got.push_back(qty);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << (forward ? "forward" : "backward");
    }
}

TEST_F(WtabIndex, KeptPagesFollowChangesRebuildsAndReopenedFiles) {
    // More tables with indexes than the driver keeps files open, so index
    // files close and open again while their pages are kept in memory; each
    // round changes records (index pages written), rebuilds an index over
    // pages freed by the last one, and reads every index in both directions
    // against what it must hold.
    constexpr int kTables = 34;
    std::vector<TableHandle *> tables;
    std::vector<std::multimap<std::string, double>> models(kTables);
    struct Stored {
        std::vector<uint8_t> rid;
        std::string name;
        double qty;
    };
    std::vector<std::vector<Stored>> rows(kTables);
    std::vector<uint32_t> indexes(kTables);
    std::mt19937 rng(17);
    for (int t = 0; t < kTables; ++t) {
        tables.push_back(Create(nullptr, {Field("Name", kFieldText, kNameWidth), Field("Qty", kFieldNumber)}));
        ASSERT_NE(tables.back(), nullptr);
        for (int i = 0; i < 300; ++i) {
            const std::string name = "t" + std::to_string(t) + "n" + std::to_string(rng() % 1000);
            rows[t].push_back({Insert(tables[t], {Value::T(name), Value::N(i)}), name, static_cast<double>(i)});
            models[t].emplace(name, i);
        }
        uint8_t out[4] = {};
        ASSERT_EQ(XIndex(tables[t], byName_, out, 3, 0), 0);
        indexes[t] = kst::LoadLE32(out);
    }
    auto expected = [&](int t) {
        std::vector<std::pair<std::string, double>> want(models[t].begin(), models[t].end());
        return want;
    };
    auto sortedByName = [](std::vector<std::pair<std::string, double>> v) {
        std::stable_sort(v.begin(), v.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return v;
    };
    for (int round = 0; round < 3; ++round) {
        for (int t = 0; t < kTables; ++t) {
            SCOPED_TRACE(testing::Message() << "round " << round << " table " << t);
            // New records and deletes through the open index.
            for (int i = 0; i < 40; ++i) {
                const std::string name = "t" + std::to_string(t) + "r" + std::to_string(rng() % 1000);
                const double qty = 1000 * (round + 1) + i;
                rows[t].push_back({Insert(tables[t], {Value::T(name), Value::N(qty)}), name, qty});
                models[t].emplace(name, qty);
            }
            for (int i = 0; i < 20; ++i) {
                const size_t pick = rng() % rows[t].size();
                const Stored gone = rows[t][pick];
                ASSERT_EQ(XDeleteRecord(tables[t], 1, gone.rid.data()), 0);
                rows[t][pick] = rows[t].back();
                rows[t].pop_back();
                const std::string &name = gone.name;
                const double qty = gone.qty;
                auto [a, b] = models[t].equal_range(name);
                for (auto it = a; it != b; ++it)
                    if (it->second == qty) {
                        models[t].erase(it);
                        break;
                    }
            }
            if (round == 1) {
                // Built again by the sort over the pages the old index freed.
                ASSERT_EQ(XDeleteIndex(tables[t], reinterpret_cast<void *>(uintptr_t{indexes[t]})), 0);
                uint8_t out[4] = {};
                ASSERT_EQ(XIndex(tables[t], byName_, out, 3, 0), 0);
                indexes[t] = kst::LoadLE32(out);
            }
            auto forward = ReadAllOf(tables[t], indexes[t], true);
            auto backward = ReadAllOf(tables[t], indexes[t], false);
            std::reverse(backward.begin(), backward.end());
            // Names differ only in their digits: the key order is the byte
            // order; equal names keep no promised order among themselves.
            ASSERT_EQ(forward.size(), models[t].size());
            EXPECT_EQ(sortedByName(forward), forward);
            std::sort(forward.begin(), forward.end());
            std::sort(backward.begin(), backward.end());
            auto want = expected(t);
            std::sort(want.begin(), want.end());
            EXPECT_EQ(forward, want);
            EXPECT_EQ(backward, want);
        }
    }
    for (TableHandle *t : tables)
        EXPECT_EQ(XCloseTable(t), 0);
}

// An index file found beside the table before the table made one, here a
// link planted to another file, is not opened: the link goes, the file it
// named stays as it was, and the table's own file is new and private.
TEST_F(WtabIndex, AnIndexFileFoundBesideTheTableIsNotTrusted) {
    std::string xxx = table_->tableName;
    xxx.replace(xxx.size() - 3, 3, "XXX");
    ASSERT_FALSE(FileExists(xxx));
    const std::string victim = testkit::TempDir() + "/victim.txt";
    ASSERT_TRUE(testkit::WriteFile(victim, "keep me"));
    ASSERT_EQ(::symlink(victim.c_str(), xxx.c_str()), 0);
    for (int i = 0; i < 20; ++i)
        Add({"name" + std::to_string(i), double(i)});
    const mode_t umaskBefore = umask(0);
    const uint32_t byName = IndexOf(byName_);
    umask(umaskBefore);
    EXPECT_EQ(ReadAll(byName, true).size(), 20u);
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "keep me");
    struct stat st {};
    ASSERT_EQ(::lstat(xxx.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(WtabIndex, DroppedIndexesGiveTheirPagesBack) {
    for (int i = 0; i < 3000; ++i)
        Add({"name" + std::to_string(i * 7919 % 3000), static_cast<double>(i % 97)});
    const std::string indexFile = [&] {
        std::string p = table_->tableName;
        return p.substr(0, p.size() - 3) + "XXX";
    }();
    auto sizeOf = [&] { return std::ifstream(indexFile, std::ios::binary | std::ios::ate).tellg(); };
    std::streamoff first = 0;
    for (int round = 0; round < 10; ++round) {
        const uint32_t a = IndexOf(byQtyName_, 3), b = IndexOf(byName_, 3);
        EXPECT_EQ(ReadAll(a, true).size(), 3000u);
        if (round == 0)
            first = sizeOf();
        ASSERT_GT(first, 0);
        EXPECT_LE(sizeOf(), first) << "round " << round;
        ASSERT_EQ(XDeleteIndex(table_, reinterpret_cast<void *>(uintptr_t{a})), 0);
        ASSERT_EQ(XDeleteIndex(table_, reinterpret_cast<void *>(uintptr_t{b})), 0);
    }
}

} // namespace
