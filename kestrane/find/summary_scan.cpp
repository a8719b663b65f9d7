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
