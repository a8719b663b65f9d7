// Grid-view record services.
#include "kestrane/grid/view/record_services.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/objects/containers.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/grid/view/view_services.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/user/user.h"

void SetDocumentRecord(const AJoinRecord *source) {
    DocumentData *d = Doc();
    if (!d || !source)
        return;
    auto *current = static_cast<AJoinRecord *>(d->editState.record);
    if (current == source)
        return;
    if (!current || current->size != source->size) {
        FreeIfSet(current);
        current = AllocJoinRecord(source->join, source->kind);
        d->editState.record = current;
    }
    if (current && current->size == source->size)
        std::memcpy(current, source, source->size);
}

void SetDocumentRecordFrom(const VPos *row) {
    DocumentData *d = Doc();
    if (!d || !row || row->AxisKind() != kKindRecordAxis)
        return;
    auto *position = const_cast<VRecordPos *>(static_cast<const VRecordPos *>(row));
    AJoinRecord *source = position->GetViewRecordBuffer();
    if (!source)
        return;
    SetDocumentRecord(source);
    d->shownRecordNumber = (position->flags & kPosEstimated) ? -1 : position->GetIndex() + 1;
}

namespace {

// Status panes told when a find request ends: the record's state and the
// find's.
constexpr int kPaneRecordState = 3;
constexpr int kPaneFindState = 11;

// The record positions of the view: the selection's anchor and corners,
// the first rows of both row headers, the record axis's own positions.
template <class Visit> void ForEachRecordPosition(mmViewWin *view, VRecordAxis *records, Visit visit) {
    VCellCorners *c = view->selection ? &view->selection->corners : nullptr;
    VPos *positions[] = {view->selection ? view->selection->anchor.second : nullptr,
                         c ? c->startY : nullptr,
                         c ? c->endY : nullptr,
                         view->rowHeaders[0] ? view->rowHeaders[0]->firstPosition.get() : nullptr,
                         view->rowHeaders[1] ? view->rowHeaders[1]->firstPosition.get() : nullptr,
                         &records->position,
                         records->extraPosition.get()};
    for (VPos *p : positions)
        if (auto *row = dynamic_cast<VRecordPos *>(p))
            visit(row);
}

} // namespace

int32_t LeaveGridRecord(mmViewWin *view, int32_t mode, int32_t) {
    if (!view)
        return 1;
    DocumentData *d = Doc();
    const bool find = d && (d->modeWord & kModeFind);
    const int32_t keep = mode == 2 && find ? 1 : 0;
    if (view->cellEditor && view->activePane && !view->activePane->EndCellEdit(keep))
        return 0;
    AJoinRecord *record = CurrentRecord();
    if (find && record) {
        // A request row holds conditions, not a record: mode 1 ends the
        // requests and runs their find, mode 2 drops them; nothing is
        // written.
        if (mode == 1) {
            const RecordViewHooks &h = RecordViewServices();
            const int32_t done = h.commitFindRequest ? h.commitFindRequest(record) : 1;
            if (h.updateStatusPane) {
                h.updateStatusPane(kPaneRecordState);
                h.updateStatusPane(kPaneFindState);
            }
            return done ? 1 : 0;
        }
        if (mode == 2)
            CancelGridEdit(view);
        return 1;
    }
    auto *records = dynamic_cast<VRecordAxis *>(view->GetRecordAxis());
    if (!record || !records)
        return 1;
    // A stored record makes a row more when the grid showed none.
    const bool rowMore = JoinRecordIsEmpty(record) || (records->countKnown && records->recordCount == 0);
    AJoinRecord *before = CopyOfRecord(record);
    int32_t wroteNew = 0;
    if (!CommitRecord(record, &wroteNew)) {
        FreeIfSet(before);
        return mode == 2 && find ? 1 : 0;
    }
    // The rows that stood on the record as it was (a new record) stand on
    // the record written, in their places.
    if (before && !JoinRecordsEqual(before, record, FocusTable(record))) {
        ForEachRecordPosition(view, records, [&](VRecordPos *row) {
            if (!row->record || !JoinRecordsEqual(row->record, before, FocusTable(row->record)))
                return;
            const int32_t index = row->index, number = row->rowNumber;
            const uint16_t flags = row->flags;
            row->SetRecord(record);
            row->index = index;
            row->rowNumber = number;
            row->flags = flags;
        });
    }
    FreeIfSet(before);
    if (rowMore && !JoinRecordIsEmpty(record))
        records->SetRecordCount(records->recordCount + 1);
    return 1;
}

