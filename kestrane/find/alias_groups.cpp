// Top-N keys read in an alias's groups (see alias_groups.h).
#include "kestrane/find/alias_groups.h"

#include <algorithm>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_levels.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/summary_scan.h"
#include "kestrane/objects/containers.h"
#include "kstrexpr/code.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"

namespace {

// The container place of a view's root container in an alias's context.
constexpr uint32_t kRootPlace = 1;

struct AliasSearch {
    AJoin *join;
    FieldID alias = 0;
};
int32_t FindGroupAlias(uint8_t *operands, void *context) {
    auto *s = static_cast<AliasSearch *>(context);
    const FieldID field = kst::LoadLE32(operands + 1);
    if (s->alias || FieldTable(field) != kTableAlias)
        return 0;
    if (const JoinAliasEntry *a = JoinGetAliasEntry(s->join, field); a && SummaryFieldLevel(s->join, a->realField) >= 0)
        s->alias = field;
    return 0;
}

// Turns references of one field into references of another.
struct FieldSwap {
    FieldID from, to;
};
int32_t SwapField(uint8_t *operands, void *context) {
    const auto *swap = static_cast<const FieldSwap *>(context);
    if (kst::LoadLE32(operands + 1) == swap->from)
        kst::StoreLE32(operands + 1, swap->to);
    return 0;
}

// Where the alias's group lies: a panel of the view's root, a group of the
// records of a table below the main table (its kind and key as a plan
// entry holds them), or (neither) the whole found set.
struct AliasGroupPlace {
    const PanelEntry *panel = nullptr;
    TableID related = 0;
    uint16_t kind = kGroupByTable;
    uint32_t key = 0;
};

// A table below the main table on the links: each chain row of a main
// record has its own groups of the table's records.
bool BelowMain(AJoin *join, TableID main, TableID table) {
    if (table == main || table == 0 || table > kJoinMaxTables || !JoinGetTable(join, table) ||
        !JoinGetTable(join, main))
        return false;
    for (int steps = 0; steps < kJoinMaxTables; ++steps) {
        const TableID next = JoinNextTableOnPath(join, main, table);
        if (next == main)
            return true;
        if (next == 0 || next == table)
            return false;
        table = next;
    }
    return false;
}

// False when the alias's group is not one computed here: another view's
// panel, a container the view does not have, or a group of a table the
// main table does not reach.
bool AliasGroup(const FindPlanContext &context, const JoinAliasEntry &alias, AliasGroupPlace *place) {
    const uint16_t code = kst::LoadLE16(alias.context);
    const uint32_t value = kst::LoadLE32(alias.context + 2);
    *place = AliasGroupPlace{};
    if (code == 0) {
        if (value == 0 || value == context.mainTable)
            return true;
        place->related = TableID(value);
        return value <= 0xFFFF && BelowMain(context.join, context.mainTable, place->related);
    }
    if (alias.owner != context.viewHandle || value == 0 || value > 0xFFFF)
        return false;
    PanelContainer *root = context.viewSource->root;
    if (value == kRootPlace) {
        place->panel = FindPanelEntry(root, code);
        return place->panel != nullptr;
    }
    auto counter = uint16_t(value);
    const PanelContainer *container = FindNthContainer(root, &counter);
    const PanelEntry *panel = FindPanelEntry(const_cast<PanelContainer *>(container), code);
    if (!panel)
        return false;
    place->kind = PanelGroupKind(panel->flags);
    place->key = place->kind == kGroupEveryN ? uint16_t(panel->breakKey) : uint32_t(panel->breakKey);
    place->related = container->tableNumber;
    return place->kind != kGroupNone && BelowMain(context.join, context.mainTable, place->related);
}

// The value of key for the group of records in ids (of table): the
// summary computed over them as a found set of their own, read on its first
// record. 0, or a status.
int32_t EvalKeyOverRecords(AJoin *join, TableID table, FieldID summary, const KeyExpression *key,
                           const std::vector<uint8_t> &ids, uint32_t idSize, std::vector<uint8_t> *value) {
    AFoundSet *group = CreateFoundSet(join, table);
    AJoinRecord *record = AllocJoinRecord(join, kJoinRecordFull);
    int32_t rc = group && record ? 0 : kDbNoMemory;
    if (rc == 0 && idSize)
        rc = FoundSetAssign(group, ids.data(), int32_t(ids.size() / idSize), idSize);
    else if (rc == 0)
        group->listed = true; // no related record: an empty group
    if (rc == 0) {
        SummaryPlanSource source{};
        source.join = join;
        source.mainTable = table;
        source.fields = &summary;
        source.fieldCount = 1;
        source.answerSortQuestion = true;
        FindSortState *state = FindSortStateOf(group, true);
        if (!state)
            rc = kDbNoMemory;
        else if (RebuildSummaryPlan(state, source) == 1)
            rc = ComputeAllSummaries(group);
    }
    if (rc == 0) {
        JoinRecordSetFoundSet(record, group);
        ReadFirstRecordForObject(record, table);
        EvalKeyOnRecord(const_cast<KeyExpression *>(key), record, value->data(), uint32_t(value->size()));
    }
    FreeIfSet(record);
    FreeFoundSet(group);
    return rc;
}

// The whole found set is one group: every record of out reads the same
// value of key, computed once over all of them (the order stays).
int32_t EvalKeyOverFoundSet(const FindPlanContext &context, FieldID summary, const KeyExpression *key,
                            const FoundSetRecord &out, std::vector<std::vector<uint8_t>> *values) {
    const int32_t size = key ? exprSizeS(key) : 0;
    if (size <= 0)
        return kDbNotAvailable;
    std::vector<uint8_t> value;
    try {
        value.assign(size_t(size), 0);
    } catch (...) {
        return kDbNoMemory;
    }
    if (const int32_t rc =
            EvalKeyOverRecords(context.join, context.mainTable, summary, key, out.ids, out.idSize, &value))
        return rc;
    try {
        values->assign(size_t(out.Count()), value);
    } catch (...) {
        values->clear();
        return kDbNoMemory;
    }
    return 0;
}

// The values of key for every record of out, in out's order, each read
// with the summaries of the group of place's table that the record's chain
// row holds (the row it is shown with).
int32_t EvalKeyInRelatedGroups(const FindPlanContext &context, const AliasGroupPlace &place, FieldID summary,
                               const KeyExpression *key, const FoundSetRecord &out,
                               std::vector<std::vector<uint8_t>> *values) {
    const int32_t size = key ? exprSizeS(key) : 0;
    if (size <= 0)
        return kDbNotAvailable;
    AFoundSet *rows = CreateFoundSet(context.join, context.mainTable);
    AJoinRecord *row = AllocJoinRecord(context.join, kJoinRecordFull);
    int32_t rc = rows && row ? FoundSetAssign(rows, out.ids.data(), out.Count(), out.idSize) : kDbNoMemory;
    try {
        if (rc == 0)
            values->assign(size_t(out.Count()), std::vector<uint8_t>(size_t(size), 0));
    } catch (...) {
        rc = kDbNoMemory;
    }
    if (rc == 0)
        JoinRecordSetFoundSet(row, rows);
    std::vector<uint8_t> ids;
    uint32_t idSize = 0;
    const HostServices &host = JoinHooks().services;
    for (int32_t i = 0; rc == 0 && i < out.Count(); ++i) {
        if (host.progressStep && host.progressStep(i + 1) != 0) {
            rc = kFindStatusCancelled;
            break;
        }
        const int32_t moved =
            i == 0 ? ReadFirstRecordForObject(row, context.mainTable) : ReadNextRecordForObject(row, context.mainTable);
        if (!moved)
            rc = kDbNotAvailable;
        else if ((rc = ChainGroupRecordIds(row, place.related, place.kind, place.key, &ids, &idSize)) == 0)
            rc = EvalKeyOverRecords(context.join, place.related, summary, key, ids, idSize, &(*values)[size_t(i)]);
    }
    FreeIfSet(row);
    FreeFoundSet(rows);
    return rc;
}

} // namespace

