// SQL statements as result tables (SQLOpen), as finds (SQLToFnd), and the
// file behind a statement's table (SQLParseFileName): the parse, the one
// table opened into a query context of its own, the result columns built
// from the select list, and the binding of field names to that context.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dataobj/drivertable/drivers.h"
#include "dataobj/sql/sql_code.h"
#include "dataobj/sql/sql_open_source.h"
#include "dataobj/services/strsearch.h"
#include "zvsqry01/connect.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find.h"
#include "zvsqry01/services.h"
#include "zvsqry01/sort.h"
#include "zvsqry01/sql.h"
#include "zvsqry01/sqlparse.h"
#include "zvsqry01/join.h"
#include "kstrexpr/code.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "platform/base/lstr.h"
#include "zvsqry01/xapi.h"

using namespace dataobj;
using dataobj::sql::kFieldRefLength;
using dataobj::sql::kOpField;

namespace {

constexpr int32_t kPropertyPassThrough = 1;
constexpr uint32_t kContextTablePosition = 1;
constexpr uint32_t kSetupNoCount = 4;
constexpr uint32_t kDriverKindNoCategoryDirs = 299;

// Ends the parse on every way out of an export.
struct ParseScope {
    ~ParseScope() { SqlParseEnd(); }
};

// 0 when the statement was accepted; the error word, or -2002 for a refused
// statement without one.
int32_t RunParse() {
    const int32_t refused = SqlParse();
    const int32_t error = SqlParseError();
    if (error != 0)
        return error;
    return refused ? kDbSyntax : 0;
}

// The reference index of code that is exactly one unbound field reference.
bool SingleReference(const uint8_t *code, int32_t length, uint32_t *index) {
    if (length < static_cast<int32_t>(kFieldRefLength) + 1 || code[0] != kOpField || code[kFieldRefLength] != 0)
        return false;
    *index = kst::LoadLE32(code + 2);
    return true;
}

struct Binder {
    AJoin *join;
    TableID defaultTable;
};

// Binds one field reference: its column reference's name is resolved in the
// query context, qualified by its FROM table's name when it has one.
int32_t BindReference(uint8_t *operands, void *value) {
    const Binder &b = *static_cast<Binder *>(value);
    const SqlColumnRef *ref = SqlColumnRefAt(kst::LoadLE32(operands + 1));
    if (!ref || ref->kind != SQL_COLUMN_FIELD || !ref->name || ref->table == SQL_TABLE_SORT_NUMBER ||
        ref->table == SQL_TABLE_ALL)
        return kDbSyntax;
    const char *tableName = nullptr;
    if (ref->table != SQL_TABLE_UNQUALIFIED) {
        const SqlTableList *tables = SqlTables();
        if (!tables || ref->table >= tables->count || tables->entries[ref->table].kind != SQL_TABLE_FROM)
            return kDbSyntax;
        tableName = tables->entries[ref->table].name;
    }
    JoinResolver resolver{b.join, b.defaultTable, 0};
    uint32_t fieldId = 0;
    int32_t type = 0, size = 0, caseFlag = 0;
    const int32_t r = JoinResolveFieldName(tableName, ref->name, &fieldId, &type, &size, &caseFlag, &resolver);
    if (r != 0)
        return r;
    operands[0] = static_cast<uint8_t>(type);
    kst::StoreLE32(operands + 1, fieldId);
    kst::StoreLE16(operands + 5, static_cast<uint16_t>(size));
    return 0;
}

// Part index of a key expression, its code copied out (the block may move
// when parts are inserted).
struct PartCopy {
    std::vector<uint8_t> code;
    int32_t type = 0, size = 0, direction = 1;
};
bool CopyPart(const KeyExpression *k, uint32_t index, PartCopy *out) {
    const uint8_t *code = nullptr;
    int32_t length = 0;
    if (exprPartS(k, index, &code, &length, &out->type, &out->size, &out->direction) != 0 || !code || length <= 0)
        return false;
    out->code.assign(code, code + length);
    return true;
}
// The column reference a copied part is made of alone; null when the part
// is more than one reference.
const SqlColumnRef *PartReference(const PartCopy &p) {
    uint32_t index = 0;
    if (!SingleReference(p.code.data(), static_cast<int32_t>(p.code.size()), &index))
        return nullptr;
    return SqlColumnRefAt(index);
}
// Replaces part index by code with the given type, size and direction.
int32_t ReplacePart(KeyExpression **k, uint32_t index, const std::vector<uint8_t> &code, int32_t type, int32_t size,
                    int32_t direction) {
    if (int32_t r = exprDelPartS(*k, static_cast<int32_t>(index)))
        return r;
    return exprInsPartS(k, static_cast<int32_t>(index), code.data(), static_cast<int32_t>(code.size()), type, size,
                        direction);
}

// The value size a key part of this type keeps (text: characters and NUL).
int32_t KeySize(int32_t type, int32_t size) {
    switch (type) {
    case EXPR_NUMBER:
        return 8;
    case EXPR_DATE:
    case EXPR_TIME:
        return 4;
    case EXPR_BOOL:
        return 2;
    default:
        return std::max(size, 1);
    }
}

// The columns being built and where each comes from.
struct Columns {
    std::vector<FieldDescriptor> fields;
    std::vector<int32_t> parts; // select-list part, or -1 (read from the record)
};

// Makes the column of select part *part (bound code) and moves *part past
// it (a memo or picture field leaves the list: it is read from the record).
int32_t ColumnFromPart(SqlResult &r, const char *text, const SqlSpan *span, uint32_t *part, Columns *cols) {
    PartCopy p;
    if (!CopyPart(r.selectList, *part, &p))
        return kDbSyntax;
    FieldDescriptor column{};
    column.sourceIndex = -1;
    column.decimals = -1;
    uint32_t fieldId = 0;
    const AFieldEntry *field = nullptr;
    if (GetExprField(p.code.data(), &fieldId) == 0)
        field = JoinGetField(r.context, fieldId);
    if (field && (field->desc.type == kFieldMemo || field->desc.type == kFieldMemo2)) {
        column.type = field->desc.type;
        column.width = field->desc.width;
        std::memcpy(column.name, field->desc.name, sizeof column.name);
        column.name[kFieldNameChars] = 0;
        column.flags = field->desc.flags;
        column.sourceIndex = field->driverFieldNumber;
        if (int32_t rc = exprDelPartS(r.selectList, static_cast<int32_t>(*part)))
            return rc;
        cols->fields.push_back(column);
        cols->parts.push_back(-1);
        return 0;
    }
    int32_t type = 0, size = 0;
    if (int32_t rc = exprType(p.code.data(), &type, &size))
        return rc;
    column.type = static_cast<uint32_t>(type);
    column.width = type == EXPR_TEXT ? std::max(size - 1, 0) : type == EXPR_NUMBER ? 0 : size;
    const int32_t keySize = KeySize(type, type == EXPR_TEXT ? std::max(size, 1) : size);
    if (int32_t rc = ReplacePart(&r.selectList, *part, p.code, type, keySize, p.direction))
        return rc;
    if (field) {
        std::memcpy(column.name, field->desc.name, sizeof column.name);
        column.name[kFieldNameChars] = 0;
        column.flags = field->desc.flags;
        column.sourceIndex = field->driverFieldNumber;
    } else {
        if (span)
            ColumnNameFromText(text, span->first, span->last, column.name);
        column.flags = kFieldFlagComputed;
    }
    cols->fields.push_back(column);
    cols->parts.push_back(static_cast<int32_t>(*part));
    ++*part;
    return 0;
}

// "*" or "table.*": one field reference part per field of the tables meant.
int32_t ExpandAllColumns(SqlResult &r, const SqlColumnRef &ref, uint32_t *part, Columns *cols) {
    std::vector<TableID> tables;
    if (ref.table == SQL_TABLE_ALL) {
        for (TableID t = 1; t <= JoinGetTableCount(r.context); ++t)
            tables.push_back(t);
    } else {
        const SqlTableList *list = SqlTables();
        if (!list || ref.table >= list->count)
            return kDbSyntax;
        const TableID t = JoinFindTableByName(r.context, list->entries[ref.table].name);
        if (t == 0)
            return kJoinNoSuchTable;
        tables.push_back(t);
    }
    PartCopy star;
    if (!CopyPart(r.selectList, *part, &star))
        return kDbSyntax;
    if (int32_t rc = exprDelPartS(r.selectList, static_cast<int32_t>(*part)))
        return rc;
    for (TableID t : tables) {
        const ATableDescriptor *d = JoinGetTable(r.context, t);
        if (!d)
            return kDbSyntax;
        for (uint16_t f = 0; f < d->fieldCount; ++f) {
            uint8_t code[kFieldRefLength + 1];
            code[0] = kOpField;
            code[1] = static_cast<uint8_t>(d->fields[f].desc.type);
            kst::StoreLE32(code + 2, MakeFieldID(t, static_cast<uint16_t>(f + 1)));
            kst::StoreLE16(code + 6, static_cast<uint16_t>(XFieldSize(&d->fields[f].desc)));
            code[kFieldRefLength] = 0;
            // The part's type is a placeholder until the column types it.
            const int32_t at = static_cast<int32_t>(*part);
            if (int32_t rc = exprInsPartS(&r.selectList, at, code, sizeof code, EXPR_NUMBER, 8, 1))
                return rc;
            if (int32_t rc = ColumnFromPart(r, "", nullptr, part, cols))
                return rc;
        }
    }
    return 0;
}

// The result columns from the select list (bound on the way).
int32_t BuildColumns(SqlResult &r, const ParsedStatement &st, const char *text, Columns *cols) {
    Binder binder{r.context, kContextTablePosition};
    uint32_t part = 0;
    const uint32_t items = exprPartCountS(r.selectList);
    for (uint32_t item = 0; item < items; ++item) {
        PartCopy p;
        if (!CopyPart(r.selectList, part, &p))
            return kDbSyntax;
        const SqlColumnRef *ref = PartReference(p);
        if (ref && ref->kind == SQL_COLUMN_ALL) {
            if (int32_t rc = ExpandAllColumns(r, *ref, &part, cols))
                return rc;
            continue;
        }
        if (int32_t rc = exprFindFld(p.code.data(), BindReference, &binder))
            return rc;
        if (int32_t rc = ReplacePart(&r.selectList, part, p.code, p.type, p.size, p.direction))
            return rc;
        const SqlSpan *span = st.itemSpans && item < st.itemCount ? &st.itemSpans[item] : nullptr;
        if (int32_t rc = ColumnFromPart(r, text, span, &part, cols))
            return rc;
    }
    if (cols->fields.empty())
        return kDbSyntax;
    for (size_t i = 0; i < cols->fields.size(); ++i) {
        cols->fields[i].column = static_cast<int32_t>(i);
        cols->fields[i].fieldIndex = static_cast<int32_t>(i);
    }
    MakeColumnNamesUnique(cols->fields.data(), static_cast<int32_t>(cols->fields.size()));
    return 0;
}

// Binds WHERE and ORDER BY and makes the expression find (null when the
// statement has neither). With columns, a sort column number takes the code
// of that column's select part.
int32_t BindAndMakeFind(ParsedStatement &st, AJoin *join, TableID table, const KeyExpression *selectList,
                        const Columns *cols, uint8_t **find) {
    *find = nullptr;
    Binder binder{join, table};
    if (st.where)
        if (int32_t rc = exprFindFld(st.where, BindReference, &binder))
            return rc;
    if (st.orderBy) {
        const uint32_t parts = exprPartCountS(st.orderBy);
        for (uint32_t i = 0; i < parts; ++i) {
            PartCopy p;
            if (!CopyPart(st.orderBy, i, &p))
                return kDbSyntax;
            const SqlColumnRef *ref = PartReference(p);
            if (ref && ref->kind == SQL_COLUMN_SORT_NUMBER) {
                const uint32_t n = ref->number;
                const size_t count = cols ? cols->fields.size() : 0;
                if (n < 1 || n > count)
                    return kSqlSortColumnRange;
                const uint32_t type = cols->fields[n - 1].type;
                if (type == kFieldMemo || type == kFieldMemo2 || cols->parts[n - 1] < 0)
                    return kSqlSortMemo;
                PartCopy column;
                if (!CopyPart(selectList, static_cast<uint32_t>(cols->parts[n - 1]), &column))
                    return kDbSyntax;
                if (int32_t rc = ReplacePart(&st.orderBy, i, column.code, column.type, column.size, p.direction))
                    return rc;
                continue;
            }
            if (int32_t rc = exprFindFld(p.code.data(), BindReference, &binder))
                return rc;
            int32_t type = 0, size = 0;
            if (int32_t rc = exprType(p.code.data(), &type, &size))
                return rc;
            if (type == EXPR_LONGTEXT)
                return kSqlSortMemo;
            if (int32_t rc = ReplacePart(&st.orderBy, i, p.code, type, KeySize(type, size), p.direction))
                return rc;
        }
    }
    if (!st.where && !st.orderBy)
        return 0;
    *find = FndAllocExpr(st.where, st.where ? st.whereLength : 0, st.orderBy);
    return *find ? 0 : kDbNoMemory;
}

// The one FROM table of the statement, opened and set up as table 1 of a new
// query context.
int32_t OpenStatementTable(SqlResult &r, ConnectionRecord *connection, int32_t driver) {
    const SqlTableList *tables = SqlTables();
    if (!tables || tables->count != 1 || tables->entries[0].kind != SQL_TABLE_FROM || !tables->entries[0].name)
        return kDbSyntax;
    const SqlTableRef &t = tables->entries[0];
    std::string name = t.owner && *t.owner ? std::string(t.owner) + "." + t.name : std::string(t.name);
    if (name.size() >= MAX_PATH)
        return kDbSyntax;
    void *login = connection ? connection->login : nullptr;
    if (connection) {
        char spare[MAX_PATH] = "", category[MAX_PATH] = "", table[MAX_PATH] = "";
        if (int32_t rc = opsav_ParsePath(driver, name.c_str(), spare, category, table, MAX_PATH))
            return rc;
        if (category[0])
            if (int32_t rc = XOpenCategory(driver, login, 1, category))
                return rc;
        name = table;
    }
    OpenOptions opened{};
    TableHandle *handle = nullptr;
    if (int32_t rc = XOpenTable(driver, login, name.c_str(), &handle, &opened))
        return rc;
    r.context = JoinCreate(name.c_str(), 0);
    if (!r.context) {
        XCloseTable(handle);
        return kDbSyntax;
    }
    const uint32_t openInfo[2] = {opened.word[0], opened.word[1]};
    if (JoinSetupTable(r.context, kContextTablePosition, name.c_str(), handle, driver, connection, 0, 0, openInfo,
                       kSetupNoCount) != 1)
        return kDbSyntax; // the set-up closed the table
    r.main = handle;
    const char *contextName = JoinGetTableName(r.context, kContextTablePosition);
    if (contextName)
        SqlSetTableName(0, contextName);
    return 0;
}

// Starts the find (or the sort of every record when there is no WHERE).
int32_t StartFind(SqlResult &r) {
    if (!r.find)
        return 0;
    uint32_t conditionLength = 0;
    const bool condition = FndGetCondition(r.find, &conditionLength) != nullptr;
    uint8_t *find = condition ? r.find : nullptr;
    const KeyExpression *sortKey = condition ? nullptr : FndGetSortKey(r.find);
    int32_t strategy = 0;
    int32_t rc = FndExecStart(find ? &find : nullptr, &r.execution, nullptr, nullptr,
                              static_cast<int32_t>(std::max<uint32_t>(r.recordIdSize, 1)), &r.sortHandle, sortKey,
                              nullptr, nullptr, &strategy, kContextTablePosition, r.context);
    if (find)
        r.find = find;
    if (rc != 0) {
        r.execution = nullptr;
        r.sortHandle = 0;
        return rc;
    }
    r.hasSort = r.sortHandle != 0;
    return 0;
}

int32_t OpenLocal(ConnectionRecord *connection, int32_t driver, const char *text, TableHandle **table,
                  OpenOptions *openInfo) {
    ParseScope scope;
    int32_t rc = SqlParseBegin(text, SQL_MODE_OPEN);
    if (rc != 0)
        return rc;
    if ((rc = RunParse()) != 0)
        return rc;
    ParsedStatement *st = SqlParsedStatement();
    if (!st || !st->selectList)
        return kDbSyntax;
    SqlResult *r = NewSqlResult();
    if (!r)
        return kDbNoMemory;
    auto fail = [&](int32_t code) {
        CloseLocalSource(0, r);
        return code;
    };
    if ((rc = OpenStatementTable(*r, connection, driver)) != 0)
        return fail(rc);
    // The select list is the result's from here on.
    r->selectList = st->selectList;
    st->selectList = nullptr;
    Columns cols;
    try {
        rc = BuildColumns(*r, *st, text, &cols);
    } catch (const std::bad_alloc &) {
        rc = kDbNoMemory;
    }
    if (rc != 0)
        return fail(rc);
    try {
        rc = BindAndMakeFind(*st, r->context, kContextTablePosition, r->selectList, &cols, &r->find);
    } catch (const std::bad_alloc &) {
        rc = kDbNoMemory;
    }
    if (rc != 0)
        return fail(rc);
    r->columnCount = static_cast<int32_t>(cols.fields.size());
    r->columns = new (std::nothrow) FieldDescriptor[cols.fields.size()];
    r->columnPart = new (std::nothrow) int32_t[cols.fields.size()];
    if (!r->columns || !r->columnPart)
        return fail(kDbNoMemory);
    std::copy(cols.fields.begin(), cols.fields.end(), r->columns);
    std::copy(cols.parts.begin(), cols.parts.end(), r->columnPart);

    if (XRecIdSize(r->main, &r->recordIdSize) != 0)
        r->recordIdSize = r->main->recordIdSize;
    r->recordRoom = std::max<uint32_t>(DataBuffRecSize(r->main), r->main->recordSize) + r->recordIdSize;
    r->record = new (std::nothrow) uint8_t[r->recordRoom]();
    r->lastId = new (std::nothrow) uint8_t[std::max<uint32_t>(r->recordIdSize, 1)]();
    if (!r->record || !r->lastId)
        return fail(kDbNoMemory);
    if ((rc = StartFind(*r)) != 0)
        return fail(rc);
    CacheSource source;
    FillLocalSource(r, &source);
    rc = XCreateCache(r->columnCount, r->columns, &source, table, openInfo);
    if (rc != 0) {
        *table = nullptr;
        return fail(rc);
    }
    r->cache = *table;
    r->word = st->word;
    return 0;
}

} // namespace

