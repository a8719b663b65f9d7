// Driver-side finds and sorts: a selection is one SELECT whose WHERE is the
// find's condition written as SQL and whose ORDER BY is the sort key. The
// condition arrives compiled (an expression's code: a case marker, then
// postfix instructions, each an opcode and its little-endian operands); the
// writer below understands the comparisons, logic, blank tests and text
// matches that finds are made of, and gives up (kDbNotAvailable) on
// anything else, so that the library runs such a find itself.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "dbodbc.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/xapi.h"

namespace dbo {

namespace {

// Opcodes of compiled code and the functions a find's condition calls.
enum : uint8_t {
    kOpEnd = 0,
    kOpNot = 5,
    kOpAnd = 6,
    kOpOr = 7,
    kOpCall = 15,
    kOpNumber = 16,
    kOpText = 17,
    kOpGroup = 18,
    kOpArgSep = 19,
    kOpNoArgs = 20,
    kOpField = 21,
    kOpSkip = 22, // u16 n: the next n bytes (a summary's argument) run apart
    kOpDate = 27,
    kOpTime = 28,
};
enum : uint16_t {
    kFnBlank = 24,
    kFnLike = 27,
    kFnBegins = 39,
    kFnBeginsCase = 69,
    kFnPow = 38,
    kFnFirstSummary = 61,
    kFnAverage = 61,
    kFnCount = 62,
    kFnTotal = 63,
    kFnMinimum = 64,
    kFnMaximum = 65,
    kFnLastSummary = 68,
};
constexpr uint8_t kBlankFlag = 0x80; // a key part's flag byte: no value
constexpr char kLikeEscape = '!';

// A part of the grouping: a field of the table, as its key part keeps it.
struct GroupPart {
    int column = -1;
    int32_t type = 0, size = 0;
    bool ascending = true, exactCase = false;
};
// A summary's aggregate as SQL: a number of 8 bytes.
struct AggregatePart {
    std::string sql;
};

struct Selection {
    OdbcTable *table = nullptr;
    std::vector<GroupPart> groups;
    std::vector<AggregatePart> aggregates;
    bool grouped = false, summarised = false;
    FndFieldResolver resolver = nullptr;
    void *resolverContext = nullptr;
    std::string order;
    std::string where;
    std::vector<Value> params;
    Stmt *cursor = nullptr;
    bool open = false;
    uint32_t last = 0;
};

// One value on the writer's stack: SQL text, its parameters in text order,
// and what it is.
struct Item {
    enum Kind { Field, Constant, Condition } kind = Condition;
    uint32_t type = kFieldBool; // the value type
    int column = -1;            // a field's column
    Value constant;             // a constant's value
    std::string sql;
    std::vector<Value> params;
};

Item MakeItem(Item::Kind kind, uint32_t type, int column = -1) {
    Item i;
    i.kind = kind;
    i.type = type;
    i.column = column;
    return i;
}

// The column of a field reference of the selection's table, or -1.
int ColumnOf(const Selection &s, uint32_t fieldId) {
    if (!s.resolver)
        return -1;
    TableHandle *table = nullptr;
    uint32_t number = 0;
    uint16_t position = 0;
    if (s.resolver(fieldId, &table, &number, &position, s.resolverContext) != 0)
        return -1;
    if (table != &s.table->head || number < 1 || number > s.table->columns.size())
        return -1;
    return static_cast<int>(number - 1);
}

// The LIKE pattern of a wildcard pattern: "*" any run, "?" one character,
// a backslash makes the next "*", "?" or "\" plain.
std::string LikePattern(const std::string &pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '*' || pattern[i + 1] == '?' || pattern[i + 1] == '\\')) {
            c = pattern[++i];
        } else if (c == '*') {
            out += '%';
            continue;
        } else if (c == '?') {
            out += '_';
            continue;
        }
        if (c == '%' || c == '_' || c == kLikeEscape)
            out += kLikeEscape;
        out += c;
    }
    return out;
}
std::string PlainLikePrefix(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '_' || c == kLikeEscape)
            out += kLikeEscape;
        out += c;
    }
    return out + "%";
}

class ConditionWriter {
  public:
    ConditionWriter(const Selection &s, bool exactCase) : s_(s), exactCase_(exactCase) {}

