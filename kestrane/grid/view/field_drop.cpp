// Fields dragged from the add-field list onto a grid view (see field_drop.h).
#include "kestrane/grid/view/field_drop.h"

#include <algorithm>
#include <memory>

#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/items.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/grid/view/item_drop.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/user.h"
#include "zvsqry01/join.h"

namespace {

// ViewData::viewFlags3: the view watches the fields it is given from the
// field list, and the mark it sets when one of them is a field the join
// hides (one not shown in the field lists).
constexpr uint8_t kViewWatchesDroppedFields = 0x20;
constexpr uint8_t kViewHiddenFieldDropped = 0x80;

bool IsFieldListDrop(const FieldDragRecord *record) { return record && record->fields.GetSize() > 0; }

// The pane that shows a drop mark takes it away.
void RemoveDropMark(mmViewWin *view, POINT screen, ADragImage *image) {
    if (VPane *shown = view->dropTarget)
        shown->ShowDropFeedback(screen, image, 0, 0);
    view->dropTarget = nullptr;
}

// The columns a worksheet shows for fields (named and as wide as in a new
// worksheet), up to the first field the join cannot describe; null when
// there are none.
std::unique_ptr<VAxis> ColumnsFor(const AFieldIDArray &fields) {
    std::unique_ptr<AGridData> made(AGridData::FromViewFields(fields.Data(), fields.GetSize()));
    auto *columns = made && made->columns && made->columns->Kind() == kKindListAxis
                        ? static_cast<VListAxis *>(made->columns)
                        : nullptr;
    if (!columns || columns->items.empty())
        return nullptr;
    auto list = std::make_unique<VListAxis>();
    for (VItem *item : columns->items)
        list->AppendOutermost(item->Clone());
    return list;
}

// The fields that the drop goes on to describe (up to the first the join
// cannot) leave the mark on a watching view when the join hides one.
void MarkHiddenFieldsDropped(mmViewWin *view, const AFieldIDArray &fields) {
    ViewData *v = View();
    const DocumentData *d = Doc();
    if (view->IsStandalone() || !v || !d || !d->join || !(v->viewFlags3 & kViewWatchesDroppedFields))
        return;
    for (int32_t i = 0; i < fields.GetSize(); ++i) {
        const AFieldEntry *entry = JoinGetField(d->join, fields.GetAt(i));
        if (entry && (entry->flagByte & kFieldHidden))
            v->viewFlags3 |= kViewHiddenFieldDropped;
        JoinFieldDescription described{};
        if (!JoinDescribeField(d->join, fields.GetAt(i), &described))
            break;
    }
}

// The point moved into rect (a drop over the cells counts at the header).
POINT Inside(POINT p, const RECT &r) {
    return POINT{std::clamp<LONG>(p.x, r.left, std::max(r.left, r.right - 1)),
                 std::clamp<LONG>(p.y, r.top, std::max(r.top, r.bottom - 1))};
}

} // namespace

int32_t FieldListDrop(mmViewWin *view, WPARAM code, const FieldDragRecord *record) {
    if (!view || !view->HasParts() || !view->HostWindow())
        return 0;
    const POINT client{record ? record->x : 0, record ? record->y : 0};
    POINT screen = client;
    ClientToScreen(view->HostWindow(), &screen);
    ADragImage *image = record ? record->image : nullptr;
    if ((code != kFieldDragQuery && code != kFieldDragDrop) || !IsFieldListDrop(record)) {
        RemoveDropMark(view, screen, image);
        return 0;
    }
    const bool crosstab = view->IsSelectionInComposite();
    VPane *target = PaneAtPoint(view, client, !crosstab, true);
    // Away from every pane a drop would do nothing: it is not offered.
    const bool accepts = target && CanDropOn(view, target, nullptr);
    if (code == kFieldDragQuery) {
        if (view->dropTarget != target || !accepts)
            RemoveDropMark(view, screen, image);
        if (accepts) {
            target->ShowDropFeedback(screen, image, 0, 1);
            view->dropTarget = target;
        }
        return accepts ? 1 : 0;
    }
    RemoveDropMark(view, screen, image);
    if (!accepts)
        return 0;
    auto *header = target->IsHeaderPane() ? static_cast<VHeaderPane *>(target) : nullptr;
    // The header of a worksheet's columns takes the fields as columns; the
    // rest makes or changes a crosstab, which leaves the record first.
    const bool direct = !crosstab && header && header->axis && header->axis->Kind() == kKindListAxis;
    if (!crosstab && !direct && !LeaveGridRecord(view, 0, 1))
        return 0;
    ClearGridSelection(view, 1);
    MarkHiddenFieldsDropped(view, record->fields);
    std::unique_ptr<VAxis> columns = ColumnsFor(record->fields);
    if (!columns)
        return 0;
    int32_t taken = 0;
    if (direct) {
        view->RememberGridState(nullptr);
        const POINT at = Inside(client, header->GetRectInRoot());
        const POINT origin = header->GetOriginInRoot();
        const int32_t p = TwipsPerPixel();
        header->HitTest(POINT{(at.x - origin.x) * p, (at.y - origin.y) * p}, 0, 1);
        taken = header->InsertItems(columns.get());
    } else {
        // As items dragged from a header without one (the view's list).
        view->dragItems = std::move(columns);
        taken = crosstab ? DropOnCrosstab(view, client, nullptr, target)
                         : ConvertToCrosstab(view, nullptr, target, view->dragItems.get());
        view->dragItems.reset();
        InvalidateRect(view->HostWindow(), nullptr, FALSE);
    }
    return taken ? 1 : 0;
}
