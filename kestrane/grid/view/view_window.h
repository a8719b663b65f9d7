// The grid view window: the window object behind every grid view of a
// document (worksheets; table objects; the grid window of dialogs through a
// subclass). It is the root window object of one real window, laid out as a
// small spreadsheet: a corner box, a band of column headers along the top,
// a band of row headers along the left, four data panes in a two-by-two
// split, two split boxes and four scroll bars. It owns the view's grid data
// until it is attached, then its two axes (columns across, rows down) and
// its cell selection, whose anchor is the current cell.
//
// The operations are spread over these files: view_window.cpp (the frame,
// construction, small services), view_messages.cpp (messages, keys, the
// current cell), view_commands.cpp (commands), view_service_commands.cpp
// (the commands other subsystems' services carry out), view_layout.cpp
// (layout, painting, scroll bars) and view_split.cpp (dragging the split
// bars).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/cell_format.h"
#include "kestrane/grid/model/grid_state.h"
#include "kestrane/grid/model/positions.h"
#include "kestrane/viewwin/window_tree.h"

class AGridUndoRecord;
struct AreaRef;
class MemStream;
class TextTable;
class VPane;
class VHeaderPane;
class AGridPane;
class VCornerBox;
class TextTable;

// View render flags beyond the grid model's (grid_state.h).
enum : uint32_t {
    // The same bit as the model's kRenderChangedCells: while the view
    // repaints its own rectangle without chrome, its cells only invalidate
    // the fields with a pending change instead of drawing.
    kRenderNoChrome = kRenderChangedCells,
    kRenderNoUndo = 0x0040,
    // A page of a print: the data panes paint whole rows only (a row that
    // does not fit is the next page's).
    kRenderPageRows = 0x0200,
    kRenderRowCells = 0x0800,
    kRenderRecalcPending = 0x1000,
    kRenderRebuildPending = 0x2000,
    kRenderLayoutFrozen = 0x4000,
};

// editFlags.
enum : uint16_t {
    kEditCellOpen = 0x0001,
    kEditSetting8799 = 0x2000,
    kEditSetting8798 = 0x4000,
    kEditSpaceStarts = 0x8000,
};

// Private messages of grid views (beyond kMsgProgramCommand and kMsgRedraw of
// kestrane_messages.h).
enum : uint32_t {
    kGridMsgObjectMessage = 1029,
    kGridMsgQuickView = 1031,
    kGridMsgSelectionText = 1033,
    kGridMsgDroppedTable = 1040, // the view's droppedTable is pasted (grid_drop.h)
    kGridMsgResendKey = 1054,
    kGridMsgSelectionChanged = 2100,
};

// The document state bit that holds redrawing (a dialog over the pages
// runs, formats are being gathered).
constexpr uint16_t kStateRedrawHeld = 0x0020;

// Band size without an axis, in units (application-state word 377).
constexpr int32_t kBandWithoutAxis = 22;
constexpr int16_t kSplitBoxSize = 6;

// What a grid view keeps of the cell being painted: its first (left) and
// second (top) border line, a brush of each border's colour, which borders
// are drawn (the format's four border bits) and the level of the item each
// came from, and the last item's borders, border bits and level.
struct CellDrawState {
    CellBorder first{}, second{};
    HBRUSH firstBrush = HBRUSH(), secondBrush = HBRUSH();
    uint16_t drawFlags = 0;
    int16_t firstLevel = 0, secondLevel = 0;
    CellBorder savedBorders[4]{};
    uint16_t savedFlags = 0;
    int16_t savedLevel = 0;
};

// States of a drag of header items (mmViewWin::dragState): a band of
// several items, and a drag whose drop is refused; either keeps drops off
// a crosstab's bands.
constexpr uint16_t kDragSeveralItems = 0x4000;
constexpr uint16_t kDragRefused = 0x8000;

class mmViewWin : public mmRootWin, public GridViewHost {
  public:
    explicit mmViewWin(HWND window);
    // The grid data is attached later (the posted command 799).
    mmViewWin(HWND window, AGridData *grid);
    // With takeOver the grid becomes the view's and waits for command 799;
    // without, it is loaded into the view at once (and stays the caller's).
    mmViewWin(HWND window, AGridData *grid, int32_t takeOver);
    ~mmViewWin() override;

    // The window object's operations.
    int32_t DrawContents(HDC dc) override;
    int32_t Paint(HDC dc, RECT clip) override;
    int32_t OnMessage(MessageRecord &record) override;
    int32_t HandleMessage(MessageRecord &record) override;
    // Dragging the split bars (view_split.cpp).
    int32_t OnButtonDown(MessageRecord &record) override;
    int32_t OnButtonUp(MessageRecord &record) override;
    int32_t OnMouseMove(MessageRecord &record) override;

