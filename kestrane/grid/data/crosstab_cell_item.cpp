#include "kestrane/grid/data/crosstab_cell_item.h"

#include <cstring>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/grid/data/crosstab_range.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"

namespace {

constexpr uint16_t kFormatExplicitAlign = 0x0010;
constexpr uint16_t kAlignCentreOnly = 0x0020;
constexpr uint16_t kAlignRightBit = 0x0040;

AGridAxisPos *PositionOf(VItem *item) {
    AGridAxisItem *axisItem = AGridAxis::AsAxisItem(item);
    return axisItem ? axisItem->Link() : nullptr;
}

int32_t TotalLevelOf(VItem *item) {
    AGridAxisPos *p = PositionOf(item);
    return p ? p->totalLevel : -1;
}

// A work copy of the range's record block (null without one).
AJoinRecord *WorkCopy(const AJoinRecord *block) {
    if (!block)
        return nullptr;
    AJoinRecord *copy = AllocJoinRecord(block->join, block->kind);
    if (copy && copy->size == block->size)
        std::memcpy(static_cast<void *>(copy), block, block->size);
    return copy;
}

} // namespace

uint32_t ACrosstabCellItem::SummaryBinding(const ACrosstabRange *owner, VItem *itemA, VItem *itemB) {
    if (!owner || !owner->matrix)
        return 0;
    const int32_t r = TotalLevelOf(itemA) + 1, c = TotalLevelOf(itemB) + 1;
    if (r < 0 || r >= kSummaryMatrixSide || c < 0 || c >= kSummaryMatrixSide)
        return 0;
    const size_t at = static_cast<size_t>(r * kSummaryMatrixSide + c);
    if (at >= owner->matrix->size() || !(*owner->matrix)[at])
        return 0;
    return (*owner->matrix)[at]->binding;
}

void ACrosstabCellItem::FormatSummary(AGridAxisItem *summary, int32_t kind, int32_t option, VItem *itemA,
                                      VItem *itemB) {
    int32_t scratchPath[kValuePathEntries];
    int32_t *path = range ? range->valuePath : scratchPath;
    BuildValuePath(PositionOf(itemA), PositionOf(itemB), path);
    AJoinRecord *record = range ? range->sourceRecord : nullptr;
    AJoinRecord *work = record || !range ? nullptr : WorkCopy(range->recordBlock);
    EnsureCellTextBuffer(kSummaryTextSize);
    CrosstabSummaryText(CellTextBuffer(), kSummaryTextSize, summary->GetFieldId(kind), option, record ? record : work,
                        SummaryBinding(range, itemA, itemB), path);
    FreeIfSet(work);
}

int32_t ACrosstabCellItem::GetCellText(VItem *itemA, VItem *itemB, const VCellFormat *format) {
    SetCellTextBuffer("");
    SetCurrentTextBlock(nullptr);
    AGridAxisItem *a = AGridAxis::AsAxisItem(itemA);
    AGridAxisItem *b = AGridAxis::AsAxisItem(itemB);
    AGridAxisItem *summary = a && a->IsSummary() ? a : b;
    AGridAxisItem *other = summary == a ? b : a;
    if (!summary)
        return 1;
    int32_t columnKind = -1, totalKind = -1;
    const bool otherTotal = other && other->IsPureTotal();
    if (otherTotal)
        columnKind = other->summaryKind != -1 ? other->summaryKind : summary->summaryKind;
    AGridAxisPos *own = summary->Link();
    const bool inTotal = own && own->totalLevel >= 0;
    if (inTotal) {
        AGridAxisItem *total = own->EntryItem(own->totalLevel);
        totalKind = total && total->summaryKind != -1 ? total->summaryKind : summary->summaryKind;
    }
    // A total of one summary function crossed with a total of another
    // shows nothing.
    if (otherTotal && inTotal && columnKind != totalKind)
        return 1;
    FormatSummary(summary, inTotal ? totalKind : columnKind, format ? format->option : 0, itemA, itemB);
    return 1;
}

const char *ACrosstabCellItem::GetTextOrNull(VItem *itemA, VItem *itemB) {
    return GetCellText(itemA, itemB, nullptr) ? CellTextBuffer() : nullptr;
}

double ACrosstabCellItem::SummaryValue(VItem *itemA, VItem *itemB) {
    SetCurrentTextBlock(nullptr);
    AGridAxisItem *a = AGridAxis::AsAxisItem(itemA);
    AGridAxisItem *summary = a && a->IsSummary() ? a : AGridAxis::AsAxisItem(itemB);
    double value = AppState().missingNumber;
    if (!summary || (range && !range->sourceRecord && !range->recordBlock))
        return value;
    FormatSummary(summary, -1, kSummaryAsNumber, itemA, itemB);
    std::memcpy(&value, CellTextBuffer(), sizeof value);
    return value;
}

