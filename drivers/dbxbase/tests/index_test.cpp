// Indexes of the DBXBASE driver through the library's X* calls: random
// inserts, changes and deletes checked against a std::multimap ordered by the
// expression library's key comparison, close and reopen, stale and damaged
// ".KDX" files, external index files, and the search modes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "platform/testkit/testkit.h"
#include "zvsqry01/xapi.h"
#include "drivers/dbxbase/index_file.h"

namespace {

constexpr uint32_t kKindDbase = 7;
constexpr int32_t kNameWidth = 12;

// The table: NAME C(12), QTY N(8). Key expressions refer to 0-based fields.
struct Row {
    std::string name; // empty: blank
    double qty = 0;
};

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
    // The table of every stored type (T C(10), N N(10,2), D date, L true or
    // false); TCASE is T compared with case.
    static const struct {
        const char *name;
        uint32_t id;
        int32_t type, size, caseFlag;
    } kAllTypes[] = {{"T", 0, EXPR_TEXT, 10, 0},
                     {"TCASE", 0, EXPR_TEXT, 10, 1},
                     {"N", 1, EXPR_NUMBER, 8, 0},
                     {"D", 2, EXPR_DATE, 4, 0},
                     {"L", 3, EXPR_BOOL, 2, 0}};
    for (const auto &f : kAllTypes)
        if (strcasecmp(field, f.name) == 0) {
            *fieldId = f.id, *type = f.type, *size = f.size, *caseFlag = f.caseFlag;
            return 0;
        }
    return -1;
}

std::vector<uint8_t> Compile(const char *text) {
    std::vector<uint8_t> code(256);
    int32_t length = static_cast<int32_t>(code.size()), parsed = 0;
    EXPECT_EQ(exprParse(text, &length, code.data(), FieldNames, nullptr, &parsed, nullptr), 0) << text;
    code.resize(static_cast<size_t>(length));
    return code;
}

// A key expression of parts (field name, ascending).
KeyExpression *Key(const std::vector<std::pair<const char *, bool>> &parts) {
    KeyExpression *k = nullptr;
    EXPECT_EQ(exprCreateS(&k), 0);
    for (auto [name, ascending] : parts) {
        std::vector<uint8_t> code = Compile(name);
        int32_t type = 0, size = 0;
        EXPECT_EQ(exprType(code.data(), &type, &size), 0);
        EXPECT_EQ(exprAddS(code.data(), static_cast<int32_t>(code.size()), type, type == EXPR_TEXT ? size + 1 : size,
                           ascending ? 1 : 0, &k),
                  0);
    }
    return k;
}

// The key a row should have, through the expression library's evaluation.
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
    uint32_t size = 0;
    for (uint32_t i = 0; i < exprPartCountS(k); ++i) {
        const uint8_t *code;
        int32_t length, type, partSize, direction;
        exprPartS(k, i, &code, &length, &type, &partSize, &direction);
        size += static_cast<uint32_t>(partSize) + 1;
    }
    return std::vector<uint8_t>(key, key + size);
}

struct KeyLess {
    const KeyExpression *k;
    bool operator()(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) const {
        return exprCmpValS(a.data(), b.data(), k) < 0;
    }
};
using Model = std::multimap<std::vector<uint8_t>, uint32_t, KeyLess>;

// Index order: keys by the library's comparison, record IDs ascending within a key.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Expected(const Model &m) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> out;
    for (auto it = m.begin(); it != m.end();) {
        auto end = m.upper_bound(it->first);
        std::vector<uint32_t> rids;
        for (auto j = it; j != end; ++j)
            rids.push_back(j->second);
        std::sort(rids.begin(), rids.end());
        for (uint32_t rid : rids)
            out.emplace_back(rid, it->first);
        it = end;
    }
    return out;
}

// Two entry lists alike; otherwise where they first differ.
template <typename T> std::string Show(const T &v) { return std::to_string(v); }
template <typename T>::testing::AssertionResult Same(const std::vector<T> &got, const std::vector<T> &want) {
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i)
        if (i >= got.size() || i >= want.size() || !(got[i] == want[i]))
            return ::testing::AssertionFailure()
                   << "sizes " << got.size() << " / " << want.size() << ", first difference at " << i << ": "
                   << (i < got.size() ? Show(got[i]) : "-") << " / " << (i < want.size() ? Show(want[i]) : "-");
    return ::testing::AssertionSuccess();
}

// The record buffers of a batch: they follow one another by their used sizes.
std::vector<const uint8_t *> Buffers(const std::vector<uint8_t> &area, int32_t count) {
    std::vector<const uint8_t *> out;
    size_t at = 0;
    for (int32_t i = 0; i < count && at + 4 <= area.size(); ++i) {
        out.push_back(area.data() + at);
        at += kst::LoadLE32(area.data() + at);
    }
    return out;
}

std::string RandomName(std::mt19937 &rng) {
    static const char kLetters[] = "abAB";
    std::string s;
    const int n = static_cast<int>(rng() % 4);
    for (int i = 0; i < n; ++i)
        s.push_back(kLetters[rng() % 4]);
    return s;
}

// Another process holding the table's locks (the two-process test) makes a
// call busy for a moment: wait a little and try again, as a user would, for
// at most about twenty seconds in each test (the count starts again in
// SetUp, so one test's waits never shorten another's).
constexpr int kMaxBusyTries = 20000;
int g_busyTries = 0;
int32_t WaitAndRetry(const char *) {
    if (++g_busyTries > kMaxBusyTries)
        return 0;
    usleep(1000);
    return 1;
}

class DbxIndex : public zvsqry01_test::LibraryTest {
  protected:
    void SetUp() override {
        g_busyTries = 0;
        host_.busyRetry = WaitAndRetry;
        StartLibrary({"dbxbase.so"});
        for (int32_t i = 0; i < count_; ++i)
            if (drivers_[i].kind == kKindDbase)
                driver_ = i;
        ASSERT_GE(driver_, 0);
        byName_ = Key({{"NAME", true}});
        byQtyName_ = Key({{"QTY", false}, {"NAME", true}});
    }
    void TearDown() override {
        exprDelS(byName_);
        exprDelS(byQtyName_);
        StopLibrary();
    }

    std::string Path(const char *name) { return testkit::TempDir() + "/" + name; }

    TableHandle *Create(const std::string &path) {
        FieldDescriptor f[2] = {};
        f[0].type = kFieldText, f[0].width = kNameWidth, f[0].decimals = -1;
        std::strcpy(f[0].name, "NAME");
        f[1].type = kFieldNumber, f[1].width = 8, f[1].decimals = 0;
        std::strcpy(f[1].name, "QTY");
        OpenOptions o{};
        TableHandle *t = nullptr;
        EXPECT_EQ(XCreateTable(driver_, nullptr, path.c_str(), 2, f, &t, &o), 0);
        return t;
    }
    TableHandle *Open(const std::string &path, uint32_t flags = 0) {
        OpenOptions o{};
        o.word[0] = flags;
        TableHandle *t = nullptr;
        EXPECT_EQ(XOpenTable(driver_, nullptr, path.c_str(), &t, &o), 0);
        return t;
    }

    std::vector<uint8_t> Buffer(TableHandle *t, const Row &row, uint32_t rid = 0) {
        std::vector<uint8_t> buf(t->recordSize);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        if (!row.name.empty()) {
            EXPECT_EQ(DataBuffSetValue(&t->fields[0], buf.data(), static_cast<uint32_t>(buf.size()), row.name.c_str()),
                      0u);
        }
        uint8_t raw[8];
        kst::StoreLE64(raw, std::bit_cast<uint64_t>(row.qty));
        EXPECT_EQ(DataBuffSetValue(&t->fields[1], buf.data(), static_cast<uint32_t>(buf.size()), raw), 0u);
        kst::StoreLE32(buf.data() + 9 + 4 * t->fieldCount, rid);
        return buf;
    }
    uint32_t Insert(TableHandle *t, const Row &row) {
        std::vector<uint8_t> buf = Buffer(t, row);
        EXPECT_EQ(XInsertRecord(t, buf.data(), 0), 0);
        return kst::LoadLE32(buf.data() + 9 + 4 * t->fieldCount);
    }
    uint32_t IndexOf(TableHandle *t, KeyExpression *k) {
        uint32_t handle = 0;
        EXPECT_EQ(XIndex(t, k, &handle, 1, 0), 0);
        EXPECT_NE(handle, 0u);
        return handle;
    }

