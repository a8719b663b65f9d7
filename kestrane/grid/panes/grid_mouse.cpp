// Data panes: the mouse. A press makes the cell under the pointer the
// current cell (a double click also opens its editor); a shift-click
// stretches the block from the current cell to the pressed cell; moving with
// the button held stretches it to the cell under the pointer (scrolling when
// the pointer leaves the pane) until the button is released. A press held
// still on a selection drags its cells (cell_drag.h). In browse mode a
// double click on a record whose table names a form for it shows the record
// in that form, when the view asks for it.
#include <cstring>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/view/cell_drag.h"
#include "kestrane/grid/view/view_service_commands.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/current.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/kernel/memory.h"
#include "platform/user/user.h"

namespace {

bool IsDoubleClick(uint32_t message) {
    return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// The status-bar pane that describes the selection.
constexpr int kSelectionStatusPane = 0x11;
// A press turns into a drag after three drag delays held still.
constexpr int32_t kDragDelayFactor = 3;

POINT RecordPoint(const MessageRecord &record) {
    return POINT{int16_t(record.lParam & 0xFFFF), int16_t(record.lParam >> 16)};
}

// The view option that opens a row's form on a double click (ViewData's
// option byte, the low byte of viewFlags2).
constexpr uint32_t kViewRowFormOption = 0x20;
// Room for the name of a row's form.
constexpr int32_t kRowFormNameRoom = 260;

// How a click moves the current cell (SetActivePane's edit mode): where
// Space starts the editing a click only moves and a double click edits (a
// formula column in its formula editor); elsewhere the pressed cell is
// edited at once. A crosstab's cells are never edited.
int32_t ClickMoveMode(mmViewWin *view, bool doubleClick) {
    if (view->IsSelectionInComposite())
        return 0;
    if (view->editFlags & kEditSpaceStarts)
        return doubleClick ? 2 : 0;
    return 1;
}

// The record a cell's row stands for (its column's when the rows are not
// records).
AJoinRecord *CellRecord(const VRange &cell) {
    for (VPos *p : {cell.second, cell.first})
        if (p && p->AxisKind() == kKindRecordAxis)
            if (AJoinRecord *record = static_cast<VRecordPos *>(p)->GetViewRecordBuffer())
                return record;
    return nullptr;
}

} // namespace

bool OpenRowForm(mmViewWin *view, const VRange &cell) {
    const ViewData *v = View();
    const DocumentData *d = Doc();
    if (view->IsStandalone() || !v || !(v->viewFlags2 & kViewRowFormOption) || !d ||
        (d->modeWord & (kModeDesign | kModeRecordsShown | kModeFind)) != kModeRecordsShown)
        return false;
    AJoinRecord *record = CellRecord(cell);
    char name[kRowFormNameRoom] = {};
    if (!record || GetRowFormName(d->join, record, name) != 0)
        return false;
    name[kRowFormNameRoom - 1] = 0;
    AJoinRecord *copy = AllocJoinRecord(d->join, kJoinRecordFull);
    if (!copy)
        return false;
    CopyJoinRecordBody(copy, record);
    // The command takes the name as a text block of its own (and frees it).
    const size_t length = strlen(name);
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length + 1)) {
        if (auto *text = static_cast<char *>(GlobalLock(block))) {
            memcpy(text, name, length + 1);
            GlobalUnlock(block);
        }
        SendMessageA(view->HostWindow(), WM_COMMAND, kCmdSwitchToNamedView, LPARAM(block.Value()));
    }
    DisplayRecord(copy, 0);
    FreeIfSet(copy);
    return true;
}

void AGridPane::SelectFromAnchorTo(const VRange &cell) {
    const VRange &anchor = view->selection->anchor;
    // A block of cells is selected, not the current cell's text: its
    // editor ends (Edit > Copy then copies the block).
    if (view->cellEditor && view->activePane && !cell.Matches(anchor))
        view->activePane->EndCellEdit(0);
    VCellCorners range;
    range.startX = ClonePosition(anchor.first);
    range.startY = ClonePosition(anchor.second);
    range.endX = ClonePosition(cell.first);
    range.endY = ClonePosition(cell.second);
    view->ChangeSelection(range, 0);
}