    // The condition of code [1, size): true with its SQL and parameters.
    bool Write(const uint8_t *code, uint32_t size, std::string *sql, std::vector<Value> *params) {
        uint32_t pos = 1; // after the case marker
        while (pos < size) {
            const uint8_t op = code[pos];
            if (op == kOpEnd)
                break;
            uint32_t length = 1;
            if (!Step(code, size, pos, &length))
                return false;
            pos += length;
        }
        if (stack_.size() != 1 || stack_[0].kind != Item::Condition)
            return false;
        *sql = stack_[0].sql;
        *params = stack_[0].params;
        return true;
    }

  private:
    bool Step(const uint8_t *code, uint32_t size, uint32_t pos, uint32_t *length) {
        const uint8_t op = code[pos];
        const uint32_t left = size - pos;
        switch (op) {
        case kOpGroup:
        case kOpArgSep:
        case kOpNoArgs:
            return true; // for the display only
        case kOpNumber: {
            if (left < 9)
                return false;
            *length = 9;
            Item i = MakeItem(Item::Constant, kFieldNumber);
            i.constant.kind = ValueKind::Number, i.constant.null = false;
            i.constant.number = std::bit_cast<double>(kst::LoadLE64(code + pos + 1));
            stack_.push_back(i);
            return true;
        }
        case kOpText: {
            if (left < 3)
                return false;
            const uint32_t n = code[pos + 1];
            if (left < n + 3 || code[pos + 2 + n] != 0)
                return false;
            *length = n + 3;
            Item i = MakeItem(Item::Constant, kFieldText);
            i.constant.kind = ValueKind::Text, i.constant.null = false;
            i.constant.text.assign(reinterpret_cast<const char *>(code + pos + 2), n);
            stack_.push_back(i);
            return true;
        }
        case kOpDate:
        case kOpTime: {
            if (left < 5)
                return false;
            *length = 5;
            const uint32_t v = kst::LoadLE32(code + pos + 1);
            Item i = MakeItem(Item::Constant, op == kOpDate ? kFieldDate : kFieldTime);
            i.constant.null = false;
            if (op == kOpDate) {
                uint32_t y = 0, m = 0, d = 0;
                if (v == EXPR_BLANK_DATE || convDate(v, &y, &m, &d) != 0)
                    return false;
                i.constant.kind = ValueKind::Date;
                i.constant.year = static_cast<int32_t>(y), i.constant.month = static_cast<int32_t>(m);
                i.constant.day = static_cast<int32_t>(d);
            } else {
                i.constant.kind = ValueKind::Time;
                i.constant.hundredths = v;
            }
            stack_.push_back(i);
            return true;
        }
        case kOpField: {
            if (left < 8)
                return false;
            *length = 8;
            const int c = ColumnOf(s_, kst::LoadLE32(code + pos + 2));
            if (c < 0)
                return false;
            Item i = MakeItem(Item::Field, s_.table->columns[static_cast<size_t>(c)].type, c);
            if (!s_.table->columns[static_cast<size_t>(c)].writable)
                return false; // shown as text, held otherwise on the server
            i.sql = s_.table->columns[static_cast<size_t>(c)].quoted;
            stack_.push_back(i);
            return true;
        }
        case kOpNot: {
            if (stack_.empty() || stack_.back().kind != Item::Condition)
                return false;
            stack_.back().sql = "(NOT " + stack_.back().sql + ")";
            return true;
        }
        case kOpAnd:
        case kOpOr: {
            if (stack_.size() < 2)
                return false;
            Item b = Pop(), a = Pop();
            if (a.kind != Item::Condition || b.kind != Item::Condition)
                return false;
            Item c;
            c.sql = "(" + a.sql + (op == kOpAnd ? " AND " : " OR ") + b.sql + ")";
            c.params = a.params;
            c.params.insert(c.params.end(), b.params.begin(), b.params.end());
            stack_.push_back(c);
            return true;
        }
        case EXPR_CMP_LT:
        case EXPR_CMP_GT:
        case EXPR_CMP_LE:
        case EXPR_CMP_GE:
        case EXPR_CMP_EQ:
        case EXPR_CMP_NE:
            return Compare(op);
        case kOpCall: {
            if (left < 5)
                return false;
            const uint16_t fn = kst::LoadLE16(code + pos + 1), argc = kst::LoadLE16(code + pos + 3);
            if (fn >= kFnFirstSummary && fn <= kFnLastSummary)
                return false;
            *length = 5;
            return Call(fn, argc);
        }
        default:
            return false;
        }
    }

