// The ODBC services of import and export against the file driver of the
// test process, with a few driver answers put in its place where the
// driver never gives them: the error check by SQLSTATE, the driver's
// limits, the type chosen for a field, the columns of a table and their
// buffers, the file-type lists and the private data source.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/exchange/tests/exchange_test_util.h"
#include "odbctext/odbctext.h"

namespace {

using namespace exchangetest;

// The driver's answers the tests put in place of its own.
struct Fakes {
    const char *state = "";
    SQLINTEGER native = 0;
    const char *message = "";
    SQLUSMALLINT infoType = 0; // SQLGetInfo answers for this type...
    const char *infoText = nullptr;
    uint32_t infoNumber = 0;
    int infoCalls[128] = {};
};
Fakes g_fakes;
SQLGETINFOPROC g_realGetInfo = nullptr;

SQLRETURN FakeError(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR *state, SQLINTEGER *native, SQLCHAR *message, SQLSMALLINT size,
                    SQLSMALLINT *length) {
    std::snprintf(reinterpret_cast<char *>(state), SQL_SQLSTATE_SIZE + 1, "%s", g_fakes.state);
    *native = g_fakes.native;
    std::snprintf(reinterpret_cast<char *>(message), static_cast<size_t>(size), "%s", g_fakes.message);
    *length = static_cast<SQLSMALLINT>(std::strlen(g_fakes.message));
    return g_fakes.state[0] ? SQL_SUCCESS : SQL_NO_DATA_FOUND;
}

SQLRETURN FakeGetInfo(SQLHDBC connection, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size, SQLSMALLINT *length) {
    if (type < 128)
        ++g_fakes.infoCalls[type];
    if (type != g_fakes.infoType)
        return g_realGetInfo(connection, type, value, size, length);
    if (g_fakes.infoText)
        std::snprintf(static_cast<char *>(value), static_cast<size_t>(size), "%s", g_fakes.infoText);
    else if (size == sizeof(uint16_t))
        *static_cast<uint16_t *>(value) = static_cast<uint16_t>(g_fakes.infoNumber);
    else
        *static_cast<uint32_t *>(value) = g_fakes.infoNumber;
    return SQL_SUCCESS;
}

class Services : public ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        ASSERT_TRUE(BookBindODBC(TRUE));
        saved_ = std::vector<void *>(std::begin(g.odbcEntries), std::end(g.odbcEntries));
        g_fakes = Fakes{};
        g_realGetInfo = reinterpret_cast<SQLGETINFOPROC>(g.odbcEntries[BOOK_ODBC_GET_INFO]);
        loaded_ = LoadLibraryA("ALM32BEN.DLL");
        g.hResources = loaded_;
        dialog_.fileType = &type_;
        dialog_.direction = EXCHANGE_DIRECTION_IMPORT;
        dialog_.firstLineNamesImport = 1;
    }
    void TearDown() override {
        std::copy(saved_.begin(), saved_.end(), g.odbcEntries);
        if (connected_)
            odbc_.Disconnect(dbc_);
        if (dbc_)
            odbc_.FreeConnect(dbc_);
        if (env_)
            odbc_.FreeEnv(env_);
        DeleteDataSource(&dialog_);
        g.hResources = HINSTANCE();
        if (loaded_)
            FreeLibrary(loaded_);
        ExchangeTest::TearDown();
    }
    // The private data source for a file of the kind in the test's files,
    // connected.
    void Connect(int32_t kind) {
        type_.kind = kind;
        std::snprintf(dialog_.path, sizeof dialog_.path, "%s/table.csv", data_.c_str());
        ASSERT_TRUE(CreateDataSource(&dialog_));
        ASSERT_EQ(odbc_.AllocEnv(&env_), SQL_SUCCESS);
        ASSERT_EQ(odbc_.AllocConnect(env_, &dbc_), SQL_SUCCESS);
        auto name = reinterpret_cast<SQLCHAR *>(const_cast<char *>(BOOK_ODBC_DATA_SOURCE));
        ASSERT_EQ(odbc_.Connect(dbc_, name, SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
        connected_ = true;
    }

    std::vector<void *> saved_;
    HMODULE loaded_{};
    FILETYPE type_{};
    IMPORTDIALOG dialog_{};
    SQLHENV env_ = nullptr;
    SQLHDBC dbc_ = nullptr;
    bool connected_ = false;
};

TEST_F(Services, TheErrorCheckGoesOnStopsOrHoldsAReportBySqlState) {
    g.odbcEntries[BOOK_ODBC_ERROR] = reinterpret_cast<void *>(FakeError);
    const struct {
        const char *state;
        int32_t goOn;
        uint32_t report; // the pending error after the check
    } cases[] = {
        {"01000", 1, 0},  {"01004", 1, 0},  {"S1001", 0, PL_ERROR_NO_GLOBAL},
        {"22005", 0, 95}, {"21S01", 0, 95}, {"08001", 0, 95},
        {"42000", 0, 95}, {"", 0, 95},
    };
    for (const auto &c : cases) {
        PlClearError();
        g_fakes.state = c.state;
        g_fakes.native = 7;
        g_fakes.message = "the driver says no";
        EXPECT_EQ(HandleSQLError(nullptr, nullptr, nullptr, nullptr, SQL_ERROR), c.goOn) << c.state;
        EXPECT_EQ(PlGetPendingError(), c.report) << c.state;
    }
    // A held report is shown once, under the command's caption, with the
    // driver's number, state and message.
    g_fakes.state = "42000";
    PlSetReportMode(95, 2);
    HandleSQLError(nullptr, nullptr, nullptr, nullptr, SQL_ERROR);
    Box box;
    AnswerBox(&box, IDOK);
    ImportExportHandleError(HWND(), 11401);
    EXPECT_EQ(box.caption, "Export");
    EXPECT_NE(box.text.find("7"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("42000"), std::string::npos) << box.text;
    EXPECT_NE(box.text.find("the driver says no"), std::string::npos) << box.text;
    EXPECT_FALSE(PlIsErrorPending());
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

TEST_F(Services, TheDriversLimitsAreTakenAsThePartsOfTheBookNeedThem) {
    ASSERT_NO_FATAL_FAILURE(Connect(EXCHANGE_KIND_TEXT));
    g.odbcEntries[BOOK_ODBC_GET_INFO] = reinterpret_cast<void *>(FakeGetInfo);
    const struct {
        SQLUSMALLINT type;
        const char *text;
        uint32_t number;
        uint16_t nameLength;
        uint32_t statementLength;
        bool statementAsked;
    } cases[] = {
        {SQL_MAX_COLUMN_NAME_LEN, nullptr, 40, 31, 65536, true},
        {SQL_MAX_COLUMN_NAME_LEN, nullptr, 0, 0, 65536, true},
        {SQL_MAX_COLUMN_NAME_LEN, nullptr, 20, 20, 65536, true},
        {SQL_DRIVER_ODBC_VER, "01.00", 0, 31, 256, false}, // the text driver names 64 characters
    };
    for (const auto &c : cases) {
        g_fakes.infoType = c.type;
        g_fakes.infoText = c.text;
        g_fakes.infoNumber = c.number;
        g_fakes.infoCalls[SQL_MAX_STATEMENT_LEN] = 0;
        PDRIVERTYPEINFO types = nullptr;
        DRIVERINFO info{};
        ASSERT_TRUE(GetDriverTypeInfo(env_, dbc_, -1, &types, &info)) << PlGetPendingError();
        EXPECT_EQ(info.maxColumnNameLength, c.nameLength) << c.number;
        EXPECT_EQ(info.maxStatementLength, c.statementLength) << c.number;
        EXPECT_EQ(g_fakes.infoCalls[SQL_MAX_STATEMENT_LEN] != 0, c.statementAsked);
        EXPECT_TRUE(types);
        CloseDriverTypeInfo(&types);
        EXPECT_EQ(types, nullptr);
    }
}

// A catalogue of the SQL types listed.
std::vector<DRIVERTYPEINFO> Catalogue(const std::vector<int16_t> &sqlTypes) {
    std::vector<DRIVERTYPEINFO> rows(sqlTypes.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].sqlType = sqlTypes[i];
        rows[i].next = i + 1 < rows.size() ? &rows[i + 1] : nullptr;
    }
    return rows;
}

TEST_F(Services, AFieldTakesTheFirstTypeOfItsListThatTheDriverHas) {
    const struct {
        uint32_t fieldType;
        std::vector<int16_t> offered;
        int16_t chosen; // 0: none
    } cases[] = {
        {RS_FIELD_DATETIME, {SQL_CHAR, SQL_VARCHAR, SQL_TIMESTAMP}, SQL_TIMESTAMP},
        {RS_FIELD_DATETIME, {SQL_CHAR, SQL_VARCHAR, SQL_DATE}, SQL_VARCHAR},
        {RS_FIELD_DATETIME, {SQL_DATE, SQL_CHAR}, SQL_CHAR},
        {RS_FIELD_DATETIME, {SQL_DATE}, 0},
        {RS_FIELD_TEXT, {SQL_CHAR, SQL_LONGVARCHAR}, SQL_LONGVARCHAR},
        {RS_FIELD_BOOL, {SQL_CHAR, SQL_NUMERIC, SQL_BIT}, SQL_BIT},
        {99, {SQL_CHAR, SQL_NUMERIC}, SQL_NUMERIC}, // a type without a row takes the last row
    };
    for (const auto &c : cases) {
        std::vector<DRIVERTYPEINFO> rows = Catalogue(c.offered);
        PDRIVERTYPEINFO t = GetSupportedTypeInfo(-1, rows.data(), c.fieldType);
        EXPECT_EQ(t ? t->sqlType : 0, c.chosen) << c.fieldType;
    }
    EXPECT_EQ(GetfCType(RS_FIELD_DATETIME), SQL_C_TIMESTAMP);
    EXPECT_EQ(GetfCType(RS_FIELD_TEXT), SQL_C_CHAR);
    // The text driver has a TIMESTAMP type, the dBASE driver none.
    for (int32_t kind : {EXCHANGE_KIND_TEXT, EXCHANGE_KIND_DBASE}) {
        ASSERT_NO_FATAL_FAILURE(Connect(kind));
        PDRIVERTYPEINFO types = nullptr;
        ASSERT_TRUE(GetDriverTypeInfo(env_, dbc_, -1, &types, nullptr));
        PDRIVERTYPEINFO t = GetSupportedTypeInfo(-1, types, RS_FIELD_DATETIME);
        ASSERT_TRUE(t);
        EXPECT_STREQ(t->localTypeName, kind == EXCHANGE_KIND_TEXT ? "TIMESTAMP" : "CHAR");
        CloseDriverTypeInfo(&types);
        odbc_.Disconnect(dbc_);
        odbc_.FreeConnect(dbc_);
        odbc_.FreeEnv(env_);
        env_ = dbc_ = nullptr;
        connected_ = false;
    }
}

TEST_F(Services, ACharacterColumnsBufferHasRoomForItsEnd) {
    const struct {
        int16_t sqlType;
        int32_t length, buffer;
    } cases[] = {
        {SQL_CHAR, 100, 101},
        {SQL_VARCHAR, 32768, 32769},
        {SQL_LONGVARCHAR, 1000000, 32768},
        {SQL_LONGVARCHAR, 32767, 32768},
        {SQL_INTEGER, 4, 4},
        {SQL_TIMESTAMP, 16, 16},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColumnBufferLength(c.sqlType, c.length), c.buffer) << c.sqlType << " " << c.length;
    // A text table's column is as wide as its longest value.
    ASSERT_TRUE(testkit::WriteFile(data_ + "/wide.csv", "Name,Short\r\n" + std::string(100, 'x') + ",a\r\n"));
    ASSERT_NO_FATAL_FAILURE(Connect(EXCHANGE_KIND_TEXT));
    PODBC_COLUMNDESC columns = nullptr;
    ASSERT_TRUE(GetColumnInfo(env_, dbc_, "wide.csv", -1, &columns)) << PlGetPendingError();
    ASSERT_TRUE(columns && columns->next);
    EXPECT_STREQ(columns->columnName, "Name");
    EXPECT_EQ(columns->columnNumber, 1);
    EXPECT_EQ(columns->precision, 100u);
    EXPECT_EQ(columns->bufferLength, 101);
    EXPECT_EQ(columns->next->columnNumber, 2);
    CloseColumnInfo(&columns);
}

TEST_F(Services, TheFileTypeListsComeFromTheLanguageModule) {
    PFILETYPE import = LoadFileTypeList(-1, TRUE), exportTypes = LoadFileTypeList(-1, FALSE);
    std::vector<int32_t> kinds;
    for (PFILETYPE t = import; t; t = t->next)
        kinds.push_back(t->kind);
    // The groupware database's own type is not offered.
    EXPECT_EQ(kinds, (std::vector<int32_t>{EXCHANGE_KIND_TEXT, EXCHANGE_KIND_DBASE, EXCHANGE_KIND_FOXPRO}));
    ASSERT_TRUE(import);
    EXPECT_TRUE(import->isDefault);
    EXPECT_STREQ(import->pattern, "*.csv;*.txt");
    kinds.clear();
    for (PFILETYPE t = exportTypes; t; t = t->next)
        kinds.push_back(t->kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{EXCHANGE_KIND_TEXT, EXCHANGE_KIND_DBASE, EXCHANGE_KIND_FOXPRO,
                                           EXCHANGE_KIND_TEXT_OEM}));
    CloseFileTypeList(&import);
    CloseFileTypeList(&exportTypes);
    EXPECT_EQ(import, nullptr);
}

// The keys of the private data source in the order they stand in the file.
std::vector<std::string> SourceKeys(const std::string &ini) {
    std::ifstream in(ini);
    std::vector<std::string> keys;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            inside = line == std::string("[") + BOOK_ODBC_DATA_SOURCE + "]";
            continue;
        }
        size_t eq = line.find('=');
        if (inside && eq != std::string::npos)
            keys.push_back(line.substr(0, line.find_last_not_of(' ', eq - 1) + 1) + "=" +
                           line.substr(line.find_first_not_of(' ', eq + 1)));
    }
    return keys;
}

