// Building the find plan (see find_plan.h).
#include "kestrane/find/find_plan.h"

#include <algorithm>
#include <new>
#include <utility>

#include "kestrane/find/alias_groups.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/summary_levels.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/stored_finds.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find_execution.h"
#include "zvsqry01/find.h"

namespace {

bool KeysEqual(const KeyExpression *a, const KeyExpression *b) {
    if (!a || !b)
        return a == b;
    return exprCmpS(a, b) == 0;
}

// The tables a part's code reads (calculated fields and aliases stand for
// the main table: their formulas are evaluated on the whole record).
struct PartTables {
    std::vector<TableID> tables;
};
int32_t CollectPartTable(uint8_t *operands, void *value) {
    auto *p = static_cast<PartTables *>(value);
    const TableID t = FieldTable(kst::LoadLE32(operands + 1));
    try {
        p->tables.push_back(t);
    } catch (...) {
        return -1000;
    }
    return 0;
}

// Appends the parts of from to *to (made when null). false without memory.
bool AppendKeyParts(const KeyExpression *from, KeyExpression **to) {
    for (uint32_t i = 0; from && i < exprPartCountS(from); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(from, i, &code, &length, &type, &size, &direction) != 0)
            continue;
        if ((!*to && exprCreateS(to) != 0) || exprAddS(code, length, type, size, direction, to) != 0)
            return false;
    }
    return true;
}

// The fields a part's code reads.
int32_t CollectPartField(uint8_t *operands, void *value) {
    try {
        static_cast<std::vector<FieldID> *>(value)->push_back(kst::LoadLE32(operands + 1));
    } catch (...) {
        return -1000;
    }
    return 0;
}

// The main table's own record order (its default key) after the sort's
// parts: each part whose fields the sort does not number yet, or the whole
// key when nothing orders the main table. false without memory.
bool AppendDefaultKey(const FindPlanContext &context, KeyExpression **mainKey) {
    const ATableDescriptor *table = JoinGetTable(context.join, context.mainTable);
    const KeyExpression *standing = table ? table->sortKey : nullptr;
    if (!standing)
        return true;
    if (!*mainKey)
        return AppendKeyParts(standing, mainKey);
    for (uint32_t i = 0; i < exprPartCountS(standing); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(standing, i, &code, &length, &type, &size, &direction) != 0)
            continue;
        std::vector<FieldID> fields;
        std::vector<uint8_t> scratch(code, code + length);
        if (exprFindFld(scratch.data(), CollectPartField, &fields) == -1000)
            return false;
        const bool numbered = std::any_of(fields.begin(), fields.end(),
                                          [&](FieldID f) { return JoinGetFieldMapping(context.join, f) != 0; });
        if (!numbered && exprAddS(code, length, type, size, direction, mainKey) != 0)
            return false;
    }
    return true;
}

// The summary levels of a find: level 0 (the find with its summary
// conditions holding for every record) in *level, one copy per summary
// condition in levels. false without memory (nothing kept).
bool SplitFindLevels(AJoin *join, uint8_t **level, std::vector<std::pair<uint8_t *, FieldID>> *levels) {
    const std::vector<int32_t> parts = SummaryConditionParts(join, *level);
    if (parts.empty())
        return true;
    bool ok = true;
    for (size_t i = 0; i < parts.size() && ok; ++i) {
        uint8_t *copy = FindLevelCopy(*level, parts, int32_t(i));
        ok = copy != nullptr;
        if (ok)
            levels->push_back({copy, FindPartField(*level, parts[i])});
    }
    uint8_t *zero = ok ? FindLevelCopy(*level, parts, -1) : nullptr;
    if (!zero) {
        for (auto &l : *levels)
            FndFree(l.first);
        levels->clear();
        return false;
    }
    FndFree(*level);
    *level = zero;
    return true;
}

// With summary-aware finds and sorts the view's grouping goes first: the
// field panels' fields that the sort key does not read, ascending, then
// the key's own parts; that becomes the sort key, so that the records of
// each group stay together whatever else orders them. false without
// memory.
bool PutPanelKeyFirst(const FindPlanContext &context, KeyExpression **sortKey) {
    bool failed = false;
    KeyExpression *grouped = PanelKeyBeforeSortKey(context.join, context.summarySource->root, *sortKey, &failed);
    if (grouped) {
        if (*sortKey)
            exprDelS(*sortKey);
        *sortKey = grouped;
    }
    return !failed;
}

