// The SQL parser's state and entry points, its private memory, the code
// buffer and the statement's table list.
#include <cstring>

#include "dataobj/sql/sql_code.h"
#include "dataobj/sql/sql_parse.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"

namespace dataobj::sql {

namespace {

constexpr uint32_t kCodeGrowth = 512;  // the code buffer grows by at least this much
constexpr uint16_t kTableGrowth = 10;  // table list: first capacity and growth
constexpr uint32_t kColumnGrowth = 16; // column references
constexpr uint32_t kMaxTextConstant = 255;

bool Empty(const char *s) { return !s || !*s; }

// Names compare without regard to case; an absent owner equals only an
// absent owner.
bool SameName(const char *a, const char *b) {
    if (Empty(a) || Empty(b))
        return Empty(a) && Empty(b);
    return lstrcmpiA(a, b) == 0;
}

void ReleaseKeys(ParseState &s) {
    if (s.pendingSelect)
        exprDelS(s.pendingSelect);
    if (s.pendingOrder)
        exprDelS(s.pendingOrder);
    s.pendingSelect = s.pendingOrder = nullptr;
    if (s.statement) {
        if (s.statement->selectList)
            exprDelS(s.statement->selectList);
        if (s.statement->orderBy)
            exprDelS(s.statement->orderBy);
        s.statement->selectList = s.statement->orderBy = nullptr;
    }
}

void Release(ParseState &s) {
    ReleaseKeys(s);
    PoolDestroy(s.pool);
    s = ParseState();
}

// A text copy for the table list; null (error word set) without memory.
char *CopyName(const char *name) { return Empty(name) ? nullptr : CopyText(name, std::strlen(name)); }

int32_t AppendTable(const char *owner, const char *name, const char *alias, uint16_t kind) {
    ParseState &s = State();
    SqlTableList &l = s.tables;
    if (!name)
        return -1; // its copy failed: the error word says so
    if (l.count >= 0x7FFF) {
        // Indexes share a 16-bit word with the SQL_TABLE_* marks.
        SetError(SQL_ERR_SEMANTIC);
        return -1;
    }
    uint32_t capacity = l.capacity;
    void *entries = l.entries;
    if (!Reserve(&entries, l.count, &capacity, kTableGrowth, sizeof(SqlTableRef)))
        return -1;
    l.entries = static_cast<SqlTableRef *>(entries);
    l.capacity = static_cast<uint16_t>(capacity);
    l.entries[l.count] = {owner, name, alias, kind};
    return l.count++;
}

} // namespace

ParseState &State() {
    static ParseState state;
    return state;
}

void SetError(int32_t error) { State().error = error; }

void *Alloc(size_t size) {
    ParseState &s = State();
    void *p = s.pool ? PoolAlloc(s.pool, size ? size : 1, kHeapZeroFill) : nullptr;
    if (!p)
        SetError(SQL_ERR_NOMEM);
    return p;
}

bool Reserve(void **block, uint32_t count, uint32_t *capacity, uint32_t step, size_t size) {
    if (count < *capacity)
        return true;
    const uint64_t want = static_cast<uint64_t>(*capacity) + step;
    if (want * size > 0x7FFFFFFF) {
        SetError(SQL_ERR_NOMEM);
        return false;
    }
    void *p = *block ? PoolRealloc(*block, static_cast<size_t>(want * size), kHeapZeroFill)
                     : Alloc(static_cast<size_t>(want * size));
    if (!p) {
        SetError(SQL_ERR_NOMEM);
        return false;
    }
    *block = p;
    *capacity = static_cast<uint32_t>(want);
    return true;
}

char *CopyText(const char *text, size_t length) {
    char *p = static_cast<char *>(Alloc(length + 1));
    if (p && length)
        std::memcpy(p, text, length);
    return p;
}

bool Emit(const void *bytes, uint32_t length) {
    ParseState &s = State();
    if (s.codeFull)
        return false;
    if (s.codeCapacity - s.codeUsed < length) {
        const uint64_t want = static_cast<uint64_t>(s.codeUsed) + std::max<uint32_t>(length, kCodeGrowth);
        void *p = nullptr;
        if (want <= 0x7FFFFFFF)
            p = s.code ? PoolRealloc(s.code, static_cast<size_t>(want), 0) : Alloc(static_cast<size_t>(want));
        if (!p) {
            s.codeFull = true;
            SetError(SQL_ERR_NOMEM);
            return false;
        }
        s.code = static_cast<uint8_t *>(p);
        s.codeCapacity = static_cast<uint32_t>(want);
    }
    std::memcpy(s.code + s.codeUsed, bytes, length);
    s.codeUsed += length;
    return true;
}

bool EmitByte(uint8_t byte) { return Emit(&byte, 1); }

void EmitConstant(const Constant &c) {
    uint8_t buf[9];
    switch (c.type) {
    case kConstNumber:
        buf[0] = kOpNumber;
        kst::StoreLEDouble(buf + 1, c.number);
        Emit(buf, 9);
        return;
    case kConstText: {
        if (c.length > kMaxTextConstant) {
            SetError(SQL_ERR_SEMANTIC);
            return;
        }
        const uint8_t head[2] = {kOpText, static_cast<uint8_t>(c.length)};
        if (Emit(head, 2) && Emit(c.text, c.length))
            EmitByte(0);
        return;
    }
    default:
        buf[0] = c.type == kConstDate ? kOpDate : kOpTime;
        kst::StoreLE32(buf + 1, c.value);
        Emit(buf, 5);
        return;
    }
}

void EmitCall(uint16_t function, uint16_t argCount) {
    ParseState &s = State();
    if (s.codeFull)
        return;
    uint8_t buf[5] = {kOpCall};
    kst::StoreLE16(buf + 1, function);
    kst::StoreLE16(buf + 3, argCount);
    if (!Emit(buf, 5))
        SetError(SQL_ERR_CODESPACE);
}

bool EmitColumnRef(const SqlColumnRef &ref) {
    ParseState &s = State();
    void *columns = s.columns;
    if (!Reserve(&columns, s.columnCount, &s.columnCapacity, kColumnGrowth, sizeof(SqlColumnRef)))
        return false;
    s.columns = static_cast<SqlColumnRef *>(columns);
    const uint32_t index = s.columnCount++;
    s.columns[index] = ref;
    // The reference keeps the column's index where a bound one keeps its
    // FieldID; its type and size are filled in by the binding.
    uint8_t buf[kFieldRefLength] = {kOpField, 0};
    kst::StoreLE32(buf + 2, index);
    kst::StoreLE16(buf + 6, 0);
    return Emit(buf, kFieldRefLength);
}

int32_t QualifierTable(const char *owner, const char *table) {
    ParseState &s = State();
    const SqlTableList &l = s.tables;
    int32_t found = -1;
    for (uint16_t i = 0; i < l.count; ++i) {
        const SqlTableRef &e = l.entries[i];
        const bool match = !Empty(e.alias) ? Empty(owner) && std::strcmp(table, e.alias) == 0
                                           : SameName(owner, e.owner) && SameName(table, e.name);
        if (!match)
            continue;
        if (found >= 0) {
            SetError(SQL_ERR_SEMANTIC); // ambiguous qualifier
            return found;
        }
        found = i;
    }
    if (found >= 0)
        return found;
    // An empty quoted name is still a name.
    return AppendTable(CopyName(owner), CopyText(table, std::strlen(table)), nullptr, SQL_TABLE_QUALIFIER);
}

void EnterFromTable(const char *owner, const char *name, const char *alias) {
    ParseState &s = State();
    SqlTableList &l = s.tables;
    if (Empty(owner))
        owner = nullptr;
    if (Empty(alias))
        alias = nullptr;
    // A table known so far only from a qualifier is this one when the
    // qualifier named its alias, or (without an alias) its owner and name:
    // references made earlier keep their index and now point at it.
    int32_t takeOver = -1;
    for (uint16_t i = 0; i < l.count && takeOver < 0; ++i) {
        const SqlTableRef &e = l.entries[i];
        if (e.kind != SQL_TABLE_QUALIFIER)
            continue;
        if (alias ? Empty(e.owner) && std::strcmp(e.name, alias) == 0
                  : SameName(e.owner, owner) && SameName(e.name, name))
            takeOver = i;
    }
    if (s.mode == SQL_MODE_FIND) {
        // A find covers the tables its caller gave: a FROM table must be one
        // of them.
        int32_t given = -1;
        for (uint16_t i = 0; i < s.givenTables && given < 0; ++i)
            if (SameName(l.entries[i].owner, owner) && SameName(l.entries[i].name, name))
                given = i;
        if (given < 0) {
            SetError(SQL_ERR_SEMANTIC);
            return;
        }
        if (takeOver < 0) {
            if (alias)
                l.entries[given].alias = alias;
            return;
        }
    }
    if (takeOver >= 0) {
        l.entries[takeOver] = {owner, name, alias, SQL_TABLE_FROM};
        return;
    }
    AppendTable(owner, name, alias, SQL_TABLE_FROM);
}

} // namespace dataobj::sql

