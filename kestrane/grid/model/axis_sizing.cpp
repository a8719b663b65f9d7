// Sizing a crosstab axis: every item learns how many values its field has
// and how wide its texts are, gets a size along the axis and a header
// extent across it, and the levels are fitted to each other (an outer item
// is as long as one full run of the level inside it). Sizes are twips; p is
// one screen pixel.
#include <algorithm>
#include <cstring>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/gdi/text.h"

namespace {

// The width of the sample text that stands for values without text.
constexpr const char *kSampleText = "BOGUS";
// Repeats of the growing fit before it gives up.
constexpr int32_t kFitRounds = 8;

int32_t TruncateToPixels(int32_t n) {
    const int32_t p = ZoomDivisor();
    return n / p * p;
}

int32_t RoundPixels(int32_t n) {
    const int32_t p = ZoomDivisor();
    return (n + p / 2) / p * p;
}

// The document's zoom divisor forced to 100 % while sizes are fitted.
class FullZoom {
  public:
    FullZoom() : doc_(Doc()) {
        if (doc_) {
            saved_ = doc_->zoomDivisor;
            doc_->zoomDivisor = kZoomHundredPercent;
        }
    }
    ~FullZoom() {
        if (doc_)
            doc_->zoomDivisor = saved_;
    }
    FullZoom(const FullZoom &) = delete;
    FullZoom &operator=(const FullZoom &) = delete;

  private:
    DocumentData *doc_;
    int32_t saved_ = 0;
};

// The sum of GetSize over the items of a level and each item's values.
int64_t LevelSum(VListAxis *level) {
    const bool noData = CrosstabNoDataState();
    int64_t sum = 0;
    for (VItem *v : level->items) {
        AGridAxisItem *item = AGridAxis::AsAxisItem(v);
        if (!item)
            continue;
        const int32_t values = noData || !item->IsFieldItem() ? 1 : std::max(item->valueCount, 1);
        for (int32_t i = 0; i < values; ++i) {
            item->SetValueIndex(i);
            sum += item->GetSize();
        }
    }
    return sum;
}

} // namespace

void AGridAxisItem::Measure(AGridAxis *axis, const void *source, int32_t index, int32_t levelNumber, bool columnAxis,
                            bool measure) {
    valueSource = source;
    sourceFieldIndex = static_cast<int16_t>(index);
    const bool noData = CrosstabNoDataState();
    int32_t path[kValuePathEntries] = {};
    valueCount = noData || !IsFieldItem() ? 1 : std::max(CrosstabValueCount(source, index, path, 1), 0);
    if (!measure || !axis)
        return;
    HDC dc = AppState().measuringDC;
    int32_t widest = 0;
    bool someText = false;
    if ((noData && IsFieldItem()) || IsSummary()) {
        JoinFieldDescription d{};
        AJoin *join = CurrentJoin();
        if (join && JoinDescribeField(join, GetFieldId(-1), &d) == 1) {
            d.name[sizeof d.name - 1] = '\0';
            widest = GridTextWidth(dc, d.name);
        }
    } else {
        const VCellFormat *format = GetHeaderFormat();
        const int32_t option = format ? format->option : 0;
        char *text = ValueTextBuffer();
        for (int32_t v = 0; v < valueCount; ++v) {
            const char *measured = kSampleText;
            if (IsFieldItem()) {
                if (index >= 0 && index < kValuePathEntries)
                    path[index] = v;
                CrosstabValueText(text, kValueTextSize, source, index, path, option, 1);
                someText = someText || text[0] != '\0';
                measured = text;
            }
            widest = std::max(widest, GridTextWidth(dc, measured));
        }
    }
    const int32_t p = ZoomDivisor();
    const bool rowTotal = IsTotal() && !columnAxis;
    if (rowTotal) {
        // The total cell covers the bands inside it.
        int32_t extent = 0;
        for (int32_t l = 1; l <= levelNumber; ++l)
            extent += axis->LevelSize(l);
        headerExtent = static_cast<int16_t>(extent);
        flags |= kItemMeasured;
    }
    if (!someText)
        widest = std::max(widest, GridTextWidth(dc, kSampleText));
    widest += kHeadingPadPixels * p;
    widestValue = widest;
    const TEXTMETRICA &tm = ReferenceFontMetrics();
    const int32_t h = TruncateToPixels(tm.tmHeight + tm.tmExternalLeading + 5 * p / 2);
    if (axis->axisFlags & kAxisLevelsChanged)
        size = rowTotal || !columnAxis ? h : RoundPixels(widest);
    if (!rowTotal && (!(flags & kItemMeasured) || (axis->axisFlags & kAxisLevelsChanged)))
        headerExtent = static_cast<int16_t>(columnAxis ? h : TruncateToPixels(widest + 13 * p / 2));
}