    // The whole index through SearchIdx / SearchNextIdx in batches.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Entries(TableHandle *t, uint32_t index, int32_t mode,
                                                                   const std::vector<uint8_t> &key, size_t keySize,
                                                                   int32_t batch = 7) {
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> out;
        const size_t entry = 4 + keySize;
        std::vector<uint8_t> area(entry * static_cast<size_t>(batch));
        int32_t count = batch;
        const void *k = key.empty() ? nullptr : key.data();
        EXPECT_EQ(XSearchIdx(t, index, k, mode, &count, area.data()), 0);
        while (count > 0) {
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t *e = area.data() + entry * static_cast<size_t>(i);
                out.emplace_back(kst::LoadLE32(e), std::vector<uint8_t>(e + 4, e + entry));
            }
            std::vector<uint8_t> last(out.back().second);
            uint8_t rid[4];
            kst::StoreLE32(rid, out.back().first);
            count = batch;
            EXPECT_EQ(XSearchNextIdx(t, index, k, last.data(), rid, mode, &count, area.data()), 0);
            if (out.size() > 1000000)
                break;
        }
        return out;
    }

    // Record IDs of the index in order through ReadFirst / ReadNext.
    std::vector<uint32_t> ReadInOrder(TableHandle *t, uint32_t index, int32_t batch = 5) {
        std::vector<uint32_t> out;
        std::vector<uint8_t> area(static_cast<size_t>(t->recordSize) * batch);
        int32_t count = batch;
        EXPECT_EQ(XReadFirst(t, index, &count, static_cast<uint32_t>(area.size()), area.data()), 0);
        while (count > 0) {
            for (const uint8_t *rec : Buffers(area, count))
                out.push_back(kst::LoadLE32(rec + 9 + 4 * t->fieldCount));
            uint8_t rid[4];
            kst::StoreLE32(rid, out.back());
            count = batch;
            EXPECT_EQ(XReadNext(t, index, nullptr, rid, &count, static_cast<uint32_t>(area.size()), area.data()), 0);
        }
        return out;
    }

    static std::vector<uint32_t> Rids(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> &entries) {
        std::vector<uint32_t> out;
        for (auto &e : entries)
            out.push_back(e.first);
        return out;
    }

    int32_t driver_ = -1;
    KeyExpression *byName_ = nullptr;
    KeyExpression *byQtyName_ = nullptr;
};

TEST_F(DbxIndex, RandomChangesMatchAMultimapAndSurviveReopening) {
    const std::string path = Path("random.dbf");
    TableHandle *t = Create(path);
    ASSERT_NE(t, nullptr);
    // One index made before the records, one after some of them.
    uint32_t byName = IndexOf(t, byName_);
    Model names{KeyLess{byName_}}, qtys{KeyLess{byQtyName_}};
    std::map<uint32_t, Row> rows;
    std::mt19937 rng(20261213);
    uint32_t byQty = 0;
    auto erase = [](Model &m, const std::vector<uint8_t> &key, uint32_t rid) {
        auto [a, b] = m.equal_range(key);
        for (auto it = a; it != b; ++it)
            if (it->second == rid) {
                m.erase(it);
                return;
            }
        ADD_FAILURE() << "missing " << rid;
    };
    // A short run by default; KESTRANE_LONG_TESTS=1 runs the full 100,000.
    const char *longRun = std::getenv("KESTRANE_LONG_TESTS");
    const int kOperations = longRun && std::strcmp(longRun, "1") == 0 ? 100000 : 6000;
    for (int op = 0; op < kOperations; ++op) {
        if (op == 500) {
            byQty = IndexOf(t, byQtyName_);
            for (auto &[rid, row] : rows)
                qtys.emplace(KeyOf(byQtyName_, row), rid);
        }
        const uint32_t choice = static_cast<uint32_t>(rng() % 10);
        Row row{RandomName(rng), static_cast<double>(rng() % 50)};
        if (rows.empty() || choice < 5) {
            uint32_t rid = Insert(t, row);
            rows[rid] = row;
            names.emplace(KeyOf(byName_, row), rid);
            if (byQty)
                qtys.emplace(KeyOf(byQtyName_, row), rid);
            continue;
        }
        auto it = rows.lower_bound(static_cast<uint32_t>(rng() % (rows.rbegin()->first + 1)));
        if (it == rows.end())
            it = rows.begin();
        const uint32_t rid = it->first;
        erase(names, KeyOf(byName_, it->second), rid);
        if (byQty)
            erase(qtys, KeyOf(byQtyName_, it->second), rid);
        if (choice < 8) {
            std::vector<uint8_t> buf = Buffer(t, row, rid);
            ASSERT_EQ(XModifyRecord(t, buf.data(), 0), 0);
            it->second = row;
            names.emplace(KeyOf(byName_, row), rid);
            if (byQty)
                qtys.emplace(KeyOf(byQtyName_, row), rid);
        } else {
            uint8_t id[4];
            kst::StoreLE32(id, rid);
            ASSERT_EQ(XDeleteRecord(t, 1, id), 0);
            rows.erase(it);
        }
    }
    const size_t nameKey = 1 + kNameWidth + 1, qtyKey = 9 + nameKey;
    // Entries of equal keys share one stored key, so keys compare by the
    // library's comparison, record IDs exactly.
    auto alike = [](const KeyExpression *k, const auto &got, const auto &want) {
        EXPECT_TRUE(Same(Rids(got), Rids(want)));
        size_t unequal = 0;
        for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
            unequal += exprCmpValS(got[i].second.data(), want[i].second.data(), k) != 0;
        EXPECT_EQ(unequal, 0u);
    };
    auto check = [&](TableHandle *table, uint32_t a, uint32_t b) {
        alike(byName_, Entries(table, a, kSearchIndexAscending, {}, nameKey), Expected(names));
        alike(byQtyName_, Entries(table, b, kSearchIndexAscending, {}, qtyKey), Expected(qtys));
        EXPECT_TRUE(Same(ReadInOrder(table, a), Rids(Expected(names))));
        std::vector<uint32_t> backward = Rids(Entries(table, b, kSearchIndexDescending, {}, qtyKey));
        std::reverse(backward.begin(), backward.end());
        EXPECT_TRUE(Same(backward, Rids(Expected(qtys))));
    };
    check(t, byName, byQty);
    ASSERT_EQ(XCloseTable(t), 0);

    // Reopened: the same expressions find the indexes kept in the ".KDX".
    t = Open(path);
    ASSERT_NE(t, nullptr);
    check(t, IndexOf(t, byName_), IndexOf(t, byQtyName_));
    // Compaction renumbers the records; the indexes follow.
    ASSERT_EQ(XCompactTable(t), 0);
    std::vector<uint32_t> order;
    for (auto &[rid, row] : rows)
        order.push_back(rid);
    Model compacted{KeyLess{byName_}};
    for (size_t i = 0; i < order.size(); ++i)
        compacted.emplace(KeyOf(byName_, rows[order[i]]), static_cast<uint32_t>(i + 1));
    alike(byName_, Entries(t, IndexOf(t, byName_), kSearchIndexAscending, {}, nameKey), Expected(compacted));
    ASSERT_EQ(XCloseTable(t), 0);
}