using namespace dataobj::sql;

KST_API int32_t SqlParseBegin(const char *text, int32_t mode) {
    ParseState &s = State();
    Release(s);
    if (!text || (mode != SQL_MODE_OPEN && mode != SQL_MODE_FIND))
        return SQL_ERR_SEMANTIC;
    s.pool = dataobj::PoolCreate(dataobj::kPoolFlagsDefault);
    if (!s.pool)
        return SQL_ERR_NOMEM;
    s.mode = mode;
    const size_t n = std::strlen(text);
    s.statement = static_cast<ParsedStatement *>(Alloc(sizeof(ParsedStatement)));
    s.text = n <= 0x7FFFFFFE ? CopyText(text, n) : nullptr;
    if (!s.statement || !s.text) {
        Release(s);
        return SQL_ERR_NOMEM;
    }
    s.length = static_cast<uint32_t>(n);
    s.error = 0;
    s.begun = true;
    return 0;
}

KST_API int32_t SqlAddTable(const char *owner, const char *name, const char *alias) {
    ParseState &s = State();
    if (!s.begun || s.parsed || Empty(name))
        return SQL_ERR_SEMANTIC;
    const int32_t saved = s.error;
    s.error = 0;
    const char *o = CopyName(owner), *n = CopyName(name), *a = CopyName(alias);
    const int32_t index = s.error ? -1 : AppendTable(o, n, a, SQL_TABLE_FROM);
    const int32_t error = s.error;
    s.error = saved;
    if (index < 0)
        return error ? error : SQL_ERR_SEMANTIC;
    s.givenTables = s.tables.count;
    return index;
}

