// Opening a server table: its columns and their fields, its key, record IDs,
// and rows to and from record buffers.
#include <bit>
#include <cstring>
#include <new>

#include "dbodbc.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/path.h"
#include "zvsqry01/xapi.h"

namespace dbo {

namespace {

constexpr int32_t kNumberWidth = 20;
constexpr int32_t kMaxDecimals = 15;
constexpr uint32_t kHundredthsPerDay = EXPR_DAY_TICKS;

// The field a server column becomes (dbodbc.h lists the mapping).
Column MapColumn(const Login &login, const ColumnInfo &c) {
    Column col;
    col.name = c.name;
    col.quoted = QuoteIdentifier(login, c.name);
    switch (c.sqlType) {
    case kSqlChar:
    case kSqlVarchar:
    case kSqlWChar:
    case kSqlWVarchar:
        if (c.size >= 1 && c.size <= static_cast<uint64_t>(kMaxTextWidth)) {
            col.width = static_cast<int32_t>(c.size);
            return col;
        }
        col.type = kFieldMemo;
        return col;
    case kSqlLongVarchar:
    case kSqlWLongVarchar:
        col.type = kFieldMemo;
        return col;
    case kSqlNumeric:
    case kSqlDecimal:
        col.type = kFieldNumber, col.kind = ValueKind::Number, col.width = kNumberWidth;
        return col;
    case kSqlInteger:
    case kSqlSmallint:
    case kSqlTinyint:
    case kSqlBigint:
        col.type = kFieldNumber, col.kind = ValueKind::Number, col.width = kNumberWidth;
        return col;
    case kSqlFloat:
    case kSqlReal:
    case kSqlDouble:
        col.type = kFieldNumber, col.kind = ValueKind::Number, col.width = kNumberWidth;
        return col;
    case kSqlDate:
    case kSqlTypeDate:
        col.type = kFieldDate, col.kind = ValueKind::Date;
        return col;
    case kSqlTime:
    case kSqlTypeTime:
        col.type = kFieldTime, col.kind = ValueKind::Time;
        return col;
    case kSqlBit:
        col.type = kFieldBool, col.kind = ValueKind::Bool;
        return col;
    default:
        break;
    }
    // Shown as text, never written.
    col.width =
        c.size >= 1 && c.size < static_cast<uint64_t>(kMaxTextWidth) ? static_cast<int32_t>(c.size) : kMaxTextWidth;
    col.writable = false;
    return col;
}

int32_t Decimals(const ColumnInfo &c) {
    switch (c.sqlType) {
    case kSqlNumeric:
    case kSqlDecimal:
        return c.decimals < 0 ? -1 : c.decimals > kMaxDecimals ? kMaxDecimals : c.decimals;
    case kSqlInteger:
    case kSqlSmallint:
    case kSqlTinyint:
    case kSqlBigint:
        return 0;
    default:
        return -1;
    }
}

// The table name of a path: "schema.table" (a point outside double quotes
// parts them), each part without its own quotes.
void SplitPath(const std::string &path, std::string *schema, std::string *table) {
    bool inQuotes = false;
    size_t point = std::string::npos;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '"')
            inQuotes = !inQuotes;
        else if (path[i] == '.' && !inQuotes) {
            point = i;
            break;
        }
    }
    auto unquote = [](std::string s) {
        if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
            std::string out;
            for (size_t i = 1; i + 1 < s.size(); ++i) {
                out += s[i];
                if (s[i] == '"' && s[i + 1] == '"')
                    ++i;
            }
            return out;
        }
        return s;
    };
    if (point == std::string::npos) {
        schema->clear();
        *table = unquote(path);
    } else {
        *schema = unquote(path.substr(0, point));
        *table = unquote(path.substr(point + 1));
    }
}

