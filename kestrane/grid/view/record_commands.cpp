// Grid-view record commands.
#include "kestrane/grid/view/record_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_services.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/neighbour_services.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

constexpr int kPaneFindStatus = 11;
constexpr uint32_t kRenderModeResting = 64;

VRecordAxis *RecordAxisOf(mmViewWin *view) {
    return view ? dynamic_cast<VRecordAxis *>(view->GetRecordAxis()) : nullptr;
}

void UpdateStatusPane(int pane) {
    if (GridViewServices().updateStatusPane)
        GridViewServices().updateStatusPane(pane);
}

void SelectIconSet() {
    if (DocumentData *d = Doc(); d && ViewServices().selectIconSet)
        ViewServices().selectIconSet(d->modeWord);
}

// The field of the current cell's column; 0 without one.
FieldID AnchorField(mmViewWin *view) {
    VPos *column = view && view->selection ? view->selection->anchor.first : nullptr;
    VItem *item = column && view->xAxis ? view->xAxis->ItemAt(column) : nullptr;
    const FieldID field = item ? item->GetFieldId() : 0;
    return field == FieldID(-1) ? 0 : field;
}

// The row of the first cell becomes current, the view shows the rows from
// the first record.
void ShowFirstCell(mmViewWin *view) {
    std::unique_ptr<VPos> x(view->xAxis->FirstPosition()->Clone());
    std::unique_ptr<VPos> y(view->yAxis->FirstPosition()->Clone());
    VPane *pane = view->activePane && view->activePane->IsDataPane() ? view->activePane : view->panes[0];
    view->SetActivePane(pane, VRange(x.get(), y.get()), 0, 0);
}

// The grid follows a new found set: rows from the first record, the count
// of the found set.
void FollowFoundSet(mmViewWin *view) {
    ReloadGridView(view);
    int32_t count = -1;
    if (DocumentData *d = Doc(); d && d->foundSet)
        GetFoundSetCount(static_cast<AFoundSet *>(d->foundSet), &count, 0);
    SetGridRecordCount(view, count);
    for (VHeaderPane *h : view->rowHeaders)
        if (h)
            h->PrefetchRecords(1);
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, TRUE);
}

// The selected band's first and last rows (the current row's without a
// band) as record positions, from the earlier to the later; false when
// there is neither.
bool OrderedRecordSpan(mmViewWin *view, std::unique_ptr<VPos> *first, std::unique_ptr<VPos> *last, VRecordPos **from,
                       VRecordPos **to) {
    if (!GetSelectedRecordSpan(view, first, last, 1))
        return false;
    *from = static_cast<VRecordPos *>(first->get());
    *to = static_cast<VRecordPos *>(last->get());
    if (VRecordPos::Compare(**from, **to) > 0)
        std::swap(*from, *to);
    return true;
}

// Mode bit 0x0010 of the document (the mode in which macros are not
// recorded) also says that the view's data keeps a master record in the
// application state: the record a delete from the grid is meant for.
constexpr uint16_t kModeKeptMasterRecord = kModeNoMacroRecording;

AJoinRecord *KeptMasterRecord(const DocumentData *d) {
    auto *kept = static_cast<AJoinRecord *>(AppState().masterRecord);
    // A row a form's click kept is the master of the view it was clicked
    // in only: another view's worksheet does not act on it.
    if (kept && AppState().savedFindRecord && ClickedRowRecord(nullptr) != kept)
        return nullptr;
    return d && (d->modeWord & kModeKeptMasterRecord) && kept && kept->join == d->join ? kept : nullptr;
}

bool MainTableRefusesChange(AJoinRecord *record) {
    ATableDescriptor *t = record ? JoinGetTable(record->join, record->mainTable) : nullptr;
    return !t || !t->handle || t->readOnly || t->handle->recordIdSize == 0;
}

} // namespace

int32_t GetSelectedRecordSpan(mmViewWin *view, std::unique_ptr<VPos> *start, std::unique_ptr<VPos> *end,
                              int32_t useAnchor) {
    start->reset();
    end->reset();
    VAxis *records = view ? view->GetRecordAxis() : nullptr;
    if (!records)
        return 0;
    if (records->span.start) {
        start->reset(records->span.start->Clone());
        end->reset((records->span.end ? records->span.end : records->span.start)->Clone());
    } else if (useAnchor && view->selection && view->selection->anchor.second) {
        start->reset(view->selection->anchor.second->Clone());
        end->reset(view->selection->anchor.second->Clone());
    }
    return *start ? 1 : 0;
}

