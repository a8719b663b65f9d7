// The crosstab grid's hooks, answered from the found set's group tables
// (see crosstab_services.h).
#include "kestrane/find/crosstab_services.h"

#include <cstring>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/find/summary_fields.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis_item.h"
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

int32_t ValueCount(const void *source, int32_t index, const int32_t *, int32_t) {
    const CrosstabSource *s = nullptr;
    if (!SourceField(source, index, &s))
        return 1;
    return GetCrosstabHeaderCount(s->set, s->list, static_cast<uint16_t>(index), AllValues(*s));
}

// The header text in the field's own display format (the format option is
// not applied to header values).
void ValueText(char *buffer, int32_t size, const void *source, int32_t index, const int32_t *path, int32_t, int32_t) {
    const CrosstabSource *s = nullptr;
    if (!path || !SourceField(source, index, &s))
        return;
    GetCrosstabHeaderText(buffer, size, s->set, s->list, static_cast<uint16_t>(index), path[index], AllValues(*s));
}

void SummaryText(char *buffer, int32_t size, FieldID field, int32_t option, AJoinRecord *record, uint32_t binding,
                 const int32_t *path) {
    AFoundSet *set = record ? record->foundSet : nullptr;
    if (!set) {
        const DocumentData *doc = Doc();
        set = doc ? static_cast<AFoundSet *>(doc->foundSet) : nullptr;
    }
    const BreakList *list = set && path ? EntryList(set, binding) : nullptr;
    if (!list)
        return;
    if (option != kSummaryAsNumber) {
        GetCrosstabCell(buffer, size, set, field, static_cast<uint16_t>(option), list, path);
        return;
    }
    // An empty cell keeps the missing number the caller has put there.
    double value = 0;
    if (size >= static_cast<int32_t>(sizeof value) &&
        GetCrosstabCell(&value, sizeof value, set, field, kCellAsNumber, list, path) == 1)
        std::memcpy(buffer, &value, sizeof value);
}

} // namespace

void InstallCrosstabServices() {
    CrosstabHooks &values = GridCrosstabHooks();
    values.valueCount = ValueCount;
    values.valueText = ValueText;
    values.summaryText = SummaryText;
    AxisItemHooks &items = GridAxisItemHooks();
    items.findOrMakeSummaryField = FindOrMakeSummaryField;
    items.addSummaryCalcField = AddSummaryCalcField;
    items.isFieldSortable = IsFieldSortable;
}
