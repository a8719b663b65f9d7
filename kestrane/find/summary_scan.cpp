// Summaries over related records (see summary_scan.h).
#include "kestrane/find/summary_scan.h"

#include <array>
#include <cstring>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/objects/containers.h"
#include "kstrexpr/code.h"

namespace {

// A summary's accumulators (the largest the expression library keeps takes
// 20 bytes), aligned for the numbers in them.
struct alignas(8) ScanWorkArea {
    uint8_t bytes[32];
};

// Joins go at most this many links deep.
constexpr int kWalkDepthMax = kJoinMaxTables;

int32_t Walk(AJoinRecord *record, TableID table, RelatedTableFilter filter, RelatedRecordVisit visit, void *context,
             int depth) {
    if (depth > kWalkDepthMax)
        return 0;
    for (TableID child = 1; child <= record->partCount; ++child) {
        if (child == table || JoinRecordParentTable(record, child) != table)
            continue;
        if (filter && !filter(record->join, child, context))
            continue;
        for (int32_t moved = ReadFirstRecordForObject(record, child); moved;
             moved = ReadNextRecordForObject(record, child)) {
            if (TableRecordAbsent(record, child))
                break;
            if (const int32_t rc = visit ? visit(record, child, context) : 0)
                return rc;
            if (const int32_t rc = Walk(record, child, filter, visit, context, depth + 1))
                return rc;
        }
    }
    return 0;
}

struct GroupScan {
    TableID main;
    TableID groupTable;
    const CompiledExpressionRecord *formula;
    void *workArea;
};

// Admits the group table and the tables on its path.
int32_t OnGroupPath(AJoin *join, TableID table, void *context) {
    const auto &scan = *static_cast<GroupScan *>(context);
    return table == scan.groupTable || JoinIsTableOnPath(join, scan.main, table, scan.groupTable) == 1;
}

int32_t AccumulateGroupRecord(AJoinRecord *record, TableID table, void *context) {
    const auto &scan = *static_cast<GroupScan *>(context);
    if (table == scan.groupTable)
        AccumulateSummaryOnRecord(scan.formula, record, scan.workArea);
    return 0;
}

// Whether two records stand on the same rows from table up to the main
// table.
bool SameRowsUpToMain(AJoinRecord *a, AJoinRecord *b, TableID table) {
    for (int steps = 0; table && steps <= kWalkDepthMax; ++steps) {
        if (!JoinPartsEqual(JoinRecordPart(a, table), JoinRecordPart(b, table), table))
            return false;
        table = JoinRecordParentTable(a, table);
    }
    return true;
}

AJoinRecord *CopyOf(AJoinRecord *record) {
    AJoinRecord *copy = AllocJoinRecordFor(record->join, record->kind);
    if (copy && CopyJoinRecordBody(copy, record) == 0) {
        FreeIfSet(copy);
        return nullptr;
    }
    return copy;
}

// Results handed out by SummaryFieldValue: each stays valid while the next
// few values are asked for (a formula reads a handful at a time).
constexpr size_t kResultSlots = 8, kResultRoom = 256;
uint8_t *NextResultSlot() {
    static std::array<std::array<uint8_t, kResultRoom>, kResultSlots> slots;
    static size_t next = 0;
    next = (next + 1) % kResultSlots;
    return slots[next].data();
}

} // namespace

int32_t WalkRelatedRecords(AJoinRecord *record, TableID table, RelatedTableFilter filter, RelatedRecordVisit visit,
                           void *context) {
    if (!record || !record->join || !table)
        return 0;
    return Walk(record, table, filter, visit, context, 0);
}

TableID PositionForSummaryScan(AJoinRecord *work, TableID table) {
    if (!work || !table)
        return 0;
    const TableID before = JoinRecordParentTable(work, table);
    if (!before || !FetchTablePart(work, before))
        return 0;
    return before;
}

