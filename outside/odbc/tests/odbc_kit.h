// What the tests of the ODBC modules and the file driver share: the two
// modules bound as the book binds them (LoadLibraryA and GetProcAddress,
// with the prototypes of include/odbc and include/odbccp), and the
// installer's files of a test process.
//
// unixODBC reads ODBCSYSINI once per process: the registered drivers live
// in one directory for the whole test process (the file driver under both
// its names and the SQLite ODBC driver as a peer, registered with
// `odbcinst -i -d`), while ODBCINI, read at every call, is the current
// test's settings directory: each test's data sources are its own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "odbc/odbc.h"
#include "odbccp/odbccp.h"
#include "odbctext/odbctext.h"
#include "platform/kernel/module.h"
#include "platform/testkit/programs.h"
#include "platform/testkit/testkit.h"

namespace odbckit {

// The SQLite ODBC driver of the distribution (libsqliteodbc).
constexpr char kSqliteDriver[] = "SQLite3";
constexpr char kSqliteModule[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

struct Odbc {
    HMODULE manager, installer;
    SQLALLOCENVPROC AllocEnv;
    SQLALLOCCONNECTPROC AllocConnect;
    SQLCONNECTPROC Connect;
    SQLDRIVERCONNECTPROC DriverConnect;
    SQLDATASOURCESPROC DataSources;
    SQLTABLESPROC Tables;
    SQLCOLUMNSPROC Columns;
    SQLGETTYPEINFOPROC GetTypeInfo;
    SQLGETINFOPROC GetInfo;
    SQLALLOCSTMTPROC AllocStmt;
    SQLPREPAREPROC Prepare;
    SQLSETPARAMPROC SetParam;
    SQLEXECUTEPROC Execute;
    SQLBINDCOLPROC BindCol;
    SQLFETCHPROC Fetch;
    SQLFREESTMTPROC FreeStmt;
    SQLERRORPROC Error;
    SQLDISCONNECTPROC Disconnect;
    SQLFREECONNECTPROC FreeConnect;
    SQLFREEENVPROC FreeEnv;
    SQLCONFIGDATASOURCEPROC ConfigDataSource;
    SQLWRITEPRIVATEPROFILESTRINGPROC WritePrivateProfileString;
    SQLGETPRIVATEPROFILESTRINGPROC GetPrivateProfileString;
};

template <typename T> void Bind(HMODULE module, const char *name, T *proc) {
    *proc = reinterpret_cast<T>(GetProcAddress(module, name));
    ASSERT_NE(*proc, nullptr) << name;
}

// Both modules bound as the book binds them, once per process and kept,
// as the book keeps them: unixODBC keeps its cache of settings in memory
// that only its library's globals reach, so it must not be unloaded. The
// first test copies them into its program directory; later loads find them
// loaded.
inline void Load(Odbc *o) {
    static Odbc bound = [] {
        Odbc b{};
        EXPECT_TRUE(testkit::CopyFromBuild("odbc.so"));
        EXPECT_TRUE(testkit::CopyFromBuild("odbccp.so"));
        b.manager = LoadLibraryA("ODBC.DLL");
        b.installer = LoadLibraryA("ODBCCP.DLL");
        return b;
    }();
    ASSERT_TRUE(bound.manager && bound.installer);
    *o = bound;
    Bind(o->manager, "SQLAllocEnv", &o->AllocEnv);
    Bind(o->manager, "SQLAllocConnect", &o->AllocConnect);
    Bind(o->manager, "SQLConnect", &o->Connect);
    Bind(o->manager, "SQLDriverConnect", &o->DriverConnect);
    Bind(o->manager, "SQLDataSources", &o->DataSources);
    Bind(o->manager, "SQLTables", &o->Tables);
    Bind(o->manager, "SQLColumns", &o->Columns);
    Bind(o->manager, "SQLGetTypeInfo", &o->GetTypeInfo);
    Bind(o->manager, "SQLGetInfo", &o->GetInfo);
    Bind(o->manager, "SQLAllocStmt", &o->AllocStmt);
    Bind(o->manager, "SQLPrepare", &o->Prepare);
    Bind(o->manager, "SQLSetParam", &o->SetParam);
    Bind(o->manager, "SQLExecute", &o->Execute);
    Bind(o->manager, "SQLBindCol", &o->BindCol);
    Bind(o->manager, "SQLFetch", &o->Fetch);
    Bind(o->manager, "SQLFreeStmt", &o->FreeStmt);
    Bind(o->manager, "SQLError", &o->Error);
    Bind(o->manager, "SQLDisconnect", &o->Disconnect);
    Bind(o->manager, "SQLFreeConnect", &o->FreeConnect);
    Bind(o->manager, "SQLFreeEnv", &o->FreeEnv);
    Bind(o->installer, "SQLConfigDataSource", &o->ConfigDataSource);
    Bind(o->installer, "SQLWritePrivateProfileString", &o->WritePrivateProfileString);
    Bind(o->installer, "SQLGetPrivateProfileString", &o->GetPrivateProfileString);
}

// The installer's files of this process and test (see above). The driver
// directory sits in the test kit's root, which outlives every test of the
// process.
inline void UseTestInstaller() {
    ASSERT_TRUE(testkit::RequireProgram("odbcinst", "odbcinst"));
    ASSERT_TRUE(std::filesystem::exists(kSqliteModule)) << "the SQLite ODBC driver is missing (package libsqliteodbc)";
    static const std::string system = [] {
        namespace fs = std::filesystem;
        fs::path dir = fs::path(testkit::TempDir()).parent_path().parent_path() / "odbc";
        fs::create_directories(dir);
        std::string ini = (dir / "drivers.template").string();
        const std::string driver = testkit::BuildBinDir() + "/" + ODBCTEXT_MODULE;
        std::string text;
        for (const char *name : {ODBCTEXT_DRIVER_TEXT, ODBCTEXT_DRIVER_DBASE})
            text += std::string("[") + name + "]\nDriver=" + driver + "\nSetup=" + driver + "\n";
        text += std::string("[") + kSqliteDriver + "]\nDriver=" + kSqliteModule + "\nSetup=" + kSqliteModule + "\n";
        testkit::WriteFile(ini, text);
        setenv("ODBCSYSINI", dir.c_str(), 1);
        int status = -1;
        std::string out = testkit::RunCommand("odbcinst -i -d -f '" + ini + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        return dir.string();
    }();
    setenv("ODBCINI", (testkit::SettingsDir() + "/ODBC.INI").c_str(), 1);
}

// The first diagnostic of a handle (its SQLSTATE), "" when there is none.
inline std::string State(const Odbc &o, SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, std::string *message = nullptr) {
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = "";
    SQLCHAR text[SQL_MAX_MESSAGE_LENGTH] = "";
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (o.Error(env, dbc, stmt, state, &native, text, sizeof text, &length) != SQL_SUCCESS)
        return std::string();
    if (message)
        *message = reinterpret_cast<char *>(text);
    return reinterpret_cast<char *>(state);
}

// "KEY=value" pairs as SQLConfigDataSource takes them: each ends with a
// zero, the list with another.
inline std::string AttributeList(const std::vector<std::string> &pairs) {
    std::string list;
    for (const std::string &p : pairs)
        list += p + '\0';
    return list + '\0';
}

// A data source with keys "KEY=value", made through the installer: with
// SQLConfigDataSource, or for the SQLite driver, which has no set-up entry,
// with the installer's profile calls.
inline void AddDataSource(const Odbc &o, const std::string &dsn, const char *driver,
                          const std::vector<std::string> &keys) {
    if (driver == std::string(kSqliteDriver)) {
        ASSERT_TRUE(o.WritePrivateProfileString(dsn.c_str(), "Driver", driver, "ODBC.INI"));
        for (const std::string &k : keys) {
            size_t eq = k.find('=');
            ASSERT_TRUE(o.WritePrivateProfileString(dsn.c_str(), k.substr(0, eq).c_str(), k.substr(eq + 1).c_str(),
                                                    "ODBC.INI"));
        }
        return;
    }
    std::vector<std::string> all = {"DSN=" + dsn};
    all.insert(all.end(), keys.begin(), keys.end());
    const std::string list = AttributeList(all);
    ASSERT_TRUE(o.ConfigDataSource(nullptr, ODBC_ADD_DSN, driver, list.c_str())) << driver;
}

inline std::string ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A test with an environment and a connection handle of the driver
// manager, and a data directory of its own.
class Session : public testing::Test {
  protected:
    void SetUp() override {
        UseTestInstaller();
        Load(&o);
        data = std::filesystem::path(testkit::TempDir()) / "data";
        std::filesystem::create_directories(data);
        ASSERT_EQ(o.AllocEnv(&env), SQL_SUCCESS);
        ASSERT_EQ(o.AllocConnect(env, &dbc), SQL_SUCCESS);
    }
    void TearDown() override {
        if (stmt)
            o.FreeStmt(stmt, SQL_DROP);
        if (connected)
            o.Disconnect(dbc);
        if (dbc)
            o.FreeConnect(dbc);
        if (env)
            o.FreeEnv(env);
        stmt = dbc = env = nullptr;
        connected = false;
    }

    // The data source through the installer (the file driver's in the data
    // directory), then connected with a statement handle.
    void AddAndConnect(const char *dsn, const char *driver, std::vector<std::string> keys) {
        if (driver != std::string(kSqliteDriver))
            keys.insert(keys.begin(), "Database=" + data.string());
        ASSERT_NO_FATAL_FAILURE(AddDataSource(o, dsn, driver, keys));
        auto name = reinterpret_cast<SQLCHAR *>(const_cast<char *>(dsn));
        ASSERT_EQ(o.Connect(dbc, name, SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS) << State();
        connected = true;
        ASSERT_EQ(o.AllocStmt(dbc, &stmt), SQL_SUCCESS);
    }

    SQLRETURN Prepare(const std::string &text) {
        return o.Prepare(stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.c_str())), SQL_NTS);
    }
    SQLRETURN Run(const std::string &text) {
        SQLRETURN r = Prepare(text);
        return r == SQL_SUCCESS ? o.Execute(stmt) : r;
    }
    // The SQLSTATE of the statement's (or else the connection's) first
    // diagnostic.
    std::string State() { return odbckit::State(o, env, dbc, stmt); }

    Odbc o{};
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    SQLHSTMT stmt = nullptr;
    bool connected = false;
    std::filesystem::path data;
};

} // namespace odbckit