// Deletes written together (the records of one call, a declared batch's,
// a batch with inserts between its deletes that is flushed and closed
// without its end) leave on file what deletes one by one leave: every
// record marked, and an index holding exactly the live records whose stamp
// matches the table, so that a handle that cannot build indexes (opened
// for reading) trusts it; an index made while deletes wait holds none of
// them. The handle's own reads see its deletes at once, another handle's
// after the batch.
TEST_F(DbxIndex, DeletesWrittenTogetherLeaveMarksAndIndexOnFile) {
    enum class How { OneCall, Batch, BatchWithInsertsFlushed };
    const struct {
        const char *name;
        How how;
    } cases[] = {
        {"one_call.dbf", How::OneCall}, {"batch.dbf", How::Batch}, {"batch_inserts.dbf", How::BatchWithInsertsFlushed}};
    const size_t nameKey = 1 + kNameWidth + 1;
    constexpr int32_t kNoRecord = -5011; // the driver's answer for a deleted record
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        TableHandle *t = Create(path);
        ASSERT_NE(t, nullptr);
        const uint32_t index = IndexOf(t, byName_);
        std::mt19937 rng(20261217);
        std::map<uint32_t, Row> rows;
        Model names{KeyLess{byName_}}, qtys{KeyLess{byQtyName_}};
        auto add = [&](TableHandle *table) {
            const Row row{RandomName(rng) + std::to_string(rng() % 1000), static_cast<double>(rng() % 50)};
            const uint32_t rid = Insert(table, row);
            rows[rid] = row;
            names.emplace(KeyOf(byName_, row), rid);
            qtys.emplace(KeyOf(byQtyName_, row), rid);
            return rid;
        };
        for (int i = 0; i < 400; ++i)
            add(t);
        TableHandle *other = Open(path);
        ASSERT_NE(other, nullptr);
        const uint32_t otherIndex = IndexOf(other, byName_);
        auto forget = [&](uint32_t rid) {
            auto it = rows.find(rid);
            if (it == rows.end())
                return; // deleted before
            for (auto [model, key] : {std::pair{&names, byName_}, std::pair{&qtys, byQtyName_}}) {
                auto [a, b] = model->equal_range(KeyOf(key, it->second));
                for (auto n = a; n != b; ++n)
                    if (n->second == rid) {
                        model->erase(n);
                        break;
                    }
            }
            rows.erase(it);
        };
        auto count = [](TableHandle *table) {
            int32_t n = -1;
            EXPECT_EQ(XRecordCount(table, &n, 0), 0);
            return n;
        };
        // Every third record, in no order, and some of them twice.
        std::vector<uint8_t> ids;
        for (uint32_t rid = 3; rid <= 400; rid += 3)
            ids.insert(ids.end(), 4, 0), kst::StoreLE32(ids.data() + ids.size() - 4, (rid * 7) % 400 + 1);
        for (uint32_t rid : {22u, 43u, 22u})
            ids.insert(ids.end(), 4, 0), kst::StoreLE32(ids.data() + ids.size() - 4, rid);
        const auto victims = static_cast<int32_t>(ids.size() / 4);
        if (c.how == How::OneCall) {
            ASSERT_EQ(XDeleteRecord(t, victims, ids.data()), 0);
            for (int32_t i = 0; i < victims; ++i)
                forget(kst::LoadLE32(ids.data() + 4 * i));
        } else {
            ASSERT_EQ(XBeginInsert(t), 0);
            for (int32_t i = 0; i < victims; ++i) {
                if (c.how == How::BatchWithInsertsFlushed && i % 10 == 0) {
                    const uint32_t fresh = add(t);
                    if (i % 20 == 0) { // a record of the batch itself
                        uint8_t id[4];
                        kst::StoreLE32(id, fresh);
                        ASSERT_EQ(XDeleteRecord(t, 1, id), 0);
                        forget(fresh);
                    }
                }
                ASSERT_EQ(XDeleteRecord(t, 1, ids.data() + 4 * i), 0);
                forget(kst::LoadLE32(ids.data() + 4 * i));
                if (c.how == How::Batch && i == victims / 3)
                    IndexOf(t, byQtyName_); // a second index while deletes wait
                if (i == victims / 2) {
                    EXPECT_EQ(count(t), static_cast<int32_t>(rows.size()));
                    std::vector<uint8_t> buf(t->recordSize);
                    int32_t one = 1;
                    EXPECT_EQ(XReadRecord(t, &one, ids.data() + 4 * i, t->recordSize, buf.data(), 0), kNoRecord);
                }
            }
            if (c.how == How::Batch) {
                ASSERT_EQ(XEndInsert(t), 0);
            } else {
                ASSERT_EQ(XFlush(t, 0), 0);
                ASSERT_EQ(XCloseTable(t), 0); // the batch never ended
                t = nullptr;
            }
        }
        if (t != nullptr) {
            EXPECT_TRUE(Same(ReadInOrder(t, index), Rids(Expected(names))));
            ASSERT_EQ(XCloseTable(t), 0);
        }
        EXPECT_EQ(count(other), static_cast<int32_t>(rows.size()));
        EXPECT_TRUE(Same(Rids(Entries(other, otherIndex, kSearchIndexAscending, {}, nameKey)), Rids(Expected(names))));
        ASSERT_EQ(XCloseTable(other), 0);

        TableHandle *reader = Open(path, kOpenReadOnly);
        ASSERT_NE(reader, nullptr);
        uint32_t kept = 0;
        EXPECT_EQ(XIndex(reader, byName_, &kept, 1, 0), 0) << "the index was not trusted";
        EXPECT_TRUE(Same(Rids(Entries(reader, kept, kSearchIndexAscending, {}, nameKey)), Rids(Expected(names))));
        std::vector<uint32_t> live;
        for (auto &[rid, row] : rows)
            live.push_back(rid);
        EXPECT_TRUE(Same(ReadInOrder(reader, 0), live));
        if (c.how == How::Batch) {
            EXPECT_EQ(XIndex(reader, byQtyName_, &kept, 1, 0), 0) << "the second index was not trusted";
            EXPECT_TRUE(
                Same(Rids(Entries(reader, kept, kSearchIndexAscending, {}, 9 + nameKey)), Rids(Expected(qtys))));
        }
        ASSERT_EQ(XCloseTable(reader), 0);
    }
}

// An index built in bulk from a filled table (keys sorted, leaves written
// bottom-up) holds exactly what inserting its keys one by one gives, checked
// entry by entry against such a table and against the brute-force order of
// a multimap; it then takes changes like any other and survives reopening.
TEST_F(DbxIndex, BulkBuildEqualsKeyByKeyInserts) {
    // In memory, and under a working budget that sends the keys to runs on
    // disk, each name's records spread over several of them.
    for (const char *cap : {"", "32K"}) {
        SCOPED_TRACE(*cap ? cap : "in memory");
        struct CapEnds {
            ~CapEnds() { unsetenv("KESTRANE_MEMORY_CAP"); }
        } capEnds;
        if (*cap)
            setenv("KESTRANE_MEMORY_CAP", cap, 1);
        const std::string stepPath = Path((std::string("step") + cap + ".dbf").c_str()),
                          bulkPath = Path((std::string("bulk") + cap + ".dbf").c_str());
        TableHandle *step = Create(stepPath);
        TableHandle *bulk = Create(bulkPath);
        ASSERT_NE(step, nullptr);
        ASSERT_NE(bulk, nullptr);
        const uint32_t stepName = IndexOf(step, byName_), stepQty = IndexOf(step, byQtyName_);
        std::mt19937 rng(31);
        std::map<uint32_t, Row> rows;
        // Few distinct names, so that the record IDs of one key run over several
        // leaves; blanks among them.
        constexpr int kRows = 4000;
        for (int i = 0; i < kRows; ++i) {
            Row row{RandomName(rng), static_cast<double>(rng() % 50)};
            const uint32_t a = Insert(step, row), b = Insert(bulk, row);
            ASSERT_EQ(a, b);
            rows[a] = row;
        }
        // Deleted records are left out of the bulk build.
        for (uint32_t rid = 3; rid <= kRows; rid += 7) {
            uint8_t id[4];
            kst::StoreLE32(id, rid);
            ASSERT_EQ(XDeleteRecord(step, 1, id), 0);
            ASSERT_EQ(XDeleteRecord(bulk, 1, id), 0);
            rows.erase(rid);
        }
        // The second index is built alone, beside the first.
        uint32_t bulkName = IndexOf(bulk, byName_), bulkQty = IndexOf(bulk, byQtyName_);

        const size_t nameKey = 1 + kNameWidth + 1, qtyKey = 9 + nameKey;
        auto model = [&rows](const KeyExpression *k) {
            Model m{KeyLess{k}};
            for (auto &[rid, row] : rows)
                m.emplace(KeyOf(k, row), rid);
            return Expected(m);
        };
        auto compare = [&](const char *when) {
            SCOPED_TRACE(when);
            const struct {
                uint32_t step, bulk;
                const KeyExpression *key;
                size_t size;
            } indexes[] = {{stepName, bulkName, byName_, nameKey}, {stepQty, bulkQty, byQtyName_, qtyKey}};
            for (const auto &ix : indexes) {
                const auto a = Entries(step, ix.step, kSearchIndexAscending, {}, ix.size, 50);
                const auto b = Entries(bulk, ix.bulk, kSearchIndexAscending, {}, ix.size, 50);
                EXPECT_TRUE(Same(Rids(b), Rids(a)));
                // Keys by the library's comparison: bytes past a text's end are
                // whatever the record's evaluation left there.
                size_t unequal = 0;
                for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                    unequal += exprCmpValS(a[i].second.data(), b[i].second.data(), ix.key) != 0;
                EXPECT_EQ(unequal, 0u);
                EXPECT_TRUE(Same(Rids(b), Rids(model(ix.key))));
                std::vector<uint32_t> backward = Rids(Entries(bulk, ix.bulk, kSearchIndexDescending, {}, ix.size, 50));
                std::reverse(backward.begin(), backward.end());
                EXPECT_TRUE(Same(backward, Rids(a)));
            }
            // Searches descend through the node levels: every name found alike.
            std::vector<std::string> names;
            for (auto &[rid, row] : rows)
                names.push_back(row.name);
            std::sort(names.begin(), names.end());
            names.erase(std::unique(names.begin(), names.end()), names.end());
            for (const std::string &name : names) {
                const std::vector<uint8_t> key = KeyOf(byName_, Row{name, 0});
                const auto a = Rids(Entries(step, stepName, kSearchEqual, key, nameKey, 50));
                EXPECT_FALSE(a.empty()) << name;
                EXPECT_TRUE(Same(Rids(Entries(bulk, bulkName, kSearchEqual, key, nameKey, 50)), a)) << name;
            }
        };
        compare("built");

        // Changes after the build reach both alike.
        for (int i = 0; i < 600; ++i) {
            Row row{RandomName(rng), static_cast<double>(rng() % 50)};
            const uint32_t choice = static_cast<uint32_t>(rng() % 3);
            if (choice == 0) {
                const uint32_t a = Insert(step, row), b = Insert(bulk, row);
                ASSERT_EQ(a, b);
                rows[a] = row;
                continue;
            }
            auto it = rows.lower_bound(static_cast<uint32_t>(rng() % (rows.rbegin()->first + 1)));
            if (it == rows.end())
                it = rows.begin();
            const uint32_t rid = it->first;
            if (choice == 1) {
                for (TableHandle *t : {step, bulk}) {
                    std::vector<uint8_t> buf = Buffer(t, row, rid);
                    ASSERT_EQ(XModifyRecord(t, buf.data(), 0), 0);
                }
                it->second = row;
            } else {
                uint8_t id[4];
                kst::StoreLE32(id, rid);
                ASSERT_EQ(XDeleteRecord(step, 1, id), 0);
                ASSERT_EQ(XDeleteRecord(bulk, 1, id), 0);
                rows.erase(it);
            }
        }
        compare("changed");
        ASSERT_EQ(XCloseTable(bulk), 0);
        bulk = Open(bulkPath);
        ASSERT_NE(bulk, nullptr);
        bulkName = IndexOf(bulk, byName_);
        bulkQty = IndexOf(bulk, byQtyName_);
        compare("reopened");
        ASSERT_EQ(XCloseTable(bulk), 0);
        ASSERT_EQ(XCloseTable(step), 0);
    }
}

