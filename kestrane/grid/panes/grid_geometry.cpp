// Data panes: rectangles of ranges, the cell under a point, keyboard moves
// of the current cell and the auto-scroll of a mouse selection.
#include <algorithm>
#include <memory>

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/view/view_window.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

int32_t ItemSize(VAxis *axis, VPos *at) {
    VItem *item = axis ? axis->ItemAt(at) : nullptr;
    return item ? item->GetDrawSize() : 0;
}

bool Shown(VAxis *axis, VPos *at) { return at && !at->AtEnd() && ItemSize(axis, at) > 0; }

// Walks one axis from first: the near edge of start and the far edge of
// end (bounded by edge unless unclipped, and by the extent cap).
void Span(VAxis *axis, const VPos *first, VPos *start, VPos *end, int32_t edge, bool unclipped, LONG *nearEdge,
          LONG *farEdge) {
    std::unique_ptr<VPos> cursor(first->Clone());
    int32_t n = 0;
    while (!cursor->AtEnd() && cursor->IsLess(*start) && (unclipped || n < edge)) {
        n += std::max(ItemSize(axis, cursor.get()), 0);
        cursor->Next();
    }
    int32_t f = n;
    while (!cursor->AtEnd() && !cursor->IsGreater(*end) && (unclipped || f < edge) && f - n <= kRangeExtentCap) {
        f += std::max(ItemSize(axis, cursor.get()), 0);
        cursor->Next();
    }
    *nearEdge = n;
    *farEdge = std::min(f, n + kRangeExtentCap + 1);
}

} // namespace

int32_t AGridPane::GetRangeRect(const VCellCorners &range, RECT *rect, int32_t unclipped, int32_t retry) {
    *rect = RECT{};
    const RECT &g = Geometry();
    if (g.right <= g.left || g.bottom <= g.top || !range.startX || !view->HasParts() || view->xAxis->IsLevelEmpty(0) ||
        view->yAxis->IsLevelEmpty(0) || !columnHeader->firstPosition || !rowHeader->firstPosition)
        return 0;
    const RECT v = PaneRectTwips(*this);
    VPos *endX = range.endX ? range.endX : range.startX;
    VPos *startY = range.startY, *endY = range.endY ? range.endY : range.startY;
    RECT out{};
    Span(view->xAxis, columnHeader->firstPosition.get(), range.startX, endX, v.right, unclipped, &out.left, &out.right);
    if (startY)
        Span(view->yAxis, rowHeader->firstPosition.get(), startY, endY, v.bottom, unclipped, &out.top, &out.bottom);
    const int32_t answer = out.right > out.left && out.bottom > out.top ? 1 : 0;
    if (answer || !retry) {
        if (answer)
            *rect = out;
        return answer;
    }
    // A neighbour one step out on every side may still show.
    VCellCorners wider;
    wider.startX = range.startX->Clone();
    wider.endX = endX->Clone();
    wider.startY = startY ? startY->Clone() : nullptr;
    wider.endY = endY ? endY->Clone() : nullptr;
    wider.startX->Previous();
    wider.endX->Next();
    if (wider.endX->AtEnd())
        wider.endX->Previous();
    for (VPos *row : {wider.startY, wider.endY})
        if (row)
            row->flags |= kPosCheckCache;
    if (wider.startY)
        wider.startY->Previous();
    if (wider.endY) {
        wider.endY->Next();
        if (wider.endY->AtEnd())
            wider.endY->Previous();
    }
    for (VPos *row : {wider.startY, wider.endY})
        if (row)
            row->flags &= uint16_t(~kPosCheckCache);
    return GetRangeRect(wider, rect, unclipped, 0);
}

int32_t AGridPane::GetCurrentCellRect(HDC, RECT *rect) {
    if (!view->HasCurrentCell())
        return 0;
    VCellCorners cell;
    SetCornersToCell(&cell, view->selection->anchor.first, view->selection->anchor.second);
    if (!GetRangeRect(cell, rect, 0, 0))
        return 0;
    const POINT o = GetOriginInRoot();
    const int32_t p = TwipsPerPixel();
    OffsetRect(rect, o.x * p, o.y * p);
    return 1;
}

int32_t AGridPane::HitTest(POINT point, int32_t autoScroll) {
    if (!view->HasParts() || !columnHeader->firstPosition || !rowHeader->firstPosition)
        return 0;
    std::unique_ptr<VPos> column(columnHeader->firstPosition->Clone());
    std::unique_ptr<VPos> row(rowHeader->firstPosition->Clone());
    const RECT pane = PaneRectTwips(*this);
    auto walk = [&](VAxis *axis, VPos *cursor, int32_t at, int32_t length) {
        if (autoScroll && at <= 0)
            return;
        int32_t nearEdge = 0;
        while (!cursor->AtEnd()) {
            const int32_t farEdge = nearEdge + std::max(ItemSize(axis, cursor), 0);
            if (nearEdge < at && at <= farEdge)
                return;
            if (autoScroll && farEdge > length)
                return;
            cursor->Next();
            nearEdge = farEdge;
        }
    };
    walk(view->xAxis, column.get(), point.x, pane.right);
    walk(view->yAxis, row.get(), point.y, pane.bottom);
    int32_t answer;
    if (autoScroll) {
        for (VPos *c : {column.get(), row.get()})
            if (c->AtEnd())
                c->Previous();
        answer = 1;
    } else {
        answer = !column->AtEnd() && !row->AtEnd() ? 1 : 0;
    }
    hotCell.Set(column.get(), row.get());
    return answer;
}

