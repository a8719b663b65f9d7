// Header panes: changing the items of the axis. The selected items are
// handed out as copies or taken out of the axis, dropped items and new
// blank columns are inserted where the last hit test pointed, a new column
// can be tied to a new calculated field through the formula dialog, and
// the heading of the axis's extra item is edited in place.
#include <cstdio>
#include <memory>
#include <string>

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/user/user.h"

namespace {

void ResyncIf(VPos *p) {
    if (p)
        p->Resync();
}

} // namespace

// A name no calculated field of the join has yet: the formula type's name
// and a number.
void MakeGridCalcFieldName(AJoin *join, char *name, int room) {
    const std::string base = LoadTextString(IDS_TYPE_FORMULA).empty() ? "Formula" : LoadTextString(IDS_TYPE_FORMULA);
    for (int n = 1; n < 100000; ++n) {
        std::snprintf(name, size_t(room), "%.*s%d", room - 8, base.c_str(), n);
        if (JoinFindFieldByName(join, name, kTableCalc) == kFieldNone)
            return;
    }
}

VAxis *VHeaderPane::TakeSelectedItems() {
    if (!axis || !axis->span.start)
        return nullptr;
    VAxis *list = axis->CreateEmpty();
    if (!list)
        return nullptr;
    walkPosition.reset(axis->span.start->Clone());
    while (!walkPosition->AtEnd() && axis->span.end && walkPosition->IsLessOrEqual(*axis->span.end)) {
        hitItem = axis->ItemAt(walkPosition.get());
        if (VItem *copy = hitItem ? hitItem->Clone() : nullptr)
            list->AppendOutermost(copy);
        walkPosition->Next();
    }
    return list;
}

VAxis *VHeaderPane::RemoveSelectedItems(int32_t handOver) {
    if (!axis || !axis->span.start || !axis->span.end)
        return nullptr;
    VAxis *list = handOver ? axis->CreateEmpty() : nullptr;
    const int32_t first = axis->span.start->GetIndex();
    const int32_t last = axis->span.end->GetIndex();
    // The place just before the removed items, by index: positions of a
    // list are its nodes, and a removed node is gone.
    const int32_t before = axis->span.start->AtStart() ? -1 : first - 1;
    view->NotifyParentCell(uint16_t(orientation), uint16_t(first), uint16_t(last - first + 1));
    const int32_t levels = axis->LevelCount();
    for (int32_t i = first; i <= last && !axis->IsLevelEmpty(0); ++i) {
        std::unique_ptr<VPos> at(ClonePosition(axis->PositionAt(first)));
        if (!at || at->AtEnd())
            break;
        hitItem = axis->RemoveAt(at.get());
        if (!hitItem)
            break;
        if (list)
            list->AppendOutermost(hitItem);
        else
            delete hitItem;
    }
    hitItem = nullptr;
    hotPosition.reset(ClonePosition(axis->FirstPosition()));
    walkPosition.reset(ClonePosition(axis->FirstPosition()));
    if (axis->LevelCount() == levels) {
        // A first position within the span goes to the item before it (the
        // axis's first without one); the others keep their index less the
        // removed count when they stood after the span.
        for (VHeaderPane *h : {this, Partner()}) {
            if (!h || !h->firstPosition || h->axis != axis)
                continue;
            int32_t at = h->firstPosition->GetIndex();
            if (at >= first && at <= last)
                at = before < 0 ? 0 : before;
            else if (at > last)
                at -= last - first + 1;
            const int32_t count = axis->CellCount();
            std::unique_ptr<VPos> p(ClonePosition(axis->PositionAt(count ? std::min(at, count - 1) : 0)));
            p->SetLevel(0);
            h->SetAllPositions(p.get());
        }
    }
    axis->span.start.reset();
    axis->span.end.reset();
    VCellCorners &c = view->selection->corners;
    for (VPos **p : {&c.startX, &c.startY, &c.endX, &c.endY}) {
        delete *p;
        *p = nullptr;
    }
    view->selection->anchor.Set(nullptr, nullptr);
    for (AGridPane *p : view->panes)
        if (p)
            p->hotCell.Set(nullptr, nullptr);
    InvalidateRect(HostWindow(), nullptr, FALSE);
    UpdateScrollBars(view, 0, 1);
    return list;
}