int32_t AGridPane::OnButtonDown(MessageRecord &record) {
    const bool right = record.message == WM_RBUTTONDOWN || record.message == WM_RBUTTONDBLCLK;
    if (!right && record.message != WM_LBUTTONDOWN && record.message != WM_LBUTTONDBLCLK)
        return 0;
    const bool doubleClick = IsDoubleClick(record.message);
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
    // Beyond the last row or column nothing is selected.
    if (!view->HasParts() || !HitTest(RecordPointTwips(record), 0))
        return 0;
    // Held still, the press on a cell becomes a drag of the selected cells
    // (the release that ends it comes here: the pane holds the mouse).
    if (view->selection->corners.startX && !view->IsStandalone() && !doubleClick)
        BeginDragPending(RecordPoint(record), kDragDelayFactor, record.window ? record.window : HostWindow());
    VCellRangeBase *s = view->selection;
    VRange cell(hotCell.first, hotCell.second);
    const bool headerSelection = (view->xAxis && view->xAxis->span.start) || (view->yAxis && view->yAxis->span.start);
    if (!headerSelection && (record.wParam & MK_SHIFT) && view->activePane && view->activePane->IsDataPane() &&
        s->corners.startX && s->anchor.first && s->anchor.second) {
        SelectFromAnchorTo(cell);
    } else if (!(doubleClick && OpenRowForm(view, cell))) {
        const int32_t mode = ClickMoveMode(view, doubleClick);
        if (!cell.Matches(s->anchor) || view->activePane != this) {
            busy = 1;
            const int32_t moved = view->SetActivePane(this, cell, mode, 0);
            busy = 0;
            if (!moved) {
                deferred.window = HWND();
                return 1;
            }
        } else if (view->cellEditor) {
            RepostDeferred();
            return 1;
        } else if (mode && BeginCellEdit(mode)) {
            // The cell is current already: only its editor opens (a formula
            // column's dialog has ended its edit when it answers).
            if (view->cellEditor)
                view->editFlags |= kEditCellOpen;
            else
                view->editFlags &= uint16_t(~kEditCellOpen);
        }
    }
    // A double click never starts a selection.
    if (!doubleClick) {
        mouseMode = 1;
        TakeMouseCapture(this);
        SetTimer(HostWindow(), kAutoScrollDelayTimer, kAutoScrollPeriod, nullptr);
    }
    RepostDeferred();
    return 1;
}

int32_t AGridPane::OnMouseMove(MessageRecord &record) {
    // Moved away from the press: a selection, not a drag (the drag itself
    // starts only from the drag timer).
    if (IsDragPending() && IsBeyondDragThreshold(RecordPoint(record)))
        CancelDragPending(record.window ? record.window : HostWindow());
    if (mouseMode != 1)
        return 0;
    // Past the pane's edge the hit test scrolls and answers the last shown
    // cell in that direction.
    if (!HitTest(RecordPointTwips(record), 1) || !view->HasCurrentCell())
        return 1;
    SelectFromAnchorTo(VRange(hotCell.first, hotCell.second));
    return 1;
}

void AGridPane::EndSelecting(HWND window) {
    if (mouseMode == 1) {
        if (CaptureObject() == this)
            ReleaseMouseCapture();
        mouseMode = 0;
    }
    KillTimer(window, kAutoScrollDelayTimer);
    KillTimer(window, kAutoScrollRepeatTimer);
}

int32_t AGridPane::OnButtonUp(MessageRecord &record) {
    if (IsDragPending())
        CancelDragPending(record.window ? record.window : HostWindow());
    // A release while the view still moves the current cell comes back
    // once the move is done, so the selecting always ends.
    if (busy) {
        deferred = record;
        return 1;
    }
    if (record.message == WM_RBUTTONUP)
        return 1;
    EndSelecting(record.window ? record.window : HostWindow());
    // A dialog's grid tells the program's frame nothing.
    if (view->IsStandalone())
        return 0;
    mmViewWin::RefreshCommandStates();
    if (ViewServices().requestMenuBarRebuild)
        ViewServices().requestMenuBarRebuild();
    if (GridViewServices().updateStatusPane)
        GridViewServices().updateStatusPane(kSelectionStatusPane);
    return 0;
}
