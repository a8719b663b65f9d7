// Sort commands and sortable fields (see sort_fields.h).
#include "kestrane/find/sort_fields.h"

#include <cstring>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/chrome/field_chooser.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/stored_find_stream.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/sort.h"

namespace {

const CompiledExpressionRecord *FormulaOf(AJoin *join, FieldID field) {
    const TableID t = FieldTable(field);
    if (t != kTableCalc && t != kTableAlias)
        return nullptr;
    const AFieldEntry *e = JoinGetField(join, field);
    return e ? e->calc : nullptr;
}

// Summaries nest at most this deep; formulas that read each other end the
// walk there instead of recursing without end.
constexpr int kMaxSummaryNesting = 8;

int32_t PartOfField(AJoin *join, FieldID field, int32_t hint, int depth);

// The summary parts of the summary fields a formula reads: the first one,
// or 0 when two differ or one has none.
struct PartWalk {
    AJoin *join;
    int32_t part = -1; // -1: none met yet
    int depth;
};
int32_t VisitFormulaField(uint8_t *operands, void *value) {
    auto *w = static_cast<PartWalk *>(value);
    const FieldID field = kst::LoadLE32(operands + 1);
    const CompiledExpressionRecord *f = FormulaOf(w->join, field);
    if (!f || !(f->flags & kFormulaSummary))
        return 0;
    const int32_t part = w->depth < kMaxSummaryNesting ? PartOfField(w->join, field, 0, w->depth + 1) : 0;
    if (part == 0 || (w->part >= 0 && w->part != part)) {
        w->part = 0;
        return 1; // ends the walk
    }
    w->part = part;
    return 0;
}

// The number of objects of the current page that show the field.
int32_t CountViewFieldUses(FieldID field) {
    int32_t n = 0;
    if (ObjectTableDescriptor *t = CurrentObjectTable())
        for (uint16_t i = 1; i <= t->highestIndex; ++i)
            if (DesignObject *o = ObjectAt(i); o && o->proc)
                if (FieldID(SendObjectMessage(o, ObjMsgFieldRef, kMsgQuery, 0)) == field)
                    ++n;
    return n;
}

int32_t PartOfField(AJoin *join, FieldID field, int32_t hint, int depth) {
    const CompiledExpressionRecord *f = FormulaOf(join, field);
    if (!f || !(f->flags & kFormulaSummary) || (f->flags & (kFormulaNoPart | kFormulaNoPartAlso)))
        return 0;
    if (f->flags & kFormulaPartByView) {
        if (const int32_t uses = CountViewFieldUses(field))
            return uses;
    }
    // The part comes from the summaries the formula reads, else from the
    // hint. Neither an alias's view objects nor a formula's panel binding
    // are asked here: the summary-aware finds and sorts place a summary
    // field in a panel of the view themselves (SummaryFieldPanel).
    PartWalk walk{join, -1, depth};
    std::vector<uint8_t> code(f->code, f->code + f->codeLength);
    exprFindFld(code.data(), VisitFormulaField, &walk);
    if (walk.part >= 0)
        return walk.part;
    return hint;
}

} // namespace

int32_t SummaryPartOfField(AJoin *join, FieldID field, int32_t hint) { return PartOfField(join, field, hint, 0); }

bool IsFieldSortable(AJoin *join, FieldID field) {
    const AFieldEntry *e = JoinGetField(join, field);
    if (!e)
        return false;
    const TableID t = FieldTable(field);
    if (t == kTableVars)
        return false;
    if (const CompiledExpressionRecord *f = FormulaOf(join, field)) {
        if ((f->flags & kFormulaSummary) && !(f->flags & kFormulaNoPart))
            return SummaryPartOfField(join, field, 0) != 0;
        if (f->flags & kFormulaNoPart)
            return false;
    }
    switch (JoinGetFieldType(join, field)) {
    case kFieldNumber:
    case kFieldText:
    case kFieldDate:
    case kFieldTime:
    case kFieldBool:
        return true;
    default: // memo, picture and the rest
        return false;
    }
}

int32_t CountSummaryConditions(AJoin *join, FieldID field, const std::vector<FieldID> &list) {
    int32_t n = 0;
    for (FieldID f : list) {
        const CompiledExpressionRecord *formula = FormulaOf(join, f);
        if (formula && (formula->flags & kFormulaSummary) && !(formula->flags & kFormulaPartByView) &&
            SummaryPartOfField(join, f, 0))
            ++n;
        if (f == field)
            break;
    }
    return n;
}

int32_t CreateEmptySortFile(int32_t recordSize) {
    KeyExpression *key = nullptr;
    if (exprCreateS(&key) != 0)
        return 0;
    int32_t area = 0;
    const SortProducer none = [](void *, const uint8_t **, const uint8_t **) -> int32_t { return kDbNoMore; };
    const int32_t rc = Sort(none, nullptr, 0, 0, recordSize, &area, key);
    exprDelS(key);
    return rc == 0 ? area : 0;
}