KST_API int32_t SQLOpen(ConnectionRecord *connection, int32_t driver, const char *text, TableHandle **table,
                        OpenOptions *openInfo) {
    if (!text || !table)
        return kDbSyntax;
    *table = nullptr;
    void *login = connection ? connection->login : nullptr;
    int32_t passThrough = 0;
    if (XGetPKProperty(driver, reinterpret_cast<DrvArg>(login), kPropertyPassThrough, &passThrough) == 0 &&
        passThrough != 0)
        return OpenPassThrough(login, driver, text, table, openInfo);
    return OpenLocal(connection, driver, text, table, openInfo);
}

KST_API int32_t SQLToFnd(AJoin *context, const char *text, uint16_t tablePosition, uint8_t **find) {
    if (!find)
        return kDbSyntax;
    *find = nullptr;
    if (!context || !text)
        return kDbSyntax;
    ParseScope scope;
    int32_t rc = SqlParseBegin(text, SQL_MODE_FIND);
    if (rc != 0)
        return rc;
    for (TableID t = 1; t <= JoinGetTableCount(context); ++t) {
        const char *name = JoinGetTableName(context, t);
        rc = SqlAddTable(nullptr, name ? name : "", nullptr);
        if (rc < 0)
            return rc;
    }
    if ((rc = RunParse()) != 0)
        return rc;
    ParsedStatement *st = SqlParsedStatement();
    if (!st)
        return kDbSyntax;
    try {
        return BindAndMakeFind(*st, context, tablePosition, nullptr, nullptr, find);
    } catch (const std::bad_alloc &) {
        return kDbNoMemory;
    }
}

