// The data engine on the paths a host program takes, against sqlite3 on the
// same rows: a dBASE-style table (NAME text 20, AMOUNT number 12.2, BORN
// date, QTY integer 10, NOTE text 40) written, scanned, sorted, indexed,
// read in index order and searched through the X* calls, JoinCreateIndex
// and FndExecStart / FndExecMore; sqlite3 through its C library on a file
// database with its default settings, inside one transaction where it
// writes.
//
// Each operation runs three times on each side; the line shows the median
// times, the ratio (ours / sqlite3, below 1 is faster), the peak memory each
// side added during its runs, and whether both sides gave the same result
// (counts, sums, a hash of the record order). A difference fails the run.
// The first insert of a process is measured in fresh processes of this
// program (three a side), as a host that starts, writes and ends sees it.
//
// KESTRANE_BENCH_ROWS sets the numbers of records, one run each (default
// "100000,1000000,4000000"; a size whose files the disk cannot hold is left
// out with a note); after the last size the growth of every operation from
// one size to the next is printed beside n log n's. KESTRANE_BENCH_ONLY
// runs only the operations whose names contain it (or one of several texts
// separated by '|').
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/common/engine_sort.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/join.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kKindDbase = 7;
constexpr const char *kDefaultRows = "100000,1000000,4000000";
constexpr int kRuns = 3;
constexpr int32_t kReadBatch = 1000;
constexpr int kFinds = 1000;
constexpr size_t kNameLetters = 6;

int64_t g_rows = 0;
int32_t g_caseSensitive = 1; // our table's rule for text, which sqlite3 is given too
std::string g_dir;

// ---------------------------------------------------------------------------
// The rows: every value a function of the record number, so neither side
// holds the data set in memory.

uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// About ten records share a name, so a find by name finds a handful.
int64_t NameCount() { return std::max<int64_t>(1, g_rows / 10); }

void NameOf(int64_t number, char *out) {
    uint64_t v = static_cast<uint64_t>(number);
    for (size_t i = 0; i < kNameLetters; ++i, v /= 26)
        out[kNameLetters - 1 - i] = static_cast<char>('A' + v % 26);
    out[kNameLetters] = 0;
}

struct Row {
    char name[kNameLetters + 1];
    int64_t cents; // AMOUNT in hundredths
    uint32_t day;  // BORN as a day number
    int64_t qty;   // QTY
    char note[41]; // NOTE
};

void RowOf(int64_t i, Row *r) {
    const uint64_t a = Mix(static_cast<uint64_t>(i) * 4), b = Mix(static_cast<uint64_t>(i) * 4 + 1);
    NameOf(static_cast<int64_t>(a % static_cast<uint64_t>(NameCount())), r->name);
    r->cents = static_cast<int64_t>(b % 2000000000ull) - 1000000000;
    r->day = 712000 + static_cast<uint32_t>((a >> 32) % 25000);
    r->qty = static_cast<int64_t>((b >> 32) % 1000000);
    uint64_t c = Mix(static_cast<uint64_t>(i) * 4 + 2);
    const size_t length = 10 + c % 31;
    for (size_t k = 0; k < length; ++k) {
        if (k % 12 == 0)
            c = Mix(c);
        r->note[k] = static_cast<char>('A' + (c >> (5 * (k % 12))) % 26);
    }
    r->note[length] = 0;
}

// ---------------------------------------------------------------------------
// Results and measuring.

