// The grid window: a child-window control that shows a small table of text
// cells (column headings, blank row headers, rows of cells) which its owner
// (a dialog or a panel) builds, reads and writes only through private
// window messages, and which tells the owner what the user did through
// notifications sent to the parent. It is the grid view window running
// outside any document: the column axis is a plain item list, the row axis
// the grid's own row list, and the cells are texts and data words kept in
// the rows.
//
// Files: grid_window.cpp (the window class and procedure, construction,
// drawing contexts, the current cell, notifications, first show,
// printing), grid_window_messages.cpp (the message protocol and the
// attached-editor subclass), grid_window_items.cpp (rows, columns, the
// selection, the cell item and the panes).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/grid/model/display_items.h"
#include "kestrane/grid/panes/grid_pane.h"
#include "kestrane/grid/panes/header_pane.h"
#include "kestrane/grid/view/view_window.h"

// Creation style: the low 16 bits are the grid's own flags.
enum : uint32_t {
    kGridHorzScroll = 0x0001,
    kGridVertScroll = 0x0002,
    kGridSmallScroll = 0x0004,
    kGridDragSelect = 0x0008,
    kGridColumnSelect = 0x0010,
    kGridRowSelect = 0x0020,
    kGridColumnResize = 0x0040,
    kGridRowResize = 0x0080,
    kGridColumnBandPress = 0x0100,
    kGridRowBandPress = 0x0200,
    kGridSplitBoxes = 0x1000,
    kGridColumnValues = 0x2000,
    kGridFitRows = 0x4000,
};

// Private messages, sent to the grid window.
enum : uint32_t {
    kGwAddColumn = 0x464,
    kGwAddRow = 0x465,
    kGwCount = 0x466,
    kGwHome = 0x467,
    kGwNextCell = 0x468,
    kGwNextRow = 0x469,
    kGwColumn = 0x46A,
    kGwRow = 0x46B,
    kGwInsertRow = 0x46C,
    kGwGetText = 0x46E,
    kGwSetText = 0x470,
    kGwCopyText = 0x471,
    kGwSetEditor = 0x472,
    kGwGetEditor = 0x473,
    kGwHeadingFont = 0x474,
    kGwCellFont = 0x475,
    kGwGetData = 0x476,
    kGwSetData = 0x477,
    kGwEndEdit = 0x478,
    kGwColumnValue = 0x479,
    kGwDeleteRow = 0x47A,
    kGwDeleteColumn = 0x47B,
    kGwPrint = 0x47C,
    kGwScrollRange = 0x47D,
    kGwPaneSize = 0x47F,
    kGwClear = 0x480,
    kGwShowCurrent = 0x481,
    kGwTextLimit = 0x482,
    kGwVisibleRows = 0x483,
    kGwMarkColumn = 0x484,
    kGwEditAgain = 0x485,
    kGwTextExtent = 0x486,
    kGwDeleteRows = 0x487,
    kGwScrollTo = 0x488,
    kGwFirstVisible = 0x489,
    kGwMarkRow = 0x48A,
    kGwNothingEditable = 0x48B,
};

// Notifications, sent (0x1003 posted) to the parent; wParam the grid window.
enum : uint32_t {
    kGwnCellMoved = 0x1000,
    kGwnEditChanged = 0x1001,
    kGwnEditLostFocus = 0x1002,
    kGwnEscape = 0x1003,
    kGwnTriple = 0x1004,
    kGwnTripleFlagged = 0x1005,
    kGwnFlag = 0x1006,
    kGwnFlagSet = 0x1007,
    kGwnCell = 0x1008,
    kGwnAllowTab = 0x1009,
};

