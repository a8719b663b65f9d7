// What painting and hit-testing a crosstab header share: edges along and
// across a band, the render state of the pane's view, the inner band number
// of an axis and the cursor over the cells nested inside an outer cell.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/grid/model/crosstab_header.h"
#include "kestrane/grid/model/grid_axis.h"

namespace crosstab_header {

// Edges of a rectangle along the band's axis (x for a column band, y for a
// row band) and across it.
inline LONG &NearAlong(RECT &r, bool column) { return column ? r.left : r.top; }
inline LONG &FarAlong(RECT &r, bool column) { return column ? r.right : r.bottom; }
inline LONG &NearAcross(RECT &r, bool column) { return column ? r.top : r.left; }
inline LONG &FarAcross(RECT &r, bool column) { return column ? r.bottom : r.right; }
inline LONG NearAlong(const RECT &r, bool column) { return column ? r.left : r.top; }
inline LONG FarAlong(const RECT &r, bool column) { return column ? r.right : r.bottom; }
inline LONG NearAcross(const RECT &r, bool column) { return column ? r.top : r.left; }
inline LONG FarAcross(const RECT &r, bool column) { return column ? r.bottom : r.right; }
inline bool IsColumnBand(CrosstabHeaderHost *pane) { return pane->Orientation() == 1; }

// The pane's view's render state.
struct RenderState {
    bool printing = false;         // painting into another device
    bool copy = false;             // rendering a copy into the alternate device context
    bool alternate = false;        // a copy outside smart rendering
    bool smart = false;            // a smart rendering while the selection lies in a crosstab
    bool selectionBounded = false; // in place: the visible part ends after the last whole group
    HDC logicalDC{};               // the context whose mapping gives logical units
};
RenderState ReadRenderState(CrosstabHeaderHost *pane, HDC dc);
// rect (device pixels) in logical units of dc (unchanged without one).
RECT DeviceToLogical(HDC dc, RECT rect);
// The pane's area in logical units, its far edge along the axis pulled in
// by the remaining extent when the state is selection-bounded.
RECT VisibleArea(CrosstabHeaderHost *pane, const RenderState &state);

// 2 when the axis's summary level shares the innermost band (no band of its
// own, or one with a single summary item), else 1. Bands deeper than this
// are outer group bands.
int32_t InnerBandNumber(const AGridAxis &axis);
// Whether the summary level has a header band of its own.
bool HasSummaryBand(const AGridAxis &axis);

// The sign of p against other, both seen at depth (levels from depth - 1
// outwards); 0 when other is not a position of p's axis.
int32_t CompareAtDepth(const AGridAxisPos &p, const VPos *other, int32_t depth);
// Whether other is a position of p's axis equal to p at depth.
bool SameAtDepth(const AGridAxisPos &p, const VPos *other, int32_t depth);
// Whether p lies beyond the limit at p's own depth (never without a limit).
bool BeyondLimit(const AGridAxisPos &p, const VPos *limit);

// The cursor over the cells nested inside the cell of item at position: one
// level down, starting at the pane's first visible position when that lies
// in the cell's span (a total goes down to the innermost band). Null when
// the cell has none: depth 1, or a total of an axis without a summary band.
std::unique_ptr<AGridAxisPos> NestedCursor(const AGridAxisItem &item, const AGridAxis &axis,
                                           const AGridAxisPos &position, CrosstabHeaderHost *pane);

// Puts an item's position link back when a nested walk is done (the walk
// links the items it asks to its cursor).
class LinkRestore {
  public:
    explicit LinkRestore(AGridAxisItem *item) : item_(item), link_(item->positionLink) {}
    ~LinkRestore() { item_->positionLink = link_; }
    LinkRestore(const LinkRestore &) = delete;
    LinkRestore &operator=(const LinkRestore &) = delete;

  private:
    AGridAxisItem *item_;
    AGridAxisPos *link_;
};

} // namespace crosstab_header
