// Undo records of grid views.
#include "kestrane/grid/view/grid_undo.h"

#include <algorithm>
#include <vector>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/formview/design_undo.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/grid/view/view_print.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/containers.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

// Whether pos still stands on a cell of its axis.
bool InAxis(VAxis *axis, const VPos *pos) {
    if (!axis || !pos || pos->AtEnd())
        return false;
    const int32_t index = pos->GetIndex();
    return index >= 0 && index < axis->CellCount();
}

// The four header panes: the column headers, then the row headers.
void HeaderPanes(mmViewWin *view, VHeaderPane *out[4]) {
    out[0] = view->columnHeaders[0];
    out[1] = view->columnHeaders[1];
    out[2] = view->rowHeaders[0];
    out[3] = view->rowHeaders[1];
}

} // namespace

AGridUndoRecord::AGridUndoRecord(mmViewWin *view) : view_(view) {
    if (!view || !view->HasParts())
        return;
    grid_.reset(MakeGridDataFromView(view));
    VHeaderPane *headers[4];
    HeaderPanes(view, headers);
    for (int i = 0; i < 4; ++i)
        if (headers[i] && headers[i]->firstPosition && !headers[i]->firstPosition->AtEnd())
            headerIndexes_[i] = headers[i]->firstPosition->GetIndex();
}

AGridUndoRecord::~AGridUndoRecord() = default;

int32_t AGridUndoRecord::Restore() {
    mmViewWin *view = view_;
    if (!view || !grid_ || !grid_->columns || !grid_->rows)
        return 0;
    // Loading a grid drops the view's undo record: when that is this one,
    // it lives until the restore is done.
    std::unique_ptr<AGridUndoRecord> self;
    if (view->undoRecord.get() == this)
        self = std::move(view->undoRecord);
    if (view->cellEditor && view->activePane)
        view->activePane->EndCellEdit(0);
    // A drop may have made a worksheet a crosstab or the other way round:
    // the grid loaded back is laid out as its own kind is.
    const bool wasCrosstab = view->IsSelectionInComposite();
    const bool toCrosstab = grid_->IsCrosstab();
    // Back to a worksheet: the crosstab's table set ends, and the rows are
    // to be read again.
    if (wasCrosstab && !toCrosstab) {
        if (GridTableSetInstalled())
            EndGridTableSet();
        if (DocumentData *d = Doc())
            d->stateFlags &= uint16_t(~kStateRecordNumberShown);
    }
    LoadGridIntoView(view, grid_.get(), nullptr);
    // Back to a crosstab: it reads through a table set of its own.
    if (!wasCrosstab && toCrosstab && !GridTableSetInstalled())
        InstallGridTableSet();
    GridViewModeRefresh(view, 1);
    if (wasCrosstab && !view->IsSelectionInComposite()) {
        DropGridPrintLayout(view);
        view->renderFlags &= ~(uint32_t(kRenderRecalcPending) | kRenderRebuildPending);
    }
    if (view->IsSelectionInComposite())
        RecalculateCrosstab(view);
    VHeaderPane *headers[4];
    HeaderPanes(view, headers);
    for (int i = 0; i < 4; ++i) {
        VAxis *axis = i < 2 ? view->xAxis : view->yAxis;
        const int32_t count = axis ? axis->CellCount() : 0;
        if (!headers[i] || headerIndexes_[i] < 0 || count <= 0)
            continue;
        std::unique_ptr<VPos> at(ClonePosition(axis->PositionAt(std::min(headerIndexes_[i], count - 1))));
        if (at)
            headers[i]->SetAllPositions(at.get());
    }
    LayoutViewWindow(view);
    UpdateScrollBars(view, 1, 1);
    view->MakeActiveView();
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, TRUE);
    return 1;
}

AGridContentUndoRecord::AGridContentUndoRecord(mmViewWin *view, const VPos *column, const VPos *row, HGLOBAL texts)
    : AGridUndoRecord(view), column_(ClonePosition(column)), row_(ClonePosition(row)), texts_(texts) {}

AGridContentUndoRecord::~AGridContentUndoRecord() {
    if (texts_)
        GlobalFree(texts_);
}

int32_t AGridContentUndoRecord::Restore() {
    mmViewWin *view = view_;
    if (!view || !view->HasParts() || !texts_)
        return 0;
    if (view->cellEditor && view->activePane)
        view->activePane->EndCellEdit(0);
    // A grid that changed shape since takes nothing.
    if (!InAxis(view->xAxis, column_.get()) || !InAxis(view->yAxis, row_.get()))
        return 0;
    std::unique_ptr<TextTable> table(TextTable::FromTvText(texts_));
    if (!table || !table->IsUsable())
        return 0;
    VCellCorners &c = view->selection->corners;
    VPos *saved[4] = {c.startX, c.startY, c.endX, c.endY};
    c.startX = column_.get();
    c.startY = row_.get();
    c.endX = column_.get();
    c.endY = row_.get();
    int32_t rows = 0, added = 0;
    PasteTextTable(view, *table, &rows, &added);
    c.startX = saved[0];
    c.startY = saved[1];
    c.endX = saved[2];
    c.endY = saved[3];
    UpdateScrollBars(view, 0, 1);
    view->MakeActiveView();
    if (HWND host = view->HostWindow())
        InvalidateRect(host, nullptr, FALSE);
    return rows > 0 ? 1 : 0;
}