    Item Pop() {
        Item i = std::move(stack_.back());
        stack_.pop_back();
        return i;
    }

    // A constant as a bound parameter of the server's form.
    static Value ServerConstant(const Item &i) {
        Value v = i.constant;
        if (v.kind == ValueKind::Text)
            v.text = ToServerText(v.text.c_str());
        return v;
    }

    // field op constant (either first). A blank field value comes before
    // every value, as the library orders them; text blanks are empty texts.
    bool Compare(uint8_t op) {
        if (stack_.size() < 2)
            return false;
        Item b = Pop(), a = Pop();
        bool constantFirst = false;
        if (a.kind == Item::Constant && b.kind == Item::Field) {
            std::swap(a, b);
            constantFirst = true;
        }
        if (a.kind != Item::Field || b.kind != Item::Constant || a.type != b.type)
            return false;
        static const char *kOps[] = {"", "<", ">", "<=", ">=", "", "", "", "=", "<>"};
        // The operator as "field op constant".
        uint8_t fieldOp = op;
        if (constantFirst)
            fieldOp = op == EXPR_CMP_LT   ? EXPR_CMP_GT
                      : op == EXPR_CMP_GT ? EXPR_CMP_LT
                      : op == EXPR_CMP_LE ? EXPR_CMP_GE
                      : op == EXPR_CMP_GE ? EXPR_CMP_LE
                                          : op;
        Item c;
        c.params.push_back(ServerConstant(b));
        if (a.type == kFieldNumber && s_.table->columns[static_cast<size_t>(a.column)].scale >= 0)
            c.params.back().scale = kScaleAsTyped; // an exact column meets the constant as written
        if (a.type == kFieldText) {
            const std::string field = "COALESCE(" + a.sql + ", '')";
            c.sql = exactCase_ ? "(" + field + " " + kOps[fieldOp] + " ?)"
                               : "(UPPER(" + field + ") " + kOps[fieldOp] + " UPPER(?))";
        } else if (a.type == kFieldBool) {
            if (fieldOp != EXPR_CMP_EQ && fieldOp != EXPR_CMP_NE)
                return false;
            c.sql = "(" + a.sql + " IS NOT NULL AND " + a.sql + " " + kOps[fieldOp] + " ?)";
        } else {
            // A blank is below every value: it satisfies <, <= and <>.
            const bool blankHolds = fieldOp == EXPR_CMP_LT || fieldOp == EXPR_CMP_LE || fieldOp == EXPR_CMP_NE;
            c.sql = blankHolds ? "(" + a.sql + " IS NULL OR " + a.sql + " " + kOps[fieldOp] + " ?)"
                               : "(" + a.sql + " IS NOT NULL AND " + a.sql + " " + kOps[fieldOp] + " ?)";
        }
        stack_.push_back(c);
        return true;
    }

    bool Call(uint16_t fn, uint16_t argc) {
        if (fn == kFnBlank && argc == 1 && !stack_.empty()) {
            Item a = Pop();
            if (a.kind != Item::Field)
                return false;
            Item c;
            c.sql = a.type == kFieldText ? "(" + a.sql + " IS NULL OR " + a.sql + " = '')" : "(" + a.sql + " IS NULL)";
            stack_.push_back(c);
            return true;
        }
        if ((fn == kFnLike || fn == kFnBegins || fn == kFnBeginsCase) && argc == 2 && stack_.size() >= 2) {
            Item second = Pop(), first = Pop();
            // like(text, pattern); begins(prefix, text).
            Item &field = fn == kFnLike ? first : second;
            Item &pattern = fn == kFnLike ? second : first;
            if (field.kind != Item::Field || field.type != kFieldText || pattern.kind != Item::Constant ||
                pattern.type != kFieldText)
                return false;
            Value v;
            v.kind = ValueKind::Text, v.null = false;
            v.text = ToServerText(
                (fn == kFnLike ? LikePattern(pattern.constant.text) : PlainLikePrefix(pattern.constant.text)).c_str());
            const bool exact = fn == kFnBeginsCase || (fn == kFnLike && exactCase_);
            const std::string text = "COALESCE(" + field.sql + ", '')";
            Item c;
            c.sql = exact ? "(" + text + " LIKE ? ESCAPE '!')" : "(UPPER(" + text + ") LIKE UPPER(?) ESCAPE '!')";
            c.params.push_back(v);
            stack_.push_back(c);
            return true;
        }
        return false;
    }