void AGridPane::GoToRange(const VCellCorners &range) {
    UpdateWindow(HostWindow());
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    ToggleCurrentCellMark(dc);
    if (columnHeader)
        columnHeader->OnCurrentCellMoved(this, range);
    if (rowHeader)
        rowHeader->OnCurrentCellMoved(this, range);
    view->selection->anchor.Set(range.startX, range.startY);
    ToggleCurrentCellMark(dc);
    view->GiveViewDC(dc, taken);
    if (!((view->editFlags & kEditSpaceStarts) && !(view->editFlags & kEditCellOpen)))
        BeginCellEdit(0);
}

int32_t AGridPane::MoveCurrentCell(int32_t horizontal, int32_t forward, int32_t within, int32_t mode) {
    const bool toEdge = (GetKeyState(VK_CONTROL) & 0x8000) && !within;
    const RECT &g = Geometry();
    VCellRangeBase *s = view->selection;
    if (!s || !view->HasParts() || g.right <= g.left || g.bottom <= g.top || !currentPane || !s->anchor.first ||
        !s->anchor.second)
        return 0;
    VAxis *columns = view->xAxis, *rows = view->yAxis;
    // A current cell out of sight: the headers start at it first.
    RECT shown{};
    if (!GetCurrentCellRect(nullptr, &shown)) {
        columnHeader->SetAllPositions(s->anchor.first);
        rowHeader->SetAllPositions(s->anchor.second);
        InvalidateRect(HostWindow(), nullptr, FALSE);
        if (view->GetRecordAxis())
            rowHeader->PrefetchRecords(1);
        UpdateScrollBars(view, 0, 1);
    }
    const bool single = IsSingleCell();
    std::unique_ptr<VPos> areaStartX, areaStartY, areaEndX, areaEndY;
    if (single) {
        if (!horizontal && within)
            return 0;
        if (!horizontal && forward && s->anchor.second->IsLast())
            return 0;
        if (!horizontal && !forward && s->anchor.second->AtStart())
            return 0;
        areaStartX.reset(columns->FirstPosition()->Clone());
        areaStartY.reset(rows->FirstPosition()->Clone());
        areaEndX.reset(columns->LastPosition()->Clone());
        if (horizontal || (forward && !toEdge)) {
            areaEndY.reset(s->anchor.second->Clone());
            if (!areaEndY->IsLast())
                areaEndY->Next();
        } else {
            areaEndY.reset(rows->LastPosition()->Clone());
        }
    } else if (within && !(view->editFlags & kEditCellOpen)) {
        view->editFlags |= kEditCellOpen;
        if (view->activePane)
            view->activePane->BeginCellEdit(0);
        return 1;
    } else {
        const VCellCorners &c = s->corners;
        if (!c.startX || !c.startY || !c.endX || !c.endY)
            return 0;
        areaStartX.reset(c.startX->Clone());
        areaStartY.reset(c.startY->Clone());
        areaEndX.reset(c.endX->Clone());
        areaEndY.reset(c.endY->Clone());
    }
    VAxis *movingAxis = horizontal ? columns : rows;
    VAxis *crossAxis = horizontal ? rows : columns;
    VPos *wrapTo =
        horizontal ? (forward ? areaStartX.get() : areaEndX.get()) : (forward ? areaStartY.get() : areaEndY.get());
    VPos *limit =
        horizontal ? (forward ? areaEndX.get() : areaStartX.get()) : (forward ? areaEndY.get() : areaStartY.get());
    VPos *crossLimit =
        horizontal ? (forward ? areaEndY.get() : areaStartY.get()) : (forward ? areaEndX.get() : areaStartX.get());
    std::unique_ptr<VPos> moving((horizontal ? s->anchor.first : s->anchor.second)->Clone());
    std::unique_ptr<VPos> cross((horizontal ? s->anchor.second : s->anchor.first)->Clone());
    bool movingStepped = false, crossStepped = false, wrapped = false;
    bool dir = forward != 0;
    auto step = [](VPos *p, bool ahead) {
        if (ahead)
            p->Next();
        else
            p->Previous();
    };
    if (toEdge) {
        // To the edge: the limit, or the nearest shown item back from it.
        moving->Assign(*limit);
        movingStepped = true;
        while (!Shown(movingAxis, moving.get()) && !moving->IsEqual(*wrapTo) && !moving->AtEnd())
            step(moving.get(), !dir);
        if (!Shown(movingAxis, moving.get()))
            return 0;
    } else {
        do {
            if (moving->IsEqual(*limit)) {
                if (cross->IsEqual(*crossLimit)) {
                    // The last cell of the move area: a Tab there asks for
                    // a new record.
                    if (single && horizontal && forward && within) {
                        AppendGridRecord(view);
                        return 1;
                    }
                    return 0;
                }
                do {
                    step(cross.get(), dir);
                } while (!cross->AtEnd() && !Shown(crossAxis, cross.get()) && !cross->IsEqual(*crossLimit));
                if (cross->AtEnd() || !Shown(crossAxis, cross.get()))
                    return 0;
                moving->Assign(*wrapTo);
                crossStepped = true;
                wrapped = true;
            } else {
                step(moving.get(), dir);
                if (moving->AtEnd())
                    return 0;
                movingStepped = true;
            }
        } while (!Shown(movingAxis, moving.get()));
    }
    if (view->GetRecordAxis() && horizontal && crossStepped && !LeaveGridRecord(view, 0, 0))
        return 0;
    VRange cell;
    if (horizontal)
        cell.Set(moving.get(), cross.get());
    else
        cell.Set(cross.get(), moving.get());
    // Into sight: the far edge of the new cell in the direction of the move
    // must lie inside the pane for every axis that stepped.
    VCellCorners target;
    SetCornersToCell(&target, cell.first, cell.second);
    const RECT pane = PaneRectTwips(*this);
    auto fits = [&]() {
        RECT r{};
        if (!GetRangeRect(target, &r, 1, 0))
            return false;
        const bool xStepped = horizontal ? movingStepped : crossStepped;
        const bool yStepped = horizontal ? crossStepped : movingStepped;
        if (xStepped && (r.right > pane.right || r.left < 0))
            return false;
        if (yStepped && (r.bottom > pane.bottom || r.top < 0))
            return false;
        return true;
    };
    RECT seen{};
    const bool visibleNow = GetRangeRect(target, &seen, 0, 0) != 0;
    if (!fits() || !visibleNow) {
        VHeaderPane *movingHeader = horizontal ? columnHeader : rowHeader;
        VHeaderPane *crossHeader = horizontal ? rowHeader : columnHeader;
        if ((wrapped && !visibleNow) || toEdge) {
            movingHeader->EnsureVisible(horizontal ? cell.first : cell.second);
            if (!toEdge && !fits())
                crossHeader->EnsureVisible(horizontal ? cell.second : cell.first);
            InvalidateRect(HostWindow(), nullptr, FALSE);
            UpdateWindow(HostWindow());
            UpdateScrollBars(view, 0, 1);
        } else {
            VHeaderPane *h = horizontal ? columnHeader : rowHeader;
            for (int guard = 0; guard < 1000 && !fits(); ++guard) {
                MessageRecord scroll{0, dir ? kScrollLineForward : kScrollLineBack,
                                     h->orientation ? uint32_t(WM_HSCROLL) : uint32_t(WM_VSCROLL), HostWindow()};
                if (!h->OnScroll(scroll))
                    break;
                UpdateScrollBars(view, 0, 1);
                UpdateWindow(HostWindow());
            }
        }
    }
    if (single) {
        const int32_t edit = (view->editFlags & kEditSpaceStarts) && !(view->editFlags & kEditCellOpen) ? 0 : 1;
        view->SetActivePane(this, cell, edit, mode);
    } else {
        GoToRange(target);
    }
    if (!view->IsStandalone())
        mmViewWin::RefreshCommandStates();
    return 1;
}