struct Check {
    int64_t count = 0;
    int64_t sum = 0;
    uint64_t hash = 1469598103934665603ull;
    void Add(int64_t record) {
        ++count;
        hash = (hash ^ static_cast<uint64_t>(record)) * 1099511628211ull;
    }
    bool operator==(const Check &o) const { return count == o.count && sum == o.sum && hash == o.hash; }
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Resident set and its peak (kilobytes) from /proc; the peak is reset before
// each timed run so that it shows that run only.
long StatusKb(const char *field) {
    FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

void ResetPeak() {
    FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (f) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

struct Side {
    std::function<void()> setup;  // before each run, not timed
    std::function<Check()> run;   // timed
    std::function<Check()> check; // after each run, not timed (optional)
};

struct Sample {
    double seconds;
    double peakMb;
    Check check;
};

Sample Once(const Side &s) {
    if (s.setup)
        s.setup();
    // Memory freed before goes back to the system first, so that a run
    // reusing it still shows what it holds.
    malloc_trim(0);
    ResetPeak();
    const long before = StatusKb("VmRSS");
    const auto t0 = std::chrono::steady_clock::now();
    Check c = s.run();
    Sample out{Seconds(t0), 0, c};
    out.peakMb = std::max(0.0, static_cast<double>(StatusKb("VmHWM") - before) / 1024.0);
    if (s.check) {
        const Check after = s.check();
        out.check.count += after.count;
        out.check.sum += after.sum;
        out.check.hash ^= after.hash;
    }
    return out;
}

int g_failures = 0;

// The medians of every operation at every size, for the growth table.
struct Figures {
    int64_t rows;
    double ours, peer;
};
std::vector<std::pair<std::string, std::vector<Figures>>> g_figures;

void Note(const char *what, double ours, double peer) {
    auto it = std::find_if(g_figures.begin(), g_figures.end(), [what](const auto &e) { return e.first == what; });
    if (it == g_figures.end()) {
        g_figures.push_back({what, {}});
        it = g_figures.end() - 1;
    }
    it->second.push_back({g_rows, ours, peer});
}

// KESTRANE_BENCH_ONLY: only the operations whose names contain it, or one
// of its texts separated by '|' (the inserts always run: they make the
// tables).
bool Wanted(const char *what) {
    const char *only = std::getenv("KESTRANE_BENCH_ONLY");
    if (!only || std::strstr(what, "insert"))
        return true;
    std::string texts(only);
    for (size_t at = 0; at <= texts.size();) {
        size_t bar = texts.find('|', at);
        if (bar == std::string::npos)
            bar = texts.size();
        if (bar > at && std::strstr(what, texts.substr(at, bar - at).c_str()))
            return true;
        at = bar + 1;
    }
    return false;
}

void Report(const char *what, double ours, double theirs, double oursMb, double theirsMb, bool same) {
    std::printf("%-40s %9.3f %9.3f %8.3f %8.1f %8.1f  %s\n", what, ours, theirs, theirs > 0 ? ours / theirs : 0.0,
                oursMb, theirsMb, same ? "same" : "DIFFERENT");
    Note(what, ours, theirs);
}

void Measure(const char *what, const Side &ours, const Side &peer) {
    if (!Wanted(what))
        return;
    std::vector<Sample> a, b;
    for (int i = 0; i < kRuns; ++i) {
        a.push_back(Once(ours));
        b.push_back(Once(peer));
    }
    const auto median = [](std::vector<Sample> v) {
        std::sort(v.begin(), v.end(), [](const Sample &x, const Sample &y) { return x.seconds < y.seconds; });
        return v[v.size() / 2].seconds;
    };
    const auto peak = [](const std::vector<Sample> &v) {
        double m = 0;
        for (const Sample &s : v)
            m = std::max(m, s.peakMb);
        return m;
    };
    bool same = true;
    for (int i = 0; i < kRuns; ++i)
        same = same && a[i].check == b[i].check;
    const double ours_ = median(a), theirs = median(b);
    Report(what, ours_, theirs, peak(a), peak(b), same);
    if (!same) {
        ++g_failures;
        for (int i = 0; i < kRuns; ++i)
            std::printf("    run %d: ours %lld records, sum %lld, hash %016llx; sqlite3 %lld, %lld, %016llx\n", i + 1,
                        static_cast<long long>(a[i].check.count), static_cast<long long>(a[i].check.sum),
                        static_cast<unsigned long long>(a[i].check.hash), static_cast<long long>(b[i].check.count),
                        static_cast<long long>(b[i].check.sum), static_cast<unsigned long long>(b[i].check.hash));
    }
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Our side.

struct Ours {
    int32_t driver = -1;
    std::string path;
    TableHandle *table = nullptr;
    AJoin *join = nullptr;
    enum { kName, kAmount, kBorn, kQty, kNote };
};
Ours g_ours;

void Die(const char *what) {
    std::fprintf(stderr, "host_bench: %s\n", what);
    std::exit(2);
}

void CloseOurs() {
    if (g_ours.join) {
        JoinFree(g_ours.join, 1); // closes the table too
        g_ours.join = nullptr;
        g_ours.table = nullptr;
    }
    if (g_ours.table) {
        XCloseTable(g_ours.table);
        g_ours.table = nullptr;
    }
}

// The query context of a session: the table at position 1.
void OpenOurs() {
    CloseOurs();
    OpenOptions o{};
    if (XOpenTable(g_ours.driver, nullptr, g_ours.path.c_str(), &g_ours.table, &o) != 0)
        Die("cannot open the table");
    g_ours.join = JoinCreate("bench", 0);
    const uint32_t openInfo[2] = {0, kKindDbase};
    if (!g_ours.join || JoinSetupTable(g_ours.join, 1, g_ours.path.c_str(), g_ours.table, g_ours.driver, nullptr, 0, 0,
                                       openInfo, 0) != 1)
        Die("cannot set up the query context");
}

// Removes the table and its companions (a fresh start for a run).
void RemoveOurs(bool keepData) {
    CloseOurs();
    const std::string base = g_ours.path.substr(0, g_ours.path.size() - 4);
    for (const char *ext : {".dbf", ".DBF", ".dbt", ".DBT", ".kdx", ".KDX"}) {
        if (keepData && (std::strcmp(ext, ".dbf") == 0 || std::strcmp(ext, ".DBF") == 0))
            continue;
        unlink((base + ext).c_str());
    }
}

FieldDescriptor Field(const char *name, uint32_t type, int32_t width, int32_t decimals) {
    FieldDescriptor d{};
    d.type = type;
    d.width = width;
    d.decimals = decimals;
    std::strncpy(d.name, name, sizeof d.name - 1);
    return d;
}

Check InsertOurs() {
    const FieldDescriptor fields[5] = {Field("NAME", kFieldText, 20, -1), Field("AMOUNT", kFieldNumber, 12, 2),
                                       Field("BORN", kFieldDate, 8, -1), Field("QTY", kFieldNumber, 10, 0),
                                       Field("NOTE", kFieldText, 40, -1)};
    OpenOptions o{};
    TableHandle *t = nullptr;
    if (XCreateTable(g_ours.driver, nullptr, g_ours.path.c_str(), 5, fields, &t, &o) != 0)
        Die("cannot create the table");
    std::vector<uint8_t> buf(t->recordSize);
    Row r{};
    Check c;
    // One declared batch, as sqlite3 gets one transaction (a driver that
    // offers none answers kDbNotOffered and inserts one by one).
    const int32_t batch = XBeginInsert(t);
    if (batch != 0 && batch != kDbNotOffered)
        Die("the insert batch could not start");
    for (int64_t i = 0; i < g_rows; ++i) {
        RowOf(i, &r);
        DataBuffInit(static_cast<int32_t>(t->fieldCount), t->recordIdSize, buf.data());
        uint8_t amount[8], born[4], qty[8];
        kst::StoreLE64(amount, std::bit_cast<uint64_t>(static_cast<double>(r.cents) / 100.0));
        kst::StoreLE32(born, r.day);
        kst::StoreLE64(qty, std::bit_cast<uint64_t>(static_cast<double>(r.qty)));
        const uint32_t room = static_cast<uint32_t>(buf.size());
        DataBuffSetValue(&t->fields[Ours::kName], buf.data(), room, r.name);
        DataBuffSetValue(&t->fields[Ours::kAmount], buf.data(), room, amount);
        DataBuffSetValue(&t->fields[Ours::kBorn], buf.data(), room, born);
        DataBuffSetValue(&t->fields[Ours::kQty], buf.data(), room, qty);
        DataBuffSetValue(&t->fields[Ours::kNote], buf.data(), room, r.note);
        if (XInsertRecord(t, buf.data(), 0) != 0)
            Die("an insert failed");
    }
    if (batch == 0 && XEndInsert(t) != 0)
        Die("the insert batch failed");
    if (XFlush(t, 0) != 0)
        Die("the flush failed");
    XGetCaseSensitivity(t, &g_caseSensitive);
    g_ours.table = t;
    return c;
}

double NumberOf(const TableHandle *t, int field, const uint8_t *buf) {
    const void *v = DataBuffGetValuePtr(&t->fields[field], buf);
    return v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : 0;
}

uint32_t IdOf(const TableHandle *t, const uint8_t *buf) { return kst::LoadLE32(buf + 9 + 4 * t->fieldCount); }

// Every record in table order (index 0) or in an index's order: the record
// numbers into the hash, the amounts (in hundredths) into the sum.
Check ReadAllOurs(uint32_t index) {
    TableHandle *t = g_ours.table;
    std::vector<uint8_t> area(static_cast<size_t>(t->recordSize) * kReadBatch);
    Check c;
    int32_t n = kReadBatch;
    int32_t rc = XReadFirst(t, index, &n, static_cast<uint32_t>(area.size()), area.data());
    while (rc == 0 && n > 0) {
        size_t at = 0, lastAt = 0;
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t *buf = area.data() + at;
            c.Add(IdOf(t, buf));
            c.sum += std::llround(NumberOf(t, Ours::kAmount, buf) * 100.0);
            lastAt = at;
            at += kst::LoadLE32(buf);
        }
        uint8_t last[4];
        kst::StoreLE32(last, IdOf(t, area.data() + lastAt));
        n = kReadBatch;
        rc = XReadNext(t, index, nullptr, last, &n, static_cast<uint32_t>(area.size()), area.data());
    }
    if (rc != 0)
        Die("a read failed");
    return c;
}

// A key over fields of the table, each part ascending or descending.
KeyExpression *KeyOf(const std::vector<std::pair<const char *, bool>> &parts) {
    KeyExpression *k = nullptr;
    if (exprCreateS(&k) != 0)
        Die("no key");
    for (const auto &[name, ascending] : parts) {
        JoinResolver r{g_ours.join, 1, 0};
        uint8_t code[256];
        int32_t length = sizeof code, parsed = 0, type = 0, size = 0;
        if (exprParse(name, &length, code, JoinResolveFieldName, nullptr, &parsed, &r) != 0 ||
            exprType(code, &type, &size) != 0 ||
            exprAddS(code, length, type, type == EXPR_TEXT ? size + 1 : size, ascending ? 1 : 0, &k) != 0)
            Die("cannot make a key");
    }
    return k;
}

// A sort without a find: the record order read back from the sort area.
Check SortOurs(const std::vector<std::pair<const char *, bool>> &parts) {
    Check c;
    if (!bench::EngineSortOrder(KeyOf(parts), g_ours.join, 1, static_cast<size_t>(g_ours.table->recordSize) * 64, 64,
                                &c))
        Die("the sort failed");
    return c;
}

// The index a document asks for on a field, as the document core makes it.
uint32_t IndexOurs(uint16_t field) {
    JoinKeyRecord rec{};
    if (JoinCreateIndex(g_ours.join, 1, &rec, MakeFieldID(1, field), 1, 0) != 0 || rec.indexOut == 0)
        Die("the index could not be made");
    return rec.indexOut;
}

void DropIndexOurs(uint32_t index) {
    // The index handle travels as the pointer-sized argument itself.
    if (XDeleteIndex(g_ours.table, reinterpret_cast<void *>(static_cast<uintptr_t>(index))) != 0)
        Die("the index could not be deleted");
}

int32_t Collect(const uint8_t *recordRef, const uint8_t **key, void *userData) {
    static_cast<std::vector<uint32_t> *>(userData)->push_back(kst::LoadLE32(recordRef));
    *key = recordRef;
    return 0;
}

// One find of criteria on one field: the record numbers found.
std::vector<uint32_t> FindOurs(uint16_t field, const char *criteria) {
    uint8_t *b = FndAlloc(1, 1);
    int32_t first = -1;
    if (!b || FndParse(criteria, &b, 1, field, &first, g_ours.join) != 0 || FndAddTblPtr(&b, 0, 1, first) != 0)
        Die("the criteria could not be made");
    kst::StoreLE16(b + 276 + 32 * (kst::LoadLE16(b + 252) - 1) + 2, 0x81);
    std::vector<uint32_t> found;
    FindExecution *x = nullptr;
    int32_t area = 0, strategy = -1;
    // The records found go into a sort area, as a host has them (a found set
    // read without one hands out nothing).
    if (FndExecStart(&b, &x, Collect, &found, 1, &area, nullptr, nullptr, nullptr, &strategy, 1, g_ours.join) != 0)
        Die("the find failed");
    int32_t more = 0;
    while (x && FndExecKind(x) == kFndExecList) {
        const int32_t rc = FndExecMore(x, Collect, &found, &more, 0, nullptr, g_ours.join);
        if (rc < 0)
            Die("fetching found records failed");
        if (rc != 0)
            break;
    }
    FndResultFree(x);
    FndFree(b);
    if (dsortCount(area) != static_cast<int32_t>(found.size()))
        Die("the sort area does not hold the records found");
    CloseSort(area);
    dsortFree(area);
    return found;
}

// Finds by name, each found record read whole; QTY summed.
Check FindNamesOurs(int64_t seed) {
    Check c;
    TableHandle *t = g_ours.table;
    std::vector<uint8_t> buf(static_cast<size_t>(t->recordSize) * 16);
    for (int i = 0; i < kFinds; ++i) {
        char name[kNameLetters + 2] = "=";
        NameOf(static_cast<int64_t>(Mix(static_cast<uint64_t>(seed + i)) % static_cast<uint64_t>(NameCount())),
               name + 1);
        std::vector<uint32_t> found = FindOurs(Ours::kName, name);
        std::sort(found.begin(), found.end());
        for (uint32_t id : found) {
            uint8_t rid[4];
            kst::StoreLE32(rid, id);
            int32_t count = 1;
            if (XReadRecord(t, &count, rid, static_cast<uint32_t>(buf.size()), buf.data(), 0) != 0 || count != 1)
                Die("a found record could not be read");
            c.Add(id);
            c.sum += static_cast<int64_t>(NumberOf(t, Ours::kQty, buf.data()));
        }
    }
    return c;
}

// ---------------------------------------------------------------------------
// sqlite3's side.

sqlite3 *g_db = nullptr;
std::string g_dbPath;

void Exec(const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(g_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "host_bench: sqlite3: %s: %s\n", sql, error ? error : "");
        std::exit(2);
    }
}

void OpenPeer() {
    if (g_db)
        sqlite3_close(g_db);
    if (sqlite3_open(g_dbPath.c_str(), &g_db) != SQLITE_OK)
        Die("sqlite3 cannot open its database");
}

Check InsertPeer() {
    // Text compares as our table's rule says: ignoring case when it does.
    const std::string collate = g_caseSensitive ? "" : " COLLATE NOCASE";
    const std::string create =
        "CREATE TABLE t(name TEXT" + collate + ", amount REAL, born INTEGER, qty INTEGER, note TEXT" + collate + ")";
    Exec(create.c_str());
    Exec("BEGIN");
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(g_db, "INSERT INTO t VALUES(?, ?, ?, ?, ?)", -1, &s, nullptr);
    Row r{};
    for (int64_t i = 0; i < g_rows; ++i) {
        RowOf(i, &r);
        sqlite3_bind_text(s, 1, r.name, -1, SQLITE_STATIC);
        sqlite3_bind_double(s, 2, static_cast<double>(r.cents) / 100.0);
        sqlite3_bind_int64(s, 3, r.day);
        sqlite3_bind_int64(s, 4, r.qty);
        sqlite3_bind_text(s, 5, r.note, -1, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_DONE)
            Die("a sqlite3 insert failed");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Exec("COMMIT");
    return Check{};
}

// Runs a query; column 0 is the record number (hashed), column 1 (when
// present) goes into the sum, as hundredths when it is a real number.
Check QueryPeer(const char *sql, const std::function<void(sqlite3_stmt *)> &bind = nullptr) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(g_db, sql, -1, &s, nullptr) != SQLITE_OK)
        Die("a sqlite3 query could not be prepared");
    if (bind)
        bind(s);
    Check c;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        c.Add(sqlite3_column_int64(s, 0));
        if (columns > 1)
            c.sum += sqlite3_column_type(s, 1) == SQLITE_FLOAT ? std::llround(sqlite3_column_double(s, 1) * 100.0)
                                                               : sqlite3_column_int64(s, 1);
    }
    sqlite3_finalize(s);
    return c;
}