    const Selection &s_;
    bool exactCase_;
    std::vector<Item> stack_;
};

Selection *SelectionOf(void *handle) { return static_cast<Selection *>(handle); }

// A group or summary request may bring the resolver of its fields' names;
// without one the selection keeps the one it has.
void TakeResolver(Selection *s, DrvArg resolver, DrvArg context) {
    if (!resolver)
        return;
    s->resolver = reinterpret_cast<FndFieldResolver>(resolver);
    s->resolverContext = reinterpret_cast<void *>(context);
}

// The SQL of one aggregate part: [case marker] a skip over the argument,
// the argument, a summary call, the end. The argument is a field of the
// table, a number, or the power 2 of a field (the sum of squares);
// anything else is refused.
bool AggregateSql(const Selection &s, const uint8_t *code, uint32_t size, std::string *sql) {
    struct Operand {
        std::string sql;
        bool constant;
    };
    std::vector<Operand> stack;
    uint32_t pos = 1;
    bool done = false;
    while (pos < size && !done) {
        const uint8_t op = code[pos];
        const uint32_t left = size - pos;
        switch (op) {
        case kOpEnd:
            done = true;
            break;
        case kOpGroup:
        case kOpArgSep:
        case kOpNoArgs:
            ++pos;
            break;
        case kOpSkip: // the argument that follows is read here like the rest
            if (left < 3)
                return false;
            pos += 3;
            break;
        case kOpField: {
            if (left < 8)
                return false;
            const int c = ColumnOf(s, kst::LoadLE32(code + pos + 2));
            if (c < 0 || !s.table->columns[static_cast<size_t>(c)].writable)
                return false;
            stack.push_back({s.table->columns[static_cast<size_t>(c)].quoted, false});
            pos += 8;
            break;
        }
        case kOpNumber: {
            if (left < 9)
                return false;
            const double v = std::bit_cast<double>(kst::LoadLE64(code + pos + 1));
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", v);
            stack.push_back({text, true}); // a number the code holds, never text of anyone's
            pos += 9;
            break;
        }
        case kOpCall: {
            if (left < 5)
                return false;
            const uint16_t fn = kst::LoadLE16(code + pos + 1), argc = kst::LoadLE16(code + pos + 3);
            const bool summary = fn >= kFnFirstSummary && fn <= kFnLastSummary;
            pos += summary ? 7 : 5;
            if (pos > size || stack.size() < argc)
                return false;
            if (fn == kFnPow && argc == 2 && stack.back().constant && stack.back().sql == "2") {
                stack.pop_back();
                stack.back().sql = "(" + stack.back().sql + " * " + stack.back().sql + ")";
                stack.back().constant = false;
                break;
            }
            if (!summary || argc != 1)
                return false;
            std::string &arg = stack.back().sql;
            const bool constant = stack.back().constant;
            stack.back().constant = false;
            switch (fn) {
            case kFnAverage:
                arg = "AVG(" + arg + ")";
                break;
            case kFnCount:
                arg = constant ? "COUNT(*)" : "COUNT(" + arg + ")";
                break;
            case kFnTotal:
                arg = "SUM(" + arg + ")";
                break;
            case kFnMinimum:
                arg = "MIN(" + arg + ")";
                break;
            case kFnMaximum:
                arg = "MAX(" + arg + ")";
                break;
            default:
                return false;
            }
            break;
        }
        default:
            return false;
        }
    }
    if (!done || stack.size() != 1)
        return false;
    *sql = stack[0].sql;
    return true;
}

// A group column as the statement selects, groups and orders it.
std::string GroupExpression(const Selection &s, const GroupPart &g) {
    const Column &c = s.table->columns[static_cast<size_t>(g.column)];
    return c.type == kFieldText ? "COALESCE(" + c.quoted + ", '')" : c.quoted;
}
std::string GroupOrder(const Selection &s, const GroupPart &g) {
    const Column &c = s.table->columns[static_cast<size_t>(g.column)];
    const std::string dir = g.ascending ? "" : " DESC";
    if (c.type == kFieldText)
        return (g.exactCase ? GroupExpression(s, g) : "UPPER(" + GroupExpression(s, g) + ")") + dir;
    return "CASE WHEN " + c.quoted + " IS NULL THEN 0 ELSE 1 END" + dir + ", " + c.quoted + dir;
}