CompiledExpressionRecord *CompileGroupFieldExpression(AJoin *join, FieldID field) {
    CompiledExpressionRecord *rec = JoinCompileFieldExpression(join, field, 0);
    if (rec && rec->code && FieldTable(field) == kTableAlias)
        if (const JoinAliasEntry *a = JoinGetAliasEntry(join, field)) {
            FieldSwap swap{a->realField, field};
            exprFindFld(rec->code, SwapField, &swap);
        }
    return rec;
}

FieldID KeyGroupAlias(AJoin *join, const KeyExpression *key) {
    if (!join || !key)
        return 0;
    AliasSearch s{join};
    exprFindFldS(const_cast<KeyExpression *>(key), FindGroupAlias, &s);
    return s.alias;
}

int32_t OrderByAliasGroups(const FindPlanContext &context, const KeyExpression *key, FoundSetRecord *out,
                           std::vector<std::vector<uint8_t>> *values) {
    values->clear();
    const SummaryPlanSource *view = context.viewSource;
    const FieldID alias = KeyGroupAlias(context.join, key);
    const JoinAliasEntry *entry = alias ? JoinGetAliasEntry(context.join, alias) : nullptr;
    AliasGroupPlace place;
    if (!entry || !view || !view->root || view->findMode || view->mainTable != context.mainTable || out->Count() == 0 ||
        !AliasGroup(context, *entry, &place))
        return 0;
    const PanelEntry *panel = place.panel;
    if (!panel && !place.related)
        return EvalKeyOverFoundSet(context, entry->realField, key, *out, values);
    // The view's fields and the alias's own summary are computed.
    std::vector<FieldID> fields;
    try {
        fields.assign(view->fields, view->fields + view->fieldCount);
        fields.push_back(entry->realField);
    } catch (...) {
        return kDbNoMemory;
    }
    SummaryPlanSource source = *view;
    source.fields = fields.data();
    source.fieldCount = fields.size();
    // A panel's groups are computed over records in the panels' order.
    if (panel)
        if (KeyExpression *grouping = SortKeyFromPanels(context.join, view->root)) {
            const int32_t rc = SortFoundRecords(context, grouping, out);
            exprDelS(grouping);
            if (rc)
                return rc;
        }
    std::vector<std::vector<uint8_t>> read;
    const int32_t rc = place.related ? EvalKeyInRelatedGroups(context, place, entry->realField, key, *out, &read)
                                     : EvalKeyInPanelGroups(context, source, key, panel, *out, &read);
    if (rc)
        return rc;
    std::vector<int32_t> order(size_t(out->Count()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return exprCmpValS(read[size_t(a)].data(), read[size_t(b)].data(), key) < 0;
    });
    std::vector<uint8_t> ids;
    try {
        ids.reserve(out->ids.size());
        values->reserve(order.size());
        for (int32_t i : order) {
            ids.insert(ids.end(), out->Id(i), out->Id(i) + out->idSize);
            values->push_back(std::move(read[size_t(i)]));
        }
    } catch (...) {
        values->clear();
        return kDbNoMemory;
    }
    out->ids.swap(ids);
    return 0;
}
