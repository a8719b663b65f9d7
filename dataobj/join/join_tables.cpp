// The join's tables and fields: lookups by TableID and FieldID, table names,
// field arrays loaded from a driver or given directly, pseudo-tables.
#include <cstring>

#include "dataobj/join/join_internal.h"
#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/code.h"
#include "zvsqry01/services.h"
#include "outside/sh30os2/heappool.h"
#include "platform/base/lstr.h"
#include "zvsqry01/xapi.h"

namespace joincore {

void *HeapAlloc(uint16_t heap, size_t size) { return SubAlloc(kSubZeroFill, static_cast<uint32_t>(size), heap); }

void HeapFree(void *block) {
    if (block)
        ShFree(block);
}

bool ReserveFields(ATableDescriptor *t, uint32_t count) {
    if (count == 0)
        count = 1;
    if (count > 0xFFFF)
        return false;
    if (t->fields && t->fieldRoom >= count)
        return true;
    void *block = t->fields;
    const uint32_t bytes = count * static_cast<uint32_t>(sizeof(AFieldEntry));
    if (block == nullptr) {
        block = dallocGFixed(bytes);
        if (!block)
            return false;
        std::memset(block, 0, bytes);
    } else {
        if (dreallocGFixed(&block, bytes) != 0)
            return false;
        std::memset(static_cast<AFieldEntry *>(block) + t->fieldRoom, 0, (count - t->fieldRoom) * sizeof(AFieldEntry));
    }
    t->fields = static_cast<AFieldEntry *>(block);
    t->fieldRoom = static_cast<uint16_t>(count);
    return true;
}

void FreeFields(ATableDescriptor *t) {
    if (!t->fields)
        return;
    for (uint16_t i = 0; i < t->fieldRoom; ++i) {
        AFieldEntry &e = t->fields[i];
        DeleteKey(e.key);
        FreeCompiledExpression(e.calc);
        FreeText(e.variableDefinition);
        ReleaseFieldOptions(e);
    }
    dfreeGFixed(t->fields);
    t->fields = nullptr;
    t->fieldRoom = 0;
    t->fieldCount = 0;
}

bool NamesEqual(const char *a, const char *b) { return lstrcmpiA(a, b) == 0; }

void CopyText(char *out, size_t size, const char *in) {
    if (size == 0)
        return;
    size_t n = in ? std::strlen(in) : 0;
    if (n >= size)
        n = size - 1;
    if (n)
        std::memcpy(out, in, n);
    out[n] = 0;
}

uint32_t ValueSizeOf(const FieldDescriptor &d) { return XFieldSize(&d); }

char *DupText(const char *text) {
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    auto *copy = static_cast<char *>(dallocGFixed(static_cast<uint32_t>(n + 1)));
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

void FreeText(char *&text) {
    if (text)
        dfreeGFixed(text);
    text = nullptr;
}

namespace {
FieldOptionReleaser &Releaser() {
    static FieldOptionReleaser release = nullptr;
    return release;
}
} // namespace

void ReleaseFieldOptions(AFieldEntry &e) {
    FreeText(e.pictureOptions);
    if ((e.defaultValue || e.validation || e.summaryDefinition) && Releaser())
        Releaser()(&e);
    e.defaultValue = e.validation = nullptr;
    e.summaryDefinition = nullptr;
}

void FreeTableDefinitionParts(ATableDescriptor *t) {
    FreeText(t->aliasText);
    FreeText(t->sqlText);
}

} // namespace joincore

using namespace joincore;

JOIN_API ATableDescriptor *JoinGetTable(AJoin *join, TableID table) {
    if (!join || table == 0 || table == kTableNone)
        return nullptr;
    if (table == kTableCalc || table == kTableAlias)
        return join->calcTable;
    if (table == kTableVars)
        return join->varTable;
    if (table > join->tableCount || !join->tables)
        return nullptr;
    return join->tables[table - 1];
}

JOIN_API uint16_t JoinGetTableCount(const AJoin *join) { return join ? join->tableCount : 0; }

JOIN_API JoinAliasEntry *JoinGetAliasEntry(AJoin *join, FieldID alias) {
    if (!join || FieldTable(alias) != kTableAlias)
        return nullptr;
    const uint16_t n = FieldNumber(alias);
    if (n == 0 || n > join->aliasCount)
        return nullptr;
    return &join->aliases[n - 1];
}

JOIN_API AFieldEntry *JoinGetField(AJoin *join, FieldID field) {
    if (!join)
        return nullptr;
    if (FieldTable(field) == kTableAlias) {
        JoinAliasEntry *a = JoinGetAliasEntry(join, field);
        // An alias never names another alias: that would let a damaged list loop.
        if (!a || FieldTable(a->realField) == kTableAlias)
            return nullptr;
        field = a->realField;
    }
    ATableDescriptor *t = JoinGetTable(join, FieldTable(field));
    const uint16_t n = FieldNumber(field);
    if (!t || n == 0 || n > t->fieldCount || !t->fields)
        return nullptr;
    return &t->fields[n - 1];
}

JOIN_API uint16_t JoinGetFieldType(AJoin *join, FieldID field) {
    AFieldEntry *e = JoinGetField(join, field);
    return e ? static_cast<uint16_t>(e->desc.type & 0xFFFF) : 0xFFFF;
}

JOIN_API CompiledExpressionRecord *JoinGetCalcFieldInfo(AJoin *join, FieldID field) {
    const TableID t = FieldTable(field);
    if (!join || (t != kTableCalc && t != kTableAlias))
        return nullptr;
    if (t == kTableAlias) {
        JoinAliasEntry *a = JoinGetAliasEntry(join, field);
        return a ? a->definition : nullptr;
    }
    AFieldEntry *e = JoinGetField(join, field);
    return e ? e->calc : nullptr;
}

JOIN_API TableID GrowJoinTableArray(AJoin *join) {
    if (!join || join->tableCount >= kJoinMaxTables)
        return 0;
    if (join->tableCount == join->tableRoom) {
        const uint16_t room = static_cast<uint16_t>(join->tableRoom ? join->tableRoom * 2 : 4);
        auto **arr = static_cast<ATableDescriptor **>(HeapAlloc(join->subHeap, room * sizeof(ATableDescriptor *)));
        if (!arr)
            return 0;
        if (join->tables) {
            std::memcpy(arr, join->tables, join->tableCount * sizeof(ATableDescriptor *));
            HeapFree(join->tables);
        }
        join->tables = arr;
        join->tableRoom = room;
    }
    auto *t = static_cast<ATableDescriptor *>(HeapAlloc(join->subHeap, sizeof(ATableDescriptor)));
    if (!t)
        return 0;
    t->id = static_cast<TableID>(join->tableCount + 1);
    t->documentHooks = join->documentHooks;
    t->recordCount = -1;
    t->canvasX = t->canvasY = -1;
    join->tables[join->tableCount++] = t;
    join->changed = 1;
    return t->id;
}

// The part of a path after its last folder separator.
static const char *FileNamePart(const char *path) {
    const char *last = path;
    for (const char *p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            last = p + 1;
    return last;
}

// Server tables (driver kinds of 256 and above) keep their category and
// table name as opened; file tables take the file name without its folder.
static void BaseTableName(const ATableDescriptor *t, char *out, size_t size) {
    if (t->driverKind >= 256)
        CopyText(out, size, t->path);
    else
        CopyText(out, size, FileNamePart(t->path));
}

static bool NameUsedByOther(AJoin *join, const ATableDescriptor *self, const char *name) {
    for (uint16_t i = 0; i < join->tableCount; ++i) {
        const ATableDescriptor *o = join->tables[i];
        if (o && o != self && std::strcmp(o->name, name) == 0)
            return true;
    }
    return false;
}

JOIN_API void JoinMakeTableName(AJoin *join, TableID table) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || t->pseudo)
        return;
    char base[MAX_PATH + 1];
    BaseTableName(t, base, sizeof base);
    if (!NameUsedByOther(join, t, base)) {
        CopyText(t->name, sizeof t->name, base);
        return;
    }
    // A clash: the first free number after the name.
    for (int n = 2; n < 1000; ++n) {
        char candidate[MAX_PATH + 1];
        char suffix[8];
        int len = 0;
        for (int v = n; v; v /= 10)
            suffix[len++] = static_cast<char>('0' + v % 10);
        size_t baseLen = std::strlen(base);
        if (baseLen + len > MAX_PATH)
            baseLen = MAX_PATH - len;
        std::memcpy(candidate, base, baseLen);
        for (int i = 0; i < len; ++i)
            candidate[baseLen + i] = suffix[len - 1 - i];
        candidate[baseLen + len] = 0;
        if (!NameUsedByOther(join, t, candidate)) {
            CopyText(t->name, sizeof t->name, candidate);
            return;
        }
    }
}