int32_t InsertGridRecords(mmViewWin *view, int32_t duplicate) {
    VRecordAxis *records = RecordAxisOf(view);
    DocumentData *d = Doc();
    if (!records || !view->HasParts() || view->IsSelectionInComposite() || !d || !d->join || (d->modeWord & kModeFind))
        return 0;
    if (!LeaveGridRecord(view, 2, 1))
        return 0;
    // Duplicating: the records of the selected band (the current row
    // without one), from its first to its last.
    std::unique_ptr<VPos> first, last;
    RecordCopy source(nullptr), end(nullptr);
    if (duplicate) {
        VRecordPos *from = nullptr, *to = nullptr;
        if (!OrderedRecordSpan(view, &first, &last, &from, &to))
            return 0;
        source.record = CopyOfRecord(from->GetViewRecordBuffer());
        end.record = CopyOfRecord(to->GetViewRecordBuffer());
        if (!source.record || !end.record || JoinRecordIsEmpty(source.record) || JoinRecordIsNew(source.record))
            return 0;
    }
    AJoinRecord *current = CurrentRecord();
    const bool wasEmpty = !current || JoinRecordIsEmpty(current);
    const TableID main = ViewMainTable();
    // One pass per source record: a new record begun on the document's
    // record (its change is the document's pending change, and the rows
    // show it after the last), filled from the source and written at once;
    // a single copy stays the record being made.
    const bool wait = duplicate && !JoinRecordsEqual(source.record, end.record, main);
    if (wait)
        WaitCursorOn();
    int32_t passes = 0;
    bool started = false;
    for (;;) {
        RecordCopy blank(NewRecordCopy(main));
        if (!blank.record)
            break;
        SetDocumentRecord(blank.record);
        started = CurrentRecord() && BeginNewMainPart(CurrentRecord(), main);
        if (!started)
            break;
        ++passes;
        if (!duplicate)
            break;
        CopyMainFieldValues(CurrentRecord(), source.record, main);
        if (JoinRecordsEqual(source.record, end.record, main))
            break;
        int32_t wroteNew = 0;
        if (!CommitRecord(CurrentRecord(), &wroteNew) || !ReadNextRecordForObject(source.record, main))
            break;
    }
    // Several copies are all written, the last too: none is left half made
    // when the user goes on elsewhere.
    if (wait && started) {
        int32_t wroteNew = 0;
        CommitRecord(CurrentRecord(), &wroteNew);
    }
    if (wait)
        WaitCursorOff();
    if (!started) {
        // The table takes no new record: the current row's record again.
        SetDocumentRecordFrom(view->selection->anchor.second);
        if (passes == 0)
            return 0;
    }
    // The empty row of an empty found set becomes the new record's row.
    if (records->countKnown && !(passes == 1 && wasEmpty))
        records->SetRecordCount(records->recordCount + passes);
    for (VHeaderPane *h : view->rowHeaders)
        if (h && h->firstPosition)
            h->firstPosition->flags &= uint16_t(~kPosLastReached);
    // The rows added are brought into view at the foot of the pane (the
    // first of them at the top when they are more than a pane), and the last
    // record (the new one when its change was started) becomes the current
    // row in the first column.
    std::unique_ptr<VPos> target(records->LastPosition()->Clone());
    static_cast<VRecordPos *>(target.get())->GetViewRecordBuffer();
    VHeaderPane *header = GetGridPartFor(view, records);
    if (header && header->firstPosition) {
        const int32_t p = TwipsPerPixel();
        const int32_t rows = header->LengthTwips() / p / std::max(records->RowItemSize() / p, 1) - 1;
        if (header->firstPosition->GetIndex() + rows - target->GetIndex() < passes) {
            std::unique_ptr<VPos> top(target->Clone());
            for (int32_t back = std::max(rows, passes); back > 0 && !top->AtStart(); --back)
                top->Previous();
            header->SetAllPositions(top.get());
        }
    }
    UpdateScrollBars(view, 1, 1);
    std::unique_ptr<VPos> column(view->xAxis->FirstPosition()->Clone());
    VPane *pane = view->activePane && view->activePane->IsDataPane() ? view->activePane : view->panes[0];
    view->SetActivePane(pane, VRange(column.get(), target.get()), 0, int32_t(IDM_NEW_RECORD));
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, TRUE);
    SelectIconSet();
    UpdateStatusPane(kPaneFindStatus);
    return started ? 1 : 0;
}

void AppendRecordOnTab(mmViewWin *view) {
    if (!view || !view->GetRecordAxis())
        return;
    AJoinRecord *before = CurrentRecord();
    const bool newOrEmpty = !before || JoinRecordIsNew(before) || JoinRecordIsEmpty(before);
    if (!LeaveGridRecord(view, 0, 1))
        return;
    AJoinRecord *after = CurrentRecord();
    if (newOrEmpty && after && !JoinRecordIsEmpty(after))
        InsertGridRecords(view, 0);
}

