// Painting a crosstab header: an item's header cell with the nested cells of
// the levels inside an outer item's span, and the group lines the header
// draws across the data area.
#include <algorithm>

#include "kestrane/grid/model/crosstab_header_walk.h"
#include "kestrane/shell/appstate.h"
#include "platform/gdi/gdi.h"
#include "platform/user/sysmetrics.h"
#include "platform/user/paint.h"

using namespace crosstab_header;

namespace {

// Painting calls nest (an outer cell paints its nested cells): the depth of
// the nesting and the position a partial repaint started from.
int32_t gHeaderPaintNesting = 0;
const AGridAxisPos *gPartialRepaintRoot = nullptr;

// Raises the nesting while a PaintHeader call is active (also when a nested
// call throws); the root is forgotten when the outermost call ends.
class PaintNesting {
  public:
    explicit PaintNesting(const AGridAxisPos *position) {
        if ((position->flags & kPosPartialPaint) && gHeaderPaintNesting == 0)
            gPartialRepaintRoot = position;
        ++gHeaderPaintNesting;
    }
    ~PaintNesting() {
        if (--gHeaderPaintNesting == 0)
            gPartialRepaintRoot = nullptr;
    }
    PaintNesting(const PaintNesting &) = delete;
    PaintNesting &operator=(const PaintNesting &) = delete;
};

// The band rectangle of a cell: along the axis as given, across it from the
// given near edge over the item's extent (a row band one pixel thinner).
RECT BandRect(const RECT &given, int32_t extent, bool column, bool thinner) {
    RECT r = given;
    FarAcross(r, column) = NearAcross(r, column) + extent - (!column && thinner ? ZoomDivisor() : 0);
    return r;
}

// The clip rectangle: V moved to the origin, or V within the view's paint
// rectangle.
RECT ClipArea(CrosstabHeaderHost *pane, const RenderState &state, const RECT &v, bool atOrigin) {
    if (atOrigin)
        return RECT{0, 0, v.right - v.left, v.bottom - v.top};
    const RECT paint = DeviceToLogical(state.logicalDC, pane->PaintRect());
    RECT c{};
    if (!IntersectRect(&c, &v, &paint))
        c = RECT{};
    return c;
}

// An outer group heading stays inside the visible pane along the axis.
void ClipAlong(RECT *r, const RECT &v, bool column) {
    NearAlong(*r, column) = std::max(NearAlong(*r, column), NearAlong(v, column));
    FarAlong(*r, column) = std::min(FarAlong(*r, column), FarAlong(v, column));
}

AGridAxisItem *ItemAtCursor(AGridAxis *axis, AGridAxisPos *cursor) {
    return AGridAxis::AsAxisItem(axis->ItemAt(cursor));
}

} // namespace