int32_t CancelGridEdit(mmViewWin *view) {
    if (!view)
        return 1;
    if (view->cellEditor && view->activePane)
        view->activePane->EndCellEdit(1);
    auto *records = dynamic_cast<VRecordAxis *>(view->GetRecordAxis());
    AJoinRecord *record = CurrentRecord();
    if (Doc() && !view->IsStandalone() && GridInFindMode()) {
        // The requests are dropped (find mode ends) and the rows are
        // records again.
        int32_t reverted = 0;
        RevertRecord(record && record->findMode ? record : nullptr, &reverted);
        ReloadGridView(view);
        if (DocumentData *d = Doc(); d && ViewServices().selectIconSet)
            ViewServices().selectIconSet(d->modeWord);
        // A crosstab kept aside while the find was edited is back at once.
        LoadKeptGrid(view);
        if (HWND host = view->HostWindow())
            InvalidateRect(host, nullptr, TRUE);
        UpdateScrollBars(view, 1, 1);
    } else if (Doc() && !view->IsStandalone() && records && record) {
        VPos *row = view->selection ? view->selection->anchor.second : nullptr;
        int32_t reverted = 0;
        if (JoinRecordIsNew(record) && row) {
            // A new record is dropped: the row before it becomes current.
            std::unique_ptr<VPos> previous(row->Clone());
            std::unique_ptr<VPos> column(view->selection->anchor.first ? view->selection->anchor.first->Clone()
                                                                       : nullptr);
            previous->Previous();
            RevertRecord(record, &reverted);
            // Without a record before it the row is read afresh (none).
            auto *p = static_cast<VRecordPos *>(previous.get());
            if (p->record && JoinRecordIsNew(p->record))
                p->record = static_cast<AJoinRecord *>(FreeIfSet(p->record));
            // The new record's row goes (an empty found set's row was
            // never counted).
            if (records->countKnown) {
                int32_t found = -1;
                if (Doc()->foundSet)
                    GetFoundSetCount(static_cast<AFoundSet *>(Doc()->foundSet), &found, 0);
                records->SetRecordCount(std::max(records->recordCount - 1, std::max(found, 0)));
            }
            VPane *pane = view->activePane && view->activePane->IsDataPane() ? view->activePane : view->panes[0];
            view->SetActivePane(pane, VRange(column.get(), previous.get()), 0, 0);
            InvalidateRect(view->HostWindow(), nullptr, TRUE);
            UpdateWindow(view->HostWindow());
            UpdateScrollBars(view, 1, 1);
        } else {
            RevertRecord(record, &reverted);
            if (reverted) {
                InvalidateRect(view->HostWindow(), nullptr, TRUE);
                UpdateWindow(view->HostWindow());
            }
        }
    }
    view->editFlags &= uint16_t(~kEditCellOpen);
    return 1;
}

void AppendGridRecord(mmViewWin *view) { AppendRecordOnTab(view); }

VHeaderPane *GetGridPartFor(mmViewWin *view, VAxis *axis) {
    if (!view)
        return nullptr;
    VPane *active = view->activePane;
    if (active && active->IsDataPane()) {
        auto *pane = static_cast<AGridPane *>(active);
        return axis == view->xAxis ? pane->columnHeader : pane->rowHeader;
    }
    if (active && active->IsHeaderPane() && static_cast<VHeaderPane *>(active)->axis == axis)
        return static_cast<VHeaderPane *>(active);
    return axis == view->yAxis ? view->rowHeaders[0] : view->columnHeaders[0];
}

