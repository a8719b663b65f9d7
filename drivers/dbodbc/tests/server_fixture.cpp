// The servers of the DBODBC tests (server_fixture.h).
#include "server_fixture.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

namespace dbotest {

namespace {

constexpr char kPgOdbcModule[] = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so";
constexpr char kSqliteOdbcModule[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
constexpr char kSuperuser[] = "kestrane";

bool Executable(const std::string &path) { return access(path.c_str(), X_OK) == 0; }

// The directory holding initdb, pg_ctl and postgres: along PATH first, then
// the Debian layout /usr/lib/postgresql/<version>/bin (the newest).
std::string FindServerBin() {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && Executable(dir + "/initdb") && Executable(dir + "/pg_ctl") && Executable(dir + "/postgres"))
            return dir;
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string d = e.path().string() + "/bin";
        if (Executable(d + "/initdb") && Executable(d + "/pg_ctl") && Executable(d + "/postgres"))
            found.push_back(d);
    }
    std::sort(found.begin(), found.end(), [](const std::string &a, const std::string &b) {
        return std::atoi(a.c_str() + 19) < std::atoi(b.c_str() + 19);
    });
    return found.empty() ? std::string() : found.back();
}

std::string Quoted(const std::string &s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Run(const std::string &command, int *status) {
    int s = 0;
    std::string out = testkit::RunCommand(command, &s);
    if (status)
        *status = s;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace

PgCluster &PgCluster::Get() {
    static PgCluster cluster;
    return cluster;
}

PgCluster::PgCluster() {
    bin = FindServerBin();
    if (bin.empty()) {
        error = "no PostgreSQL server (initdb, pg_ctl, postgres) along PATH or in /usr/lib/postgresql/*/bin: "
                "install the package postgresql (scripts/deps)";
        return;
    }
    std::string owner;
    if (geteuid() == 0) {
        // The server refuses to run as root.
        if (!getpwnam("postgres")) {
            error = "no user postgres to run the server as: install the package postgresql (scripts/deps)";
            return;
        }
        owner = "postgres";
        runAs = "runuser -u postgres -- ";
    }
    char pattern[] = "/tmp/kst-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        error = "no temporary directory";
        return;
    }
    dir = pattern;
    if (!owner.empty()) {
        const passwd *pw = getpwnam(owner.c_str());
        if (chown(dir.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            error = "cannot give " + dir + " to " + owner;
            return;
        }
    }
    {
        std::ofstream pw(dir + "/pw");
        pw << kPassword << "\n";
    }
    if (!owner.empty())
        Run("chown " + owner + " " + dir + "/pw", nullptr);
    int status = 0;
    std::string out = Run(runAs + bin + "/initdb -N -D " + dir + "/data -U " + kSuperuser +
                              " -A scram-sha-256 -E UTF8 --locale=C --pwfile=" + dir + "/pw 2>&1",
                          &status);
    std::filesystem::remove(dir + "/pw");
    if (status != 0) {
        error = "initdb failed: " + out;
        return;
    }
    // Every statement is logged: the tests read what reached the server.
    out = Run(runAs + bin + "/pg_ctl -w -D " + dir + "/data -l " + dir + "/server.log -o " +
                  Quoted("-k " + dir + " -c listen_addresses='' -c log_statement=all -c fsync=off") + " start 2>&1",
              &status);
    if (status != 0) {
        error = "pg_ctl start failed: " + out + "\n" + Log();
        return;
    }
    // Should this program die without its clean-up (a crash, a kill), the
    // cluster goes with it.
    Run("(while kill -0 " + std::to_string(getpid()) + " 2>/dev/null; do sleep 1; done; " + runAs + bin +
            "/pg_ctl -w -m immediate -D " + dir + "/data stop; rm -rf " + dir + ") >/dev/null 2>&1 </dev/null &",
        nullptr);
    // The password is set with the statement log off: no log holds it.
    Psql(std::string("CREATE ROLE ") + kUser + " LOGIN PASSWORD '" + kPassword + "'; ALTER SCHEMA public OWNER TO " +
             kUser + "; GRANT CREATE ON DATABASE postgres TO " + kUser,
         &status, kSuperuser, "PGOPTIONS='-c log_statement=none' ");
    ok = status == 0;
    if (!ok)
        error = "the test's login could not be made: " + Log();
}

PgCluster::~PgCluster() {
    if (dir.empty())
        return;
    if (!bin.empty())
        Run(runAs + bin + "/pg_ctl -w -m immediate -D " + dir + "/data stop >/dev/null 2>&1", nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string PgCluster::Psql(const std::string &sql, int *status, const char *user, const char *environment) {
    return Run(std::string(environment) + "PGPASSWORD=" + Quoted(kPassword) + " psql -X -q -At -v ON_ERROR_STOP=1 -h " +
                   dir + " -U " + user + " -d postgres -c " + Quoted(sql) + " 2>&1",
               status);
}

std::string PgCluster::Log() {
    std::ifstream f(dir + "/server.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string PgCluster::Source() const {
    return std::string("Driver=") + kPgOdbcModule + ";Servername=" + dir + ";Port=5432;Database=postgres;BoolsAsChar=0";
}

void ServerTest::SetUp() {
    ASSERT_EQ(access(kPgOdbcModule, R_OK), 0) << kPgOdbcModule << " is missing: install odbc-postgresql (scripts/deps)";
    ASSERT_EQ(access(kSqliteOdbcModule, R_OK), 0)
        << kSqliteOdbcModule << " is missing: install libsqliteodbc (scripts/deps)";
    if (Postgres()) {
        ASSERT_TRUE(testkit::RequireProgram("psql", "postgresql-client"));
        PgCluster &pg = PgCluster::Get();
        ASSERT_TRUE(pg.ok) << pg.error;
        Sql("DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public");
    } else {
        ASSERT_TRUE(testkit::RequireProgram("sqlite3", "sqlite3"));
        sqlitePath_ = testkit::TempDir() + "/peer.db";
        std::filesystem::remove(sqlitePath_);
    }
    StartLibrary({"dbodbc.so", "dbwtab.so"}); // the work tables hold statement results
    locale_->listSeparator = ';';
    locale_->decimalSeparator = '.';
    locale_->thousandsSeparator = ',';
    driver_ = DriverOfKind(GetParam().kind);
    ASSERT_GE(driver_, 0);
}

void ServerTest::TearDown() {
    for (void *l : logins_)
        XDBLogout(driver_, l);
    logins_.clear();
    StopLibrary();
}

std::string ServerTest::Sql(const std::string &sql) {
    int status = 0;
    std::string out = Postgres() ? PgCluster::Get().Psql(sql, &status)
                                 : dbotest::Run("sqlite3 -batch " + sqlitePath_ + " " + Quoted(sql) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << sql << "\n" << out;
    return out;
}

std::string ServerTest::Source() const {
    return Postgres() ? PgCluster::Get().Source()
                      : std::string("Driver=") + kSqliteOdbcModule + ";Database=" + sqlitePath_;
}

void *ServerTest::Login() {
    void *login = nullptr;
    const int32_t r = Postgres() ? XDBLogin(driver_, kUser, kPassword, Source().c_str(), "test", &login)
                                 : XDBLogin(driver_, "", "", Source().c_str(), "test", &login);
    EXPECT_EQ(r, 0);
    if (login)
        logins_.push_back(login);
    return login;
}

TableHandle *ServerTest::Open(void *login, const char *path, OpenOptions *options) {
    OpenOptions o{};
    TableHandle *t = nullptr;
    EXPECT_EQ(XOpenTable(driver_, login, path, &t, options ? options : &o), 0) << path;
    return t;
}

void ServerTest::MakeCustomers() {
    Sql("CREATE TABLE customers (id integer PRIMARY KEY, name varchar(30), town varchar(20), "
        "total numeric(10,2), joined date);"
        "INSERT INTO customers VALUES (1, 'Smith', 'Leeds', 120.5, '2020-03-01');"
        "INSERT INTO customers VALUES (2, 'Jones', 'York', 80, NULL);"
        "INSERT INTO customers VALUES (3, 'Smythe', 'Leeds', 42.25, '2021-12-31');"
        "INSERT INTO customers VALUES (4, 'asmith', 'Hull', NULL, '1999-01-15');"
        "INSERT INTO customers VALUES (5, 'Smalley', NULL, 7, '2024-02-29')");
}

std::string TextOf(const FieldDescriptor &f, const uint8_t *record) {
    const void *v = DataBuffGetValuePtr(&f, record);
    return v ? static_cast<const char *>(v) : "";
}

double NumberOf(const FieldDescriptor &f, const uint8_t *record) {
    const void *v = DataBuffGetValuePtr(&f, record);
    return v ? std::bit_cast<double>(kst::LoadLE64(static_cast<const uint8_t *>(v))) : -1;
}

void SetText(const TableHandle *t, int field, uint8_t *record, const char *text) {
    EXPECT_EQ(DataBuffSetValue(&t->fields[field], record, t->recordSize, text), 0u);
}

void SetNumber(const TableHandle *t, int field, uint8_t *record, double value) {
    uint8_t raw[8];
    kst::StoreLE64(raw, std::bit_cast<uint64_t>(value));
    EXPECT_EQ(DataBuffSetValue(&t->fields[field], record, t->recordSize, raw), 0u);
}

uint32_t RecordId(const TableHandle *t, const uint8_t *record) {
    return kst::LoadLE32(RecordBufferRecordId(record, t->fieldCount));
}

std::vector<std::vector<uint8_t>> ReadAll(TableHandle *t) {
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> batch(2 * t->recordSize);
    int32_t n = 2;
    int32_t r = XReadFirst(t, 0, &n, static_cast<uint32_t>(batch.size()), batch.data());
    while (r == 0 && n > 0) {
        size_t at = 0;
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t used = RecordBufferUsed(batch.data() + at);
            rows.emplace_back(batch.begin() + static_cast<long>(at), batch.begin() + static_cast<long>(at + used));
            rows.back().resize(t->recordSize); // room to change it in
            at += used;
        }
        uint8_t last[4];
        kst::StoreLE32(last, RecordId(t, rows.back().data()));
        n = 2;
        r = XReadNext(t, 0, nullptr, last, &n, static_cast<uint32_t>(batch.size()), batch.data());
    }
    EXPECT_EQ(r, 0);
    return rows;
}

std::string BackendName(const ::testing::TestParamInfo<Backend> &info) { return info.param.name; }

} // namespace dbotest