// Keys of indexes over plain fields are made in a bulk build from the stored
// fields without running the key's code: for every stored type, blanks,
// empty, cut and accented texts, texts compared with and without case and
// both directions, the bulk index holds byte for byte the entries that
// inserting through the key's code gives.
TEST_F(DbxIndex, BulkKeysFromStoredFieldsEqualTheKeyCode) {
    FieldDescriptor f[4] = {};
    const struct {
        const char *name;
        uint32_t type;
        int32_t width, decimals;
    } columns[] = {
        {"T", kFieldText, 10, -1}, {"N", kFieldNumber, 10, 2}, {"D", kFieldDate, 8, -1}, {"L", kFieldBool, 1, -1}};
    for (int i = 0; i < 4; ++i) {
        f[i].type = columns[i].type, f[i].width = columns[i].width, f[i].decimals = columns[i].decimals;
        std::strcpy(f[i].name, columns[i].name);
    }
    auto create = [&](const char *name) {
        OpenOptions o{};
        TableHandle *t = nullptr;
        EXPECT_EQ(XCreateTable(driver_, nullptr, Path(name).c_str(), 4, f, &t, &o), 0);
        return t;
    };
    auto key = [](std::vector<std::tuple<const char *, int32_t, bool>> parts) {
        KeyExpression *k = nullptr;
        EXPECT_EQ(exprCreateS(&k), 0);
        for (auto [name, size, ascending] : parts) {
            std::vector<uint8_t> code = Compile(name);
            int32_t type = 0, codeSize = 0;
            EXPECT_EQ(exprType(code.data(), &type, &codeSize), 0);
            EXPECT_EQ(exprAddS(code.data(), static_cast<int32_t>(code.size()), type, size, ascending ? 1 : 0, &k), 0);
        }
        return k;
    };
    // Keys whose equal keys are equal bytes (every text compared by case)
    // are compared byte for byte; the index keeps one key's bytes for a run
    // of equal keys, so the others are compared by the key comparison.
    struct Case {
        KeyExpression *key;
        bool bytes;
    };
    std::vector<Case> keys = {
        {key({{"T", 11, true}}), false},
        {key({{"T", 11, false}}), false},
        {key({{"TCASE", 11, true}}), true},
        {key({{"T", 4, true}, {"N", 8, false}}), false}, // the text cut to three characters
        {key({{"TCASE", 4, false}}), true},
        {key({{"N", 8, true}}), true},
        {key({{"D", 4, false}, {"N", 8, false}}), true},
        {key({{"L", 2, true}, {"TCASE", 11, false}, {"D", 4, true}}), true},
    };
    TableHandle *step = create("steps.dbf");
    ASSERT_NE(step, nullptr);
    std::vector<uint32_t> stepIndexes;
    for (const Case &c : keys)
        stepIndexes.push_back(IndexOf(step, c.key));
    TableHandle *bulk = create("bulks.dbf");
    ASSERT_NE(bulk, nullptr);

    const char *texts[] = {"", "abc", "ABC", "aBc", "abcdefghij", "\xE9t\xE9", "Zed", "zed", " lead", "b"};
    const double numbers[] = {0, -0.5, 12345.67, -99999.99, 0.01, 7};
    std::mt19937 rng(7);
    constexpr uint32_t kRows = 1500;
    for (uint32_t i = 0; i < kRows; ++i) {
        std::vector<uint8_t> buf(step->recordSize);
        DataBuffInit(4, step->recordIdSize, buf.data());
        const uint32_t pick = static_cast<uint32_t>(rng());
        if (pick % 11 != 0) // else blank
            DataBuffSetValue(&step->fields[0], buf.data(), static_cast<uint32_t>(buf.size()), texts[pick % 10]);
        if (pick % 7 != 0) {
            const double v = numbers[(pick >> 4) % 6];
            DataBuffSetValue(&step->fields[1], buf.data(), static_cast<uint32_t>(buf.size()), &v);
        }
        if (pick % 5 != 0) {
            const uint32_t day = 730000 + (pick >> 8) % 40;
            DataBuffSetValue(&step->fields[2], buf.data(), static_cast<uint32_t>(buf.size()), &day);
        }
        if (pick % 3 != 0) {
            const uint16_t b = static_cast<uint16_t>((pick >> 12) & 1);
            DataBuffSetValue(&step->fields[3], buf.data(), static_cast<uint32_t>(buf.size()), &b);
        }
        std::vector<uint8_t> copy = buf;
        ASSERT_EQ(XInsertRecord(step, buf.data(), 0), 0);
        ASSERT_EQ(XInsertRecord(bulk, copy.data(), 0), 0);
    }
    uint32_t live = kRows;
    for (uint32_t rid = 5; rid <= kRows; rid += 13, --live) {
        uint8_t id[4];
        kst::StoreLE32(id, rid);
        ASSERT_EQ(XDeleteRecord(step, 1, id), 0);
        ASSERT_EQ(XDeleteRecord(bulk, 1, id), 0);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        const KeyExpression *k = keys[i].key;
        const size_t size = static_cast<size_t>(exprSizeS(k));
        const auto want = Entries(step, stepIndexes[i], kSearchIndexAscending, {}, size, 64);
        const auto got = Entries(bulk, IndexOf(bulk, keys[i].key), kSearchIndexAscending, {}, size, 64);
        EXPECT_EQ(want.size(), live);
        EXPECT_TRUE(Same(Rids(got), Rids(want)));
        size_t unequal = 0;
        for (size_t e = 0; e < std::min(want.size(), got.size()); ++e)
            unequal += keys[i].bytes ? want[e].second != got[e].second
                                     : exprCmpValS(want[e].second.data(), got[e].second.data(), k) != 0;
        EXPECT_EQ(unequal, 0u);
    }
    ASSERT_EQ(XCloseTable(bulk), 0);
    ASSERT_EQ(XCloseTable(step), 0);
    for (const Case &c : keys)
        exprDelS(c.key);
}