void ReloadGridView(mmViewWin *view) {
    DocumentData *d = Doc();
    if (!view || !d || !view->HasParts())
        return;
    // A document first shown on a worksheet has no found set yet: the rows
    // are the records of the view's table.
    if (!d->foundSet) {
        const auto *v = static_cast<const ViewData *>(AppState().currentViewData);
        const auto *root = v ? static_cast<const PanelContainer *>(v->rootContainer) : nullptr;
        d->foundSet = DocumentFoundSet(d->join, root && root->tableNumber ? root->tableNumber : TableID(1));
    }
    // A crosstab is counted again over the found set when it is next
    // painted; after its levels changed its selection no longer fits.
    if (view->IsSelectionInComposite()) {
        const auto levelsChanged = [](VAxis *axis) {
            const auto *crosstab = dynamic_cast<AGridAxis *>(axis);
            return crosstab && (crosstab->axisFlags & kAxisLevelsChanged);
        };
        ResetGridDisplay(view, 0, levelsChanged(view->xAxis) || levelsChanged(view->yAxis) ? 1 : 0);
    }
    auto *records = dynamic_cast<VRecordAxis *>(view->GetRecordAxis());
    if (records) {
        // The current cell goes back to the first record, in its column.
        VRange &a = view->selection->anchor;
        std::unique_ptr<VPos> column(a.first ? a.first->Clone() : nullptr);
        const bool onRow = a.second != nullptr;
        ResetRecordAxes(view);
        a.first = column.release();
        a.second = onRow ? records->FirstPosition()->Clone() : nullptr;
        SetCornersToCell(&view->selection->corners, a.first, a.second);
        SetDocumentRecordFrom(a.second);
    }
    UpdateFieldStatusPanes();
    InvalidateRect(view->HostWindow(), nullptr, FALSE);
    mmViewWin::RefreshCommandStates();
    d->stateFlags |= kStateRecordNumberShown;
}

void ResetRecordAxes(mmViewWin *view) {
    if (!view || !view->HasParts())
        return;
    for (int vertical = 0; vertical < 2; ++vertical) {
        auto *records = dynamic_cast<VRecordAxis *>(vertical ? view->yAxis : view->xAxis);
        if (!records)
            continue;
        records->Reset();
        for (VHeaderPane *h : vertical ? view->rowHeaders : view->columnHeaders)
            if (h)
                h->SetAllPositions(records->FirstPosition());
    }
    SetCornersToCell(&view->selection->corners, nullptr, nullptr);
    view->selection->anchor.Set(nullptr, nullptr);
    for (AGridPane *p : view->panes)
        if (p)
            p->hotCell.Set(nullptr, nullptr);
}

void UpdateFieldStatusPanes() {
    constexpr int kFoundCountPane = 11, kContextPane = 21;
    if (const auto update = GridViewServices().updateStatusPane) {
        update(kFoundCountPane);
        update(kContextPane);
    }
}

int32_t ShowGridRecord(mmViewWin *view, AJoinRecord *record, int32_t number) {
    if (!view || !record)
        return 0;
    auto *records = dynamic_cast<VRecordAxis *>(view->GetRecordAxis());
    if (!records)
        return 0;
    // The row stands at the record's place in the found set: the records
    // before it are counted from the first.
    std::unique_ptr<VPos> at(records->FirstPosition()->Clone());
    auto *position = static_cast<VRecordPos *>(at.get());
    const TableID table = FocusTable(record);
    for (int32_t guard = 0; !position->AtEnd() && guard < (number > 0 ? number : 1 << 20); ++guard) {
        AJoinRecord *here = position->GetViewRecordBuffer();
        if (here && JoinRecordsEqual(here, record, table))
            break;
        position->Next();
    }
    if (position->AtEnd())
        return 0;
    VHeaderPane *header = GetGridPartFor(view, records);
    if (!header)
        return 0;
    header->ScrollToPosition(position, kSeatMakeCurrent | kSeatBuildCell);
    return 1;
}

void InstallGridTableSet() {
    DocumentData *d = Doc();
    if (!d || !d->join)
        return;
    AJoin *join = d->join;
    const auto kind = uint16_t(join->viewWord & 3);
    if (JoinTemporaryTableSet(join) || BeginTemporaryTableSet(join, ViewMainTable(), kind) == 0)
        d->displayFlags |= kDisplayTemporaryTables;
}

void EndGridTableSet() {
    DocumentData *d = Doc();
    if (!d)
        return;
    d->displayFlags &= uint16_t(~kDisplayTemporaryTables);
    if (d->join)
        EndTemporaryTableSet(d->join);
}

bool GridTableSetInstalled() {
    const DocumentData *d = Doc();
    return d && (d->displayFlags & kDisplayTemporaryTables);
}

