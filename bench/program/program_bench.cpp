// The program's own record paths over tables of a million records and more,
// headless, against sqlite3 on the same rows in the same run: a document
// opened to its first record, the worksheet scrolled to the end and to the
// middle (the screen's rows read and decoded), Show All Records, a sort by
// a text field, a first find on a field without an index and a second one,
// and the first 100 records the first find found printed to PDF, a page
// each (sqlite3 prints nothing: its side reads the same 100 rows).
// Ours goes through the document core and the find subsystem as the
// program does (composite records moving through the found set, the find
// plan's steps); each screen is 40 rows. Both sides' records are compared
// (the same first and last records, the same counts and order).
//
//   KESTRANE_BENCH_ROWS  record counts (default 1000000,4000000)
//   KESTRANE_BENCH_ONLY  operations whose names contain one of these words
//                        (a comma list, e.g. "find"); opening always runs
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/dbf.h"
#include "bench/common/engine_sort.h"
#include "bench/common/measure.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/find/find_plan.h"
#include "kstrexpr/key.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/text.h"
#include "zvsqry01/find.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/join.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr const char *kDefaultRows = "1000000,4000000";
constexpr int32_t kScreenRows = 40;
constexpr int kNameLetters = 10;
constexpr const char *kFindCriteria = "QZ";
constexpr const char *kFindLike = "QZ%";
constexpr TableID kMain = 1;
constexpr FieldID kId = MakeFieldID(kMain, 1), kName = MakeFieldID(kMain, 2);

int64_t g_rows = 0;
std::string g_dir, g_path, g_dbPath;
int32_t g_driver = -1;
DriverInfo *g_drivers = nullptr;
int32_t g_driverCount = 0;

void Die(const char *what) {
    std::fprintf(stderr, "program_bench: %s\n", what);
    std::exit(2);
}

uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
// Ten capital letters: the same order by byte and by the collation.
void NameOf(int64_t i, char *out) {
    uint64_t m = Mix(static_cast<uint64_t>(i));
    for (int k = 0; k < kNameLetters; ++k, m /= 26)
        out[k] = static_cast<char>('A' + m % 26);
    out[kNameLetters] = '\0';
}

// ---------------------------------------------------------------------------
// Our side: a document of one table, as the program opens it.

struct Document {
    AJoin *join = nullptr;
    AFoundSet *set = nullptr;
    AJoinRecord *record = nullptr;
};
Document g_doc;

void RemoveIndexes() {
    const std::string base = g_path.substr(0, g_path.size() - 4);
    for (const char *ext : {".kdx", ".KDX"})
        unlink((base + ext).c_str());
}

void CloseDocument() {
    g_doc.record = static_cast<AJoinRecord *>(FreeIfSet(g_doc.record));
    FreeFoundSet(g_doc.set);
    g_doc.set = nullptr;
    if (g_doc.join)
        JoinFree(g_doc.join, 1);
    g_doc.join = nullptr;
}

FieldDescriptor Field(const char *name, uint32_t type, int32_t width) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, sizeof d.name - 1);
    d.type = type;
    d.width = width;
    d.decimals = type == kFieldNumber ? 0 : -1;
    return d;
}

// The screen's rows from the record's place on, each field decoded as the
// worksheet shows it; the record stays where it was.
bench::Check ShowScreen() {
    bench::Check c;
    AJoinRecord *row = AllocJoinRecord(g_doc.join, kJoinRecordFull);
    if (!row)
        Die("no memory for a row");
    CopyJoinRecordBody(row, g_doc.record);
    char text[64];
    for (int32_t i = 0; i < kScreenRows; ++i) {
        if (GetFieldText(text, sizeof text, kName, 0, row) < 0)
            Die("a name could not be shown");
        const void *v = GetRecordFieldValue(kId, row);
        if (!v)
            Die("an ID could not be read");
        c.Add(static_cast<uint64_t>(std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v)))));
        if (!ReadNextRecordForObject(row, kMain))
            break;
    }
    FreeIfSet(row);
    return c;
}

// Opening: the table from the document's definition, every record as the
// found set, the first record read.
bench::Check OpenOurs() {
    CloseDocument();
    g_doc.join = CreateDocumentJoin("Bench", 0);
    const std::vector<FieldDescriptor> fields = {Field("ID", kFieldNumber, 9), Field("NAME", kFieldText, 12)};
    if (!g_doc.join ||
        JoinAddTableDefinition(g_doc.join, g_path.c_str(), "", g_driver, bench::kKindDbase, fields.data(), 2) !=
            kMain ||
        RevalidateJoinTables(g_doc.join) != 0)
        Die("the document could not be opened");
    g_doc.set = CreateFoundSet(g_doc.join, kMain);
    g_doc.record = AllocJoinRecord(g_doc.join, kJoinRecordFull);
    if (!g_doc.set || !g_doc.record || FoundSetLoadAll(g_doc.set) != 0)
        Die("the found set could not be made");
    JoinRecordSetFoundSet(g_doc.record, g_doc.set);
    if (!ReadFirstRecordForObject(g_doc.record, kMain))
        Die("the first record could not be read");
    return ShowScreen();
}