KST_API int32_t SqlParse(void) {
    ParseState &s = State();
    if (!s.begun || s.parsed)
        return 1;
    s.parsed = true;
    return RunParser();
}

KST_API int32_t SqlParseError(void) { return State().error; }

KST_API ParsedStatement *SqlParsedStatement(void) { return State().begun ? State().statement : nullptr; }

KST_API const SqlTableList *SqlTables(void) { return State().begun ? &State().tables : nullptr; }

KST_API const SqlColumnRef *SqlColumnRefAt(uint32_t index) {
    const ParseState &s = State();
    return s.begun && index < s.columnCount ? &s.columns[index] : nullptr;
}

KST_API uint32_t SqlColumnRefCount(void) { return State().begun ? State().columnCount : 0; }

KST_API int32_t SqlSetTableName(uint32_t index, const char *name) {
    ParseState &s = State();
    if (!s.begun || index >= s.tables.count || Empty(name))
        return SQL_ERR_SEMANTIC;
    const int32_t saved = s.error;
    char *copy = CopyName(name);
    s.error = saved;
    if (!copy)
        return SQL_ERR_NOMEM;
    s.tables.entries[index].name = copy;
    return 0;
}

KST_API int32_t SqlParseEnd(void) {
    Release(State());
    return 0;
}
