// The ODBC driver module at size, against libpq on the same server in the
// same run: a private PostgreSQL cluster (initdb into a new directory,
// the server on a Unix socket there, run as "postgres" when run as root)
// holds 100,000 rows. Three operations, each the median of three runs:
//   read     every row in key order (ours: ReadFirst / ReadNext batches of
//            1,000 record buffers; libpq: one SELECT ... ORDER BY id)
//   find 1%  the rows whose CODE is below 1,000 (ours: the condition
//            compiled and handed to the driver, which runs it as a WHERE;
//            libpq: the same SELECT with the bound value)
//   edit     10,000 rows, each read for an edit and written one higher with
//            the optimistic check (ours: ReadRecord + ModifyRecord; libpq:
//            the same SELECT and UPDATE ... WHERE id AND old value)
// Both sides' results (counts, sums of amounts in hundredths or of IDs, an
// order hash) are compared; a difference fails the run. Aim: within 2x.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <libpq-fe.h>

#include "bench/common/measure.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int kRows = 100000;
constexpr int kBatch = 1000;
constexpr int kEdits = 10000;
constexpr uint32_t kKindPostgres = 102;
constexpr char kPassword[] = "bench-only";

std::string g_dir, g_runAs, g_bin;

int Shell(const std::string &command) { return std::system(command.c_str()); }

std::string FindBin() {
    for (const char *d : {"/usr/local/bin", "/usr/bin"})
        if (access((std::string(d) + "/initdb").c_str(), X_OK) == 0 &&
            access((std::string(d) + "/pg_ctl").c_str(), X_OK) == 0)
            return d;
    for (int v = 30; v >= 10; --v) {
        const std::string d = "/usr/lib/postgresql/" + std::to_string(v) + "/bin";
        if (access((d + "/initdb").c_str(), X_OK) == 0)
            return d;
    }
    return std::string();
}

bool StartCluster() {
    g_bin = FindBin();
    if (g_bin.empty())
        return false;
    char pattern[] = "/tmp/kst-pgbench-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    g_dir = pattern;
    if (geteuid() == 0) {
        const passwd *pw = getpwnam("postgres");
        if (!pw || chown(g_dir.c_str(), pw->pw_uid, pw->pw_gid) != 0)
            return false;
        g_runAs = "runuser -u postgres -- ";
    }
    FILE *f = std::fopen((g_dir + "/pw").c_str(), "w");
    if (!f)
        return false;
    std::fprintf(f, "%s\n", kPassword);
    std::fclose(f);
    if (!g_runAs.empty())
        Shell("chown postgres " + g_dir + "/pw");
    if (Shell(g_runAs + g_bin + "/initdb -N -D " + g_dir +
              "/data -U bench -A scram-sha-256 -E UTF8 --locale=C --pwfile=" + g_dir + "/pw >/dev/null 2>&1") != 0)
        return false;
    return Shell(g_runAs + g_bin + "/pg_ctl -w -D " + g_dir + "/data -l " + g_dir + "/server.log -o \"-k " + g_dir +
                 " -c listen_addresses='' -c fsync=off\" start >/dev/null 2>&1") == 0;
}

void StopCluster() {
    if (g_dir.empty())
        return;
    Shell(g_runAs + g_bin + "/pg_ctl -w -m immediate -D " + g_dir + "/data stop >/dev/null 2>&1");
    Shell("rm -rf " + g_dir);
}

uint64_t Hundredths(double v) { return static_cast<uint64_t>(std::llround(v * 100.0)); }

// The condition CODE < 1000 against the bench table (field 4, from 1): CODE
// runs over 0 .. 99,999, so 1% of the rows pass.
int32_t NameCallback(const char *, const char *, uint32_t *fieldId, int32_t *type, int32_t *size, int32_t *caseFlag,
                     void *) {
    *fieldId = (1u << 16) | 4u;
    *type = EXPR_NUMBER;
    *size = 8;
    *caseFlag = 0;
    return 0;
}
int32_t Resolver(uint32_t fieldId, TableHandle **table, uint32_t *number, uint16_t *position, void *context) {
    *table = static_cast<TableHandle *>(context);
    *number = fieldId & 0xFFFF;
    *position = static_cast<uint16_t>(fieldId >> 16);
    return 0;
}

double NumberAt(const TableHandle *t, int field, const uint8_t *record) {
    const void *v = DataBuffGetValuePtr(&t->fields[field], record);
    return v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : 0;
}

} // namespace

