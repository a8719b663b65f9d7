// The catalogue result sets: types, tables and columns (engine.h).
#include <string>

#include "outside/odbctext/engine.h"

namespace odbctext {
namespace {

// Widths of the catalogue's own columns.
constexpr uint32_t kNameWidth = 255;
constexpr uint32_t kRemarksWidth = 254;
constexpr uint32_t kSmallintDigits = 5;
constexpr uint32_t kIntegerDigits = 10;
// Bytes of the C forms that SQLColumns' LENGTH reports.
constexpr uint32_t kDateBytes = 6;
constexpr uint32_t kTimestampBytes = 16;
constexpr uint32_t kDoubleBytes = 8;

constexpr int16_t kNullable = 1;     // SQL_NULLABLE
constexpr int16_t kUnsearchable = 0; // SQL_UNSEARCHABLE: no statement has a WHERE

Column Text(const char *name, uint32_t width = kNameWidth) { return {name, kSqlVarchar, width, 0}; }
Column Smallint(const char *name) { return {name, kSqlSmallint, kSmallintDigits, 0}; }
Column Integer(const char *name) { return {name, kSqlInteger, kIntegerDigits, 0}; }

Value Number(int64_t n) { return std::to_string(n); }

struct TypeRow {
    const char *name;
    int16_t type;
    uint32_t precision;
    const char *createParams; // null: none
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool NoCaseLess::operator()(const std::string &a, const std::string &b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

const char *SqlTypeName(int16_t type) {
    switch (type) {
    case kSqlBit:
        return "BIT";
    case kSqlLongVarchar:
        return "LONGVARCHAR";
    case kSqlChar:
        return "CHAR";
    case kSqlNumeric:
        return "NUMERIC";
    case kSqlInteger:
        return "INTEGER";
    case kSqlSmallint:
        return "SMALLINT";
    case kSqlDouble:
        return "DOUBLE";
    case kSqlDate:
        return "DATE";
    case kSqlTimestamp:
        return "TIMESTAMP";
    default:
        return "VARCHAR";
    }
}

ResultSet TypeCatalogue(SourceKind kind) {
    // Ordered by SQL type, as the catalogue's readers expect. Text tables
    // keep any value as text, so their character types are as long as a
    // field of the file may be.
    static const TypeRow kText[] = {
        {"BIT", kSqlBit, 1, nullptr},
        {"LONGVARCHAR", kSqlLongVarchar, 65535, nullptr},
        {"CHAR", kSqlChar, 255, "max length"},
        {"NUMERIC", kSqlNumeric, 20, "precision,scale"},
        {"DOUBLE", kSqlDouble, 15, nullptr},
        {"DATE", kSqlDate, 10, nullptr},
        {"TIMESTAMP", kSqlTimestamp, 19, nullptr},
        {"VARCHAR", kSqlVarchar, 65535, "max length"},
    };
    static const TypeRow kDbase[] = {
        {"BIT", kSqlBit, 1, nullptr},
        {"CHAR", kSqlChar, 254, "length"},
        {"NUMERIC", kSqlNumeric, 20, "precision,scale"},
        {"DATE", kSqlDate, 10, nullptr},
    };
    ResultSet rs;
    rs.columns = {
        Text("TYPE_NAME"),       Smallint("DATA_TYPE"),          Integer("PRECISION"),     Text("LITERAL_PREFIX"),
        Text("LITERAL_SUFFIX"),  Text("CREATE_PARAMS"),          Smallint("NULLABLE"),     Smallint("CASE_SENSITIVE"),
        Smallint("SEARCHABLE"),  Smallint("UNSIGNED_ATTRIBUTE"), Smallint("MONEY"),        Smallint("AUTO_INCREMENT"),
        Text("LOCAL_TYPE_NAME"), Smallint("MINIMUM_SCALE"),      Smallint("MAXIMUM_SCALE")};
    auto add = [&](const TypeRow &t) {
        const bool character = t.type == kSqlChar || t.type == kSqlVarchar || t.type == kSqlLongVarchar;
        const bool quoted = character || t.type == kSqlDate || t.type == kSqlTimestamp;
        const bool numeric = t.type == kSqlNumeric || t.type == kSqlDouble;
        rs.rows.push_back({std::string(t.name), Number(t.type), Number(t.precision), quoted ? Value("'") : Value(),
                           quoted ? Value("'") : Value(), t.createParams ? Value(t.createParams) : Value(),
                           Number(kNullable), Number(character ? 1 : 0), Number(kUnsearchable),
                           numeric ? Number(0) : Value(), Number(0), numeric ? Number(0) : Value(), std::string(t.name),
                           t.type == kSqlNumeric ? Number(0) : Value(),
                           t.type == kSqlNumeric ? Number(t.precision) : Value()});
    };
    if (kind == SourceKind::kText)
        for (const TypeRow &t : kText)
            add(t);
    else
        for (const TypeRow &t : kDbase)
            add(t);
    return rs;
}

ResultSet TablesResult(const std::vector<std::string> &names) {
    ResultSet rs;
    rs.columns = {Text("TABLE_QUALIFIER"), Text("TABLE_OWNER"), Text("TABLE_NAME"), Text("TABLE_TYPE"),
                  Text("REMARKS", kRemarksWidth)};
    for (const std::string &name : names)
        rs.rows.push_back({Value(), Value(), name, std::string("TABLE"), Value()});
    return rs;
}

ResultSet ColumnsResult(const std::string &table, const std::vector<Column> &columns) {
    ResultSet rs;
    rs.columns = {Text("TABLE_QUALIFIER"), Text("TABLE_OWNER"), Text("TABLE_NAME"),   Text("COLUMN_NAME"),
                  Smallint("DATA_TYPE"),   Text("TYPE_NAME"),   Integer("PRECISION"), Integer("LENGTH"),
                  Smallint("SCALE"),       Smallint("RADIX"),   Smallint("NULLABLE"), Text("REMARKS", kRemarksWidth)};
    for (const Column &c : columns) {
        const bool numeric = c.type == kSqlNumeric || c.type == kSqlDouble;
        uint32_t length = c.precision;
        if (c.type == kSqlNumeric)
            length = c.precision + 2; // sign and point
        else if (c.type == kSqlDate)
            length = kDateBytes;
        else if (c.type == kSqlTimestamp)
            length = kTimestampBytes;
        else if (c.type == kSqlDouble)
            length = kDoubleBytes;
        rs.rows.push_back({Value(), Value(), table, c.name, Number(c.type), std::string(SqlTypeName(c.type)),
                           Number(c.precision), Number(length), numeric ? Number(c.scale) : Value(),
                           numeric ? Number(10) : Value(), Number(kNullable), Value()});
    }
    return rs;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern.empty())
        return true;
    // Iterative match with one point to come back to after the last "%".
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '_' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '%') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

} // namespace odbctext
