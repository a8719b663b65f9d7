// Drops of header items dragged across a worksheet (see item_drop.h).
#include "kestrane/grid/view/item_drop.h"

#include <memory>
#include <utility>

#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_state.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/grid_undo.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/user/input.h"
#include "zvsqry01/join.h"

namespace {

// crosstabFlags: items dropped on a crosstab's cells go across.
constexpr uint16_t kCrosstabDropAcross = 0x0001;
// A crosstab header whose axis has this many field levels takes no more.
constexpr int32_t kCrosstabDropLevels = 4;
// A column header reaches this far above its top for a drop.
constexpr int32_t kColumnHeaderReach = 5;

bool Contains(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool IsWorksheet(mmViewWin *view) { return view->GetRecordAxis() != nullptr; }

} // namespace

void BeginItemDrag(mmViewWin *view, VHeaderPane *source, VItem *item, const RECT &rect) {
    if (!view || !source)
        return;
    view->dragSource = source;
    view->dragItem = item;
    view->dropTarget = source;
    view->dragRect = rect;
    const VAxisSpan &band = source->axis->span;
    const bool several = band.start && band.end && !band.start->IsEqual(*band.end);
    view->dragState = several ? kDragSeveralItems : 0;
    // One item: a crosstab axis made now must take it (its field known and
    // sortable), else no crosstab band takes the drop.
    if (!several && band.start)
        if (auto *column = dynamic_cast<VColumn *>(source->axis->ItemAt(band.start.get()))) {
            AGridAxis probe;
            const AGridAxisItem *dragged = AGridAxis::AsAxisItem(column);
            probe.AppendOutermost(dragged ? dragged->Clone() : new AGridAxisItem(*column, 0, -1));
            if (!probe.CheckFieldsUsable(0, 0))
                view->dragState = kDragRefused;
        }
    // The source holds the mouse: its cursor is the one shown.
    const HCURSOR carried = GridCursor(kCursorItemDrag);
    source->SetCursorHandle(carried);
    SetCursor(carried);
}

void TrackItemDrag(mmViewWin *view, POINT point) {
    if (!view || !view->dragSource)
        return;
    VPane *target = PaneAtPoint(view, point, !view->IsSelectionInComposite(), true);
    if (!target != !view->dropTarget) {
        const HCURSOR cursor = GridCursor(target ? kCursorItemDrag : kCursorNoDropTarget);
        view->dragSource->SetCursorHandle(cursor);
        SetCursor(cursor);
    }
    view->dropTarget = target;
}

void EndItemDrag(mmViewWin *view) {
    if (!view)
        return;
    view->dragSource = nullptr;
    view->dragItem = nullptr;
    view->dropTarget = nullptr;
    view->dragState = 0;
    view->dragRect = RECT{};
    view->dragItems.reset();
}

VPane *PaneAtPoint(mmViewWin *view, POINT point, bool widenHeaders, bool forDrop) {
    if (!view)
        return nullptr;
    for (int i = 0; i < 2; ++i) {
        if (VHeaderPane *h = view->columnHeaders[i]) {
            RECT r = h->GetRectInRoot();
            r.top -= kColumnHeaderReach;
            if (widenHeaders)
                r.bottom += 2 * view->hScrollHeight;
            if (Contains(r, point))
                return h;
        }
        if (VHeaderPane *h = view->rowHeaders[i]) {
            RECT r = h->GetRectInRoot();
            if (widenHeaders)
                r.right += 2 * view->vScrollWidth;
            if (Contains(r, point))
                return h;
        }
    }
    for (AGridPane *pane : view->panes) {
        if (!pane || !Contains(pane->GetRectInRoot(), point))
            continue;
        if (!forDrop || view->IsStandalone() || !IsWorksheet(view))
            return pane;
        return view->yAxis == view->GetRecordAxis() ? pane->columnHeader : pane->rowHeader;
    }
    return nullptr;
}

bool CanDropOn(mmViewWin *view, VPane *pane, VHeaderPane *source) {
    if (!view || !pane || view->IsStandalone())
        return true;
    // Nothing lands while the document's data cannot be used.
    if (const ViewServiceHooks &v = ViewServices();
        v.checkDataReady && !v.checkDataReady(AppState().currentViewDataHandle, 0))
        return false;
    if (IsWorksheet(view) && pane->IsDataPane())
        return false;
    auto *header = pane->IsHeaderPane() ? static_cast<VHeaderPane *>(pane) : nullptr;
    if (const DocumentData *d = Doc(); d && (d->modeWord & kModeFind))
        return header && header->axis && header->axis->Kind() == kKindListAxis;
    // A crosstab axis takes at most four field levels beside its summaries.
    auto *levels = header && header->axis && header->axis->Kind() == kKindGridAxis
                       ? static_cast<AGridAxis *>(header->axis)
                       : nullptr;
    if (levels && levels->FieldLevelCount() >= kCrosstabDropLevels)
        return false;
    if (!view->IsSelectionInComposite() || !source)
        return true;
    // A total stays where it is; a summary goes to a header, not a cell.
    const AGridAxisItem *dragged = AGridAxis::AsAxisItem(source->hitItem);
    if (dragged && (dragged->IsPureTotal() || (dragged->IsSummary() && pane->IsDataPane())))
        return false;
    // A crosstab's band takes one item at a time, and none that a crosstab
    // axis refused when the drag began.
    return !(header && view->dragState >= kDragSeveralItems);
}

int32_t DropOnCrosstab(mmViewWin *view, POINT point, VHeaderPane *source, VPane *target) {
    if (!view || !target || !view->IsSelectionInComposite())
        return 0;
    const int32_t onCells = target->IsDataPane();
    if (onCells) {
        auto *pane = static_cast<AGridPane *>(target);
        target = (view->crosstabFlags & kCrosstabDropAcross) ? pane->columnHeader : pane->rowHeader;
    }
    auto *header = target && target->IsHeaderPane() ? static_cast<VHeaderPane *>(target) : nullptr;
    // Without a source header the items are the view's list (dragItems).
    VAxis *items = source ? nullptr : view->dragItems.get();
    if (!header || !header->InsertItemsAt(point, items, source, onCells))
        return 0;
    ResetGridDisplay(view, 1, 1);
    RecalculateCrosstab(view);
    return 1;
}

int32_t DropHeaderItems(mmViewWin *view, VHeaderPane *source, POINT point) {
    const bool crosstab = view && view->IsSelectionInComposite();
    if (!view || !source || view->IsStandalone() || (!crosstab && !IsWorksheet(view))) {
        EndItemDrag(view);
        return 0;
    }
    // A heading being edited ends first: its editor holds a place among the
    // items that are about to move or leave. The dragged band stays
    // selected (ending an edit clears it).
    if (view->cellEditor && view->activePane && source->axis) {
        VAxisSpan &band = source->axis->span;
        std::unique_ptr<VPos> start(ClonePosition(band.start.get())), end(ClonePosition(band.end.get()));
        if (!view->activePane->EndCellEdit(0)) {
            EndItemDrag(view);
            return 1;
        }
        band.start = std::move(start);
        band.end = std::move(end);
    }
    VPane *target = PaneAtPoint(view, point, !crosstab, true);
    view->dropTarget = target;
    auto *header = target && target->IsHeaderPane() ? static_cast<VHeaderPane *>(target) : nullptr;
    const bool alongAxis = header && header->axis == source->axis;
    int32_t answer = 1;
    if (!CanDropOn(view, target, source)) {
        answer = 1;
    } else if (alongAxis && !crosstab) {
        answer = 0;
    } else {
        // Every drop that lands is undoable: the view's snapshot is a copy
        // of the grid as it was, kept across a drop that loads another grid
        // (a crosstab made or left).
        view->RememberGridState(nullptr);
        std::unique_ptr<AGridUndoRecord> snapshot = std::move(view->undoRecord);
        if (!target) {
            // Dropped away from the view: the items leave it; a crosstab
            // left without rows and without a field level across goes back
            // to a worksheet.
            source->RemoveSelectedItems(0);
            if (crosstab) {
                ResetGridDisplay(view, 1, 1);
                if (CrosstabIsEmpty(view))
                    RevertToWorksheet(view);
                else
                    RecalculateCrosstab(view);
            }
        } else if (crosstab) {
            DropOnCrosstab(view, point, source, target);
            if (CrosstabIsEmpty(view))
                RevertToWorksheet(view);
        } else {
            view->dragItems.reset(source->TakeSelectedItems());
            ConvertToCrosstab(view, source, target, view->dragItems.get());
        }
        // The state before the drop is what Undo gives back, whatever the
        // drop recorded on its way.
        if (snapshot)
            view->undoRecord = std::move(snapshot);
        InvalidateRect(view->HostWindow(), nullptr, FALSE);
    }
    EndItemDrag(view);
    return answer;
}