// Runs the grouped statement: the group columns, the aggregates, the
// smallest key of each group (a one-column key only).
int32_t StartGrouped(Selection &s) {
    OdbcTable &t = *s.table;
    std::string select, groupBy, orderBy;
    for (const GroupPart &g : s.groups) {
        select += (select.empty() ? "" : ", ") + GroupExpression(s, g);
        groupBy += (groupBy.empty() ? "" : ", ") + GroupExpression(s, g);
        orderBy += (orderBy.empty() ? "" : ", ") + GroupOrder(s, g);
    }
    for (const AggregatePart &a : s.aggregates)
        select += (select.empty() ? "" : ", ") + a.sql;
    const bool oneKey = t.key.size() == 1;
    if (oneKey)
        select += (select.empty() ? "MIN(" : ", MIN(") + t.columns[static_cast<size_t>(t.key[0])].quoted + ")";
    if (select.empty())
        return kDbNotAvailable;
    std::string sql = "SELECT " + select + " FROM " + t.from;
    if (!s.where.empty())
        sql += " WHERE " + s.where;
    if (!groupBy.empty())
        sql += " GROUP BY " + groupBy + " ORDER BY " + orderBy;
    FreeStatement(s.cursor);
    s.cursor = nullptr;
    s.open = false;
    int32_t r = PrepareOwn(t.login->conn, sql, &s.cursor);
    if (r == 0)
        r = Execute(s.cursor, s.params);
    if (r != 0)
        return ReadStatus(r);
    s.open = true;
    return 0;
}

// A value into a key part: flag byte and exactly size value bytes.
void StorePart(const Value &v, const GroupPart &g, uint8_t *at) {
    std::memset(at, 0, static_cast<size_t>(g.size) + 1);
    if (v.null || (v.kind == ValueKind::Text && v.text.empty())) {
        at[0] = kBlankFlag;
        return;
    }
    uint8_t *value = at + 1;
    switch (v.kind) {
    case ValueKind::Text: {
        const std::string text = FromServerText(v.text);
        std::memcpy(value, text.data(),
                    std::min<size_t>(text.size(), static_cast<size_t>(g.size > 0 ? g.size - 1 : 0)));
        break;
    }
    case ValueKind::Number:
        kst::StoreLE64(value, std::bit_cast<uint64_t>(v.number));
        break;
    case ValueKind::Date:
        kst::StoreLE32(
            value, toDate(static_cast<uint32_t>(v.year), static_cast<uint32_t>(v.month), static_cast<uint32_t>(v.day)));
        break;
    case ValueKind::Time:
        kst::StoreLE32(value, v.hundredths);
        break;
    case ValueKind::Bool:
        kst::StoreLE16(value, v.flag ? 1 : 0);
        break;
    }
}

