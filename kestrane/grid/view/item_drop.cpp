// Drops of header items dragged across a worksheet (see item_drop.h).
#include "kestrane/grid/view/item_drop.h"

#include <memory>
#include <utility>

#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/grid_state.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "zvsqry01/join.h"

namespace {

// A column header reaches this far above its top for a drop.
constexpr int32_t kColumnHeaderReach = 5;
// Field types that can never head a crosstab's rows or columns.
constexpr uint16_t kTypePicture = 6, kTypeMemo = 4;
// Room of a field's display name.
constexpr int32_t kFieldNameRoom = 96;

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

bool CanDropOn(mmViewWin *view, VPane *pane, VHeaderPane *) {
    if (!view || !pane || view->IsStandalone())
        return true;
    // Nothing lands while the document's data cannot be used.
    if (const ViewServiceHooks &v = ViewServices();
        v.checkDataReady && !v.checkDataReady(AppState().currentViewDataHandle, 0))
        return false;
    if (IsWorksheet(view) && pane->IsDataPane())
        return false;
    if (const DocumentData *d = Doc(); d && (d->modeWord & kModeFind)) {
        auto *header = pane->IsHeaderPane() ? static_cast<VHeaderPane *>(pane) : nullptr;
        return header && header->axis && header->axis->Kind() == kKindListAxis;
    }
    return true;
}

int32_t ConvertToCrosstab(mmViewWin *view, VHeaderPane *, VPane *, VAxis *items) {
    const DocumentData *d = Doc();
    if (!view || !items || !LeaveGridRecord(view, 0, 1))
        return 0;
    int32_t usable = 0;
    std::unique_ptr<VPos> at(items->FirstPosition() ? items->FirstPosition()->Clone() : nullptr);
    for (; at && !at->AtEnd(); at->Next()) {
        VItem *item = items->ItemAt(at.get());
        const FieldID field = item ? item->GetFieldId() : 0;
        if (!field || field == kNoFieldId) {
            ++usable;
            continue;
        }
        const uint16_t type = d && d->join ? JoinGetFieldType(d->join, field) : 0xFFFF;
        if (type == kTypePicture || type == kTypeMemo) {
            char name[kFieldNameRoom] = "";
            JoinFieldDisplayName(d->join, field, name, sizeof name, 0);
            ShowMessageById(type == kTypePicture ? kDropPictureFieldMessage : kDropMemoFieldMessage, MB_ICONSTOP,
                            static_cast<const char *>(name));
            continue;
        }
        ++usable;
    }
    if (!usable)
        ShowMessageById(kDropNothingLeftMessage, MB_ICONSTOP);
    // The crosstab itself is not made: the worksheet keeps its items.
    return 0;
}

int32_t DropHeaderItems(mmViewWin *view, VHeaderPane *source, POINT point) {
    if (!view || !source || view->IsStandalone() || !IsWorksheet(view)) {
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
    VPane *target = PaneAtPoint(view, point, true, true);
    view->dropTarget = target;
    auto *header = target && target->IsHeaderPane() ? static_cast<VHeaderPane *>(target) : nullptr;
    const bool alongAxis = header && header->axis == source->axis;
    int32_t answer = 1;
    if (!CanDropOn(view, target, source)) {
        answer = 1;
    } else if (alongAxis) {
        answer = 0;
    } else if (!target) {
        // Dropped away from the worksheet: the items leave it.
        view->RememberGridState(nullptr);
        source->RemoveSelectedItems(0);
        InvalidateRect(view->HostWindow(), nullptr, FALSE);
    } else {
        view->dragItems.reset(source->TakeSelectedItems());
        ConvertToCrosstab(view, source, target, view->dragItems.get());
    }
    EndItemDrag(view);
    return answer;
}
