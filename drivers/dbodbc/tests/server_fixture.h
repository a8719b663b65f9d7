// What the DBODBC tests share: the servers the driver is proved against
// (a private PostgreSQL cluster of the test program, started on first use
// and removed at its end; a SQLite database through the SQLite ODBC
// driver), each with its own command-line client to set tables up and read
// them back, and the library started with the driver.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "dataobj/tests/library_fixture.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace dbotest {

constexpr uint32_t kKindPostgres = 102;
constexpr uint32_t kKindSqlite = 103;
constexpr int32_t kOdbcLoginFailed = -5101;
constexpr int32_t kOdbcReadOnly = -5102;
constexpr int32_t kOdbcChanged = -5103;

// The login of the private cluster: made for the test run only.
constexpr char kUser[] = "clerk";
constexpr char kPassword[] = "Tr0ub;4dor&3"; // ";" must travel braced

// The PostgreSQL cluster of this test program: initdb into a new directory
// under /tmp, the server on a Unix socket there (no TCP port), run as the
// "postgres" user when the tests run as root. Started by the first Get();
// stopped and removed when the program ends.
class PgCluster {
  public:
    static PgCluster &Get();
    ~PgCluster();
    bool ok = false;
    std::string error; // why it could not start
    std::string dir;   // data directory, socket and log live here
    std::string bin;   // the directory of initdb, pg_ctl and postgres
    // psql -At -c sql as the test's user (or another); output without the last newline.
    std::string Psql(const std::string &sql, int *status = nullptr, const char *user = kUser,
                     const char *environment = "");
    std::string Log();
    std::string Source() const; // the ODBC connection string, without the login

  private:
    PgCluster();
    std::string runAs; // "runuser -u postgres -- " when root
};

// One backend under test.
struct Backend {
    const char *name;
    uint32_t kind;
};

// The backends of a test suite: both, or the server alone (what needs
// logins and sessions).
inline const Backend kBothBackends[] = {{"PostgreSQL", kKindPostgres}, {"SQLite", kKindSqlite}};
inline const Backend kServerOnly[] = {{"PostgreSQL", kKindPostgres}};

class ServerTest : public zvsqry01_test::LibraryTest, public ::testing::WithParamInterface<Backend> {
  protected:
    void SetUp() override;
    void TearDown() override;

    bool Postgres() const { return GetParam().kind == kKindPostgres; }
    // Runs statements through the backend's own client (psql, sqlite3):
    // rows one a line, fields parted by "|".
    std::string Sql(const std::string &sql);
    std::string Source() const;
    // A login of the test user (a fresh connection each call).
    void *Login();
    TableHandle *Open(void *login, const char *path, OpenOptions *options = nullptr);
    // The table used by most tests: CUSTOMERS (ID key, NAME, TOWN, TOTAL,
    // JOINED date), five rows.
    void MakeCustomers();

    int32_t driver_ = -1;
    std::string sqlitePath_;
    std::vector<void *> logins_;
};

// Field values of a record buffer, as text ("" for blank).
std::string TextOf(const FieldDescriptor &f, const uint8_t *record);
double NumberOf(const FieldDescriptor &f, const uint8_t *record); // -1 for blank
void SetText(const TableHandle *t, int field, uint8_t *record, const char *text);
void SetNumber(const TableHandle *t, int field, uint8_t *record, double value);
uint32_t RecordId(const TableHandle *t, const uint8_t *record);

// Every record of a table in key order, read in batches of two.
std::vector<std::vector<uint8_t>> ReadAll(TableHandle *t);

std::string BackendName(const ::testing::TestParamInfo<Backend> &info);

} // namespace dbotest