TEST_F(DbxIndex, SearchModesReturnTheRightEntries) {
    const std::string path = Path("modes.dbf");
    TableHandle *t = Create(path);
    ASSERT_NE(t, nullptr);
    const std::vector<Row> rows = {{"banana", 3},  {"apple", 1}, {"cherry", 5},  {"Apple", 2}, {"", 9},
                                   {"apricot", 4}, {"apple", 7}, {"avocado", 4}, {"b", 0}};
    for (const Row &r : rows)
        Insert(t, r);
    const uint32_t index = IndexOf(t, byName_);
    EXPECT_EQ(IndexOf(t, byName_), index); // found again, not made twice
    const size_t keySize = 1 + kNameWidth + 1;
    Model m{KeyLess{byName_}};
    for (size_t i = 0; i < rows.size(); ++i)
        m.emplace(KeyOf(byName_, rows[i]), static_cast<uint32_t>(i + 1));
    const auto all = Expected(m);

    auto select = [&](const std::string &name, auto keep) {
        std::vector<uint32_t> out;
        std::vector<uint8_t> key = KeyOf(byName_, Row{name, 0});
        for (auto &[rid, k] : all)
            if (keep(exprCmpValS(k.data(), key.data(), byName_)))
                out.push_back(rid);
        return out;
    };
    struct Case {
        int32_t mode;
        const char *key;
        std::vector<uint32_t> want;
    };
    const std::vector<Case> cases = {
        {kSearchEqual, "APPLE", select("apple", [](int c) { return c == 0; })},
        {kSearchKeyLookup, "APPLE", select("apple", [](int c) { return c == 0; })},
        {kSearchFromKey, "apple", select("apple", [](int c) { return c >= 0; })},
        {kSearchAfterKey, "apple", select("apple", [](int c) { return c > 0; })},
        {kSearchBefore, "banana", select("banana", [](int c) { return c < 0; })},
        {kSearchUpTo, "banana", select("banana", [](int c) { return c <= 0; })},
        {kSearchPrefix, "ap", {2, 4, 7, 6}},
        {kSearchPrefix, "b", {9, 1}},
        {kSearchEqual, "grape", {}},
        {kSearchFromKey, "zzz", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
        for (int32_t batch : {1, 2, 50})
            EXPECT_TRUE(Same(Rids(Entries(t, index, c.mode, KeyOf(byName_, Row{c.key, 0}), keySize, batch)), c.want))
                << "batch " << batch;
    }
    // ReadLast / ReadPrev walk the index backward.
    {
        std::vector<uint32_t> backward;
        std::vector<uint8_t> area(static_cast<size_t>(t->recordSize) * 2);
        int32_t n = 2;
        ASSERT_EQ(XReadLast(t, index, &n, static_cast<uint32_t>(area.size()), area.data()), 0);
        while (n > 0) {
            for (const uint8_t *rec : Buffers(area, n))
                backward.push_back(kst::LoadLE32(rec + 9 + 4 * t->fieldCount));
            uint8_t rid[4];
            kst::StoreLE32(rid, backward.back());
            n = 2;
            ASSERT_EQ(XReadPrev(t, index, nullptr, rid, &n, static_cast<uint32_t>(area.size()), area.data()), 0);
        }
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, Rids(all));
        EXPECT_EQ(ReadInOrder(t, index, 2), Rids(all));
    }

    // Whole records: Search and SearchNext in mode 18, one record a batch.
    std::vector<uint8_t> key = KeyOf(byName_, Row{"apple", 0});
    std::vector<uint8_t> area(t->recordSize);
    std::vector<uint32_t> got;
    int32_t count = 1;
    ASSERT_EQ(XSearch(t, reinterpret_cast<void *>(static_cast<uintptr_t>(index)), key.data(), kSearchEqual, &count,
                      t->recordSize, area.data()),
              0);
    while (count == 1) {
        const uint32_t rid = kst::LoadLE32(area.data() + 9 + 4 * t->fieldCount);
        got.push_back(rid);
        const auto *name = static_cast<const char *>(DataBuffGetValuePtr(&t->fields[0], area.data()));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(strcasecmp(name, "apple"), 0);
        uint8_t last[4];
        kst::StoreLE32(last, rid);
        count = 1;
        ASSERT_EQ(XSearchNext(t, reinterpret_cast<void *>(static_cast<uintptr_t>(index)), key.data(), nullptr, last,
                              kSearchEqual, &count, t->recordSize, area.data()),
                  0);
    }
    EXPECT_EQ(got, (std::vector<uint32_t>{2, 4, 7}));

    // Modes the driver does not offer, and a prefix over a number-first key.
    count = 5;
    std::vector<uint8_t> entries(64 * 5);
    EXPECT_EQ(XSearchIdx(t, index, nullptr, kSearchSelection, &count, entries.data()), kDbNotAvailable);
    const uint32_t byQty = IndexOf(t, byQtyName_);
    std::vector<uint8_t> qtyKey = KeyOf(byQtyName_, Row{"a", 1});
    count = 5;
    EXPECT_EQ(XSearchIdx(t, byQty, qtyKey.data(), kSearchPrefix, &count, entries.data()), kDbNotAvailable);
    count = 5;
    EXPECT_NE(XSearchIdx(t, 999, key.data(), kSearchEqual, &count, entries.data()), 0);

    // GetIndexes marks the field of the one-field index only.
    uint8_t flags[2] = {9, 9};
    ASSERT_EQ(XGetIndexes(t, reinterpret_cast<DrvArg>(flags)), 0);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    // DeleteIndex drops it: the handle is gone, the other index stays right.
    EXPECT_EQ(XDeleteIndex(t, reinterpret_cast<void *>(static_cast<uintptr_t>(index))), 0);
    ASSERT_EQ(XGetIndexes(t, reinterpret_cast<DrvArg>(flags)), 0);
    EXPECT_EQ(flags[0], 0);
    count = 5;
    EXPECT_NE(XSearchIdx(t, index, key.data(), kSearchEqual, &count, entries.data()), 0);
    EXPECT_EQ(Entries(t, byQty, kSearchIndexAscending, {}, 9 + keySize).size(), rows.size());
    ASSERT_EQ(XCloseTable(t), 0);
}

// A batch grows the driver's room for its entries as it fills: every entry
// of a long run of one key (thousands) comes in one batch, in record order,
// the same as in small batches; a batch cut short by its capacity goes on
// after its last entry.
TEST_F(DbxIndex, LargeBatchesHoldLongRunsOfOneKey) {
    const std::string path = Path("runs.dbf");
    TableHandle *t = Create(path);
    ASSERT_NE(t, nullptr);
    std::vector<uint32_t> bees;
    for (uint32_t i = 0; i < 8000; ++i) {
        const bool bee = i % 3 != 0 && i % 10 != 5;
        const uint32_t rid = Insert(t, Row{bee ? "b" : i % 3 == 0 ? "a" : "c", static_cast<double>(i)});
        if (bee)
            bees.push_back(rid);
    }
    ASSERT_GT(bees.size(), 4096u);
    const uint32_t index = IndexOf(t, byName_);
    const size_t keySize = 1 + kNameWidth + 1;
    const std::vector<uint8_t> key = KeyOf(byName_, Row{"B", 0});
    for (int32_t batch : {50, 4096, 5000, 10000}) {
        const auto got = Entries(t, index, kSearchEqual, key, keySize, batch);
        EXPECT_EQ(Rids(got), bees) << "batch " << batch;
        for (const auto &e : got)
            ASSERT_EQ(exprCmpValS(e.second.data(), key.data(), byName_), 0) << "batch " << batch;
    }
    // One batch takes the whole run and the key after it stops it.
    std::vector<uint8_t> area((4 + keySize) * 10000);
    int32_t count = 10000;
    ASSERT_EQ(XSearchIdx(t, index, key.data(), kSearchEqual, &count, area.data()), 0);
    EXPECT_EQ(count, static_cast<int32_t>(bees.size()));
    ASSERT_EQ(XCloseTable(t), 0);
}