// With summary-aware sorts: the summary parts of the sort key apart (into
// *summary, null when there are none; the others into *plain). false
// without memory.
bool SplitSortKeyForSummaries(const FindPlanContext &context, const KeyExpression *sortKey, KeyExpression **plain,
                              KeyExpression **summary) {
    *plain = *summary = nullptr;
    if (!context.summarySource || !sortKey)
        return true;
    return SplitSummaryKey(*context.summarySource, sortKey, plain, summary);
}

} // namespace

KeyExpression *CopyKey(const KeyExpression *key, bool *failed) {
    KeyExpression *copy = CopyKeyExpression(key);
    if (key && !copy)
        *failed = true;
    return copy;
}

namespace {

// A copy of groups followed by the parts of key; null (*failed set) short
// of memory.
KeyExpression *KeyAfterGroups(const KeyExpression *groups, const KeyExpression *key, bool *failed) {
    KeyExpression *out = CopyKey(groups, failed);
    for (uint32_t i = 0; out && i < exprPartCountS(key); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(key, i, &code, &length, &type, &size, &direction) == 0 &&
            exprAddS(code, length, type, size, direction, &out) != 0) {
            exprDelS(out);
            out = nullptr;
            *failed = true;
        }
    }
    return out;
}

} // namespace

FindPlanStep *AddFindPlanStep(TableID table, TableID startTable, uint8_t *compiledFind, KeyExpression *key,
                              FindPlanStep **head, FindPlanStep **tail) {
    auto *step = new (std::nothrow) FindPlanStep;
    if (!step)
        return nullptr;
    step->table = table;
    step->startTable = startTable;
    step->compiledFind = compiledFind;
    step->key = key;
    if (*tail)
        (*tail)->next = step;
    else
        *head = step;
    *tail = step;
    return step;
}

void FreeFindPlan(FindPlanStep *first) {
    while (first) {
        FindPlanStep *next = first->next;
        if (first->key)
            exprDelS(first->key);
        if (first->groupKey)
            exprDelS(first->groupKey);
        if (first->compiledFind)
            FndFree(first->compiledFind);
        delete first;
        first = next;
    }
}

void MergeFindPlanSteps(FindPlanStep **head) {
    for (FindPlanStep *s = *head; s; s = s->next) {
        for (;;) {
            // The next later step on the same table (steps on other tables,
            // the sorts of related rows, may stand between).
            FindPlanStep *before = s, *t = s->next;
            while (t && t->table != s->table && !(t->flags & kStepSummary)) {
                before = t;
                t = t->next;
            }
            if (!(t && t->table == s->table && !t->compiledFind && t->key && (!s->key || KeysEqual(s->key, t->key)) &&
                  !((s->flags | t->flags) & kStepSummary) &&
                  // a pass runs after its step's sort: two passes stay apart
                  !((s->duplicatesKind || s->topNKind) && (t->duplicatesKind || t->topNKind))))
                break;
            if (!s->key) {
                s->key = t->key;
                t->key = nullptr;
            }
            if (!s->duplicatesKind && !s->topNKind) {
                s->duplicatesKind = t->duplicatesKind;
                s->topNKind = t->topNKind;
                s->topNValue = t->topNValue;
                std::swap(s->groupKey, t->groupKey);
            }
            s->flags |= t->flags & kStepAllRecords;
            before->next = t->next;
            t->next = nullptr;
            FreeFindPlan(t);
        }
    }
}

bool FoundSetReusable(const FindPlanContext &context) {
    if (context.findResultHeld)
        return false;
    if (const StoredFind *f = context.foundFind ? JoinStoredFind(context.join, context.foundFind) : nullptr)
        if (f->duplicatesKey || f->topNKey)
            return false;
    // The strategies' thresholds only weigh the cost of finding again;
    // records added since the find are not found again.
    if (context.foundSet && context.strategy >= 0 && !context.recordsAdded) {
        const int32_t count = context.recordCount;
        if (context.strategy & kStrategyNoReuse)
            return false;
        if (context.strategy == kFndStrategyDriver && count >= 0 && count < kReuseMinimumDriverCount)
            return false;
        if ((context.strategy == kFndStrategyScan || context.strategy == kFndStrategyMultiTable) && count >= 0 &&
            context.tableRecordCount >= 0 && int64_t(count) * 2 < int64_t(context.tableRecordCount))
            return false;
    }
    return !context.noReuse;
}

