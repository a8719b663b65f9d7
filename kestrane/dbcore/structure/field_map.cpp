// Field maps (see field_map.h): tables paired by position, then by name;
// one row per field position of each pair; fields then matched by name,
// type and length, a match moved opposite its source by exchanging the
// targets of two rows.
#include "kestrane/dbcore/structure/field_map.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "platform/base/lstr.h"
#include "zvsqry01/driver_vector.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int kShortNameChars = 10;
constexpr int kQuotedRoom = MAX_PATH + 3;

// One pair of tables and the rows it is given.
struct TablePair {
    bool pairedByName = false;
    TableID source = 0;
    TableID target = 0;
    uint16_t rowCount = 0;
};

uint16_t FieldCount(AJoin *join, TableID table) { return join && table ? JoinGetFieldCount(join, table) : 0; }
uint16_t RowsOf(AJoin *target, AJoin *source, const TablePair &p) {
    return std::max(FieldCount(target, p.target), FieldCount(source, p.source));
}

std::vector<TablePair> PairTables(AJoin *target, TableID targetTable, AJoin *source, TableID sourceTable, int32_t flags,
                                  int32_t *result) {
    std::vector<TablePair> pairs;
    if (targetTable && sourceTable) {
        TablePair p{false, sourceTable, targetTable, 0};
        p.rowCount = RowsOf(target, source, p);
        pairs.push_back(p);
        return pairs;
    }
    const uint16_t sources = JoinGetTableCount(source), targets = JoinGetTableCount(target);
    for (uint16_t i = 1; i <= std::max(sources, targets); ++i)
        pairs.push_back(TablePair{false, TableID(i <= sources ? i : 0), TableID(i <= targets ? i : 0), 0});
    for (uint16_t s = 1; s <= sources; ++s) {
        const char *name = JoinGetTableName(source, s);
        char quoted[kQuotedRoom] = {};
        QuoteNameIfNeeded(name ? name : "", quoted, sizeof quoted);
        const TableID t = JoinFindTableByName(target, quoted);
        if (!t) {
            if ((flags & kMapImportDocument) && pairs.size() > 1)
                *result = kMapUnmatched;
            continue;
        }
        TablePair &mine = pairs[s - 1];
        if (mine.target != t) {
            // The pair holding t gives it up for the table this pair held
            // (each target table is taken by name once).
            auto holder = std::find_if(pairs.begin(), pairs.end(), [&](const TablePair &p) { return p.target == t; });
            if (holder == pairs.end() || holder->pairedByName)
                continue;
            holder->target = mine.target;
            mine.target = t;
        }
        mine.pairedByName = true;
    }
    if ((flags & kMapImportDocument) && targets > sources)
        *result = kMapUnmatched;
    for (TablePair &p : pairs)
        p.rowCount = RowsOf(target, source, p);
    return pairs;
}

FieldID FieldAt(AJoin *join, TableID table, uint16_t k) {
    return table && k < FieldCount(join, table) ? MakeFieldID(table, uint16_t(k + 1)) : kFieldNone;
}

const AFieldEntry *EntryOf(AJoin *join, FieldID field) {
    return field == kFieldNone || field == 0 ? nullptr : JoinGetField(join, field);
}
bool Named(const AFieldEntry *e) { return e && e->desc.name[0]; }

// Whether the source field's name matches the target field's (the target
// table's driver decides), in its short form too when restructuring a
// table of kind 1, 7 or 9.
bool NamesMatch(AJoin *target, const AFieldEntry &t, FieldID targetField, AJoin *source, const AFieldEntry &s,
                FieldID sourceField, int32_t flags) {
    const ATableDescriptor *table = JoinGetTable(target, FieldTable(targetField));
    const int32_t driver = table ? table->driverIndex : 0;
    const DrvArg connection = table ? DrvArg(table->connection) : 0;
    if (XCmpFldNm(driver, connection, t.desc.name, s.desc.name) > 0)
        return true;
    if (!(flags & kMapRestructure))
        return false;
    const ATableDescriptor *from = JoinGetTable(source, FieldTable(sourceField));
    if (!from || (from->tableKind != 1 && from->tableKind != 7 && from->tableKind != 9))
        return false;
    char shortName[kShortNameChars + 1];
    MakeShortFieldName(s.desc.name, shortName);
    return XCmpFldNm(driver, connection, t.desc.name, shortName) > 0;
}
bool FieldsMatch(AJoin *target, FieldID targetField, AJoin *source, FieldID sourceField, int32_t flags) {
    const AFieldEntry *t = EntryOf(target, targetField), *s = EntryOf(source, sourceField);
    return Named(t) && Named(s) && t->desc.type == s->desc.type && t->desc.width == s->desc.width &&
           NamesMatch(target, *t, targetField, source, *s, sourceField, flags);
}

