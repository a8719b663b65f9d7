// Header panes: mouse gestures. A press inside a heading selects the whole
// column or row (with Shift a span) and may go on to extend the selection
// or to drag the selected items to another place; a press on a boundary
// resizes the item; a press on a boundary in the outer third of a column
// header's depth inserts a blank column when released where it was
// pressed. Each gesture is a mouse mode with the mouse captured.
//
// A drag of selected items is drawn by the pane; at the drop the view says
// where they went (item_drop.h): along this axis the pane moves them.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/item_drop.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/hooks.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/time.h"
#include "platform/res/resource.h"
#include "platform/user/input.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kDragAlongAxis = 8; // pixels more along than across
constexpr int32_t kDragDiagonal = 5;
constexpr int32_t kEdgeBandPixels = 7;
constexpr int32_t kResizeLinePixels = 1;

LPCSTR SystemCursorFor(uint32_t id) {
    switch (id) {
    case kCursorColumnBoundary:
    case kCursorOuterBoundary:
        return IDC_SIZEWE;
    case kCursorRowBoundary:
        return IDC_SIZENS;
    case kCursorDrag:
    case kCursorItemDrag:
        return IDC_SIZEALL;
    case kCursorNoDropTarget:
        return IDC_NO;
    case kCursorNewColumn:
        return IDC_CROSS;
    case kCursorFastFormat:
        return IDC_UPARROW;
    default:
        return IDC_ARROW;
    }
}

} // namespace

HCURSOR GridCursor(uint32_t id) {
    const HMODULE module = AppState().languageModule;
    if (module && id != kCursorArrow && FindResourceA(module, MAKEINTRESOURCEA(id), RT_CURSOR))
        return LoadCursorA(module, MAKEINTRESOURCEA(id));
    return LoadCursorA(HINSTANCE(), SystemCursorFor(id));
}

bool GridDataReady() {
    const ViewServiceHooks &v = ViewServices();
    return !v.checkDataReady || v.checkDataReady(AppState().currentViewDataHandle, 0);
}

VHeaderPane *VHeaderPane::Partner() const {
    VHeaderPane *const *pair = orientation ? view->columnHeaders : view->rowHeaders;
    return pair[0] == this ? pair[1] : pair[0];
}

int32_t VHeaderPane::HitTest(POINT point, int32_t selectMode, int32_t insertMode) {
    hitCode = 0;
    hitItem = nullptr;
    hitPoint = point;
    if (!axis || !firstPosition)
        return 0;
    const int32_t p = TwipsPerPixel();
    const int32_t band = kBoundaryBand * p;
    int32_t &a = orientation ? hitPoint.x : hitPoint.y;
    const int32_t c = orientation ? point.y : point.x;
    const int32_t depth = axis->LevelSize(0);
    const int32_t extent = LengthTwips();
    if (!selectMode && !insertMode && (a < 0 || a > extent))
        return 0;
    bool farEnd = false;
    if (a > extent - band && !selectMode) {
        insertMode = 1;
        farEnd = true;
    }
    offsetX = offsetY = 0;
    int32_t &offset = orientation ? offsetX : offsetY;
    walkPosition.reset(firstPosition->Clone());
    int32_t code = 0, edge = 0, near = 0;
    if (selectMode && a < 0) {
        hitItem = axis->ItemAt(walkPosition.get());
        hotPosition.reset(walkPosition->Clone());
        code = kHitInside;
        edge = a;
    } else {
        while (!walkPosition->AtEnd() && ((insertMode && !code) || a >= near)) {
            VItem *item = axis->ItemAt(walkPosition.get());
            const int32_t size = item ? item->GetDrawSize() : 0;
            if (size < 0) {
                walkPosition->Next();
                continue;
            }
            const int32_t far = near + size;
            bool hit = false;
            if (insertMode) {
                if (a < near || (a > near && a - near < (far - near) / 2) || far > extent) {
                    code = farEnd ? kHitInsertAfterLast : kHitInsertBefore;
                    edge = farEnd ? extent - p : near;
                    hit = true;
                }
            } else if (far - band < a && a < far + band) {
                code = kHitBoundary;
                edge = far;
                offset = a - far;
                hit = true;
            }
            if (!code && ((near < a && a <= far) || (selectMode && far > extent))) {
                code = kHitInside;
                edge = a;
                offset = a - near;
                hit = true;
            }
            if (hit) {
                hitItem = item;
                hotPosition.reset(walkPosition->Clone());
            }
            walkPosition->Next();
            near = far;
        }
        if (!code && (!farEnd || selectMode)) {
            edge = near;
            hitItem = axis->LastItem();
            hotPosition.reset(ClonePosition(axis->LastPosition()));
            code = insertMode ? kHitInsertAfterLast : kHitInside;
        }
    }
    if (edge > extent)
        return 0;
    if ((code & kHitBoundary) && hitItem)
        a = edge > 0 ? edge - p : 0;
    if (code & (kHitInside | kHitBoundary)) {
        if (c < depth / 3)
            code |= kHitOuterThird;
        if (a < band && c < depth / 3)
            code = kHitBandStart;
    }
    // No resizing while the data cannot be changed or the format painter
    // waits for its click.
    if ((code & kHitBoundary) && !view->IsStandalone() && (!GridDataReady() || FastFormatPending(view)))
        code = (code & ~kHitBoundary) | kHitInside;
    if (gestureFlags & kGestureFreshSelection)
        code &= ~kHitBoundary;
    hitCode = uint16_t(code);
    return code;
}

