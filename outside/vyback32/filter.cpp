// Filters: the lines put in force on a book, and the condition they make on
// a table's records in the walks, positions and counts. Every value and
// number of a line reaches SQLite as a bound parameter; the statement's text
// holds only the shape of the lines (placeholders, and/or, not).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "outside/vyback32/store.h"
#include "vyiso32/vyiso32.h"

using namespace vyback;

namespace {

constexpr uint8_t kLastTest = RS_TEST_NOT_ENDS;
constexpr int kSlotsPerLine = 5;
// The test function's own flag: the operand is a text (a line on any
// field), so only text fields can pass.
constexpr int64_t kOperandText = 0x10000;

// The positive test a test is, or negates.
uint8_t BaseTest(uint8_t test) {
    switch (test) {
    case RS_TEST_NOT_EQUAL:
        return RS_TEST_EQUAL;
    case RS_TEST_NOT_LESS:
        return RS_TEST_LESS;
    case RS_TEST_NOT_GREATER:
        return RS_TEST_GREATER;
    case RS_TEST_NOT_CONTAINS:
        return RS_TEST_CONTAINS;
    case RS_TEST_NOT_STARTS:
        return RS_TEST_STARTS;
    case RS_TEST_NOT_ENDS:
        return RS_TEST_ENDS;
    default:
        return test;
    }
}

bool IsTextType(uint32_t base) { return base == RS_FIELD_TEXT || base == RS_FIELD_RICHTEXT; }

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(const char *text, size_t size) {
    std::string s(text, strnlen(text, size));
    std::transform(s.begin(), s.end(), s.begin(), Fold);
    return s;
}

int Sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// The order of two fixed-size values of a type; dates part by part.
int CompareFixed(uint32_t base, const uint8_t *a, const uint8_t *b, bool dateOnly) {
    switch (base) {
    case RS_FIELD_BYTE:
        return Sign(int64_t{a[0]} - b[0]);
    case RS_FIELD_WORD: {
        int16_t x, y;
        std::memcpy(&x, a, 2);
        std::memcpy(&y, b, 2);
        return Sign(int64_t{x} - y);
    }
    case RS_FIELD_DWORD: {
        int32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return Sign(int64_t{x} - y);
    }
    case RS_FIELD_BOOL: {
        uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return Sign(int64_t{x != 0} - int64_t{y != 0});
    }
    case RS_FIELD_DATETIME: {
        uint16_t ya, yb;
        std::memcpy(&ya, a, 2);
        std::memcpy(&yb, b, 2);
        if (ya != yb)
            return Sign(int64_t{ya} - yb);
        size_t parts = dateOnly ? 4 : 8; // month, day, then hour to hundredths
        for (size_t i = 2; i < parts; ++i)
            if (a[i] != b[i])
                return Sign(int64_t{a[i]} - b[i]);
        return 0;
    }
    default: { // colours and ids: their bytes as a little-endian number
        size_t n = FixedSize(base);
        for (size_t i = n; i-- > 0;)
            if (a[i] != b[i])
                return Sign(int64_t{a[i]} - b[i]);
        return 0;
    }
    }
}

bool OrderHolds(uint8_t test, int order) {
    return test == RS_TEST_EQUAL ? order == 0 : test == RS_TEST_LESS ? order < 0 : order > 0;
}

bool TextHolds(uint8_t test, const std::string &item, const std::string &operand) {
    switch (test) {
    case RS_TEST_CONTAINS:
        return item.find(operand) != std::string::npos;
    case RS_TEST_STARTS:
        return item.compare(0, operand.size(), operand) == 0;
    case RS_TEST_ENDS:
        return item.size() >= operand.size() &&
               item.compare(item.size() - operand.size(), operand.size(), operand) == 0;
    default:
        return OrderHolds(test, item.compare(operand));
    }
}

// Whether some item of a value passes a positive test.
bool AnyItemHolds(uint32_t type, uint8_t test, uint32_t flags, const uint8_t *value, size_t size,
                  const uint8_t *operand, size_t operandSize) {
    uint32_t base = type & 0xff;
    bool list = (type & RS_FIELD_LIST) != 0;
    if (IsTextType(base)) {
        std::string want = Folded(reinterpret_cast<const char *>(operand), operandSize);
        size_t at = 0;
        do {
            const char *item = reinterpret_cast<const char *>(value + at);
            size_t length = strnlen(item, size - at);
            if (list && length == 0)
                return false; // the empty item ends a list
            if (TextHolds(test, Folded(item, length), want))
                return true;
            at += length + 1;
        } while (list && at < size);
        return false;
    }
    if ((flags & kOperandText) || test > RS_TEST_GREATER)
        return false; // a text test, or a text, against a number or a date
    size_t fixed = FixedSize(base);
    if (fixed == 0 || operandSize < fixed)
        return false;
    for (size_t at = 0; at + fixed <= size; at += fixed) {
        if (OrderHolds(test, CompareFixed(base, value + at, operand, (flags & RS_FILTER_DATE_ONLY) != 0)))
            return true;
        if (!list)
            break;
    }
    return false;
}

// rs_filter_test(value, test, type, flags, operand): whether a stored value
// (null: none) passes a line's test.
void FilterTest(sqlite3_context *context, int, sqlite3_value **args) {
    auto test = static_cast<uint8_t>(sqlite3_value_int(args[1]));
    uint8_t base = BaseTest(test);
    bool negated = base != test;
    const auto *value = static_cast<const uint8_t *>(sqlite3_value_blob(args[0]));
    size_t size = static_cast<size_t>(sqlite3_value_bytes(args[0]));
    const auto *operand = static_cast<const uint8_t *>(sqlite3_value_blob(args[4]));
    size_t operandSize = static_cast<size_t>(sqlite3_value_bytes(args[4]));
    bool holds = value && operand &&
                 AnyItemHolds(static_cast<uint32_t>(sqlite3_value_int64(args[2])), base,
                              static_cast<uint32_t>(sqlite3_value_int64(args[3])), value, size, operand, operandSize);
    sqlite3_result_int(context, holds != negated ? 1 : 0);
}

bool Bad(const char *what) {
    PlReportError(RS_ERROR_BAD_ARGUMENT, what);
    return false;
}

int64_t TableIdByName(MEMFILE *file, const char *name) {
    sqlite3_stmt *st = Statement(file, "SELECT id FROM rs_tables WHERE name = ?");
    if (!st)
        return -1;
    sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st);
    int64_t id = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Fail(file->db, rc), -1;
    return id;
}

