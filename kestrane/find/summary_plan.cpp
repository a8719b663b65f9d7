// The summary plan of a view (see summary_plan.h).
#include "kestrane/find/summary_plan.h"

#include <algorithm>
#include <cstring>

#include "kestrane/find/driver_summaries.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/find/hooks.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/messages.h"
#include "kstrexpr/code.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int32_t kSortQuestionMessage = 55593;
constexpr UINT kYesNoQuestion = 0x24; // Yes and No, question mark
constexpr int kAnswerYes = 6;
// Formulas reading formulas: deeper than this is a cycle.
constexpr int kFormulaDepthMax = 32;

// The FieldID of a field reference's operands (type byte, FieldID, size).
FieldID OperandField(const uint8_t *operands) { return kst::LoadLE32(operands + 1); }

template <typename Visit> struct FieldWalk {
    Visit *visit;
    static int32_t Call(uint8_t *operands, void *context) {
        (*static_cast<FieldWalk *>(context)->visit)(OperandField(operands));
        return 0;
    }
};
// Calls visit for every field reference of compiled code.
template <typename Visit> void ForEachReference(uint8_t *code, Visit visit) {
    if (!code)
        return;
    FieldWalk<Visit> walk{&visit};
    exprFindFld(code, FieldWalk<Visit>::Call, &walk);
}

// The formula of a calculated field that may be walked; null otherwise.
CompiledExpressionRecord *WalkableFormula(AJoin *join, FieldID field) {
    if (FieldTable(field) != kTableCalc)
        return nullptr;
    CompiledExpressionRecord *calc = JoinGetCalcFieldInfo(join, field);
    return calc && calc->code && !(calc->flags & kCalcNoWalk) ? calc : nullptr;
}

bool IsSummaryField(AJoin *join, FieldID field) {
    CompiledExpressionRecord *calc = WalkableFormula(join, field);
    return calc && exprGetSummaryFunction(calc->code) != 0;
}

int32_t LevelOf(AJoin *join, FieldID field, int depth);

// What the walk over a summary field's formula gathers: the highest level
// of the summary fields it reads (-1: none), or that one nests too deep.
struct SummaryFieldWalk {
    AJoin *join;
    FieldID field; // the summary whose formula is walked
    int depth;
    int32_t highest = -1;
    bool tooDeep = false;
};

// The walk's visit of one field reference: a summary field read is
// collected first (its own level, recursively).
int32_t CollectSummaryFieldWalker(uint8_t *operands, void *context) {
    auto &w = *static_cast<SummaryFieldWalk *>(context);
    const FieldID ref = OperandField(operands);
    if (w.tooDeep || ref == w.field)
        return 0;
    const int32_t level = LevelOf(w.join, ref, w.depth + 1);
    if (level == -2)
        w.tooDeep = true;
    w.highest = std::max(w.highest, level);
    return 0;
}

// -1 no summary field, -2 nested too deep, else the level.
int32_t LevelOf(AJoin *join, FieldID field, int depth) {
    if (!IsSummaryField(join, field))
        return -1;
    if (depth >= kSummaryLevelMax)
        return -2;
    SummaryFieldWalk walk{join, field, depth};
    exprFindFld(WalkableFormula(join, field)->code, CollectSummaryFieldWalker, &walk);
    if (walk.tooDeep)
        return -2;
    return walk.highest < 0 ? 0 : walk.highest + 1;
}

void MarkInUse(FindSortState *state, AJoin *join, FieldID field, int depth) {
    if (depth > kFormulaDepthMax)
        return;
    const TableID table = FieldTable(field);
    AFieldEntry *entry = JoinGetField(join, field);
    if (!entry)
        return;
    if (table >= 1 && table <= kJoinMaxTables) {
        if (entry->options & kFieldOptNoTableUse)
            return;
        if (state)
            try {
                state->tables[table].flags |= kTableInFoundSet;
            } catch (...) {
                // no room for the table's state: it counts as unused
            }
        if (ATableDescriptor *t = JoinGetTable(join, table); t && t->handle)
            XSetTableProperty(t->handle, kTablePropInUse, 1);
        return;
    }
    if (table == kTableAlias) {
        if (entry->aliasTarget != field)
            MarkInUse(state, join, entry->aliasTarget, depth + 1);
        return;
    }
    if (CompiledExpressionRecord *calc = WalkableFormula(join, field))
        ForEachReference(calc->code, [&](FieldID ref) {
            if (ref != field)
                MarkInUse(state, join, ref, depth + 1);
        });
}