void VHeaderPane::GetCursorForHit(int32_t hit, uint32_t *cursor, uint32_t *prompt) {
    *cursor = 0;
    *prompt = 0;
    if (!view->IsStandalone()) {
        if (!GridDataReady())
            return;
        if (FastFormatPending(view)) {
            *cursor = kCursorFastFormat;
            return;
        }
    }
    const bool records = axis && axis->Kind() == kKindRecordAxis;
    if (hit & kHitBoundary) {
        *cursor =
            orientation ? ((hit & kHitOuterThird) ? kCursorOuterBoundary : kCursorColumnBoundary) : kCursorRowBoundary;
        return;
    }
    if (!(hit & kHitInside))
        return;
    const VAxisSpan &s = axis->span;
    if (hotPosition && s.start && s.end && hotPosition->IsGreaterOrEqual(*s.start) &&
        hotPosition->IsLessOrEqual(*s.end)) {
        *cursor = records ? kCursorArrow : kCursorDrag;
        return;
    }
    *cursor = !orientation && records ? kCursorSelectRecord : kCursorArrow;
}

void VHeaderPane::DrawResizeLine() {
    // The moving edge, inverted across the whole view.
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    const int32_t p = TwipsPerPixel();
    RECT r = trackRect;
    if (orientation)
        PatBlt(dc, r.right - p, r.top, kResizeLinePixels * p, r.bottom - r.top, DSTINVERT);
    else
        PatBlt(dc, r.left, r.bottom - p, r.right - r.left, kResizeLinePixels * p, DSTINVERT);
    view->GiveViewDC(dc, taken);
}

void VHeaderPane::InvertEdgeBandOf(const RECT &rect, int32_t vertical) {
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    const int32_t p = TwipsPerPixel();
    const int32_t half = kEdgeBandPixels / 2 * p;
    if (vertical)
        PatBlt(dc, rect.left - half, rect.top, kEdgeBandPixels * p, rect.bottom - rect.top, DSTINVERT);
    else
        PatBlt(dc, rect.left, rect.top - half, rect.right - rect.left, kEdgeBandPixels * p, DSTINVERT);
    view->GiveViewDC(dc, taken);
}

void VHeaderPane::AnnounceRange(VCellCorners &range, bool spanWhole) {
    view->ChangeSelection(range, orientation ? 2u : 1u);
    if (spanWhole)
        SetSpan(&axis->span, orientation ? range.startX : range.startY, orientation ? range.endX : range.endY);
    else
        SetSpan(&axis->span, hotPosition.get(), hotPosition.get());
}