    // The view's own operations.
    virtual int32_t IsStandaloneView() { return 0; }
    virtual int32_t PaintWholeView(HDC dc);
    virtual int32_t SetActivePane(VPane *pane, const VRange &cell, int32_t editMode, int32_t commandId);
    virtual void RedrawHeaderBands();
    // Takes record (or none: nothing to undo) as the view's one undo
    // record; a stand-alone grid keeps none (grid_undo.cpp).
    virtual int32_t RememberGridState(AGridUndoRecord *record);
    // The page set-up of the view: SetUpGridViewPage (view_print.h).
    virtual int32_t SetUpPage(int32_t printerChange, HGLOBAL devMode);
    // What the view tells its parent window (a grid window's owner; a
    // document's view tells nobody): items moved (orientation, first index,
    // target index, count), a flag, items removed (orientation, first
    // index, count).
    virtual void NotifyParentTriple(int32_t, uint16_t, uint16_t, uint16_t) {}
    virtual void NotifyParentFlag(int32_t) {}
    virtual void NotifyParentCell(uint16_t, uint16_t, uint16_t) {}
    // Where a printed page of a stand-alone view ended: the row position
    // the next page starts at (at the axis's end when all rows fitted).
    virtual void SetPageBreak(const VPos *) {}

    // GridViewHost.
    uint32_t RenderFlags() const override { return renderFlags; }
    void SetRenderFlags(uint32_t flags) override { renderFlags = flags; }
    VAxis *ColumnAxis() override { return xAxis; }
    VAxis *RowAxis() override { return yAxis; }
    // A cell's text in text output (view_render.cpp).
    void OutputText(const char *text) override;
    VCellFormat *DefaultCellFormat() override { return &cellFormat; }
    VCellRangeBase *Selection() override { return selection; }
    int32_t RaiseFormatCounter() override { return ++gridCounter; }
    int32_t IsStandalone() override { return IsStandaloneView(); }
    HWND Window() override { return HostWindow(); }

    // Keys and commands (view_messages.cpp, view_commands.cpp).
    int32_t WindowMessage(MessageRecord &record);
    int32_t OnKeyDown(MessageRecord &record);
    int32_t OnChar(MessageRecord &record);
    int32_t HandleCommand(HWND window, uint32_t id, uint32_t lParam, uint32_t code);
    // Clear (the Delete key, Edit > Clear, the end of Edit > Cut): the
    // selected records are deleted, then the selected columns removed
    // from the worksheet (undoably); a stand-alone grid removes the
    // selected items of both axes. 0 when the record deletion refused.
    int32_t DeleteSelectedItems();

    // Small services.
    bool HasParts() const { return xAxis && yAxis && selection; }
    int32_t IsSelectionInComposite() const;
    VAxis *GetRecordAxis() const;
    VAxis *GetOtherAxis() const;
    // 1 when the selection has a current cell (its column position).
    bool HasCurrentCell() const { return selection && selection->anchor.first; }
    // The device context of the view's window: the current view window's
    // when the host is current, else one taken for the caller (taken set).
    virtual HDC TakeViewDC(bool *taken);
    virtual void GiveViewDC(HDC dc, bool taken);
    // The header pane that is the first of its band.
    VHeaderPane *FirstColumnHeader() const { return columnHeaders[0]; }
    VHeaderPane *FirstRowHeader() const { return rowHeaders[0]; }
    // The selection-changed message (2100) to every pane: which says what
    // changed (bit 0x1 rows, 0x2 columns, 0x4 keep the bands); the panes
    // read the new range from changingRange while it runs (a message word
    // holds no pointer).
    void BroadcastSelectionChange(const VCellCorners &range, uint32_t which);
    // Orders range on each axis, tells every pane (which as above) and
    // makes it the selection's block (positions copied).
    void ChangeSelection(VCellCorners &range, uint32_t which);
    const VCellCorners *changingRange = nullptr;
    // Takes a child out of the view's list (it is not deleted).
    void RemoveChildObject(mmBaseWin *child);
    // Deletes a pane taken out of the view: at once outside the view's
    // messages, else when the outermost message ends (a pane may replace
    // the panes from inside its own handler, as a drop that makes a
    // crosstab does).
    void RetirePane(mmBaseWin *pane);
    // Tells the main frame to refresh its command states.
    static void RefreshCommandStates();
    // Whether such a refresh (as a command or as message 1058) waits in the
    // main frame's queue already.
    static bool CommandStatesRefreshWaiting();
    // Makes the view the active view (the window hooks' activateViewWindow:
    // the menus and bars follow it); the keyboard stays where it was inside
    // the view's window. Not for a stand-alone view.
    void MakeActiveView();