TEST_F(Services, ThePrivateDataSourceNamesTheDriverAndTheFilesDirectory) {
    const std::string ini = testkit::SettingsDir() + "/ODBC.INI";
    const std::string database = "Database=" + data_ + "/";
    const struct {
        int32_t kind;
        int32_t firstLineNames;
        std::vector<std::string> keys;
    } cases[] = {
        {EXCHANGE_KIND_TEXT,
         0,
         {std::string("Driver=") + ODBCTEXT_DRIVER_TEXT, "Description=Almerind Import/ Export Data Source", database,
          "ScanRows=0", "TableType=Comma", "UndefinedTable=GUESS", "ExtraExtensions=csv,txt", "FirstLineNames=0",
          "CacheSize=4", "FileOpenCache=0", "IntlSort=0", "Charset=ANSI", "UseLongQualifiers=1", "UseLongNames=1"}},
        {EXCHANGE_KIND_FOXPRO,
         1,
         {std::string("Driver=") + ODBCTEXT_DRIVER_DBASE, "Description=Almerind Import/ Export Data Source", database,
          "CreateType=FoxPro1", "Locking=RECORD", "LockCompatibility=Fox", "FileOpenCache=0", "CacheSize=4",
          "IntlSort=0", "Charset=ANSI", "UseLongQualifiers=1", "UseLongNames=1"}},
    };
    for (const auto &c : cases) {
        type_.kind = c.kind;
        dialog_.firstLineNamesImport = c.firstLineNames;
        std::snprintf(dialog_.path, sizeof dialog_.path, "%s/table.csv", data_.c_str());
        ASSERT_TRUE(CreateDataSource(&dialog_));
        EXPECT_EQ(SourceKeys(ini), c.keys) << c.kind;
        char entry[64] = "";
        odbc_.GetPrivateProfileString("ODBC Data Sources", BOOK_ODBC_DATA_SOURCE, "", entry, sizeof entry, "ODBC.INI");
        EXPECT_STREQ(entry, c.kind == EXCHANGE_KIND_TEXT ? ODBCTEXT_DRIVER_TEXT : ODBCTEXT_DRIVER_DBASE);
    }
    EXPECT_EQ(DeleteDataSource(&dialog_), 0);
    EXPECT_TRUE(SourceKeys(ini).empty());
}

} // namespace