KST_API int32_t SQLParseFileName(ConnectionRecord *connection, int32_t driver, const char *text, int32_t tableIndex,
                                 char *path, uint32_t pathSize) {
    if (!path || pathSize == 0)
        return kDbSyntax;
    path[0] = 0;
    if (!text)
        return kDbSyntax;
    ParseScope scope;
    int32_t rc = SqlParseBegin(text, SQL_MODE_OPEN);
    if (rc != 0)
        return rc;
    if ((rc = RunParse()) != 0)
        return rc;
    const SqlTableList *tables = SqlTables();
    if (!tables || tableIndex < 0 || tableIndex >= tables->count)
        return 0;
    const SqlTableRef &t = tables->entries[tableIndex];
    if (t.kind != SQL_TABLE_FROM || !t.name)
        return 0;
    std::string name = t.owner && *t.owner ? std::string(t.owner) + "." + t.name : std::string(t.name);
    if (connection) {
        const char *dot = StrFindOutsideQuotes(name.c_str(), '.');
        if (dot) {
            const size_t at = static_cast<size_t>(dot - name.c_str());
            const std::string category = name.substr(0, at);
            uint32_t kind = 0;
            DriverKind(driver, &kind);
            if (XOpenCategory(driver, connection->login, 1, category.c_str()) == 0 && kind != kDriverKindNoCategoryDirs)
                name[at] = '\\';
        }
    }
    if (name.size() + 1 > pathSize)
        return kDbNotAvailable; // a cut path would name another table
    std::memcpy(path, name.c_str(), name.size() + 1);
    return 0;
}
