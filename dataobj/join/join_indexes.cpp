// Indexes the join needs: multi-field keys, the link fields' indexes, and
// the marks of fields the driver reports as key fields.
#include <cstring>
#include <vector>

#include "dataobj/join/join_internal.h"
#include "kstrexpr/kstrexpr.h"
#include "kstrexpr/key.h"
#include "zvsqry01/xapi.h"

using namespace joincore;

namespace {

constexpr int32_t kKeyAscending = 1; // exprAddS direction: 0 sorts descending

// Appends to *key a part reading field of table as the driver numbers its
// fields (the form XIndex evaluates), comparing text by the table's case
// rule; ascending unless direction says otherwise. The find engine asks for
// a field's index with this same key (JoinFieldKeyExpression), so an index
// made for a document serves its finds and no second index of the field is
// built. 0 or a status.
int32_t AddFieldPart(AJoin *join, TableID table, FieldID field, KeyExpression **key,
                     int32_t direction = kKeyAscending) {
    if (FieldTable(field) != table)
        return kJoinNameNotFound;
    // Unqualified: mode 1 reads names of the default table only.
    const AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return kJoinNameNotFound;
    char name[600];
    if (QuoteNameIfNeeded(e->desc.name, name, sizeof name) < 0)
        return kJoinNameNotFound;
    JoinResolver driver{join, table, 1};
    std::vector<uint8_t> code(256);
    int32_t length = static_cast<int32_t>(code.size()), parsed = 0;
    int32_t rc = exprParse(name, &length, code.data(), JoinResolveFieldName, nullptr, &parsed, &driver);
    if (rc != 0)
        return rc;
    int32_t type = 0, valueSize = 0;
    if ((rc = exprType(code.data(), &type, &valueSize)) != 0)
        return rc;
    return exprAddS(code.data(), length, type, valueSize, direction, key);
}

} // namespace

JOIN_API KeyExpression *JoinFieldKeyExpression(AJoin *join, FieldID field) {
    const TableID table = FieldTable(field);
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || t->pseudo || IsPseudoTable(table))
        return nullptr;
    KeyExpression *key = nullptr;
    if (exprCreateS(&key) != 0)
        return nullptr;
    if (AddFieldPart(join, table, field, &key) != 0) {
        DeleteKey(key);
        return nullptr;
    }
    return key;
}

JOIN_API int32_t CreateIndexOnFields(AJoin *join, TableID table, JoinKeyRecord *keyRecord, const FieldID *fields,
                                     int32_t count, const char *name) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || t->pseudo || !keyRecord || !fields || count <= 0)
        return kDbNotAvailable;
    KeyExpression *key = nullptr;
    int32_t rc = exprCreateS(&key);
    for (int32_t i = 0; rc == 0 && i < count; ++i)
        rc = AddFieldPart(join, table, fields[i], &key);
    if (rc != 0) {
        DeleteKey(key);
        return rc;
    }
    DeleteKey(keyRecord->key);
    keyRecord->key = key;
    keyRecord->keySize = exprSizeS(key);
    keyRecord->indexOut = 0;
    if (!name)
        return 0;
    rc = JoinCreateIndex(join, table, keyRecord, 0, 1, 0);
    if (rc != 0) {
        DeleteKey(keyRecord->key);
        keyRecord->key = nullptr;
        keyRecord->keySize = 0;
    }
    return rc;
}

JOIN_API int32_t JoinCreateSortIndex(AJoin *join, TableID table) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || !t->sortKey || !t->handle || t->sortIndex)
        return 0;
    // The sort key names the join's fields; the driver's index reads the
    // same fields, in the same directions, as the driver numbers them.
    KeyExpression *key = nullptr;
    int32_t rc = exprCreateS(&key);
    const uint32_t parts = exprPartCountS(t->sortKey);
    for (uint32_t i = 0; rc == 0 && i < parts; ++i) {
        uint32_t field = 0;
        int32_t direction = kKeyAscending;
        rc = GetSortField(t->sortKey, &field, &direction, static_cast<int32_t>(i));
        if (rc == 0)
            rc = AddFieldPart(join, table, field, &key, direction);
    }
    JoinKeyRecord record{key, key ? exprSizeS(key) : 0, 0};
    if (rc == 0 && parts > 0)
        rc = JoinCreateIndex(join, table, &record, 0, 1, 0);
    DeleteKey(key);
    if (rc != 0 || parts == 0 || !record.indexOut)
        return 0;
    t->sortIndex = record.indexOut;
    return 1;
}

JOIN_API int32_t CreateJoinIndexes(AJoin *join) {
    if (!join)
        return kDbNotAvailable;
    int32_t first = 0;
    for (JoinLink *l = join->links; l; l = l->next) {
        for (JoinLinkEnd &end : l->ends) {
            ATableDescriptor *t = JoinGetTable(join, end.table);
            if (end.index != 0 || !t || !t->handle || end.fieldCount == 0)
                continue;
            std::vector<FieldID> fields;
            for (uint16_t i = 0; i < end.fieldCount; ++i)
                if (end.fields[i] != kFieldNone && FieldTable(end.fields[i]) == end.table)
                    fields.push_back(end.fields[i]);
            if (fields.empty())
                continue;
            JoinKeyRecord rec{};
            const int32_t rc =
                CreateIndexOnFields(join, end.table, &rec, fields.data(), static_cast<int32_t>(fields.size()), "");
            if (rc != 0) {
                if (first == 0)
                    first = rc;
                continue;
            }
            DeleteKey(end.key);
            end.key = rec.key;
            end.index = rec.indexOut;
        }
    }
    return first;
}

JOIN_API void JoinRefreshIndexMarks(AJoin *join, TableID table) {
    ATableDescriptor *t = JoinGetTable(join, table);
    if (!t || t->pseudo || !t->handle)
        return;
    for (uint16_t i = 0; i < t->fieldCount; ++i) {
        AFieldEntry &e = t->fields[i];
        if (XIsKeyField(t->handle, e.driverFieldNumber) > 0)
            e.options |= kFieldOptIndexed;
        else
            e.options &= ~kFieldOptIndexed;
    }
}