// The worksheet's thumb: the first row moves by the distance (the record
// axis's Forward and Back).
bench::Check ScrollOurs(int64_t toPlace) {
    const int32_t here = GetCurrentRecordNumber(g_doc.record) - 1;
    if (MoveRecords(g_doc.record, kMain, static_cast<int32_t>(toPlace - here)) != toPlace - here)
        Die("the scroll did not reach its place");
    return ShowScreen();
}

FindPlanContext Context() {
    FindPlanContext c;
    c.join = g_doc.join;
    c.mainTable = kMain;
    c.foundSet = g_doc.set;
    return c;
}

// The found set's records into a check (all of them, in order).
bench::Check SetCheck(bool sortIds) {
    std::vector<uint8_t> ids;
    if (FoundSetCopyIds(g_doc.set, &ids) != 0)
        Die("the found set could not be read");
    std::vector<uint32_t> numbers(ids.size() / 4);
    for (size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = kst::LoadLE32(ids.data() + 4 * i);
    if (sortIds)
        std::sort(numbers.begin(), numbers.end());
    bench::Check c;
    for (uint32_t n : numbers)
        c.Add(n);
    return c;
}

// A plan step run into the found set, as PerformFind installs it; the
// first screen shown.
void RunStep(FindPlanStep *step) {
    FindPlanContext context = Context();
    FoundSetRecord out;
    const int32_t rc = ExecuteFindPlan(context, step, &out);
    if (rc != 0 && rc != kFindStatusNothingFound)
        Die("a find or sort failed");
    if (FoundSetAssign(g_doc.set, out.ids.data(), out.Count(), out.idSize) != 0)
        Die("the found set could not be installed");
    JoinRecordSetFoundSet(g_doc.record, g_doc.set);
    if (out.Count() > 0 && !ReadFirstRecordForObject(g_doc.record, kMain))
        Die("the first record of the new found set could not be read");
    ShowScreen();
}

KeyExpression *NameKey() {
    KeyExpression *k = nullptr;
    JoinResolver r{g_doc.join, kMain, 0};
    uint8_t code[256];
    int32_t length = sizeof code, parsed = 0, type = 0, size = 0;
    if (exprCreateS(&k) != 0 || exprParse("NAME", &length, code, JoinResolveFieldName, nullptr, &parsed, &r) != 0 ||
        exprType(code, &type, &size) != 0 || exprAddS(code, length, type, size + 1, 1, &k) != 0)
        Die("the sort key could not be made");
    return k;
}

bench::Check SortOurs() {
    FindPlanStep step;
    step.table = kMain;
    step.flags = kStepFromCurrent;
    step.key = NameKey();
    RunStep(&step);
    if (step.key)
        exprDelS(step.key);
    return SetCheck(false);
}

// The engine's own sort of the table by the same key, for the comparison
// the sort aims at (the host benchmark's sort).
bench::Check EngineSort() {
    bench::Check c;
    if (!bench::EngineSortOrder(NameKey(), g_doc.join, kMain, 4096, 16, &c))
        Die("the engine's sort failed");
    return c;
}

bench::Check FindOurs() {
    uint8_t *b = FndAlloc(1, 1);
    int32_t first = -1;
    if (!b || FndParse(kFindCriteria, &b, kMain, 1, &first, g_doc.join) != 0 || FndAddTblPtr(&b, 0, kMain, first) != 0)
        Die("the criteria could not be made");
    kst::StoreLE16(b + 276 + 32 * (kst::LoadLE16(b + 252) - 1) + 2, 0x81);
    FindPlanStep step;
    step.table = kMain;
    step.compiledFind = b;
    RunStep(&step);
    FndFree(step.compiledFind);
    return SetCheck(true);
}

bench::Check ShowAllOurs() {
    if (FoundSetLoadAll(g_doc.set) != 0)
        Die("Show All failed");
    JoinRecordSetFoundSet(g_doc.record, g_doc.set);
    if (!ReadFirstRecordForObject(g_doc.record, kMain))
        Die("the first record could not be read");
    bench::Check c = ShowScreen();
    c.count += FoundSetRecordCount(g_doc.set);
    return c;
}

constexpr int kPrintedRecords = 100;

HFONT PrintFont(int twips, int weight) {
    LOGFONTA lf{};
    lf.lfHeight = -twips;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, "Arial");
    return CreateFontIndirectA(&lf);
}

