// Services of the grid view window for other subsystems.
#include "kestrane/grid/view/view_services.h"

#include <memory>

#include "kestrane/dbcore/join_arrays.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/view_paste.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewwin/cell_editor.h"
#include "platform/user/user.h"

namespace {

constexpr uint32_t kEditSetSelection = 0x00B1; // EM_SETSEL
constexpr uint32_t kEditScrollCaret = 0x00B7;  // EM_SCROLLCARET
constexpr uint32_t kShapeAllSelected = 31;
constexpr uint32_t kShapeNoRangeStart = 0x08;
constexpr uint32_t kQualifyingTypes = 0x02 | 0x10;
constexpr uint32_t kQualifyingTypeLimit = 0x4000;

// The axis's own current position (the axis keeps it); seated on the
// first position when it stands on nothing.
const VPos *CurrentPosition(VAxis *axis) {
    if (!axis)
        return nullptr;
    if (axis->Kind() == kKindListAxis && static_cast<VListAxis *>(axis)->position.hasNode)
        return &static_cast<VListAxis *>(axis)->position;
    if (axis->Kind() == kKindRecordAxis && static_cast<VRecordAxis *>(axis)->position.record)
        return &static_cast<VRecordAxis *>(axis)->position;
    return axis->FirstPosition();
}

bool HasField(const VItem *item) {
    if (!item || (item->flags & kItemNoField))
        return false;
    const FieldID field = item->GetFieldId();
    return field != 0 && field != kNoFieldId;
}

} // namespace

bool HasCellEditor(const mmViewWin *view) { return view && view->cellEditor; }

void MakeFirstCellCurrent(mmViewWin *view) {
    if (!view || !view->HasParts() || !view->panes[0])
        return;
    const VPos *x = CurrentPosition(view->xAxis);
    const VPos *y = CurrentPosition(view->yAxis);
    if (!x || !y)
        return;
    const VRange cell(x, y);
    view->SetActivePane(view->panes[0], cell, 1, 0);
}

void StepActiveCellForward(mmViewWin *view) {
    if (!view)
        return;
    if (view->activePane)
        view->activePane->MoveCurrentCell(1, 1, 1, 0);
    else if (view->selection && view->selection->corners.startX)
        MakeFirstCellCurrent(view);
}

void StepActiveCellBack(mmViewWin *view) {
    if (view && view->activePane)
        view->activePane->MoveCurrentCell(1, 0, 1, 0);
}

HWND ShowTextMatchInCell(mmViewWin *view, const GridTextMatch &match) {
    AGridPane *pane = match.pane;
    if (!view || !pane || !match.column || !match.row)
        return HWND();
    int32_t moved = 0;
    if (pane->rowHeader)
        moved |= pane->rowHeader->EnsureVisible(match.row);
    if (pane->columnHeader)
        moved |= pane->columnHeader->EnsureVisible(match.column);
    if (moved) {
        if (HWND current = AppState().currentViewWindow) {
            InvalidateRect(current, nullptr, TRUE);
            UpdateWindow(current);
        }
    }
    const HWND window = pane->HostWindow();
    SetPropA(window, kTextMatchProperty, HANDLE::FromValue(1));
    int32_t done = 0;
    if (match.flags) {
        VCellCorners cell;
        SetCornersToCell(&cell, match.column, match.row);
        pane->GoToRange(cell);
        done = pane->BeginCellEdit(0);
    } else {
        const VRange cell(match.column, match.row);
        done = view->SetActivePane(pane, cell, 1, 0);
    }
    RemovePropA(window, kTextMatchProperty);
    if (!done || !view->cellEditor || !view->cellEditor->Window())
        return HWND();
    const HWND editor = view->cellEditor->Window();
    SendMessageA(editor, kEditSetSelection, WPARAM(match.start), LPARAM(match.end));
    SendMessageA(editor, kEditScrollCaret, 0, 0);
    return editor;
}

VItem *PickCellItem(mmViewWin *, VItem *columnItem, VItem *rowItem) {
    // Crosstabs (their summary items) are not here yet: every grid is a
    // worksheet.
    if (HasField(rowItem))
        return rowItem;
    if (HasField(columnItem))
        return columnItem;
    return nullptr;
}

bool SelectionFieldsQualify(mmViewWin *view) {
    const uint32_t shape = GetGridSelectionShape(view);
    if (shape == 0 || (shape != kShapeAllSelected && (shape & kShapeNoRangeStart)))
        return false;
    std::unique_ptr<AFieldIDArray> fields(CollectSelectionFields(view, 1));
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    if (!fields || !join)
        return false;
    const uint32_t mask = FieldArrayTypeMask(*fields, join);
    return (mask & kQualifyingTypes) && mask < kQualifyingTypeLimit;
}

void AdvanceRecordPosIndex(VRecordPos *position, int32_t n) {
    if (!position || position->AtStart())
        return;
    position->index += n;
    position->rowNumber = position->index;
    position->flags &= uint16_t(~kPosEstimated);
}
