// Record navigation: first, previous, next, last and go to a record number.
//
// Each move commits the current record first and moves a copy of it; the
// copy is then installed (SetViewCurrentRecord). Page views (reports) move
// through the rows of their pages (report_scroll.h).
#include <algorithm>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/pagemetrics.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/report_scroll.h"
#include "kestrane/formview/viewpages.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"

namespace {

void RecordMacro(uint32_t command, int32_t number) {
    const RecordViewHooks &h = RecordViewServices();
    if (h.isMacroRecording && h.recordMacroEvent && h.isMacroRecording())
        h.recordMacroEvent(kMacroEventCommand, command, number);
}

int32_t FoundSetCount(AJoinRecord *record) {
    int32_t n = -1;
    GetFoundSetCount(record ? record->foundSet : nullptr, &n, 0);
    return n;
}

enum class Move { Next, Previous, First, Last };

// Find mode: the records are the request rows of the find being edited.
int32_t RequestCount() {
    const RecordViewHooks &h = RecordViewServices();
    return h.findRequestCount ? h.findRequestCount() : 1;
}
bool MoveRequest(AJoinRecord *record, Move move) {
    const int32_t count = RequestCount();
    int32_t n = record->requestNumber;
    switch (move) {
    case Move::Next:
        ++n;
        break;
    case Move::Previous:
        --n;
        break;
    case Move::First:
        n = 1;
        break;
    case Move::Last:
        n = count;
        break;
    }
    if (n < 1 || n > count || n == record->requestNumber)
        return false;
    record->requestNumber = n;
    return true;
}

// A report's preview has no current record: Last shows its last page (the
// pages laid out to the end). 1 when shown; 1 as well outside such a
// preview (nothing to move).
int ShowLastPreviewPage() {
    DocumentData *d = Doc();
    if (!d || !DocumentInPreview(d) || !ReportPagesShown())
        return 1;
    WaitCursorOn();
    const uint32_t last = LayOutPagesToTheEnd(d, std::max<uint16_t>(d->currentPage, 1));
    WaitCursorOff();
    return ShowReportPage(last);
}

int MoveFormRecord(Move move, uint32_t macroCommand) {
    RecordMacro(macroCommand, 0);
    ClearMarkedRecords(1);
    const int committed = CommitCurrentRecord(0, 0);
    if (!committed)
        return 0;
    AJoinRecord *current = CurrentRecord();
    if (!current)
        return move == Move::Last ? ShowLastPreviewPage() : 1; // nothing to move
    DocumentData *d = Doc();
    ViewData *v = View();
    if (!IsFormView(v)) {
        // Page views move through the rows of their pages.
        const PageMove moves[] = {PageMove::Next, PageMove::Previous, PageMove::First, PageMove::Last};
        return MoveOnReportPages(moves[int(move)]);
    }
    if ((v->viewFlags & kViewMultiPageBit) && d->currentFormPage != 1)
        GoToViewPage(d, v, 1);
    AJoinRecord *copy = CopyOfRecord(current);
    if (!copy)
        return 0;
    const TableID main = ViewMainTable();
    const bool find = d->modeWord & kModeFind;
    int ok = 1;
    if (find && copy->findMode) {
        ok = MoveRequest(copy, move);
        if (ok) {
            SetRecordMoved();
            SetViewCurrentRecord(copy, 1);
        }
        FreeIfSet(copy);
        return ok;
    }
    switch (move) {
    case Move::Next:
        ok = ReadNextRecordForObject(copy, main);
        if (ok && d->shownRecordNumber != -1 && !find)
            ++d->shownRecordNumber;
        break;
    case Move::Previous:
        ok = ReadPrevRecordForFocus(copy);
        if (!ok)
            SetShownRecordNumber(1);
        else if (d->shownRecordNumber != -1 && !find)
            --d->shownRecordNumber;
        break;
    case Move::First:
        ok = ReadFirstRecordForObject(copy, main);
        if (ok && !find)
            d->shownRecordNumber = 1;
        break;
    case Move::Last:
        ok = ReadLastRecordForFocus(copy);
        if (ok && !find)
            d->shownRecordNumber = FoundSetCount(copy);
        break;
    }
    if (ok) {
        SetRecordMoved();
        SetViewCurrentRecord(copy, 1);
    }
    FreeIfSet(copy);
    return ok ? 1 : 0;
}

} // namespace

int GoToNextRecord() { return MoveFormRecord(Move::Next, kMacroNextRecord); }
int GoToPreviousRecord() { return MoveFormRecord(Move::Previous, kMacroPreviousRecord); }
int GoToFirstRecord() { return MoveFormRecord(Move::First, kMacroFirstRecord); }
int GoToLastRecord() { return MoveFormRecord(Move::Last, kMacroLastRecord); }

int MoveToRecordNumber(int32_t n) {
    RecordMacro(kMacroGoToRecord, n);
    DocumentData *d = Doc();
    if (!d)
        return 0;
    ClearMarkedRecords(1);
    const int32_t count = FoundSetCount(CurrentRecord());
    // Beyond the found set (or before it): nothing is committed or moved.
    if (n < 1 || (count >= 0 && n > count))
        return 0;
    if (!CommitCurrentRecord(0, 0))
        return 0;
    AJoinRecord *current = CurrentRecord();
    const bool form = IsFormView(View());
    if (!current || (!form && !ReportPagesShown()))
        return 0;
    d = Doc();
    if (d->shownRecordNumber == -1)
        CountShownRecordNumber();
    const int32_t shown = d->shownRecordNumber;
    if (shown < 1 || n == shown)
        return 0;
    AJoinRecord *copy = CopyOfRecord(current);
    if (!copy)
        return 0;
    const int32_t moved = MoveRecords(copy, ViewMainTable(), n - shown);
    // A page view shows the record on its row, looked for from the page
    // shown in the direction moved.
    const uint32_t from = d->instancePlacement.page ? d->instancePlacement.page : d->currentPage;
    if (form) {
        d->shownRecordNumber = shown + moved;
        SetViewCurrentRecord(copy, 1);
    } else if (ShowRecordOnReportPages(copy, from, moved < 0 ? -1 : 1)) {
        SetShownRecordNumber(shown + moved);
    } else {
        FreeIfSet(copy);
        return 0;
    }
    SetRecordMoved();
    FreeIfSet(copy);
    return 1;
}

int GoToRecordNumber(int32_t n, int32_t offset) {
    DocumentData *d = Doc();
    if (!d)
        return 0;
    // A preview is not committed: a report's preview shows page n.
    const bool preview = DocumentInPreview(d);
    if (!preview && (!CommitCurrentRecord(0, 0) || !CurrentRecord()))
        return 0;
    if (IsFormView(View()))
        return MoveToRecordNumber(n);
    if (preview) {
        if (n < 1 || !ReportPagesShown())
            return 0;
        WaitCursorOn();
        const int shown = ShowReportPage(uint32_t(n));
        WaitCursorOff();
        return shown;
    }
    // A page view: page n, then offset records further on it.
    if (n < 1 || !ShowPageRecord(uint32_t(n), offset))
        return 0;
    SetRecordMoved();
    d = Doc();
    if (d)
        d->shownRecordNumber = -1; // counted again when asked
    return 1;
}
