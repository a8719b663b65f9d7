// Crosstab header bands: where a dragged field would go (the drop mark),
// fields dropped as items or new levels, a new total item, and the end of a
// label's editing.
#include <algorithm>
#include <memory>
#include <vector>

#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/panes/crosstab_header.h"
#include "kestrane/grid/view/view_window.h"
#include "platform/user/user.h"

namespace {

// Pixels the mark of a drop onto the innermost band's near half moves in.
constexpr int32_t kInnerMarkShift = 3;

// The items of a list of dropped items: a crosstab list's levels, the
// innermost first, or the items along any other list.
std::vector<VItem *> ListedItems(VAxis *list) {
    std::vector<VItem *> out;
    if (list->Kind() == kKindGridAxis) {
        auto *levels = static_cast<AGridAxis *>(list);
        for (int32_t level = 0; level < levels->LevelCount(); ++level)
            for (VItem *item : levels->Level(level)->items)
                out.push_back(item);
        return out;
    }
    std::unique_ptr<VPos> walk(ClonePosition(list->FirstPosition()));
    for (; walk && !walk->AtEnd(); walk->Next())
        out.push_back(list->ItemAt(walk.get()));
    return out;
}

} // namespace

void VCrosstabHeaderPane::GetDropMarkRect(POINT point, RECT *rect) {
    *rect = RECT{};
    AGridAxis *a = GridAxis();
    if (!a || LevelCount() >= (orientation ? kMaxColumnLevels : kMaxRowLevels))
        return;
    // No mark while a band of several items or a refused drag is dragged,
    // nor for a total dragged with the mouse (totals stay where they are).
    if (view && (view->dragState & (kDragSeveralItems | kDragRefused)))
        return;
    if (const AGridAxisItem *dragged = view && view->dragSource ? AGridAxis::AsAxisItem(view->dragItem) : nullptr;
        dragged && dragged->IsPureTotal())
        return;
    const int32_t p = TwipsPerPixel();
    const int32_t code = HitTest(point, 0, 1);
    keptDropCode = uint16_t(code);
    if (!code) {
        if (a->IsLevelEmpty(0)) {
            *rect = PaneRectTwips(*this);
            InflateRect(rect, -p, -p);
        }
        keptDropCode = 0;
        return;
    }
    const std::unique_ptr<VPos> at(ClonePosition(hotPosition.get()));
    VAxisSpan hit;
    SetSpan(&hit, at.get(), at.get());
    RECT band{};
    GetRangeExtent(HDC(), hit, &band);
    // Across the band: a line at the band's far edge, or the band itself
    // for a drop into its near part.
    if (!(code & kHitOuterThird))
        BandNear(band, !orientation) = BandFar(band, !orientation);
    BandNear(band, orientation) = 0;
    BandFar(band, orientation) = LengthTwips();
    if ((code & kHitOuterThird) && at && at->GetLevel() == LevelCount()) {
        BandNear(band, !orientation) += kInnerMarkShift * p;
        BandFar(band, !orientation) += kInnerMarkShift * p;
    }
    *rect = band;
    keptDropCode = 0;
}

void VCrosstabHeaderPane::DrawDropMark(const RECT &rect) {
    const int32_t p = TwipsPerPixel();
    const POINT o = GetOriginInRoot();
    RECT r = rect;
    OffsetRect(&r, o.x * p, o.y * p);
    if (!axis || axis->IsLevelEmpty(0))
        HighlightBand(view, r, 1);
    else
        InvertEdgeBandOf(r, !orientation);
}