std::vector<uint16_t> MarkSummaryTables(const FindPlanContext &context) {
    const uint16_t count = context.join ? JoinGetTableCount(context.join) : 0;
    std::vector<uint16_t> flags(size_t(count) + 1, kTableFlagPlain);
    flags[0] = 0;
    for (TableID t : context.panelTables)
        if (t >= 1 && t <= count && t != context.mainTable)
            flags[t] = kTableFlagGrouped;
    return flags;
}

TableID PathTableEntry(AJoin *join, TableID row, TableID index) {
    if (!join || !join->paths || row == 0 || index == 0 || row > join->pathCount || index > join->pathCount)
        return 0;
    return join->paths[size_t(row - 1) * join->pathCount + (index - 1)];
}

bool PathChainContains(AJoin *join, TableID row, TableID table, TableID start) {
    TableID at = start;
    // At most one step per table: a chain never passes a table twice.
    for (uint32_t steps = 0; join && at && steps <= join->pathCount; ++steps) {
        if (at == table)
            return true;
        if (at == row)
            return false;
        const TableID next = PathTableEntry(join, row, at);
        if (next == at)
            return false;
        at = next;
    }
    return false;
}

int32_t ZeroTerminatedListSize(int32_t count) { return count * 4 + 4; }

namespace {

const FindPlanContext *g_reachableContext = nullptr;

// The table a field's key part reads (see FieldTableReachable).
TableID ReachableFieldTable(const FindPlanContext &context, FieldID field) {
    TableID table = FieldTable(field);
    if (table == kTableVars)
        return context.mainTable;
    if (table == kTableAlias) {
        const JoinAliasEntry *alias = JoinGetAliasEntry(context.join, field);
        if (!alias)
            return context.mainTable;
        field = alias->realField;
        table = FieldTable(field);
    }
    if (table != kTableCalc)
        return table;
    const CompiledExpressionRecord *formula = JoinGetCalcFieldInfo(context.join, field);
    const TableID read = formula && formula->code ? FormulaTable(context.join, formula->code) : 0;
    return read && !IsPseudoTable(read) ? read : context.mainTable;
}

} // namespace

ScopedReachableContext::ScopedReachableContext(const FindPlanContext &context) : previous_(g_reachableContext) {
    g_reachableContext = &context;
}
ScopedReachableContext::~ScopedReachableContext() { g_reachableContext = previous_; }

int32_t FieldTableReachable(uint16_t table, uint32_t field, uint16_t *fieldTable) {
    const FindPlanContext *context = g_reachableContext;
    if (!context || !context->join) {
        if (fieldTable)
            *fieldTable = FieldTable(field);
        return 1;
    }
    AJoin *join = context->join;
    const TableID main = context->mainTable;
    TableID own = ReachableFieldTable(*context, field);
    if (fieldTable)
        *fieldTable = own;
    if (own == table || PathChainContains(join, main, own, table))
        return 1;
    if (!PathChainContains(join, main, table, own))
        return 0;
    const std::vector<uint16_t> flags = MarkSummaryTables(*context);
    for (size_t steps = 0; own != table && steps < flags.size(); ++steps) {
        if (own >= flags.size() || !(flags[own] & kTableFlagPlain))
            return 0;
        const TableID next = PathTableEntry(join, main, own);
        if (next == 0 || next == own)
            return 0;
        own = next;
    }
    return own == table ? 1 : 0;
}

TableID KeyPartTable(const FindPlanContext &context, const std::vector<uint16_t> &flags, TableID table) {
    if (table == 0 || table >= flags.size())
        return context.mainTable; // pseudo-tables and no table
    // At most one step per table: a path never passes a table twice.
    for (size_t steps = 0; table != context.mainTable && steps < flags.size(); ++steps) {
        if (flags[table] & kTableFlagGrouped)
            return table;
        const TableID next = JoinNextTableOnPath(context.join, context.mainTable, table);
        if (next == 0 || next == table || next >= flags.size())
            return table;
        table = next;
    }
    return table;
}

TableFindStates::~TableFindStates() {
    for (TableFindState &t : tables)
        if (t.key)
            exprDelS(t.key);
}

TableFindState &TableFindStates::operator[](TableID table) {
    if (table >= tables.size())
        tables.resize(size_t(table) + 1);
    return tables[table];
}

const TableFindState *TableFindStates::Find(TableID table) const {
    return table < tables.size() ? &tables[table] : nullptr;
}

void TableFindStates::TakeKeys(TableFindStates &from) {
    if (from.tables.size() > tables.size())
        tables.resize(from.tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        KeyExpression *key = t < from.tables.size() ? std::exchange(from.tables[t].key, nullptr) : nullptr;
        if (tables[t].key && tables[t].key != key)
            exprDelS(tables[t].key);
        tables[t].key = key;
    }
}