Check CountPeer() {
    Check c;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(g_db, "SELECT count(*) FROM t", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW)
        c.count = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return c;
}

Check FindNamesPeer(int64_t seed) {
    Check c;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(g_db, "SELECT rowid, qty, name, amount, born, note FROM t WHERE name = ? ORDER BY rowid", -1, &s,
                       nullptr);
    for (int i = 0; i < kFinds; ++i) {
        char name[kNameLetters + 1];
        NameOf(static_cast<int64_t>(Mix(static_cast<uint64_t>(seed + i)) % static_cast<uint64_t>(NameCount())), name);
        sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW) {
            c.Add(sqlite3_column_int64(s, 0));
            c.sum += sqlite3_column_int64(s, 1);
        }
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return c;
}

// ---------------------------------------------------------------------------
// A fresh process's first insert: this program again, told by
// KESTRANE_BENCH_CHILD which side's insert to make; it prints its time, the
// peak memory it added and the records on file.

constexpr const char *kChildSide = "KESTRANE_BENCH_CHILD";

void StartOurs() {
    DriverInfo *drivers = nullptr;
    int32_t count = 0;
    HostServices host{};
    uint8_t *intl = nullptr;
    ExprLocale *locale = nullptr;
    char user[64] = "", password[64] = "";
    if (XInit(&drivers, &count, nullptr, nullptr, &host, &intl, &locale, "EN", user, password) != 0)
        Die("XInit failed");
    for (int32_t i = 0; i < count; ++i)
        if (drivers[i].kind == kKindDbase)
            g_ours.driver = i;
    if (g_ours.driver < 0)
        Die("the DBXBASE driver is missing");
}