int32_t AGridAxisItem::PaintHeader(HDC dc, RECT *rect, AGridAxis *axis, CrosstabHeaderHost *pane,
                                   AGridAxisPos *position) {
    if (!rect || !axis || !pane || !position)
        return 0;
    if (const RECT *overlay = pane->OverlayRect()) {
        DrawGroupLines(dc, *rect, axis, pane, position, *overlay);
        return 0;
    }
    PaintNesting nesting(position);
    AGridAxisPos clone(*position);
    clone.totalLevel = -1;
    const bool column = IsColumnBand(pane);
    const RenderState state = ReadRenderState(pane, dc);
    const RECT v = VisibleArea(pane, state);
    RECT c = v;
    if (!(position->flags & kPosPartialPaint))
        c = ClipArea(pane, state, v, state.printing || state.alternate || state.smart);

    RECT r = BandRect(*rect, GetHeaderExtent(pane), column, !state.printing);
    const RECT band = r;
    int32_t span = 0;
    bool nested = false;
    if (std::unique_ptr<AGridAxisPos> cursor = NestedCursor(*this, *axis, clone, pane)) {
        const VPos *limit = state.selectionBounded ? pane->LimitPosition() : nullptr;
        AGridAxisItem *first = ItemAtCursor(axis, cursor.get());
        RECT n = r;
        NearAcross(n, column) = FarAcross(r, column);
        FarAcross(n, column) = NearAcross(n, column) + (first ? first->GetHeaderExtent(pane) : 0);
        FarAlong(n, column) = NearAlong(n, column);
        bool hiddenBefore = false;
        while (!cursor->AtEnd() && !BeyondLimit(*cursor, limit)) {
            AGridAxisItem *item = ItemAtCursor(axis, cursor.get());
            const int32_t size = item ? item->GetDrawSize(pane) : 0;
            if (size > 0) {
                FarAlong(n, column) += size;
                item->PaintHeader(dc, &n, axis, pane, cursor.get());
                span += FarAlong(n, column) - NearAlong(n, column);
                nested = true;
                cursor->flags &= static_cast<uint16_t>(~kPosGridFirst);
                if (hiddenBefore) {
                    // Hidden values came just before: mark where they were.
                    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
                    MoveToEx(dc, n.left, n.top, nullptr);
                    LineTo(dc, column ? n.left : n.right, column ? n.bottom : n.top);
                    SelectObject(dc, old);
                }
                hiddenBefore = false;
            } else {
                hiddenBefore = true;
            }
            cursor->Next();
            NearAlong(n, column) = FarAlong(n, column);
        }
    }
    r = band;
    if (nested)
        FarAlong(r, column) = NearAlong(r, column) + span;

    GridViewHost *view = pane->View();
    if (clone.flags & kPosInvalidate) {
        if (view && axis->IsInSelection(&clone, pane->GridFlags())) {
            const int32_t pixel = ZoomDivisor();
            InflateRect(&r, 3 * pixel, 3 * pixel);
            LPtoDP(dc, reinterpret_cast<POINT *>(&r), 2);
            InvalidateRect(view->Window(), &r, FALSE);
        }
    } else {
        const bool partialMatch = (position->flags & kPosPartialPaint) && gPartialRepaintRoot &&
                                  clone.CompareLevel(*gPartialRepaintRoot, gPartialRepaintRoot->depth - 1) == 0;
        const bool overlaps = FarAlong(r, column) > NearAlong(c, column) && NearAlong(r, column) < FarAlong(c, column);
        if (view && (partialMatch || overlaps || state.alternate || state.smart)) {
            RECT cell = r;
            if (clone.depth > InnerBandNumber(*axis))
                ClipAlong(&cell, v, column);
            // The walk above may have moved this item to other values.
            if (axis->ItemAt(&clone) == this)
                VItem::PaintHeader(dc, cell, axis, view, pane->Orientation(), &clone);
        }
    }
    if (nested)
        FarAlong(*rect, column) = NearAlong(*rect, column) + span;
    return 0;
}

void AGridAxisItem::DrawGroupLines(HDC dc, const RECT &rect, AGridAxis *axis, CrosstabHeaderHost *pane,
                                   AGridAxisPos *position, const RECT &target) {
    if (!axis || !pane || !position)
        return;
    const bool column = IsColumnBand(pane);
    const RenderState state = ReadRenderState(pane, dc);
    const RECT v = VisibleArea(pane, state);
    const RECT c = ClipArea(pane, state, v, state.printing || state.alternate);
    RECT r = BandRect(rect, GetHeaderExtent(pane), column, true);
    if (position->depth > InnerBandNumber(*axis))
        ClipAlong(&r, v, column);
    DrawBoundary(dc, r, axis, pane, position, target);
    if (IsTotal() && !HasSummaryBand(*axis))
        return;
    std::unique_ptr<AGridAxisPos> cursor = NestedCursor(*this, *axis, *position, pane);
    if (!cursor)
        return;
    const VPos *limit = state.selectionBounded ? pane->LimitPosition() : nullptr;
    const LONG stop = std::min(FarAlong(r, column), FarAlong(c, column));
    const LONG clipNear = NearAlong(c, column);
    AGridAxisItem *first = ItemAtCursor(axis, cursor.get());
    RECT n = r;
    NearAcross(n, column) = FarAcross(r, column);
    FarAcross(n, column) = NearAcross(n, column) + (first ? first->GetHeaderExtent(pane) : 0);
    FarAlong(n, column) = NearAlong(n, column);
    while (!cursor->AtEnd() && !BeyondLimit(*cursor, limit)) {
        if (!state.alternate && NearAlong(n, column) >= stop)
            break;
        AGridAxisItem *item = ItemAtCursor(axis, cursor.get());
        const int32_t size = item ? item->GetDrawSize(pane) : 0;
        if (size > 0) {
            FarAlong(n, column) += size;
            if (state.alternate || FarAlong(n, column) > clipNear)
                item->DrawGroupLines(dc, n, axis, pane, cursor.get(), target);
            cursor->flags &= static_cast<uint16_t>(~kPosGridFirst);
        }
        cursor->Next();
        NearAlong(n, column) = FarAlong(n, column);
    }
}