int32_t VHeaderPane::OnButtonDown(MessageRecord &record) {
    if (record.message != WM_LBUTTONDOWN && record.message != WM_LBUTTONDBLCLK && record.message != WM_RBUTTONDOWN)
        return 0;
    if (HWND host = HostWindow())
        SetFocus(host);
    if (record.message == WM_RBUTTONDOWN) {
        gestureFlags |= kGestureFreshSelection;
        VPane::OnButtonDown(record);
        gestureFlags &= uint16_t(~kGestureFreshSelection);
        return 1;
    }
    if (!axis || !view->HasParts())
        return 0;
    if (axis->Kind() == kKindRecordAxis && view->xAxis->IsLevelEmpty(0))
        return 0;
    const POINT point = RecordPointTwips(record);
    pressTime = GetTickCount();
    pressPoint = point;
    if (FastFormatPending(view)) {
        if (HitTest(point, 0, 0) & kHitInside) {
            view->RememberGridState(nullptr);
            ApplyFastFormatToBand((record.wParam & MK_CONTROL) ? 1 : 0);
        }
        return 1;
    }
    const int32_t hit = HitTest(point, 0, 0);
    if (!hit)
        return 0;
    const int32_t p = TwipsPerPixel();
    const POINT o = GetOriginInRoot();
    if ((hit & kHitBoundary) && (hit & kHitOuterThird) && orientation) {
        mouseMode = kHeaderNewColumn;
        HCURSOR c = GridCursor(kCursorNewColumn);
        SetCursorHandle(c);
        SetCursor(c);
        trackRect.left = hitPoint.x;
    } else if (hit & kHitBoundary) {
        mouseMode = kHeaderResize;
        const RECT whole = view->Geometry();
        trackRect = RECT{0, 0, (whole.right - whole.left) * p, (whole.bottom - whole.top) * p};
        const int32_t size = hitItem ? hitItem->GetDrawSize() : 0;
        if (orientation) {
            trackRect.right = hitPoint.x + p + o.x * p;
            trackRect.left = trackRect.right - size;
        } else {
            trackRect.bottom = hitPoint.y + p + o.y * p;
            trackRect.top = trackRect.bottom - size;
        }
        DrawResizeLine();
    } else {
        VAxis *other = orientation ? view->yAxis : view->xAxis;
        if (!view->selection->corners.startX && axis->span.start && other && other->span.start)
            return 0;
        // A row's double click may show the current record in its form.
        if (record.message == WM_LBUTTONDBLCLK && !orientation && OpenRowForm(view, view->selection->anchor))
            return 1;
        if (axis->IsInSelection(hotPosition.get(), 0) && axis != view->GetRecordAxis()) {
            // A press on the selected band: it may become a drag of it.
            gestureFlags |= kGestureNoMark | kGesturePending;
            mouseMode = kHeaderPressed;
            dragPosition.reset(hotPosition->Clone());
            walkPosition.reset(axis->span.start->Clone());
            dropItem = axis->ItemAt(walkPosition.get());
            const int32_t fx = 2 * GetSystemMetrics(SM_CXFRAME) * p, fy = 2 * GetSystemMetrics(SM_CYFRAME) * p;
            slopRect = RECT{point.x - fx, point.y - fy, point.x + fx, point.y + fy};
            trackRect = PaneRectTwips(*this);
        } else {
            mouseMode = kHeaderPressed;
            gestureFlags |= kGestureNoMark | kGesturePending | kGestureFreshSelection;
            if (record.message == WM_LBUTTONDBLCLK)
                gestureFlags |= kGestureDoubleClick;
            VCellCorners range;
            const bool shift = (record.wParam & MK_SHIFT) && axis->span.start && !(other && other->span.start) &&
                               view->selection->corners.startX;
            VRange &a = view->selection->anchor;
            if (shift && a.first && a.second) {
                VCellCorners &c = view->selection->corners;
                range.startX = a.first->Clone();
                range.startY = a.second->Clone();
                range.endX = orientation ? hotPosition->Clone() : ClonePosition(c.endX);
                range.endY = orientation ? ClonePosition(c.endY) : hotPosition->Clone();
            } else {
                std::unique_ptr<VPos> hot(hotPosition->Clone());
                std::unique_ptr<VPos> first(ClonePosition(other->FirstPosition()));
                busy = 1;
                const int32_t moved = view->SetActivePane(
                    dataPanes[0], orientation ? VRange(hot.get(), first.get()) : VRange(first.get(), hot.get()), 0, 0);
                busy = 0;
                if (!moved) {
                    deferred = MessageRecord{};
                    mouseMode = 0;
                    gestureFlags = 0;
                    return 1;
                }
                hotPosition.reset(hot->Clone());
                range.startX = orientation ? hot->Clone() : ClonePosition(view->xAxis->FirstPosition());
                range.endX = orientation ? hot->Clone() : ClonePosition(view->xAxis->LastPosition());
                range.startY = orientation ? ClonePosition(view->yAxis->FirstPosition()) : hot->Clone();
                range.endY = orientation ? ClonePosition(view->yAxis->LastPosition()) : hot->Clone();
            }
            AnnounceRange(range, shift);
            trackRect.left = point.x;
            trackRect.top = point.y;
            dropItem = axis->ItemAt(hotPosition.get());
            if (!dropItem || !dropItem->IsFieldObject()) {
                dropItem = nullptr;
                mouseMode = kHeaderExtend;
            }
        }
    }
    TakeMouseCapture(this);
    RepostDeferred();
    if (mouseMode == kHeaderExtend || mouseMode == kHeaderPressed || mouseMode == kHeaderExtendFromExtra)
        SetTimer(HostWindow(), kAutoScrollDelayTimer, kAutoScrollPeriod, nullptr);
    return hit;
}

