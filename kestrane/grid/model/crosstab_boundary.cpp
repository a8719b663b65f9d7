// The group boundary lines of a crosstab header cell: which lines a cell
// gets, their colour and width, and drawing them across a target area.
#include "kestrane/grid/model/crosstab_header_walk.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/drawstyle.h"
#include "platform/gdi/gdi.h"

using namespace crosstab_header;

namespace {

constexpr uint32_t kNoLineColour = 0xFF000000u;
constexpr uint32_t kSpecialColourBits = 0xFC000000u;
constexpr uint32_t kPaletteBlack = 0x02000000u;
// Line widths by band depth (document units); entry 0 is the program's
// default line width.
constexpr int32_t kBandLineWidths[] = {76, 160, 320, 640, 960, 1920, 3840, 3840, 3840, 3840};
constexpr int32_t kBandLineWidthCount = sizeof kBandLineWidths / sizeof kBandLineWidths[0];

uint16_t DefaultLineWidth() { return static_cast<uint16_t>(AppState().defaultLineWidth & 0xFFFF); }

uint16_t BandLineWidth(int32_t index) {
    if (index <= 0)
        return DefaultLineWidth();
    return static_cast<uint16_t>(kBandLineWidths[index < kBandLineWidthCount ? index : kBandLineWidthCount - 1]);
}

// Selects the style's pen into dc (the drawing cache keeps it selected in
// the view's context; this cell may paint into another).
void SelectLinePen(HDC dc, const ObjectDrawStyle &style) {
    SelectDrawStyle(style, 0);
    const uintptr_t pen = DrawingCacheWord(kWordPen);
    SelectObject(dc, pen ? HPEN::FromValue(uint32_t(pen)) : HPEN(GetStockObject(NULL_PEN)));
}

} // namespace

uint32_t AGridAxisItem::BoundaryRule(AGridAxis *axis, CrosstabHeaderHost *pane, AGridAxisPos *position,
                                     VCellFormat *style) {
    if (!axis || !pane || !position || !style)
        return 0;
    const int32_t d = position->depth;
    const int32_t level = d - 1;
    style->style.lineColour = kNoLineColour;
    uint32_t e = kBoundaryAfter;
    if (IsFieldItem()) {
        if (level >= 0 && position->entries[level].valueIndex + 1 == position->EntryValueCount(level))
            e = 0;
    } else if (IsSummary()) {
        if (position->AtLastOfLevel(level))
            e = 0;
    } else if (position->OnlyTotalsFollow(level)) {
        e = kBoundaryBefore;
    }
    const VCellFormat *own = GetCellFormat();
    uint32_t colour = own ? own->style.lineColour : axis->cellFormat.style.lineColour;
    const bool tableObject = pane->IsTableObjectView();
    if (colour & kSpecialColourBits) {
        if (tableObject)
            colour = kPaletteBlack;
        else
            e = 0;
    }
    style->style.lineColour = colour;
    if (e == kBoundaryAfter && InnerBandNumber(*axis) < d && SameAtDepth(*position, pane->LastVisible(), d))
        e = 0;
    if (tableObject) {
        const bool full = d == axis->levelCount;
        if (full && SameAtDepth(*position, pane->FirstVisible(), d))
            e |= kBoundaryFirstExtra;
        AGridAxisPos last(axis);
        last.First();
        last.Last();
        const VPos *end = pane->LimitPosition() ? pane->LimitPosition() : &last;
        if (SameAtDepth(*position, end, d)) {
            if (full)
                e |= kBoundaryLastExtra;
            else
                e &= ~kBoundaryAfter;
        }
    }
    if (e & kBoundaryEdges) {
        const uint32_t both = e & (kBoundaryEdges | kBoundaryExtras);
        if (both == (kBoundaryAfter | kBoundaryLastExtra) || both == (kBoundaryBefore | kBoundaryFirstExtra)) {
            e &= kBoundaryExtras;
        } else {
            int32_t g = d - 1 + (IsTotal() ? 1 : 0);
            if (axis->hasSummaryLevel && d > 1 && axis->Level(0)->items.size() <= 1)
                --g;
            if (g == 1)
                g = 2;
            style->style.lineWidth = BandLineWidth(g);
        }
    }
    return e;
}

void AGridAxisItem::DrawBoundary(HDC dc, const RECT &rect, AGridAxis *axis, CrosstabHeaderHost *pane,
                                 AGridAxisPos *position, const RECT &target) {
    VCellFormat style;
    uint32_t f = BoundaryRule(axis, pane, position, &style);
    if (!f)
        return;
    const bool column = IsColumnBand(pane);
    const bool fromCell = pane->LinesFromCellEdge();
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    uint32_t line = f & kBoundaryEdges;
    uint32_t extras = f & kBoundaryExtras;
    for (;;) {
        if (line) {
            SelectLinePen(dc, style.style);
            const LONG at = (line & kBoundaryAfter) ? FarAlong(rect, column) : NearAlong(rect, column);
            if (column) {
                MoveToEx(dc, at, fromCell ? rect.top : target.top, nullptr);
                LineTo(dc, at, target.bottom);
            } else {
                MoveToEx(dc, fromCell ? rect.left : target.left, at, nullptr);
                LineTo(dc, target.right, at);
            }
        }
        if (extras & kBoundaryFirstExtra) {
            line = kBoundaryBefore;
            extras &= ~kBoundaryFirstExtra;
        } else if (extras & kBoundaryLastExtra) {
            line = kBoundaryAfter;
            extras &= ~kBoundaryLastExtra;
        } else {
            break;
        }
        style.style.lineColour = kPaletteBlack;
        style.style.lineWidth = DefaultLineWidth();
    }
    SelectObject(dc, oldPen);
}
