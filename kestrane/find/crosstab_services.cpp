// The crosstab grid's hooks, answered from the found set's group tables
// (see crosstab_services.h).
#include "kestrane/find/crosstab_services.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/found_set_services.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/docdata.h"

namespace {

// The break list of the found set's plan entry; null when the entry is not
// there or groups by no list.
const BreakList *EntryList(AFoundSet *set, uint32_t entry) {
    const SummaryPlan *plan = FoundSetSummaryPlan(set);
    if (!plan || entry == 0 || entry >= plan->entries.size())
        return nullptr;
    return plan->entries[entry].breakList;
}

// Whether the headers list every value of the fields' tables: a flag of the
// list the found set groups by (the one its rows and flags were set on).
bool AllValues(const CrosstabSource &s) {
    const BreakList *own = EntryList(s.set, FindEntryForBreaks(s.set, s.list));
    return own && (own->flags & kBreakAllValues) != 0;
}

// The source's break field at index, when there is one.
bool SourceField(const void *source, int32_t index, const CrosstabSource **out) {
    const auto *s = static_cast<const CrosstabSource *>(source);
    if (!s || !s->set || !s->list || index < 0 || index >= kValuePathEntries ||
        static_cast<size_t>(index) >= s->list->fields.size())
        return false;
    *out = s;
    return true;
}

// With nested headers a field's count depends on the values the path
// names for the fields before it.
int32_t ValueCount(const void *source, int32_t index, const int32_t *path, int32_t) {
    const CrosstabSource *s = nullptr;
    if (!SourceField(source, index, &s))
        return 1;
    return GetCrosstabHeaderCount(s->set, s->list, static_cast<uint16_t>(index), path, AllValues(*s));
}

// The header text in the field's own display format (the format option is
// not applied to header values).
void ValueText(char *buffer, int32_t size, const void *source, int32_t index, const int32_t *path, int32_t, int32_t) {
    const CrosstabSource *s = nullptr;
    if (!path || !SourceField(source, index, &s))
        return;
    GetCrosstabHeaderText(buffer, size, s->set, s->list, static_cast<uint16_t>(index), path, AllValues(*s));
}

void SummaryText(char *buffer, int32_t size, FieldID field, int32_t option, AJoinRecord *record, uint32_t binding,
                 const int32_t *path) {
    AFoundSet *set = record ? record->foundSet : nullptr;
    if (!set) {
        const DocumentData *doc = Doc();
        set = doc ? static_cast<AFoundSet *>(doc->foundSet) : nullptr;
    }
    const BreakList *list = set && path ? EntryList(set, binding) : nullptr;
    // A cell that groups by nothing (the grand total) is bound to the
    // whole found set's group: its value is the summary of every record.
    const bool whole = set && !list && binding != 0 && binding == WholeFoundSetEntry(set);
    if (!list && !whole)
        return;
    auto cell = [&](void *destination, int32_t room, uint16_t format) {
        return whole ? GetWholeSetCell(destination, room, set, field, format)
                     : GetCrosstabCell(destination, room, set, field, format, list, path);
    };
    if (option != kSummaryAsNumber) {
        cell(buffer, size, static_cast<uint16_t>(option));
        return;
    }
    // An empty cell keeps the missing number the caller has put there.
    double value = 0;
    if (size >= static_cast<int32_t>(sizeof value) && cell(&value, sizeof value, kCellAsNumber) == 1)
        std::memcpy(buffer, &value, sizeof value);
}

AFoundSet *CurrentFoundSet() {
    const DocumentData *doc = Doc();
    return doc ? static_cast<AFoundSet *>(doc->foundSet) : nullptr;
}

struct OwnedList {
    void operator()(BreakList *list) const { FreeBreakList(list); }
};
using ListPtr = std::unique_ptr<BreakList, OwnedList>;

ListPtr ListOf(const FieldID *breaks, int32_t count) {
    const DocumentData *doc = Doc();
    if (!doc || !doc->join || !breaks || count <= 0)
        return nullptr;
    return ListPtr(NewBreakList(doc->join, breaks, size_t(count)));
}

// A value source with its own copy of the break list, so that it outlives
// plan rebuilds; the sources of found sets that are gone are dropped.
struct StoredSource {
    CrosstabSource source;
    ListPtr list;
};
std::vector<std::unique_ptr<StoredSource>> &StoredSources() {
    static std::vector<std::unique_ptr<StoredSource>> sources;
    return sources;
}
bool FoundSetLives(const AFoundSet *set) {
    const std::vector<FindSortState *> &states = AllFindSortStates();
    return std::any_of(states.begin(), states.end(), [&](const FindSortState *s) { return s && s->set == set; });
}

// Whether every break list of the current view's crosstabs has its plan
// entry (true without any).
bool ViewListsPlanned(AFoundSet *set) {
    const DocumentData *doc = Doc();
    if (!doc)
        return true;
    std::vector<FieldID> fields;
    CrosstabPlanLists lists;
    if (!CollectViewCrosstabPlans(doc->join, &fields, &lists))
        return true;
    return std::all_of(lists.lists.begin(), lists.lists.end(),
                       [&](const BreakList *l) { return FindEntryForBreaks(set, l) != 0; });
}

void AddField(std::vector<FieldID> *fields, FieldID field) {
    if (field != 0 && field != kNoFieldId && std::find(fields->begin(), fields->end(), field) == fields->end())
        fields->push_back(field);
}

// The summary fields of an axis's items: each summary item's, and for a
// total each summary item of summaryAxis's first level in the total's kind
// (its own, else the summary item's).
void AddAxisSummaries(const AGridAxis &axis, const AGridAxis &summaryAxis, std::vector<FieldID> *fields) {
    for (int32_t level = 0; level < axis.levelCount; ++level)
        for (VItem *v : axis.Level(level)->items) {
            const AGridAxisItem *item = AGridAxis::AsAxisItem(v);
            if (item && item->IsSummary())
                AddField(fields, item->fieldId);
            if (!item || !item->IsPureTotal() || !summaryAxis.hasSummaryLevel)
                continue;
            for (VItem *s : summaryAxis.Level(0)->items)
                if (AGridAxisItem *summary = AGridAxis::AsAxisItem(s); summary && summary->IsSummary())
                    AddField(fields,
                             summary->GetFieldId(item->summaryKind != -1 ? item->summaryKind : summary->summaryKind));
        }
}

} // namespace

