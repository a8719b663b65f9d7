// Top-N keys read in an alias's groups (see alias_groups.h).
#include "kestrane/find/alias_groups.h"

#include <algorithm>

#include "kestrane/find/find_exec.h"
#include "kestrane/find/find_plan.h"
#include "kestrane/find/panel_context.h"
#include "kestrane/find/summary_levels.h"
#include "kestrane/find/summary_plan.h"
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

// Where the alias's group lies: *panel a panel of the view's root (null:
// the whole found set). False when its group is not one computed here.
bool AliasGroup(const FindPlanContext &context, const JoinAliasEntry &alias, const PanelEntry **panel) {
    const uint16_t code = kst::LoadLE16(alias.context);
    const uint32_t value = kst::LoadLE32(alias.context + 2);
    *panel = nullptr;
    if (code == 0)
        return value == 0 || value == context.mainTable;
    if (alias.owner != context.viewHandle || value != kRootPlace)
        return false;
    *panel = FindPanelEntry(context.viewSource->root, code);
    return *panel != nullptr;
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
    const PanelEntry *panel = nullptr;
    if (!entry || !view || !view->root || view->findMode || view->mainTable != context.mainTable || out->Count() == 0 ||
        !AliasGroup(context, *entry, &panel))
        return 0;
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
    if (int32_t rc = EvalKeyInPanelGroups(context, source, key, panel, *out, &read))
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