// The table before table on the link path from the main table (0 for the
// main table and tables not linked to it).
TableID TableBefore(AJoin *join, TableID main, TableID table) {
    if (table == main || table == 0)
        return 0;
    const TableID next = JoinNextTableOnPath(join, main, table);
    return next == table || next > kJoinMaxTables ? 0 : next;
}

struct PlanBuild {
    FindSortState *state;
    const SummaryPlanSource *source;
    bool failed = false;
};

SummaryEntry *AppendSummaryEntry(SummaryPlan &plan) {
    try {
        plan.entries.push_back(SummaryEntry{});
    } catch (...) {
        plan.Drop();
        return nullptr;
    }
    return &plan.entries.back();
}

SummaryEntry *FindSummaryEntry(SummaryPlan &plan, const PanelContainer *container, uint16_t kind, uint32_t key,
                               uint16_t table) {
    for (size_t i = 1; i < plan.entries.size(); ++i)
        if (EntryMatches(plan.entries[i], container, kind, key) && plan.entries[i].table == table)
            return &plan.entries[i];
    return nullptr;
}

// A panel's group becomes an entry (one entry per definition and table).
int AddPanelSummaryEntry(PanelContainer *container, PanelEntry *panel, void *context) {
    auto &b = *static_cast<PlanBuild *>(context);
    const uint16_t kind = PanelGroupKind(panel->flags);
    if (kind == kGroupNone)
        return 1;
    const SummaryPlanSource &s = *b.source;
    const TableID table = container->tableNumber ? container->tableNumber : s.mainTable;
    PanelContainer *owner = kind == kGroupByTable ? nullptr : container;
    uint32_t key = 0;
    switch (kind) {
    case kGroupByField:
        key = uint32_t(panel->breakKey);
        break;
    case kGroupEveryN:
        key = uint16_t(panel->breakKey);
        break;
    default:
        key = TableBefore(s.join, s.mainTable, table);
        break;
    }
    SummaryPlan &plan = b.state->plan;
    SummaryEntry *entry = FindSummaryEntry(plan, owner, kind, key, table);
    if (!entry) {
        entry = AppendSummaryEntry(plan);
        if (!entry) {
            b.failed = true;
            return 0;
        }
        entry->container = owner;
        entry->panelCode = panel->code;
        entry->table = table;
        entry->kind = kind;
        entry->key = key;
    }
    entry->use |= (panel->flags & kPanelTrailing) ? kSummaryUseTrailing : kSummaryUseLeading;
    return 1;
}

// A summary field shown by the view is computed in the main table's group
// at its level. False when the plan must be dropped.
bool CollectSummaryField(PlanBuild &b, FieldID field) {
    const SummaryPlanSource &s = *b.source;
    const int32_t level = LevelOf(s.join, field, 0);
    if (level == -1)
        return true;
    SummaryPlan &plan = b.state->plan;
    if (level < 0 || level >= kSummaryLevelMax) {
        plan.Drop(); // nested deeper than the plan has room for
        return false;
    }
    SummaryEntry *entry = FindSummaryEntry(plan, nullptr, kGroupByTable, 0, s.mainTable);
    if (!entry) {
        entry = AppendSummaryEntry(plan);
        if (!entry)
            return false;
        entry->kind = kGroupByTable;
        entry->table = s.mainTable;
        entry->use = kSummaryUseForField;
    }
    const bool known = std::any_of(plan.summaryFields.begin(), plan.summaryFields.end(),
                                   [&](const SummaryPlanField &f) { return f.field == field; });
    if (!known) {
        try {
            plan.summaryFields.push_back(SummaryPlanField{field, level});
        } catch (...) {
            plan.Drop();
            return false;
        }
    }
    ++entry->fieldCapacity;
    entry->takesPart[level] = 1;
    plan.levelCount = std::max<uint16_t>(plan.levelCount, uint16_t(level + 1));
    return true;
}

