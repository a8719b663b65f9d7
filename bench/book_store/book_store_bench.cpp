// The record store against plain sqlite3 on the same work: 100,000 records
// of 10 fields inserted in batches of 1,000 (one savepoint each) inside one
// update that commits once at the end, on both sides; a walk over all of
// them in the order of a key field reading every value (the order of the
// field's stored bytes, as the store orders: the peer keeps the key as those
// four bytes); and 2,000 finds by the value of another field. The peer
// keeps the same values in one table of 10 columns with an index on each of
// the two fields the work orders and finds by (the store indexes every
// field). Each figure is the median of three runs; both sides' results are
// compared (the records written; each record's key, code and name in walk
// order; the records found) and a difference fails the run.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "bench/common/measure.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kRecords = 100000;
constexpr uint32_t kBatch = 1000;
constexpr uint32_t kFinds = 2000;
constexpr uint32_t kFieldCount = 10;

const FIELDDEF kFields[kFieldCount] = {
    {1, "Name", RS_FIELD_TEXT, 1},  {2, "Key", RS_FIELD_DWORD, 1},     {3, "Code", RS_FIELD_DWORD, 1},
    {4, "Note", RS_FIELD_TEXT, 1},  {5, "When", RS_FIELD_DATETIME, 1}, {6, "Flag", RS_FIELD_BOOL, 1},
    {7, "Small", RS_FIELD_BYTE, 1}, {8, "Word", RS_FIELD_WORD, 1},     {9, "Colour", RS_FIELD_COLOUR, 1},
    {10, "City", RS_FIELD_TEXT, 1},
};

// The values of record i: a key that is not in insertion order, a unique
// code, and the rest.
uint32_t KeyOf(uint32_t i) { return (i * 7919u) % kRecords; }
uint32_t CodeOf(uint32_t i) { return i * 3u + 1u; }
std::string NameOf(uint32_t i) { return "Name " + std::to_string(i); }
std::string NoteOf(uint32_t i) { return "note for record " + std::to_string(i) + " of the bench"; }
const uint8_t kWhen[8] = {0xea, 0x07, 12, 13, 21, 30, 0, 0};

struct Times {
    double insert = 0, walk = 0, find = 0;
    bench::Check inserted, walked, found;
};

double Seconds(std::chrono::steady_clock::time_point since) { return bench::Seconds(since); }

volatile uint64_t g_read; // keeps the reads of every value from being optimised away

// What both sides compare of a record: its key and code, and its name.
uint64_t RecordValue(uint32_t key, uint32_t code, const char *name, size_t room) {
    uint64_t h = uint64_t{key} << 32 | code;
    for (size_t i = 0; i < room && name && name[i]; ++i)
        h = (h ^ static_cast<uint8_t>(name[i])) * 1099511628211ull;
    return h;
}

uint64_t RecordValue(MEMREC *r) {
    uint32_t key = 0, code = 0;
    if (const void *v = RsGetField(r, 2))
        std::memcpy(&key, v, 4);
    if (const void *v = RsGetField(r, 3))
        std::memcpy(&code, v, 4);
    const int32_t size = RsGetFieldSize(r, 1);
    return RecordValue(key, code, static_cast<const char *>(RsGetField(r, 1)),
                       size > 0 ? static_cast<size_t>(size) : 0);
}

uint64_t RecordValue(sqlite3_stmt *q) {
    return RecordValue(
        sqlite3_column_bytes(q, 1) == 4 ? kst::LoadLE32(static_cast<const uint8_t *>(sqlite3_column_blob(q, 1))) : 0,
        static_cast<uint32_t>(sqlite3_column_int64(q, 2)), reinterpret_cast<const char *>(sqlite3_column_text(q, 0)),
        static_cast<size_t>(sqlite3_column_bytes(q, 0)));
}