// The bytes that tell key tuples apart.
std::string KeyText(const std::vector<Value> &key) {
    std::string s;
    for (const Value &v : key) {
        if (v.null) {
            s += "N|";
            continue;
        }
        switch (v.kind) {
        case ValueKind::Text:
            s += "T" + std::to_string(v.text.size()) + ":" + v.text;
            break;
        case ValueKind::Number: {
            uint8_t raw[8];
            kst::StoreLE64(raw, std::bit_cast<uint64_t>(v.number == 0 ? 0.0 : v.number)); // -0 is 0
            s += 'D';
            s.append(reinterpret_cast<const char *>(raw), sizeof raw);
            break;
        }
        case ValueKind::Date:
            s += "A" + std::to_string(v.year) + "-" + std::to_string(v.month) + "-" + std::to_string(v.day);
            break;
        case ValueKind::Time:
            s += "M" + std::to_string(v.hundredths);
            break;
        case ValueKind::Bool:
            s += v.flag ? "B1" : "B0";
            break;
        }
        s += "|";
    }
    return s;
}

} // namespace

std::string QuoteIdentifier(const Login &login, const std::string &name) {
    const std::string q = login.quote.empty() || login.quote == " " ? "\"" : login.quote;
    std::string out = q;
    for (char c : name) {
        out += c;
        if (q.size() == 1 && c == q[0])
            out += c;
    }
    return out + q;
}

std::string ToServerText(const char *ansi) { return KstAnsiToUtf8(ansi ? ansi : ""); }

std::string FromServerText(const std::string &utf8) {
    std::string ansi;
    return KstUtf8ToAnsi(utf8, &ansi) ? ansi : utf8;
}

int32_t ReadStatus(int32_t linkStatus) { return linkStatus == kLinkLost ? kDbReadFailed : kOdbcRefused; }
int32_t WriteStatus(int32_t linkStatus) { return linkStatus == kLinkLost ? kDbWriteFailed : kOdbcRefused; }

void DescribeColumns(Login *login, const std::vector<ColumnInfo> &infos, OdbcTable *t) {
    for (size_t i = 0; i < infos.size(); ++i) {
        Column col = MapColumn(*login, infos[i]);
        col.nullable = infos[i].nullable;
        const int32_t decimals = Decimals(infos[i]);
        if (col.type == kFieldNumber && decimals >= 0)
            col.scale = static_cast<int16_t>(decimals);
        FieldDescriptor d{};
        std::strncpy(d.name, FromServerText(infos[i].name).c_str(), kFieldNameChars);
        d.type = col.type;
        d.width = col.type == kFieldText || col.type == kFieldNumber ? col.width : 0;
        d.decimals = col.type == kFieldNumber ? decimals : -1;
        d.column = d.fieldIndex = static_cast<int32_t>(i);
        t->fields.push_back(d);
        if (!t->selectList.empty())
            t->selectList += ", ";
        t->selectList += col.quoted;
        t->columns.push_back(std::move(col));
    }
    t->head.fieldCount = static_cast<uint32_t>(t->fields.size());
    t->head.fields = t->fields.data();
}

int32_t OpenOdbcTable(Login *login, const char *path, OdbcTable **out) {
    *out = nullptr;
    if (!login || !login->conn || !path || !*path)
        return kDbSyntax;
    std::string schema, name;
    SplitPath(path, &schema, &name);
    if (name.empty())
        return kDbSyntax;
    auto *t = new (std::nothrow) OdbcTable;
    if (!t)
        return kDbNoMemory;
    t->login = login;
    t->from = (schema.empty() ? std::string() : QuoteIdentifier(*login, schema) + ".") + QuoteIdentifier(*login, name);
    // The columns as a result describes them: the server's own order.
    Stmt *probe = nullptr;
    int32_t r = PrepareOwn(login->conn, "SELECT * FROM " + t->from + " WHERE 1=0", &probe);
    std::vector<ColumnInfo> infos;
    if (r == 0)
        r = Execute(probe, {});
    if (r == 0)
        r = Describe(probe, &infos);
    FreeStatement(probe);
    if (r != 0 || infos.empty()) {
        delete t;
        return r == kLinkLost ? static_cast<int32_t>(kDbReadFailed) : static_cast<int32_t>(kDbOpenUnusual);
    }
    DescribeColumns(login, infos, t);
    std::vector<std::string> keyNames;
    PrimaryKey(login->conn, schema, name, &keyNames);
    for (const std::string &k : keyNames)
        for (size_t i = 0; i < t->columns.size(); ++i)
            if (t->columns[i].name == k)
                t->key.push_back(static_cast<int>(i));
    if (t->key.size() != keyNames.size())
        t->key.clear();
    // Without a primary key, a unique index of not-null columns names rows
    // as well.
    std::vector<std::vector<std::string>> uniques;
    if (t->key.empty() && UniqueIndexes(login->conn, schema, name, &uniques) == 0)
        for (const auto &index : uniques) {
            std::vector<int> columns;
            for (const std::string &k : index)
                for (size_t i = 0; i < t->columns.size(); ++i)
                    if (t->columns[i].name == k && !t->columns[i].nullable && t->columns[i].writable)
                        columns.push_back(static_cast<int>(i));
            if (!columns.empty() && columns.size() == index.size()) {
                t->key = columns;
                break;
            }
        }
    if (t->key.empty())
        t->readOnly = true;
    t->head.recordIdSize = kRecordIdSize;
    t->head.recordSize = DataBuffRecSize(&t->head);
    std::strncpy(t->head.tableName, path, kTableNameSize - 1);
    *out = t;
    return 0;
}