// A crosstab's break list gets an entry grouping the whole found set (one
// per distinct list). False when the plan must be dropped.
bool AddBreakListEntry(SummaryPlan &plan, const SummaryPlanSource &s, const BreakList *list) {
    if (!list)
        return true;
    for (const SummaryEntry &e : plan.entries)
        if (e.breakList && BreakListsEqual(e.breakList, list))
            return true;
    BreakList *copy = NewBreakList(s.join, list->fields.data(), list->fields.size());
    if (!copy)
        return true; // no field of the list is known: nothing to group by
    copy->rowBreakCount = list->rowBreakCount;
    copy->flags = list->flags;
    SummaryEntry *entry = AppendSummaryEntry(plan);
    if (!entry) {
        FreeBreakList(copy);
        return false;
    }
    entry->kind = kGroupByTable;
    entry->table = s.mainTable;
    entry->use = kSummaryUseForField;
    entry->takesPart[0] = 1;
    entry->breakList = copy;
    return true;
}

struct GroupFinder {
    bool found = false;
};
int FindGroup(PanelContainer *, PanelEntry *panel, void *context) {
    if (PanelGroupKind(panel->flags) == kGroupNone)
        return 1;
    static_cast<GroupFinder *>(context)->found = true;
    return 0;
}

// The fields' sort numbers (the join's field mapping words), given 1, 2,
// 3 ... in the order fields are met.
struct FieldNumbering {
    AJoin *join;
    uint32_t next;
    // Numbers a known field that has no number yet; false otherwise.
    bool Number(FieldID field) {
        if (!JoinGetField(join, field) || JoinGetFieldMapping(join, field) != 0)
            return false;
        JoinSetFieldMapping(join, field, ++next);
        return true;
    }
};

// The field a field panel groups by when it is known and has no sort
// number yet; kFieldNone otherwise.
FieldID UnnumberedPanelField(AJoin *join, const PanelEntry *panel) {
    if (PanelGroupKind(panel->flags) != kGroupByField)
        return kFieldNone;
    const auto field = FieldID(panel->breakKey);
    return JoinGetField(join, field) && JoinGetFieldMapping(join, field) == 0 ? field : kFieldNone;
}

int NumberPanelField(PanelContainer *, PanelEntry *panel, void *context) {
    auto &n = *static_cast<FieldNumbering *>(context);
    if (const FieldID field = UnnumberedPanelField(n.join, panel); field != kFieldNone)
        n.Number(field);
    return 1;
}

struct UnsortedPanel {
    AJoin *join;
    FieldID field = kFieldNone;
};
int FindUnsortedPanel(PanelContainer *, PanelEntry *panel, void *context) {
    auto &u = *static_cast<UnsortedPanel *>(context);
    u.field = UnnumberedPanelField(u.join, panel);
    return u.field == kFieldNone ? 1 : 0;
}

int32_t NumberKeyField(uint8_t *operands, void *context) {
    auto &n = *static_cast<FieldNumbering *>(context);
    FieldID field = OperandField(operands);
    if (FieldTable(field) == kTableAlias)
        if (AFieldEntry *alias = JoinGetField(n.join, field))
            field = alias->aliasTarget;
    n.Number(field);
    return 0;
}

bool AskSortQuestion(const SummaryPlanSource &s, FieldID field) {
    if (s.answerSortQuestion)
        return true;
    char name[64] = "";
    JoinFieldDisplayName(s.join, field, name, sizeof name, 0);
    if (s.askSortQuestion)
        return s.askSortQuestion(name);
    return ShowMessageById(kSortQuestionMessage, kYesNoQuestion, static_cast<const char *>(name)) == kAnswerYes;
}

} // namespace

bool SummaryPlan::Start() {
    Drop();
    try {
        entries.assign(1, SummaryEntry{});
    } catch (...) {
        return false;
    }
    return true;
}

void SummaryPlan::Drop() {
    for (SummaryEntry &e : entries)
        FreeBreakList(e.breakList);
    entries.clear();
    entries.shrink_to_fit();
    summaryFields.clear();
    std::fill(std::begin(tableDepths), std::end(tableDepths), uint8_t(0));
    levelCount = 1;
    levelsDone = 0;
    for (SummaryLevel &l : levels)
        l = SummaryLevel{};
}