    // Fields (see the README for what each holds).
    uint16_t dragMode = 0;
    uint16_t dragBars = 0;
    POINT dragPoint{}; // where the split bars are drawn while dragged
    // A drag of header items (item_drop.h): the header it started from, the
    // item pressed, its state (kDragSeveralItems: a band of several items),
    // the pane under the pointer, the band's track rectangle, and the items
    // handed over at the drop (owned while the drop runs).
    VHeaderPane *dragSource = nullptr;
    VItem *dragItem = nullptr;
    uint16_t dragState = 0;
    VPane *dropTarget = nullptr;
    RECT dragRect{};
    std::unique_ptr<VAxis> dragItems;
    RECT paintRect{};
    int32_t splitX = 0;
    int32_t splitY = 0;
    int32_t standalone = 0;
    uint32_t keepFlags = 0;
    uint16_t editFlags = 0;
    uint16_t crosstabFlags = 0;
    VHeaderPane *columnHeaders[2] = {};
    VHeaderPane *rowHeaders[2] = {};
    AGridPane *panes[4] = {};
    VPane *activePane = nullptr;
    VCellEditor *cellEditor = nullptr; // owned; the one in-place editor
    VCornerBox *cornerBox = nullptr;
    mmControlWin *scrollBars[4] = {};
    VCellFormat cellFormat{false};
    VCellFormat headerFormat{true};
    int32_t showScrollBars = 1;
    uint32_t renderFlags = 0;
    int16_t splitBoxSize = kSplitBoxSize;
    int32_t hScrollHeight = 0;
    int32_t vScrollWidth = 0;
    char fillText[8] = "@^@";
    uint16_t renderMode = 0;
    MemStream *textStream = nullptr; // owned; the text output while it runs
    bool textStreamFailed = false;   // a write did not fit: the text is given up
    // The cell texts of a selection while they are gathered for text output
    // (not owned: its maker keeps it): a crosstab pane writes its block into
    // it, and while WriteSelectedTableText paints cells in text mode their
    // output goes into cell (last row, stringColumn) instead of the stream.
    TextTable *stringTable = nullptr;
    int32_t stringColumn = 0;
    // A table of text dropped on a cell, waiting for kGridMsgDroppedTable;
    // the table of an OLE drag over the window, kept between its steps.
    std::unique_ptr<TextTable> droppedTable;
    std::unique_ptr<TextTable> dragTable;
    // The render context (view_render.cpp): how many of this view's enters
    // are open (the document counts the depth over all its views and keeps
    // what the outermost enter put aside) and the view's print layout (a
    // view data block of its own; none until made).
    uint16_t renderNesting = 0;
    HGLOBAL printLayout = HGLOBAL();
    // The page across (1 the first) that the shown pages of the print
    // layout show of a page down too wide for the paper (view_modes.cpp).
    uint16_t shownPageAcross = 1;
    // The common formats of the last selection across both axes (column
    // axis, row axis), kept until the selection changes (view_formats.h).
    std::unique_ptr<VCellFormat> formatCache[2];
    // The borders of the cell being painted (SelectCellDrawState,
    // view_formats.h); its brushes are deleted with the view.
    CellDrawState drawState{};
    // The one undo record (grid_undo.h); dropped with the view or its grid.
    std::unique_ptr<AGridUndoRecord> undoRecord;
    // The record ID (in the field's table) of the record the document's
    // field-value undo was made on (NoteFieldUndoRecord, grid_undo.h).
    std::vector<uint8_t> fieldUndoRecord;
    // How deep the view's messages nest, and the panes waiting for the
    // outermost to end (RetirePane).
    int32_t messageDepth = 0;
    std::vector<std::unique_ptr<mmBaseWin>> retiredPanes;
    AGridData *gridData = nullptr;       // owned
    VAxis *xAxis = nullptr;              // owned
    VAxis *yAxis = nullptr;              // owned
    VCellRangeBase *selection = nullptr; // owned
    // The cell (0, 0) summary: its break fields, count and binding.
    std::unique_ptr<FieldID[]> cellBreakFields;
    uint16_t cellBreakCount = 0;
    uint32_t cellBinding = 0;
    SummaryMatrix levelCells; // owned cells
    uint16_t gridCounter = 0;
    uint16_t gridFlags = 0;
    std::string title;

  private:
    void InitViewWindow();
};