int32_t ACrosstabCellItem::GetEditText(VItem *itemA, VItem *itemB, char *buffer, int32_t bufferSize, int32_t,
                                       std::string *holder) {
    AGridAxisItem *b = AGridAxis::AsAxisItem(itemB);
    VItem *summary = b && b->IsSummary() ? itemB : itemA;
    SetCellTextBuffer("");
    SetCurrentTextBlock(nullptr);
    if (!summary)
        return 0;
    const FieldID field = summary->GetFieldId();
    const bool label = field == kNoFieldId && (summary->flags & kItemNoField);
    const bool formula = FieldTable(field) == kFieldTableCalculated || FieldTable(field) == kFieldTableAlias;
    if (!label && !formula)
        return 0;
    if (const char *text = summary->GetText())
        SetCellTextBuffer(text);
    if (holder) {
        *holder = CellTextBuffer();
    } else if (buffer && bufferSize > 0) {
        std::strncpy(buffer, CellTextBuffer(), static_cast<size_t>(bufferSize));
        buffer[bufferSize - 1] = '\0';
    }
    return 1;
}

const VCellFormat *ACrosstabCellItem::GetEffectiveFormat(GridViewHost *, VItem *rowItem, VItem *columnItem,
                                                         VCellFormat *scratch) {
    VCellFormatEx merged;
    bool first = true;
    for (VItem *item : {rowItem, columnItem}) {
        AGridAxisPos *p = PositionOf(item);
        AGridAxis *axis = p ? p->GridAxis() : nullptr;
        if (!axis)
            continue;
        const uint16_t depth = p->depth;
        for (int32_t l = axis->levelCount - 1; l >= 0; --l) {
            p->depth = static_cast<uint16_t>(l + 1);
            AGridAxisItem *at = p->EntryItem(l);
            const VCellFormat *f = nullptr;
            if (at && (at->attributeState & kValuesNoCommonCell)) {
                VItem *current = axis->ItemAt(p);
                f = current ? current->GetCellFormat() : nullptr;
            } else if (at) {
                f = at->cellFormat.get();
            }
            if (!f)
                f = &axis->cellFormat;
            if (first)
                merged.Assign(*f);
            else
                MergeByPriority(&merged, *f);
            first = false;
        }
        p->depth = depth;
    }
    if (scratch)
        scratch->Assign(merged);
    return scratch;
}

int32_t ACrosstabCellItem::Paint(HDC dc, GridViewHost *view, int32_t x, int32_t y, VItem *rowItem, VItem *columnItem) {
    if (!view || !rowItem || !columnItem)
        return 0;
    const int32_t pixel = ZoomDivisor();
    RECT cell{x, y, x + columnItem->GetDrawSize() - pixel, y + rowItem->GetDrawSize()};
    VCellFormatEx format;
    GetEffectiveFormat(view, rowItem, columnItem, &format);
    SelectDrawStyle(format.style, kSelectFont);
    std::string text;
    if (!CrosstabNoDataState()) {
        GetCellText(rowItem, columnItem, &format);
        text = CellTextBuffer();
    }
    const uint32_t render = view->RenderFlags();
    if (render & kRenderTextOutput) {
        view->OutputText(text.c_str());
        return 1;
    }
    const uint16_t align = (format.flags & kFormatExplicitAlign)
                               ? static_cast<uint16_t>(format.style.font.fontFlags & kAlignMask)
                               : kAlignDefaultNumber;
    const int32_t inset = kCellTextInset * pixel;
    int32_t tx = cell.left + inset;
    bool overflows = false;
    if (align & (kAlignCentreOnly | kAlignRightBit)) {
        HDC measure = (render & kRenderCopy) && AppState().alternateDC ? AppState().alternateDC : dc;
        SIZE s{};
        GetTextExtentPoint32A(measure, text.c_str(), static_cast<INT>(text.size()), &s);
        const int32_t width = cell.right - cell.left;
        if ((align & (kAlignCentreOnly | kAlignRightBit)) == kAlignCentreOnly) {
            tx = x + (width - s.cx + 1) / 2;
        } else {
            tx = x + width - s.cx - inset;
            overflows = tx < cell.left;
        }
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const bool otherDevice = render & kRenderOtherDevice;
    const int32_t ty = cell.bottom - tm.tmHeight - (otherDevice ? 0 : tm.tmExternalLeading) - pixel;
    if (otherDevice || (render & kRenderCopy)) {
        const HBRUSH brush(DrawingCacheWord(kWordBrush));
        if (brush && !IsColourNone(format.style.fillColour))
            FillRect(dc, &cell, brush);
        // Empty text and right-aligned text that fits are written
        // unclipped.
        const bool rightFits = (align & kAlignRightBit) && !overflows;
        const UINT options = text.empty() || rightFits ? 0 : ETO_CLIPPED;
        ExtTextOutA(dc, tx, ty, options, &cell, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        return 1;
    }
    ExtTextOutA(dc, tx, ty, ETO_OPAQUE | ETO_CLIPPED, &cell, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    return 1;
}
