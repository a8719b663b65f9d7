// The panel context of records (see panel_context.h).
#include "kestrane/find/panel_context.h"

#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/objects/containers.h"

namespace {

struct WorkRecordContext {
    const AJoinRecord *record;
    PanelContext context;
};
// The work records alive (few: the drawing code frees each after use).
std::vector<WorkRecordContext> &WorkRecords() {
    static std::vector<WorkRecordContext> records;
    return records;
}

const SummaryPlan *PlanOf(AFoundSet *set) {
    FindSortState *state = set ? FindSortStateOf(set, false) : nullptr;
    return state && !state->plan.Empty() ? &state->plan : nullptr;
}

// The entry of plan with this definition over table (0 none).
uint16_t EntryFor(const SummaryPlan &plan, const PanelContainer *container, uint16_t kind, uint32_t key,
                  TableID table) {
    for (size_t i = 1; i < plan.entries.size(); ++i)
        if (plan.entries[i].table == table && EntryMatches(plan.entries[i], container, kind, key))
            return uint16_t(i);
    return 0;
}

// The main table's own group: a table group of key 0 without container.
uint16_t MainGroupEntry(const SummaryPlan &plan, TableID main) {
    return EntryFor(plan, nullptr, kGroupByTable, 0, main);
}

} // namespace

PanelEntry *FindPanelEntry(PanelContainer *container, uint16_t code) {
    return container ? FindContainerPanel(container, code) : nullptr;
}

AJoinRecord *MakeWorkRecord(AJoinRecord *record, const PanelEntry *panel, PanelContainer *root) {
    if (!record || !panel)
        return nullptr;
    AJoinRecord *copy = AllocJoinRecordFor(record->join, record->kind);
    if (!copy)
        return nullptr;
    if (CopyJoinRecordBody(copy, record) == 0) {
        FreeIfSet(copy);
        return nullptr;
    }
    try {
        WorkRecords().push_back({copy, {panel->code, (panel->flags & kPanelTrailing) != 0, root}});
    } catch (...) {
        FreeIfSet(copy);
        return nullptr;
    }
    return copy;
}

void FreeWorkRecord(AJoinRecord *record) {
    if (!record)
        return;
    auto &records = WorkRecords();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].record == record) {
            records.erase(records.begin() + long(i));
            break;
        }
    FreeIfSet(record);
}

const PanelContext *PanelContextOf(const AJoinRecord *record) {
    for (const WorkRecordContext &w : WorkRecords())
        if (w.record == record)
            return &w.context;
    return nullptr;
}

uint16_t NodeForPanel(AFoundSet *set, PanelContainer *container, const PanelEntry *panel) {
    const SummaryPlan *plan = PlanOf(set);
    if (!plan || !container || !panel)
        return 0;
    const uint16_t kind = PanelGroupKind(panel->flags);
    if (kind == kGroupNone)
        return 0;
    const TableID table = container->tableNumber ? container->tableNumber : set->mainTable;
    if (kind != kGroupByTable)
        return EntryFor(*plan, container, kind,
                        kind == kGroupByField ? uint32_t(panel->breakKey) : uint16_t(panel->breakKey), table);
    const TableID before = table == set->mainTable ? 0 : JoinNextTableOnPath(set->join, set->mainTable, table);
    return EntryFor(*plan, nullptr, kGroupByTable, before == table || before > kJoinMaxTables ? 0 : before, table);
}

int ComparePanelGroups(AFoundSet *set, PanelContainer *containerA, const PanelEntry *panelA, PanelContainer *containerB,
                       const PanelEntry *panelB) {
    const uint16_t a = NodeForPanel(set, containerA, panelA), b = NodeForPanel(set, containerB, panelB);
    if (a == b)
        return 0;
    if (!a || !b)
        return a ? -1 : 1;
    const SummaryPlan *plan = PlanOf(set);
    if (const int c = CompareGroups(set->join, *plan, plan->entries[a], plan->entries[b]))
        return c > 0 ? 1 : -1;
    return a < b ? 1 : -1; // groups alike: the entry the plan made first outermost
}

int32_t RecordIsSummaryBreak(AJoinRecord *record, PanelContainer *container, const PanelEntry *panel) {
    if (!record || !panel)
        return 0;
    if (record->findMode)
        return 1; // each request shows its sub-summary parts
    const uint16_t entry = NodeForPanel(record->foundSet, container, panel);
    if (!entry)
        return 0;
    ComputeSummaries(record);
    const uint32_t word = GetPositionWord(record->foundSet, entry, record->position);
    return (word & ((panel->flags & kPanelTrailing) ? kPositionCloses : kPositionOpens)) ? 1 : 0;
}

uint16_t FindFieldNodeForRecord(AJoinRecord *record) {
    AFoundSet *set = record ? record->foundSet : nullptr;
    const SummaryPlan *plan = PlanOf(set);
    if (!plan)
        return 0;
    // A band of a nested container shows its own container's group (a table
    // band: the whole of that container's table for the row it stands on).
    const PanelContext *context = PanelContextOf(record);
    const PanelEntry *panel = context ? FindPanelEntry(context->root, context->panelCode) : nullptr;
    const uint16_t node = panel ? NodeForPanel(set, context->root, panel) : 0;
    return node ? node : MainGroupEntry(*plan, set->mainTable);
}