void FreeOdbcTable(OdbcTable *t) {
    if (!t)
        return;
    FreeStatement(t->cursor);
    delete t;
}

int32_t FetchRow(OdbcTable &t, Stmt *stmt, std::vector<Value> *row) {
    row->resize(t.columns.size());
    for (size_t i = 0; i < t.columns.size(); ++i) {
        if (int32_t r = GetColumn(stmt, static_cast<int>(i), t.columns[i].kind, &(*row)[i]))
            return r;
        (*row)[i].scale = t.columns[i].scale;
    }
    return 0;
}

std::string ShownText(const OdbcTable &t, size_t column, const Value &v) {
    if (v.null)
        return std::string();
    std::string text = FromServerText(v.text);
    const auto width = static_cast<size_t>(t.fields[column].width);
    if (text.size() > width)
        text.resize(width);
    return text;
}

int32_t RowToBuffer(OdbcTable &t, const std::vector<Value> &row, uint32_t recordId, uint32_t room, void *buffer) {
    if (room < t.head.recordSize)
        return kDbNotAvailable;
    DataBuffInit(static_cast<int32_t>(t.fields.size()), kRecordIdSize, buffer);
    for (size_t i = 0; i < t.columns.size() && i < row.size(); ++i) {
        const Value &v = row[i];
        const FieldDescriptor *f = &t.fields[i];
        if (v.null)
            continue;
        uint8_t raw[8] = {};
        switch (t.columns[i].kind) {
        case ValueKind::Text: {
            if (t.columns[i].type == kFieldMemo) {
                if (v.text.empty())
                    continue;
                const uint64_t cell = (static_cast<uint64_t>(recordId) << 16) | i;
                auto slot = recordId != 0 ? t.memoOfCell.find(cell) : t.memoOfCell.end();
                uint32_t reference = 0;
                if (slot != t.memoOfCell.end()) {
                    reference = slot->second;
                    t.memos[reference - 1] = v.text;
                } else {
                    t.memos.push_back(v.text);
                    reference = static_cast<uint32_t>(t.memos.size());
                    if (recordId != 0)
                        t.memoOfCell.emplace(cell, reference);
                }
                kst::StoreLE32(raw, reference);
                break;
            }
            const std::string text = ShownText(t, i, v);
            if (!text.empty())
                DataBuffSetValue(f, buffer, room, text.c_str());
            continue;
        }
        case ValueKind::Number:
            kst::StoreLE64(raw, std::bit_cast<uint64_t>(v.number));
            break;
        case ValueKind::Date:
            kst::StoreLE32(raw, toDate(static_cast<uint32_t>(v.year), static_cast<uint32_t>(v.month),
                                       static_cast<uint32_t>(v.day)));
            break;
        case ValueKind::Time:
            kst::StoreLE32(raw, v.hundredths % kHundredthsPerDay);
            break;
        case ValueKind::Bool:
            kst::StoreLE16(raw, v.flag ? 1 : 0);
            break;
        }
        DataBuffSetValue(f, buffer, room, raw);
    }
    kst::StoreLE32(RecordBufferRecordId(buffer, t.head.fieldCount), recordId);
    return 0;
}