uint16_t PanelGroupKind(uint16_t panelFlags) {
    switch (panelFlags & kPanelBreakKindMask) {
    case kPanelNumberedBreak:
        return kGroupEveryN;
    case kPanelFieldBreak:
        return kGroupByField;
    case kPanelFixedBand:
        return kGroupByTable;
    default:
        return kGroupNone;
    }
}

int EnumeratePanels(PanelContainer *container, PanelVisit visit, void *context) {
    if (!container)
        return 1;
    for (uint16_t i = 0; i < container->panelCount && i < kContainerPanelMax; ++i)
        if (!visit(container, &container->panels[i], context))
            return 0;
    for (uint16_t i = 0; i < container->childCount && i < kContainerChildMax; ++i)
        if (!EnumeratePanels(container->children[i], visit, context))
            return 0;
    return 1;
}

bool EntryMatches(const SummaryEntry &entry, const PanelContainer *container, uint16_t kind, uint32_t key) {
    if (entry.container != container || entry.kind != kind || entry.breakList)
        return false;
    return kind == kGroupByField ? entry.key == key : uint16_t(entry.key) == uint16_t(key);
}

namespace {

// Where a group stands among the groups of one table, outermost lowest.
int KindRank(uint16_t kind) {
    switch (kind) {
    case kGroupByTable:
        return 0;
    case kGroupByField:
        return 1;
    case kGroupEveryN:
        return 2;
    default:
        return 3;
    }
}

// A table's depth for comparing, a table the main table cannot reach
// deepest of all.
int DepthRank(const SummaryPlan &plan, TableID table) {
    const uint8_t depth = TableDepth(plan, table);
    return depth ? depth : 256;
}

// The sort number of a field group's field, fields the sort does not
// number after those it does.
uint32_t SortRank(AJoin *join, uint32_t field) {
    const uint32_t number = JoinGetFieldMapping(join, FieldID(field));
    return number ? number : UINT32_MAX;
}

int Sign(int64_t difference) { return difference > 0 ? 1 : (difference < 0 ? -1 : 0); }

// The plan's entries from the outermost group in, entries alike in plan
// order.
std::vector<uint16_t> EntriesInGroupOrder(AJoin *join, const SummaryPlan &plan) {
    std::vector<uint16_t> order;
    for (size_t i = 1; i < plan.entries.size(); ++i)
        order.push_back(uint16_t(i));
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
        return CompareGroups(join, plan, plan.entries[a], plan.entries[b]) > 0;
    });
    return order;
}

} // namespace

int CompareGroups(AJoin *join, const SummaryPlan &plan, const SummaryEntry &a, const SummaryEntry &b) {
    if (a.table != b.table)
        return Sign(int64_t(DepthRank(plan, b.table)) - DepthRank(plan, a.table));
    if (a.kind != b.kind)
        return Sign(int64_t(KindRank(b.kind)) - KindRank(a.kind));
    switch (a.kind) {
    case kGroupEveryN:
        return Sign(int64_t(uint16_t(a.key)) - uint16_t(b.key));
    case kGroupByField:
        return join ? Sign(int64_t(SortRank(join, b.key)) - SortRank(join, a.key)) : 0;
    default:
        return 0;
    }
}

uint8_t TableDepth(const SummaryPlan &plan, uint32_t tableOrEntry) {
    if (tableOrEntry > kJoinMaxTables) {
        const uint32_t entry = tableOrEntry - kJoinMaxTables;
        if (entry >= plan.entries.size())
            return 0;
        tableOrEntry = plan.entries[entry].table;
        if (tableOrEntry > kJoinMaxTables)
            return 0;
    }
    return plan.tableDepths[tableOrEntry];
}

uint16_t AssignTableDepths(SummaryPlan &plan, AJoin *join, TableID main, TableID table, uint16_t depth) {
    if (!join || table == 0 || table > kJoinMaxTables || depth == 0 || depth > UINT8_MAX)
        return depth;
    plan.tableDepths[table] = uint8_t(depth);
    uint16_t next = uint16_t(depth + 1);
    const uint16_t tables = JoinGetTableCount(join);
    for (TableID t = 1; t <= tables && t <= kJoinMaxTables; ++t)
        if (t != table && t != main && plan.tableDepths[t] == 0 && TableBefore(join, main, t) == table)
            next = std::max(next, AssignTableDepths(plan, join, main, t, uint16_t(depth + 1)));
    return next;
}

