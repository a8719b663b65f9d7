// Header panes: the bands of column headings above the data panes and of
// row headings (record markers of a worksheet) to their left. A header pane
// shows one axis of its view from a first visible position onwards, left to
// right (column header) or top to bottom (row header); it paints the
// heading cells and the selected span, scrolls itself and the two data
// panes it labels, marks the current record or column and, over a record
// axis, keeps a window of records loaded around the visible rows.
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/grid/panes/pane.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/viewwin/drag_image.h"

class AGridPane;

// Mouse modes of a header pane (header_gestures.cpp).
enum : int16_t {
    kHeaderIdle = 0,
    kHeaderResize = 1,
    kHeaderExtend = 2,
    kHeaderPressed = 3,
    kHeaderExtendFromExtra = 4,
    kHeaderNewColumn = 5,
    kHeaderReset = 6,
    kHeaderResizeDepth = 7,
};
// Gesture flags.
enum : uint16_t {
    kGestureNoMark = 0x01,
    kGestureDoubleClick = 0x02,
    kGestureAfterLast = 0x04,
    kGesturePending = 0x08,
    kGestureFreshSelection = 0x10,
};
// Hit codes of a header's HitTest.
enum : uint16_t {
    kHitInside = 0x0001,
    kHitBoundary = 0x0002,
    kHitAfterLastBit = 0x0004,
    kHitBandStartBit = 0x0008,
    kHitOuterThird = 0x0010,
    kHitAcross = 0x0040,
    kHitInsertBefore = 0x8002,
    kHitInsertAfterLast = 0x8006,
    kHitBandStart = 0x001A,
};
// Cursor ids of the gestures and of items dragged across the view
// (cursors of the language module; the nearest system cursors stand for
// those it lacks).
enum : uint32_t {
    kCursorDrag = 2,
    kCursorSelectRecord = 3,
    kCursorRowBoundary = 4,
    kCursorItemDrag = 7, // items dragged over a pane of the view
    kCursorOuterBoundary = 8,
    kCursorNewColumn = 9,
    kCursorFastFormat = 18,
    kCursorColumnBoundary = 19,
    kCursorNoDropTarget = 20, // items dragged away from every pane
    kCursorArrow = 0x7F00,
};
// The cursor of id: the language module's, else the nearest system cursor
// (the arrow always the system's).
HCURSOR GridCursor(uint32_t id);
// Pixels on each side of an item's far edge that still hit the boundary.
constexpr int32_t kBoundaryBand = 5;
// A new blank column's size, in twips.
constexpr int32_t kBlankColumnSize = 1080;
// Room of the dragged span's description.
constexpr int kSpanTextRoom = 81;

// Scroll codes of a scroll request (the low word of wParam).
enum : uint32_t {
    kScrollLineBack = 0,
    kScrollLineForward = 1,
    kScrollPageBack = 2,
    kScrollPageForward = 3,
    kScrollThumbReleased = 4,
    kScrollThumbTracking = 5,
};

// ScrollToPosition flags.
enum : uint32_t {
    kSeatMakeCurrent = 0x0001,
    kSeatBuildCell = 0x0002,
    kSeatNoRepaint = 0x1000,
};

// The thumb position from which an unknown record count asks for the last
// record instead of scrolling.
constexpr int32_t kThumbAsksLast = 98;

class VHeaderPane : public VPane {
  public:
    // orientation 1: a column header, 0: a row header.
    VHeaderPane(mmViewWin *owner, RECT *geometry, int32_t orientation);
    ~VHeaderPane() override = default;