// The field's type word; 0 when the table has no such field, -1 on an error.
int64_t FieldTypeOf(MEMFILE *file, int64_t table, int32_t field) {
    sqlite3_stmt *st = Statement(file, "SELECT type FROM rs_fields WHERE table_id = ? AND number = ?");
    if (!st)
        return -1;
    sqlite3_bind_int64(st, 1, table);
    sqlite3_bind_int64(st, 2, field);
    int rc = sqlite3_step(st);
    int64_t type = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Fail(file->db, rc), -1;
    return type;
}

// Checks a line and copies it; false with the error left.
bool TakeLine(MEMFILE *file, const RSFILTERLINE &in, const char *section, FilterLine *out) {
    if (in.test > kLastTest)
        return Bad("filter test");
    if (in.connective > RS_FILTER_OR)
        return Bad("filter connective");
    out->table = TableIdByName(file, section);
    if (out->table < 0)
        return false;
    if (out->table == 0)
        return Bad("filter section");
    out->field = in.field;
    out->test = in.test;
    out->connective = in.connective;
    out->flags = in.flags;
    if (in.field == RS_FILTER_ANY_FIELD) {
        out->type = RS_FIELD_TEXT;
    } else {
        int64_t type = in.field >= 0 ? FieldTypeOf(file, out->table, in.field) : 0;
        if (type < 0)
            return false;
        if (type == 0)
            return Bad("filter field");
        out->type = static_cast<uint32_t>(type);
    }
    if (!in.value)
        return true;
    uint32_t base = out->type & 0xff;
    const auto *bytes = static_cast<const uint8_t *>(in.value);
    size_t size = IsTextType(base) ? strlen(static_cast<const char *>(in.value)) + 1 : FixedSize(base);
    if (size == 0)
        return true; // pictures and the like: no value to test against
    out->value.assign(bytes, bytes + size);
    out->hasValue = true;
    return true;
}

bool ReadyFunction(MEMFILE *file) {
    if (file->filterFunction)
        return true;
    int rc = sqlite3_create_function_v2(file->db, "rs_filter_test", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        FilterTest, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return Fail(file->db, rc);
    file->filterFunction = true;
    return true;
}

} // namespace

