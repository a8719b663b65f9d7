// "ODBC.DLL" and "ODBCCP.DLL" as the book binds them: their declarations
// are the driver manager's, lengths and indicators are written at their full
// width, entries are found by name and by ordinal, and the installer's files
// live in the settings directory.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include <gtest/gtest.h>

#include "outside/odbc/tests/odbc_kit.h"
#include "outside/odbc/tests/published_values.h"

namespace {

namespace fs = std::filesystem;

TEST(Declarations, AreTheDriverManagersOwn) {
    const std::vector<odbckit::Declaration> ours = {
#define ODBC_VALUE(n) {#n, static_cast<long long>(n), ""},
#define ODBC_TYPE(t) {#t, static_cast<long long>(sizeof(t) * 2 + std::is_signed_v<t>), ""},
#define ODBC_PROC(f, proc) {#f, 0, typeid(proc).name()},
#include "outside/odbc/tests/odbc_names.inc"
#undef ODBC_VALUE
#undef ODBC_TYPE
#undef ODBC_PROC
    };
    const std::vector<odbckit::Declaration> theirs = odbckit::UnixOdbcDeclarations();
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].value, theirs[i].value) << ours[i].name;
        EXPECT_EQ(ours[i].type, theirs[i].type) << ours[i].name;
    }
    static_assert(sizeof(SQLLEN) == 8 && sizeof(SQLULEN) == 8, "lengths are 8 bytes wide");
}

class Shim : public odbckit::Session {
  protected:
    void SetUp() override {
        Session::SetUp();
        testkit::WriteFile((data / "t.csv").string(), "Name,Age\r\nAda Lovelace,36\r\n");
        AddAndConnect("Shim", ODBCTEXT_DRIVER_TEXT, {"TableType=Comma"});
    }
};