// Column editor kinds.
enum : uint16_t { kGwEditorNone = 0, kGwEditorCombo = 1, kGwEditorControl = 4 };
// wParam of 0x472 that leaves the control's parent as it is.
constexpr uint32_t kGwEditorKeepParent = 3;
// wParam of 0x1009 when Shift is down.
constexpr uint32_t kGwShiftTab = 16;
// 0x47A with this wParam deletes the last row.
constexpr uint32_t kGwLastRow = 0xFFFFFFFFu;
// WM_GETDLGCODE answer: arrows, Tab and characters.
constexpr uint32_t kGwDialogCode = 0x83;
// Sizes of the window's layout, in pixels.
constexpr int32_t kGwFillMargin = 20;
constexpr int32_t kGwFillMarginEmpty = 22;
constexpr int32_t kGwColumnGap = 2;
// The edit window's text read while a cell is edited.
constexpr int32_t kGwEditTextRoom = 256;

class AGridWindow;

// MAKELONG of two 16-bit values.
inline uint32_t GridMakeLong(int32_t low, int32_t high) {
    return uint32_t(uint16_t(low)) | uint32_t(uint16_t(high)) << 16;
}

// The row axis: one height for every row.
class AGridWinRowAxis : public VListAxis {
  public:
    AGridWinRowAxis(const mmViewWin *owner, uint32_t gridStyle) : grid(owner), style(gridStyle) {}
    int32_t RowItemSize() override { return rowHeight; }

    const mmViewWin *grid; // whose render flags tell a printed row's height
    int32_t rowHeight = 0; // twips; 0 until set or measured
    uint32_t style;
};

// A row: the texts (owned, null for an empty cell) and data words of its
// cells. The number of cells is fixed when the row is made; a cell past it
// (a column added later) reads as empty and refuses writes.
class AGridWinRow : public VItem {
  public:
    AGridWinRow(AGridWinRowAxis *owner, uint16_t cells);
    int32_t IsFieldObject() const override;
    int32_t GetDrawSize() const override;
    void SetSize(int32_t n) override;
    const char *GetHeading() const override { return Text(0); }

    // A printed row is as high as its tallest cell's text needs, measured
    // before the pages are laid out (0: the axis's height).
    void OfferPrintHeight(int32_t needed);

    // The cell's text ("" for none or past the cells) and data word.
    const char *Text(int32_t column) const;
    uint32_t Data(int32_t column) const;
    // 0 past the cells.
    int32_t SetCellTextAt(int32_t column, const char *text);
    int32_t SetCellDataAt(int32_t column, uint32_t value);

    int32_t readOnly = 0;
    int32_t printHeight = 0;
    uint16_t cellCount;
    std::vector<std::unique_ptr<std::string>> texts;
    std::vector<uint32_t> data;
    AGridWinRowAxis *axis;
};

class AGridWinColumn : public VColumn {
  public:
    AGridWinColumn(int32_t width, const char *heading) : VColumn(kNoFieldId, heading, width) { flags |= kItemNoField; }
    // The heading cell cut at the left and right of the header pane being
    // drawn, so a heading is placed within what shows of its column.
    int32_t PaintHeader(HDC dc, const RECT &rect, VAxis *axis, GridViewHost *view, int32_t orientation,
                        VPos *position) override;

    HWND editor{};
    uint16_t editorKind = kGwEditorNone;
    uint16_t textLimit = 0;
    int32_t readOnly = 0;
    int32_t valueSet = 0;
    const char *value = nullptr; // the owner's text, not a copy
};