std::string vyback::FilterSql(MEMTABLE *table, int first) {
    std::string sql;
    const FilterLine *before = nullptr;
    int slot = first;
    for (const FilterLine &line : table->file->filter) {
        if (line.table != table->id)
            continue;
        sql += !before ? " AND (" : before->connective == RS_FILTER_OR ? " OR " : " AND ";
        before = &line;
        auto n = [&](int k) { return "?" + std::to_string(slot + k); };
        if (!line.hasValue)
            sql += "1";
        else if (line.field == RS_FILTER_ANY_FIELD)
            sql += std::string(BaseTest(line.test) != line.test ? "NOT " : "") +
                   "EXISTS (SELECT 1 FROM rs_values x JOIN rs_fields d ON d.table_id = r.table_id AND d.number ="
                   " x.field WHERE x.record_id = r.id AND rs_filter_test(x.value, " +
                   n(1) + ", d.type, " + n(3) + ", " + n(4) + "))";
        else
            sql += "rs_filter_test((SELECT value FROM rs_values WHERE record_id = r.id AND field = " + n(0) + "), " +
                   n(1) + ", " + n(2) + ", " + n(3) + ", " + n(4) + ")";
        slot += kSlotsPerLine;
    }
    return before ? sql + ")" : sql;
}

bool vyback::BindFilter(sqlite3_stmt *statement, MEMTABLE *table, int first) {
    int slot = first;
    for (const FilterLine &line : table->file->filter) {
        if (line.table != table->id)
            continue;
        bool any = line.field == RS_FILTER_ANY_FIELD;
        int64_t flags = line.flags | (any ? kOperandText : 0);
        uint8_t test = any ? BaseTest(line.test) : line.test;
        if (line.hasValue && (sqlite3_bind_int64(statement, slot, line.field) != SQLITE_OK ||
                              sqlite3_bind_int(statement, slot + 1, test) != SQLITE_OK ||
                              sqlite3_bind_int64(statement, slot + 2, line.type) != SQLITE_OK ||
                              sqlite3_bind_int64(statement, slot + 3, flags) != SQLITE_OK ||
                              sqlite3_bind_blob(statement, slot + 4, line.value.data(),
                                                static_cast<int>(line.value.size()), SQLITE_TRANSIENT) != SQLITE_OK))
            return Fail(table->file->db, SQLITE_RANGE);
        slot += kSlotsPerLine;
    }
    return true;
}

BOOL RsSetFilter(HWND, MEMFILE *file, const RSFILTER *filter) {
    if (!file)
        return Bad("file");
    std::vector<FilterLine> lines;
    if (filter && filter->count) {
        if (!filter->lines || !filter->sections)
            return Bad("filter");
        if (!ReadyFunction(file))
            return FALSE;
        const char *section = filter->sections;
        for (uint32_t k = 0; k < filter->count; ++k) {
            if (!*section)
                return Bad("filter sections");
            FilterLine line;
            if (!TakeLine(file, filter->lines[k], section, &line))
                return FALSE;
            lines.push_back(std::move(line));
            section += strlen(section) + 1;
        }
    }
    file->filter = std::move(lines);
    // Walks made under the former filter start afresh with the new one.
    for (auto &t : file->tables) {
        sqlite3_finalize(t->walk);
        t->walk = nullptr;
    }
    StopWalks(file);
    return TRUE;
}

BOOL RsClearFilter(MEMFILE *file) { return RsSetFilter(HWND{}, file, nullptr); }

BOOL RsIsFiltered(MEMTABLE *table) {
    if (!table || table == RS_FAILED_TABLE)
        return FALSE;
    const auto &lines = table->file->filter;
    return std::any_of(lines.begin(), lines.end(), [&](const FilterLine &l) { return l.table == table->id; });
}

int32_t RsIsRecordSkipped(MEMREC *record) {
    if (!record || record == RS_FAILED_RECORD)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), -1;
    if (!record->id)
        return 1; // never written, or deleted
    MEMTABLE *table = record->table;
    std::string sql = "SELECT count(*) FROM rs_records r WHERE r.id = ?1 AND r.table_id = ?2" + FilterSql(table, 3);
    sqlite3_stmt *st = Statement(table->file, sql.c_str());
    if (!st)
        return -1;
    sqlite3_bind_int64(st, 1, record->id);
    sqlite3_bind_int64(st, 2, table->id);
    if (!BindFilter(st, table, 3))
        return -1;
    int rc = sqlite3_step(st);
    int64_t kept = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        return Fail(table->file->db, rc), -1;
    return kept ? 0 : 1;
}