// The found set's first 100 records printed to PDF through the PDF
// printer, a page each in the twips mapping the program prints with: a
// title, the ID and NAME in labelled boxes, rules and a page number. The
// IDs printed are the check (a document not written adds a 0).
bench::Check PrintOurs() {
    bench::Check c;
    const std::string file = g_dir + "/records.pdf";
    HDC dc = CreateDCA(nullptr, "PDF Printer", nullptr, nullptr);
    DOCINFOA di{sizeof(DOCINFOA), "Records", file.c_str(), nullptr, 0};
    if (!dc || StartDocA(dc, &di) <= 0)
        Die("the PDF printer could not begin a document");
    AJoinRecord *row = AllocJoinRecord(g_doc.join, kJoinRecordFull);
    if (!row)
        Die("no memory for a row");
    CopyJoinRecordBody(row, g_doc.record);
    if (!ReadFirstRecordForObject(row, kMain))
        Die("the found set has no first record");
    HFONT title = PrintFont(360, FW_BOLD), label = PrintFont(200, FW_BOLD), value = PrintFont(200, FW_NORMAL);
    HPEN frame = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HBRUSH field = CreateSolidBrush(RGB(240, 240, 240));
    char name[64];
    for (int page = 1; page <= kPrintedRecords; ++page) {
        if (GetFieldText(name, sizeof name, kName, 0, row) < 0)
            Die("a name could not be printed");
        const void *v = GetRecordFieldValue(kId, row);
        if (!v)
            Die("an ID could not be read");
        const auto id = static_cast<uint64_t>(std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))));
        if (StartPage(dc) <= 0)
            Die("a page could not be started");
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 1440, 1440, nullptr);
        SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(dc, title);
        const std::string heading = "Person " + std::to_string(id);
        TextOutA(dc, 1440, 720, heading.c_str(), static_cast<int>(heading.size()));
        MoveToEx(dc, 1440, 1300, nullptr);
        LineTo(dc, 10800, 1300);
        HGDIOBJ oldPen = SelectObject(dc, frame), oldBrush = SelectObject(dc, field);
        const std::string values[2] = {std::to_string(id), name};
        const char *const labels[2] = {"ID", "NAME"};
        for (int i = 0; i < 2; ++i) {
            const int top = 1700 + i * 720;
            SelectObject(dc, label);
            TextOutA(dc, 1440, top + 60, labels[i], static_cast<int>(std::strlen(labels[i])));
            Rectangle(dc, 3600, top, 9360, top + 480);
            SelectObject(dc, value);
            RECT box{3660, top + 40, 9300, top + 440};
            ExtTextOutA(dc, 3700, top + 60, ETO_CLIPPED, &box, values[i].c_str(), static_cast<UINT>(values[i].size()),
                        nullptr);
        }
        MoveToEx(dc, 1440, 14900, nullptr);
        LineTo(dc, 10800, 14900);
        SelectObject(dc, label);
        const std::string number = "Page " + std::to_string(page);
        TextOutA(dc, 9800, 15000, number.c_str(), static_cast<int>(number.size()));
        SelectObject(dc, oldFont);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        if (EndPage(dc) <= 0)
            Die("a page could not be ended");
        c.Add(id);
        if (page < kPrintedRecords && !ReadNextRecordForObject(row, kMain))
            break;
    }
    EndDoc(dc);
    DeleteDC(dc);
    FreeIfSet(row);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(title), static_cast<HGDIOBJ>(label), static_cast<HGDIOBJ>(value),
                      static_cast<HGDIOBJ>(frame), static_cast<HGDIOBJ>(field)})
        DeleteObject(o);
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 || st.st_size == 0)
        c.Add(0);
    unlink(file.c_str());
    return c;
}

// ---------------------------------------------------------------------------
// sqlite3's side: the same rows in a file database, rowid the record number.

sqlite3 *g_db = nullptr;

void Exec(const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(g_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "program_bench: sqlite3: %s: %s\n", sql, error ? error : "");
        std::exit(2);
    }
}

bench::Check QueryPeer(const char *sql, int64_t bind = -1) {
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(g_db, sql, -1, &s, nullptr) != SQLITE_OK)
        Die("a sqlite3 query could not be prepared");
    if (bind >= 0)
        sqlite3_bind_int64(s, 1, bind);
    bench::Check c;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        c.Add(static_cast<uint64_t>(sqlite3_column_int64(s, 0)));
        if (columns > 1 && !sqlite3_column_text(s, 1))
            Die("a sqlite3 row without a name");
    }
    sqlite3_finalize(s);
    return c;
}