    int32_t DrawContents(HDC dc) override;
    int32_t OnMessage(MessageRecord &record) override;
    int32_t IsHeaderPane() override { return 1; }
    int32_t IsColumnHeader() override { return orientation; }
    int32_t GetCurrentCellRect(HDC dc, RECT *rect) override;
    VCellFormat *GetCellAlignment(int32_t *code, VCellFormat *defaults) override;
    int32_t GetCurrentText(char *buffer, std::string *text) override;
    int32_t SetCurrentText(const char *text) override;
    void OnCurrentCellMoved(VPane *pane, const VCellCorners &range) override;
    // Editing the heading of the item at the axis's extra position
    // (header_items.cpp); the mode is ignored.
    int32_t BeginCellEdit(int32_t mode) override;
    int32_t EndCellEdit(int32_t cancel) override;
    // Mouse gestures (header_gestures.cpp).
    int32_t OnButtonDown(MessageRecord &record) override;
    int32_t OnMouseMove(MessageRecord &record) override;
    int32_t OnButtonUp(MessageRecord &record) override;
    int32_t AutoScroll(POINT point) override;
    void GetCursorForHit(int32_t hit, uint32_t *cursor, uint32_t *prompt) override;
    void GetDropMarkRect(POINT point, RECT *rect) override;
    void ShowDropFeedback(POINT point, void *image, int32_t drop, int32_t inside) override;
    void DrawDropMark(const RECT &rect) override;
    // Items (header_items.cpp).
    VAxis *TakeSelectedItems() override;
    VAxis *RemoveSelectedItems(int32_t handOver) override;

    // Appended operations.
    virtual void RefreshRecordWindow();
    virtual void OnScrolled(HDC, VPos *, int32_t) {}
    // The hit code of point (twips, pane coordinates); the hit item, hot
    // position, offset from the item's near edge and hitPoint (the point
    // moved onto a hit edge less one pixel) are set.
    virtual int32_t HitTest(POINT point, int32_t selectMode, int32_t insertMode);
    virtual int32_t InsertItems(VAxis *list);
    virtual int32_t InsertBlankColumn(VPos *position);
    virtual int32_t GetRangeExtent(HDC dc, const VAxisSpan &span, RECT *rect);
    virtual void OnSelectionChanged(const VCellCorners *range, int32_t flag);
    virtual void DrawSelection(HDC dc);
    virtual int32_t RemainingExtent() { return 0; }
    virtual void DrawBandBackground(HDC dc);
    virtual void RedrawItem(VPos *position, int32_t mark, int32_t argument);
    virtual void DrawCurrentItemMark(HDC dc, const RECT &rect);
    virtual void DrawOverlay(HDC, const RECT &) {}
    // Dropped items (the selected items of source when items is null) put
    // where point (host pixels) shows; 1 when they were taken.
    virtual int32_t InsertItemsAt(POINT, VAxis *, VHeaderPane *, int32_t) { return 0; }

    // 1 when the press turns into a drag of the selected items.
    int32_t DecideDrag(int32_t x, int32_t y);
    // A click inside the selected band without a drag.
    void SelectHeaderItem(VPos *position);
    // Pastes the pending fast-format record onto the whole clicked column
    // or row (control: onto the present selection); the selection is as it
    // was afterwards.
    void ApplyFastFormatToBand(int32_t control);
    // A new column tied to a new calculated field through the formula
    // dialog; 1 when the dialog was confirmed.
    int32_t AddFormulaColumn(VPos *position, int32_t select);
    // The other header of this orientation (the other part of a split).
    VHeaderPane *Partner() const;

    // Scrolling (header_scroll.cpp).
    int32_t OnScroll(MessageRecord &record);
    void ScrollCellPane(AGridPane *pane, int32_t dx, int32_t dy, int32_t update);
    int32_t EnsureVisible(VPos *position);
    int32_t ScrollToPosition(VPos *position, uint32_t flags);
    void PrefetchRecords(int32_t force);
    // Reads the window's records into the record caches from the record
    // above rows before the first position on, keeping them there (with
    // release the other records of the found set are let go).
    void ReadRecordWindow(int32_t above, int32_t window, bool release);