// The cell item: reads and writes the cells of the grid window and makes
// their editors.
class AGridWinCellItem : public VDisplayItem {
  public:
    explicit AGridWinCellItem(AGridWindow *owner) : grid(owner) {}
    int32_t IsActiveObject() const override;
    int32_t IsFieldObject() const override { return 0; }
    // An attached control of the column is borrowed as a list editor; else
    // the plain in-place edit with the column's text limit.
    VCellEditor *CreateEditor(GridViewHost *view, CellEditSite *site, VItem *rowItem, VItem *columnItem,
                              uint32_t flags) override;
    int32_t GetCellText(VItem *rowItem, VItem *columnItem, const VCellFormat *format) override;
    const char *GetTextOrNull(VItem *, VItem *) override { return reinterpret_cast<const char *>(uintptr_t(data)); }
    int32_t GetEditText(VItem *rowItem, VItem *columnItem, char *buffer, int32_t bufferSize, int32_t mode,
                        std::string *holder) override;
    uint16_t DefaultAlignment(VItem *columnItem) override;
    int32_t SetCellText(VItem *rowItem, VItem *columnItem, const char *text) override;
    const VCellFormat *GetEffectiveFormat(GridViewHost *view, VItem *rowItem, VItem *columnItem,
                                          VCellFormat *scratch) override;
    // A measuring pass draws nothing: the row learns the height the cell's
    // text needs when wrapped in the cell.
    int32_t Paint(HDC dc, GridViewHost *view, int32_t x, int32_t y, VItem *rowItem, VItem *columnItem) override;
    // Stores the data word (a combo column also takes the matching entry's
    // text); 0 without a cell.
    int32_t SetCellData(VItem *rowItem, VItem *columnItem, uint32_t value) override;
    // The column's index and the row of the cell last looked up.
    int32_t ColumnIndex() const { return column ? column->GetIndex() : -1; }

    AGridWindow *grid;
    std::unique_ptr<VPos> row;
    std::unique_ptr<VPos> column;
    uint32_t data = 0;
    const char *text = nullptr;
};

class AGridWinSelection : public VCellRangeBase {
  public:
    AGridWinSelection(AGridWindow *owner, const VPos *x, const VPos *y) : VCellRangeBase(x, y), cell(owner) {}
    VDisplayItem *SharedDisplayItem() override { return &cell; }
    VDisplayItem *DisplayItemAt(VPos *rowPosition, VPos *columnPosition) override;

    AGridWinCellItem cell;
};

class AGridWinPane : public AGridPane {
  public:
    AGridWinPane(AGridWindow *owner, int32_t index);
    int32_t OnButtonDown(MessageRecord &record) override;
    int32_t OnMouseMove(MessageRecord &record) override;
};

class AGridWinColumnHeader : public VColumnHeaderPane {
  public:
    explicit AGridWinColumnHeader(AGridWindow *owner);
    int32_t DrawContents(HDC dc) override;
    int32_t HitTest(POINT point, int32_t selectMode, int32_t insertMode) override;
    // A horizontal scroll repaints the whole heading band from the first
    // shown column on (the headings are placed within what shows).
    void OnScrolled(HDC dc, VPos *oldFirst, int32_t delta) override;
    // The base's extent cut at the pane's left and right.
    int32_t GetRangeExtent(HDC dc, const VAxisSpan &span, RECT *rect) override;

  private:
    int32_t DrawHeadings(HDC dc);
};

class AGridWinRowHeader : public VRowHeaderPane {
  public:
    explicit AGridWinRowHeader(AGridWindow *owner);
    int32_t DrawContents(HDC dc) override;
    void SetCurrentCell(const VRange &) override {}
    void DrawBandBackground(HDC) override {}
    int32_t HitTest(POINT point, int32_t selectMode, int32_t insertMode) override;
};

class AGridWindow : public mmViewWin {
  public:
    AGridWindow(HWND window, uint32_t style);
    ~AGridWindow() override;

    int32_t IsStandaloneView() override { return standalone; }
    // The base paint, with the painting flag set for a stand-alone grid so
    // that the drawing code leaves the paint's DC alone.
    int32_t Paint(HDC dc, RECT clip) override;
    // The grid's drawing context, nested: a caller's DC (dc; a printer)
    // becomes the explicit DC, else the window's DC is cached and counted.
    // The outermost acquisition keeps the app-state DC words and the
    // document's zoom; the outermost release puts them back. Both do
    // nothing while the grid paints.
    HDC TakeDC(HDC dc);
    void ReleaseDC(int32_t isExplicit);
    HDC TakeViewDC(bool *taken) override;
    void GiveViewDC(HDC dc, bool taken) override;
    int32_t SetActivePane(VPane *pane, const VRange &cell, int32_t editMode, int32_t commandId) override;
    int32_t OnMessage(MessageRecord &record) override { return MessageHandler(record); }
    void RedrawHeaderBands() override {}