// Row r takes target field: the row that holds it gets r's target.
void MoveOpposite(AFieldMapEntry *rows, size_t first, size_t end, size_t r, FieldID field) {
    rows[r].flags |= kFieldMapTransfer;
    if (rows[r].target == field)
        return;
    for (size_t i = first; i < end; ++i)
        if (rows[i].target == field) {
            rows[i].target = rows[r].target;
            break;
        }
    rows[r].target = field;
}

// Steps common to both builders: the pairs, the rows by position (pseudo
// rows after them for a document). *realRows: the rows of the table pairs.
int32_t LayRows(AJoin *target, TableID targetTable, AJoin *source, TableID sourceTable, int32_t flags,
                std::vector<TablePair> *pairs, AFieldMapEntry **entries, uint16_t *entryCount, size_t *realRows) {
    int32_t result = 0;
    *pairs = PairTables(target, targetTable, source, sourceTable, flags, &result);
    size_t total = 0;
    for (const TablePair &p : *pairs)
        total += p.rowCount;
    *realRows = total;
    const TableID pseudo[] = {kTableVars, kTableCalc};
    uint16_t pseudoRows[2] = {0, 0};
    if (flags & kMapImportDocument)
        for (int i = 0; i < 2; ++i) {
            pseudoRows[i] = std::max(FieldCount(target, pseudo[i]), FieldCount(source, pseudo[i]));
            total += pseudoRows[i];
        }
    if (total == 0 || total > 0xFFFF) {
        *entries = nullptr;
        *entryCount = 0;
        return total ? kMapNoMemory : result;
    }
    AFieldMapEntry *rows = AllocFieldMapEntries(int32_t(total));
    if (!rows)
        return kMapNoMemory;
    size_t r = 0;
    for (const TablePair &p : *pairs)
        for (uint16_t k = 0; k < p.rowCount; ++k, ++r) {
            rows[r].source = FieldAt(source, p.source, k);
            rows[r].target = FieldAt(target, p.target, k);
        }
    for (int i = 0; i < 2; ++i)
        for (uint16_t k = 0; k < pseudoRows[i]; ++k, ++r) {
            rows[r].source = FieldAt(source, pseudo[i], k);
            rows[r].target = FieldAt(target, pseudo[i], k);
        }
    *entries = rows;
    *entryCount = uint16_t(total);
    return result;
}

} // namespace

AFieldMapEntry *AllocFieldMapEntries(int32_t count) {
    if (count <= 0)
        return nullptr;
    auto *rows = new (std::nothrow) AFieldMapEntry[size_t(count)];
    if (!rows)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
        rows[i] = AFieldMapEntry{kFieldNone, kFieldNone, 0};
    return rows;
}

int32_t FreeBlock(AFieldMapEntry *block) {
    delete[] block;
    return 0;
}

int32_t FieldMapHasTransfers(int32_t count, const AFieldMapEntry *entries) {
    for (int32_t i = 0; entries && i < count; ++i)
        if (entries[i].flags & kFieldMapTransfer)
            return 1;
    return 0;
}

void MakeShortFieldName(const char *name, char *out) {
    int n = 0;
    for (; name && name[n] && n < kShortNameChars; ++n)
        out[n] = name[n];
    out[n] = 0;
    CharUpperBuffA(out, DWORD(n));
    for (n = 0; out[n]; ++n) {
        char c = out[n];
        const bool letter = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
        if (!letter && !digit)
            c = '_';
        if (n == 0 && digit)
            c = '_';
        out[n] = c;
    }
}