bool SplitKeyForPlan(const FindPlanContext &context, const KeyExpression *key, TableFindStates *keys, bool *failed) {
    if (!key)
        return false;
    const std::vector<uint16_t> flags = MarkSummaryTables(context);
    bool onMain = false;
    for (uint32_t i = 0; i < exprPartCountS(key); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(key, i, &code, &length, &type, &size, &direction) != 0)
            continue;
        PartTables tables;
        std::vector<uint8_t> scratch(code, code + length);
        if (exprFindFld(scratch.data(), CollectPartTable, &tables) == -1000) {
            *failed = true;
            break;
        }
        TableID target = context.mainTable;
        for (TableID t : tables.tables)
            if (const TableID ordered = KeyPartTable(context, flags, t); ordered != context.mainTable)
                target = ordered;
        KeyExpression *&slot = (*keys)[target].key;
        if ((!slot && exprCreateS(&slot) != 0) || exprAddS(code, length, type, size, direction, &slot) != 0) {
            *failed = true;
            break;
        }
        onMain = onMain || target == context.mainTable;
    }
    return onMain;
}

bool AddTableSortSteps(TableID skip, TableFindStates *keys, FindPlanStep **head, FindPlanStep **tail) {
    for (size_t t = 1; t < keys->tables.size(); ++t) {
        KeyExpression *&key = keys->tables[t].key;
        if (t == skip || !key)
            continue;
        if (!AddFindPlanStep(TableID(t), TableID(t), nullptr, key, head, tail))
            return false;
        key = nullptr;
    }
    return true;
}