CrosstabPlanLists::~CrosstabPlanLists() {
    for (BreakList *list : lists)
        FreeBreakList(list);
}

bool CollectCrosstabPlan(AGridData &grid, AJoin *join, std::vector<FieldID> *fields, CrosstabPlanLists *out) {
    auto *rows = dynamic_cast<AGridAxis *>(grid.rows);
    auto *columns = dynamic_cast<AGridAxis *>(grid.columns);
    if (!grid.IsCrosstab() || !rows || !columns || !grid.matrix || !join)
        return true;
    try {
        const AGridAxis &summaryAxis = rows->hasSummaryLevel ? *rows : *columns;
        AddAxisSummaries(*rows, summaryAxis, fields);
        AddAxisSummaries(*columns, summaryAxis, fields);
        for (const auto &cell : *grid.matrix) {
            if (!cell || cell->breakFields.empty())
                continue;
            ListPtr list(NewBreakList(join, cell->breakFields.data(), cell->breakFields.size()));
            if (!list)
                continue;
            const bool known = std::any_of(out->lists.begin(), out->lists.end(),
                                           [&](const BreakList *l) { return BreakListsEqual(l, list.get()); });
            if (!known) {
                out->lists.push_back(list.get());
                list.release();
            }
        }
    } catch (...) {
        return false;
    }
    return true;
}

bool CollectViewCrosstabPlans(AJoin *join, std::vector<FieldID> *fields, CrosstabPlanLists *out) {
    auto collect = [&](AGridData *borrowed) {
        std::unique_ptr<AGridData> shared(borrowed);
        return !shared || CollectCrosstabPlan(*shared, join, fields, out);
    };
    if (!collect(ShareViewParts(CurrentGridView())))
        return false;
    // Every table object of the view shows its grid, current or not, and
    // so does every chart.
    const auto shareOther = CrosstabPlanServices().shareObjectGrid;
    if (ObjectTableDescriptor *t = CurrentObjectTable())
        for (uint16_t i = 1; i <= t->highestIndex; ++i) {
            if (!collect(ShareTableObjectGrid(ObjectAt(i))))
                return false;
            if (shareOther && ObjectAt(i) && !collect(shareOther(ObjectAt(i))))
                return false;
        }
    return true;
}

CrosstabPlanHooks &CrosstabPlanServices() {
    static CrosstabPlanHooks hooks;
    return hooks;
}

uint32_t BindCrosstabBreaks(const FieldID *breaks, int32_t count, int32_t depth, int32_t mode) {
    AFoundSet *set = CurrentFoundSet();
    // No break field: the grand total, the group of the whole found set.
    ListPtr list = count > 0 ? ListOf(breaks, count) : nullptr;
    if (!set || (!list && count > 0))
        return 0;
    // A crosstab new to the found set (just made, or its axes changed):
    // its groups join the plan before any of its cells is bound, so that
    // the bindings all name entries of one plan. Find mode builds no plan.
    static bool rebuilding = false;
    if (!rebuilding && !(Doc()->modeWord & kModeFind) && !ViewListsPlanned(set)) {
        rebuilding = true;
        RebuildFoundSet();
        rebuilding = false;
    }
    if (!list)
        return WholeFoundSetEntry(set);
    return SetRowBreakCount(set, list.get(), uint16_t(std::max(depth, 0)), uint16_t(mode & kBreakListModeMask));
}

const void *CrosstabValueSource(const FieldID *breaks, int32_t count) {
    AFoundSet *set = CurrentFoundSet();
    ListPtr list = ListOf(breaks, count);
    if (!set || !list)
        return nullptr;
    auto &sources = StoredSources();
    sources.erase(
        std::remove_if(sources.begin(), sources.end(), [](const auto &s) { return !FoundSetLives(s->source.set); }),
        sources.end());
    for (const auto &s : sources)
        if (s->source.set == set && BreakListsEqual(s->list.get(), list.get()))
            return &s->source;
    auto stored = std::unique_ptr<StoredSource>(new (std::nothrow) StoredSource{});
    if (!stored)
        return nullptr;
    stored->source = CrosstabSource{set, list.get()};
    stored->list = std::move(list);
    try {
        sources.push_back(std::move(stored));
    } catch (...) {
        return nullptr;
    }
    return &sources.back()->source;
}

void InstallCrosstabServices() {
    CrosstabHooks &values = GridCrosstabHooks();
    values.valueCount = ValueCount;
    values.valueText = ValueText;
    values.summaryText = SummaryText;
    AxisItemHooks &items = GridAxisItemHooks();
    items.findOrMakeSummaryField = FindOrMakeSummaryField;
    items.addSummaryCalcField = AddSummaryCalcField;
    items.isFieldSortable = IsFieldSortable;
    GridDataHooks &data = GridDataServices();
    data.findSummaryFieldByBreakList = BindCrosstabBreaks;
    data.crosstabValueSource = CrosstabValueSource;
}