void Patch(const std::string &path, uint64_t offset, const std::string &bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The distinct values of an index in batches through List / ListNext: each
// value once (letter case as the index compares), a blank first; with a
// limit only the values under it.
TEST_F(DbxIndex, ListDeliversDistinctValuesInBatches) {
    TableHandle *t = Create(Path("list.dbf"));
    ASSERT_NE(t, nullptr);
    for (const Row &r : std::vector<Row>{{"banana", 3},
                                         {"apple", 1},
                                         {"cherry", 4},
                                         {"Apple", 2},
                                         {"", 9},
                                         {"apricot", 4},
                                         {"apple", 7},
                                         {"avocado", 4},
                                         {"apricot", 4}})
        Insert(t, r);
    auto list = [&](KeyExpression *k, const std::vector<uint8_t> &limit, size_t itemSize, int32_t batch) {
        const uint32_t index = IndexOf(t, k);
        std::vector<std::string> out;
        std::vector<uint8_t> items(itemSize * static_cast<size_t>(batch)), last;
        const void *lim = limit.empty() ? nullptr : limit.data();
        int32_t count = batch;
        EXPECT_EQ(XList(t, reinterpret_cast<void *>(static_cast<uintptr_t>(index)), lim, &count, items.data()), 0);
        while (count > 0 && out.size() < 100) {
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t *item = items.data() + itemSize * static_cast<size_t>(i);
                out.push_back(item[0] & KEY_BLANK_FLAG ? "<blank>" : reinterpret_cast<const char *>(item + 1));
            }
            last.assign(items.data() + itemSize * static_cast<size_t>(count - 1),
                        items.data() + itemSize * static_cast<size_t>(count));
            count = batch;
            EXPECT_EQ(XListNext(t, reinterpret_cast<void *>(static_cast<uintptr_t>(index)), lim, last.data(), &count,
                                items.data()),
                      0);
        }
        return out;
    };
    const size_t nameItem = 1 + kNameWidth + 1;
    const std::vector<std::string> all = {"<blank>", "apple", "apricot", "avocado", "banana", "cherry"};
    for (int32_t batch : {1, 2, 50}) {
        std::vector<std::string> got = list(byName_, {}, nameItem, batch);
        ASSERT_EQ(got.size(), all.size()) << batch;
        for (size_t i = 1; i < all.size(); ++i)
            EXPECT_EQ(strcasecmp(got[i].c_str(), all[i].c_str()), 0) << got[i];
        EXPECT_EQ(got[0], "<blank>");
    }
    const std::vector<uint8_t> four = KeyOf(byQtyName_, Row{"", 4});
    const std::vector<uint8_t> limit(four.begin(), four.begin() + 9);
    for (int32_t batch : {1, 2, 50})
        EXPECT_EQ(list(byQtyName_, limit, nameItem, batch), (std::vector<std::string>{"apricot", "avocado", "cherry"}));
    uint8_t noSuch[9] = {0};
    kst::StoreLE64(noSuch + 1, std::bit_cast<uint64_t>(5.0));
    EXPECT_TRUE(list(byQtyName_, std::vector<uint8_t>(noSuch, noSuch + 9), nameItem, 3).empty());
    // A limit needs an index of two parts or more.
    int32_t count = 4;
    std::vector<uint8_t> items(nameItem * 4);
    EXPECT_NE(XList(t, reinterpret_cast<void *>(static_cast<uintptr_t>(IndexOf(t, byName_))), limit.data(), &count,
                    items.data()),
              0);
    XCloseTable(t);
}

TEST_F(DbxIndex, StaleAndDamagedIndexFilesAreRebuilt) {
    const std::string path = Path("stale.dbf"), kdx = Path("stale.kdx");
    TableHandle *t = Create(path);
    ASSERT_NE(t, nullptr);
    std::vector<Row> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(Row{std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i), 0});
    for (const Row &r : rows)
        Insert(t, r);
    IndexOf(t, byName_);
    const uint32_t headerLength = 32 + 2 * 32 + 1, recordLength = 1 + kNameWidth + 8;
    ASSERT_EQ(XCloseTable(t), 0);

    auto expect = [&](const char *what) {
        SCOPED_TRACE(what);
        Model m{KeyLess{byName_}};
        for (size_t i = 0; i < rows.size(); ++i)
            m.emplace(KeyOf(byName_, rows[i]), static_cast<uint32_t>(i + 1));
        TableHandle *table = Open(path);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(
            Same(Rids(Entries(table, IndexOf(table, byName_), kSearchIndexAscending, {}, 1 + kNameWidth + 1, 64)),
                 Rids(Expected(m))));
        ASSERT_EQ(XCloseTable(table), 0);
    };

    // Another program changes a record behind the index's back.
    Patch(path, headerLength + 5ull * recordLength + 1, "zzzz        ");
    rows[5].name = "zzzz";
    expect("stale");
    // The first header copy damaged: the second one serves.
    Patch(kdx, 10, "\xFF\xFF\xFF");
    expect("first header copy");
    // Both copies damaged: the file starts again and the index is made anew.
    Patch(kdx, 10, "\xFF\xFF\xFF");
    Patch(kdx, 4096 + 10, "\xFF\xFF\xFF");
    expect("both header copies");
    // Tree pages damaged under a header that checks.
    std::ifstream in(kdx, std::ios::binary | std::ios::ate);
    const auto size = static_cast<size_t>(in.tellg());
    in.close();
    ASSERT_GT(size, 8192u);
    Patch(kdx, 8192, std::string(size - 8192, '\xFF'));
    expect("pages");
}

TEST_F(DbxIndex, ExternalIndexFilesAreKeptUpToDate) {
    // An index file made as another table's own ".KDX", then attached.
    const std::string path = Path("ext.dbf");
    TableHandle *t = Create(path);
    ASSERT_NE(t, nullptr);
    const uint32_t a = Insert(t, Row{"kiwi", 1});
    IndexOf(t, byName_);
    ASSERT_EQ(XCloseTable(t), 0);
    ASSERT_EQ(std::rename(Path("ext.kdx").c_str(), Path("names.kdx").c_str()), 0);

    t = Open(path);
    ASSERT_NE(t, nullptr);
    const std::string list = std::string("names") + '\0' + '\0';
    ASSERT_EQ(XSetExtIdx(t, reinterpret_cast<DrvArg>(list.data())), 0);
    int32_t size = 0, count = 0;
    ASSERT_EQ(XGetExtIdx(t, reinterpret_cast<DrvArg>(&size), reinterpret_cast<DrvArg>(&count), 0), 0);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(count, 1);
    std::vector<char> names(static_cast<size_t>(size) + 2, 'x');
    ASSERT_EQ(XGetExtIdx(t, reinterpret_cast<DrvArg>(&size), reinterpret_cast<DrvArg>(&count),
                         reinterpret_cast<DrvArg>(names.data())),
              0);
    EXPECT_EQ(std::string(names.data(), 7), list.substr(0, 7));
    // The external file's index is found and maintained; no ".KDX" is made.
    const uint32_t index = IndexOf(t, byName_);
    const uint32_t b = Insert(t, Row{"fig", 2});
    const size_t keySize = 1 + kNameWidth + 1;
    EXPECT_EQ(Rids(Entries(t, index, kSearchIndexAscending, {}, keySize)), (std::vector<uint32_t>{b, a}));
    EXPECT_FALSE(std::ifstream(Path("ext.kdx")).good());
    // A missing file is an error; the list then holds the files that opened.
    const std::string missing = std::string("nothere") + '\0' + '\0';
    EXPECT_NE(XSetExtIdx(t, reinterpret_cast<DrvArg>(missing.data())), 0);
    ASSERT_EQ(XGetExtIdx(t, reinterpret_cast<DrvArg>(&size), reinterpret_cast<DrvArg>(&count), 0), 0);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(XCloseTable(t), 0);
}