FindPlanStep *BuildFindPlan(const FindPlanContext &context, uint16_t n, KeyExpression **sortKey, bool *quick,
                            int32_t *noMainKey, uint32_t options) {
    AJoin *join = context.join;
    const StoredFind *current = context.foundFind ? JoinStoredFind(join, context.foundFind) : nullptr;
    if (n == kCurrentFind)
        n = 0;
    const StoredFind *find = n ? JoinStoredFind(join, n) : nullptr;
    const uint8_t *compiled = find ? find->compiledFind : nullptr;

    // Quick: the current found set stands for the find's records. When it
    // cannot, the current find is run again in its place.
    if (*quick && !FoundSetReusable(context)) {
        *quick = false;
        if (!compiled && current && current->compiledFind)
            compiled = current->compiledFind;
    }

    // The duplicates or top-N pass, skipped when the plan starts from the
    // current found set and that is already the result of an equal one.
    // A found set that is not reused is found again: its records have had
    // no pass then (a second pass of "all but the first" would drop more).
    const KeyExpression *passKey = nullptr;
    uint16_t duplicatesKind = 0;
    uint8_t topNKind = 0;
    uint16_t topNValue = 0;
    if (find && (find->duplicatesKey || find->topNKey)) {
        passKey = find->duplicatesKey ? find->duplicatesKey : find->topNKey;
        duplicatesKind = find->duplicatesKey ? find->duplicatesKind : 0;
        topNKind = find->topNKey ? find->topNKind : 0;
        topNValue = find->topNValue;
        if (*quick && current && !(options & kPlanOptionPass) && n != context.foundFind) {
            const bool sameDuplicates = duplicatesKind && current->duplicatesKind == duplicatesKind &&
                                        KeysEqual(current->duplicatesKey, find->duplicatesKey);
            const bool sameTop = topNKind && current->topNKind == topNKind && current->topNValue == topNValue &&
                                 KeysEqual(current->topNKey, find->topNKey);
            if (sameDuplicates || sameTop)
                passKey = nullptr;
        }
    }

    bool failed = false;
    uint8_t *level = nullptr;
    if (compiled && (!*quick || !current || current->compiledFind != compiled)) {
        level = FndCopyList(compiled);
        if (!level)
            return nullptr;
    }
    // A top-N pass over a view whose panels group the records (summary-aware
    // finds) takes the highest records of each group: its key follows the
    // groups' key. A key over a summary's alias ranks the alias's groups
    // themselves and is left as it is. Made before the sort key is numbered
    // (making it numbers the panels' fields).
    KeyExpression *passGroups = nullptr;
    if (passKey && topNKind && context.summarySource && context.summarySource->root && !KeyGroupAlias(join, passKey))
        passGroups = SortKeyFromPanels(join, context.summarySource->root);
    // Summary conditions and summary sort parts make steps of their own.
    std::vector<std::pair<uint8_t *, FieldID>> summaryLevels;
    KeyExpression *plainKey = nullptr, *summaryKey = nullptr;
    if (context.summarySource) {
        failed = (level && !SplitFindLevels(join, &level, &summaryLevels)) || !PutPanelKeyFirst(context, sortKey) ||
                 !SplitSortKeyForSummaries(context, *sortKey, &plainKey, &summaryKey);
    }
    TableFindStates tableKeys;
    SplitKeyForPlan(context, summaryKey ? plainKey : *sortKey, &tableKeys, &failed);
    KeyExpression *mainKey = std::exchange(tableKeys[context.mainTable].key, nullptr);
    if (plainKey)
        exprDelS(plainKey);
    if (*sortKey && !mainKey && noMainKey)
        *noMainKey = 1;
    if (!failed && !AppendDefaultKey(context, &mainKey))
        failed = true;
    // A find on summaries with nothing ordering the main table (and no
    // duplicates or top-N pass) puts the records in the order of the view's
    // groups; that order is the new sort key.
    if (!failed && !summaryLevels.empty() && !mainKey && !passKey && context.summarySource) {
        mainKey = SortKeyFromPanels(join, context.summarySource->root);
        if (mainKey) {
            KeyExpression *copy = CopyKey(mainKey, &failed);
            if (copy) {
                if (*sortKey)
                    exprDelS(*sortKey);
                *sortKey = copy;
            }
        }
    }
    KeyExpression *passCopy = passKey ? CopyKey(passKey, &failed) : nullptr;
    if (passGroups && passCopy) {
        KeyExpression *grouped = KeyAfterGroups(passGroups, passCopy, &failed);
        exprDelS(passCopy);
        passCopy = grouped;
    }
    if (failed) {
        if (passGroups)
            exprDelS(passGroups);
        if (level)
            FndFree(level);
        if (mainKey)
            exprDelS(mainKey);
        if (passCopy)
            exprDelS(passCopy);
        if (summaryKey)
            exprDelS(summaryKey);
        for (auto &l : summaryLevels)
            FndFree(l.first);
        return nullptr;
    }

    FindPlanStep *head = nullptr, *tail = nullptr;
    const TableID main = context.mainTable;
    // Each step is followed by the sorts of the other tables' records
    // (made once, after the first).
    auto add = [&](uint8_t *f, KeyExpression *k, TableID start) -> FindPlanStep * {
        FindPlanStep *s = AddFindPlanStep(main, start, f, k, &head, &tail);
        if (!s) {
            failed = true;
            if (f)
                FndFree(f);
            if (k)
                exprDelS(k);
        } else if (!AddTableSortSteps(main, &tableKeys, &head, &tail)) {
            failed = true;
        }
        return s;
    };
    if (level) {
        TableID start = FndGetTableId(level, 0);
        if (start == kTableNone || start == 0 || IsPseudoTable(start))
            start = main;
        add(level, nullptr, start);
    }
    // With summary levels the records are put in their groups' order first.
    if (!summaryLevels.empty() && !failed && mainKey) {
        add(nullptr, mainKey, main);
        mainKey = nullptr;
    }
    for (auto &l : summaryLevels) {
        if (failed) {
            FndFree(l.first);
        } else if (FindPlanStep *s = add(l.first, nullptr, main)) {
            s->flags |= kStepSummary;
            s->summaryField = l.second;
        }
    }
    if (!failed && passCopy) {
        if (FindPlanStep *s = add(nullptr, passCopy, main)) {
            s->duplicatesKind = duplicatesKind;
            s->topNKind = topNKind;
            s->topNValue = topNValue;
            s->groupKey = std::exchange(passGroups, nullptr);
        }
    } else if (passCopy) {
        exprDelS(passCopy);
    }
    if (passGroups)
        exprDelS(passGroups);
    if (!failed && mainKey)
        add(nullptr, mainKey, main);
    else if (mainKey)
        exprDelS(mainKey);
    if (!failed && summaryKey) {
        if (FindPlanStep *s = add(nullptr, summaryKey, main))
            s->flags |= kStepSummary;
    } else if (summaryKey) {
        exprDelS(summaryKey);
    }
    if (!failed && !AddTableSortSteps(0, &tableKeys, &head, &tail))
        failed = true;
    if (failed) {
        FreeFindPlan(head);
        return nullptr;
    }
    if (head && *quick && !level) {
        head->flags |= kStepFromCurrent;
        head->findNumber = n;
    }
    MergeFindPlanSteps(&head);
    return head;
}