int32_t VHeaderPane::InsertItems(VAxis *list) {
    if (!axis)
        return 1;
    std::unique_ptr<VPos> from(list ? ClonePosition(list->FirstPosition()) : nullptr);
    bool firstItem = true;
    for (;;) {
        VItem *item = nullptr;
        if (list) {
            if (!from || from->AtEnd())
                break;
            VItem *source = list->ItemAt(from.get());
            item = source ? source->Clone() : nullptr;
            from->Next();
            if (!item)
                continue;
        } else {
            if (!firstItem)
                break;
            item = new VColumn(kNoFieldId, "", kBlankColumnSize);
            item->flags |= kItemNoField;
        }
        hitItem = item;
        const bool sameAsFirst = hotPosition && firstPosition && hotPosition->IsEqual(*firstPosition);
        if (axis->IsLevelEmpty(0)) {
            VPos *at = axis->InsertInnermost(item);
            SetAllPositions(at);
        } else if (firstItem && ((!list && trackRect.left == 0) || (sameAsFirst && (hitCode & kHitBandStartBit)))) {
            VPos *at = axis->InsertBefore(firstPosition.get(), item);
            std::unique_ptr<VPos> p(ClonePosition(at));
            SetAllPositions(p.get());
        } else if (firstItem && (hitCode & 0x8006) == kHitInsertBefore && hotPosition) {
            VPos *at = axis->InsertBefore(hotPosition.get(), item);
            hotPosition.reset(ClonePosition(at));
            if (sameAsFirst)
                firstPosition.reset(ClonePosition(at));
        } else if (hotPosition) {
            VPos *at = axis->InsertAfter(hotPosition.get(), item);
            hotPosition.reset(ClonePosition(at));
        } else {
            VPos *at = axis->InsertAfter(axis->LastPosition(), item);
            hotPosition.reset(ClonePosition(at));
        }
        ResyncIf(firstPosition.get());
        firstItem = false;
    }
    ResyncIf(axis->span.start.get());
    ResyncIf(axis->span.end.get());
    VCellCorners &c = view->selection->corners;
    VPos *along[] = {orientation ? c.startX : c.startY, orientation ? c.endX : c.endY,
                     orientation ? view->selection->anchor.first : view->selection->anchor.second};
    for (VPos *p : along)
        ResyncIf(p);
    if (view->activePane == this)
        ResyncIf(axis->extraPosition.get());
    if (VHeaderPane *partner = Partner())
        ResyncIf(partner->firstPosition.get());
    InvalidateRect(HostWindow(), nullptr, TRUE);
    if (view->cellEditor)
        view->cellEditor->Refresh(0);
    if (!view->standalone)
        mmViewWin::RefreshCommandStates();
    return 1;
}

int32_t VHeaderPane::InsertBlankColumn(VPos *position) {
    if (!axis)
        return 0;
    auto *column = new VColumn(kNoFieldId, "", kBlankColumnSize);
    column->flags |= kItemNoField;
    if (axis->IsLevelEmpty(0)) {
        SetAllPositions(axis->InsertInnermost(column));
    } else {
        VPos *at = axis->InsertAfter(position ? position : axis->LastPosition(), column);
        hotPosition.reset(ClonePosition(at));
        ResyncIf(firstPosition.get());
    }
    ResyncIf(axis->span.start.get());
    ResyncIf(axis->span.end.get());
    VCellCorners &c = view->selection->corners;
    for (VPos *p : {orientation ? c.startX : c.startY, orientation ? c.endX : c.endY,
                    orientation ? view->selection->anchor.first : view->selection->anchor.second})
        ResyncIf(p);
    if (VHeaderPane *partner = Partner())
        ResyncIf(partner->firstPosition.get());
    InvalidateRect(HostWindow(), nullptr, TRUE);
    if (view->cellEditor)
        view->cellEditor->Refresh(0);
    return 1;
}