bool GridKeepsTableSet(mmViewWin *view) {
    const DocumentData *d = Doc();
    return view && view->IsSelectionInComposite() && d && !(d->displayFlags & kDocumentTotalsMode);
}

void EndPagesTableSet(mmViewWin *view) {
    if (view && !GridKeepsTableSet(view))
        EndGridTableSet();
}

void GridViewModeRefresh(mmViewWin *view, int32_t entering) {
    if (!view)
        return;
    if (entering) {
        DocumentData *d = Doc();
        // The grid shows no document preview: its pages are a mode of its
        // own (EnterGridViewMode).
        if (d && (d->modeWord & kModePreview))
            d->modeWord &= uint16_t(~kModePreview);
        // A worksheet reads the document's own tables; a crosstab reads
        // through a set of its own, except in the totals mode, which reads
        // no records.
        if (d && view->HasParts()) {
            if (!view->IsSelectionInComposite())
                EndGridTableSet();
            else if (!(d->displayFlags & (kDisplayTemporaryTables | kDocumentTotalsMode)))
                InstallGridTableSet();
        }
        if ((d = Doc()) != nullptr)
            d->zoomDivisor = kZoomHundredPercent;
        ReloadGridView(view);
        view->renderFlags |= kRenderLayoutFrozen;
        view->renderFlags &= ~kRenderLayoutFrozen;
        LayoutViewWindow(view);
        UpdateScrollBars(view, 1, 0);
    }
}

int32_t GridRecordMove(mmViewWin *view, uint32_t command) {
    if (!view || !view->HasParts() || !LeaveGridRecord(view, 0, 1))
        return 0;
    auto *records = dynamic_cast<VRecordAxis *>(view->GetRecordAxis());
    VAxis *other = view->GetOtherAxis();
    if (!records || !other || other->IsLevelEmpty(0) || view->IsSelectionInComposite())
        return 0;
    // Without a current cell in a data pane the first cell becomes current.
    VRange &a = view->selection->anchor;
    if (!a.second || !view->activePane || !view->activePane->IsDataPane()) {
        std::unique_ptr<VPos> x(view->xAxis->FirstPosition()->Clone());
        std::unique_ptr<VPos> y(view->yAxis->FirstPosition()->Clone());
        view->SetActivePane(view->panes[0], VRange(x.get(), y.get()), 0, 0);
    }
    VHeaderPane *header = GetGridPartFor(view, records);
    if (!a.second || !header)
        return 0;
    if (command == IDM_NEXT_RECORD || command == IDM_PREVIOUS_RECORD) {
        std::unique_ptr<VPos> target(a.second->Clone());
        if (command == IDM_NEXT_RECORD ? target->IsLast() : target->AtStart())
            return 0;
        if (command == IDM_NEXT_RECORD)
            target->Next();
        else
            target->Previous();
        header->ScrollToPosition(target.get(), kSeatMakeCurrent | kSeatBuildCell);
        return 1;
    }
    // First and last record: the rows start at the first record, or the
    // last record shows three quarters down the pane; the current column
    // stays.
    std::unique_ptr<VPos> column(a.first ? a.first->Clone() : view->xAxis->FirstPosition()->Clone());
    std::unique_ptr<VPos> target;
    if (command == IDM_FIRST_RECORD) {
        target.reset(records->FirstPosition()->Clone());
        header->SetAllPositions(target.get());
    } else {
        target.reset(records->LastPosition()->Clone());
        static_cast<VRecordPos *>(target.get())->GetViewRecordBuffer();
        std::unique_ptr<VPos> top(target->Clone());
        const int32_t p = TwipsPerPixel();
        const int32_t rowPixels = std::max(records->RowItemSize() / p, 1);
        for (int32_t back = header->LengthTwips() / p / rowPixels * 3 / 4; back > 0 && !top->AtStart(); --back)
            top->Previous();
        header->SetAllPositions(top.get());
    }
    UpdateScrollBars(view, 0, 1);
    InvalidateRect(view->HostWindow(), nullptr, FALSE);
    VPane *pane = view->activePane && view->activePane->IsDataPane() ? view->activePane : view->panes[0];
    view->SetActivePane(pane, VRange(column.get(), target.get()), 0, int32_t(command));
    UpdateWindow(view->HostWindow());
    return 1;
}