JOIN_API TableID JoinFindTableByName(AJoin *join, const char *name) {
    if (!join || !name)
        return 0;
    char wanted[MAX_PATH + 1];
    CopyText(wanted, sizeof wanted, FileNamePart(name));
    for (uint16_t i = 0; i < join->tableCount; ++i) {
        const ATableDescriptor *t = join->tables[i];
        if (t && std::strcmp(t->name, wanted) == 0)
            return static_cast<TableID>(i + 1);
    }
    return 0;
}

JOIN_API int32_t JoinSetTableFields(ATableDescriptor *t, const FieldDescriptor *fields, int32_t count) {
    if (!t || count < 0 || count > 0xFFFF || (count && !fields))
        return 0;
    // Definitions may come from a document: a text width no driver could
    // have would make the value sizes (and the record layout) overflow.
    for (int32_t i = 0; i < count; ++i)
        if (fields[i].type == kFieldText && (fields[i].width < 0 || fields[i].width > 0xFFFF))
            return 0;
    FreeFields(t);
    if (!ReserveFields(t, static_cast<uint32_t>(count)))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        AFieldEntry &e = t->fields[i];
        e.desc = fields[i];
        e.desc.name[sizeof e.desc.name - 1] = 0;
        e.valueSize = ValueSizeOf(e.desc);
        e.driverFieldNumber = i;
    }
    t->fieldCount = static_cast<uint16_t>(count);
    return 1;
}

