// Performing a find (see perform_find.h).
#include "kestrane/find/perform_find.h"

#include <cstring>
#include <new>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/privileges.h"
#include "kestrane/find/changed_records.h"
#include "kestrane/find/find_exec.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/found_set_services.h"
#include "kestrane/find/hooks.h"
#include "kestrane/find/record_cache.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_compute.h"
#include "kestrane/find/summary_levels.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kstrexpr/key.h"
#include "platform/base/byteio.h"
#include "zvsqry01/find.h"

namespace {

// The current document's found set (made over the view's main table).
AFoundSet *DocumentSet(DocumentData *d) {
    if (!d->foundSet)
        d->foundSet = DocumentFoundSet(d->join, ViewMainTable());
    return static_cast<AFoundSet *>(d->foundSet);
}

// The tables of the view's repeating panels (containers below the root).
void CollectPanelTables(const PanelContainer *c, TableID main, std::vector<TableID> *out) {
    if (!c)
        return;
    if (c->tableNumber && c->tableNumber != main)
        out->push_back(c->tableNumber);
    for (uint16_t i = 0; i < c->childCount && i < kContainerChildMax; ++i)
        CollectPanelTables(c->children[i], main, out);
}

// The one table a duplicates or top-N key reads: 0 none yet, kTableNone
// for fields of more than one table.
struct KeyTable {
    AJoin *join;
    TableID table = 0;
};
int32_t NoteKeyTable(uint8_t *operands, void *value) {
    auto *k = static_cast<KeyTable *>(value);
    const FieldID field = kst::LoadLE32(operands + 1);
    TableID t = FieldTable(field);
    if (t == kTableVars)
        return 0;
    if (t == kTableCalc || t == kTableAlias)
        t = k->table ? k->table : 0; // evaluated on the main table's records
    if (t && k->table && t != k->table)
        k->table = kTableNone;
    else if (t)
        k->table = t;
    return 0;
}
// 0, or the table other than main that key reads.
TableID ForeignKeyTable(AJoin *join, KeyExpression *key, TableID main) {
    if (!key)
        return 0;
    KeyTable k{join};
    exprFindFldS(key, NoteKeyTable, &k);
    return k.table && k.table != main ? k.table : 0;
}

void ReportFindError(AJoin *join, int32_t status, TableID table) {
    DbErrorRecord r;
    r.join = join;
    if (status == kFindStatusKeyTable || status == kFindStatusNoMemory) {
        r.code = status;
    } else if (status < 0) {
        r.code = status;
        r.messageId = kFindStatusCannotSetUp;
    } else {
        r.code = kFindStatusCannotSetUp;
    }
    r.tableId = table;
    ReportDbError(&r);
}

// Drops a use of find n, which frees a find nobody else holds.
void Release(uint16_t n) {
    if (n && n != kCurrentFind)
        FindRelease(n);
}

// The first table a find of main table through find n would read that the
// logged-in user may not use; 0 when there is none.
TableID RestrictedTableOfFind(AJoin *join, TableID main, uint16_t n) {
    if (IsTableRestricted(join, main))
        return main;
    if (const StoredFind *f = n && n != kCurrentFind ? JoinStoredFind(join, n) : nullptr)
        for (FieldID field : f->conditionFields)
            if (IsTableRestricted(join, FieldTable(field)))
                return FieldTable(field);
    return 0;
}

void FindsChanged() {
    if (ViewServices().requestCommandStateUpdate)
        ViewServices().requestCommandStateUpdate();
    if (ViewServices().requestMenuBarRebuild)
        ViewServices().requestMenuBarRebuild();
}

// A copy of find n that takes over the current found set's conditions: a
// duplicates or top-N find without conditions of its own applies to the
// records found now. 0 when not needed or on failure (*failed).
uint16_t CopyOverCurrent(AJoin *join, uint16_t n, const StoredFind *current, bool *failed) {
    const StoredFind *f = JoinStoredFind(join, n);
    if (!f || f->compiledFind || !(f->duplicatesKey || f->topNKey) || !current || !current->compiledFind)
        return 0;
    const uint16_t copy = FindDuplicate(join, join, n, false);
    StoredFind *c = copy ? JoinStoredFind(join, copy) : nullptr;
    if (!c) {
        *failed = true;
        return 0;
    }
    FindAddRef(copy);
    c->compiledFind = FndCopyList(current->compiledFind);
    try {
        c->conditionFields = current->conditionFields;
    } catch (...) {
        c->compiledFind = c->compiledFind ? (FndFree(c->compiledFind), nullptr) : nullptr;
    }
    if (!c->compiledFind) {
        FindRelease(copy);
        *failed = true;
        return 0;
    }
    return copy;
}

} // namespace