    // The grid window's messages; the rest go to the view's WindowMessage.
    int32_t MessageHandler(MessageRecord &record);
    // The view's notifications to the parent.
    void NotifyParentTriple(int32_t flag, uint16_t a, uint16_t b, uint16_t c) override;
    void NotifyParentFlag(int32_t flag) override;
    // Items removed: the orientation goes to nobody, the first index and
    // the count to the parent.
    void NotifyParentCell(uint16_t orientation, uint16_t a, uint16_t b) override;
    // Paints every cell with dc (the cells align left meanwhile).
    void ForEachCell(HDC dc);
    void SetPageBreak(const VPos *position) override;
    // Prints the grid into a printer context, page by page.
    int32_t Print(HDC printer);
    // The layout on the first show (rows measured, the height fitted).
    void FirstShow();

    // Services of the messages and items.
    AGridWinRowAxis *Rows() const { return static_cast<AGridWinRowAxis *>(yAxis); }
    VListAxis *Columns() const { return static_cast<VListAxis *>(xAxis); }
    AGridWinRow *CurrentRowItem() const;
    AGridWinColumn *CurrentColumnItem() const;
    int32_t CurrentRowIndex() const { return currentRow ? currentRow->GetIndex() : -1; }
    int32_t CurrentColumnIndex() const { return currentColumn ? currentColumn->GetIndex() : -1; }
    // The current cell is on an existing row and column.
    bool HasCell() const { return CurrentRowItem() && CurrentColumnItem(); }
    // Moves the current row or column to index (null when past the end).
    void SetCurrentRow(int32_t index);
    void SetCurrentColumn(int32_t index);
    // Makes the current cell the top-left pane's selection through the
    // base SetActivePane (which repaints it).
    void Redraw();
    // Before the current cell moves off the edited cell: the editor commits
    // what was typed or chosen into that cell (the move goes on either way;
    // the next cell's editor then takes the old one's place).
    void CommitEditBeforeLeaving(const VRange &cell);
    // Headers and the selection back on existing items after rows or
    // columns went (their places are kept as indexes).
    void ReseatPositions();
    // Takes the rows (or columns) first..last out through the first header.
    void RemoveBand(bool rows, int32_t first, int32_t last);
    // Whether an in-place editor of the top-left pane edits the selection's
    // cell (row, column).
    bool EditsCell(int32_t column, int32_t row) const;
    // The text the user sees in cell (column, row): the edit window's while
    // it is edited there without an attached editor, else the cell's.
    std::string CellText(int32_t column, int32_t row);
    HWND ParentWindow() const;
    int32_t Notify(uint32_t message, uint32_t lParam);

    // The whole lParam of the message being handled: the tree's records
    // keep 32 bits, too few for the addresses some messages carry.
    LPARAM messageParam = 0;
    template <class T> T *ParamPointer() const { return reinterpret_cast<T *>(messageParam); }

    HDC cachedDC{};
    HDC explicitDC{};
    int32_t nesting = 0;
    int32_t reserved = -1;
    int32_t painting = 0;
    // Kept by the outermost acquisition.
    bool keptState = false;
    HDC savedViewDC{};
    HDC savedReferenceDC{};
    HDC savedMeasuringDC{};
    int32_t savedZoom = 0;
    std::unique_ptr<VPos> currentRow;
    std::unique_ptr<VPos> currentColumn;
    std::unique_ptr<VPos> nextPage;
    AGridWinColumnHeader *gridColumnHeaders[2] = {};
    // The column header pane being drawn, in twips from its origin (empty
    // when none is).
    RECT headerClip{};
    AGridWinRowHeader *gridRowHeaders[2] = {};
};

// The window class, created windows and the procedures.
int32_t RegisterGridWindowClass();
const char *GridWindowClassName();
HWND CreateGridWindow(HWND parent, const RECT &rect, uint32_t style);
bool IsGridWindow(HWND window);
bool IsCtrlTab(uint32_t key);
LRESULT CALLBACK GridWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK GridCellEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The grid window object of window, or null.
AGridWindow *GridWindowObject(HWND window);
