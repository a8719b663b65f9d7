// Data panes: the mouse. A press makes the cell under the pointer the
// current cell (a double click also opens its editor); moving with the
// button held stretches the selected block from the current cell to the
// cell under the pointer, until the button is released.
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/user/user.h"

int32_t AGridPane::OnButtonDown(MessageRecord &record) {
    const bool right = record.message == WM_RBUTTONDOWN || record.message == WM_RBUTTONDBLCLK;
    if (!right && record.message != WM_LBUTTONDOWN && record.message != WM_LBUTTONDBLCLK)
        return 0;
    // The keys typed next go to the grid (and on into the editor it opens).
    if (HWND host = HostWindow()) {
        SetFocus(host);
        if (!view->IsStandalone()) {
            ActivateDocumentWindow(host);
            UpdateWindow(host);
        }
    }
    if (!view->IsStandalone() && Doc()) {
        // A click ends the format painter.
        if (GridViewServices().dropFastFormat)
            GridViewServices().dropFastFormat();
        if (ViewServices().requestCommandStateUpdate)
            ViewServices().requestCommandStateUpdate();
    }
    if (right)
        return VPane::OnButtonDown(record);
    if (!view->HasParts() || !HitTest(RecordPointTwips(record), 0))
        return 1;
    VRange cell(hotCell.first, hotCell.second);
    // Where typing starts the editing, a click only moves; elsewhere the
    // pressed cell is edited at once (which also ends the old cell's editor).
    const int32_t mode = (view->editFlags & kEditSpaceStarts) ? 0 : 1;
    if (!cell.Matches(view->selection->anchor) || view->activePane != this) {
        if (!view->SetActivePane(this, cell, mode, 0))
            return 1;
    } else if (view->cellEditor) {
        return 1;
    }
    if (record.message == WM_LBUTTONDBLCLK) {
        BeginCellEdit(0);
        return 1;
    }
    mouseMode = 1;
    TakeMouseCapture(this);
    SetTimer(HostWindow(), kAutoScrollDelayTimer, kAutoScrollPeriod, nullptr);
    return 1;
}

int32_t AGridPane::OnMouseMove(MessageRecord &record) {
    if (mouseMode != 1 || CaptureObject() != this || !view->HasCurrentCell())
        return 0;
    if (!HitTest(RecordPointTwips(record), 1))
        return 1;
    VCellRangeBase *s = view->selection;
    // The block from the current cell to the cell under the pointer.
    const bool columnFirst = s->anchor.first->IsLessOrEqual(*hotCell.first);
    const bool rowFirst = s->anchor.second->IsLessOrEqual(*hotCell.second);
    VCellCorners block;
    block.startX = (columnFirst ? s->anchor.first : hotCell.first)->Clone();
    block.endX = (columnFirst ? hotCell.first : s->anchor.first)->Clone();
    block.startY = (rowFirst ? s->anchor.second : hotCell.second)->Clone();
    block.endY = (rowFirst ? hotCell.second : s->anchor.second)->Clone();
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    for (AGridPane *p : view->panes)
        if (p)
            p->DrawSelection(dc);
    for (auto [held, from] : {std::pair{&s->corners.startX, block.startX}, std::pair{&s->corners.endX, block.endX},
                              std::pair{&s->corners.startY, block.startY}, std::pair{&s->corners.endY, block.endY}}) {
        delete *held;
        *held = from->Clone();
    }
    for (AGridPane *p : view->panes)
        if (p)
            p->DrawSelection(dc);
    view->GiveViewDC(dc, taken);
    return 1;
}

int32_t AGridPane::OnButtonUp(MessageRecord &) {
    if (mouseMode != 1)
        return 0;
    mouseMode = 0;
    KillTimer(HostWindow(), kAutoScrollDelayTimer);
    KillTimer(HostWindow(), kAutoScrollRepeatTimer);
    if (CaptureObject() == this)
        ReleaseMouseCapture();
    return 1;
}