// Rows of the grouped statement: with summaries, each the group's record
// (a record buffer of the table's record size), the group values and the
// aggregate values; with a grouping alone, the record ID of each group's
// first record.
int32_t DeliverGrouped(Selection &s, int32_t *count, void *buffer) {
    OdbcTable &t = *s.table;
    const int32_t wanted = *count;
    *count = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    uint32_t groupSize = 0;
    for (const GroupPart &g : s.groups)
        groupSize += static_cast<uint32_t>(g.size) + 1;
    const uint32_t aggregateSize = static_cast<uint32_t>(s.aggregates.size()) * 9;
    const uint32_t stride = s.summarised ? t.head.recordSize + groupSize + aggregateSize : kRecordIdSize;
    const bool oneKey = t.key.size() == 1;
    while (*count < wanted && s.open) {
        int32_t r = Fetch(s.cursor);
        if (r == 0) {
            s.open = false;
            break;
        }
        if (r < 0)
            return ReadStatus(r);
        std::vector<Value> groupValues(s.groups.size());
        for (size_t i = 0; i < s.groups.size(); ++i) {
            const Column &c = t.columns[static_cast<size_t>(s.groups[i].column)];
            if ((r = GetColumn(s.cursor, static_cast<int>(i), c.kind, &groupValues[i])) != 0)
                return ReadStatus(r);
        }
        std::vector<Value> aggregates(s.aggregates.size());
        for (size_t i = 0; i < s.aggregates.size(); ++i)
            if ((r = GetColumn(s.cursor, static_cast<int>(s.groups.size() + i), ValueKind::Number, &aggregates[i])) !=
                0)
                return ReadStatus(r);
        // The group's first record, named by its key.
        uint32_t id = 0;
        std::vector<Value> record;
        if (oneKey) {
            const size_t keyColumn = static_cast<size_t>(t.key[0]);
            std::vector<Value> keyRow(t.columns.size());
            if ((r = GetColumn(s.cursor, static_cast<int>(s.groups.size() + s.aggregates.size()),
                               t.columns[keyColumn].kind, &keyRow[keyColumn])) != 0)
                return ReadStatus(r);
            keyRow[keyColumn].scale = t.columns[keyColumn].scale;
            if (!keyRow[keyColumn].null)
                id = IdOfRow(t, keyRow);
        }
        uint8_t *row = out + static_cast<size_t>(*count) * stride;
        if (!s.summarised) {
            kst::StoreLE32(row, id);
            ++*count;
            continue;
        }
        if (id == 0 || ReadRow(t, id, &record) != 0) {
            // The group's values alone stand for its record.
            record.assign(t.columns.size(), Value{});
            for (size_t i = 0; i < s.groups.size(); ++i)
                record[static_cast<size_t>(s.groups[i].column)] = groupValues[i];
        }
        std::memset(row, 0, stride);
        RowToBuffer(t, record, id, t.head.recordSize, row);
        uint8_t *at = row + t.head.recordSize;
        for (size_t i = 0; i < s.groups.size(); ++i) {
            StorePart(groupValues[i], s.groups[i], at);
            at += s.groups[i].size + 1;
        }
        for (const Value &v : aggregates) {
            at[0] = v.null ? kBlankFlag : 0;
            kst::StoreLE64(at + 1, v.null ? 0 : std::bit_cast<uint64_t>(v.number));
            at += 9;
        }
        ++*count;
    }
    return 0;
}

// Runs the selection's statement from its first row.
int32_t Start(Selection &s) {
    OdbcTable &t = *s.table;
    std::string sql = "SELECT " + t.selectList + " FROM " + t.from;
    if (!s.where.empty())
        sql += " WHERE " + s.where;
    std::string order = s.order;
    if (!t.readOnly)
        order += (order.empty() ? "" : ", ") + KeyOrder(t);
    if (!order.empty())
        sql += " ORDER BY " + order;
    FreeStatement(s.cursor);
    s.cursor = nullptr;
    s.open = false;
    int32_t r = PrepareOwn(t.login->conn, sql, &s.cursor);
    if (r == 0)
        r = Execute(s.cursor, s.params);
    if (r != 0)
        return ReadStatus(r);
    s.open = true;
    s.last = 0;
    return 0;
}

// Rows of the open statement: record buffers (mode 16) or record IDs (20).
int32_t Deliver(Selection &s, int32_t mode, int32_t *count, uint32_t room, void *buffer) {
    OdbcTable &t = *s.table;
    const int32_t wanted = *count;
    *count = 0;
    auto *out = static_cast<uint8_t *>(buffer);
    uint32_t used = 0;
    uint32_t position = 0;
    std::vector<Value> row;
    const uint32_t need = mode == kSearchRecordIds ? kRecordIdSize : t.head.recordSize;
    while (*count < wanted && s.open && room - used >= need) {
        int32_t r = Fetch(s.cursor);
        if (r == 0) {
            s.open = false;
            break;
        }
        if (r < 0 || (r = FetchRow(t, s.cursor, &row)) != 0) {
            s.open = false;
            return ReadStatus(r);
        }
        ++position;
        if (t.readOnly)
            return kDbNotAvailable; // rows without identity cannot be named later
        const uint32_t id = IdOfRow(t, row);
        if (mode == kSearchRecordIds) {
            kst::StoreLE32(out + used, id);
            used += kRecordIdSize;
        } else {
            RowToBuffer(t, row, id, room - used, out + used);
            used += RecordBufferUsed(out + used);
        }
        s.last = id;
        ++*count;
    }
    return 0;
}

} // namespace

