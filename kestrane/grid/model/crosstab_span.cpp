// Sizes of crosstab header cells: the length of a cell along the axis (a
// spanning item covers the cells of the levels inside it), the thickness of
// its band, the sum of a span, and the header format a cell is painted with.
#include "kestrane/grid/model/crosstab_header_walk.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"

using namespace crosstab_header;

namespace {

constexpr int32_t kUnboundedSpan = 0x7FFFFFFF;
constexpr int32_t kFullZoom = 16;
constexpr uint16_t kVerticalAlignment = kAlignMiddle | kAlignBottom;

// A size at 100 % scaled to the current document's zoom.
int32_t ScaleToDocumentZoom(int32_t size) {
    const DocumentData *doc = Doc();
    const int32_t divisor = doc ? doc->zoomDivisor : kFullZoom;
    if (divisor <= 0 || divisor == kFullZoom)
        return size;
    return (size * kFullZoom + divisor / 2) / divisor;
}

} // namespace

int32_t AGridAxisItem::GetDrawSize(CrosstabHeaderHost *pane) {
    int32_t limit = kValueSizeCap;
    int32_t size = -1;
    if (currentValueSize != -1) {
        size = currentValueSize;
    } else if (const AGridValueAttr *attr = CurrentAttr(); attr && attr->size != -1) {
        size = ValueDisplaySize(attr->size);
    }
    AGridAxisPos *link = Link();
    if (size == -1 && (!pane || !link || link->depth == 1))
        size = GetDrawSize();
    if (size == -1) {
        // Counting walks other positions over the item: it stays linked.
        LinkRestore restore(this);
        GridViewHost *view = pane->View();
        const bool copy = view && (view->RenderFlags() & kRenderCopy);
        const RECT r = DeviceToLogical(copy ? AppState().alternateDC : AppState().viewDC, pane->PaneRect());
        const bool column = IsColumnBand(pane);
        limit = copy ? kUnboundedSpan : FarAlong(r, column) - NearAlong(r, column);
        const int32_t depth = link->depth;
        // Whether the item's cell holds the first (last) visible position.
        const bool first = SameAtDepth(*link, pane->FirstVisible(), depth);
        const bool last = !copy && SameAtDepth(*link, pane->LastVisible(), depth);
        AGridAxis *axis = link->GridAxis();
        if (first && last)
            return limit;
        if (first)
            return static_cast<AGridAxisPos *>(pane->FirstVisible())->CountSpan(depth, 1, limit);
        if (last)
            return static_cast<AGridAxisPos *>(pane->LastVisible())->CountSpan(depth, 0, limit);
        if (!IsTotal() || !axis || axis->hasSummaryLevel)
            return link->CountSpan(depth, 3, limit);
        size = GetDrawSize();
    }
    size = ScaleToDocumentZoom(size);
    return size < limit ? size : limit;
}

int32_t AGridAxisItem::GetHeaderExtent(CrosstabHeaderHost *pane) {
    AGridAxisPos *link = Link();
    VAxis *paneAxis = pane ? pane->Axis() : nullptr;
    if (!IsTotal() || !link || !paneAxis || paneAxis->Kind() != kKindGridAxis)
        return GetHeaderExtent();
    auto *axis = static_cast<AGridAxis *>(paneAxis);
    int32_t sum = 0;
    for (int32_t level = HasSummaryBand(*axis) ? 2 : 1; level <= link->depth; ++level)
        sum += axis->LevelSize(level);
    return sum;
}

VCellFormat *AGridAxisItem::GetEffectiveHeaderFormat(VAxis *axis, VPos *position) {
    VCellFormat *format = currentHeaderFormat ? currentHeaderFormat : GetHeaderFormat();
    if (!format && axis)
        format = &axis->headerFormat;
    if (!format)
        return nullptr;
    int32_t inner = 1;
    if (axis && axis->Kind() == kKindGridAxis)
        inner = InnerBandNumber(*static_cast<AGridAxis *>(axis));
    const int32_t depth = position ? position->GetLevel() : 0;
    uint16_t &fontFlags = format->style.font.fontFlags;
    fontFlags =
        static_cast<uint16_t>((fontFlags & ~kVerticalAlignment) | (inner < depth ? kAlignMiddle : kAlignBottom));
    return format;
}

int32_t AGridAxisPos::CountSpan(int32_t depth, int32_t mode, int32_t limit) const {
    AGridAxis *a = GridAxis();
    if (!a)
        return 0;
    auto sizeAt = [a](AGridAxisPos &at) {
        AGridAxisItem *item = AGridAxis::AsAxisItem(a->ItemAt(&at));
        return item ? item->GetDrawSize(nullptr) : 0;
    };
    if (depth < 2) {
        AGridAxisPos here(*this);
        return sizeAt(here);
    }
    const int32_t n = depth - 1;
    AGridAxisPos walk(*this);
    if (mode == 0 || (mode & 0x02))
        for (int32_t l = 0; l < n; ++l)
            walk.ResetEntry(l);
    walk.depth = 0;
    walk.FindTotalLevel();
    int32_t sum = 0;
    if (mode != 0) {
        while (!walk.AtEnd() && walk.CompareLevel(*this, n) == 0 && sum <= limit) {
            sum += sizeAt(walk);
            walk.Next();
        }
    } else {
        AGridAxisPos own(*this);
        own.depth = 0;
        while (!walk.AtEnd() && sum <= limit) {
            sum += sizeAt(walk);
            if (walk.Compare(own) >= 0)
                break;
            walk.Next();
        }
    }
    return sum < limit ? sum : limit;
}