int32_t SummaryOverGroup(FieldID field, AJoinRecord *record, TableID table, TableID groupTable, uint8_t *out,
                         uint32_t size) {
    if (!out || size < 2)
        return 0;
    std::memset(out, 0, size);
    out[0] = kSummaryResultNull;
    if (!record || !record->join || !table || !groupTable)
        return 0;
    const CompiledExpressionRecord *formula = JoinGetCalcFieldInfo(record->join, field);
    if (!formula || !formula->code || !IsSummaryFormula(formula))
        return 0;
    AJoinRecord *work = CopyOf(record);
    if (!work)
        return 0;
    const TableID main = record->mainTable;
    TableID start = PositionForSummaryScan(work, groupTable);
    if (!start || start == main || start == table || JoinIsTableOnPath(record->join, main, start, table) == 1 ||
        !SameRowsUpToMain(record, work, table)) {
        start = table;
        CopyJoinRecordBody(work, record);
    }
    ScanWorkArea area{};
    exprSumInit(formula->code, area.bytes);
    GroupScan scan{main, groupTable, formula, area.bytes};
    if (FetchTablePart(work, start) && !TableRecordAbsent(work, start))
        WalkRelatedRecords(work, start, OnGroupPath, AccumulateGroupRecord, &scan);
    FreeIfSet(work);
    const int32_t stored = EvalSummaryResult(formula, record->join, record, area.bytes, out + 1, size - 1);
    out[0] = stored ? 0 : kSummaryResultNull;
    return stored ? 1 : 0;
}

namespace {

// Where a run of related records ends: before record when it opens a new
// group (a field group's break value changed, a count group's block is
// full).
struct RunBreaks {
    uint16_t kind;
    uint32_t count;
    BreakList *list = nullptr; // a field group's break field
    BreakKey last;
    uint32_t index = 0;

    RunBreaks(AJoin *join, uint16_t groupKind, uint32_t key) : kind(groupKind), count(0) {
        if (kind == kGroupByField) {
            const auto field = FieldID(key);
            list = NewBreakList(join, &field, 1);
        } else if (kind == kGroupEveryN) {
            count = uint16_t(key);
        }
    }
    ~RunBreaks() { FreeBreakList(list); }
    RunBreaks(const RunBreaks &) = delete;
    RunBreaks &operator=(const RunBreaks &) = delete;

    bool OpensGroup(AJoinRecord *record) {
        bool opens = false;
        if (list) {
            BreakKey key = RecordBreakKey(*list, record);
            opens = index > 0 && CompareBreakKeys(*list, last, key) != 0;
            last = std::move(key);
        } else if (count) {
            opens = index > 0 && index % count == 0;
        }
        ++index;
        return opens;
    }
};

} // namespace

int32_t ChainGroupRecordIds(AJoinRecord *record, TableID table, uint16_t kind, uint32_t key, std::vector<uint8_t> *ids,
                            uint32_t *idSize) {
    ids->clear();
    *idSize = 0;
    if (!record || !record->join || !JoinRecordPart(record, table) || !JoinRecordParentTable(record, table))
        return kDbNotAvailable;
    // The record's own row of the table, when it stands on one.
    std::vector<uint8_t> own;
    if (const JoinRecordPartHead *p = JoinRecordPart(record, table); p->state == kPartLoaded && p->idSize)
        own.assign(p->recordId, p->recordId + p->idSize);
    AJoinRecord *work = CopyOf(record);
    if (!work)
        return kDbNoMemory;
    const TableID before = JoinRecordParentTable(work, table);
    int32_t rc = 0;
    try {
        RunBreaks breaks(record->join, kind, key);
        bool ownSeen = false;
        const bool fetched = FetchTablePart(work, before) && !TableRecordAbsent(work, before);
        for (int32_t moved = fetched ? ReadFirstRecordForObject(work, table) : 0; moved;
             moved = ReadNextRecordForObject(work, table)) {
            const JoinRecordPartHead *part = JoinRecordPart(work, table);
            if (TableRecordAbsent(work, table) || !part->idSize)
                break;
            if (breaks.OpensGroup(work)) {
                if (ownSeen)
                    break;
                ids->clear();
            }
            ids->insert(ids->end(), part->recordId, part->recordId + part->idSize);
            *idSize = part->idSize;
            ownSeen = ownSeen || own.empty() ||
                      (own.size() == part->idSize && std::memcmp(own.data(), part->recordId, own.size()) == 0);
        }
        if (!ownSeen)
            ids->clear(); // the record's row is not one of them
    } catch (...) {
        ids->clear();
        rc = kDbNoMemory;
    }
    FreeIfSet(work);
    return rc;
}

