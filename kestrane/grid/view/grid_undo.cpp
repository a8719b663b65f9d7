// Undo records of grid views.
#include "kestrane/grid/view/grid_undo.h"

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/containers.h"
#include "kestrane/viewsvc/hooks.h"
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

} // namespace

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
    // Snapshots of a grid's layout are not kept yet: a change of layout
    // leaves nothing to undo.
    undoRecord = std::move(taken);
    if (!undoRecord || !undoRecord->HoldsContents()) {
        if (ViewServices().requestCommandStateUpdate)
            ViewServices().requestCommandStateUpdate();
        if (ViewServices().markJoinChanged)
            ViewServices().markJoinChanged();
        RefreshCommandStates();
    }
    return 1;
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
    std::unique_ptr<AGridUndoRecord> record = std::move(view->undoRecord);
    return record ? record->Restore() : 0;
}