    // The first, walk and hot positions become clones of position, the
    // axis the position's.
    void SetAllPositions(const VPos *position);
    // The length of the pane along its axis, in twips.
    int32_t LengthTwips() const;
    // Whether marks are shown: a column header over a record axis, a row
    // header over any axis but a crosstab axis.
    bool ShowsMarks() const;

    std::unique_ptr<VPos> firstPosition;
    VAxis *axis = nullptr;
    AGridPane *dataPanes[2] = {};
    int32_t orientation;
    int32_t active = 0;
    uint16_t gestureFlags = 0;
    uint16_t hitCode = 0;
    VItem *hitItem = nullptr;
    std::unique_ptr<VPos> hotPosition;
    RECT trackRect{};
    std::unique_ptr<VPos> walkPosition;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t cacheStart = 0;
    uint16_t cacheCount = 0;
    // Gesture state.
    POINT hitPoint{};
    POINT pressPoint{};
    uint32_t pressTime = 0;
    RECT slopRect{};
    std::unique_ptr<VPos> dragPosition;
    std::unique_ptr<ADragImage> dragImage;
    VItem *dropItem = nullptr;
    // The drop point lay on the right (lower) half of the drop item: the
    // items go after it.
    bool dropAfterItem = false;

  protected:
    // The band in its twips, one pixel in from the edge beside the cells
    // (unless the view draws plain headers).
    RECT BandRectTwips() const;
    // The view's paint window in the band's twips (everything when the
    // view draws elsewhere than its window).
    RECT PaintWindowTwips() const;
    // A band of 7 pixels inverted across the view along rect's left edge
    // (vertical) or its top edge.
    void InvertEdgeBand(const RECT &rect) { InvertEdgeBandOf(rect, orientation); }
    void InvertEdgeBandOf(const RECT &rect, int32_t vertical);
    // Draws (or removes: both are their own inverse) the highlight of a
    // span.
    void InvertSpan(HDC dc, const VAxisSpan &span);
    // Inverts rect, or hatches it while the view keeps its selection.
    void InvertBandRect(HDC dc, const RECT &rect);
    // A band's rectangle moved into the view and grown to cover its lines.
    void MoveAndGrow(RECT *r) const;

  private:
    // The range of a new selection along this header (to the hot
    // position), announced to the panes and kept as the view's selection
    // and the axis's span.
    void AnnounceRange(VCellCorners &range, bool spanWhole);
    void DrawResizeLine();
    // The moved band after a drag inside the pane.
    void MoveSelectedItems();
};

// Whether the document's data can be changed now (the view services'
// check, asked without a report; without the check it can).
bool GridDataReady();

// With draw, rect (twips of the view window) is pattern-inverted in light
// yellow in the view's device context (drawn twice it is gone): the drop
// mark over the rows of a record header.
void HighlightBand(mmViewWin *view, const RECT &rect, int32_t draw);

// The headers of a view window: they differ in their orientation and in
// taking the current cell (a column header takes its column, a row header
// its row as the axis's selected band).
class VColumnHeaderPane : public VHeaderPane {
  public:
    VColumnHeaderPane(mmViewWin *owner, RECT *geometry) : VHeaderPane(owner, geometry, 1) {}
    void SetCurrentCell(const VRange &cell) override;
};

class VRowHeaderPane : public VHeaderPane {
  public:
    VRowHeaderPane(mmViewWin *owner, RECT *geometry) : VHeaderPane(owner, geometry, 0) {}
    void SetCurrentCell(const VRange &cell) override;
};

// The corner box of a view window: a label box; a click selects all.
class VCornerBox : public VPane {
  public:
    VCornerBox(mmViewWin *owner, RECT *geometry) : VPane(owner, geometry) {}
    int32_t DrawContents(HDC dc) override;
    int32_t OnButtonDown(MessageRecord &record) override;
    int32_t OnButtonUp(MessageRecord &) override { return 1; }
};

// A span of two clones (or none).
void SetSpan(VAxisSpan *span, const VPos *start, const VPos *end);