FindSortState *CurrentFindState() {
    DocumentData *d = Doc();
    if (!d || !d->join)
        return nullptr;
    return FindSortStateOf(DocumentSet(d), true);
}

void RefreshMainTableCount(bool) {
    DocumentData *d = Doc();
    AFoundSet *set = d && d->join ? DocumentSet(d) : nullptr;
    int32_t n = -1;
    if (set)
        GetTableRecordCount(set, &n, 1);
}

namespace {
int32_t g_lastFindResult = 0;
} // namespace

void SetLastFindResult(int32_t status) { g_lastFindResult = status; }
int32_t LastFindResult() { return g_lastFindResult; }

int32_t PerformFind(uint16_t n, const KeyExpression *sortKey, uint16_t mode, const uint8_t *) {
    DocumentData *d = Doc();
    if (!d || !d->join)
        return kDbNotAvailable;
    AJoin *join = d->join;
    AFoundSet *set = DocumentSet(d);
    FindSortState *state = set ? FindSortStateOf(set, true) : nullptr;
    if (!state)
        return kFindStatusNoMemory;
    const TableID main = set->mainTable;
    const StoredFind *current = state->foundFind ? JoinStoredFind(join, state->foundFind) : nullptr;

    // The find to perform.
    bool quick = false, keep = false, failed = false;
    uint32_t options = 0;
    uint16_t temporary = 0;
    int32_t status = 0;
    TableID errorTable = main;
    if ((mode & kPerformKeep) || n == 0 || n == kCurrentFind) {
        quick = mode & kPerformQuick;
        keep = mode & kPerformKeep;
    } else if (const StoredFind *f = JoinStoredFind(join, n)) {
        if (f->duplicatesKey || f->topNKey)
            options |= kPlanOptionPass;
        quick = (mode & kPerformQuick) || !f->compiledFind;
        temporary = CopyOverCurrent(join, n, current, &failed);
        if (temporary)
            n = temporary;
        if (failed)
            status = kFindStatusNoMemory;
    } else {
        status = kFindStatusCannotSetUp;
    }
    // A table the logged-in user is restricted from is never searched: not
    // as the main table, nor through a condition on one of its fields.
    if (const TableID refused = status == 0 ? RestrictedTableOfFind(join, main, n) : 0) {
        if (temporary)
            Release(temporary);
        if (!(mode & kPerformNoMessage))
            ShowMessageById(IDS_TABLE_RESTRICTED, MB_ICONEXCLAMATION, JoinGetTableName(join, refused));
        return kFindStatusRestricted;
    }
    const uint16_t entry = n;
    if (sortKey && (n == 0 || n == kCurrentFind)) {
        // A sort: the current records in a new order. The found set keeps
        // its find, so that it can be found again later.
        quick = true;
        n = state->foundFind;
    } else if (n == kCurrentFind) {
        keep = true; // found again
        quick = false;
        n = state->foundFind;
    }

    WaitCursorOn();
    KeyExpression *key = status == 0 ? CopyKey(sortKey, &failed) : nullptr;
    if (failed && status == 0)
        status = kFindStatusNoMemory;
    if (status == 0 && n && entry != kCurrentFind && entry != 0) {
        const StoredFind *f = JoinStoredFind(join, n);
        if (!key && f && f->sortKey)
            key = CopyKey(f->sortKey, &failed);
        if (failed)
            status = kFindStatusNoMemory;
        else if (f && !f->compiledFind && !f->duplicatesKey && !f->topNKey)
            n = state->foundFind; // a sort alone: the current find in that order
        if (f && status == 0)
            for (KeyExpression *k : {f->duplicatesKey, f->topNKey})
                if (TableID t = ForeignKeyTable(join, k, main); t && status == 0) {
                    status = kFindStatusKeyTable;
                    errorTable = t;
                }
    }

    FindPlanContext context;
    context.join = join;
    context.mainTable = main;
    context.foundSet = state->performed ? set : nullptr;
    context.foundFind = state->foundFind;
    // How the found set was made decides whether it may stand for its
    // find's records (the records added since, which only it holds, say it
    // must).
    context.noReuse = state->flags & kFindNoReuse;
    context.recordsAdded = AddedRecordCount(set) > 0 || (state->flags & kFindHoldsAdded);
    context.strategy = state->strategy;
    context.recordCount = state->performed ? FoundSetRecordCount(set) : -1;
    if (const ATableDescriptor *t = JoinGetTable(join, main))
        context.tableRecordCount = t->recordCount;
    if (const ViewData *v = static_cast<const ViewData *>(AppState().currentViewData))
        CollectPanelTables(static_cast<const PanelContainer *>(v->rootContainer), main, &context.panelTables);
    // Summary-aware finds and sorts group by the current view's panels.
    SummaryPlanSource summarySource{};
    std::vector<FieldID> viewFields;
    std::vector<SummaryFieldPlace> viewPlaces;
    if (CurrentViewSummarySource(&summarySource, &viewFields, &viewPlaces) && !summarySource.findMode &&
        summarySource.root && summarySource.mainTable == main) {
        context.viewSource = &summarySource;
        context.viewHandle = AppState().currentViewDataHandle.Value();
        if (SummaryAwareFinds(join))
            context.summarySource = &summarySource;
    }

    FoundSetRecord record;
    bool allRecords = false;
    if (status == 0) {
        int32_t noMainKey = 0;
        FindPlanStep *plan = BuildFindPlan(context, n, &key, &quick, &noMainKey, options);
        if (!plan && (n || key)) {
            status = kFindStatusCannotSetUp;
        } else if (!plan) {
            allRecords = true;
        } else {
            status = ExecuteFindPlan(context, plan, &record);
            FreeFindPlan(plan);
        }
    }

    if (status == 0 && allRecords) {
        status = FoundSetLoadAll(set);
        if (status == 0) {
            FreeFoundSetLookups(state);
            RefreshMainTableCount(true);
            Release(state->foundFind);
            state->foundFind = 0;
            state->currentFind = 0;
            state->performed = false;
            SetFoundSetSortKey(set, nullptr);
            SetFoundSetRelatedKeys(set, nullptr);
            state->strategy = -1;
            state->flags &= uint16_t(~(kFindNoReuse | kFindHoldsAdded));
        }
    } else if (status == 0) {
        status = FoundSetAssign(set, record.ids.data(), record.Count(), record.idSize);
        if (status == 0) {
            // Records added since the last find were found again (or kept
            // by a quick sort): only the record changes stay noted.
            if (keep || quick)
                ResetChangedRecords(set, 2);
            else
                FreeFoundSetLookups(state);
            // A sort keeps the added records in the found set (no longer
            // noted as added); a find made anew holds none.
            if (!quick)
                state->flags &= uint16_t(~(kFindNoReuse | kFindHoldsAdded));
            else if (context.recordsAdded)
                state->flags |= kFindHoldsAdded;
            // A plan that ran no find ordered the records of the last one.
            if (record.strategy >= 0 || !quick)
                state->strategy = record.strategy;
            FindAddRef(n);
            Release(state->foundFind);
            state->foundFind = n;
            state->currentFind = n;
            state->performed = true;
            SetFoundSetSortKey(set, key);
            key = nullptr;
            // The orders of related rows the plan gave (none: index order).
            SetFoundSetRelatedKeys(set, &record.tables);
            set->currentRecord = -1;
        }
    }
    if (key)
        exprDelS(key);
    if (temporary)
        Release(temporary); // kept by the found set when it took it
    WaitCursorOff();
    if (status == 0) {
        FindsChanged();
        if (RecordViewServices().updateStatusPane)
            RecordViewServices().updateStatusPane(kPaneFind);
    } else if (status != kFindStatusNothingFound && status != kFindStatusCancelled && !(mode & kPerformNoMessage)) {
        ReportFindError(join, status, errorTable);
    }
    ResetRecordCaches(set);
    if (status == 0)
        FreeSummaryGroups(state); // other records: other groups
    SetLastFindResult(status);
    return status;
}