void BufferToRow(const OdbcTable &t, const void *buffer, std::vector<Value> *row) {
    row->assign(t.columns.size(), Value{});
    for (size_t i = 0; i < t.columns.size(); ++i) {
        Value &v = (*row)[i];
        v.kind = t.columns[i].kind;
        v.scale = t.columns[i].scale;
        const auto *p = static_cast<const uint8_t *>(DataBuffGetValuePtr(&t.fields[i], buffer));
        if (!p)
            continue;
        v.null = false;
        switch (v.kind) {
        case ValueKind::Text:
            if (t.columns[i].type == kFieldMemo) {
                const uint32_t reference = kst::LoadLE32(p);
                v.null = reference == 0 || reference > t.memos.size();
                if (!v.null)
                    v.text = t.memos[reference - 1];
                v.null = v.null || v.text.empty();
                break;
            }
            v.text = ToServerText(reinterpret_cast<const char *>(p));
            v.null = v.text.empty();
            break;
        case ValueKind::Number:
            v.number = std::bit_cast<double>(kst::LoadLE64(p));
            break;
        case ValueKind::Date: {
            uint32_t y = 0, m = 0, d = 0;
            const uint32_t day = kst::LoadLE32(p);
            if (day == EXPR_BLANK_DATE || convDate(day, &y, &m, &d) != 0) {
                v.null = true;
                break;
            }
            v.year = static_cast<int32_t>(y), v.month = static_cast<int32_t>(m), v.day = static_cast<int32_t>(d);
            break;
        }
        case ValueKind::Time:
            v.hundredths = kst::LoadLE32(p) % kHundredthsPerDay;
            // Whole seconds reach the server: the hundredths stay here.
            v.hundredths -= v.hundredths % 100;
            break;
        case ValueKind::Bool:
            v.flag = kst::LoadLE16(p) != 0;
            break;
        }
    }
}

uint32_t IdOfRow(OdbcTable &t, const std::vector<Value> &row) {
    std::vector<Value> key;
    for (int k : t.key)
        key.push_back(row[static_cast<size_t>(k)]);
    const std::string text = KeyText(key);
    auto it = t.idOfKey.find(text);
    if (it != t.idOfKey.end())
        return it->second;
    t.keyOfId.push_back(std::move(key));
    const uint32_t id = static_cast<uint32_t>(t.keyOfId.size());
    t.idOfKey.emplace(text, id);
    return id;
}

void RekeyId(OdbcTable &t, uint32_t id, const std::vector<Value> &row) {
    if (id < 1 || id > t.keyOfId.size())
        return;
    std::vector<Value> key;
    for (int k : t.key)
        key.push_back(row[static_cast<size_t>(k)]);
    const std::string before = KeyText(t.keyOfId[id - 1]), after = KeyText(key);
    if (before == after)
        return;
    t.idOfKey.erase(before);
    t.idOfKey[after] = id;
    t.keyOfId[id - 1] = std::move(key);
}

int32_t KeyWhere(const OdbcTable &t, uint32_t id, std::string *sql, std::vector<Value> *params) {
    if (id < 1 || id > t.keyOfId.size())
        return kDbNoRecord;
    const std::vector<Value> &key = t.keyOfId[id - 1];
    sql->clear();
    for (size_t i = 0; i < t.key.size(); ++i) {
        if (i)
            *sql += " AND ";
        *sql += t.columns[static_cast<size_t>(t.key[i])].quoted + " = ?";
        params->push_back(key[i]);
    }
    return 0;
}

std::string KeyOrder(const OdbcTable &t) {
    std::string s;
    for (int k : t.key)
        s += (s.empty() ? "" : ", ") + t.columns[static_cast<size_t>(k)].quoted;
    return s;
}

} // namespace dbo