const uint8_t *SummaryOverChainGroup(FieldID field, AJoinRecord *record, TableID table, uint16_t kind, uint32_t key) {
    const CompiledExpressionRecord *formula = record ? JoinGetCalcFieldInfo(record->join, field) : nullptr;
    if (!formula || !formula->code || !IsSummaryFormula(formula))
        return nullptr;
    std::vector<uint8_t> ids;
    uint32_t idSize = 0;
    if (ChainGroupRecordIds(record, table, kind, key, &ids, &idSize) != 0)
        return nullptr;
    AJoinRecord *work = CopyOf(record);
    if (!work)
        return nullptr;
    ScanWorkArea area{};
    exprSumInit(formula->code, area.bytes);
    bool read = true;
    for (size_t at = 0; read && idSize && at < ids.size(); at += idSize) {
        read = ReadRecordIntoPart(work, ids.data() + at, table, kReadPlain, nullptr) != 0;
        if (read)
            AccumulateSummaryOnRecord(formula, work, area.bytes);
    }
    FreeIfSet(work);
    if (!read)
        return nullptr;
    uint8_t *slot = NextResultSlot();
    std::memset(slot, 0, kResultRoom);
    slot[0] = EvalSummaryResult(formula, record->join, record, area.bytes, slot + 1, kResultRoom - 1)
                  ? 0
                  : kSummaryResultNull;
    return slot;
}

int32_t FindSummaryFieldNode(AFoundSet *set, FieldID field, uint16_t *node, const SummaryPlanField **fieldRecord) {
    if (node)
        *node = 0;
    if (fieldRecord)
        *fieldRecord = nullptr;
    FindSortState *state = set ? FindSortStateOf(set, false) : nullptr;
    const OwnerRef *ref = set ? FieldOwnerRefs(set->join, field) : nullptr;
    if (!state || state->plan.Empty() || !ref || ref->pending)
        return 0;
    const SummaryPlan &plan = state->plan;
    const SummaryPlanField *planField = nullptr;
    for (const SummaryPlanField &f : plan.summaryFields)
        if (f.field == field)
            planField = &f;
    if (!planField)
        return 0;
    uint16_t found = 0;
    if (ref->view) {
        found = NodeForPanel(set, ref->container, FindPanelEntry(ref->container, ref->index));
    } else {
        // A table's own group: the whole found set for the main table (or
        // table 0), else the group of that table's records below the one
        // before it.
        const TableID table = ref->index ? ref->index : set->mainTable;
        const TableID before = table == set->mainTable ? 0 : JoinNextTableOnPath(set->join, set->mainTable, table);
        for (size_t i = 1; i < plan.entries.size() && !found; ++i)
            if (plan.entries[i].table == table && EntryMatches(plan.entries[i], nullptr, kGroupByTable, before))
                found = uint16_t(i);
    }
    if (!found)
        return 0;
    if (node)
        *node = found;
    if (fieldRecord)
        *fieldRecord = planField;
    return 1;
}

uint16_t SummaryNodeForRecord(FieldID field, AJoinRecord *record) {
    if (!record)
        return 0;
    if (FieldOwnerRefs(record->join, field)) {
        uint16_t node = 0;
        FindSummaryFieldNode(record->foundSet, field, &node, nullptr);
        return node;
    }
    return FindFieldNodeForRecord(record);
}

const uint8_t *SummaryFieldValue(FieldID field, AJoinRecord *record) {
    if (!record || !record->join)
        return nullptr;
    AJoin *join = record->join;
    const CompiledExpressionRecord *formula = JoinGetCalcFieldInfo(join, field);
    if (!formula || !formula->code)
        return nullptr;
    const TableID main = record->mainTable;
    const TableID groupTable = FormulaTable(join, formula->code);
    const bool below =
        groupTable && groupTable != main && groupTable <= kJoinMaxTables && JoinRecordParentTable(record, groupTable);
    if (below && !PanelContextOf(record) && !FieldOwnerRefs(join, field)) {
        uint8_t *slot = NextResultSlot();
        SummaryOverGroup(field, record, main, groupTable, slot, kResultRoom);
        return slot;
    }
    return SummaryValueForRecord(field, record);
}