int32_t VHeaderPane::DecideDrag(int32_t x, int32_t y) {
    const bool hasCell = view->HasCurrentCell();
    const bool allowed =
        (view->editFlags & (view->IsSelectionInComposite() ? kEditSetting8799 : kEditSetting8798)) != 0;
    if (mouseMode == kHeaderExtend)
        return 0;
    if ((gestureFlags & kGestureFreshSelection) && !allowed) {
        mouseMode = kHeaderExtend;
        return 0;
    }
    if (mouseMode == kHeaderPressed && !(gestureFlags & kGesturePending))
        return 1;
    if (mouseMode != kHeaderPressed)
        return 0;
    VItem *item = hotPosition ? axis->ItemAt(hotPosition.get()) : nullptr;
    if (!item || !item->IsFieldObject())
        return 0;
    (void)hasCell;
    const POINT at{x, y};
    if (PtInRect(&slopRect, at) && !(gestureFlags & kGestureFreshSelection))
        return 0;
    if (!(gestureFlags & kGestureFreshSelection))
        return 1;
    const int32_t p = TwipsPerPixel();
    const int32_t dx = std::abs(x - pressPoint.x) / p, dy = std::abs(y - pressPoint.y) / p;
    const bool along = orientation ? dx > dy : dy > dx;
    if (along) {
        if ((orientation ? dx - dy : dy - dx) < kDragAlongAxis)
            return 0;
        mouseMode = kHeaderExtend;
        return 0;
    }
    if (std::abs(dx - dy) < kDragDiagonal)
        return 0;
    return 1;
}

