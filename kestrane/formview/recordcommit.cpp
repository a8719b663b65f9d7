// Committing and leaving the current record.
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/objects/page_cache.h"
#include "kestrane/objects/object_kinds.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/scrolling.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kFlagEndEditing = 4;
constexpr uint16_t kModeCallerRepaints = kModeNoMacroRecording;

void Pane(int pane) {
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(pane);
}

// Field boxes are told that editing ends, from the last object backwards.
// A grid-shown view leaves its own current row (its record service).
int LeaveGridRows() {
    const RecordViewHooks &h = RecordViewServices();
    return h.leaveGridRecord ? (h.leaveGridRecord() ? 1 : 0) : 1;
}

void EndFieldBoxEditing() {
    ObjectTableDescriptor *t = CurrentObjectTable();
    if (!t)
        return;
    const auto record = reinterpret_cast<uintptr_t>(CurrentRecord());
    for (uint16_t i = t->highestIndex; i >= 1; --i)
        if (DesignObject *o = ObjectAt(i); o && o->proc) {
            const ObjectResult kind = SendObjectMessage(o, ObjMsgGetKind, 0, 0);
            if (kind == ObjField || kind == ObjCheckBox)
                SendObjectMessage(o, ObjMsgEndEdit, kFlagEndEditing, record);
        }
}

} // namespace

int CommitCurrentRecord(int leaving, int how) {
    DocumentData *d = Doc();
    ViewData *v = View();
    const bool find = d && (d->modeWord & kModeFind);
    const bool drop = how == 2 && find;
    if (v && (v->viewFlags & kViewKindWorksheet))
        return LeaveGridRows(); // the grid commits its own rows
    Pane(kPaneMarked);
    AJoinRecord *current = CurrentRecord();
    if (!d || !current)
        return 1;
    const RecordViewHooks &h = RecordViewServices();
    if (d->focusObject && h.endFocusFieldEdit && !h.endFocusFieldEdit(drop) && !drop)
        return 0;
    if (how == 1 && !(d->modeWord & kModeCallerRepaints) && AppState().currentViewWindow)
        UpdateWindow(AppState().currentViewWindow);
    current = CurrentRecord();
    if (!current)
        return 1;
    AJoinRecord *before = CopyOfRecord(current);
    if (!before)
        return 0; // short of memory: nothing written, the record stays
    // Find mode: the request ends with its find run, or is dropped.
    int32_t ok = 1;
    if (find && how == 1) {
        ok = h.commitFindRequest ? h.commitFindRequest(current) : 1;
        NoteFindCommitted(ok == 2);
        Pane(kPaneMarked);
        Pane(kPaneFind);
    } else if (drop) {
        int32_t reverted = 0;
        RevertRecord(current, &reverted);
    }
    current = CurrentRecord();
    if (!current) {
        FreeIfSet(before);
        return ok ? 1 : 0;
    }
    // The record to show when a stored record is written anew: its
    // neighbour in the cache of the main chain, else the record itself once
    // written. A new record stays on screen once stored: the user entered it
    // and goes on from it (its number is one past the records before it).
    const TableID main = ViewMainTable();
    AJoinRecord *neighbour = CopyOfRecord(current);
    if (!neighbour) {
        FreeIfSet(before);
        return 0;
    }
    const bool wasNew = JoinRecordIsNew(current);
    bool moved = false, hadPrevious = false;
    if (ok && !find && !wasNew && h.cachePosition && h.cachePosition(current) != -1) {
        hadPrevious = ReadPrevRecordForObject(neighbour, main) != 0;
        moved = hadPrevious || ReadNextRecordForObject(neighbour, main) != 0;
    }
    int32_t wroteNew = 0, status = 0;
    if (!ok || (!CommitRecord(current, &wroteNew, &status) && !drop)) {
        // The join (or the find) has reported why; the record and its edits
        // stay.
        FreeIfSet(neighbour);
        FreeIfSet(before);
        return 0;
    }
    if (wroteNew) {
        d = Doc();
        if (d && d->shownRecordNumber != -1 && !find && wasNew && hadPrevious)
            --d->shownRecordNumber;
        // Only a main record written anew (under another ID) leaves its
        // place: a new related record (a repeating panel's row) keeps the
        // record on screen.
        if (!moved || JoinRecordsEqual(before, CurrentRecord(), main))
            CopyJoinRecordBody(neighbour, CurrentRecord());
        SetViewCurrentRecord(neighbour, 1);
        FreeIfSet(neighbour);
        FreeIfSet(before);
        return wasNew ? 2 : 1;
    }
    FreeIfSet(neighbour);
    if (AJoinRecord *now = CurrentRecord(); now && h.replaceScriptRecord && !JoinRecordsEqual(before, now, main))
        h.replaceScriptRecord(before, now);
    FreeIfSet(before);
    // Field boxes end editing when the record is left.
    if (leaving)
        EndFieldBoxEditing();
    return 1;
}

int LeaveCurrentRecord() {
    Pane(kPaneMarked);
    ViewData *v = View();
    if (v && (v->viewFlags & kViewKindWorksheet))
        return LeaveGridRows();
    if (!CommitCurrentRecord(1, 2))
        return 0;
    ClearMarkedRecords(0);
    DocumentData *d = Doc();
    if (!d)
        return 1;
    if (RecordViewServices().notifyViewModeChange)
        RecordViewServices().notifyViewModeChange(d->modeWord, AppState().activeViewWindow);
    ForgetClickedRowRecord();
    d->editState.record = FreeIfSet(d->editState.record);
    d->focusObject = 0;
    if (RecordViewServices().discardRecordCache)
        RecordViewServices().discardRecordCache(d);
    DiscardRecordCache(d); // the record pages
    d->stateFlags &= uint16_t(~kStateRecordNumberShown);
    SetDocumentWindowOffset(0, 0);
    return 1;
}
