// What a crosstab header pane answers to the axis items that paint and
// hit-test its cells, and the codes they answer with.
//
// A crosstab header is a band of nested cells: the items of the outermost
// level sit in the first band and the items of each inner level repeat under
// (or beside) every value of the level outside. The header pane walks its
// positions and asks the item at each to paint or hit-test itself; an item of
// an outer level then also handles the cells of the levels inside its span.
// The model cannot see the panes, so the pane answers through this
// interface (the crosstab header pane implements it; tests give a fake).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class AGridAxisItem;
class AGridAxisPos;
class GridViewHost;
class VAxis;
class VPos;

// Result bits of AGridAxisItem::HitTest.
enum : uint16_t {
    kAxisHitInside = 0x0001,     // inside the cell
    kAxisHitBoundary = 0x0002,   // on a boundary (insertion mode: on the cell)
    kAxisHitGroupEnd = 0x0004,   // the boundary ends the last value of its level
    kAxisHitOuterThird = 0x0010, // outer third across (insertion mode: near half)
    kAxisHitAcross = 0x0040,     // the band's far edge across the axis
    kAxisHitEdgeBits = 0x000C,   // the group end, or a band start a pane marks
};
// Mode bits of AGridAxisItem::HitTest.
enum : uint16_t {
    kAxisHitInsertMode = 0x0002, // answer for items dragged over the header
};
// The view's grid flag that keeps group ends off inner boundaries.
constexpr uint16_t kGridFlagInnerGroupEnds = 0x0100;
// Line flags of AGridAxisItem::BoundaryRule.
enum : uint32_t {
    kBoundaryAfter = 0x01,  // a line at the cell's far edge along the axis
    kBoundaryBefore = 0x02, // a line at its near edge
    kBoundaryEdges = 0x03,
    kBoundaryLastExtra = 0x10,  // a black line after the last cell of a table object
    kBoundaryFirstExtra = 0x20, // a black line before its first cell
    kBoundaryExtras = 0x30,
};

class CrosstabHeaderHost {
  public:
    virtual ~CrosstabHeaderHost() = default;
    // The view the pane belongs to (render flags, window, selection).
    virtual GridViewHost *View() = 0;
    // The pane's area in device pixels.
    virtual RECT PaneRect() = 0;
    // 1: a column band (items side by side, bands stacked downwards); 0: a
    // row band (items stacked, bands side by side).
    virtual int32_t Orientation() = 0;
    virtual VAxis *Axis() = 0;
    // The first visible position; the last one and the limit of nested
    // walks (null when the pane has none).
    virtual VPos *FirstVisible() = 0;
    virtual VPos *LastVisible() = 0;
    virtual VPos *LimitPosition() = 0;
    // When not null, painting draws the group lines over this rectangle
    // (logical units) instead of header cells.
    virtual const RECT *OverlayRect() = 0;
    // Group lines start at the cell's own edge (true) or the overlay's.
    virtual bool LinesFromCellEdge() = 0;
    // The extent (logical units) left after the pane's last whole group.
    virtual int32_t RemainingExtent() = 0;
    // The item a hit test found and the position it stands at.
    virtual void RecordHit(AGridAxisItem *item, const AGridAxisPos &position) = 0;

    // What the pane's view answers.
    virtual uint16_t GridFlags() = 0;
    // The view's paint rectangle in device pixels.
    virtual RECT PaintRect() = 0;
    virtual int32_t ShowScrollBars() = 0;
    // Whether the view's selection lies in a crosstab.
    virtual bool SelectionInComposite() = 0;
    // Whether the view is a table-object view.
    virtual bool IsTableObjectView() = 0;
};
