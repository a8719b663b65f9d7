// Painting a crosstab header: an item's header cell, the nested cells of the
// levels inside an outer item's span, and the group boundary lines.
#include "kestrane/grid/model/crosstab_header.h"
#include "kestrane/grid/model/grid_axis.h"

int32_t AGridAxisItem::PaintHeader(HDC, RECT *, AGridAxis *, CrosstabHeaderHost *, AGridAxisPos *) { return 0; }

void AGridAxisItem::DrawGroupLines(HDC, const RECT &, AGridAxis *, CrosstabHeaderHost *, AGridAxisPos *, const RECT &) {
}

void AGridAxisItem::DrawBoundary(HDC, const RECT &, AGridAxis *, CrosstabHeaderHost *, AGridAxisPos *, const RECT &) {}

uint32_t AGridAxisItem::BoundaryRule(AGridAxis *, CrosstabHeaderHost *, AGridAxisPos *, VCellFormat *) { return 0; }

VCellFormat *AGridAxisItem::GetEffectiveHeaderFormat(AGridAxis *axis, AGridAxisPos *) {
    return VItem::GetEffectiveHeaderFormat(axis);
}

int32_t AGridAxisItem::GetDrawSize(CrosstabHeaderHost *) { return GetDrawSize(); }

int32_t AGridAxisItem::GetHeaderExtent(CrosstabHeaderHost *) { return GetHeaderExtent(); }

int32_t AGridAxisPos::CountSpan(int32_t, int32_t, int32_t) const { return 0; }