int32_t GoToGridRecord(mmViewWin *view, int32_t number) {
    if (!view || !view->HasParts() || number < 1)
        return 0;
    auto *records = dynamic_cast<VRecordAxis *>(view->GetRecordAxis());
    if (!records)
        return 0;
    int32_t count = -1;
    if (DocumentData *d = Doc(); d && d->foundSet)
        GetFoundSetCount(static_cast<AFoundSet *>(d->foundSet), &count, 0);
    if (count >= 0 && count < number)
        return 0;
    // A refused edit end or record leave keeps the current cell.
    if (view->cellEditor && view->activePane && !view->activePane->EndCellEdit(0))
        return 0;
    if (!LeaveGridRecord(view, 0, 1))
        return 0;
    std::unique_ptr<VPos> target(records->FirstPosition()->Clone());
    target->Forward(number - 1);
    if (target->AtEnd()) {
        // The count was not known: the last record read.
        target.reset(records->LastPosition()->Clone());
        static_cast<VRecordPos *>(target.get())->GetViewRecordBuffer();
    }
    VHeaderPane *header = GetGridPartFor(view, records);
    if (!header)
        return 0;
    header->ScrollToPosition(target.get(), kSeatMakeCurrent | kSeatBuildCell);
    return 1;
}

void SetGridRecordCount(mmViewWin *view, int32_t count) {
    auto *records = view ? dynamic_cast<VRecordAxis *>(view->GetRecordAxis()) : nullptr;
    if (!records)
        return;
    records->SetRecordCount(count);
    UpdateScrollBars(view, 1, 1);
}

int32_t SyncRecordNumbers(mmViewWin *view) {
    DocumentData *d = Doc();
    VAxis *records = view ? view->GetRecordAxis() : nullptr;
    if (!d || !records || !view->selection || !view->selection->anchor.second)
        return 1;
    VRange &a = view->selection->anchor;
    const int32_t shift = d->shownRecordNumber - (a.second->GetIndex() + 1);
    VCellCorners &c = view->selection->corners;
    VPos *positions[] = {records->span.start.get(),
                         records->span.end.get(),
                         view->rowHeaders[0] ? view->rowHeaders[0]->firstPosition.get() : nullptr,
                         view->rowHeaders[1] ? view->rowHeaders[1]->firstPosition.get() : nullptr,
                         a.second,
                         c.startY,
                         c.endY};
    for (VPos *p : positions) {
        if (!p)
            continue;
        // A position at the axis's start keeps its index.
        if (!p->AtStart())
            p->index += shift;
        p->flags &= uint16_t(~kPosEstimated);
    }
    UpdateScrollBars(view, 0, 1);
    return 0;
}

void UpdateRecordPositions(mmViewWin *view, AJoinRecord *oldRecord, const AJoinRecord *newRecord) {
    auto *records = view ? dynamic_cast<VRecordAxis *>(view->GetRecordAxis()) : nullptr;
    if (!records || !oldRecord || !newRecord)
        return;
    // The old record may be one of these positions' own buffers, freed when
    // that position is seated anew: the others compare with a copy.
    AJoinRecord *kept = CopyOfRecord(oldRecord);
    if (!kept)
        return;
    ForEachRecordPosition(view, records, [&](VRecordPos *row) { row->UpdateIfOnRecord(kept, newRecord, nullptr); });
    FreeIfSet(kept);
}

void PaintViewRect(mmViewWin *view) {
    if (!view || !view->GetRecordAxis())
        return;
    InvalidateRect(view->HostWindow(), nullptr, FALSE);
    UpdateWindow(view->HostWindow());
}

void PrepareGridRecordEdit(mmViewWin *view, int32_t ending) {
    if (!view || !view->GetRecordAxis())
        return;
    const GridFindHooks &h = GridFindServices();
    const bool snapshot = h.snapshotState && h.restoreFromSnapshot && h.snapshotState() != 0;
    if (snapshot) {
        AJoinRecord *current = CurrentRecord();
        if (AJoinRecord *copy = current ? CopyOfRecord(current) : nullptr) {
            h.restoreFromSnapshot(copy);
            UpdateRecordPositions(view, current, copy);
            h.restoreFromSnapshot(current);
            FreeIfSet(copy);
        }
    }
    if (!ending || snapshot)
        PaintViewRect(view);
}