int main() {
    const std::string work = std::string(P_tmpdir) + "/kst_dbodbc_bench_" + std::to_string(getpid());
    const std::string settings = work + "/settings";
    mkdir(work.c_str(), 0700);
    mkdir(settings.c_str(), 0700);
    setenv("KESTRANE_TEMP_DIR", work.c_str(), 1);
    setenv("KESTRANE_SETTINGS_DIR", settings.c_str(), 1);
    setenv("KESTRANE_PROGRAM_DIR", KESTRANE_BENCH_BIN_DIR, 1);
    if (!StartCluster()) {
        std::fprintf(stderr, "no private PostgreSQL cluster (install postgresql: scripts/deps)\n");
        StopCluster();
        return 1;
    }
    const std::string conninfo = "host=" + g_dir + " user=bench dbname=postgres password=" + kPassword;
    PGconn *pq = PQconnectdb(conninfo.c_str());
    if (PQstatus(pq) != CONNECTION_OK) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(pq));
        StopCluster();
        return 1;
    }
    PGresult *made = PQexec(pq, ("CREATE TABLE rows (id integer PRIMARY KEY, name varchar(20), amount numeric(12,2), "
                                 "code integer); INSERT INTO rows SELECT i, 'name ' || i, (i::bigint * 7919 % 100000) "
                                 "/ 100.0, i::bigint * 104729 % " +
                                 std::to_string(kRows) + " FROM generate_series(1, " + std::to_string(kRows) +
                                 ") AS i; ANALYZE rows")
                                    .c_str());
    const bool tableMade = PQresultStatus(made) == PGRES_COMMAND_OK;
    if (!tableMade)
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(pq));
    PQclear(made);
    if (!tableMade) {
        StopCluster();
        return 1;
    }

    DriverInfo *drivers = nullptr;
    int32_t count = 0, driver = -1;
    HostServices host{};
    uint8_t *intl = nullptr;
    ExprLocale *locale = nullptr;
    char user[64] = "", password[64] = "";
    if (XInit(&drivers, &count, nullptr, nullptr, &host, &intl, &locale, "EN", user, password) == 0)
        for (int32_t i = 0; i < count; ++i)
            if (drivers[i].kind == kKindPostgres)
                driver = i;
    void *login = nullptr;
    const std::string source =
        "Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so;Servername=" + g_dir + ";Port=5432;Database=postgres";
    TableHandle *t = nullptr;
    OpenOptions options{};
    const int32_t loggedIn = driver < 0 ? -1 : XDBLogin(driver, "bench", kPassword, source.c_str(), "bench", &login);
    const int32_t opened = loggedIn != 0 ? -1 : XOpenTable(driver, login, "rows", &t, &options);
    if (opened != 0) {
        std::fprintf(stderr, "DBODBC: driver %d, login %d, open %d\n", driver, loggedIn, opened);
        StopCluster();
        return 1;
    }
    std::printf("table: %d rows on a private PostgreSQL server\n", kRows);
    bench::Header("s");

    std::vector<uint8_t> area(static_cast<size_t>(t->recordSize) * kBatch);
    std::vector<uint32_t> ids(kRows + 1); // record ID of each row's key
    const auto oursRead = [&]() {
        bench::Check c;
        int32_t n = kBatch;
        int32_t rc = XReadFirst(t, 0, &n, static_cast<uint32_t>(area.size()), area.data());
        while (rc == 0 && n > 0) {
            size_t at = 0;
            uint32_t last = 0;
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t *r = area.data() + at;
                c.Add(Hundredths(NumberAt(t, 2, r)));
                last = kst::LoadLE32(RecordBufferRecordId(r, t->fieldCount));
                ids[static_cast<size_t>(NumberAt(t, 0, r))] = last;
                at += RecordBufferUsed(r);
            }
            uint8_t lastId[4];
            kst::StoreLE32(lastId, last);
            n = kBatch;
            rc = XReadNext(t, 0, nullptr, lastId, &n, static_cast<uint32_t>(area.size()), area.data());
        }
        return c;
    };
    const auto peerRead = [&]() {
        bench::Check c;
        PGresult *r = PQexec(pq, "SELECT id, name, amount, code FROM rows ORDER BY id");
        const int n = PQntuples(r);
        for (int i = 0; i < n; ++i)
            c.Add(Hundredths(std::atof(PQgetvalue(r, i, 2))));
        PQclear(r);
        return c;
    };
    bench::Compare("read 100,000 rows", oursRead, peerRead);

    // The condition, compiled once as the find engine hands it over.
    uint8_t code[64];
    int32_t length = sizeof code, parsed = 0;
    exprParse("CODE < 1000", &length, code, NameCallback, nullptr, &parsed, nullptr);
    KeyExpression *condition = nullptr;
    exprCreateS(&condition);
    exprAddS(code, length, EXPR_BOOL, 2, 1, &condition);
    const auto oursFind = [&]() {
        bench::Check c;
        void *selection = nullptr;
        if (XExtCreate(t, 0, reinterpret_cast<DrvArg>(&selection), reinterpret_cast<DrvArg>(&Resolver),
                       reinterpret_cast<DrvArg>(t)) != 0 ||
            XExtAddExpr(t, reinterpret_cast<DrvArg>(selection), reinterpret_cast<DrvArg>(condition)) != 0)
            return c;
        int32_t n = kBatch;
        int32_t rc =
            XSearch(t, selection, nullptr, kSearchSelection, &n, static_cast<uint32_t>(area.size()), area.data());
        while (rc == 0 && n > 0) {
            size_t at = 0;
            uint8_t lastId[4] = {};
            for (int32_t i = 0; i < n; ++i) {
                const uint8_t *r = area.data() + at;
                c.Add(static_cast<uint64_t>(NumberAt(t, 0, r)));
                std::memcpy(lastId, RecordBufferRecordId(r, t->fieldCount), 4);
                at += RecordBufferUsed(r);
            }
            n = kBatch;
            rc = XSearchNext(t, selection, nullptr, nullptr, lastId, kSearchSelection, &n,
                             static_cast<uint32_t>(area.size()), area.data());
        }
        XDeleteIndex(t, selection);
        return c;
    };
    const auto peerFind = [&]() {
        bench::Check c;
        const char *values[1] = {"1000"};
        PGresult *r = PQexecParams(pq, "SELECT id, name, amount, code FROM rows WHERE code < $1 ORDER BY id", 1,
                                   nullptr, values, nullptr, nullptr, 0);
        const int n = PQntuples(r);
        for (int i = 0; i < n; ++i)
            c.Add(static_cast<uint64_t>(std::atoll(PQgetvalue(r, i, 0))));
        PQclear(r);
        return c;
    };
    bench::Compare("find 1% (CODE < 1000)", oursFind, peerFind);

    std::vector<uint8_t> record(t->recordSize);
    const auto oursEdit = [&]() {
        bench::Check c;
        for (int k = 1; k <= kEdits; ++k) {
            const int id = (k * 9973) % kRows + 1;
            uint8_t rid[4];
            kst::StoreLE32(rid, ids[static_cast<size_t>(id)]);
            int32_t n = 1;
            if (XReadRecord(t, &n, rid, t->recordSize, record.data(), 1) != 0)
                continue;
            uint8_t raw[8];
            kst::StoreLE64(raw, std::bit_cast<uint64_t>(NumberAt(t, 2, record.data()) + 1));
            DataBuffSetValue(&t->fields[2], record.data(), t->recordSize, raw);
            if (XModifyRecord(t, record.data(), 0) == 0)
                c.Add(static_cast<uint64_t>(id));
            XUnlockRecord(t);
        }
        return c;
    };
    PQclear(PQprepare(pq, "get", "SELECT id, name, amount, code FROM rows WHERE id = $1", 1, nullptr));
    PQclear(PQprepare(pq, "put", "UPDATE rows SET amount = $1 WHERE id = $2 AND amount = $3", 3, nullptr));
    const auto peerEdit = [&]() {
        bench::Check c;
        for (int k = 1; k <= kEdits; ++k) {
            const int id = (k * 9973) % kRows + 1;
            const std::string key = std::to_string(id);
            const char *getValues[1] = {key.c_str()};
            PGresult *r = PQexecPrepared(pq, "get", 1, getValues, nullptr, nullptr, 0);
            if (PQntuples(r) != 1) {
                PQclear(r);
                continue;
            }
            const std::string old = PQgetvalue(r, 0, 2);
            PQclear(r);
            char now[32];
            std::snprintf(now, sizeof now, "%.2f", std::atof(old.c_str()) + 1);
            const char *putValues[3] = {now, key.c_str(), old.c_str()};
            r = PQexecPrepared(pq, "put", 3, putValues, nullptr, nullptr, 0);
            if (std::atoi(PQcmdTuples(r)) == 1)
                c.Add(static_cast<uint64_t>(id));
            PQclear(r);
        }
        return c;
    };
    bench::Compare("edit 10,000 rows (read, check, write)", oursEdit, peerEdit);

    exprDelS(condition);
    XCloseTable(t);
    XDBLogout(driver, login);
    XExit();
    PQfinish(pq);
    StopCluster();
    Shell("rm -rf " + work);
    return bench::ExitStatus();
}