// After AlterTable an index whose fields keep their type stays right; one
// over a field that changed type is dropped, and no longer made.
TEST_F(DbxIndex, AlteredTablesKeepTheIndexesThatStillFit) {
    const std::string path = Path("altered.dbf");
    TableHandle *t = Create(path);
    ASSERT_NE(t, nullptr);
    Insert(t, Row{"plum", 2});
    Insert(t, Row{"date", 1});
    IndexOf(t, byName_);
    IndexOf(t, byQtyName_);
    FieldDescriptor f[2] = {};
    f[0].type = kFieldText, f[0].width = kNameWidth, f[0].decimals = -1;
    std::strcpy(f[0].name, "NAME");
    f[1].type = kFieldText, f[1].width = 8, f[1].decimals = -1, f[1].column = 1;
    std::strcpy(f[1].name, "QTY");
    ASSERT_EQ(XAlterTable(&t, 2, f), 0);
    ASSERT_NE(t, nullptr);
    uint8_t flags[2] = {9, 9};
    ASSERT_EQ(XGetIndexes(t, reinterpret_cast<DrvArg>(flags)), 0);
    EXPECT_EQ(flags[0], 1);
    uint32_t handle = 0;
    EXPECT_EQ(XIndex(t, byQtyName_, &handle, 1, 0), dbx::kDbxBadIndex);
    const uint32_t byName = IndexOf(t, byName_);
    std::vector<uint8_t> buf(t->recordSize);
    DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
    ASSERT_EQ(DataBuffSetValue(&t->fields[0], buf.data(), static_cast<uint32_t>(buf.size()), "fig"), 0u);
    ASSERT_EQ(XInsertRecord(t, buf.data(), 0), 0);
    EXPECT_EQ(Rids(Entries(t, byName, kSearchIndexAscending, {}, 1 + kNameWidth + 1)),
              (std::vector<uint32_t>{2, 3, 1}));
    ASSERT_EQ(XCloseTable(t), 0);
}

// Two handles on one table keep one set of indexes: an index one makes is
// kept up to date by the other's changes.
TEST_F(DbxIndex, HandlesShareTheIndexFile) {
    const std::string path = Path("shared.dbf");
    TableHandle *a = Create(path);
    ASSERT_NE(a, nullptr);
    Insert(a, Row{"pear", 1});
    TableHandle *b = Open(path);
    ASSERT_NE(b, nullptr);
    const uint32_t indexB = IndexOf(b, byName_);
    const uint32_t added = Insert(a, Row{"lime", 2}); // a had no ".KDX" when it opened
    const size_t keySize = 1 + kNameWidth + 1;
    EXPECT_EQ(Rids(Entries(b, indexB, kSearchIndexAscending, {}, keySize)), (std::vector<uint32_t>{added, 1}));
    const uint32_t indexA = IndexOf(a, byName_);
    std::vector<uint8_t> buf = Buffer(b, Row{"apple", 3}, 1);
    ASSERT_EQ(XModifyRecord(b, buf.data(), 0), 0);
    EXPECT_EQ(Rids(Entries(a, indexA, kSearchIndexAscending, {}, keySize)), (std::vector<uint32_t>{1, added}));
    // b has read its pages before: a's change shows all the same.
    buf = Buffer(a, Row{"zucchini", 4}, 1);
    ASSERT_EQ(XModifyRecord(a, buf.data(), 0), 0);
    EXPECT_EQ(Rids(Entries(b, indexB, kSearchIndexAscending, {}, keySize)), (std::vector<uint32_t>{added, 1}));
    ASSERT_EQ(XCloseTable(b), 0);
    ASSERT_EQ(XCloseTable(a), 0);
}

// An insert saves its look for a ".KDX" while the table's directory keeps
// its write time; an index another handle makes changes that time, and the
// next insert reaches the new index. The directory is made old so that its
// time is trusted.
TEST_F(DbxIndex, InsertsSeeAnIndexMadeInAnOldDirectory) {
    const std::string dir = Path("olddir");
    ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
    const std::string path = dir + "/kept.dbf";
    TableHandle *a = Create(path);
    ASSERT_NE(a, nullptr);
    struct timespec old[2];
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &old[0]), 0);
    old[0].tv_sec -= 3600;
    old[1] = old[0];
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), old, 0), 0);
    const uint32_t first = Insert(a, Row{"pear", 1}); // looks, and keeps the answer
    const uint32_t second = Insert(a, Row{"fig", 2}); // need not look again
    TableHandle *b = Open(path);
    ASSERT_NE(b, nullptr);
    const uint32_t indexB = IndexOf(b, byName_);
    const uint32_t third = Insert(a, Row{"lime", 3});
    const size_t keySize = 1 + kNameWidth + 1;
    EXPECT_EQ(Rids(Entries(b, indexB, kSearchIndexAscending, {}, keySize)),
              (std::vector<uint32_t>{second, third, first}));
    ASSERT_EQ(XCloseTable(b), 0);
    ASSERT_EQ(XCloseTable(a), 0);
}

// Two processes changing one table keep its index whole: every live
// record once, in key order.
TEST_F(DbxIndex, TwoProcessesKeepOneIndex) {
    const std::string path = Path("procs.dbf");
    TableHandle *t = Create(path);
    ASSERT_NE(t, nullptr);
    const uint32_t index = IndexOf(t, byName_);
    constexpr int kRounds = 60;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            TableHandle *mine = Open(path);
            int failures = mine ? 0 : 1;
            for (int i = 0; i < kRounds && mine; ++i) {
                std::vector<uint8_t> buf = Buffer(mine, Row{std::string(c ? "b" : "a") + std::to_string(i % 17), 0});
                failures += XInsertRecord(mine, buf.data(), 0) != 0;
                if (i % 3 == 0) { // and renamed at once
                    const uint32_t rid = kst::LoadLE32(buf.data() + 9 + 4 * mine->fieldCount);
                    std::vector<uint8_t> again = Buffer(mine, Row{"c" + std::to_string(i), 0}, rid);
                    failures += XModifyRecord(mine, again.data(), 0) != 0;
                }
            }
            if (mine)
                XCloseTable(mine);
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The model from the records as they are.
    Model m{KeyLess{byName_}};
    std::vector<uint8_t> area(static_cast<size_t>(t->recordSize) * 500);
    int32_t count = 500;
    ASSERT_EQ(XReadFirst(t, 0, &count, static_cast<uint32_t>(area.size()), area.data()), 0);
    ASSERT_EQ(count, 2 * kRounds);
    for (const uint8_t *rec : Buffers(area, count)) {
        const auto *name = static_cast<const char *>(DataBuffGetValuePtr(&t->fields[0], rec));
        m.emplace(KeyOf(byName_, Row{name ? name : "", 0}), kst::LoadLE32(rec + 9 + 4 * t->fieldCount));
    }
    EXPECT_TRUE(Same(Rids(Entries(t, index, kSearchIndexAscending, {}, 1 + kNameWidth + 1, 50)), Rids(Expected(m))));
    ASSERT_EQ(XCloseTable(t), 0);
}

