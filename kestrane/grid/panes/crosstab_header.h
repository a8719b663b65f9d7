// The header bands of crosstab views. A crosstab axis stacks up to five
// levels of grouping items; its band shows the outermost groups first, each
// with the cells of the levels inside it, and the items paint and hit-test
// those nested cells themselves (they ask the band through
// CrosstabHeaderHost). The band lays its axis out in whole groups
// (ComputePage: the last group that is only partly shown, where the page
// ends and what is left of the band), repeats a selection made at an inner
// level once for every group it shows, repeats the labels of the groups
// that the band cuts at its ends, draws the group lines across the data
// panes, and takes dropped fields as new levels or items.
//
// Depths are those of AGridAxisPos: a position of depth d names an entry of
// level d - 1, so depth 1 is the innermost band and the level count the
// outermost.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/grid/model/crosstab_header.h"
#include "kestrane/grid/panes/header_pane.h"

class AGridAxis;
class AGridAxisPos;

// The view's grid flag that keeps a selection of an inner level to the one
// group it was made in (it is not repeated in the other groups).
constexpr uint16_t kGridFlagAllLevels = 0x0100;
// Position flags the band sets on the positions it hands to the items.
enum : uint16_t {
    kPosLastShown = 0x0008,  // the band's last, partly shown group
    kPosBandWalk = 0x0020,   // a label painted at the band's end
    kPosLabelShown = 0x0040, // the cut group's label is being painted
};
// The most levels a column band and a row band take.
constexpr int32_t kMaxColumnLevels = 5;
constexpr int32_t kMaxRowLevels = 4;

// Edges and coordinates of a band: along its axis (x for a column band)
// and across it.
inline LONG &BandNear(RECT &r, int32_t column) { return column ? r.left : r.top; }
inline LONG &BandFar(RECT &r, int32_t column) { return column ? r.right : r.bottom; }
inline LONG &BandAlong(POINT &p, int32_t column) { return column ? p.x : p.y; }
inline LONG &BandAcross(POINT &p, int32_t column) { return column ? p.y : p.x; }

// Whether the view keeps selections of inner levels to one group.
bool SelectsAllLevels(const mmViewWin *view);
// The grid axis of a position (null for other positions).
AGridAxisPos *AsGridAxisPos(VPos *p);

class VCrosstabHeaderPane : public VHeaderPane, public CrosstabHeaderHost {
  public:
    VCrosstabHeaderPane(mmViewWin *owner, RECT *geometry, int32_t orientation);
    ~VCrosstabHeaderPane() override;

    // Painting (crosstab_header_paint.cpp).
    int32_t DrawContents(HDC dc) override;
    // With rect (the cells' area of a data pane, in its twips) the group
    // lines are drawn across it.
    void DrawOverlay(HDC dc, const RECT &rect) override { DrawOverlayOver(dc, &rect); }
    // Without a rectangle the lines are drawn across the band itself.
    void DrawOverlayOver(HDC dc, const RECT *rect);
    void RefreshRecordWindow() override { ComputePage(); }
    void OnScrolled(HDC dc, VPos *oldFirst, int32_t delta) override;
    int32_t RemainingExtent() override { return remainingExtent; }

    // Pages of whole groups (crosstab_header_pages.cpp).
    void ComputePage();
    void ScrollPages(int32_t count);
    // The extent the band needs when it is printed page by page, pages of
    // pageExtent.
    int32_t MeasurePages(int32_t pageExtent);

    // Selections and hits (crosstab_header_select.cpp).
    int32_t GetRangeExtent(HDC dc, const VAxisSpan &span, RECT *rect) override;
    void DrawSelection(HDC dc) override;
    void OnSelectionChanged(const VCellCorners *range, int32_t flag) override;
    // insertMode and strict take the places of the base's two flags.
    int32_t HitTest(POINT point, int32_t insertMode, int32_t strict) override;
    void GetCursorForHit(int32_t hit, uint32_t *cursor, uint32_t *prompt) override;

    // Items (crosstab_header_items.cpp).
    void GetDropMarkRect(POINT point, RECT *rect) override;
    void DrawDropMark(const RECT &rect) override;
    int32_t InsertItemsAt(POINT point, VAxis *items, VHeaderPane *source, int32_t copy) override;
    // A total (or summary) item at the hit position.
    int32_t InsertItems(VAxis *list) override;
    // A crosstab takes no blank columns.
    int32_t InsertBlankColumn(VPos *) override { return 0; }
    int32_t EndCellEdit(int32_t cancel) override;

    // The group walk that repeats a selection: the positions of a block
    // moved into the first group the band shows (the levels from depth
    // outwards copied from the first shown position), stepped to the next
    // group, and whether the walk is done (the axis's end, or, unless
    // rendering text, past the band's last group).
    void AlignToFirstGroup(VPos *p, int32_t depth);
    void StepGroup(VPos *p, int32_t depth);
    bool GroupWalkDone(VPos *start, bool text);
    // Whether a header selection of depth repeats on this band's axis.
    bool SelectionRepeats(int32_t depth);
    // The length along the band of the group p names, from the first shown
    // position on.
    int32_t GroupLength(const VPos *p);

    // CrosstabHeaderHost.
    GridViewHost *View() override;
    RECT PaneRect() override { return GetRectInRoot(); }
    int32_t Orientation() override { return orientation; }
    VAxis *Axis() override { return axis; }
    VPos *FirstVisible() override { return firstPosition.get(); }
    VPos *LastVisible() override { return lastShown.get(); }
    VPos *LimitPosition() override { return pageEnd.get(); }
    const RECT *OverlayRect() override { return overlay.get(); }
    bool LinesFromCellEdge() override { return overlayFlag != 0; }
    void RecordHit(AGridAxisItem *item, const AGridAxisPos &position) override;
    uint16_t GridFlags() override;
    RECT PaintRect() override;
    int32_t ShowScrollBars() override;
    bool SelectionInComposite() override;
    bool IsTableObjectView() override;

    AGridAxis *GridAxis() const;
    int32_t LevelCount() const;
    // 2 when the axis's summary level is no group of its own (it has no
    // band, or holds one summary item), else 1.
    int32_t MinimumGroupLevel() const;

    std::unique_ptr<VPos> lastShown;
    std::unique_ptr<VPos> pageEnd;
    int32_t remainingExtent = -1;
    std::unique_ptr<RECT> overlay;
    int32_t overlayFlag = 0;
    uint16_t keptDropCode = 0;

  private:
    // The walk over the band's outermost groups that painting, overlays and
    // label repeats share.
    void PaintBand(HDC dc);
};