// A label box: button-face fill, shadow frame, highlighted top and left
// edges; with text, the text at its bottom left.
void DrawLabelBox(HDC dc, const RECT &rect, const char *text);
// The layout of the view's bands, panes and scroll bars (both axes and a
// selection needed); the scroll bars' thumbs from the headers' first
// positions.
void LayoutViewWindow(mmViewWin *view);
void UpdateScrollBars(mmViewWin *view, int32_t setRanges, int32_t redraw);
// Selection cleared, headers back at the axes' first positions, the window
// invalidated; a crosstab is counted again (RecalculateCrosstab) when it
// is next painted, mouse and keys waiting till then.
void ResetGridDisplay(mmViewWin *view, int32_t changed, int32_t clearSelection);
// Selects the whole grid, or clears the selection when all is selected.
// Nothing unless CanSelectAll.
void SelectAll(mmViewWin *view);
// Whether SelectAll has a grid to select: both axes, each with a first
// position, and (in a worksheet) columns beside the records.
bool CanSelectAll(mmViewWin *view);
// Sets the document's mode from a grid (kModeDesign or kModeRecordsShown;
// the list layout stays on) and reloads the grid from the found set. 0
// when an open cell edit refuses to end or, for design, the data cannot be
// used now.
int32_t SwitchDocumentMode(mmViewWin *view, uint16_t mode);
// A find command of the grid (GridFindCommand) with the find number; a
// view showing its pages shows the grid again first.
int32_t SwitchViewWindowMode(mmViewWin *view, uint32_t command, uint16_t findNumber);
// The split rectangles and hit test of the split boxes and bars.
RECT GetSplitRect(mmViewWin *view, int32_t vertical, int32_t part);
int32_t HitTestSplit(mmViewWin *view, POINT point);
// Inverts the split bars (bars: 1 the vertical one, 2 the horizontal one)
// as if split at point; drawing twice at one point restores the picture.
void DrawSplitFeedback(mmViewWin *view, HDC dc, POINT point, int32_t bars);

// A view window on window: with flags bit 0x1000 over the grid data in data
// (taken over), else over a new grid of the fields of the list in data (a
// counted FieldID list: count, then the fields; null: every field).
mmViewWin *CreateViewWindowObject(HWND window, void *data, uint32_t flags);
constexpr uint32_t kViewObjectFromGrid = 0x1000;

// The path by which the windows of a document hand a message to the grid
// view of the current view data: 0 when there is none, else its answer
// (also in *out). The parameters stay whole: the document's own handling
// (of the print-layout mode) reads pointers from them.
int32_t RouteGridViewMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, intptr_t *out);

// What grid views ask of later subsystems; an empty slot does nothing.
struct GridViewHooks {
    // The view's context menu (a right click on a pane).
    void (*showContextMenu)(); // filled by nobody yet
    // A pane of the status bar shows its new text (12: the record number).
    void (*updateStatusPane)(int pane); // filled in program/program.cpp
    // The grid of the current view's table object, when the view data does
    // not name it yet (a grid read with its page).
    mmViewWin *(*tableObjectGrid)(); // filled in grid/data/table_object.cpp
    // The formula dialog: 1 with a compiled formula in *formula (the
    // caller's), 0 when cancelled. Empty: cancelled.
    int32_t (*runFormulaDialog)(HWND owner, AJoin *join,
                                CompiledExpressionRecord **formula); // filled in program/program.cpp
    // The document's pending fast-format record (the selection formats
    // copied for the format painter): whether one is pending, pasting it
    // onto the view's selection, discarding it. Empty: none is pending.
    int32_t (*fastFormatPending)();           // filled in grid/view/view_formats.cpp
    void (*pasteFastFormat)(mmViewWin *view); // filled in grid/view/view_formats.cpp
    void (*dropFastFormat)();                 // filled in grid/view/view_formats.cpp
    // The part assistants of a print layout's page header (the title,
    // with the grid's title) and page footer (the date, the page number),
    // each generating its part into area. Empty while the program has no
    // such assistants: the layout makes a text object of its own instead.
    void (*ATitlePartAssistant)(const AreaRef &area, const char *title); // filled in assist/printparts.cpp
    void (*ADatePartAssistant)(const AreaRef &area);                     // filled in assist/printparts.cpp
    void (*APageNoPartAssistant)(const AreaRef &area);                   // filled in assist/printparts.cpp
    // The text of the value field had in the record last stored into its
    // table, while record's part of that table is a new record: 0 when
    // made. Empty: none (Insert Value refused).
    int32_t (*formatNewRecordValue)(FieldID field, AJoinRecord *record, char *buffer,
                                    int32_t size); // filled in program/program.cpp
    // The fill command over the found set with field proposed: 1 when the
    // fill ran through. Empty: nothing is filled.
    int32_t (*fillField)(FieldID field); // filled in program/program.cpp
    // Whether a find with conditions is in force for the main table of the
    // current document (its found set is a find's, not every record).
    // Empty: none is.
    int32_t (*isFindInForce)(); // filled in program/program.cpp
};
// Whether a fast-format record waits to be applied (never in a stand-alone
// view).
bool FastFormatPending(mmViewWin *view);
GridViewHooks &GridViewServices();

// The grid view of the current view data (null without one).
mmViewWin *CurrentGridView();