// Inserts of a declared batch reach every index: one the table had, one
// another handle adds to the same file while records wait in memory, and a
// ".KDX" another handle makes while the batch runs (built from the records
// then on file, so it must be built again once the batch is written).
TEST_F(DbxIndex, BatchedInsertsReachEveryIndex) {
    const size_t nameKey = 1 + kNameWidth + 1, qtyNameKey = 1 + 8 + nameKey;
    // The expected entries of an index, from the records as they are.
    auto expected = [&](TableHandle *t, KeyExpression *k) {
        Model m{KeyLess{k}};
        std::vector<uint8_t> area(static_cast<size_t>(t->recordSize) * 500);
        int32_t count = 500;
        EXPECT_EQ(XReadFirst(t, 0, &count, static_cast<uint32_t>(area.size()), area.data()), 0);
        for (const uint8_t *rec : Buffers(area, count)) {
            const auto *name = static_cast<const char *>(DataBuffGetValuePtr(&t->fields[0], rec));
            const void *q = DataBuffGetValuePtr(&t->fields[1], rec);
            const double qty = q ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(q))) : 0;
            m.emplace(KeyOf(k, Row{name ? name : "", qty}), kst::LoadLE32(rec + 9 + 4 * t->fieldCount));
        }
        return Rids(Expected(m));
    };
    auto row = [](int i) { return Row{"n" + std::to_string(i % 7), static_cast<double>(i % 5)}; };

    const std::string path = Path("batched.dbf");
    TableHandle *t = Create(path);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 3; ++i)
        Insert(t, row(i));
    const uint32_t byName = IndexOf(t, byName_);
    ASSERT_EQ(XBeginInsert(t), 0);
    for (int i = 3; i < 43; ++i)
        Insert(t, row(i));
    EXPECT_EQ(Entries(t, byName, kSearchIndexAscending, {}, nameKey).size(), 43u) << "the handle's own view";
    for (int i = 43; i < 83; ++i)
        Insert(t, row(i));
    TableHandle *b = Open(path);
    ASSERT_NE(b, nullptr);
    const uint32_t byQtyName = IndexOf(b, byQtyName_); // made from the 43 records on file
    for (int i = 83; i < 123; ++i)
        Insert(t, row(i));
    ASSERT_EQ(XEndInsert(t), 0);
    EXPECT_TRUE(Same(Rids(Entries(b, byQtyName, kSearchIndexAscending, {}, qtyNameKey)), expected(b, byQtyName_)));
    EXPECT_TRUE(Same(Rids(Entries(t, byName, kSearchIndexAscending, {}, nameKey)), expected(b, byName_)));
    EXPECT_EQ(expected(b, byName_).size(), 123u);
    ASSERT_EQ(XCloseTable(b), 0);
    ASSERT_EQ(XCloseTable(t), 0);

    const std::string fresh = Path("batched2.dbf");
    t = Create(fresh);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(XBeginInsert(t), 0);
    for (int i = 0; i < 30; ++i)
        Insert(t, row(i));
    ASSERT_EQ(XFlush(t, 0), 0); // 30 on file
    for (int i = 30; i < 60; ++i)
        Insert(t, row(i));
    b = Open(fresh);
    ASSERT_NE(b, nullptr);
    const uint32_t made = IndexOf(b, byName_); // the first ".KDX", from 30 records
    for (int i = 60; i < 90; ++i)
        Insert(t, row(i));
    ASSERT_EQ(XEndInsert(t), 0);
    const std::vector<uint32_t> want = expected(b, byName_);
    EXPECT_EQ(want.size(), 90u);
    EXPECT_TRUE(Same(Rids(Entries(b, made, kSearchIndexAscending, {}, nameKey)), want));
    ASSERT_EQ(XCloseTable(b), 0);
    ASSERT_EQ(XCloseTable(t), 0);
}

// A find's read cache: what the handle read once of the table and its
// index file is trusted while the cache is on, until the handle changes
// something itself; once it is off, other handles' changes show again.
TEST_F(DbxIndex, ReadCacheTrustsWhatItReadUntilAChangeOrItsEnd) {
    const std::string path = Path("cached.dbf");
    TableHandle *a = Create(path);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 5; ++i)
        Insert(a, Row{"k" + std::to_string(i), 0});
    const uint32_t index = IndexOf(a, byName_);
    TableHandle *b = Open(path);
    ASSERT_NE(b, nullptr);
    const size_t keySize = 1 + kNameWidth + 1;
    auto count = [](TableHandle *t) {
        int32_t n = -1;
        EXPECT_EQ(XRecordCount(t, &n, 0), 0);
        return n;
    };
    ASSERT_EQ(XReadCache(a, 0), 0);
    EXPECT_NE(XReadCache(a, 0), 0) << "on already: the caller must not turn it off";
    EXPECT_EQ(Entries(a, index, kSearchIndexAscending, {}, keySize).size(), 5u);
    EXPECT_EQ(count(a), 5);
    Insert(b, Row{"other1", 0});
    EXPECT_EQ(count(a), 5) << "trusted within the cache's window";
    EXPECT_EQ(Entries(a, index, kSearchIndexAscending, {}, keySize).size(), 5u);
    Insert(a, Row{"own", 0}); // a change of its own: everything is read again
    EXPECT_EQ(count(a), 7);
    EXPECT_EQ(Entries(a, index, kSearchIndexAscending, {}, keySize).size(), 7u);
    Insert(b, Row{"other2", 0});
    ASSERT_EQ(XCloseCache(a), 0);
    EXPECT_EQ(count(a), 8);
    const auto entries = Entries(a, index, kSearchIndexAscending, {}, keySize);
    EXPECT_EQ(entries.size(), 8u);
    EXPECT_EQ(ReadInOrder(a, index).size(), 8u);
    ASSERT_EQ(XCloseTable(b), 0);
    ASSERT_EQ(XCloseTable(a), 0);
}

// Inside a declared batch the table can still be packed and its character
// set changed: what waits (inserts, and deletes holding their records'
// locks) is written first, the index is built again from the packed
// records, and the batch keeps its append lock. Altering the layout is
// refused at once and changes nothing.
TEST_F(DbxIndex, PackAndCharsetChangeInsideABatch) {
    const std::string path = Path("packed_in_batch.dbf");
    TableHandle *t = Create(path);
    ASSERT_NE(t, nullptr);
    const uint32_t index = IndexOf(t, byName_);
    // Names that sort against the order of the records.
    auto row = [](int i) { return Row{"r" + std::string(1, static_cast<char>('z' - i)), static_cast<double>(i)}; };
    for (int i = 1; i <= 6; ++i)
        Insert(t, row(i));
    TableHandle *other = Open(path);
    ASSERT_NE(other, nullptr);
    g_busyTries = kMaxBusyTries; // a busy answer ends a call at once
    ASSERT_EQ(XBeginInsert(t), 0);
    for (int i = 7; i <= 9; ++i)
        Insert(t, row(i));
    uint8_t doomed[8];
    kst::StoreLE32(doomed, 2);
    kst::StoreLE32(doomed + 4, 8); // one of the batch's own inserts
    ASSERT_EQ(XDeleteRecord(t, 2, doomed), 0);
    ASSERT_EQ(XCompactTable(t), 0);

    // File order and the index's order, from this handle and from another.
    const std::vector<double> kept = {1, 3, 4, 5, 6, 7, 9};
    auto qtys = [&](TableHandle *h, uint32_t byName) {
        std::vector<std::pair<uint32_t, double>> out; // record ID, QTY
        std::vector<uint8_t> area(static_cast<size_t>(h->recordSize) * 20);
        int32_t count = 20;
        EXPECT_EQ(XReadFirst(h, byName, &count, static_cast<uint32_t>(area.size()), area.data()), 0);
        for (const uint8_t *rec : Buffers(area, count)) {
            const void *v = DataBuffGetValuePtr(&h->fields[1], rec);
            out.emplace_back(kst::LoadLE32(rec + 9 + 4 * h->fieldCount),
                             v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : -1);
        }
        return out;
    };
    std::vector<std::pair<uint32_t, double>> inFileOrder, inNameOrder;
    for (size_t i = 0; i < kept.size(); ++i)
        inFileOrder.emplace_back(static_cast<uint32_t>(i + 1), kept[i]);
    inNameOrder.assign(inFileOrder.rbegin(), inFileOrder.rend());
    EXPECT_EQ(qtys(t, 0), inFileOrder);
    EXPECT_EQ(qtys(t, index), inNameOrder);
    const uint32_t otherIndex = IndexOf(other, byName_);
    EXPECT_EQ(qtys(other, 0), inFileOrder);
    EXPECT_EQ(qtys(other, otherIndex), inNameOrder);

    EXPECT_EQ(XSetTableProperty(t, kTablePropOemCharset, 1), 0);
    TableHandle *fresh = Open(path); // reads the header as the file has it now
    ASSERT_NE(fresh, nullptr);
    int32_t oem = -1;
    EXPECT_EQ(XGetTableProperty(fresh, kTablePropOemCharset, &oem), 0);
    EXPECT_EQ(oem, 1);
    ASSERT_EQ(XCloseTable(fresh), 0);

    FieldDescriptor wider[2] = {t->fields[0], t->fields[1]};
    wider[0].width = kNameWidth + 4;
    TableHandle *before = t;
    EXPECT_EQ(XAlterTable(&t, 2, wider), kDbNotAvailable);
    EXPECT_EQ(t, before);
    EXPECT_EQ(qtys(t, 0), inFileOrder);

    // The batch goes on: its append lock still holds other handles' inserts.
    std::vector<uint8_t> buf = Buffer(other, row(10));
    EXPECT_EQ(XInsertRecord(other, buf.data(), 0), kDbDeclined);
    EXPECT_EQ(Insert(t, row(11)), 8u);
    ASSERT_EQ(XEndInsert(t), 0);
    EXPECT_EQ(Insert(other, row(12)), 9u);
    inFileOrder.emplace_back(8, 11);
    inFileOrder.emplace_back(9, 12);
    EXPECT_EQ(qtys(other, 0), inFileOrder);
    ASSERT_EQ(XCloseTable(other), 0);
    ASSERT_EQ(XCloseTable(t), 0);
}

} // namespace
