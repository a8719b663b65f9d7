// Deleting records from a form view: the record on screen with the marked
// records (Delete Record), the related record of a repeating panel's row
// that holds the focus, and every record of the found set (Delete Found
// Records).
//
// A record is deleted only after the user said Yes, and only once the
// record's pending change was committed: a refused commit leaves the record
// and its typing on screen. A new record that was never stored is dropped
// (as Escape drops it), never "deleted".
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/user/user.h"

namespace {

// DeleteRecords flags: bit 0 deletes without asking (a macro step, or a
// caller that asked already).
constexpr uint32_t kDeleteUnasked = 0x01;
// The progress gauge's message kinds while the marked records go or are
// read again.
constexpr int32_t kGaugeDeleting = 8;
constexpr int32_t kGaugeRereading = 9;

// The marked records other than the record on screen, as copies (freed by
// the caller). Taken before anything is deleted: a walk over the found set
// would lose its place as records leave it.
std::vector<AJoinRecord *> MarkedRecordsBeside(AJoinRecord *current, TableID main) {
    std::vector<AJoinRecord *> targets;
    RecordCopy walker(CopyOfRecord(current));
    if (!walker.record)
        return targets;
    for (int32_t at = NextMarkedRecord(walker.record, 0); at != 0; at = NextMarkedRecord(walker.record, at))
        if (!JoinRecordsEqual(walker.record, current, main))
            if (AJoinRecord *copy = CopyOfRecord(walker.record))
                targets.push_back(copy);
    return targets;
}

// Deletes (or reads again) each target under the progress gauge, until the
// user cancels it; the number done.
int32_t TreatMarkedRecords(const std::vector<AJoinRecord *> &targets, TableID main, bool reread, int interactive) {
    const HostServices &h = JoinHooks().services;
    if (h.progressBegin)
        h.progressBegin();
    if (h.progressRange)
        h.progressRange(int32_t(targets.size()) + 1);
    if (h.progressMessage)
        h.progressMessage(reread ? kGaugeRereading : kGaugeDeleting);
    int32_t done = 0;
    bool cancelled = h.progressStep && h.progressStep(1);
    for (AJoinRecord *r : targets) {
        if (cancelled)
            break;
        const int32_t ok = reread ? RefreshLoadedRecordPart(r, main) : DeleteJoinRecordPart(r, main, 0, interactive);
        if (!ok)
            break; // the join told the user why
        ++done;
        cancelled = h.progressStep && h.progressStep(1);
    }
    if (h.progressEnd)
        h.progressEnd();
    return done;
}

// A question that could not be shown (0) counts as No: nothing is deleted
// unasked.
bool UserSaidYes(int32_t message, UINT style) {
    const int answer = ShowMessageById(message, style);
    return answer == IDYES;
}

void AfterRecordChange(HWND window) {
    if (window)
        InvalidateRect(window, nullptr, TRUE);
    if (DocumentData *d = Doc(); d && ViewServices().selectIconSet)
        ViewServices().selectIconSet(d->modeWord);
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(kPaneFind);
    RequestViewRefreshes();
}

// The repeating panel whose row holds the focus (a container nested in
// the view), else null.
PanelContainer *RepeatingPanelOfFocus(const DocumentData *d) {
    PanelContainer *k = d ? d->focusContainer : nullptr;
    return d && d->focusObject && k && k->parent ? k : nullptr;
}

// Mode bit 0x10 of the document: a find step (find by form, a macro's
// step pages) drives the view; Delete Record then acts on the row whose
// button was clicked last, when one is kept for the view.
constexpr uint16_t kModeStepDriven = kModeNoMacroRecording;

// Deletes a repeating panel's row: the record of target (the current
// record with the focus in that row, or the kept clicked row) in the
// panel's table alone goes, the main record stays on screen. A row never
// stored is dropped as Escape drops it; an empty row has nothing to delete.
int DeletePanelRow(HWND window, PanelContainer *panel, AJoinRecord *target, int interactive) {
    AJoinRecord *current = CurrentRecord();
    const TableID table = panel->tableNumber;
    if (!current || !target || !table)
        return 0;
    if (RecordPartIsNew(target, table)) {
        CancelRecordEdit(window);
        return 0;
    }
    if (TableRecordAbsent(target, table))
        return 0;
    RecordCopy row(CopyOfRecord(target));
    RecordCopy shown(CopyOfRecord(current));
    if (!row.record || !shown.record)
        return 0;
    const bool kept = target != current;
    if (!CommitCurrentRecord(1, 2)) {
        if (RecordViewServices().updateStatusPane)
            RecordViewServices().updateStatusPane(kPaneFind);
        return 0;
    }
    if (!DeleteJoinRecordPart(row.record, table, 0, interactive))
        return 0; // the join told the user why
    // The kept row is gone: nothing is left to act on.
    if (kept)
        ForgetClickedRowRecord();
    // The main record shown again without the row (a report lays its pages
    // out again: the record's rows took less room).
    if (!IsFormView(View()) && ReportPagesShown())
        ShowRecordAfterDeletion(shown.record);
    else
        SetViewCurrentRecord(shown.record, 1);
    if (DocumentData *d = Doc(); d && ViewServices().selectIconSet)
        ViewServices().selectIconSet(d->modeWord);
    if (window)
        InvalidateRect(window, nullptr, FALSE);
    if (RecordViewServices().updateStatusPane)
        RecordViewServices().updateStatusPane(kPaneFind);
    RequestViewRefreshes();
    return 1;
}

} // namespace