JOIN_API int32_t JoinLoadFieldEntries(ATableDescriptor *t, int32_t match) {
    if (!t || !t->handle)
        return 0;
    int32_t count = 0;
    FieldDescriptor *list = nullptr;
    if (XFieldList(t->handle, &count, &list) != 0 || count < 0 || count > 0xFFFF || (count && !list))
        return 0;
    if (match == 0 || !t->fields) {
        if (!JoinSetTableFields(t, list, count))
            return 0;
        return 1;
    }
    // Keep existing entries (with their calculated parts and keys) by name;
    // new fields take free entries or are appended.
    const uint16_t old = t->fieldCount;
    uint32_t want = old;
    for (int32_t i = 0; i < count; ++i) {
        bool found = false;
        for (uint16_t j = 0; j < old && !found; ++j)
            found = XCmpFldNm(t->driverIndex, 0, t->fields[j].desc.name, list[i].name) > 0;
        if (!found)
            ++want;
    }
    if (!ReserveFields(t, want))
        return 0;
    uint16_t used = old;
    for (int32_t i = 0; i < count; ++i) {
        AFieldEntry *e = nullptr;
        for (uint16_t j = 0; j < old && !e; ++j)
            if (XCmpFldNm(t->driverIndex, 0, t->fields[j].desc.name, list[i].name) > 0)
                e = &t->fields[j];
        for (uint16_t j = 0; j < old && !e; ++j)
            if (t->fields[j].desc.name[0] == 0)
                e = &t->fields[j];
        if (!e)
            e = &t->fields[used++];
        e->desc = list[i];
        e->valueSize = ValueSizeOf(e->desc);
        e->driverFieldNumber = i;
    }
    t->fieldCount = used;
    return 1;
}

JOIN_API AFieldEntry *JoinInitPseudoTable(AJoin *join, TableID table) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || (table != kTableCalc && table != kTableVars))
        return nullptr;
    FreeFields(t);
    if (!ReserveFields(t, 1))
        return nullptr;
    t->pseudo = true;
    t->id = table;
    CopyText(t->name, sizeof t->name, table == kTableCalc ? "Calculated" : "Variables");
    return t->fields;
}

JOIN_API const char *JoinGetTableName(AJoin *join, TableID table) {
    ATableDescriptor *t = JoinGetTable(join, table);
    return t ? t->name : nullptr;
}

JOIN_API void JoinSetFieldOptionReleaser(FieldOptionReleaser release) { Releaser() = release; }

JOIN_API int32_t SetFieldPictureOptions(AJoin *join, FieldID field, const char *text) {
    AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return -1;
    char *copy = DupText(text);
    if (text && !copy)
        return kDbNoMemory;
    FreeText(e->pictureOptions);
    e->pictureOptions = copy;
    join->changed = 1;
    return 0;
}

JOIN_API const char *GetFieldPictureOptions(AJoin *join, FieldID field) {
    AFieldEntry *e = JoinGetField(join, field);
    return e ? e->pictureOptions : nullptr;
}

JOIN_API void *JoinGetSummaryDefinition(AJoin *join, FieldID field) {
    AFieldEntry *e = JoinGetField(join, field);
    return e ? e->summaryDefinition : nullptr;
}