int32_t ExtCreate(TableHandle *table, DrvArg key, DrvArg selectionOut, DrvArg resolver, DrvArg resolverContext) {
    if (!table || !selectionOut)
        return kDbSyntax;
    OdbcTable &t = TableOf(table);
    if (t.readOnly)
        return kDbNotAvailable;
    auto s = std::make_unique<Selection>();
    s->table = &t;
    s->resolver = reinterpret_cast<FndFieldResolver>(resolver);
    s->resolverContext = reinterpret_cast<void *>(resolverContext);
    if (key) {
        // Each part a field of this table, read as it stands.
        const auto *k = reinterpret_cast<const KeyExpression *>(key);
        const uint32_t parts = exprPartCountS(k);
        for (uint32_t i = 0; i < parts; ++i) {
            const uint8_t *code = nullptr;
            int32_t length = 0, type = 0, size = 0, direction = 1;
            uint32_t fieldId = 0;
            if (exprPartS(k, i, &code, &length, &type, &size, &direction) != 0 || !code ||
                GetExprField(code, &fieldId) != 0)
                return kDbNotAvailable;
            const int c = ColumnOf(*s, fieldId);
            if (c < 0 || !t.columns[static_cast<size_t>(c)].writable)
                return kDbNotAvailable;
            const Column &col = t.columns[static_cast<size_t>(c)];
            std::string term = col.type == kFieldText && code[0] != EXPR_CASE_SENSITIVE
                                   ? "UPPER(COALESCE(" + col.quoted + ", ''))"
                               : col.type == kFieldText ? "COALESCE(" + col.quoted + ", '')"
                                                        : col.quoted;
            // Blanks first ascending, as the library orders them.
            if (col.type != kFieldText)
                term = "CASE WHEN " + col.quoted + " IS NULL THEN 0 ELSE 1 END" + (direction == 0 ? " DESC, " : ", ") +
                       term;
            s->order += (s->order.empty() ? "" : ", ") + term + (direction == 0 ? " DESC" : "");
        }
    }
    *reinterpret_cast<void **>(selectionOut) = s.release();
    return 0;
}

int32_t ExtAddExpr(TableHandle *, DrvArg selection, DrvArg condition) {
    Selection *s = SelectionOf(reinterpret_cast<void *>(selection));
    if (!s)
        return kDbSyntax;
    if (!condition)
        return 0;
    const auto *k = reinterpret_cast<const KeyExpression *>(condition);
    const uint8_t *code = nullptr;
    int32_t length = 0, type = 0, size = 0, direction = 0;
    if (exprPartCountS(k) != 1 || exprPartS(k, 0, &code, &length, &type, &size, &direction) != 0 || !code || length < 2)
        return kDbNotAvailable;
    ConditionWriter w(*s, code[0] == EXPR_CASE_SENSITIVE);
    std::string sql;
    std::vector<Value> params;
    if (!w.Write(code, static_cast<uint32_t>(length), &sql, &params))
        return kDbNotAvailable;
    s->where += (s->where.empty() ? "" : " AND ") + sql;
    s->params.insert(s->params.end(), params.begin(), params.end());
    return 0;
}

int32_t ExtAddGroupBy(TableHandle *, DrvArg selection, DrvArg group, DrvArg resolver, DrvArg context) {
    Selection *s = SelectionOf(reinterpret_cast<void *>(selection));
    if (!s || !group)
        return kDbSyntax;
    TakeResolver(s, resolver, context);
    const auto *k = reinterpret_cast<const KeyExpression *>(group);
    std::vector<GroupPart> parts;
    for (uint32_t i = 0; i < exprPartCountS(k); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, direction = 1;
        GroupPart g;
        uint32_t fieldId = 0;
        if (exprPartS(k, i, &code, &length, &g.type, &g.size, &direction) != 0 || !code ||
            GetExprField(code, &fieldId) != 0)
            return kDbNotAvailable;
        g.column = ColumnOf(*s, fieldId);
        if (g.column < 0 || !s->table->columns[static_cast<size_t>(g.column)].writable ||
            static_cast<uint32_t>(g.type) != s->table->columns[static_cast<size_t>(g.column)].type)
            return kDbNotAvailable;
        g.ascending = direction != 0;
        g.exactCase = code[0] == EXPR_CASE_SENSITIVE;
        parts.push_back(g);
    }
    s->groups = std::move(parts);
    s->grouped = true;
    return 0;
}

