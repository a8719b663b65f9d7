// The file driver through the driver manager, as the book reaches it: the
// modules "ODBC.DLL" and "ODBCCP.DLL" bound by name, data sources made with
// SQLConfigDataSource, the catalogue, select and fetch, create table and
// insert read back by independent readers. The SQLite ODBC driver answers
// the same catalogue and select tests as a third-party peer.
#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "outside/odbc/tests/odbc_kit.h"
#include "platform/kernel/path.h"

namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::optional<std::string>>;
const std::optional<std::string> N = std::nullopt;

std::string Fixture(const char *name) {
    std::ifstream in(std::string(ODBCTEXT_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A JSON text of code-page-1252 rows, for read_back.py.
std::string Json(const std::vector<Row> &rows) {
    std::string out = "[";
    for (size_t r = 0; r < rows.size(); ++r) {
        out += r ? ",[" : "[";
        for (size_t i = 0; i < rows[r].size(); ++i) {
            if (i)
                out += ",";
            if (!rows[r][i]) {
                out += "null";
                continue;
            }
            out += "\"";
            for (char c : KstAnsiToUtf8(*rows[r][i])) {
                if (c == '"' || c == '\\')
                    out += '\\';
                if (c == '\r')
                    out += "\\r";
                else if (c == '\n')
                    out += "\\n";
                else
                    out += c;
            }
            out += "\"";
        }
        out += "]";
    }
    return out + "]";
}

// A data source of the test: its driver, its keys besides Database, the
// table the catalogue and select tests read, and what they find there.
struct Peer {
    const char *name;
    const char *driver;
    std::vector<std::string> keys;
    const char *table;
    std::vector<std::string> columns;
    std::vector<Row> rows;
    std::vector<std::string> types; // names the type catalogue lists (in any case)
};

const std::vector<Row> kContacts = {{"Ada Lovelace", "020 7946 0018", "London"},
                                    {"Babbage, Charles", "+44 \"0\" 20", N},
                                    {"Grace\r\nHopper", N, "New York"}};

const Peer kPeers[] = {
    {"text",
     ODBCTEXT_DRIVER_TEXT,
     {"TableType=Comma", "FirstLineNames=1", "ExtraExtensions=csv,txt", "Charset=ANSI"},
     "contacts.csv",
     {"Name", "Phone", "City"},
     kContacts,
     {"CHAR", "VARCHAR", "LONGVARCHAR", "NUMERIC", "DOUBLE", "DATE", "TIMESTAMP", "BIT"}},
    {"dbase",
     ODBCTEXT_DRIVER_DBASE,
     {"CreateType=dBASE5", "Charset=ANSI"},
     "people.dbf",
     {"NAME", "AGE", "BORN", "MEMBER", "BALANCE"},
     {{"Ada Lovelace", "36", "1815-12-10", "1", "12.50"},
      {"\xC9milie du Ch\xE2telet", "42", "1706-12-17", "0", "-3.25"},
      {"Grace Hopper", "85", N, N, "7.00"}},
     {"CHAR", "NUMERIC", "DATE", "BIT"}},
    {"sqlite",
     odbckit::kSqliteDriver,
     {},
     "contacts",
     {"Name", "Phone", "City"},
     kContacts,
     {"VARCHAR", "INTEGER", "DATE", "TIMESTAMP", "BIT"}},
};

void PrintTo(const Peer &p, std::ostream *out) { *out << p.name; }

class Driver : public odbckit::Session {
  protected:
    void Place(const Peer &p) {
        if (std::string(p.name) == "sqlite") {
            const std::string db = (data / "peer.db").string();
            const std::string sql = (data / "peer.sql").string();
            testkit::WriteFile(sql, "create table contacts (Name varchar(40), Phone varchar(20), City varchar(20));"
                                    "insert into contacts values ('Ada Lovelace', '020 7946 0018', 'London'),"
                                    "('Babbage, Charles', '+44 \"0\" 20', null),"
                                    "('Grace' || char(13, 10) || 'Hopper', null, 'New York');");
            int status = -1;
            std::string out = testkit::RunCommand("sqlite3 '" + db + "' < '" + sql + "' 2>&1", &status);
            fs::remove(sql);
            ASSERT_EQ(status, 0) << out;
            return;
        }
        testkit::WriteFile((data / p.table).string(), Fixture(p.table));
    }

    std::vector<std::string> Keys(const Peer &p) {
        std::vector<std::string> keys = p.keys;
        if (std::string(p.name) == "sqlite")
            keys.push_back("Database=" + (data / "peer.db").string());
        return keys;
    }

    // Every row of the open result set, each column fetched as text.
    std::vector<Row> FetchAll(SQLUSMALLINT columns) {
        std::vector<std::vector<char>> buffers(columns, std::vector<char>(512));
        std::vector<SQLLEN> lengths(columns);
        for (SQLUSMALLINT i = 0; i < columns; ++i)
            EXPECT_EQ(o.BindCol(stmt, i + 1, SQL_C_CHAR, buffers[i].data(), 512, &lengths[i]), SQL_SUCCESS);
        std::vector<Row> rows;
        SQLRETURN r;
        while ((r = o.Fetch(stmt)) == SQL_SUCCESS) {
            Row row;
            for (SQLUSMALLINT i = 0; i < columns; ++i)
                row.push_back(lengths[i] == SQL_NULL_DATA ? N : std::optional<std::string>(buffers[i].data()));
            rows.push_back(std::move(row));
        }
        EXPECT_EQ(r, SQL_NO_DATA_FOUND) << State();
        o.FreeStmt(stmt, SQL_UNBIND);
        o.FreeStmt(stmt, SQL_CLOSE);
        return rows;
    }

    // A name between backquotes, a backquote in it doubled.
    static std::string Quoted(const std::string &name) {
        std::string q = "`";
        for (char c : name)
            q += c == '`' ? "``" : std::string(1, c);
        return q + "`";
    }

    std::vector<Row> Select(const std::string &table, SQLUSMALLINT columns) {
        std::string text = "select * from " + Quoted(table);
        EXPECT_EQ(Run(text), SQL_SUCCESS) << State();
        return FetchAll(columns);
    }

    // The test's rows as an independent reader reads the file.
    void ExpectReadBack(const char *kind, const fs::path &file, const std::vector<Row> &rows) {
        ASSERT_TRUE(testkit::RequirePythonModule("dbf", "python3-dbf"));
        const std::string expected = (fs::path(testkit::TempDir()) / "expected.json").string();
        testkit::WriteFile(expected, Json(rows));
        int status = -1;
        std::string out =
            testkit::RunCommand("/usr/bin/python3 '" + std::string(ODBCTEXT_TEST_DATA) + "/../read_back.py' " + kind +
                                    " '" + file.string() + "' '" + expected + "' 2>&1",
                                &status);
        EXPECT_EQ(status, 0) << out;
    }
};

class Catalogue : public Driver, public testing::WithParamInterface<Peer> {};

TEST_P(Catalogue, AnswersTheCatalogueAndSelect) {
    const Peer &p = GetParam();
    Place(p);
    const std::string dsn = std::string("Test ") + p.name;
    AddAndConnect(dsn.c_str(), p.driver, Keys(p));

    // The data source is listed by the driver manager.
    std::vector<std::string> sources;
    SQLCHAR name[256], description[256];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         o.DataSources(env, direction, name, sizeof name, &nameLength, description, sizeof description,
                       &descriptionLength) == SQL_SUCCESS;
         direction = SQL_FETCH_NEXT)
        sources.emplace_back(reinterpret_cast<char *>(name));
    EXPECT_NE(std::find(sources.begin(), sources.end(), dsn), sources.end());

    // The tables: the file (or the SQLite table) is one of them.
    ASSERT_EQ(o.Tables(stmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_SUCCESS) << State();
    std::vector<std::string> tables;
    for (const Row &r : FetchAll(3))
        tables.push_back(r[2].value_or(""));
    EXPECT_EQ(tables, std::vector<std::string>{p.table});

    // The columns by the book's bindings: name, SQL type, precision, length.
    auto table = reinterpret_cast<SQLCHAR *>(const_cast<char *>(p.table));
    ASSERT_EQ(o.Columns(stmt, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0), SQL_SUCCESS) << State();
    std::vector<std::string> columns;
    for (const Row &r : FetchAll(4))
        columns.push_back(r[3].value_or(""));
    EXPECT_EQ(columns, p.columns);

    EXPECT_EQ(Select(p.table, static_cast<SQLUSMALLINT>(p.columns.size())), p.rows);

    // The type catalogue lists the types the driver creates columns with.
    ASSERT_EQ(o.GetTypeInfo(stmt, SQL_ALL_TYPES), SQL_SUCCESS) << State();
    std::vector<std::string> types;
    for (const Row &r : FetchAll(2)) {
        std::string t = r[0].value_or("");
        std::transform(t.begin(), t.end(), t.begin(), ::toupper);
        types.push_back(t);
    }
    for (const std::string &t : p.types)
        EXPECT_NE(std::find(types.begin(), types.end(), t), types.end()) << t;
}

INSTANTIATE_TEST_SUITE_P(Peers, Catalogue, testing::ValuesIn(kPeers),
                         [](const testing::TestParamInfo<Peer> &info) { return std::string(info.param.name); });

TEST_F(Driver, DbaseColumnsCarryTheirTypesAndWidths) {
    Place(kPeers[1]);
    AddAndConnect("Columns", ODBCTEXT_DRIVER_DBASE, {"CreateType=dBASE5"});
    auto table = reinterpret_cast<SQLCHAR *>(const_cast<char *>("people.dbf"));
    ASSERT_EQ(o.Columns(stmt, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0), SQL_SUCCESS);
    // As the book binds them: 4 name, 5 type (short), 7 precision, 8 length
    // (long), 9 scale (short).
    char column[256];
    SQLSMALLINT type = 0, scale = 0;
    int32_t precision = 0, length = 0;
    SQLLEN lengths[5];
    o.BindCol(stmt, 5, SQL_C_SHORT, &type, 0, &lengths[0]);
    o.BindCol(stmt, 4, SQL_C_CHAR, column, sizeof column, &lengths[1]);
    o.BindCol(stmt, 7, SQL_C_LONG, &precision, 0, &lengths[2]);
    o.BindCol(stmt, 8, SQL_C_LONG, &length, 0, &lengths[3]);
    o.BindCol(stmt, 9, SQL_C_SHORT, &scale, 0, &lengths[4]);
    struct Want {
        const char *name;
        SQLSMALLINT type;
        int32_t precision, length;
        SQLSMALLINT scale;
    } want[] = {{"NAME", SQL_CHAR, 20, 20, 0},
                {"AGE", SQL_NUMERIC, 3, 5, 0},
                {"BORN", SQL_DATE, 10, 6, 0},
                {"MEMBER", SQL_BIT, 1, 1, 0},
                {"BALANCE", SQL_NUMERIC, 8, 10, 2}};
    for (const Want &w : want) {
        ASSERT_EQ(o.Fetch(stmt), SQL_SUCCESS) << State();
        EXPECT_STREQ(column, w.name);
        EXPECT_EQ(type, w.type) << w.name;
        EXPECT_EQ(precision, w.precision) << w.name;
        EXPECT_EQ(length, w.length) << w.name;
        if (w.type == SQL_NUMERIC) {
            EXPECT_EQ(scale, w.scale) << w.name;
        }
    }
    EXPECT_EQ(o.Fetch(stmt), SQL_NO_DATA_FOUND);
}

TEST_F(Driver, TheBookReadsTypesAndValuesInTheDriversDefaultCTypes) {
    Place(kPeers[1]);
    AddAndConnect("Defaults", ODBCTEXT_DRIVER_DBASE, {"CreateType=dBASE5"});
    // The type catalogue as the book binds it: 1 name, 2 SQL type (short),
    // 3 precision and 6 create parameters in their default C types, 13 the
    // local name.
    ASSERT_EQ(o.GetTypeInfo(stmt, SQL_ALL_TYPES), SQL_SUCCESS);
    char name[128], params[128], local[128];
    SQLSMALLINT type = 0;
    uint32_t precision = 0;
    SQLLEN lengths[5];
    o.BindCol(stmt, 1, SQL_C_CHAR, name, sizeof name, &lengths[0]);
    o.BindCol(stmt, 2, SQL_C_SHORT, &type, 0, &lengths[1]);
    o.BindCol(stmt, 3, SQL_C_DEFAULT, &precision, 0, &lengths[2]);
    o.BindCol(stmt, 6, SQL_C_DEFAULT, params, sizeof params, &lengths[3]);
    o.BindCol(stmt, 13, SQL_C_CHAR, local, sizeof local, &lengths[4]);
    struct Want {
        const char *name;
        SQLSMALLINT type;
        uint32_t precision;
        const char *params;
    } want[] = {{"BIT", SQL_BIT, 1, nullptr},
                {"CHAR", SQL_CHAR, 254, "length"},
                {"NUMERIC", SQL_NUMERIC, 20, "precision,scale"},
                {"DATE", SQL_DATE, 10, nullptr}};
    for (const Want &w : want) {
        ASSERT_EQ(o.Fetch(stmt), SQL_SUCCESS) << State();
        EXPECT_STREQ(name, w.name);
        EXPECT_STREQ(local, w.name);
        EXPECT_EQ(type, w.type) << w.name;
        EXPECT_EQ(precision, w.precision) << w.name;
        if (w.params)
            EXPECT_STREQ(params, w.params);
        else
            EXPECT_EQ(lengths[3], SQL_NULL_DATA) << w.name;
    }
    EXPECT_EQ(o.Fetch(stmt), SQL_NO_DATA_FOUND);
    o.FreeStmt(stmt, SQL_UNBIND);
    o.FreeStmt(stmt, SQL_CLOSE);

    // A row as the import binds it, every column in its default C type.
    ASSERT_EQ(Run("select * from `people.dbf`"), SQL_SUCCESS) << State();
    char text[32], age[8];
    DATE_STRUCT born{};
    unsigned char member = 9;
    char balance[16];
    SQLLEN got[5];
    o.BindCol(stmt, 1, SQL_C_DEFAULT, text, sizeof text, &got[0]);
    o.BindCol(stmt, 2, SQL_C_DEFAULT, age, sizeof age, &got[1]);
    o.BindCol(stmt, 3, SQL_C_DEFAULT, &born, sizeof born, &got[2]);
    o.BindCol(stmt, 4, SQL_C_DEFAULT, &member, 4, &got[3]);
    o.BindCol(stmt, 5, SQL_C_DEFAULT, balance, sizeof balance, &got[4]);
    ASSERT_EQ(o.Fetch(stmt), SQL_SUCCESS) << State();
    EXPECT_STREQ(text, "Ada Lovelace");
    EXPECT_STREQ(age, "36");
    EXPECT_EQ(born.year, 1815);
    EXPECT_EQ(born.month, 12);
    EXPECT_EQ(born.day, 10);
    EXPECT_EQ(got[2], static_cast<SQLLEN>(sizeof born));
    EXPECT_EQ(member, 1);
    EXPECT_STREQ(balance, "12.50");
}

// What an export sends: create table with the catalogue's local type names,
// one prepared insert executed per record with values bound by SQLSetParam.
struct Export {
    const char *name;
    const char *driver;
    std::vector<std::string> keys;
    const char *create;
    const char *file;
    const char *reader;
    std::vector<Row> expected; // names, then rows, as read_back.py reads them
};

TEST_F(Driver, CreatedTablesReadBackEqualElsewhere) {
    const Export exports[] = {
        {"text",
         ODBCTEXT_DRIVER_TEXT,
         {"TableType=Comma", "FirstLineNames=1"},
         "create table `Out` ( `Name` VARCHAR(255), `Count` NUMERIC(20,0), `Born` TIMESTAMP, `Member` BIT )",
         "Out.txt",
         "csv",
         {{"Name", "Count", "Born", "Member"},
          {"Ada, \"the\" Countess", "36", "1815-12-10 00:00:00", "1"},
          {"\xC9milie\r\nCh\xE2telet", "-42", N, "0"}}},
        {"dbase",
         ODBCTEXT_DRIVER_DBASE,
         {"CreateType=dBASE5"},
         "create table `Out` ( `Name` CHAR(40), `Count` NUMERIC(20,0), `Born` DATE, `Member` BIT )",
         "Out.dbf",
         "dbf",
         {{"NAME", "COUNT", "BORN", "MEMBER"},
          {"Ada, \"the\" Countess", "36", "1815-12-10", "1"},
          {"\xC9milie\r\nCh\xE2telet", "-42", N, "0"}}},
    };
    for (const Export &e : exports) {
        SCOPED_TRACE(e.name);
        TearDown();
        SetUp();
        AddAndConnect("Export", e.driver, e.keys);
        ASSERT_EQ(Run(e.create), SQL_SUCCESS) << State();
        const std::string created = odbckit::ReadFile(data / e.file);
        ASSERT_FALSE(created.empty());
        ASSERT_EQ(Prepare("insert into `Out` values (?,?,?,?)"), SQL_SUCCESS) << State();
        char name[64];
        int32_t count = 0;
        TIMESTAMP_STRUCT born{};
        int16_t member = 0;
        SQLLEN nameLength = SQL_NTS, countLength = 0, bornLength = 16, memberLength = 0;
        o.SetParam(stmt, 1, SQL_C_CHAR, SQL_VARCHAR, 255, 0, name, &nameLength);
        o.SetParam(stmt, 2, SQL_C_LONG, SQL_NUMERIC, 20, 0, &count, &countLength);
        o.SetParam(stmt, 3, SQL_C_TIMESTAMP, e.reader[0] == 'c' ? SQL_TIMESTAMP : SQL_DATE, 19, 0, &born, &bornLength);
        o.SetParam(stmt, 4, SQL_C_SHORT, SQL_BIT, 1, 0, &member, &memberLength);
        std::strcpy(name, "Ada, \"the\" Countess");
        count = 36;
        born = {1815, 12, 10, 0, 0, 0, 0};
        member = 1;
        ASSERT_EQ(o.Execute(stmt), SQL_SUCCESS) << State();
        std::strcpy(name, "\xC9milie\r\nCh\xE2telet");
        count = -42;
        bornLength = SQL_NULL_DATA;
        member = 0;
        ASSERT_EQ(o.Execute(stmt), SQL_SUCCESS) << State();
        // Until the statement ends the rows are in a temporary file: the
        // table's own file still holds none of them.
        EXPECT_EQ(odbckit::ReadFile(data / e.file), created);
        ASSERT_EQ(o.FreeStmt(stmt, SQL_DROP), SQL_SUCCESS);
        stmt = nullptr;
        ExpectReadBack(e.reader, data / e.file, e.expected);
        // No temporary file is left beside the table.
        for (const auto &entry : fs::directory_iterator(data))
            EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
    }
}

TEST_F(Driver, TooLongValuesAreCutWithAWarning) {
    AddAndConnect("Cut", ODBCTEXT_DRIVER_DBASE, {"CreateType=dBASE5"});
    ASSERT_EQ(Run("create table `t` ( `S` CHAR(5), `N` NUMERIC(6,2) )"), SQL_SUCCESS) << State();
    ASSERT_EQ(Prepare("insert into `t` values (?,?)"), SQL_SUCCESS);
    char text[16] = "abcdefg";
    char number[16] = "1.234";
    SQLLEN nts = SQL_NTS, nts2 = SQL_NTS;
    o.SetParam(stmt, 1, SQL_C_CHAR, SQL_CHAR, 5, 0, text, &nts);
    o.SetParam(stmt, 2, SQL_C_CHAR, SQL_NUMERIC, 6, 2, number, &nts2);
    EXPECT_EQ(o.Execute(stmt), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(State(), "01004");
    // A value of the wrong kind fails its row.
    std::strcpy(number, "lots");
    EXPECT_EQ(o.Execute(stmt), SQL_ERROR);
    EXPECT_EQ(State(), "22005");
    ASSERT_EQ(o.FreeStmt(stmt, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(Select("t", 2), (std::vector<Row>{{"abcde", "1.23"}}));

    // A fetch into a buffer too small for the value: cut, with its full length.
    ASSERT_EQ(Run("select * from `t`"), SQL_SUCCESS);
    char small[3];
    SQLLEN length = 0;
    int32_t whole = 0;
    SQLLEN wholeLength = 0;
    o.BindCol(stmt, 1, SQL_C_CHAR, small, sizeof small, &length);
    o.BindCol(stmt, 2, SQL_C_LONG, &whole, 0, &wholeLength);
    EXPECT_EQ(o.Fetch(stmt), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(State(), "01004");
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(length, 5);
    EXPECT_EQ(whole, 1);
}

TEST_F(Driver, NamesAreNamesAndOtherStatementsAreRefused) {
    AddAndConnect("Names", ODBCTEXT_DRIVER_TEXT, {"TableType=Comma"});
    const std::string odd = "a`b\"c'; drop table x";
    EXPECT_EQ(Run("create table `a``b\"c'; drop table x` ( `v` VARCHAR(10) )"), SQL_SUCCESS) << State();
    EXPECT_TRUE(fs::exists(data / (odd + ".txt")));
    const std::string definitions = odbckit::ReadFile(data / ODBCTEXT_DEFINITION_FILE);
    EXPECT_NE(definitions.find("[" ODBCTEXT_DEFINED_TABLES "]"), std::string::npos) << definitions;
    EXPECT_NE(definitions.find(odd + ".txt=" + odd), std::string::npos) << definitions;
    EXPECT_NE(definitions.find("[" + odd + "]"), std::string::npos) << definitions;
    EXPECT_EQ(Select(odd, 1), std::vector<Row>{});
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 2);

    for (const char *text :
         {"select * from Names", "select * from `x`; delete from `y`", "drop table `x`", "select * from `../x`"}) {
        EXPECT_EQ(Run(text), SQL_ERROR) << text;
        EXPECT_EQ(State(), "37000") << text;
    }
    EXPECT_EQ(Run("select * from `missing`"), SQL_ERROR);
    EXPECT_EQ(State(), "S0002");
    EXPECT_EQ(Run("create table " + Quoted(odd) + " ( `v` VARCHAR )"), SQL_ERROR);
    EXPECT_EQ(State(), "S0001");
}

TEST_F(Driver, TakesTheDataSourcesTheBookWrites) {
    // The keys in the book's order, through the installer's profile calls;
    // the directory as the file layer writes it, ending in a backslash.
    testkit::WriteFile((data / "contacts.csv").string(), Fixture("contacts.csv"));
    testkit::WriteFile((data / "people.dbf").string(), Fixture("people.dbf"));
    std::string directory;
    ASSERT_TRUE(KstUtf8ToAnsi(data.string() + "/", &directory));
    std::replace(directory.begin(), directory.end(), '/', '\\');
    struct Source {
        const char *driver, *table;
        std::vector<std::pair<const char *, const char *>> keys;
    } sources[] = {
        {ODBCTEXT_DRIVER_TEXT,
         "contacts.csv",
         {{"ScanRows", "0"},
          {"TableType", "Comma"},
          {"UndefinedTable", "GUESS"},
          {"ExtraExtensions", "csv,txt"},
          {"FirstLineNames", "1"},
          {"CacheSize", "4"},
          {"FileOpenCache", "0"},
          {"IntlSort", "0"},
          {"Charset", "ANSI"},
          {"UseLongQualifiers", "1"},
          {"UseLongNames", "1"}}},
        {ODBCTEXT_DRIVER_DBASE,
         "people.dbf",
         {{"CreateType", "FoxPro1"},
          {"Locking", "RECORD"},
          {"LockCompatibility", "Fox"},
          {"FileOpenCache", "0"},
          {"CacheSize", "4"},
          {"IntlSort", "0"},
          {"Charset", "ANSI"},
          {"UseLongQualifiers", "1"},
          {"UseLongNames", "1"}}},
    };
    const char *dsn = "Almerind Import Export";
    for (const Source &source : sources) {
        SCOPED_TRACE(source.driver);
        ASSERT_TRUE(o.WritePrivateProfileString(dsn, nullptr, nullptr, "ODBC.INI")); // an earlier one goes
        ASSERT_TRUE(o.WritePrivateProfileString("ODBC Data Sources", dsn, source.driver, "ODBC.INI"));
        ASSERT_TRUE(o.WritePrivateProfileString(dsn, "Driver", source.driver, "ODBC.INI"));
        ASSERT_TRUE(o.WritePrivateProfileString(dsn, "Description", "Almerind Import/ Export Data Source", "ODBC.INI"));
        ASSERT_TRUE(o.WritePrivateProfileString(dsn, "Database", directory.c_str(), "ODBC.INI"));
        for (const auto &[key, value] : source.keys)
            ASSERT_TRUE(o.WritePrivateProfileString(dsn, key, value, "ODBC.INI"));
        ASSERT_EQ(o.Connect(dbc, reinterpret_cast<SQLCHAR *>(const_cast<char *>(dsn)), SQL_NTS, nullptr, 0, nullptr, 0),
                  SQL_SUCCESS)
            << State();
        ASSERT_EQ(o.AllocStmt(dbc, &stmt), SQL_SUCCESS);
        EXPECT_EQ(Select(source.table, 1).size(), 3u);
        o.FreeStmt(stmt, SQL_DROP);
        stmt = nullptr;
        o.Disconnect(dbc);
    }
}

TEST_F(Driver, ConnectsByAConnectionString) {
    testkit::WriteFile((data / "people.dbf").string(), Fixture("people.dbf"));
    // The driver by name and every key in the string, a value in braces
    // holding a semicolon; no data source at all.
    const std::string in = "DRIVER={" ODBCTEXT_DRIVER_DBASE "};Database={" + data.string() + "};CreateType=dBASE5;";
    SQLCHAR out[512];
    SQLSMALLINT outLength = 0;
    ASSERT_EQ(o.DriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(in.c_str())), SQL_NTS, out,
                              sizeof out, &outLength, SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS)
        << State();
    connected = true;
    ASSERT_EQ(o.AllocStmt(dbc, &stmt), SQL_SUCCESS);
    EXPECT_EQ(Select("people", 1).size(), 3u);
}

TEST_F(Driver, TheDriversEntriesStayOutOfTheGlobalScope) {
    // The driver defines the driver manager's own names: loaded where every
    // library's lookups go first, it would take the manager's calls.
    testkit::WriteFile((data / "people.dbf").string(), Fixture("people.dbf"));
    AddAndConnect("Scope", ODBCTEXT_DRIVER_DBASE, {"CreateType=dBASE5"});
    EXPECT_EQ(Select("people", 1).size(), 3u); // the driver is loaded
    for (const char *name : {"SQLAllocEnv", "SQLFetch", "SQLNumResultCols", "ConfigDSN"}) {
        void *global = dlsym(RTLD_DEFAULT, name);
        Dl_info info{};
        if (global && dladdr(global, &info) && info.dli_fname) {
            EXPECT_EQ(std::string(info.dli_fname).find(ODBCTEXT_MODULE), std::string::npos) << name;
        }
    }
}

TEST_F(Driver, InformationOfTheDriver) {
    for (const char *driver : {ODBCTEXT_DRIVER_TEXT, ODBCTEXT_DRIVER_DBASE}) {
        SCOPED_TRACE(driver);
        TearDown();
        SetUp();
        AddAndConnect("Info", driver,
                      {std::string(driver) == ODBCTEXT_DRIVER_DBASE ? "CreateType=FoxPro1" : "TableType=Comma"});
        char version[10] = "";
        SQLSMALLINT length = 0;
        EXPECT_EQ(o.GetInfo(dbc, SQL_DRIVER_ODBC_VER, version, sizeof version, &length), SQL_SUCCESS);
        EXPECT_STREQ(version, "02.50");
        SQLUSMALLINT columnName = 0;
        EXPECT_EQ(o.GetInfo(dbc, SQL_MAX_COLUMN_NAME_LEN, &columnName, sizeof columnName, nullptr), SQL_SUCCESS);
        EXPECT_EQ(columnName, std::string(driver) == ODBCTEXT_DRIVER_DBASE ? 10 : 64);
        SQLUINTEGER statement = 0;
        EXPECT_EQ(o.GetInfo(dbc, SQL_MAX_STATEMENT_LEN, &statement, sizeof statement, nullptr), SQL_SUCCESS);
        EXPECT_EQ(statement, 65536u);
    }
}

TEST_F(Driver, OemSourcesKeepTheirFilesInCodePage850) {
    // "Zoë" and "Ångström" in code page 850 (0x89 ë, 0x8F Å, 0x94 ö).
    testkit::WriteFile((data / "oem.csv").string(), "Who\r\nZo\x89\r\n\x8Fngstr\x94m\r\n");
    AddAndConnect("Oem", ODBCTEXT_DRIVER_TEXT, {"TableType=Comma", "Charset=OEM"});
    EXPECT_EQ(Select("oem.csv", 1), (std::vector<Row>{{"Zo\xEB"}, {"\xC5ngstr\xF6m"}}));
    TearDown();
    SetUp();
    AddAndConnect("OemDbf", ODBCTEXT_DRIVER_DBASE, {"CreateType=dBASE5", "Charset=OEM"});
    ASSERT_EQ(Run("create table `o` ( `Who` CHAR(10) )"), SQL_SUCCESS) << State();
    ASSERT_EQ(Prepare("insert into `o` values (?)"), SQL_SUCCESS);
    char who[16] = "Zo\xEB";
    SQLLEN nts = SQL_NTS;
    o.SetParam(stmt, 1, SQL_C_CHAR, SQL_CHAR, 10, 0, who, &nts);
    ASSERT_EQ(o.Execute(stmt), SQL_SUCCESS) << State();
    ASSERT_EQ(o.FreeStmt(stmt, SQL_CLOSE), SQL_SUCCESS);
    const std::string bytes = odbckit::ReadFile(data / "o.dbf");
    ASSERT_GT(bytes.size(), 70u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[29]), 0x02); // the code-page mark of 850
    EXPECT_NE(bytes.find("Zo\x89"), std::string::npos);
    // The header's mark tells another reader the page.
    ExpectReadBack("dbf", data / "o.dbf", {{"WHO"}, {"Zo\xEB"}});
}

} // namespace