int32_t RunNamedFind(const char *name) {
    DocumentData *d = Doc();
    if (!d || !d->join || !CommitCurrentRecord(0, 0))
        return -1;
    const uint16_t n = FindLookupByName(d->join, name);
    if (!n)
        return -1;
    const int32_t status = PerformFind(n, nullptr, 0);
    if (status == 0)
        RefreshViewDisplay();
    return status;
}

int SortForViewSummaries() {
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!d || !v || !d->join)
        return 0;
    KeyExpression *key = SortKeyFromPanels(d->join, static_cast<PanelContainer *>(v->rootContainer));
    if (!key)
        return 0;
    PerformFind(kCurrentFind, key, 0);
    exprDelS(key);
    return 1;
}

namespace {

FindSortState *StateOfJoin(AJoin *join) {
    JoinDocumentPart *doc = JoinDocument(join);
    return doc && doc->foundSet ? FindSortStateOf(doc->foundSet, false) : nullptr;
}

} // namespace

void InstallPerformFind() {
    RecordViewServices().sortForViewSummaries = SortForViewSummaries;
    StoredFindHooks &h = StoredFindServices();
    h.foundSet = [](AJoin *join, uint16_t *find, const KeyExpression **sortKey, TableID *mainTable) {
        FindSortState *s = StateOfJoin(join);
        if (!s || !s->performed)
            return false;
        *find = s->foundFind;
        *sortKey = s->sortKey;
        *mainTable = s->set->mainTable;
        return true;
    };
    h.currentFindNumber = [](AJoin *join) -> uint16_t {
        FindSortState *s = StateOfJoin(join);
        return s ? s->currentFind : 0;
    };
    h.setCurrentFind = [](AJoin *join, uint16_t n) {
        if (FindSortState *s = StateOfJoin(join)) {
            s->currentFind = n;
            s->foundFind = n;
        }
    };
    h.renumberHolders = [](AJoin *join, uint16_t (*renumber)(uint16_t)) {
        FindSortState *s = StateOfJoin(join);
        if (!s)
            return;
        s->foundFind = renumber(s->foundFind);
        s->currentFind = renumber(s->currentFind);
        Release(s->currentFind);
        s->findBeingEdited = renumber(s->findBeingEdited);
        Release(s->findBeingEdited);
    };
    h.findsChanged = [](AJoin *) { FindsChanged(); };
    // A found set put in the order of a key (the summary plan's sort of a
    // view's groups): the same records, the state's key left to the caller.
    FindServices().sortFoundSet = [](AFoundSet *set, KeyExpression *key) -> int32_t {
        if (!set || !key)
            return kDbNotAvailable;
        FindPlanContext context;
        context.join = set->join;
        context.mainTable = set->mainTable;
        context.foundSet = set;
        FoundSetRecord records;
        records.mainTable = set->mainTable;
        if (!set->listed)
            if (int32_t rc = FoundSetLoadAll(set))
                return rc;
        if (int32_t rc = FoundSetCopyIds(set, &records.ids))
            return rc;
        records.idSize = set->idSize;
        if (int32_t rc = SortFoundRecords(context, key, &records))
            return rc;
        const int32_t rc = FoundSetAssign(set, records.ids.data(), records.Count(), records.idSize);
        FreeFoundSetCaches(FindSortStateOf(set, false));
        return rc;
    };
}