int32_t AGridAxis::MeasureItems(const FieldID *breakFields, int32_t breakCount, const void *source, bool measure,
                                bool columnAxis, uint32_t measureFlags) {
    if (measure)
        SelectDrawStyle(headerFormat.style, kSelectFont);
    double product = 1;
    int32_t fieldItems = 0;
    bool sameTable = true;
    int32_t u = -1;
    const DocumentData *doc = Doc();
    auto *set = doc ? static_cast<AFoundSet *>(doc->foundSet) : nullptr;
    for (int32_t l = levelCount - 1; l >= 0; --l)
        for (VItem *v : levels[l]->items) {
            AGridAxisItem *item = AsAxisItem(v);
            if (!item)
                continue;
            const bool field = item->IsFieldItem();
            if (field && u == -1) {
                u = 0;
                for (int32_t i = 0; breakFields && i < breakCount; ++i)
                    if (breakFields[i] == item->fieldId) {
                        u = i;
                        break;
                    }
            }
            item->Measure(this, source, field ? u : 0, l + 1, columnAxis, measure);
            if (field) {
                product *= item->valueCount;
                ++fieldItems;
                if (set && FieldTable(item->fieldId) != set->mainTable)
                    sameTable = false;
                ++u;
            }
        }
    if ((measureFlags & kMeasureRecordBound) && sameTable && fieldItems > 1 && set) {
        int32_t count = -1;
        if (measureFlags & kMeasureTableRecords)
            GetTableRecordCount(set, &count, 0);
        else
            GetFoundSetCount(set, &count, 0);
        if (count != -1)
            product = count;
    }
    if (product > kCrosstabCellLimit)
        return 0;
    if (measure)
        RecomputeSizes(0, axisFlags & kAxisLevelsChanged);
    return 1;
}

int32_t AGridAxis::ScaleLevelSizes(int32_t level, int32_t total, bool) {
    if (level < 0 || level >= levelCount)
        return 0;
    const int64_t sum = LevelSum(levels[level].get());
    if (sum == 0 || (total - sum <= 1 && sum - total <= 1))
        return 0;
    for (VItem *v : levels[level]->items) {
        AGridAxisItem *item = AsAxisItem(v);
        if (!item)
            continue;
        item->size = static_cast<int32_t>(int64_t(total) * item->size / sum);
        for (auto &entry : item->attributes)
            if (entry.second && entry.second->size != -1)
                entry.second->size = static_cast<int32_t>(int64_t(total) * entry.second->size / sum);
    }
    return 1;
}