// The child's side of it: the table or database of its own name in the
// parent's directory, made afresh.
int ChildInsert(const char *side) {
    const bool ours = std::strcmp(side, "ours") == 0;
    Side s;
    if (ours) {
        StartOurs();
        g_ours.path = g_dir + "/first.dbf";
        RemoveOurs(false);
        s = {nullptr, InsertOurs, [] {
                 int32_t n = 0;
                 XRecordCount(g_ours.table, &n, 1);
                 Check c;
                 c.count = n;
                 return c;
             }};
    } else {
        g_dbPath = g_dir + "/first.db";
        unlink(g_dbPath.c_str());
        OpenPeer();
        s = {nullptr, InsertPeer, CountPeer};
    }
    const Sample got = Once(s);
    std::printf("%.6f %.3f %lld\n", got.seconds, got.peakMb, static_cast<long long>(got.check.count));
    if (ours) {
        CloseOurs();
        RemoveOurs(false);
        XExit();
    } else {
        sqlite3_close(g_db);
        unlink(g_dbPath.c_str());
    }
    return 0;
}

Sample SpawnInsert(const char *side) {
    int out[2];
    if (pipe(out) != 0)
        Die("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    setenv(kChildSide, side, 1);
    setenv("KESTRANE_BENCH_ROWS", std::to_string(g_rows).c_str(), 1);
    setenv("KESTRANE_BENCH_DIR", g_dir.c_str(), 1);
    char self[] = "/proc/self/exe";
    char *argv[] = {self, nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv(kChildSide);
    close(out[1]);
    if (spawned != 0)
        Die("cannot start a fresh process");
    std::string text;
    char chunk[256];
    for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Sample got{};
    long long count = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%lf %lf %lld", &got.seconds, &got.peakMb, &count) != 3)
        Die("a fresh process's insert failed");
    got.check.count = count;
    return got;
}

void MeasureFirstInsert() {
    const char *what = "first insert of a fresh process";
    if (!Wanted(what))
        return;
    std::vector<Sample> a, b;
    for (int i = 0; i < kRuns; ++i) {
        a.push_back(SpawnInsert("ours"));
        b.push_back(SpawnInsert("peer"));
    }
    bool same = true;
    double ma = 0, mb = 0;
    for (int i = 0; i < kRuns; ++i) {
        same = same && a[i].check.count == g_rows && b[i].check.count == g_rows;
        ma = std::max(ma, a[i].peakMb);
        mb = std::max(mb, b[i].peakMb);
    }
    const auto median = [](std::vector<Sample> v) {
        std::sort(v.begin(), v.end(), [](const Sample &x, const Sample &y) { return x.seconds < y.seconds; });
        return v[v.size() / 2].seconds;
    };
    Report(what, median(a), median(b), ma, mb, same);
    if (!same)
        ++g_failures;
}

// ---------------------------------------------------------------------------
// One size: fresh tables, every operation.

void RunSize() {
    std::printf("%lld records; times in seconds (median of %d), peak memory added in MB\n",
                static_cast<long long>(g_rows), kRuns);
    std::printf("%-40s %9s %9s %8s %8s %8s  %s\n", "operation", "ours", "sqlite3", "ratio", "ours MB", "sqlite MB",
                "result");
    MeasureFirstInsert();
    Measure("insert records, then flush",
            {[] { RemoveOurs(false); }, InsertOurs,
             [] {
                 int32_t n = 0;
                 XRecordCount(g_ours.table, &n, 1);
                 Check c;
                 c.count = n;
                 return c;
             }},
            {[] {
                 if (g_db)
                     sqlite3_close(g_db);
                 g_db = nullptr;
                 unlink(g_dbPath.c_str());
                 OpenPeer();
             },
             InsertPeer, CountPeer});
    OpenOurs();
    OpenPeer();

    Measure("full scan with a sum", {nullptr, [] { return ReadAllOurs(0); }, nullptr},
            {nullptr, [] { return QueryPeer("SELECT rowid, amount, name, born, qty, note FROM t"); }, nullptr});

    Measure("wildcard find *AB* (scan)",
            {nullptr,
             [] {
                 std::vector<uint32_t> found = FindOurs(Ours::kNote, "*AB*");
                 std::sort(found.begin(), found.end());
                 Check c;
                 for (uint32_t id : found)
                     c.Add(id);
                 return c;
             },
             nullptr},
            {nullptr,
             [] {
                 return QueryPeer(g_caseSensitive ? "SELECT rowid FROM t WHERE note GLOB '*AB*' ORDER BY rowid"
                                                  : "SELECT rowid FROM t WHERE note LIKE '%AB%' ORDER BY rowid");
             },
             nullptr});

    // Sorts with no index on either side; every run starts from the bare
    // table, so an index one run leaves behind does not help the next.
    const auto bare = [] {
        RemoveOurs(true);
        OpenOurs();
    };
    Measure("sort by a text field",
            {bare,
             [] {
                 return SortOurs({{"NAME", true}});
             },
             nullptr},
            {nullptr, [] { return QueryPeer("SELECT rowid FROM t ORDER BY name, rowid"); }, nullptr});
    Measure("sort by date desc, number desc",
            {bare,
             [] {
                 return SortOurs({{"BORN", false}, {"AMOUNT", false}});
             },
             nullptr},
            {nullptr, [] { return QueryPeer("SELECT rowid FROM t ORDER BY born DESC, amount DESC, rowid"); }, nullptr});

    // Indexes as a document asks for them; each run drops what the last
    // one made. The order of the index is the result checked.
    uint32_t byName = 0, byBorn = 0;
    bare();
    Measure("index on a text field",
            {[&byName] {
                 if (byName)
                     DropIndexOurs(byName);
                 byName = 0;
             },
             [&byName] {
                 byName = IndexOurs(Ours::kName + 1);
                 return Check{};
             },
             [&byName] { return ReadAllOurs(byName); }},
            {[] { Exec("DROP INDEX IF EXISTS tn"); },
             [] {
                 Exec("CREATE INDEX tn ON t(name)");
                 return Check{};
             },
             [] { return QueryPeer("SELECT rowid, amount FROM t ORDER BY name, rowid"); }});
    // What a form does after a sort: every record in the index's order.
    // (The index is made here when the index builds were left out.)
    Measure("read the table in index order",
            {[&byName] {
                 if (!byName)
                     byName = IndexOurs(Ours::kName + 1);
             },
             [&byName] { return ReadAllOurs(byName); }, nullptr},
            {[] { Exec("CREATE INDEX IF NOT EXISTS tn ON t(name)"); },
             [] { return QueryPeer("SELECT rowid, amount, name, born, qty, note FROM t ORDER BY name, rowid"); },
             nullptr});
    Measure("second index of the same file",
            {[&byBorn] {
                 if (byBorn)
                     DropIndexOurs(byBorn);
                 byBorn = 0;
             },
             [&byBorn] {
                 byBorn = IndexOurs(Ours::kBorn + 1);
                 return Check{};
             },
             [&byBorn] { return ReadAllOurs(byBorn); }},
            {[] { Exec("DROP INDEX IF EXISTS tb"); },
             [] {
                 Exec("CREATE INDEX tb ON t(born)");
                 return Check{};
             },
             [] { return QueryPeer("SELECT rowid, amount FROM t ORDER BY born, rowid"); }});

    // Finds by an indexed value: first in a session (the table and the
    // query context opened afresh), then warm.
    Measure("1,000 finds =value, first in a session", {OpenOurs, [] { return FindNamesOurs(1); }, nullptr},
            {OpenPeer, [] { return FindNamesPeer(1); }, nullptr});
    Measure("1,000 finds =value, warm", {nullptr, [] { return FindNamesOurs(5000); }, nullptr},
            {nullptr, [] { return FindNamesPeer(5000); }, nullptr});

    CloseOurs();
    RemoveOurs(false);
    if (g_db)
        sqlite3_close(g_db);
    g_db = nullptr;
    unlink(g_dbPath.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

// Bytes both sides' files take at most during a run: our table (91 bytes a
// record), its two indexes and the sort's spill files, sqlite3's database
// and its indexes, with room to spare.
constexpr int64_t kDiskBytesPerRecord = 600;

bool DiskHolds(int64_t rows) {
    struct statvfs v {};
    if (statvfs(g_dir.c_str(), &v) != 0)
        return true;
    return static_cast<uint64_t>(rows) * kDiskBytesPerRecord < static_cast<uint64_t>(v.f_bavail) * v.f_frsize;
}

// How each operation's times grew from one size to the next, beside n log n.
void PrintGrowth() {
    if (g_figures.empty() || g_figures.front().second.size() < 2)
        return;
    std::printf("growth from one size to the next (time ratio; n log n's in the header)\n");
    std::printf("%-40s", "operation");
    const std::vector<Figures> &sizes = g_figures.front().second;
    for (size_t i = 1; i < sizes.size(); ++i) {
        const double a = static_cast<double>(sizes[i - 1].rows), b = static_cast<double>(sizes[i].rows);
        char head[64];
        std::snprintf(head, sizeof head, "%lldK>%lldK x%.2f", static_cast<long long>(sizes[i - 1].rows / 1000),
                      static_cast<long long>(sizes[i].rows / 1000), b * std::log(b) / (a * std::log(a)));
        std::printf(" %26s", head);
    }
    std::printf("\n");
    for (const auto &[what, figures] : g_figures) {
        std::printf("%-40s", what.c_str());
        for (size_t i = 1; i < figures.size(); ++i) {
            char cell[64];
            std::snprintf(cell, sizeof cell, "ours x%.2f sqlite3 x%.2f",
                          figures[i - 1].ours > 0 ? figures[i].ours / figures[i - 1].ours : 0.0,
                          figures[i - 1].peer > 0 ? figures[i].peer / figures[i - 1].peer : 0.0);
            std::printf(" %26s", cell);
        }
        std::printf("\n");
    }
}

std::vector<int64_t> Sizes(const char *text) {
    std::vector<int64_t> out;
    for (const char *p = text; *p;) {
        char *end = nullptr;
        const long long n = std::strtoll(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(std::max<int64_t>(100, n));
        p = end;
    }
    return out;
}

} // namespace

int main() {
    const char *rows = std::getenv("KESTRANE_BENCH_ROWS");
    const std::vector<int64_t> sizes = Sizes(rows && *rows ? rows : kDefaultRows);
    if (sizes.empty())
        Die("KESTRANE_BENCH_ROWS names no size");
    if (const char *side = std::getenv(kChildSide)) {
        g_rows = sizes.front();
        g_dir = std::getenv("KESTRANE_BENCH_DIR") ? std::getenv("KESTRANE_BENCH_DIR") : "";
        return ChildInsert(side);
    }
    g_dir = std::string(P_tmpdir) + "/kst_host_bench_" + std::to_string(getpid());
    const std::string settings = g_dir + "/settings";
    mkdir(g_dir.c_str(), 0700);
    mkdir(settings.c_str(), 0700);
    setenv("TMPDIR", g_dir.c_str(), 1);
    setenv("KESTRANE_TEMP_DIR", g_dir.c_str(), 1);
    setenv("KESTRANE_SETTINGS_DIR", settings.c_str(), 1);
    setenv("KESTRANE_PROGRAM_DIR", KESTRANE_BENCH_BIN_DIR, 1);
    g_ours.path = g_dir + "/people.dbf";
    g_dbPath = g_dir + "/people.db";
    StartOurs();
    for (int64_t n : sizes) {
        g_rows = n;
        if (!DiskHolds(n)) {
            std::printf("%lld records left out: the disk cannot hold both sides' files\n\n", static_cast<long long>(n));
            continue;
        }
        RunSize();
    }
    PrintGrowth();
    XExit();
    const std::string rm = "rm -rf '" + g_dir + "'";
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "host_bench: %s was left behind\n", g_dir.c_str());
    if (g_failures)
        std::printf("host_bench: %d operation(s) gave different results\n", g_failures);
    return g_failures ? 1 : 0;
}
