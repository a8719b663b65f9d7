// The file driver's engine: data sources whose tables are files in one
// directory, the statements the driver takes, and the result sets it
// answers with.
//
// No ODBC and no platform type appears here. The ODBC entry points
// (api_*.cpp) include the driver manager's headers and the engine's sources
// the platform's; the two sets of declarations cannot meet in one source
// file (both declare BOOL, HWND and their kin, differently).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace odbctext {

// SQL data types (ODBC 2 codes; the entry points check them against the
// driver manager's).
enum SqlType : int16_t {
    kSqlBit = -7,
    kSqlLongVarchar = -1,
    kSqlChar = 1,
    kSqlNumeric = 2,
    kSqlInteger = 4,
    kSqlSmallint = 5,
    kSqlDouble = 8,
    kSqlDate = 9,
    kSqlTimestamp = 11,
    kSqlVarchar = 12,
};

// A diagnostic: an ODBC 2 SQLSTATE and its text.
struct Diag {
    std::string state;
    std::string message;
};
using Diags = std::vector<Diag>;

// Done, done with warnings (in the diagnostics), or failed (the
// diagnostics say why).
enum class Result { kOk, kInfo, kError };

// A value in its canonical text (values.h); none is NULL.
using Value = std::optional<std::string>;
using Row = std::vector<Value>;

struct Column {
    std::string name;
    int16_t type = kSqlVarchar;
    uint32_t precision = 0; // characters of a character type, digits of a number
    int16_t scale = 0;
};

struct ResultSet {
    std::vector<Column> columns;
    std::vector<Row> rows;
};

// ---- Limits -----------------------------------------------------------------

// Longest statement text the driver parses (SQL_MAX_STATEMENT_LEN).
constexpr uint32_t kMaxStatementLength = 65536;
// Longest column name (SQL_MAX_COLUMN_NAME_LEN): dBASE field names have 10
// bytes; a text table's names are only bounded to keep them printable.
constexpr uint16_t kMaxTextColumnName = 64;
constexpr uint16_t kMaxDbaseColumnName = 10;
// A table file larger than this is not read, nor one of more values.
constexpr uint64_t kMaxTableFileBytes = 256u << 20;
constexpr uint64_t kMaxTableValues = 16u << 20;

// ---- Statements -------------------------------------------------------------

struct ColumnDefinition {
    std::string name;
    std::string typeName;
    std::vector<uint32_t> parameters; // the numbers in parentheses after the type
};

struct Statement {
    enum class Kind { kSelect, kCreate, kInsert } kind = Kind::kSelect;
    std::string table;
    std::vector<ColumnDefinition> columns; // create table
    uint16_t markers = 0;                  // insert: the "?" in the value list
};

// The statements the driver takes, and nothing else (SQLSTATE 37000):
//   select * from `t`
//   create table `t` ( `c` TYPE [( n [, n] )] , ... )
//   insert into `t` values ( ? , ... )
// Keywords in any case, blanks (spaces, tabs, line breaks) between words.
// A name is between backquotes, a backquote inside it doubled; it is never
// read as anything but one name.
bool ParseStatement(std::string_view text, Statement *out, Diag *diag);

// ---- Data sources -----------------------------------------------------------

enum class SourceKind { kText, kDbase };

// A data source's keys and values (include/odbctext/odbctext.h); keys are
// matched without regard to case.
struct NoCaseLess {
    bool operator()(const std::string &a, const std::string &b) const;
};
using Attributes = std::map<std::string, std::string, NoCaseLess>;

// The type catalogue of a kind of source (SQLGetTypeInfo's result set).
ResultSet TypeCatalogue(SourceKind kind);

// Rows appended to a table: written to a temporary file in the table's
// directory and renamed into place by Finish, so that the table's own name
// never holds half a file.
class TableWriter {
  public:
    virtual ~TableWriter() = default;
    virtual const std::vector<Column> &Columns() const = 0;
    // One row, one value per column, each in the canonical text of the
    // parameter's SQL type; a value the column cannot hold fails the row
    // (22005, 22003), one it holds cut short is a warning (01004).
    virtual Result Append(const Row &row, Diags *diags) = 0;
    // Puts the rows in place; false (with the reason) when that fails. A
    // writer that is destroyed unfinished leaves the table as it was.
    virtual bool Finish(Diag *diag) = 0;
};

class DataSource {
  public:
    virtual ~DataSource() = default;
    // The source that the attributes describe; none (with the reason, SQLSTATE
    // 08001) when the kind or directory is not usable.
    static std::unique_ptr<DataSource> Open(const Attributes &attributes, Diag *diag);

    virtual SourceKind Kind() const = 0;
    // The table files of the directory, by name.
    virtual bool ListTables(std::vector<std::string> *names, Diag *diag) = 0;
    // A table's columns and rows.
    virtual bool ReadTable(const std::string &table, ResultSet *out, Diag *diag) = 0;
    virtual Result CreateTable(const Statement &create, Diags *diags) = 0;
    virtual std::unique_ptr<TableWriter> OpenWriter(const std::string &table, Diag *diag) = 0;
};

// ---- Catalogue result sets ----------------------------------------------------

// The name of an SQL type as the catalogue writes it ("VARCHAR").
const char *SqlTypeName(int16_t type);

// SQLTables: TABLE_QUALIFIER, TABLE_OWNER, TABLE_NAME, TABLE_TYPE, REMARKS.
ResultSet TablesResult(const std::vector<std::string> &names);
// SQLColumns: the twelve columns of ODBC 2, one row per column of the table.
ResultSet ColumnsResult(const std::string &table, const std::vector<Column> &columns);
// Whether name matches an ODBC search pattern ("%" any run, "_" any one
// character), without regard to case; an empty or absent pattern matches all.
bool MatchesPattern(std::string_view name, std::string_view pattern);

} // namespace odbctext