constexpr const char *kScreenSql = "SELECT id, name FROM t WHERE rowid >= ? ORDER BY rowid LIMIT 40";

void OpenDatabase() {
    if (g_db)
        sqlite3_close(g_db);
    if (sqlite3_open(g_dbPath.c_str(), &g_db) != SQLITE_OK)
        Die("sqlite3 cannot open its database");
}

bench::Check OpenPeer() {
    OpenDatabase();
    return QueryPeer(kScreenSql, 1);
}

void MakeTables() {
    const bool written = bench::WriteDbf(g_path, {{"ID", 'N', 9}, {"NAME", 'C', 12}}, static_cast<size_t>(g_rows),
                                         [](size_t i, char *r) {
                                             char id[16];
                                             std::snprintf(id, sizeof id, "%9lld", static_cast<long long>(i + 1));
                                             std::memcpy(r, id, 9);
                                             NameOf(static_cast<int64_t>(i), r + 9);
                                             r[9 + kNameLetters] = ' ';
                                         });
    if (!written)
        Die("the table could not be written");
    unlink(g_dbPath.c_str());
    OpenDatabase();
    Exec("CREATE TABLE t(id INTEGER, name TEXT)");
    Exec("BEGIN");
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(g_db, "INSERT INTO t(rowid, id, name) VALUES(?, ?, ?)", -1, &s, nullptr);
    char name[kNameLetters + 1];
    for (int64_t i = 0; i < g_rows; ++i) {
        NameOf(i, name);
        sqlite3_bind_int64(s, 1, i + 1);
        sqlite3_bind_int64(s, 2, i + 1);
        sqlite3_bind_text(s, 3, name, -1, SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_DONE)
            Die("a sqlite3 insert failed");
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Exec("COMMIT");
}

// Whether KESTRANE_BENCH_ONLY asks for the operation (no list: all).
bool Wanted(const char *name) {
    const char *only = std::getenv("KESTRANE_BENCH_ONLY");
    if (!only || !*only)
        return true;
    const std::string operation(name);
    for (const char *p = only; *p;) {
        const char *end = std::strchr(p, ',');
        const std::string word(p, end ? end : p + std::strlen(p));
        if (!word.empty() && operation.find(word) != std::string::npos)
            return true;
        p = end ? end + 1 : p + word.size();
    }
    return false;
}

long ResidentKb() {
    FILE *f = std::fopen("/proc/self/status", "r");
    long kb = -1;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    if (f)
        std::fclose(f);
    return kb;
}

void RunSize() {
    std::printf("%lld records (screens of %d rows)\n", static_cast<long long>(g_rows), kScreenRows);
    MakeTables();
    bench::Header("s");
    const int64_t last = g_rows - kScreenRows, middle = g_rows / 2;
    const long before = ResidentKb();
    bench::Compare("open to the first screen", OpenOurs, OpenPeer);
    if (Wanted("scroll to the end"))
        bench::Compare(
            "scroll to the end", [&] { return ScrollOurs(last); }, [&] { return QueryPeer(kScreenSql, last + 1); }, 1,
            [] { ScrollOurs(0); });
    if (Wanted("scroll from the end to the middle"))
        bench::Compare(
            "scroll from the end to the middle", [&] { return ScrollOurs(middle); },
            [&] { return QueryPeer(kScreenSql, middle + 1); }, 1, [&] { ScrollOurs(last); });
    const long scrolled = ResidentKb();
    if (Wanted("sort by NAME (every record in order)")) {
        bench::Compare(
            "sort by NAME (every record in order)", SortOurs,
            [] { return QueryPeer("SELECT id FROM t ORDER BY name, rowid"); }, 1, [] { ShowAllOurs(); });
        const bench::Timed engine = bench::Median(EngineSort);
        const bench::Timed program = bench::Median(SortOurs, [] { ShowAllOurs(); });
        std::printf("%-46s %11.4f %11.4f %8.3f  %s\n", "  sort: program against the engine's own sort", program.seconds,
                    engine.seconds, engine.seconds > 0 ? program.seconds / engine.seconds : 0.0,
                    program.check == engine.check ? "same" : "DIFFERENT");
        if (!(program.check == engine.check))
            ++bench::Failures();
    }
    const std::string like = std::string("SELECT id FROM t WHERE name LIKE '") + kFindLike + "' ORDER BY rowid";
    if (Wanted("Show All Records"))
        bench::Compare("Show All Records", ShowAllOurs, [] {
            bench::Check c = QueryPeer(kScreenSql, 1);
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(g_db, "SELECT count(*) FROM t", -1, &s, nullptr);
            if (sqlite3_step(s) == SQLITE_ROW)
                c.count += sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
            return c;
        });
    if (Wanted("first find on NAME (no index)"))
        bench::Compare(
            "first find on NAME (no index)", FindOurs, [&] { return QueryPeer(like.c_str()); }, 1,
            [] {
                CloseDocument();
                RemoveIndexes();
                OpenOurs();
            });
    if (Wanted("print")) {
        const auto fresh = [] {
            CloseDocument();
            RemoveIndexes();
            OpenOurs();
            FindOurs();
        };
        const bench::Timed ours = bench::Median(PrintOurs, fresh);
        const std::string first100 = like + " LIMIT 100";
        const bench::Timed peer = bench::Median([&] { return QueryPeer(first100.c_str()); });
        bench::Line("print 100 found records to PDF (peer: reads)", ours, peer);
        std::printf("%-46s %11.1f\n", "  pages a second", ours.seconds > 0 ? kPrintedRecords / ours.seconds : 0.0);
    }
    if (Wanted("second find on NAME"))
        bench::Compare(
            "second find on NAME", FindOurs, [&] { return QueryPeer(like.c_str()); }, 1,
            [] {
                CloseDocument();
                RemoveIndexes();
                OpenOurs();
                FindOurs();
                ShowAllOurs();
            });
    if (Wanted("a find on NAME with its index"))
        bench::Compare(
            "a find on NAME with its index", FindOurs, [&] { return QueryPeer(like.c_str()); }, 1,
            [] { ShowAllOurs(); });
    std::printf("resident memory: %ld KiB before opening, %ld KiB after scrolling to the end and back, %ld KiB "
                "at the end\n\n",
                before, scrolled, ResidentKb());
    CloseDocument();
    RemoveIndexes();
    unlink(g_path.c_str());
    sqlite3_close(g_db);
    g_db = nullptr;
    unlink(g_dbPath.c_str());
}

std::vector<int64_t> Sizes(const char *text) {
    std::vector<int64_t> out;
    for (const char *p = text; *p;) {
        char *end = nullptr;
        const long long n = std::strtoll(p, &end, 10);
        if (end == p)
            break;
        if (n > kScreenRows)
            out.push_back(n);
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

} // namespace

int main() {
    const char *rows = std::getenv("KESTRANE_BENCH_ROWS");
    const std::vector<int64_t> sizes = Sizes(rows && *rows ? rows : kDefaultRows);
    if (sizes.empty())
        Die("KESTRANE_BENCH_ROWS names no size");
    g_dir = std::string(P_tmpdir) + "/kst_program_bench_" + std::to_string(getpid());
    const std::string settings = g_dir + "/settings";
    mkdir(g_dir.c_str(), 0700);
    mkdir(settings.c_str(), 0700);
    setenv("TMPDIR", g_dir.c_str(), 1);
    setenv("KESTRANE_TEMP_DIR", g_dir.c_str(), 1);
    setenv("KESTRANE_SETTINGS_DIR", settings.c_str(), 1);
    setenv("KESTRANE_PROGRAM_DIR", KESTRANE_BENCH_BIN_DIR, 1);
    setenv("XDG_RUNTIME_DIR", g_dir.c_str(), 1); // the PDF printer's spool
    g_path = g_dir + "/people.dbf";
    g_dbPath = g_dir + "/people.db";
    HostServices host{};
    uint8_t *intl = nullptr;
    ExprLocale *locale = nullptr;
    char user[64] = "", password[64] = "";
    if (XInit(&g_drivers, &g_driverCount, nullptr, nullptr, &host, &intl, &locale, "EN", user, password) != 0)
        Die("XInit failed");
    for (int32_t i = 0; i < g_driverCount; ++i)
        if (g_drivers[i].kind == bench::kKindDbase)
            g_driver = i;
    if (g_driver < 0)
        Die("the DBXBASE driver is missing");
    JoinHooks().drivers = g_drivers;
    JoinHooks().driverCount = g_driverCount;
    for (int64_t n : sizes) {
        g_rows = n;
        RunSize();
    }
    XExit();
    const std::string rm = "rm -rf '" + g_dir + "'";
    if (std::system(rm.c_str()) != 0)
        std::fprintf(stderr, "program_bench: %s was left behind\n", g_dir.c_str());
    if (bench::Failures())
        std::printf("program_bench: %d operation(s) gave different results\n", bench::Failures());
    return bench::ExitStatus();
}