int32_t BuildFieldMapping(AJoin *target, TableID targetTable, AJoin *source, TableID sourceTable,
                          AFieldMapEntry **entries, uint16_t *entryCount, int32_t flags) {
    if (!entries || !entryCount)
        return kMapNoMemory;
    std::vector<TablePair> pairs;
    size_t realRows = 0;
    int32_t result = LayRows(target, targetTable, source, sourceTable, flags, &pairs, entries, entryCount, &realRows);
    if (result == kMapNoMemory || !*entries)
        return result;
    AFieldMapEntry *rows = *entries;
    const size_t total = *entryCount;
    int unmatched = 0;
    // Inside the pairs made by name: each named source field looks for its
    // target in order.
    size_t base = 0;
    for (const TablePair &p : pairs) {
        if (p.pairedByName) {
            for (uint16_t i = 0; i < FieldCount(source, p.source); ++i) {
                const FieldID s = MakeFieldID(p.source, uint16_t(i + 1));
                if (!Named(EntryOf(source, s)))
                    continue;
                bool found = false;
                for (uint16_t j = 0; j < FieldCount(target, p.target) && !found; ++j) {
                    const FieldID t = MakeFieldID(p.target, uint16_t(j + 1));
                    if (FieldsMatch(target, t, source, s, flags)) {
                        MoveOpposite(rows, 0, realRows, base + i, t);
                        found = true;
                    }
                }
                unmatched += found ? 0 : 1;
            }
        }
        base += p.rowCount;
    }
    // Over all rows: a named source still without a partner looks among the
    // targets no row transfers yet.
    for (size_t r = 0; r < realRows; ++r) {
        if ((rows[r].flags & kFieldMapTransfer) || !Named(EntryOf(source, rows[r].source)))
            continue;
        bool found = false;
        for (size_t q = 0; q < realRows && !found; ++q) {
            if (rows[q].flags & kFieldMapTransfer)
                continue;
            if (FieldsMatch(target, rows[q].target, source, rows[r].source, flags)) {
                MoveOpposite(rows, 0, realRows, r, rows[q].target);
                found = true;
            }
        }
        unmatched += found ? 0 : 1;
    }
    // Variable and calculated fields: by name alone, letter case aside.
    for (size_t r = realRows; r < total; ++r) {
        const AFieldEntry *s = EntryOf(source, rows[r].source);
        if (!Named(s))
            continue;
        const TableID table = FieldTable(rows[r].source);
        bool found = false;
        for (uint16_t j = 0; j < FieldCount(target, table) && !found; ++j) {
            const FieldID t = MakeFieldID(table, uint16_t(j + 1));
            const AFieldEntry *e = EntryOf(target, t);
            if (Named(e) && lstrcmpiA(e->desc.name, s->desc.name) == 0) {
                MoveOpposite(rows, realRows, total, r, t);
                found = true;
            }
        }
        unmatched += found ? 0 : 1;
    }
    return unmatched ? kMapUnmatched : result;
}

int32_t BuildFieldMappingByPosition(AJoin *target, TableID targetTable, AJoin *source, TableID sourceTable,
                                    AFieldMapEntry **entries, uint16_t *entryCount, int32_t flags) {
    if (!entries || !entryCount)
        return kMapNoMemory;
    std::vector<TablePair> pairs;
    size_t realRows = 0;
    const int32_t result =
        LayRows(target, targetTable, source, sourceTable, flags, &pairs, entries, entryCount, &realRows);
    if (result == kMapNoMemory)
        return result;
    for (uint16_t r = 0; *entries && r < *entryCount; ++r)
        if ((*entries)[r].source != kFieldNone && (*entries)[r].target != kFieldNone)
            (*entries)[r].flags |= kFieldMapTransfer;
    return 0;
}

FieldID MappedField(const AFieldMapEntry *rows, uint16_t count, FieldID source) {
    if (source == kFieldNone || source == 0)
        return kFieldNone;
    for (uint16_t r = 0; rows && r < count; ++r)
        if (rows[r].source == source && (rows[r].flags & kFieldMapTransfer))
            return rows[r].target;
    return kFieldNone;
}

TableID MappedTable(const AFieldMapEntry *rows, uint16_t count, TableID source) {
    if (source == 0 || IsPseudoTable(source))
        return 0;
    for (uint16_t r = 0; rows && r < count; ++r)
        if ((rows[r].flags & kFieldMapTransfer) && rows[r].source != kFieldNone &&
            FieldTable(rows[r].source) == source && rows[r].target != kFieldNone &&
            !IsPseudoTable(FieldTable(rows[r].target)))
            return FieldTable(rows[r].target);
    return 0;
}