void SetLevelDrivers(AJoin *join, SummaryPlan &plan) {
    const std::vector<uint16_t> order = EntriesInGroupOrder(join, plan);
    for (int level = 0; level < kSummaryLevelMax; ++level) {
        plan.levels[level].drivingEntry = -1;
        for (uint16_t e : order)
            if (level < plan.levelCount && plan.entries[e].takesPart[level]) {
                plan.levels[level].drivingEntry = int16_t(e);
                break;
            }
    }
}

void ResetLevelEntries(AJoin *join, SummaryPlan &plan) {
    for (size_t e = 1; e < plan.entries.size(); ++e)
        for (int level = 0; level < plan.levelCount && level < kSummaryLevelMax; ++level)
            plan.entries[e].takesPart[level] = 1;
    SetLevelDrivers(join, plan);
}

void MarkFieldTableInUse(FindSortState *state, AJoin *join, FieldID field) { MarkInUse(state, join, field, 0); }

int32_t SummaryFieldLevel(AJoin *join, FieldID field) {
    const int32_t level = LevelOf(join, field, 0);
    return level < 0 || level >= kSummaryLevelMax ? -1 : level;
}

void NumberSortFields(FindSortState *state, const SummaryPlanSource &s) {
    JoinClearFieldMappings(s.join);
    bool byPanels = !state->sortKey;
    if (state->sortKey) {
        FieldNumbering n{s.join, 0};
        exprFindFldS(state->sortKey, NumberKeyField, &n);
        if (!(state->flags & kFindNoSortQuestion)) {
            UnsortedPanel u{s.join};
            EnumeratePanels(s.root, FindUnsortedPanel, &u);
            if (u.field != kFieldNone) {
                if (AskSortQuestion(s, u.field)) {
                    exprDelS(state->sortKey);
                    state->sortKey = nullptr;
                    byPanels = true;
                } else {
                    state->flags |= kFindNoSortQuestion;
                }
            }
        }
    }
    if (byPanels) {
        JoinClearFieldMappings(s.join);
        FieldNumbering n{s.join, 0};
        EnumeratePanels(s.root, NumberPanelField, &n);
    }
}

namespace {

struct PanelKey {
    FieldNumbering numbers;
    KeyExpression *key;
    bool failed;
};
int AddPanelKeyPart(PanelContainer *, PanelEntry *panel, void *context) {
    auto &k = *static_cast<PanelKey *>(context);
    const FieldID field = UnnumberedPanelField(k.numbers.join, panel);
    if (field == kFieldNone)
        return 1; // no field group, or its field is in the key already
    CompiledExpressionRecord *code = JoinCompileFieldExpression(k.numbers.join, field, 0);
    if (!code)
        return 1;
    const int32_t rc = exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 1, &k.key);
    FreeCompiledExpression(code);
    if (rc != 0) {
        k.failed = true;
        return 0;
    }
    k.numbers.Number(field);
    return 1;
}

} // namespace

KeyExpression *SortKeyFromPanels(AJoin *join, PanelContainer *root) {
    PanelKey k{{join, 0}, nullptr, false};
    if (!join || exprCreateS(&k.key) != 0 || !k.key)
        return nullptr;
    JoinClearFieldMappings(join);
    EnumeratePanels(root, AddPanelKeyPart, &k);
    if (k.failed || exprPartCountS(k.key) == 0) {
        exprDelS(k.key);
        return nullptr;
    }
    return k.key;
}

