#include "kestrane/grid/model/crosstab_header_walk.h"

#include "kestrane/grid/model/grid_state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewwin/window_tree.h"
#include "platform/gdi/gdi.h"
#include "platform/user/window.h"

namespace crosstab_header {

namespace {
// The window property that makes a rendered copy paint as the screen does.
constexpr const char *kSmartRenderName = "RUVSmartRender";
} // namespace

RenderState ReadRenderState(CrosstabHeaderHost *pane, HDC dc) {
    RenderState s;
    GridViewHost *view = pane->View();
    const uint32_t render = view ? view->RenderFlags() : 0;
    s.printing = render & kRenderOtherDevice;
    s.copy = render & kRenderCopy;
    HWND current = AppState().currentViewWindow;
    const bool smartRendering = s.copy && current && GetPropA(current, kSmartRenderName);
    const bool inCrosstab = pane->SelectionInComposite();
    s.alternate = s.copy && !smartRendering;
    s.smart = smartRendering && inCrosstab;
    s.selectionBounded = pane->ShowScrollBars() == 0 && !s.copy && inCrosstab;
    s.logicalDC = s.copy ? AppState().alternateDC : dc;
    return s;
}

RECT DeviceToLogical(HDC dc, RECT rect) { return TreeRectToLogical(dc, rect); }

RECT VisibleArea(CrosstabHeaderHost *pane, const RenderState &state) {
    RECT v = DeviceToLogical(state.logicalDC, pane->PaneRect());
    if (state.selectionBounded)
        FarAlong(v, IsColumnBand(pane)) -= pane->RemainingExtent();
    return v;
}

bool HasSummaryBand(const AGridAxis &axis) { return axis.hasSummaryLevel && (axis.axisFlags & kAxisSummaryBand); }

int32_t InnerBandNumber(const AGridAxis &axis) {
    if (!axis.hasSummaryLevel)
        return 1;
    if (!(axis.axisFlags & kAxisSummaryBand) || axis.CountSummaryItems() == 1)
        return 2;
    return 1;
}

int32_t CompareAtDepth(const AGridAxisPos &p, const VPos *other, int32_t depth) {
    if (!other || !other->AcceptsKind(kKindGridAxis) || other->axis != p.axis)
        return 0;
    AGridAxisPos a(p), b(*static_cast<const AGridAxisPos *>(other));
    a.depth = b.depth = static_cast<uint16_t>(depth);
    return a.Compare(b);
}

bool SameAtDepth(const AGridAxisPos &p, const VPos *other, int32_t depth) {
    return other && other->AcceptsKind(kKindGridAxis) && other->axis == p.axis && CompareAtDepth(p, other, depth) == 0;
}

bool BeyondLimit(const AGridAxisPos &p, const VPos *limit) {
    return limit && limit->AcceptsKind(kKindGridAxis) && limit->axis == p.axis && CompareAtDepth(p, limit, p.depth) > 0;
}

std::unique_ptr<AGridAxisPos> NestedCursor(const AGridAxisItem &item, const AGridAxis &axis,
                                           const AGridAxisPos &position, CrosstabHeaderHost *pane) {
    if (position.depth <= 1 || (item.IsTotal() && !HasSummaryBand(axis)))
        return nullptr;
    auto cursor = std::make_unique<AGridAxisPos>(position);
    VPos *first = pane ? pane->FirstVisible() : nullptr;
    cursor->PreviousLevel(first);
    while (item.IsTotal() && cursor->depth > 1)
        cursor->PreviousLevel(first);
    return cursor;
}

} // namespace crosstab_header
