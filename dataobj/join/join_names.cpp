// Field names: checking and unquoting typed names, resolving names to
// FieldIDs for the expression compiler, and writing names that resolve back.
#include <cstring>
#include <string>

#include "dataobj/join/join_internal.h"
#include "kstrexpr/code.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

namespace joincore {

void DeleteKey(KeyExpression *key) {
    if (key)
        exprDelS(key);
}

int32_t CodeCaseSensitivity(const uint8_t *code) {
    if (!code)
        return -1;
    return exprIsCaseSens(code);
}

int32_t DisplayCode(const uint8_t *code, int32_t *room, char *buffer,
                    int32_t (*field)(uint32_t, int32_t *, char *, void *), void *context) {
    return exprDisplay(code, room, buffer, field, context);
}

namespace {
std::string &NoneName() {
    static std::string name = "none";
    return name;
}
} // namespace

const char *NoneFieldName() { return NoneName().c_str(); }

} // namespace joincore

using namespace joincore;

JOIN_API void JoinSetNoneFieldName(const char *name) { NoneName() = name ? name : ""; }

// ---------------------------------------------------------------------------
// Checking a typed name.

static bool ForbiddenInName(char c) { return std::strchr("'<>=+-/*(),.\t\"", c) != nullptr && c != 0; }

JOIN_API int32_t JoinCheckFieldName(char *name, int32_t longNames) {
    if (!name)
        return kJoinNameEmpty;
    const size_t limit = longNames ? 260 : kFieldNameChars;
    const size_t len = std::strlen(name);
    if (name[0] == '"') {
        if (len < 2 || name[len - 1] != '"')
            return kJoinNameUnclosed;
        if (len == 2)
            return kJoinNameEmpty;
        const size_t inner = len - 2;
        for (size_t i = 1; i + 1 < len; ++i)
            if (name[i] == '"')
                return kJoinNameBadChar;
        // Unquote in place; a name found too long gets its closing quote back.
        std::memmove(name, name + 1, inner);
        name[inner] = 0;
        if (inner > limit) {
            name[inner] = '"';
            name[inner + 1] = 0;
            return kJoinNameTooLong;
        }
        return 0;
    }
    if (len == 0)
        return kJoinNameEmpty;
    if (len > limit)
        return kJoinNameTooLong;
    for (size_t i = 0; i < len; ++i)
        if (ForbiddenInName(name[i]))
            return kJoinNameBadChar;
    return 0;
}

// ---------------------------------------------------------------------------
// Resolving a name.

// The name without its double quotes (the compiler hands quoted names on as
// typed).
static std::string Unquoted(const char *s) {
    size_t n = std::strlen(s);
    if (n >= 2 && s[0] == '"' && s[n - 1] == '"')
        return std::string(s + 1, n - 2);
    return std::string(s);
}

// The 1-based number of the field called name in table t, or 0.
static uint16_t FieldInTable(const ATableDescriptor *t, const char *name) {
    if (!t || !t->fields)
        return 0;
    for (uint16_t i = 0; i < t->fieldCount; ++i)
        if (t->fields[i].desc.name[0] && NamesEqual(t->fields[i].desc.name, name))
            return static_cast<uint16_t>(i + 1);
    return 0;
}

static int32_t TableCase(const ATableDescriptor *t) {
    if (!t || t->pseudo || !t->handle)
        return 0;
    int32_t flag = 0;
    if (XGetCaseSensitivity(t->handle, &flag) != 0)
        return 0;
    return flag ? 1 : 0;
}

JOIN_API int32_t JoinResolveFieldName(const char *tableName, const char *fieldName, uint32_t *fieldId, int32_t *type,
                                      int32_t *size, int32_t *caseFlag, void *context) {
    auto *r = static_cast<JoinResolver *>(context);
    if (!r || !r->join || !fieldName)
        return kJoinNameNotFound;
    AJoin *join = r->join;
    const std::string field = Unquoted(fieldName);

    if (!tableName && NamesEqual(field.c_str(), NoneFieldName())) {
        *fieldId = kFieldNone;
        *type = kFieldText;
        *size = 1;
        *caseFlag = 0;
        return 0;
    }

    TableID table = 0;
    uint16_t number = 0;
    if (tableName) {
        const std::string tname = Unquoted(tableName);
        table = JoinFindTableByName(join, tname.c_str());
        if (table == 0)
            return kJoinNoSuchTable;
        if (r->mode == 1 && table != r->defaultTable)
            return kJoinNameNotFound;
        number = FieldInTable(JoinGetTable(join, table), field.c_str());
    } else if (r->mode == 1) {
        table = r->defaultTable;
        number = FieldInTable(JoinGetTable(join, table), field.c_str());
    } else {
        // The pseudo-tables first: their names shadow the tables' fields.
        for (TableID p : {kTableCalc, kTableVars}) {
            number = FieldInTable(JoinGetTable(join, p), field.c_str());
            if (number) {
                table = p;
                break;
            }
        }
        if (!number) {
            for (TableID t = 1; t <= join->tableCount; ++t) {
                const uint16_t n = FieldInTable(JoinGetTable(join, t), field.c_str());
                if (!n)
                    continue;
                if (number)
                    return kJoinNameNotFound; // in two tables: the name needs its table
                table = t;
                number = n;
            }
        }
    }
    if (!number)
        return kJoinNameNotFound;

    const FieldID id = MakeFieldID(table, number);
    AFieldEntry *e = JoinGetField(join, id);
    if (!e)
        return kJoinNameNotFound;
    *fieldId = r->mode == 1 ? static_cast<uint32_t>(e->driverFieldNumber) : id;
    *type = static_cast<int32_t>(e->desc.type & 0xFFFF);
    *size = static_cast<int32_t>(e->valueSize);
    if (table == kTableCalc && e->calc)
        *caseFlag = CodeCaseSensitivity(e->calc->code) == 1 ? 1 : e->caseSensitive;
    else
        *caseFlag = TableCase(JoinGetTable(join, table));
    return 0;
}