int32_t DeleteGridRecords(mmViewWin *view, int32_t alreadyDeleted, int32_t quiet) {
    VRecordAxis *records = RecordAxisOf(view);
    DocumentData *d = Doc();
    if (!records || !view->HasParts() || view->IsSelectionInComposite() || !d || !d->join)
        return 0;
    // In find mode the rows are requests, not records: nothing is deleted
    // (dropping a request row is not offered).
    if (d->modeWord & kModeFind)
        return 0;
    // The records to delete: the master record kept for the view's data,
    // else the selected band (the current row without one).
    std::unique_ptr<VPos> first, last;
    AJoinRecord *a = KeptMasterRecord(d), *b = a;
    int32_t firstIndex = 0;
    if (a) {
        // Not a row of the band: the rows afterwards are shown from the
        // current row's place.
        const VPos *row = view->selection ? view->selection->anchor.second : nullptr;
        firstIndex = row ? row->GetIndex() : 0;
    } else {
        VRecordPos *from = nullptr, *to = nullptr;
        if (!OrderedRecordSpan(view, &first, &last, &from, &to))
            return 0;
        a = from->GetViewRecordBuffer();
        b = to->GetViewRecordBuffer();
        firstIndex = from->GetIndex();
    }
    if (!a || !b)
        return 0;
    const TableID main = a->mainTable;
    const bool single = JoinRecordsEqual(a, b, main) != 0;
    // A single new record is dropped, not deleted.
    if (single && JoinRecordIsNew(a) && !alreadyDeleted)
        return CancelGridEdit(view);
    if (!alreadyDeleted && MainTableRefusesChange(a)) {
        if (!quiet) {
            DbErrorRecord error;
            error.code = kRecordNotChangeable;
            error.join = d->join;
            error.tableId = main;
            ReportDbError(&error);
        }
        return 0;
    }
    if (single && JoinRecordIsEmpty(a))
        return 0;
    // A question that could not be shown (0) counts as No: nothing is
    // deleted unasked.
    if (!alreadyDeleted && !quiet && !(d->modeWord & kModeFind)) {
        const int answer = ShowMessageById(kDeleteRecordsQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (answer == IDNO || answer == 0)
            return 0;
    }
    if (!LeaveGridRecord(view, 0, 1))
        return 0;
    // An undo record names cells by their rows: once rows go it would
    // write into other records.
    view->undoRecord.reset();
    // The row to show afterwards: the record after the band, else the one
    // before it (its number once the band is gone).
    RecordCopy place(CopyOfRecord(b));
    int32_t placeNumber = firstIndex + 1;
    if (place.record && !ReadNextRecordForObject(place.record, main)) {
        std::memcpy(place.record, a, a->size);
        placeNumber = ReadPrevRecordForFocus(place.record) ? firstIndex : 0;
    }
    const int32_t firstShown =
        view->rowHeaders[0] && view->rowHeaders[0]->firstPosition ? view->rowHeaders[0]->firstPosition->GetIndex() : 0;
    // Record by record from the band's first: the next one is read ahead,
    // then the record deleted (or, already deleted, read again).
    const bool wait = !single;
    if (wait)
        WaitCursorOn();
    int32_t done = 0;
    bool failed = false;
    RecordCopy work(CopyOfRecord(a));
    while (work.record) {
        RecordCopy ahead(CopyOfRecord(work.record));
        const bool hasNext = ahead.record && ReadNextRecordForObject(ahead.record, main);
        const bool isLast = JoinRecordsEqual(work.record, b, main) != 0;
        if (alreadyDeleted) {
            RefreshLoadedRecordPart(work.record, main);
        } else if (!DeleteJoinRecordPart(work.record, main, 0, quiet ? 0 : 1)) {
            failed = true;
            break;
        }
        ++done;
        if (isLast || !hasNext)
            break;
        std::swap(work.record, ahead.record);
    }
    if (wait)
        WaitCursorOff();
    HWND host = view->HostWindow();
    if (failed && done == 0) {
        if (host)
            InvalidateRect(host, nullptr, TRUE);
        return 1;
    }
    // The grid follows the found set: the rows read again from where they
    // were shown, the place after the band made the current row.
    ReloadGridView(view);
    if (firstShown > 0 && view->rowHeaders[0]) {
        std::unique_ptr<VPos> top(records->FirstPosition()->Clone());
        top->Forward(std::min(firstShown, std::max(placeNumber - 1, 0)));
        for (VHeaderPane *h : view->rowHeaders)
            if (h)
                h->SetAllPositions(top.get());
    }
    if (placeNumber > 1)
        GoToGridRecord(view, placeNumber);
    for (VHeaderPane *h : view->rowHeaders)
        if (h)
            h->PrefetchRecords(1);
    UpdateScrollBars(view, 1, 1);
    if (host)
        InvalidateRect(host, nullptr, TRUE);
    UpdateStatusPane(kPaneFindStatus);
    // Records deleted from a find's records: the records are shown again.
    if (const auto inForce = GridViewServices().isFindInForce; !alreadyDeleted && host && inForce && inForce())
        PostMessageA(host, WM_COMMAND, IDM_SHOW_ALL_RECORDS, 0);
    return 1;
}

int32_t DeleteFoundRecordsFromGrid(mmViewWin *view, int32_t noQuestion) {
    DocumentData *d = Doc();
    if (!view || !view->HasParts() || !d || !d->join || (d->modeWord & kModeFind))
        return 0;
    // As in a form: asked first (a question not shown counts as No).
    if (!noQuestion && ShowMessageById(kDeleteFoundSetQuestion, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        return 0;
    // A record still being made is dropped, not written to be deleted.
    if (AJoinRecord *current = CurrentRecord(); current && JoinRecordIsNew(current))
        CancelGridEdit(view);
    if (!LeaveGridRecord(view, 2, 1) || !LeaveCurrentRecord())
        return 0;
    d = Doc();
    auto *set = d ? static_cast<AFoundSet *>(d->foundSet) : nullptr;
    if (!set)
        return 0;
    const int32_t rc = DeleteWholeFoundSet(set, noQuestion ? 0 : 1);
    FollowFoundSet(view);
    UpdateStatusPane(kPaneFindStatus);
    return rc > 0 ? 1 : 0;
}

int32_t RefreshGridData(mmViewWin *view) {
    DocumentData *d = Doc();
    if (!view || !view->HasParts() || !d)
        return 0;
    const int32_t kept = d->shownRecordNumber;
    if (!LeaveGridRecord(view, 0, 1) || !LeaveCurrentRecord())
        return 0;
    if ((d = Doc()) != nullptr && d->join)
        ReopenJoinTables(d->join);
    FollowFoundSet(view);
    if (kept > 1)
        GoToGridRecord(view, kept);
    return 1;
}

namespace {

// The fields 4398 and 4399 sort by: the selection's selected columns, else
// the anchor column's field.
std::vector<uint32_t> SortFields(mmViewWin *view) {
    std::vector<uint32_t> fields;
    std::unique_ptr<AFieldIDArray> selected(CollectSelectionFields(view, 0));
    for (int32_t i = 0; selected && i < selected->GetSize(); ++i)
        if (const FieldID f = selected->GetAt(i); f && f != kNoFieldId)
            fields.push_back(f);
    if (fields.empty())
        if (const FieldID f = AnchorField(view))
            fields.push_back(f);
    return fields;
}

bool SortFoundSet(const std::vector<uint32_t> &fields, bool ascending) {
    const RecordViewHooks &h = RecordViewServices();
    if (h.sortByFields)
        return h.sortByFields(fields.data(), int32_t(fields.size()), ascending, 0);
    return fields.size() == 1 && h.sortByField && h.sortByField(fields[0], ascending);
}

// The grid after a sort: the rows read again from the first record, the
// header panes told of the command (the record header starts again at the
// first record) and the record windows loaded.
void ShowSortedRecords(mmViewWin *view, uint32_t command) {
    ReloadGridView(view);
    MessageRecord told{0, command, WM_COMMAND, view->HostWindow()};
    const std::vector<mmBaseWin *> children = view->Children();
    for (mmBaseWin *child : children)
        if (child)
            child->HandleMessage(told);
    for (VHeaderPane *h : view->rowHeaders)
        if (h)
            h->PrefetchRecords(1);
}

} // namespace

int32_t GridSortCommand(mmViewWin *view, uint32_t command) {
    if (!view || !view->HasParts() || view->IsSelectionInComposite())
        return 0;
    const RecordViewHooks &h = RecordViewServices();
    const bool dialog = command == IDM_SORT_DIALOG;
    const std::vector<uint32_t> fields = dialog ? std::vector<uint32_t>{} : SortFields(view);
    if (dialog ? !h.runSortDialog : (fields.empty() || (!h.sortByFields && !h.sortByField)))
        return 0;
    if (!LeaveGridRecord(view, 1, 1))
        return 0;
    const bool done = dialog ? h.runSortDialog() : SortFoundSet(fields, command == IDM_SORT_ASCENDING);
    const int32_t sorted = done ? 1 : 0;
    // A band of columns stays selected across the records in their new
    // order; a band of rows (its records moved) or a block of cells goes.
    VAxis *records = view->GetRecordAxis() ? view->GetRecordAxis() : view->yAxis;
    VAxis *other = records == view->xAxis ? view->yAxis : view->xAxis;
    VAxisSpan kept;
    SetSpan(&kept, other->span.start.get(), other->span.end.get());
    const bool cleared = records->span.start || !kept.start;
    if (cleared)
        ClearGridSelection(view, 0);
    ShowSortedRecords(view, command);
    if (dialog || cleared) {
        ShowFirstCell(view);
    } else {
        SetSpan(&other->span, kept.start.get(), kept.end.get());
        if (view->activePane && view->activePane->IsDataPane()) {
            std::unique_ptr<VPos> first(ClonePosition(records->FirstPosition()));
            std::unique_ptr<VPos> last(ClonePosition(records->LastPosition()));
            const VPos *end = kept.end ? kept.end.get() : kept.start.get();
            const bool columns = other == view->xAxis;
            VCellCorners &c = view->selection->corners;
            const std::pair<VPos **, const VPos *> corners[] = {{&c.startX, columns ? kept.start.get() : first.get()},
                                                                {&c.endX, columns ? end : last.get()},
                                                                {&c.startY, columns ? first.get() : kept.start.get()},
                                                                {&c.endY, columns ? last.get() : end}};
            for (auto [held, from] : corners) {
                delete *held;
                *held = ClonePosition(from);
            }
            for (AGridPane *p : view->panes)
                if (p)
                    p->hotCell.Set(nullptr, nullptr);
        }
    }
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, TRUE);
    return sorted;
}

namespace {

// What a find command leaves to do afterwards.
struct FindMarks {
    bool changed = false;
    bool findRan = false;
    bool keptGrid = false;
    bool recordCount = false;
    bool statusBar = false;
};

// Find mode begins (4401, 4423) or the view's find is changed (4414): the
// current record is left first. In find mode a request row is added.
void BeginGridFind(mmViewWin *view, uint32_t command, FindMarks *marks) {
    marks->statusBar = true;
    if (!LeaveGridRecord(view, 0, 1))
        return;
    const RecordViewHooks &h = RecordViewServices();
    int32_t began = 0;
    if (command == IDM_FIND_STORED && h.editViewFind)
        began = h.editViewFind(); // 1 the requests are edited, 2 the assistant ran
    else if (h.addFindRequest)
        began = h.addFindRequest() ? 1 : 0;
    if (began) {
        marks->changed = true;
        marks->findRan = true;
        marks->recordCount = began == 2;
        // A crosstab keeps itself aside and shows its fields as a
        // worksheet while the find is edited; the find's end loads it back.
        if (view->IsSelectionInComposite()) {
            ReplaceViewSourceGrid(view);
            ShowCrosstabAsWorksheet(view);
        }
    }
}

// The grid after a find command: its rows read again (records, or the
// request rows in find mode), the rows shown from where the find left them,
// the count of rows and the mode's icons.
void FinishGridFind(mmViewWin *view, bool findAtEntry, const FindMarks &marks) {
    DocumentData *d = Doc();
    if (marks.changed) {
        ReloadGridView(view);
        if (HWND host = view->HostWindow())
            InvalidateRect(host, nullptr, TRUE);
    }
    if (marks.findRan && d && (d->modeWord & kModeFind) && findAtEntry) {
        // A request was added: the last request row is shown and current.
        auto *records = RecordAxisOf(view);
        if (VHeaderPane *h = records ? GetGridPartFor(view, records) : nullptr) {
            std::unique_ptr<VPos> last(records->LastPosition()->Clone());
            h->ScrollToPosition(last.get(), kSeatMakeCurrent | kSeatBuildCell);
            std::unique_ptr<VPos> x(view->xAxis->FirstPosition()->Clone());
            VPane *pane = view->activePane && view->activePane->IsDataPane() ? view->activePane : view->panes[0];
            view->SetActivePane(pane, VRange(x.get(), last.get()), 0, 0);
        }
        if (HWND host = view->HostWindow()) {
            InvalidateRect(host, nullptr, TRUE);
            UpdateWindow(host);
        }
    } else if (marks.findRan) {
        ShowFirstCell(view);
    }
    if (marks.keptGrid)
        LoadKeptGrid(view);
    if (marks.recordCount && RecordAxisOf(view)) {
        int32_t count = -1;
        if ((d = Doc()) != nullptr && (d->modeWord & kModeFind))
            count = GridRequestRowCount();
        else if (d && d->foundSet)
            GetFoundSetCount(static_cast<AFoundSet *>(d->foundSet), &count, 0);
        SetGridRecordCount(view, count);
    }
    if (marks.statusBar)
        SelectIconSet();
}

} // namespace

int32_t GridFindCommand(mmViewWin *view, uint32_t command, uint16_t) {
    if (!view || !view->HasParts())
        return 0;
    if (view->cellEditor && view->activePane && !view->activePane->EndCellEdit(0))
        return 0;
    DocumentData *d = Doc();
    if (!d)
        return 1;
    const bool findAtEntry = d->modeWord & kModeFind;
    FindMarks marks;
    switch (command) {
    case IDM_ENTER_RECORD:
    case IDM_FIND_SORTED:
    case IDM_FIND_SORTED_2: {
        bool left = false;
        if (!findAtEntry) {
            // Outside find mode the record is written and stays.
            left = LeaveGridRecord(view, 0, 1);
        } else if ((left = LeaveGridRecord(view, 1, 1))) {
            // The requests ended with their find run: the rows are records
            // again.
            marks.changed = marks.keptGrid = marks.recordCount = marks.statusBar = true;
        }
        // The find again, in the order the user chooses.
        if (left && command != IDM_ENTER_RECORD) {
            if (const RecordViewHooks &h = RecordViewServices(); h.rerunFindWithSort)
                h.rerunFindWithSort(0);
            marks.changed = marks.recordCount = true;
        }
        break;
    }
    case IDM_LEAVE_VIEW_FIND:
        // The find ended elsewhere: the rows are read again.
        marks.changed = marks.keptGrid = marks.recordCount = marks.statusBar = true;
        break;
    case IDM_SHOW_ALL_RECORDS:
    case IDM_SHOW_ALL_RECORDS_2: {
        if ((d->modeWord & kModeFind) && view->HostWindow())
            SendMessageA(view->HostWindow(), WM_CHAR, VK_ESCAPE, 0);
        if (!LeaveGridRecord(view, 2, 1))
            break;
        const RecordViewHooks &h = RecordViewServices();
        if (h.findAllRecords)
            h.findAllRecords();
        else if ((d = Doc()) != nullptr && d->foundSet)
            FoundSetLoadAll(static_cast<AFoundSet *>(d->foundSet));
        if (h.rebuildFoundSet)
            h.rebuildFoundSet();
        FollowFoundSet(view);
        ShowFirstCell(view);
        SelectIconSet();
        break;
    }
    case IDM_FIND:
    case IDM_FIND_NEW:
    case IDM_FIND_STORED:
        BeginGridFind(view, command, &marks);
        break;
    default:
        break;
    }
    FinishGridFind(view, findAtEntry, marks);
    UpdateFieldStatusPanes();
    return 1;
}

int32_t GridExchangeCommand(mmViewWin *view, uint32_t command) {
    constexpr int32_t kMsgNoExchangeInPreview = 55604;
    DocumentData *d = Doc();
    if (!view || !view->HasParts() || !d || !d->join)
        return 0;
    const bool import = command == IDM_IMPORT_RECORDS;
    // In design the import fills a new document window; without that
    // service the design's own import runs (answer 0).
    if (import && (d->modeWord & kModeDesign))
        return ImportToNewWindow() ? 1 : 0;
    if (!LeaveGridRecord(view, 2, 1) || (d = Doc()) == nullptr || !d->join)
        return 1;
    if (d->modeWord & kModePreview) {
        ShowMessageById(kMsgNoExchangeInPreview, MB_ICONSTOP);
        return 1;
    }
    if (!import) {
        ExportFoundSet(d->join, nullptr, 0);
        return 1;
    }
    // The records added join the rows with every other record.
    if (ImportRecords(d->join, nullptr, 0))
        GridFindCommand(view, IDM_SHOW_ALL_RECORDS, 0);
    return 1;
}

uint32_t GetGridSelectionShape(mmViewWin *view) {
    if (!view || !view->HasParts() || view->renderMode == kRenderModeResting)
        return 0;
    VAxis *x = view->xAxis;
    VAxis *y = view->yAxis;
    VCellCorners &c = view->selection->corners;
    const bool hasStart = c.startX && c.startY;
    const bool columnBand = x->span.start != nullptr;
    const bool rowBand = y->span.start != nullptr;
    if (!columnBand && !rowBand) {
        if (!hasStart)
            return 0;
        const bool same = (!c.endX || c.startX->IsEqual(*c.endX)) && (!c.endY || c.startY->IsEqual(*c.endY));
        return same ? 0x04 : 0x14;
    }
    if (columnBand && rowBand)
        return hasStart ? 31 : 27;
    VAxis *banded = columnBand ? x : y;
    uint32_t shape = columnBand ? 0x01 : 0x02;
    if (!hasStart)
        shape += 0x08;
    // A crosstab band on a header level (not a span of whole cells) of a
    // part with more than one level.
    if (view->IsSelectionInComposite() && !banded->IsInSelection(nullptr, 0) && banded->LevelCount() > 1)
        shape += 0x20;
    if (banded->span.end && !banded->span.start->IsEqual(*banded->span.end))
        shape += 0x10;
    // A crosstab band of one total item (a total row or column).
    if ((shape == 0x01 || shape == 0x02) && view->IsSelectionInComposite())
        if (const AGridAxisItem *item = AGridAxis::AsAxisItem(banded->ItemAt(banded->span.start.get()));
            item && item->IsTotal())
            shape += 0x40;
    return shape;
}

namespace {

// Room of an inserted value: the longest text a field shows and its NUL.
constexpr int32_t kInsertedValueRoom = 343;

// The repeated value of field for record (a new record), through the find
// subsystem; false when there is none.
bool FormatNewRecordValue(FieldID field, AJoinRecord *record, char *buffer, int32_t size) {
    const auto format = GridViewServices().formatNewRecordValue;
    return format && field && record && format(field, record, buffer, size) == 0;
}

} // namespace

int32_t InsertFieldValue(mmViewWin *view, uint32_t command) {
    DocumentData *d = Doc();
    if (!view || !view->HasParts() || !d || !view->HasCurrentCell() || view->IsSelectionInComposite())
        return 0;
    char buffer[kInsertedValueRoom] = "";
    const VRange &anchor = view->selection->anchor;
    VItem *columnItem = view->xAxis->ItemAt(anchor.first);
    const FieldID field = columnItem ? columnItem->GetFieldId() : 0;
    HWND editor = view->cellEditor ? view->cellEditor->Window() : HWND();
    if (command == IDM_INSERT_DATE) {
        FormatCurrentDate(buffer, sizeof buffer);
    } else if (command == IDM_INSERT_TIME) {
        FormatCurrentTime(buffer, sizeof buffer);
    } else if (command == IDM_INSERT_VALUE) {
        // The value the record last stored repeats: from the record being
        // edited, else from the anchor row's.
        VItem *rowItem = editor ? nullptr : view->yAxis->ItemAt(anchor.second);
        AJoinRecord *source = rowItem && rowItem->GetRecordBuffer() ? rowItem->GetRecordBuffer() : CurrentRecord();
        if (!FormatNewRecordValue(field, source, buffer, sizeof buffer))
            return 0;
    } else {
        return 0;
    }
    if (editor) {
        const uint16_t type = d->join ? JoinGetFieldType(d->join, field) : 0xFFFF;
        // A field of the value's own type takes it whole (the repeated
        // value always does).
        if ((command == IDM_INSERT_DATE && type == kFieldDate) || (command == IDM_INSERT_TIME && type == kFieldTime) ||
            command == IDM_INSERT_VALUE)
            SendMessageA(editor, EM_SETSEL, 0, LPARAM(-1));
        SendMessageA(editor, EM_REPLACESEL, 1, LPARAM(buffer));
        return 1;
    }
    VItem *rowItem = view->yAxis->ItemAt(anchor.second);
    VDisplayItem *cell = view->selection->DisplayItemAt(anchor.second, anchor.first);
    AJoinRecord *record = CurrentRecord();
    if (!cell || !rowItem || !columnItem || !record)
        return 0;
    int32_t status = 0;
    if (!PrepareFieldChange(record, field, nullptr, nullptr, &status))
        return 1; // the record refused the change: nothing written
    const int32_t taken = cell->SetCellText(rowItem, columnItem, buffer);
    PrepareGridRecordEdit(view, 0);
    return taken ? 1 : 0;
}

int32_t DescribeGridSelection(mmViewWin *view, char *buffer, int32_t length) {
    if (!buffer || length <= 0)
        return 0;
    std::memset(buffer, 0, size_t(length));
    if (!view || !view->HasParts())
        return 0;
    constexpr int32_t kSpanTextMax = 128;
    char text[kSpanTextMax] = "";
    const uint32_t shape = GetGridSelectionShape(view);
    if (view->IsSelectionInComposite())
        return DescribeCrosstabSelection(view, shape, buffer, length);
    const bool columns = shape & 0x01, rows = shape & 0x02;
    if (view->renderMode == 0 && columns != rows) {
        VAxis *axis = columns ? view->xAxis : view->yAxis;
        if (axis->Kind() == kKindListAxis)
            SpanDescription(axis, text, kSpanTextMax);
    }
    std::strncpy(buffer, text, size_t(length - 1));
    return 1;
}

FieldID FillableColumnField(mmViewWin *view) {
    // One whole column, and nothing else, is selected.
    if (!view || !view->HasParts() || (GetGridSelectionShape(view) & 0x19) != 0x01)
        return 0;
    std::unique_ptr<AFieldIDArray> fields(CollectSelectionFields(view, 0));
    if (!fields || fields->GetSize() < 1 || (SelectionFieldTypeMask(view) & kPasteTypePicture))
        return 0;
    const FieldID field = fields->GetAt(0);
    int32_t message = 0;
    return field && field != kNoFieldId && CheckFieldEditable(field, CurrentRecord(), 0, &message) ? field : 0;
}

int32_t FillGridColumn(mmViewWin *view) {
    const FieldID field = FillableColumnField(view);
    if (!field || !GridViewServices().fillField)
        return 0;
    if (!LeaveGridRecord(view, 2, 1))
        return 0;
    const int32_t filled = GridViewServices().fillField(field);
    // Every record of the found set may have changed: the rows are read
    // again.
    if (filled)
        ReloadGridView(view);
    else if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    return filled;
}

int32_t GridCommandEnabled(mmViewWin *view, uint32_t command) {
    DocumentData *d = Doc();
    if (!view || !view->HasParts() || !d)
        return 0;
    const bool find = d->modeWord & kModeFind;
    const bool table = view->GetRecordAxis() && !view->IsSelectionInComposite();
    AJoinRecord *current = CurrentRecord();
    const bool onRecord = table && view->HasCurrentCell() && current && !JoinRecordIsEmpty(current);
    switch (command) {
    case IDM_ENTER_RECORD:
        // In find mode Enter runs the find of the request rows.
        return (find && table) || (onRecord && !find) ? 1 : 0;
    case IDM_FIND:
    case IDM_FIND_NEW:
        // Find mode begins, or a request row is added to it; not while the
        // pages show.
        return table && !(d->modeWord & kModePreview) && RecordViewServices().addFindRequest ? 1 : 0;
    case IDM_FIND_STORED:
        return table && !find && !(d->modeWord & kModePreview) && RecordViewServices().editViewFind ? 1 : 0;
    case IDM_NEXT_RECORD:
    case IDM_PREVIOUS_RECORD:
    case IDM_FIRST_RECORD:
    case IDM_LAST_RECORD:
    case IDM_GO_TO_RECORD:
        return onRecord && !find ? 1 : 0;
    case IDM_NEW_RECORD:
    case IDM_NEW_RECORD_2:
        return table && !find ? 1 : 0;
    case IDM_DELETE_RECORD:
    case IDM_DELETE_RECORD_2:
    case IDM_DUPLICATE_RECORD: {
        const uint32_t shape = GetGridSelectionShape(view);
        return onRecord && !find && ((shape & 0x02) || (shape & 0x14) == 0x04) ? 1 : 0;
    }
    case IDM_SORT_ASCENDING:
    case IDM_SORT_DESCENDING: {
        if (!onRecord || find)
            return 0;
        // Every field sorted by must be able to be a sort key.
        const std::vector<uint32_t> fields = SortFields(view);
        const auto sortable = GridAxisItemHooks().isFieldSortable;
        for (const uint32_t field : fields)
            if (sortable && !sortable(d->join, field))
                return 0;
        return fields.empty() ? 0 : 1;
    }
    case IDM_SORT_DIALOG:
        // The dialog chooses its own fields: any row of records will do.
        return table && !find ? 1 : 0;
    case IDM_FIND_SELECTED_VALUES:
        // Not while the pages show: the cells are not on screen.
        return (table || view->IsSelectionInComposite()) && !find && !(d->modeWord & kModePreview) &&
                       CanFindSelectedValues(view)
                   ? 1
                   : 0;
    case IDM_DELETE_FOUND_RECORDS: {
        int32_t count = -1;
        GetFoundSetCount(static_cast<AFoundSet *>(d->foundSet), &count, 0);
        return table && !find && count != 0 ? 1 : 0;
    }
    case IDM_SHOW_ALL_RECORDS:
    case IDM_SHOW_ALL_RECORDS_2:
    case IDM_REFRESH_DATA:
        return 1;
    case IDM_SELECT_ALL:
        // Worksheets and crosstabs alike, as the corner box does it.
        return CanSelectAll(view) ? 1 : 0;
    case IDM_VIEW_REDRAW:
    case IDM_VIEW_REDRAW_2:
        // The totals mode (ToggleTotalsMode).
        return 1;
    case IDM_FILL_FIELD:
        return table && !find && FillableColumnField(view) ? 1 : 0;
    case IDM_DUPLICATE_VIEW:
        // A copy of the worksheet, not of its find requests or its pages.
        return !find && !(d->modeWord & kModePreview) ? 1 : 0;
    case IDM_IMPORT_RECORDS:
    case IDM_EXPORT_RECORDS:
        return table && !find ? 1 : 0;
    case IDM_COPY:
        // A crosstab copies its text as a worksheet does its cells.
        return !find && !view->xAxis->IsLevelEmpty(0) ? 1 : 0;
    case IDM_CUT:
    case IDM_CLEAR: {
        // Whole columns or rows go (or an open editor's text); not while
        // the data cannot be changed, nor in print layout.
        const ViewServiceHooks &h = ViewServices();
        if (h.checkDataReady && !h.checkDataReady(AppState().currentViewDataHandle, 0))
            return 0;
        const uint32_t shape = GetGridSelectionShape(view);
        if ((d->modeWord & kModePreview) || !((shape & 0x03) || view->cellEditor))
            return 0;
        // A crosstab takes away neither a band on one of a part's inner
        // levels nor bands across both parts.
        if (view->IsSelectionInComposite() && ((shape & 0x20) || (view->xAxis->span.start && view->yAxis->span.start)))
            return 0;
        return 1;
    }
    case IDM_PASTE:
        return !find && RenderCopyView(view, 1, nullptr) && !(SelectionFieldTypeMask(view) & kPasteRefusedTypes) ? 1
                                                                                                                 : 0;
    case IDM_UNDO:
        // The view's undo record, or a field value changed on the record.
        return view->undoRecord || (view->GetRecordAxis() && UndoKind() == kUndoFieldValue && FieldUndoApplies(view))
                   ? 1
                   : 0;
    case IDM_INSERT_DATE:
    case IDM_INSERT_TIME: {
        // Fields that take a date: text, date and memo; a time: text, time
        // and memo.
        const uint32_t mask = SelectionFieldTypeMask(view);
        const uint32_t allowed = command == IDM_INSERT_DATE ? 0x16u : 0x1Au;
        return table && !find && view->HasCurrentCell() && mask && !(mask & kPasteRefusedTypes) && !(mask & ~allowed)
                   ? 1
                   : 0;
    }
    case IDM_INSERT_VALUE: {
        // Not for memos; only while the first field repeats a value.
        const uint32_t mask = SelectionFieldTypeMask(view);
        char text[kInsertedValueRoom] = "";
        VItem *column = view->HasCurrentCell() ? view->xAxis->ItemAt(view->selection->anchor.first) : nullptr;
        return table && !find && column && mask && !(mask & kPasteRefusedTypes) && !(mask & 0x10) &&
                       FormatNewRecordValue(column->GetFieldId(), current, text, sizeof text)
                   ? 1
                   : 0;
    }
    default:
        return 0;
    }
}