int32_t ExtAddSummary(TableHandle *, DrvArg selection, DrvArg summaries, DrvArg resolver, DrvArg context) {
    Selection *s = SelectionOf(reinterpret_cast<void *>(selection));
    if (!s || !summaries)
        return kDbSyntax;
    TakeResolver(s, resolver, context);
    const auto *k = reinterpret_cast<const KeyExpression *>(summaries);
    std::vector<AggregatePart> parts;
    for (uint32_t i = 0; i < exprPartCountS(k); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 1;
        AggregatePart a;
        if (exprPartS(k, i, &code, &length, &type, &size, &direction) != 0 || !code || type != EXPR_NUMBER ||
            size != 8 || !AggregateSql(*s, code, static_cast<uint32_t>(length), &a.sql))
            return kDbNotAvailable;
        parts.push_back(a);
    }
    s->aggregates = std::move(parts);
    s->summarised = true;
    return 0;
}

int32_t ExtJoinTrue(TableHandle *, DrvArg) { return 0; }

int32_t SearchCount(TableHandle *table, void *search, int32_t *count, int32_t) {
    Selection *s = SelectionOf(search);
    if (!table || !s || !count)
        return kDbSyntax;
    OdbcTable &t = *s->table;
    std::string sql = "SELECT COUNT(*) FROM " + t.from;
    if (!s->where.empty())
        sql += " WHERE " + s->where;
    Stmt *st = nullptr;
    int32_t r = Prepared(t.login->conn, sql, &st);
    if (r == 0)
        r = Execute(st, s->params);
    if (r == 0)
        r = Fetch(st);
    Value v;
    if (r == 1)
        r = GetColumn(st, 0, ValueKind::Number, &v);
    CloseCursor(st);
    if (r != 0)
        return ReadStatus(r);
    *count = static_cast<int32_t>(v.number);
    return 0;
}

int32_t Search(TableHandle *table, void *search, const void *, int32_t mode, int32_t *count, uint32_t room,
               void *buffer) {
    Selection *s = SelectionOf(search);
    if (!table || !s || !count)
        return kDbSyntax;
    if (mode != kSearchSelection && mode != kSearchRecordIds)
        return kDbNotAvailable;
    if (int32_t r = Start(*s)) {
        *count = 0;
        return r;
    }
    return Deliver(*s, mode, count, room, buffer);
}

int32_t SearchNext(TableHandle *table, void *search, const void *, const void *, const void *lastRecordId, int32_t mode,
                   int32_t *count, uint32_t room, void *buffer) {
    Selection *s = SelectionOf(search);
    if (!table || !s || !count || !lastRecordId)
        return kDbSyntax;
    if (mode != kSearchSelection && mode != kSearchRecordIds)
        return kDbNotAvailable;
    const uint32_t last = kst::LoadLE32(static_cast<const uint8_t *>(lastRecordId));
    if (!s->open || s->last != last) {
        // Read again from the start, past the record named.
        if (int32_t r = Start(*s)) {
            *count = 0;
            return r;
        }
        std::vector<Value> row;
        bool found = false;
        while (!found) {
            int32_t r = Fetch(s->cursor);
            if (r <= 0) {
                s->open = false;
                *count = 0;
                return r < 0 ? ReadStatus(r) : 0;
            }
            if ((r = FetchRow(*s->table, s->cursor, &row)) != 0)
                return ReadStatus(r);
            found = IdOfRow(*s->table, row) == last;
        }
        s->last = last;
    }
    return Deliver(*s, mode, count, room, buffer);
}

int32_t SearchIdx(TableHandle *table, DrvArg index, const void *, int32_t mode, int32_t *count, void *buffer) {
    Selection *s = SelectionOf(reinterpret_cast<void *>(index));
    if (!table || !s || !count || !buffer)
        return kDbSyntax;
    if (mode != kSearchRecordIds || !(s->grouped || s->summarised))
        return kDbNotAvailable;
    if (int32_t r = StartGrouped(*s)) {
        *count = 0;
        return r;
    }
    return DeliverGrouped(*s, count, buffer);
}

// The grouped rows go on from where the last batch ended.
int32_t SearchNextIdx(TableHandle *table, DrvArg index, const void *, const void *, const void *, int32_t mode,
                      int32_t *count, void *buffer) {
    Selection *s = SelectionOf(reinterpret_cast<void *>(index));
    if (!table || !s || !count || !buffer)
        return kDbSyntax;
    if (mode != kSearchRecordIds || !(s->grouped || s->summarised))
        return kDbNotAvailable;
    return DeliverGrouped(*s, count, buffer);
}

int32_t DeleteIndex(TableHandle *, void *index) {
    Selection *s = SelectionOf(index);
    if (!s)
        return kDbSyntax;
    FreeStatement(s->cursor);
    delete s;
    return 0;
}

} // namespace dbo