void AGridAxis::RecomputeSizes(int32_t start, bool grow) {
    FullZoom zoom;
    // Sizes are asked of the items themselves, not of a value a position
    // once handed out.
    for (int32_t l = 0; l < levelCount; ++l)
        for (VItem *v : levels[l]->items)
            if (AGridAxisItem *item = AsAxisItem(v))
                item->positionLink = nullptr;
    int64_t summarySize = 0;
    if (hasSummaryLevel)
        for (VItem *v : levels[0]->items)
            if (AGridAxisItem *item = AsAxisItem(v); item && item->IsSummary())
                summarySize += item->GetSize();
    for (int32_t round = 0; round < kFitRounds; ++round) {
        bool changed = false;
        if (grow)
            for (int32_t l = 0; l < levelCount; ++l)
                for (VItem *v : levels[l]->items)
                    if (AGridAxisItem *item = AsAxisItem(v)) {
                        item->flags &= static_cast<uint16_t>(~kItemResized);
                        for (auto &entry : item->attributes)
                            if (entry.second)
                                entry.second->size = -1;
                    }
        for (int32_t l = grow || start == 0 ? 0 : start - 1; l <= levelCount - 2; ++l) {
            const int64_t run = LevelSum(levels[l].get());
            if (hasSummaryLevel && l == 0)
                summarySize = run;
            const bool summaryBand = hasSummaryLevel && (axisFlags & kAxisSummaryBand);
            for (VItem *v : levels[l + 1]->items) {
                AGridAxisItem *item = AsAxisItem(v);
                if (!item)
                    continue;
                if (item->IsFieldItem()) {
                    if (!grow) {
                        item->size = static_cast<int32_t>(run);
                    } else if (item->size < run) {
                        item->size = static_cast<int32_t>(run);
                        changed = true;
                    }
                } else if (item->IsPureTotal() && summaryBand && item->size != summarySize) {
                    item->size = static_cast<int32_t>(summarySize);
                    changed = true;
                }
            }
        }
        for (int32_t l = grow ? levelCount - 1 : start - 1; l >= 1; --l)
            for (VItem *v : levels[l]->items)
                if (AGridAxisItem *item = AsAxisItem(v); item && item->IsFieldItem())
                    changed = ScaleLevelSizes(l - 1, item->size, grow) || changed;
        if (!grow || !changed)
            break;
    }
    axisFlags &= static_cast<uint16_t>(~kAxisLevelsChanged);
}

void AGridAxis::Layout(VPos *vp, int32_t newSize, GridViewHost *view) {
    auto *p = vp && vp->AcceptsKind(kKindGridAxis) ? static_cast<AGridAxisPos *>(vp) : nullptr;
    if (!p || p->axis != this)
        return;
    const int32_t size = std::max(newSize, 2 * ZoomDivisor());
    VAxis::Layout(p, size, view);
    int32_t from = p->depth > 0 ? p->depth - 1 : ItemLevelOf(*p);
    if (hasSummaryLevel && from >= 0)
        if (AGridAxisItem *at = p->EntryItem(from); at && at->IsTotal())
            from = 1;
    for (int32_t l = from; l >= 1; --l)
        for (VItem *v : levels[l]->items)
            if (AGridAxisItem *item = AsAxisItem(v); item && item->IsFieldItem())
                ScaleLevelSizes(l - 1, item->size, false);
    RecomputeSizes(1, false);
    for (VItem *v : levels[0]->items)
        if (v)
            v->flags |= kItemResized;
}

void AGridAxis::ResizeAtPosition(VPos *vp, int32_t newExtent) {
    auto *p = vp && vp->AcceptsKind(kKindGridAxis) ? static_cast<AGridAxisPos *>(vp) : nullptr;
    if (!p || p->axis != this)
        return;
    AGridAxisItem *at = AsAxisItem(ItemAt(p));
    if (!at)
        return;
    int32_t d = newExtent - at->GetHeaderExtent();
    int32_t level = p->depth > 0 ? p->depth - 1 : ItemLevelOf(*p);
    if (at->IsTotal())
        level = hasSummaryLevel ? 1 : 0;
    if (level < 0 || level >= levelCount)
        return;
    // No item of the band may end below 1.
    for (VItem *v : levels[level]->items)
        if (v && v->headerExtent + d < 1)
            d = 1 - v->headerExtent;
    auto change = [d](VItem *v) {
        v->SetHeaderExtent(static_cast<int16_t>(v->headerExtent + d));
        v->flags |= kItemMeasured;
    };
    for (VItem *v : levels[level]->items)
        if (v)
            change(v);
    // The totals of the levels outside cover the changed band.
    for (int32_t l = level + 1; l < levelCount; ++l)
        for (VItem *v : levels[l]->items)
            if (AGridAxisItem *item = AsAxisItem(v); item && item->IsTotal())
                change(item);
}
