// Data panes of worksheets and table objects: a window onto the view's two
// axes from the first visible positions of the pane's column header and
// row header. The pane owns no cells: it paints them row by row through the
// cells' display items, draws grid lines and the selection by inversion,
// finds rectangles and hit cells by walking the axes, and turns keys into
// moves of the view's current cell.
#pragma once

#include <cstdint>

#include "kestrane/grid/panes/pane.h"
#include "kestrane/grid/model/positions.h"

class VHeaderPane;

// Range rectangles stop growing past this many twips.
constexpr int32_t kRangeExtentCap = 16382;
// The bound that replaces the pane edge when rendering into another context.
constexpr int32_t kRenderEdge = 0x3FFF;

class AGridPane : public VPane {
  public:
    AGridPane(mmViewWin *owner, RECT *geometry, int32_t index);
    ~AGridPane() override = default;

    int32_t DrawContents(HDC dc) override { return DrawCells(dc); }
    int32_t OnMessage(MessageRecord &record) override;
    // A press makes the cell under it current (a double click edits it); a
    // drag with the button held extends the selection to the cell under
    // the pointer (grid_mouse.cpp).
    int32_t OnButtonDown(MessageRecord &record) override;
    int32_t OnMouseMove(MessageRecord &record) override;
    int32_t OnButtonUp(MessageRecord &record) override;
    // Ends a mouse selection: the capture and the auto-scroll timers of
    // window.
    void EndSelecting(HWND window);
    int32_t IsDataPane() override { return 1; }
    int32_t ForwardToEditor(int32_t a, int32_t b) override;
    int32_t GetCurrentCellRect(HDC dc, RECT *rect) override;
    VCellFormat *GetCellAlignment(int32_t *code, VCellFormat *defaults) override;
    int32_t GetCurrentText(char *buffer, std::string *text) override;
    int32_t SetCurrentText(const char *text) override;
    const char *CurrentCellText() override;
    int32_t CellCommand(int32_t value) override;
    void SetCurrentCell(const VRange &cell) override;
    // Opens the cell's in-place editor (key: 0 a double click, 2 Space, 3 a
    // typed character); 1 when one was made. The view keeps it.
    int32_t BeginCellEdit(int32_t key) override;
    // Hands the editor's text to the cell (cancel: discard it); 0 when the
    // cell refuses it, the editor then stays.
    int32_t EndCellEdit(int32_t cancel) override;

    int32_t EditSiteTextBlock() override;
    int32_t EditSiteIsFormula() override;
    int32_t EditSiteStoreFormula(const char *text) override;
    // The current join; formulas are written for the row record's focus
    // table (table 1 without a record).
    AJoin *EditSiteJoin(TableID *table) override;
    // A formula editor's edit ended: the view's edit ends as committed (or
    // cancelled).
    void EditSiteEditEnded(int32_t cancelled) override { EndCellEdit(cancelled); }
    const char *EditSiteHeading() override;
    int32_t MoveCurrentCell(int32_t horizontal, int32_t forward, int32_t withinSelection, int32_t mode) override;
    int32_t AutoScroll(POINT point) override;

    // Appended operations.
    virtual void DrawSelection(HDC dc);
    virtual void OnSelectionChanged(const VCellCorners &range);

    int32_t DrawCells(HDC dc);
    void AttachHeaders(int32_t index);
    void SetCurrentPane(int32_t flag) { currentPane = flag; }
    bool CanEditCells() const;
    // The rectangle of range in twips relative to the pane (unclipped: not
    // bounded by the pane); 1 when it has a width and a height.
    int32_t GetRangeRect(const VCellCorners &range, RECT *rect, int32_t unclipped, int32_t retry);
    // The cell under point (twips relative to the pane) into the hot cell;
    // 1 when a cell was found.
    int32_t HitTest(POINT point, int32_t autoScroll);
    void GoToRange(const VCellCorners &range);
    void InvertRange(HDC dc, const VCellCorners &range);
    void ToggleCurrentCellMark(HDC dc);

    VHeaderPane *columnHeader = nullptr;
    VHeaderPane *rowHeader = nullptr;
    int32_t currentPane = 0;
    VRange hotCell;
    int32_t paneIndex;

  protected:
    // The selection is the current cell alone.
    bool IsSingleCell() const;
    // The current cell's rectangle in twips of the host window.
    int32_t CurrentCellHostRect(RECT *rect, int32_t retry);

  private:
    // The selection becomes the block from the current cell to cell.
    void SelectFromAnchorTo(const VRange &cell);
};

// The mark of the current cell inside a selected block: its rectangle
// moved one pixel in and shortened by three pixels at the right and the
// bottom, inverted.
void InvertCellMark(HDC dc, RECT r);
// The frame of a one-cell selection: an outline three pixels wide drawn
// with NOTXOR, so drawing it twice leaves nothing.
void DrawCellFrame(HDC dc, const RECT &r);

// The corners of one cell (clones of the positions).
void SetCornersToCell(VCellCorners *corners, const VPos *x, const VPos *y);
// Puts the four corners of from (copies) into to.
void CopyCorners(VCellCorners *to, const VCellCorners &from);
// Whether two positions are equal (both none counts as equal).
bool SamePosition(VPos *a, VPos *b);
// A double click on a record of a document's grid in browse mode, when the
// view opens rows in their forms (grid_mouse.cpp): a copy of the record of
// cell's row (its column's when the rows are not records) is shown in the
// form its table names for it. False when there is no such form.
bool OpenRowForm(mmViewWin *view, const VRange &cell);