int DeleteRecords(UINT command, uint32_t flags) {
    DocumentData *d = Doc();
    if (!d || DocumentInPreview(d))
        return 0;
    const bool pages = !IsFormView(View()) && ReportPagesShown();
    if (!IsFormView(View()) && !pages)
        return 0;
    HWND window = AppState().activeViewWindow;
    AJoinRecord *current = CurrentRecord();
    // Find mode and a record never stored: the request or the new record
    // is dropped, as Escape drops it.
    if ((d->modeWord & kModeFind) || (current && JoinRecordIsNew(current) && command != IDM_DELETE_RECORD_DONE)) {
        CancelRecordEdit(window);
        return 0;
    }
    const bool marked = d->markedRecords != nullptr;
    if (!marked && (!current || JoinRecordIsEmpty(current)))
        return 0;
    if (!current)
        return 0;
    const bool reread = command == IDM_DELETE_RECORD_DONE;
    if (!reread && !(flags & kDeleteUnasked) &&
        !UserSaidYes(kDeleteRecordsQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2))
        return 0;
    const int interactive = (flags & kDeleteUnasked) ? 0 : 1;
    // The target: the row clicked last while a find step drives the view,
    // else the current record (in the focus row's panel when it is one).
    PanelContainer *clickedPanel = nullptr;
    AJoinRecord *clicked = (d->modeWord & kModeStepDriven) ? ClickedRowRecord(&clickedPanel) : nullptr;
    if (clicked && clickedPanel)
        return reread ? 0 : DeletePanelRow(window, clickedPanel, clicked, interactive);
    if (PanelContainer *panel = RepeatingPanelOfFocus(d))
        return reread ? 0 : DeletePanelRow(window, panel, CurrentRecord(), interactive);
    if (!CommitCurrentRecord(1, 0))
        return 0;
    const TableID main = ViewMainTable();
    WaitCursorOn();
    RecordCopy work(CopyOfRecord(CurrentRecord()));
    // The record shown afterwards: the next one, else the one before (the
    // shown number one lower), else none (the found set is empty).
    RecordCopy neighbour(CopyOfRecord(CurrentRecord()));
    d = Doc();
    const int32_t shown = d ? d->shownRecordNumber : -1;
    int32_t shownAfter = shown;
    bool hasNeighbour = false;
    std::vector<AJoinRecord *> targets;
    if (marked && work.record)
        targets = MarkedRecordsBeside(work.record, main);
    if (!marked && !reread && neighbour.record) {
        if (ReadNextRecordForObject(neighbour.record, main)) {
            hasNeighbour = true;
        } else if (ReadPrevRecordForFocus(neighbour.record)) {
            hasNeighbour = true;
            if (shown > 0)
                shownAfter = shown - 1;
        }
    }
    int32_t done = 0;
    if (work.record)
        done = reread ? RefreshLoadedRecordPart(work.record, main)
                      : DeleteJoinRecordPart(work.record, main, 0, interactive);
    if (done && marked) {
        TreatMarkedRecords(targets, main, reread, interactive);
        ClearMarkedRecords(0);
    }
    for (AJoinRecord *r : targets)
        FreeIfSet(r);
    WaitCursorOff();
    if (!done)
        return 0;
    if (pages) {
        ShowRecordAfterDeletion(reread ? work.record : hasNeighbour ? neighbour.record : nullptr);
        if (hasNeighbour)
            SetShownRecordNumber(shownAfter);
    } else if (marked) {
        RefreshViewDisplay();
    } else if (reread) {
        SetViewCurrentRecord(work.record, 1);
    } else if (hasNeighbour) {
        SetViewCurrentRecord(neighbour.record, 1);
        SetShownRecordNumber(shownAfter);
    } else {
        RefreshViewDisplay();
    }
    SetRecordMoved();
    AfterRecordChange(window);
    return 1;
}

int32_t DeleteWholeFoundSet(AFoundSet *set, int report) {
    if (!set)
        return 0;
    AJoin *join = set->join;
    const TableID main = set->mainTable;
    const int32_t rc = DeleteFoundRecords(set);
    if (report && rc < 0 && rc != kDbDeclined) {
        DbErrorRecord error;
        error.code = rc;
        error.join = join;
        error.tableId = main;
        ReportDbError(&error);
    }
    return rc;
}

int ConfirmDeleteFoundSet(HWND window, int ask) {
    DocumentData *d = Doc();
    if (!d || !IsFormView(View()) || DocumentInPreview(d))
        return 0;
    if (!ask && !UserSaidYes(kDeleteFoundSetQuestion, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2))
        return 0;
    // A request being edited or a new record goes first (as Escape).
    AJoinRecord *current = CurrentRecord();
    if ((d->modeWord & kModeFind) || (current && JoinRecordIsNew(current)))
        CancelRecordEdit(window);
    d = Doc();
    auto *set = static_cast<AFoundSet *>(d ? d->foundSet : nullptr);
    if (AJoinRecord *now = CurrentRecord(); now && now->foundSet)
        set = now->foundSet;
    if (!set || !LeaveCurrentRecord())
        return 0;
    const int32_t rc = DeleteWholeFoundSet(set, 1);
    RefreshViewDisplay();
    AfterRecordChange(window);
    return rc > 0 ? 1 : 0;
}