int32_t VHeaderPane::AddFormulaColumn(VPos *position, int32_t select) {
    if (!axis || axis != view->GetOtherAxis())
        return 0;
    if (HWND host = HostWindow())
        UpdateWindow(host);
    if (!position)
        position = hotPosition.get();
    if (!position)
        return 0;
    std::unique_ptr<VPos> at(position->Clone());
    if (select && view->yAxis) {
        std::unique_ptr<VPos> firstRow(ClonePosition(view->yAxis->FirstPosition()));
        view->SetActivePane(dataPanes[0], VRange(at.get(), firstRow.get()), 0, 0);
        VCellCorners range;
        range.startX = at->Clone();
        range.endX = at->Clone();
        range.startY = ClonePosition(view->yAxis->FirstPosition());
        range.endY = ClonePosition(view->yAxis->LastPosition());
        view->BroadcastSelectionChange(range, 2);
        VCellCorners &c = view->selection->corners;
        for (auto [held, from] : {std::pair{&c.startX, range.startX}, std::pair{&c.startY, range.startY},
                                  std::pair{&c.endX, range.endX}, std::pair{&c.endY, range.endY}}) {
            delete *held;
            *held = ClonePosition(from);
        }
        SetSpan(&axis->span, at.get(), at.get());
    }
    hitItem = axis->ItemAt(at.get());
    if (!hitItem)
        return 0;
    CompiledExpressionRecord *formula = nullptr;
    DocumentData *d = Doc();
    const bool confirmed = GridViewServices().runFormulaDialog && d && d->join &&
                           GridViewServices().runFormulaDialog(view->HostWindow(), d->join, &formula) && formula;
    if (!confirmed) {
        // Cancelled: the column stays, without a field.
        hitItem->SetFieldId(kNoFieldId);
        hitItem->SetText(nullptr);
        return 0;
    }
    char name[kCalcFieldNameRoom] = {};
    MakeGridCalcFieldName(d->join, name, sizeof name);
    const FieldID field = JoinAddCalculatedField(d->join, name, formula, 1, 1);
    if (field) {
        hitItem->SetFieldId(field);
        hitItem->SetText(nullptr);
    } else {
        FreeCompiledExpression(formula);
    }
    InvalidateRect(view->HostWindow(), nullptr, TRUE);
    return 1;
}

int32_t VHeaderPane::BeginCellEdit(int32_t) {
    if (!GetCurrentText(nullptr, nullptr))
        return 0;
    auto *editor = new VCellEditor(this, HWND(), kEditorText);
    editor->Open();
    if (view->cellEditor && view->cellEditor != editor)
        delete view->cellEditor;
    view->cellEditor = editor;
    HWND focus = editor->Window() ? editor->Window() : view->HostWindow();
    if (focus)
        SetFocus(focus);
    return 1;
}

int32_t VHeaderPane::EndCellEdit(int32_t cancel) {
    if (!active && view->cellEditor)
        return 1;
    if (!view->cellEditor)
        return 1;
    if (!cancel)
        view->RememberGridState(nullptr);
    const int32_t answer = view->cellEditor->Commit(cancel);
    if (!answer)
        return 0;
    VCellEditor *editor = view->cellEditor;
    view->cellEditor = nullptr;
    delete editor;
    if (HWND host = view->HostWindow())
        SetFocus(host);
    if (axis) {
        axis->span.start.reset();
        axis->span.end.reset();
    }
    if (VHeaderPane *partner = Partner())
        partner->InvalidateOwnRect(FALSE);
    InvalidateOwnRect(FALSE);
    return answer;
}
