// Crosstab header bands: the band rectangle of a selection (along the
// axis over its cells, across it the band of its level), the selection
// highlight repeated once for every group the band shows, and hit-testing
// over the nested cells with the cursors of the hits.
#include <algorithm>
#include <memory>

#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/crosstab_header.h"
#include "kestrane/grid/view/view_window.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

bool SameBandSpan(const VAxisSpan &a, VPos *start, VPos *end) {
    const auto same = [](VPos *x, VPos *y) {
        AGridAxisPos *g = AsGridAxisPos(x), *h = AsGridAxisPos(y);
        if (!g || !h)
            return x == y;
        return g->GetLevel() == h->GetLevel() && g->Compare(*h) == 0;
    };
    return same(a.start.get(), start) && same(a.end.get(), end);
}

} // namespace

int32_t VCrosstabHeaderPane::GetRangeExtent(HDC dc, const VAxisSpan &span, RECT *rect) {
    VHeaderPane::GetRangeExtent(dc, span, rect);
    AGridAxis *a = GridAxis();
    if (!a || !span.start)
        return 0;
    hotPosition.reset(span.start->Clone());
    hitItem = a->ItemAt(hotPosition.get());
    const int32_t depth = span.start->GetLevel() > 0 ? span.start->GetLevel() : span.end ? span.end->GetLevel() : 0;
    int32_t from = 0, to = a->HeaderSize();
    if (depth > 0) {
        // The outer levels' bands lie before this one across the header.
        for (int32_t level = depth; level < LevelCount(); ++level)
            if (AGridAxisItem *item = a->FirstFieldItem(level))
                from += item->GetHeaderExtent();
        to = from + (hitItem ? hitItem->GetHeaderExtent() : 0);
    }
    if (orientation) {
        rect->top = from;
        rect->bottom = to;
    } else {
        rect->left = from;
        rect->right = to;
    }
    return rect->right > rect->left && rect->bottom > rect->top ? 1 : 0;
}

void VCrosstabHeaderPane::DrawSelection(HDC dc) {
    const RECT &g = Geometry();
    if (g.right <= g.left || g.bottom <= g.top || !axis || !axis->span.start || active)
        return;
    const int32_t depth = axis->span.start->GetLevel();
    if (!SelectionRepeats(depth)) {
        InvertSpan(dc, axis->span);
        return;
    }
    if (!lastShown && !pageEnd)
        ComputePage();
    VAxisSpan band;
    SetSpan(&band, axis->span.start.get(), axis->span.end.get());
    AlignToFirstGroup(band.start.get(), depth);
    AlignToFirstGroup(band.end.get(), depth);
    while (!GroupWalkDone(band.start.get(), false)) {
        InvertSpan(dc, band);
        StepGroup(band.start.get(), depth);
        StepGroup(band.end.get(), depth);
    }
}

void VCrosstabHeaderPane::OnSelectionChanged(const VCellCorners *range, int32_t flag) {
    const RECT &g = Geometry();
    if (g.right <= g.left || g.bottom <= g.top || !axis)
        return;
    VPos *start = flag && range ? (orientation ? range->startX : range->startY) : nullptr;
    VPos *end = flag && range ? (orientation ? range->endX : range->endY) : nullptr;
    const int32_t n = LevelCount();
    const int32_t was = axis->span.start ? axis->span.start->GetLevel() : 0;
    const int32_t next = start ? start->GetLevel() : 0;
    const bool repeating = GridAxis() && !SelectsAllLevels(view) && ((was && was != n) || (next && next != n));
    if (!repeating) {
        VHeaderPane::OnSelectionChanged(range, flag);
        return;
    }
    bool taken = false;
    HDC dc = view->TakeViewDC(&taken);
    bool oldShown = axis->span.start != nullptr;
    if (was != next && oldShown) {
        DrawSelection(dc);
        oldShown = false;
    }
    if (!start || (oldShown && SameBandSpan(axis->span, start, end))) {
        view->GiveViewDC(dc, taken);
        return;
    }
    // A new selection of cells or of the outermost level stands once, where
    // it is.
    if (!SelectionRepeats(next)) {
        VAxisSpan once;
        SetSpan(&once, start, end);
        InvertSpan(dc, once);
        view->GiveViewDC(dc, taken);
        return;
    }
    if (!lastShown && !pageEnd)
        ComputePage();
    VAxisSpan old, fresh;
    if (oldShown)
        SetSpan(&old, axis->span.start.get(), axis->span.end.get());
    SetSpan(&fresh, start, end);
    AlignToFirstGroup(old.start.get(), was);
    AlignToFirstGroup(old.end.get(), was);
    AlignToFirstGroup(fresh.start.get(), next);
    AlignToFirstGroup(fresh.end.get(), next);
    const RECT pane = GetRectInRoot();
    while (!GroupWalkDone(fresh.start.get(), false)) {
        RECT o{}, f{};
        const bool hasOld = oldShown && !old.start->AtEnd() && GetRangeExtent(dc, old, &o);
        const bool hasNew = GetRangeExtent(dc, fresh, &f);
        MoveAndGrow(&o);
        MoveAndGrow(&f);
        InvertDifference(dc, pane, hasOld ? &o : nullptr, hasNew ? &f : nullptr,
                         [this, dc](const RECT &r) { InvertBandRect(dc, r); });
        StepGroup(old.start.get(), was);
        StepGroup(old.end.get(), was);
        StepGroup(fresh.start.get(), next);
        StepGroup(fresh.end.get(), next);
    }
    view->GiveViewDC(dc, taken);
}