int32_t VCrosstabHeaderPane::InsertItemsAt(POINT point, VAxis *items, VHeaderPane *source, int32_t copy) {
    AGridAxis *a = GridAxis();
    if (!a)
        return 0;
    const int32_t p = TwipsPerPixel();
    const POINT o = GetOriginInRoot();
    const POINT at{(point.x - o.x) * p, (point.y - o.y) * p};
    int32_t code = HitTest(at, 1, 0);
    if (!code && !copy && !a->IsLevelEmpty(0))
        return 0;
    const bool ownItems = source == this;
    const int32_t fromDepth = ownItems && axis->span.start ? axis->span.start->GetLevel() : -1;
    const bool summaryItems = a->hasSummaryLevel && fromDepth == 1;
    if (ownItems && code && hotPosition && fromDepth >= 0) {
        const int32_t to = hotPosition->GetLevel();
        const bool nearHalf = code & kHitOuterThird;
        if (to == fromDepth || (to == fromDepth + 1 && nearHalf) || (to == fromDepth - 1 && !nearHalf && !summaryItems))
            return 0;
    }
    std::unique_ptr<VAxis> taken;
    if (!items && source) {
        taken.reset(source->TakeSelectedItems());
        items = taken.get();
    }
    if (!items)
        return 0;
    // The new items, made from the dropped columns.
    std::vector<std::unique_ptr<AGridAxisItem>> made;
    for (VItem *item : ListedItems(items))
        if (auto *column = dynamic_cast<VColumn *>(item)) {
            const auto *from = AGridAxis::AsAxisItem(column);
            uint16_t role = copy ? uint16_t(kAxisItemSummary) : uint16_t(0);
            if (from && from->IsSummary())
                role = kAxisItemSummary;
            made.push_back(std::make_unique<AGridAxisItem>(*column, role, a->defaultSummaryKind));
        }
    if (made.empty())
        return 0;
    if (!copy) {
        // The axis's own test of its fields, over the new items.
        AGridAxis probe;
        for (const auto &item : made)
            probe.AppendOutermost(item->Clone());
        for (int32_t level = 0; level < probe.LevelCount(); ++level)
            if (!probe.CheckFieldsUsable(level, 1))
                return 0;
    }
    if (!copy && !(ownItems && summaryItems) && source) {
        const int32_t levels = a->LevelCount();
        source->RemoveSelectedItems(0);
        // Levels gone from this axis moved the drop place: it is found
        // again.
        if (ownItems && a->LevelCount() != levels)
            code = HitTest(at, 1, 0);
    }
    for (auto &item : made) {
        AGridAxisItem *next = item.release();
        if (a->IsLevelEmpty(0) || !hotPosition || !code) {
            a->InsertInnermost(next);
            continue;
        }
        if (code & kHitOuterThird)
            a->InsertBefore(hotPosition.get(), next);
        else
            a->InsertAfter(hotPosition.get(), next);
        hotPosition->flags &= uint16_t(~kPosNewLevel);
    }
    for (VHeaderPane *h : {static_cast<VHeaderPane *>(this), Partner()})
        if (h && h->axis == axis)
            h->SetAllPositions(axis->FirstPosition());
    axis->span.start.reset();
    axis->span.end.reset();
    ComputePage();
    InvalidateRect(HostWindow(), nullptr, TRUE);
    return 1;
}

int32_t VCrosstabHeaderPane::InsertItems(VAxis *) {
    AGridAxis *a = GridAxis();
    if (!a || !hotPosition)
        return 0;
    const int32_t depth = hotPosition->GetLevel();
    const bool summary = a->hasSummaryLevel && depth <= 1;
    AGridAxisItem *item = nullptr;
    if (summary) {
        VColumn column(kNoFieldId, "", kTotalItemSize);
        item = new AGridAxisItem(column, kAxisItemSummary, a->defaultSummaryKind);
    } else {
        item = a->MakeTotalItem(nullptr);
    }
    // Across: what the header leaves below the hit band's start.
    const std::unique_ptr<VPos> at(hotPosition->Clone());
    const uint16_t storedCode = hitCode;
    VAxisSpan hit;
    SetSpan(&hit, at.get(), at.get());
    RECT band{};
    GetRangeExtent(HDC(), hit, &band);
    int32_t extent = a->HeaderSize() - (orientation ? band.top : band.left);
    if (!summary && a->hasSummaryLevel && (a->axisFlags & kAxisSummaryBand))
        if (AGridAxisItem *first = AGridAxis::AsAxisItem(a->Level(0)->FirstItem()))
            extent -= first->GetHeaderExtent();
    item->SetHeaderExtent(int16_t(std::max(extent, 0)));
    item->flags |= kItemMeasured;
    AGridAxisItem *field = nullptr;
    for (int32_t level = std::max(depth - 1, 0); level < LevelCount() && !field; ++level)
        field = a->FirstFieldItem(level);
    item->size = field ? field->size : kTotalItemSize;
    if ((storedCode & kHitBandStartBit) && firstPosition) {
        AGridAxisPos *first = AsGridAxisPos(firstPosition.get());
        AGridAxisPos *hot = AsGridAxisPos(at.get());
        const bool before = first && hot && hot->Compare(*first) <= 0;
        VPos *placed = before ? a->InsertBefore(firstPosition.get(), item) : a->InsertAfter(firstPosition.get(), item);
        if (placed && before)
            firstPosition.reset(placed->Clone());
    } else {
        a->InsertAfter(at.get(), item);
    }
    if (!summary)
        a->RecomputeSizes(0, false);
    LayoutViewWindow(view);
    InvalidateRect(HostWindow(), nullptr, TRUE);
    return 1;
}

int32_t VCrosstabHeaderPane::EndCellEdit(int32_t cancel) {
    VItem *edited = axis && axis->extraPosition ? axis->ItemAt(axis->extraPosition.get()) : nullptr;
    const bool resized = edited && (edited->flags & kItemResized);
    const int32_t answer = VHeaderPane::EndCellEdit(cancel);
    if (!answer)
        return 0;
    InvalidateRect(HostWindow(), nullptr, FALSE);
    if (resized && GridAxis())
        GridAxis()->RecomputeSizes(0, false);
    return answer;
}