int32_t AGridPane::AutoScroll(POINT point) {
    const int32_t p = TwipsPerPixel();
    const int32_t m = kAutoScrollBand * p;
    const RECT pane = PaneRectTwips(*this);
    UpdateWindow(HostWindow());
    int32_t answer = 0;
    auto scroll = [&](VHeaderPane *h, bool ahead) {
        MessageRecord r{0, ahead ? kScrollLineForward : kScrollLineBack,
                        h->orientation ? uint32_t(WM_HSCROLL) : uint32_t(WM_VSCROLL), HostWindow()};
        h->OnScroll(r);
        UpdateScrollBars(view, 0, 1);
    };
    if (columnHeader && columnHeader->firstPosition) {
        VPos *f = columnHeader->firstPosition.get();
        if ((point.x < m && !f->AtStart()) || (point.x > pane.right - m && !f->IsLast())) {
            scroll(columnHeader, point.x >= m);
            answer = point.x >= m ? kScrolledRight : kScrolledLeft;
        }
    }
    if (rowHeader && rowHeader->firstPosition) {
        VPos *f = rowHeader->firstPosition.get();
        if ((point.y < m && !f->AtStart()) || (point.y > pane.bottom - m && !f->IsLast())) {
            scroll(rowHeader, point.y >= m);
            answer = point.y >= m ? kScrolledDown : kScrolledUp;
        }
    }
    return answer;
}