int32_t VCrosstabHeaderPane::HitTest(POINT point, int32_t insertMode, int32_t strict) {
    hitCode = 0;
    hitItem = nullptr;
    hitPoint = point;
    AGridAxis *a = GridAxis();
    if (!a || !firstPosition)
        return 0;
    const int32_t p = TwipsPerPixel();
    const int32_t n = LevelCount();
    hotPosition.reset(firstPosition->Clone());
    hotPosition->SetLevel(n);
    RECT band = PaneRectTwips(*this);
    if (orientation)
        band.top += p;
    else
        band.left += p;
    const int32_t length = orientation ? band.right : band.bottom;
    POINT at = point;
    // An insertion addresses the cells: the point goes to the far side of
    // the levels' bands.
    if (insertMode) {
        int32_t across = p;
        for (int32_t level = 0; level < n; ++level)
            if (AGridAxisItem *item = a->FirstFieldItem(level) ? a->FirstFieldItem(level)
                                                               : AGridAxis::AsAxisItem(a->Level(level)->FirstItem()))
                across += item->GetHeaderExtent();
        BandAcross(at, orientation) = across;
    }
    std::unique_ptr<VPos> walk(hotPosition->Clone());
    int32_t code = 0, near = 0;
    const int32_t reach = length + kBoundaryBand * p;
    while (!walk->AtEnd() && near <= reach) {
        const int32_t size = GroupLength(walk.get());
        auto *item = size > 0 ? AGridAxis::AsAxisItem(a->ItemAt(walk.get())) : nullptr;
        if (item) {
            const POINT origin = orientation ? POINT{near, band.top} : POINT{band.left, near};
            code = item->HitTest(this, origin, at, insertMode ? kAxisHitInsertMode : 0);
            if (code)
                break;
        }
        near += size;
        walk->Next();
    }
    if (insertMode && code && hotPosition->GetLevel() != n && axis->span.start) {
        // Over the band's own selection the drop goes to its nearer end.
        AGridAxisPos *hot = AsGridAxisPos(hotPosition.get());
        AGridAxisPos *first = AsGridAxisPos(axis->span.start.get());
        VPos *last = axis->span.end ? axis->span.end.get() : axis->span.start.get();
        const bool before = hot && first && hot->Compare(*first) < 0;
        hotPosition.reset((before ? last : first)->Clone());
        hitItem = axis->ItemAt(hotPosition.get());
    } else if ((code & kHitBoundary) && !(code & kHitOuterThird) && BandAlong(point, orientation) < kBoundaryBand * p &&
               !strict) {
        // A press at the band's very start resizes nothing.
        code = 0;
    }
    if ((code & kHitBoundary) && !view->IsStandalone() && !GridDataReady())
        code = (code & ~kHitBoundary) | kHitInside;
    if (keptDropCode & kHitOuterThird)
        code &= ~kHitBoundary;
    if (!code && !a->IsLevelEmpty(0) && strict && BandAcross(point, orientation) > p) {
        POINT inside = point;
        BandAcross(inside, orientation) = p;
        return HitTest(inside, 0, strict);
    }
    hitCode = uint16_t(code);
    return code;
}

void VCrosstabHeaderPane::GetCursorForHit(int32_t hit, uint32_t *cursor, uint32_t *prompt) {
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
    if (hit & kHitBoundary) {
        const bool across = hit & kHitAcross;
        if (hit & kHitOuterThird)
            *cursor = kCursorOuterBoundary;
        else
            *cursor = (orientation && !across) || (!orientation && across) ? kCursorColumnBoundary : kCursorRowBoundary;
        return;
    }
    if (!(hit & kHitInside))
        return;
    if (!axis) {
        *cursor = kCursorArrow;
        return;
    }
    const VAxisSpan &s = axis->span;
    AGridAxisPos *hot = AsGridAxisPos(hotPosition.get());
    AGridAxisPos *first = AsGridAxisPos(s.start.get());
    AGridAxisPos *last = AsGridAxisPos(s.end ? s.end.get() : s.start.get());
    bool over = hot && first && last && hot->Compare(*first) >= 0 && hot->Compare(*last) <= 0;
    if (over && SelectsAllLevels(view) && hot->GetLevel() != LevelCount())
        over = false;
    *cursor = over ? kCursorDrag : kCursorArrow;
}