bool SortBySelectedFields(const FieldID *fields, int32_t count, bool ascending, uint32_t) {
    auto *d = Doc();
    if (!d || !d->join || !fields || count <= 0)
        return false;
    // No base key of the view's panels and no alias of a summary field
    // (flags) here: with summary-aware sorts the plan puts the view's field
    // panels first when a summary field is among the fields, and orders
    // the groups of the panel that field is placed in (BuildFindPlan).
    // The key builder of the field chooser leaves out (and reports) fields
    // that cannot be keys.
    std::vector<int32_t> directions(static_cast<size_t>(count), ascending ? 1 : 0);
    KeyExpression *key = CollectChosenFields(fields, count, directions.data(), nullptr, nullptr);
    if (!key)
        return false;
    const int32_t status = PerformFind(kCurrentFind, key, 0);
    if (status == 0)
        ReportMacroData(kMacroEventSort, reinterpret_cast<uintptr_t>(key));
    exprDelS(key);
    return status == 0;
}

namespace {

// The sort dialog over a copy of the found set's order: true after OK, with
// the key chosen (or none) in *key (the caller's to free).
bool ChooseSortKey(FindSortState *state, KeyExpression **key) {
    *key = state && state->sortKey ? CopyKeyExpression(state->sortKey) : nullptr;
    FieldChoiceRecord record;
    record.kind = kChoiceOneKey;
    record.table = state && state->set && state->set->mainTable ? state->set->mainTable : TableID(1);
    record.slotCount = 1;
    record.slots = key;
    return RunFieldChooserDialog(&record) == 1;
}

} // namespace

bool RunSortDialog() {
    auto *d = Doc();
    if (!d || !d->join)
        return false;
    KeyExpression *key = nullptr;
    bool sorted = false;
    if (ChooseSortKey(CurrentFindState(), &key))
        sorted = PerformFind(kCurrentFind, key, kPerformQuick) == 0;
    if (sorted && key)
        ReportMacroData(kMacroEventSort, reinterpret_cast<uintptr_t>(key));
    if (key)
        exprDelS(key);
    return sorted;
}

int32_t RerunFindWithSort(uint16_t flags, const KeyExpression *sortKey) {
    auto *d = Doc();
    FindSortState *state = d && d->join ? CurrentFindState() : nullptr;
    if (!state)
        return kDbNotAvailable;
    KeyExpression *chosen = nullptr;
    if (!sortKey) {
        if (!ChooseSortKey(state, &chosen)) {
            if (chosen)
                exprDelS(chosen);
            return kFindStatusCancelled;
        }
        sortKey = chosen;
    }
    // A find in force is performed again, its records found anew; every
    // record (no find) is only put in the new order.
    const uint16_t n = state->performed && state->currentFind ? uint16_t(state->currentFind) : uint16_t(kCurrentFind);
    const uint16_t mode = n == kCurrentFind ? uint16_t(flags & kPerformNoMessage) : uint16_t(flags | kPerformKeep);
    int32_t status = 0;
    if (sortKey || n != kCurrentFind)
        status = PerformFind(n, sortKey, mode);
    if (chosen)
        exprDelS(chosen);
    return status;
}

int32_t RerunFindWithDuplicatesFilter(bool noRun, bool copyCurrent, const uint16_t *kind, const KeyExpression *key) {
    auto *d = Doc();
    FindSortState *state = CurrentFindState();
    if (!d || !d->join || !state)
        return 0;
    AJoin *join = d->join;
    const TableID main = state->set->mainTable;
    if (copyCurrent && key) {
        uint32_t field = 0;
        int32_t direction = 0;
        if (GetSortField(key, &field, &direction, 0) == 0 && FieldTable(field) != main) {
            ShowMessageById(kSortKeyOtherTableMessage, MB_ICONHAND);
            return kSortKeyOtherTableMessage;
        }
    }
    uint16_t n = 0;
    if (copyCurrent && state->currentFind) {
        n = FindDuplicate(join, join, state->currentFind, false);
        if (StoredFind *f = n ? JoinStoredFind(join, n) : nullptr; f && !f->duplicatesKey)
            f->duplicatesKind = kDuplicatesAll;
    } else {
        n = FindAllocate(join, false);
    }
    StoredFind *f = n ? JoinStoredFind(join, n) : nullptr;
    if (!f)
        return 0;
    FindAddRef(n);
    if (key) {
        KeyExpression *copy = CopyKeyExpression(key);
        if (!copy) {
            FindRelease(n);
            return kDbNoMemory;
        }
        if (f->duplicatesKey)
            exprDelS(f->duplicatesKey);
        f->duplicatesKey = copy;
    }
    if (kind)
        f->duplicatesKind = *kind;
    int32_t status = 0;
    if (!noRun) {
        if (copyCurrent && f->duplicatesKey) {
            for (;;) {
                status = PerformFind(n, nullptr, kPerformQuick);
                if (status != kFindStatusNothingFound || key)
                    break;
                if (ShowMessageById(kFindStatusNothingFound, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDNO)
                    break;
            }
        } else if (!copyCurrent && key) {
            status = -1;
        }
    }
    FindRelease(n);
    return status;
}