Times Ours(const std::string &dir, int run) {
    Times t;
    std::string path = dir + "/book" + std::to_string(run) + ".al4";
    unlink(path.c_str());
    VIRTUALFILE vf{RS_VF_KIND, HGLOBAL{}, 0};
    if (!RsSetFileNameText(&vf, nullptr, path.c_str()) || !RsCreateFile(&vf, RS_VERSION_CURRENT, nullptr, nullptr))
        return t;
    MEMFILE *book = RsOpenFile(HWND{}, &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
    RsCreateTable(book, "Bench", 1);
    MEMTABLE *table = RsOpenTable(book, "Bench");
    RsDefineFields(table, kFields, kFieldCount);
    RsFlushFile(book);

    auto start = std::chrono::steady_clock::now();
    RsBeginFileUpdate(book, 1); // the whole insert: one commit
    for (uint32_t i = 0; i < kRecords; ++i) {
        if (i % kBatch == 0)
            RsBeginFileUpdate(book, 1);
        MEMREC *r = RsNewRecord(table);
        uint32_t key = KeyOf(i), code = CodeOf(i), colour = i & 0xffffff;
        uint32_t flag = i & 1;
        uint16_t word = static_cast<uint16_t>(i);
        uint8_t small = static_cast<uint8_t>(i);
        RsSetField(r, 1, NameOf(i).c_str(), -1);
        RsSetField(r, 2, &key, 4);
        RsSetField(r, 3, &code, 4);
        RsSetField(r, 4, NoteOf(i).c_str(), -1);
        RsSetField(r, 5, kWhen, 8);
        RsSetField(r, 6, &flag, 4);
        RsSetField(r, 7, &small, 1);
        RsSetField(r, 8, &word, 2);
        RsSetField(r, 9, &colour, 4);
        RsSetField(r, 10, "Lisbon", -1);
        if (RsWriteRecord(r))
            t.inserted.Add(i);
        RsReleaseRecord(r, 0);
        if (i % kBatch == kBatch - 1)
            RsEndFileUpdate(book, TRUE);
    }
    RsEndFileUpdate(book, TRUE);
    RsFlushFile(book);
    t.insert = Seconds(start);

    start = std::chrono::steady_clock::now();
    for (MEMREC *r = RsFetchRecord(table, 2, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD;
         r = RsFetchRecord(table, 2, RS_FETCH_NEXT)) {
        // Every value read, as a host shows a record.
        uint64_t size = 0;
        for (uint32_t f = 1; f <= kFieldCount; ++f)
            size += static_cast<uint32_t>(RsGetFieldSize(r, f));
        g_read = g_read + size;
        t.walked.Add(RecordValue(r));
        RsReleaseRecord(r, 0);
    }
    t.walk = Seconds(start);

    start = std::chrono::steady_clock::now();
    for (uint32_t k = 0; k < kFinds; ++k) {
        uint32_t code = CodeOf((k * 48271u) % kRecords);
        MEMREC *r = RsFindRecord(table, 3, &code, 4);
        if (r && r != RS_FAILED_RECORD) {
            t.found.Add(RecordValue(r));
            RsReleaseRecord(r, 0);
        }
    }
    t.find = Seconds(start);
    RsCloseFile(book);
    RsReleaseFileName(&vf);
    unlink(path.c_str());
    return t;
}

Times Peer(const std::string &dir, int run) {
    Times t;
    std::string path = dir + "/peer" + std::to_string(run) + ".db";
    unlink(path.c_str());
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA synchronous=FULL; PRAGMA locking_mode=EXCLUSIVE;"
                 "CREATE TABLE bench(name TEXT, key BLOB, code INTEGER, note TEXT, whenever BLOB, flag INTEGER,"
                 " small INTEGER, word INTEGER, colour INTEGER, city TEXT);"
                 "CREATE INDEX bench_key ON bench(key); CREATE INDEX bench_code ON bench(code);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO bench VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    auto start = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (uint32_t i = 0; i < kRecords; ++i) {
        if (i % kBatch == 0)
            sqlite3_exec(db, "SAVEPOINT batch", nullptr, nullptr, nullptr);
        std::string name = NameOf(i), note = NoteOf(i);
        sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        // The key as the store keeps it, so that both walk the order of its
        // stored bytes.
        uint8_t key[4];
        kst::StoreLE32(key, KeyOf(i));
        sqlite3_bind_blob(insert, 2, key, 4, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, CodeOf(i));
        sqlite3_bind_text(insert, 4, note.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 5, kWhen, 8, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 6, i & 1);
        sqlite3_bind_int64(insert, 7, i & 0xff);
        sqlite3_bind_int64(insert, 8, i & 0xffff);
        sqlite3_bind_int64(insert, 9, i & 0xffffff);
        sqlite3_bind_text(insert, 10, "Lisbon", -1, SQLITE_STATIC);
        if (sqlite3_step(insert) == SQLITE_DONE)
            t.inserted.Add(i);
        sqlite3_reset(insert);
        if (i % kBatch == kBatch - 1)
            sqlite3_exec(db, "RELEASE batch", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    t.insert = Seconds(start);
    sqlite3_finalize(insert);

    start = std::chrono::steady_clock::now();
    sqlite3_stmt *walk = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM bench ORDER BY key", -1, &walk, nullptr);
    while (sqlite3_step(walk) == SQLITE_ROW) {
        uint64_t size = 0;
        for (int c = 0; c < static_cast<int>(kFieldCount); ++c)
            size += static_cast<uint32_t>(sqlite3_column_bytes(walk, c));
        g_read = g_read + size;
        t.walked.Add(RecordValue(walk));
    }
    sqlite3_finalize(walk);
    t.walk = Seconds(start);

    start = std::chrono::steady_clock::now();
    sqlite3_stmt *find = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM bench WHERE code = ? ORDER BY rowid LIMIT 1", -1, &find, nullptr);
    for (uint32_t k = 0; k < kFinds; ++k) {
        sqlite3_bind_int64(find, 1, CodeOf((k * 48271u) % kRecords));
        if (sqlite3_step(find) == SQLITE_ROW)
            t.found.Add(RecordValue(find));
        sqlite3_reset(find);
    }
    sqlite3_finalize(find);
    t.find = Seconds(start);
    sqlite3_close(db);
    unlink(path.c_str());
    return t;
}

} // namespace

int main() {
    char dirTemplate[] = "/tmp/book_store_bench_XXXXXX";
    const char *dir = mkdtemp(dirTemplate);
    if (!dir)
        return 1;
    // The three runs of each side first, then the lines: each run makes its
    // own store and database, so the three kinds of work share them.
    std::vector<Times> ours, peer;
    for (int run = 0; run < bench::kRuns; ++run) {
        ours.push_back(Ours(dir, run));
        peer.push_back(Peer(dir, run));
    }
    rmdir(dir);
    const struct {
        const char *what;
        double Times::*time;
        bench::Check Times::*check;
    } kinds[] = {{"insert 100,000 x 10 fields", &Times::insert, &Times::inserted},
                 {"walk by a key", &Times::walk, &Times::walked},
                 {"2,000 finds by value", &Times::find, &Times::found}};
    bench::Header("s");
    for (const auto &k : kinds) {
        const auto timed = [&k](const std::vector<Times> &side) {
            std::vector<double> times;
            std::vector<bench::Check> checks;
            for (const Times &t : side) {
                times.push_back(t.*k.time);
                checks.push_back(t.*k.check);
            }
            return bench::FromRuns(times, checks);
        };
        bench::Line(k.what, timed(ours), timed(peer));
    }
    return bench::ExitStatus();
}