int32_t VHeaderPane::OnMouseMove(MessageRecord &record) {
    if (axis && axis->Kind() == kKindRecordAxis && view->xAxis && view->xAxis->IsLevelEmpty(0))
        return 0;
    const POINT point = RecordPointTwips(record);
    switch (mouseMode) {
    case kHeaderNewColumn: {
        HitTest(point, 0, 0);
        SetCursorHandle(point.x == pressPoint.x ? GridCursor(kCursorNewColumn) : HCURSOR());
        return 1;
    }
    case kHeaderResize: {
        DrawResizeLine();
        const POINT o = GetOriginInRoot();
        const int32_t p = TwipsPerPixel();
        if (orientation)
            trackRect.right = point.x + o.x * p;
        else
            trackRect.bottom = point.y + o.y * p;
        DrawResizeLine();
        return 1;
    }
    case kHeaderPressed: {
        if (!DecideDrag(point.x, point.y)) {
            if (mouseMode != kHeaderExtend)
                return 1;
            break; // became a selection drag: extend at once
        }
        POINT screen{int16_t(record.lParam & 0xFFFF), int16_t(record.lParam >> 16)};
        const POINT o = GetOriginInRoot();
        screen.x += o.x;
        screen.y += o.y;
        ClientToScreen(HostWindow(), &screen);
        if (gestureFlags & kGesturePending) {
            gestureFlags &= uint16_t(~kGesturePending);
            char text[kSpanTextRoom] = {};
            SpanDescription(axis, text, sizeof text);
            dragImage = std::make_unique<ADragImage>(screen, text, 3, 2);
            BeginItemDrag(view, this, dragPosition ? axis->ItemAt(dragPosition.get()) : nullptr, trackRect);
            return 1;
        }
        if (view->dragSource == this)
            TrackItemDrag(view, POINT{int16_t(record.lParam & 0xFFFF) + o.x, int16_t(record.lParam >> 16) + o.y});
        if (dragImage)
            dragImage->Begin(screen);
        HitTest(point, 0, 1);
        const bool after = (hitCode & kHitAfterLastBit) != 0;
        const bool afterItem = !(hitCode & 0x8000) && (hitCode & kHitInside);
        if (hitItem != dropItem || after != ((gestureFlags & kGestureAfterLast) != 0) || afterItem != dropAfterItem) {
            gestureFlags = uint16_t(after ? gestureFlags | kGestureAfterLast : gestureFlags & ~kGestureAfterLast);
            if (dragImage)
                dragImage->Hide();
            const int32_t p = TwipsPerPixel();
            RECT mark = trackRect;
            OffsetRect(&mark, o.x * p, o.y * p);
            if (!(gestureFlags & kGestureNoMark))
                InvertEdgeBand(mark);
            if (orientation)
                OffsetRect(&trackRect, hitPoint.x + p - trackRect.left, 0);
            else
                OffsetRect(&trackRect, 0, hitPoint.y + p - trackRect.top);
            gestureFlags &= uint16_t(~kGestureNoMark);
            mark = trackRect;
            OffsetRect(&mark, o.x * p, o.y * p);
            InvertEdgeBand(mark);
            if (dragImage)
                dragImage->Show(screen);
            dropItem = hitItem;
            dropAfterItem = !(hitCode & 0x8000) && (hitCode & kHitInside);
            if (hotPosition)
                dragPosition.reset(hotPosition->Clone());
        }
        return 1;
    }
    case kHeaderExtend:
    case kHeaderExtendFromExtra:
        break;
    default: {
        SetCursorHandle(HCURSOR());
        const int32_t hit = HitTest(point, 0, 0);
        if (hit) {
            uint32_t cursor = 0, prompt = 0;
            GetCursorForHit(hit, &cursor, &prompt);
            if (cursor)
                SetCursorHandle(GridCursor(cursor));
        }
        return hit;
    }
    }
    // Extending the selection to the item under the pointer.
    if (!HitTest(point, 1, 0) || !hotPosition)
        return 1;
    VCellCorners range;
    VRange &a = view->selection->anchor;
    if (mouseMode == kHeaderExtendFromExtra && axis->extraPosition) {
        range.startX = axis->extraPosition->Clone();
        range.endX = hotPosition->Clone();
        range.startY = axis->extraPosition->Clone();
        range.endY = hotPosition->Clone();
    } else {
        if (!a.first || !a.second)
            return 1;
        VCellCorners &c = view->selection->corners;
        range.startX = orientation ? a.first->Clone() : ClonePosition(c.startX ? c.startX : a.first);
        range.startY = orientation ? ClonePosition(c.startY ? c.startY : a.second) : a.second->Clone();
        range.endX = orientation ? hotPosition->Clone() : ClonePosition(c.endX ? c.endX : a.first);
        range.endY = orientation ? ClonePosition(c.endY ? c.endY : a.second) : hotPosition->Clone();
    }
    AnnounceRange(range, true);
    return 1;
}