KeyExpression *PanelKeyBeforeSortKey(AJoin *join, PanelContainer *root, const KeyExpression *sortKey, bool *failed) {
    if (!join)
        return nullptr;
    PanelKey k{{join, 0}, nullptr, false};
    JoinClearFieldMappings(join);
    if (sortKey) // the walk only reads the key's fields: the key stays as it is
        exprFindFldS(const_cast<KeyExpression *>(sortKey), NumberKeyField, &k.numbers);
    if (exprCreateS(&k.key) != 0 || !k.key) {
        *failed = true;
        return nullptr;
    }
    EnumeratePanels(root, AddPanelKeyPart, &k);
    const bool grouped = exprPartCountS(k.key) != 0;
    for (uint32_t i = 0; grouped && !k.failed && sortKey && i < exprPartCountS(sortKey); ++i) {
        const uint8_t *code = nullptr;
        int32_t length = 0, type = 0, size = 0, direction = 0;
        if (exprPartS(sortKey, i, &code, &length, &type, &size, &direction) == 0 &&
            exprAddS(code, length, type, size, direction, &k.key) != 0)
            k.failed = true;
    }
    if (k.failed || !grouped) {
        *failed = *failed || k.failed;
        exprDelS(k.key);
        return nullptr;
    }
    return k.key;
}

int RebuildSummaryPlan(FindSortState *state, const SummaryPlanSource &s) {
    if (!state || !s.join)
        return 0;
    FreeSummaryGroups(state);
    state->plan.Drop();
    for (TableFindState &t : state->tables.tables)
        t.flags &= uint16_t(~kTableInFoundSet);
    const uint16_t tables = JoinGetTableCount(s.join);
    for (TableID t = 1; t <= tables && t <= kJoinMaxTables; ++t)
        if (ATableDescriptor *d = JoinGetTable(s.join, t); d && !d->pseudo && d->handle)
            XSetTableProperty(d->handle, kTablePropInUse, 0);
    NoteDriverSummaries(state, s.join, s.mainTable);

    GroupFinder groups;
    EnumeratePanels(s.root, FindGroup, &groups);
    bool summaries = false;
    for (size_t i = 0; i < s.fieldCount && !summaries; ++i)
        summaries = IsSummaryField(s.join, s.fields[i]);
    if (s.findMode || (!groups.found && !summaries && s.breakListCount == 0)) {
        for (size_t i = 0; i < s.fieldCount; ++i)
            MarkFieldTableInUse(state, s.join, s.fields[i]);
        return 0;
    }

    SummaryPlan &plan = state->plan;
    if (!plan.Start())
        return 0;
    AssignTableDepths(plan, s.join, s.mainTable, s.mainTable, 1);
    PlanBuild b{state, &s};
    if (!EnumeratePanels(s.root, AddPanelSummaryEntry, &b) || b.failed)
        return 0;
    NumberSortFields(state, s);
    for (size_t i = 0; i < s.fieldCount; ++i)
        MarkFieldTableInUse(state, s.join, s.fields[i]);
    for (size_t i = 0; i < s.fieldCount; ++i)
        if (!CollectSummaryField(b, s.fields[i]))
            return 0;
    for (size_t i = 0; i < s.breakListCount; ++i)
        if (!AddBreakListEntry(plan, s, s.breakLists[i]))
            return 0;
    if (plan.Empty()) {
        plan.Drop();
        return 0;
    }
    // A found set in no order is sorted by the view's groups (the find
    // subsystem's sort; without it the order stays).
    if (!state->sortKey && !(state->flags & kFindNoRefind) && FindServices().sortFoundSet)
        if (KeyExpression *key = SortKeyFromPanels(s.join, s.root)) {
            if (FindServices().sortFoundSet(state->set, key) == 0)
                state->sortKey = key;
            else
                exprDelS(key);
        }
    state->flags &= uint16_t(~(kFindResort | kFindResortAdded));
    SetLevelDrivers(s.join, plan);
    return 1;
}

const SummaryPlan *FoundSetSummaryPlan(AFoundSet *set) {
    FindSortState *state = FindSortStateOf(set, false);
    return state ? &state->plan : nullptr;
}

bool IsTableMarkedInUse(AFoundSet *set, TableID table) {
    FindSortState *state = FindSortStateOf(set, false);
    const TableFindState *t = state ? state->tables.Find(table) : nullptr;
    return t && (t->flags & kTableInFoundSet);
}

void SetFoundSetSortKey(AFoundSet *set, KeyExpression *key) {
    FindSortState *state = FindSortStateOf(set, true);
    if (!state) {
        if (key)
            exprDelS(key);
        return;
    }
    if (state->sortKey && state->sortKey != key)
        exprDelS(state->sortKey);
    state->sortKey = key;
}