// ---------------------------------------------------------------------------
// Writing a name that resolves back.

// A name the compiler reads as one name token: letters, digits and "_"
// only, not starting with a digit.
static bool PlainName(const char *s) {
    if (!*s || (*s >= '0' && *s <= '9'))
        return false;
    for (; *s; ++s) {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80))
            return false;
    }
    return true;
}

static void AppendName(std::string &out, const char *name) {
    if (PlainName(name)) {
        out += name;
    } else {
        out += '"';
        out += name;
        out += '"';
    }
}

JOIN_API int32_t JoinFieldExprName(FieldID field, int32_t *size, char *buffer, const JoinResolver *r) {
    if (!size || !buffer || *size <= 0 || !r || !r->join)
        return -1;
    AJoin *join = r->join;
    std::string out;
    if (field == kFieldNone) {
        AppendName(out, NoneFieldName());
    } else {
        const TableID table = FieldTable(field);
        AFieldEntry *e = JoinGetField(join, field);
        if (!e || !e->desc.name[0])
            return -1;
        if (table == kTableAlias) {
            // An alias is written as the field it stands for.
            const JoinAliasEntry *a = JoinGetAliasEntry(join, field);
            return a ? JoinFieldExprName(a->realField, size, buffer, r) : -1;
        }
        bool qualify = false;
        if (!IsPseudoTable(table)) {
            // Qualified when the bare name would resolve elsewhere: a
            // pseudo-table field or another table's field of the same name.
            JoinResolver bare{join, r->defaultTable, 0};
            uint32_t id = 0;
            int32_t t = 0, s = 0, c = 0;
            std::string quoted = "\"" + std::string(e->desc.name) + "\"";
            qualify = JoinResolveFieldName(nullptr, quoted.c_str(), &id, &t, &s, &c, &bare) != 0 || id != field;
        }
        if (qualify) {
            const ATableDescriptor *t = JoinGetTable(join, table);
            if (!t)
                return -1;
            AppendName(out, t->name);
            out += '.';
        }
        AppendName(out, e->desc.name);
    }
    if (out.size() + 1 > static_cast<size_t>(*size))
        return -1;
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    *size = static_cast<int32_t>(out.size());
    return 0;
}

// exprDisplay's field callback over a join.
static int32_t DisplayFieldName(uint32_t fieldId, int32_t *room, char *at, void *context) {
    auto *r = static_cast<JoinResolver *>(context);
    int32_t size = *room;
    if (JoinFieldExprName(fieldId, &size, at, r) != 0)
        return EXPR_ERR_FULL;
    *room -= size;
    return 0;
}

JOIN_API int32_t JoinExpressionToText(const uint8_t *code, AJoin *join, int32_t, int32_t, int32_t *size, char *buffer) {
    if (!code || !join || !size || !buffer || *size <= 0)
        return EXPR_ERR_FULL;
    JoinResolver r{join, 1, 0};
    int32_t room = *size;
    const int32_t rc = DisplayCode(code, &room, buffer, DisplayFieldName, &r);
    if (rc != 0)
        return rc;
    *size = *size - room;
    return 0;
}

// ---------------------------------------------------------------------------
// Object names and quoting.

JOIN_API int32_t ValidateObjectName(const char *name) {
    if (!name)
        return kJoinNameEmpty;
    char copy[300];
    const size_t len = std::strlen(name);
    if (len >= sizeof copy)
        return kJoinNameTooLong;
    std::memcpy(copy, name, len + 1);
    return JoinCheckFieldName(copy, 0);
}

JOIN_API int32_t QuoteNameIfNeeded(const char *name, char *out, int32_t room) {
    if (!name || !out || room <= 0)
        return -1;
    std::string s;
    AppendName(s, name);
    if (s.size() + 1 > static_cast<size_t>(room))
        return -1;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return static_cast<int32_t>(s.size());
}