void VHeaderPane::MoveSelectedItems() {
    VAxisSpan &s = axis->span;
    if (!s.start || !s.end || !dragPosition)
        return;
    const bool after = (gestureFlags & kGestureAfterLast) != 0;
    const int32_t first = s.start->GetIndex(), last = s.end->GetIndex(), count = last - first + 1;
    // The right half of an item drops after it, as an inserted field does.
    int32_t target = dragPosition->GetIndex() + (dropAfterItem ? 1 : 0);
    if (!after && target >= first && target <= last + 1)
        return; // dropped on itself
    view->NotifyParentTriple(orientation, uint16_t(first), uint16_t(after ? target + 1 : target), uint16_t(count));
    // Out of the axis in order, then in before the target (or after the
    // last item).
    std::vector<VItem *> moved;
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<VPos> at(ClonePosition(axis->PositionAt(first)));
        if (VItem *item = axis->RemoveAt(at.get()))
            moved.push_back(item);
    }
    const int32_t total = axis->CellCount();
    if (!after && target > last)
        target -= count;
    target = std::clamp(target, 0, total);
    for (size_t i = 0; i < moved.size(); ++i) {
        const int32_t at = after ? total + int32_t(i) : target + int32_t(i);
        if (at >= axis->CellCount()) {
            std::unique_ptr<VPos> end(ClonePosition(axis->LastPosition()));
            axis->InsertAfter(end.get(), moved[i]);
        } else {
            std::unique_ptr<VPos> before(ClonePosition(axis->PositionAt(at)));
            axis->InsertBefore(before.get(), moved[i]);
        }
    }
    const int32_t newFirst = after ? total : target;
    // Every held position back on its place by index.
    for (VHeaderPane *h : {this, Partner()})
        if (h && h->firstPosition) {
            const int32_t i = std::min(h->firstPosition->GetIndex(), std::max(axis->CellCount() - 1, 0));
            h->SetAllPositions(axis->PositionAt(i));
        }
    VCellCorners range;
    VAxis *other = orientation ? view->yAxis : view->xAxis;
    std::unique_ptr<VPos> bandStart(ClonePosition(axis->PositionAt(newFirst)));
    std::unique_ptr<VPos> bandEnd(ClonePosition(axis->PositionAt(newFirst + count - 1)));
    VRange &a = view->selection->anchor;
    std::unique_ptr<VPos> otherAt(ClonePosition(orientation ? a.second : a.first));
    if (!otherAt)
        otherAt.reset(ClonePosition(other->FirstPosition()));
    else
        otherAt.reset(ClonePosition(other->PositionAt(otherAt->GetIndex())));
    if (orientation)
        a.Set(bandStart.get(), otherAt.get());
    else
        a.Set(otherAt.get(), bandStart.get());
    range.startX = orientation ? bandStart->Clone() : ClonePosition(view->xAxis->FirstPosition());
    range.endX = orientation ? bandEnd->Clone() : ClonePosition(view->xAxis->LastPosition());
    range.startY = orientation ? ClonePosition(view->yAxis->FirstPosition()) : bandStart->Clone();
    range.endY = orientation ? ClonePosition(view->yAxis->LastPosition()) : bandEnd->Clone();
    for (AGridPane *p : view->panes)
        if (p)
            p->hotCell.Set(nullptr, nullptr);
    AnnounceRange(range, true);
    InvalidateRect(HostWindow(), nullptr, FALSE);
    UpdateScrollBars(view, 0, 1);
}

int32_t VHeaderPane::OnButtonUp(MessageRecord &record) {
    if (busy) {
        deferred = record;
        return 1;
    }
    if (record.message == WM_RBUTTONUP)
        return 1;
    const POINT point = RecordPointTwips(record);
    int32_t answer = 0;
    // A plain click on a column heading is told to the scripts.
    bool headingClicked = false;
    const auto endGesture = [this] {
        mouseMode = 0;
        gestureFlags = 0;
        SetCursorHandle(HCURSOR());
        if (CaptureObject() == this)
            ReleaseMouseCapture();
    };
    switch (mouseMode) {
    case kHeaderReset:
        dragPosition.reset();
        answer = 1;
        break;
    case kHeaderNewColumn:
        HitTest(point, 0, 0);
        hitItem = nullptr;
        if (point.x == pressPoint.x) {
            // The gesture ends before the formula dialog runs: the mouse
            // messages its loop dispatches must not start it again.
            endGesture();
            InsertItems(nullptr);
            if (axis == view->GetOtherAxis())
                AddFormulaColumn(hotPosition.get(), 1);
        }
        answer = 1;
        break;
    case kHeaderResize: {
        DrawResizeLine();
        const int32_t size = orientation ? trackRect.right - trackRect.left : trackRect.bottom - trackRect.top;
        if (hotPosition)
            axis->Layout(hotPosition.get(), size, view);
        InvalidateRect(HostWindow(), nullptr, FALSE);
        LayoutViewWindow(view);
        answer = 1;
        break;
    }
    case kHeaderPressed:
        if (gestureFlags & kGesturePending) {
            if (gestureFlags & kGestureFreshSelection)
                headingClicked = orientation && !view->IsStandalone();
            else if (hotPosition)
                SelectHeaderItem(hotPosition.get());
        } else {
            dragImage.reset();
            const POINT o = GetOriginInRoot();
            if (!(gestureFlags & kGestureNoMark)) {
                const int32_t p = TwipsPerPixel();
                RECT mark = trackRect;
                OffsetRect(&mark, o.x * p, o.y * p);
                InvertEdgeBand(mark);
            }
            // The view decides where the items went: along this axis they
            // move here.
            const POINT at{int16_t(record.lParam & 0xFFFF) + o.x, int16_t(record.lParam >> 16) + o.y};
            if (!DropHeaderItems(view, this, at))
                MoveSelectedItems();
        }
        dragPosition.reset();
        break;
    case kHeaderExtend:
    case kHeaderExtendFromExtra:
        headingClicked =
            orientation && axis && axis->span.start && axis->span.end && axis->span.start->IsEqual(*axis->span.end);
        break;
    default:
        break;
    }
    endGesture();
    KillTimer(HostWindow(), kAutoScrollDelayTimer);
    KillTimer(HostWindow(), kAutoScrollRepeatTimer);
    if (!view->IsStandalone())
        mmViewWin::RefreshCommandStates();
    VItem *clicked = headingClicked && hotPosition && view->xAxis ? view->xAxis->ItemAt(hotPosition.get()) : nullptr;
    if (clicked)
        RaiseViewScriptEvent(kScriptEventHeadingClicked, clicked->GetHeading());
    return answer;
}