TEST_F(Shim, IndicatorsAreWrittenAtTheirWidthAndNoFurther) {
    // Blocks of exactly the declared widths: a write past one is an overrun
    // that AddressSanitizer stops at; the guard word shows it without.
    struct Guarded {
        SQLLEN indicator;
        uint32_t guard;
    };
    auto name = std::make_unique<char[]>(16);
    auto nameIndicator = std::make_unique<Guarded>(Guarded{0, 0xA5A5A5A5u});
    auto age = std::make_unique<int32_t>(0);
    auto ageIndicator = std::make_unique<SQLLEN>(0);
    ASSERT_EQ(Prepare("select * from `t.csv`"), SQL_SUCCESS);
    ASSERT_EQ(o.Execute(stmt), SQL_SUCCESS);
    ASSERT_EQ(o.BindCol(stmt, 1, SQL_C_CHAR, name.get(), 16, &nameIndicator->indicator), SQL_SUCCESS);
    ASSERT_EQ(o.BindCol(stmt, 2, SQL_C_LONG, age.get(), 0, ageIndicator.get()), SQL_SUCCESS);
    ASSERT_EQ(o.Fetch(stmt), SQL_SUCCESS) << odbckit::State(o, env, dbc, stmt);
    EXPECT_STREQ(name.get(), "Ada Lovelace");
    EXPECT_EQ(nameIndicator->indicator, 12);
    EXPECT_EQ(nameIndicator->guard, 0xA5A5A5A5u);
    EXPECT_EQ(*age, 36);
    EXPECT_EQ(*ageIndicator, 4);
    EXPECT_EQ(o.Fetch(stmt), SQL_NO_DATA_FOUND);
    ASSERT_EQ(o.FreeStmt(stmt, SQL_CLOSE), SQL_SUCCESS);

    // A parameter's indicator is read at its width: a length in the high
    // half would be an absurd length.
    ASSERT_EQ(Prepare("insert into `t.csv` values (?,?)"), SQL_SUCCESS);
    auto who = std::make_unique<char[]>(6);
    std::memcpy(who.get(), "Grace!", 6);
    auto whoLength = std::make_unique<SQLLEN>(5);
    auto years = std::make_unique<int16_t>(85);
    auto yearsLength = std::make_unique<SQLLEN>(0);
    ASSERT_EQ(o.SetParam(stmt, 1, SQL_C_CHAR, SQL_VARCHAR, 5, 0, who.get(), whoLength.get()), SQL_SUCCESS);
    ASSERT_EQ(o.SetParam(stmt, 2, SQL_C_SHORT, SQL_NUMERIC, 5, 0, years.get(), yearsLength.get()), SQL_SUCCESS);
    ASSERT_EQ(o.Execute(stmt), SQL_SUCCESS) << odbckit::State(o, env, dbc, stmt);
    ASSERT_EQ(o.FreeStmt(stmt, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(odbckit::ReadFile(data / "t.csv"), "Name,Age\r\nAda Lovelace,36\r\nGrace,85\r\n");
}

TEST_F(Shim, EntriesAreFoundByNameAndByOrdinal) {
    struct Entry {
        const char *name;
        WORD ordinal;
    } entries[] = {
        {"SQLAllocEnv", 2}, {"SQLFetch", 13}, {"SQLSetParam", 22}, {"SQLTables", 54}, {"SQLDataSources", 57}};
    for (const Entry &e : entries) {
        FARPROC byName = GetProcAddress(o.manager, e.name);
        EXPECT_NE(byName, nullptr) << e.name;
        EXPECT_EQ(GetProcAddress(o.manager, MAKEINTRESOURCEA(e.ordinal)), byName) << e.name;
    }
    EXPECT_EQ(GetProcAddress(o.manager, "SQLAllocHandle"), nullptr); // no entry the book does not bind
}

TEST(Files, TheInstallersFilesLiveInTheSettingsDirectory) {
    if (testkit::RanInFreshProcess())
        return;
    // A process of the program as a user starts it: unixODBC told nothing.
    unsetenv("ODBCSYSINI");
    unsetenv("ODBCINI");
    for (const char *module : {"odbc.so", "odbccp.so", ODBCTEXT_MODULE})
        ASSERT_TRUE(testkit::CopyFromBuild(module)) << module;
    HMODULE installer = LoadLibraryA("ODBCCP.DLL");
    ASSERT_TRUE(installer);
    const fs::path settings = testkit::SettingsDir();
    ASSERT_NE(std::getenv("ODBCSYSINI"), nullptr);
    EXPECT_EQ(fs::path(std::getenv("ODBCSYSINI")), settings / "ODBC");
    EXPECT_EQ(fs::path(std::getenv("ODBCINI")), settings / "ODBC.INI");
    // The program directory's driver is registered under both its names.
    const std::string drivers = odbckit::ReadFile(settings / "ODBC" / "odbcinst.ini");
    const std::string module = testkit::ProgramDir() + "/" + ODBCTEXT_MODULE;
    for (const char *name : {ODBCTEXT_DRIVER_TEXT, ODBCTEXT_DRIVER_DBASE})
        EXPECT_NE(drivers.find(std::string("[") + name + "]"), std::string::npos) << drivers;
    EXPECT_NE(drivers.find(module), std::string::npos) << drivers;

    // A data source written there is found and connects through that driver.
    auto configure = reinterpret_cast<SQLCONFIGDATASOURCEPROC>(GetProcAddress(installer, "SQLConfigDataSource"));
    ASSERT_TRUE(configure);
    const std::string list =
        odbckit::AttributeList({"DSN=Settings", "Database=" + testkit::TempDir(), "TableType=Comma"});
    ASSERT_TRUE(configure(nullptr, ODBC_ADD_DSN, ODBCTEXT_DRIVER_TEXT, list.c_str()));
    EXPECT_NE(odbckit::ReadFile(settings / "ODBC.INI").find("[Settings]"), std::string::npos);
    HMODULE manager = LoadLibraryA("ODBC.DLL");
    ASSERT_TRUE(manager);
    auto allocEnv = reinterpret_cast<SQLALLOCENVPROC>(GetProcAddress(manager, "SQLAllocEnv"));
    auto allocConnect = reinterpret_cast<SQLALLOCCONNECTPROC>(GetProcAddress(manager, "SQLAllocConnect"));
    auto connect = reinterpret_cast<SQLCONNECTPROC>(GetProcAddress(manager, "SQLConnect"));
    auto disconnect = reinterpret_cast<SQLDISCONNECTPROC>(GetProcAddress(manager, "SQLDisconnect"));
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    ASSERT_EQ(allocEnv(&env), SQL_SUCCESS);
    ASSERT_EQ(allocConnect(env, &dbc), SQL_SUCCESS);
    EXPECT_EQ(
        connect(dbc, reinterpret_cast<SQLCHAR *>(const_cast<char *>("Settings")), SQL_NTS, nullptr, 0, nullptr, 0),
        SQL_SUCCESS);
    disconnect(dbc);
    // Kept loaded to the end of the process, as the book keeps them.
}

TEST(Files, AGivenFolderGetsTheDriverWhereItLacksIt) {
    if (testkit::RanInFreshProcess())
        return;
    // The user names a fresh folder of their own; one of the two names is
    // registered there already with a module of theirs, which stays.
    const fs::path folder = fs::path(testkit::TempDir()) / "own-odbc";
    fs::create_directories(folder);
    {
        std::ofstream own(folder / "odbcinst.ini");
        own << "[" << ODBCTEXT_DRIVER_DBASE << "]\nDriver=/opt/their/driver.so\n";
    }
    setenv("ODBCSYSINI", folder.c_str(), 1);
    unsetenv("ODBCINI");
    for (const char *module : {"odbc.so", "odbccp.so", ODBCTEXT_MODULE})
        ASSERT_TRUE(testkit::CopyFromBuild(module)) << module;
    ASSERT_TRUE(LoadLibraryA("ODBCCP.DLL"));
    EXPECT_EQ(fs::path(std::getenv("ODBCSYSINI")), folder);
    const std::string drivers = odbckit::ReadFile(folder / "odbcinst.ini");
    const std::string module = testkit::ProgramDir() + "/" + ODBCTEXT_MODULE;
    const size_t text = drivers.find(std::string("[") + ODBCTEXT_DRIVER_TEXT + "]");
    ASSERT_NE(text, std::string::npos) << drivers;
    EXPECT_NE(drivers.find(module, text), std::string::npos) << drivers;
    EXPECT_NE(drivers.find("/opt/their/driver.so"), std::string::npos) << drivers;
    EXPECT_EQ(drivers.find(module), drivers.find(module, text)) << drivers; // only under the missing name
}

} // namespace