int32_t CopyUnpairedCalculatedFields(AJoin *target, AJoin *source, AFieldMapEntry *rows, uint16_t count) {
    if (!target || !source || !rows)
        return 0;
    std::vector<uint16_t> waiting;
    for (uint16_t r = 0; r < count; ++r)
        if (FieldTable(rows[r].source) == kTableCalc && !(rows[r].flags & kFieldMapTransfer) &&
            Named(EntryOf(source, rows[r].source)) && JoinGetCalcFieldInfo(source, rows[r].source))
            waiting.push_back(r);
    int32_t copied = 0;
    // A formula that names a field still waiting compiles on a later pass.
    for (bool progress = true; progress && !waiting.empty();) {
        progress = false;
        for (size_t i = 0; i < waiting.size();) {
            AFieldMapEntry &row = rows[waiting[i]];
            const AFieldEntry *e = EntryOf(source, row.source);
            std::vector<char> text(4096);
            CompiledExpressionRecord *record = nullptr;
            TableID table = MappedTable(rows, count, GetFieldTableId(source, row.source));
            if (!table)
                table = 1;
            FieldID made = 0;
            if (JoinCalcFieldText(source, row.source, text.data(), int32_t(text.size())) == 0 &&
                JoinCompileExpression(target, text.data(), table, kCompileSummaries, &record) == 0 && record) {
                made = JoinAddCalculatedField(target, e->desc.name, record, (e->options & 0x04) ? 1 : 0,
                                              (e->flagWord & 0x0400) ? 1 : 0);
                if (!made)
                    FreeCompiledExpression(record);
            }
            if (!made) {
                ++i;
                continue;
            }
            row.target = made;
            row.flags |= kFieldMapTransfer;
            ++copied;
            progress = true;
            waiting.erase(waiting.begin() + std::ptrdiff_t(i));
        }
    }
    return copied;
}

int32_t CopyUnpairedVariableFields(AJoin *target, AJoin *source, AFieldMapEntry *rows, uint16_t count) {
    int32_t made = 0;
    for (uint16_t r = 0; target && source && rows && r < count; ++r) {
        AFieldMapEntry &row = rows[r];
        const AFieldEntry *e = FieldTable(row.source) == kTableVars ? EntryOf(source, row.source) : nullptr;
        if (!Named(e) || (row.flags & kFieldMapTransfer))
            continue;
        const FieldID id = JoinAddVariableField(target, e->desc.name, e->desc.type);
        AFieldEntry *copy = id ? JoinGetField(target, id) : nullptr;
        if (!copy)
            continue;
        if (e->variableDefinition)
            CopyVariableDefinition(copy, e);
        row.target = id;
        row.flags |= kFieldMapTransfer;
        ++made;
    }
    return made;
}

int32_t CopyPairedLinks(AJoin *target, AJoin *source, const AFieldMapEntry *rows, uint16_t count) {
    if (!target || !source || !rows)
        return 0;
    int32_t made = 0;
    for (int32_t n = 1; n <= JoinLinkCount(source); ++n) {
        TableID a = 0, b = 0;
        uint16_t kind = 0;
        if (JoinLinkGetInfo(source, n, &a, &b, &kind) != 0)
            continue;
        const TableID ta = MappedTable(rows, count, a), tb = MappedTable(rows, count, b);
        if (!ta || !tb || ta == tb || JoinFindLink(target, ta, tb) != 0)
            continue;
        if (!JoinNewLink(target, ta, tb, kind))
            continue;
        const int32_t link = JoinFindLink(target, ta, tb);
        int32_t pairs = 0;
        for (int32_t p = 0; p < JoinLinkPairCount(source, n); ++p) {
            FieldID f1 = kFieldNone, f2 = kFieldNone;
            if (JoinLinkGetFieldPair(source, n, p, &f1, &f2) != 0)
                continue;
            const FieldID t1 = MappedField(rows, count, f1), t2 = MappedField(rows, count, f2);
            if (t1 != kFieldNone && t2 != kFieldNone && JoinLinkAddFieldPair(target, link, t1, t2) == 0)
                ++pairs;
        }
        if (!pairs) {
            JoinRemoveLink(target, link);
            continue;
        }
        ++made;
    }
    if (made)
        RebuildJoinPaths(target);
    return made;
}