int32_t VHeaderPane::AutoScroll(POINT point) {
    const RECT r = PaneRectTwips(*this);
    const int32_t length = orientation ? r.right : r.bottom;
    const int32_t a = orientation ? point.x : point.y;
    const int32_t margin = kAutoScrollBand * TwipsPerPixel();
    int32_t flags = 0;
    uint32_t code = 0;
    if (a < margin && firstPosition && !firstPosition->AtStart()) {
        flags = orientation ? kScrolledLeft : kScrolledUp;
        code = kScrollLineBack;
    } else if (a > length - margin && firstPosition && axis && axis->LastPosition() &&
               !firstPosition->IsEqual(*axis->LastPosition())) {
        flags = orientation ? kScrolledRight : kScrolledDown;
        code = kScrollLineForward;
    } else {
        return 0;
    }
    const bool marked = mouseMode == kHeaderPressed && !(gestureFlags & kGestureNoMark);
    const POINT o = GetOriginInRoot();
    const int32_t p = TwipsPerPixel();
    RECT mark = trackRect;
    OffsetRect(&mark, o.x * p, o.y * p);
    if (dragImage)
        dragImage->Hide();
    if (marked)
        InvertEdgeBand(mark);
    UpdateWindow(HostWindow());
    const int part = orientation ? (view->columnHeaders[0] == this ? 0 : 1) : (view->rowHeaders[0] == this ? 2 : 3);
    mmControlWin *bar = view->scrollBars[part];
    SendMessageA(HostWindow(), orientation ? WM_HSCROLL : WM_VSCROLL, code,
                 LPARAM(bar && bar->ControlWindow() ? bar->ControlWindow().Value() : 0));
    if (marked)
        InvertEdgeBand(mark);
    if (dragImage) {
        POINT screen{};
        GetCursorPos(&screen);
        dragImage->Show(screen);
    }
    return flags;
}

void VHeaderPane::SelectHeaderItem(VPos *position) {
    if (!position || !axis || axis->Kind() == kKindRecordAxis)
        return;
    VCellCorners range;
    range.startX = ClonePosition(axis->span.start.get());
    range.startY = ClonePosition(axis->span.start.get());
    range.endX = ClonePosition(axis->span.end.get());
    range.endY = ClonePosition(axis->span.end.get());
    if (!view->HasCurrentCell()) {
        VItem *item = axis->ItemAt(position);
        if (item && item->IsActiveObject())
            view->SetActivePane(this, VRange(position, position), 0, 0);
        return;
    }
    SetExtraPosition(axis, position);
    view->SetActivePane(this, VRange(position, position), 0, 0);
    if (range.startX) {
        view->BroadcastSelectionChange(range, orientation ? 2u : 1u);
        SetSpan(&axis->span, range.startX, range.endX);
    }
}