int32_t mmViewWin::RememberGridState(AGridUndoRecord *record) {
    std::unique_ptr<AGridUndoRecord> taken(record);
    if (IsStandaloneView())
        return 0;
    undoRecord.reset();
    if (ViewServices().clearUndoState)
        ViewServices().clearUndoState();
    if (cellEditor && cellEditor->Window() && SendMessageA(cellEditor->Window(), EM_CANUNDO, 0, 0))
        SendMessageA(cellEditor->Window(), EM_EMPTYUNDOBUFFER, 0, 0);
    undoRecord = taken ? std::move(taken) : std::make_unique<AGridUndoRecord>(this);
    if (!undoRecord || !undoRecord->HoldsContents()) {
        if (ViewServices().requestCommandStateUpdate)
            ViewServices().requestCommandStateUpdate();
        if (ViewServices().markJoinChanged)
            ViewServices().markJoinChanged();
        if (!CommandStatesRefreshWaiting())
            RefreshCommandStates();
    }
    return 1;
}

namespace {

// The record's ID in the field's table, as its part holds it.
std::vector<uint8_t> RecordIdIn(AJoinRecord *record, FieldID field) {
    const JoinRecordPartHead *p = record ? JoinRecordPart(record, FieldTable(field)) : nullptr;
    if (!p || p->idSize == 0 || p->idSize > sizeof p->recordId)
        return {};
    return std::vector<uint8_t>(p->recordId, p->recordId + p->idSize);
}

// The field of the document's field undo (0 without one).
FieldID FieldOfUndo() {
    HGLOBAL block = UndoKind() == kUndoFieldValue ? UndoBuffer() : HGLOBAL();
    const auto *bytes = block ? static_cast<const uint8_t *>(GlobalLock(block)) : nullptr;
    if (!bytes)
        return 0;
    const FieldID field = GlobalSize(block) >= kFieldUndoHead ? kst::LoadLE32(bytes + 2) : FieldID(0);
    GlobalUnlock(block);
    return field;
}

} // namespace

void NoteFieldUndoRecord(mmViewWin *view, AJoinRecord *record, FieldID field) {
    if (view)
        view->fieldUndoRecord = RecordIdIn(record, field);
}

bool FieldUndoApplies(mmViewWin *view) {
    const FieldID field = FieldOfUndo();
    AJoinRecord *current = CurrentRecord();
    if (!view || !field || !current)
        return false;
    if (IsTableRecordChanged(FieldTable(field), current))
        return true;
    const std::vector<uint8_t> id = RecordIdIn(current, field);
    return !id.empty() && id == view->fieldUndoRecord;
}

int32_t UndoGridChange(mmViewWin *view) {
    if (!view)
        return 0;
    // An open editor undoes its own typing.
    if (view->activePane && view->cellEditor && view->cellEditor->Window() &&
        SendMessageA(view->cellEditor->Window(), EM_CANUNDO, 0, 0)) {
        SendMessageA(view->cellEditor->Window(), WM_UNDO, 0, 0);
        SendMessageA(view->cellEditor->Window(), EM_EMPTYUNDOBUFFER, 0, 0);
        if (ViewServices().clearUndoState)
            ViewServices().clearUndoState();
        view->undoRecord.reset();
        return 1;
    }
    // A field value changed on the current record: the document's own undo
    // puts the old value back, and the record is edited on from there (a
    // record written since is changed again, and written as any change).
    if (view->GetRecordAxis() && UndoKind() == kUndoFieldValue) {
        if (view->cellEditor && view->activePane)
            view->activePane->EndCellEdit(1);
        int32_t undone = 0;
        if (HGLOBAL block = UndoBuffer(); block && FieldUndoApplies(view))
            if (const auto *bytes = static_cast<const uint8_t *>(GlobalLock(block))) {
                const uint32_t size = uint32_t(GlobalSize(block));
                const FieldID field = size >= kFieldUndoHead ? kst::LoadLE32(bytes + 2) : FieldID(0);
                AJoinRecord *current = CurrentRecord();
                int32_t status = 0;
                if (current && field &&
                    (IsTableRecordChanged(FieldTable(field), current) ||
                     PrepareFieldChange(current, field, nullptr, nullptr, &status)))
                    undone = ApplyFieldUndo(bytes, size);
                GlobalUnlock(block);
            }
        PrepareGridRecordEdit(view, 0);
        ClearUndoState();
        view->undoRecord.reset();
        if (HWND host = view->HostWindow())
            InvalidateRect(host, nullptr, FALSE);
        return undone;
    }
    std::unique_ptr<AGridUndoRecord> record = std::move(view->undoRecord);
    return record ? record->Restore() : 0;
}
