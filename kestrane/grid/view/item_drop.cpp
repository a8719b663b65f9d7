// Drops of header items dragged across a worksheet (see item_drop.h).
#include "kestrane/grid/view/item_drop.h"

#include <memory>

#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/grid_state.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_window.h"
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
    if (!view || !source || view->IsStandalone() || !IsWorksheet(view))
        return 0;
    VPane *target = PaneAtPoint(view, point, true, true);
    auto *header = target && target->IsHeaderPane() ? static_cast<VHeaderPane *>(target) : nullptr;
    const bool alongAxis = header && header->axis == source->axis;
    if (!CanDropOn(view, target, source))
        return 1;
    if (alongAxis)
        return 0;
    if (!target) {
        // Dropped away from the worksheet: the items leave it.
        view->RememberGridState(nullptr);
        source->RemoveSelectedItems(0);
        InvalidateRect(view->HostWindow(), nullptr, FALSE);
        return 1;
    }
    std::unique_ptr<VAxis> items(source->TakeSelectedItems());
    ConvertToCrosstab(view, source, target, items.get());
    return 1;
}