void VHeaderPane::ApplyFastFormatToBand(int32_t control) {
    if (!axis || !hotPosition || !view->HasParts())
        return;
    VAxis *other = orientation ? view->yAxis : view->xAxis;
    VCellCorners &corners = view->selection->corners;
    // The selection as it is, given back after the paste.
    VAxisSpan keptOwn, keptOther;
    SetSpan(&keptOwn, axis->span.start.get(), axis->span.end.get());
    SetSpan(&keptOther, other->span.start.get(), other->span.end.get());
    VCellCorners kept;
    CopyCorners(&kept, corners);
    if (!control) {
        // The whole clicked column or row.
        VCellCorners band;
        // The axis answers both ends in one position of its own: copied.
        std::unique_ptr<VPos> firstCopy(ClonePosition(other->FirstPosition()));
        std::unique_ptr<VPos> lastCopy(ClonePosition(other->LastPosition()));
        const VPos *first = firstCopy.get(), *last = lastCopy.get();
        band.startX = ClonePosition(orientation ? hotPosition.get() : first);
        band.endX = ClonePosition(orientation ? hotPosition.get() : last);
        band.startY = ClonePosition(orientation ? first : hotPosition.get());
        band.endY = ClonePosition(orientation ? last : hotPosition.get());
        CopyCorners(&corners, band);
        SetSpan(&axis->span, hotPosition.get(), hotPosition.get());
        SetSpan(&other->span, first, last);
    }
    view->renderFlags |= kRenderNoUndo;
    if (GridViewServices().pasteFastFormat)
        GridViewServices().pasteFastFormat(view);
    view->renderFlags &= ~kRenderNoUndo;
    SetSpan(&axis->span, keptOwn.start.get(), keptOwn.end.get());
    SetSpan(&other->span, keptOther.start.get(), keptOther.end.get());
    CopyCorners(&corners, kept);
}

void VHeaderPane::GetDropMarkRect(POINT point, RECT *rect) {
    const int32_t p = TwipsPerPixel();
    if (axis && axis->Kind() == kKindRecordAxis) {
        *rect = PaneRectTwips(*this);
        InflateRect(rect, -p, -p);
        return;
    }
    HitTest(point, 0, 1);
    gestureFlags =
        uint16_t((hitCode & kHitAfterLastBit) ? gestureFlags | kGestureAfterLast : gestureFlags & ~kGestureAfterLast);
    const RECT whole = view->Geometry();
    *rect = RECT{0, 0, (whole.right - whole.left) * p, (whole.bottom - whole.top) * p};
    const int32_t offset = orientation ? offsetX : offsetY;
    if (orientation) {
        rect->right = hitPoint.x + p;
        rect->left = rect->right - offset;
        rect->bottom -= view->hScrollHeight * p;
    } else {
        rect->bottom = hitPoint.y + p;
        rect->top = rect->bottom - offset;
        rect->right -= view->vScrollWidth * p;
    }
}

void HighlightBand(mmViewWin *view, const RECT &rect, int32_t draw) {
    constexpr COLORREF kBandHighlight = 0x80FFFF; // light yellow
    if (!view || !draw)
        return;
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    HBRUSH brush = CreateSolidBrush(kBandHighlight);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, PATINVERT);
    SelectObject(dc, old);
    DeleteObject(brush);
    view->GiveViewDC(dc, taken);
}

void VHeaderPane::DrawDropMark(const RECT &rect) {
    if (axis && axis->Kind() == kKindRecordAxis)
        HighlightBand(view, rect, 1);
    else
        InvertEdgeBand(rect);
}

void VHeaderPane::ShowDropFeedback(POINT point, void *image, int32_t drop, int32_t inside) {
    auto *drag = static_cast<ADragImage *>(image);
    if (drop) {
        if (drag)
            drag->Hide();
        dragPosition.reset(ClonePosition(hotPosition.get()));
        mouseMode = kHeaderPressed;
        MessageRecord up{0, 0, WM_LBUTTONUP, HostWindow()};
        OnButtonUp(up);
        return;
    }
    POINT at = point;
    ScreenToClient(HostWindow(), &at);
    const POINT o = GetOriginInRoot();
    const int32_t p = TwipsPerPixel();
    at = POINT{(at.x - o.x) * p, (at.y - o.y) * p};
    RECT next{};
    bool changed = false;
    if (inside) {
        GetDropMarkRect(at, &next);
        if (IsRectEmpty(&next))
            return;
        changed = !EqualRect(&next, &trackRect);
    }
    bool hidden = false;
    if ((mouseMode & 1) && (!inside || changed)) {
        if (drag && !drag->Hidden()) {
            drag->Hide();
            hidden = true;
        }
        DrawDropMark(trackRect);
    }
    if (inside && changed) {
        trackRect = next;
        DrawDropMark(trackRect);
        mouseMode |= 1;
    } else if (!inside) {
        mouseMode &= ~1;
        trackRect = RECT{};
    }
    if (hidden)
        drag->Show(point);
}
