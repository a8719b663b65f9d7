// Rows of text dropped on a worksheet: an OLE drag of text over the view's
// window is followed step by step (the drop message's enter, over, drop,
// leave); the text becomes a table at the enter, the inverted drop frame
// shows that the window takes it, and a drop on a cell with room enough to
// its right for the table's columns pastes the table there, from that cell
// on. The drag sources are the program's own (a worksheet's selected cells,
// cell_drag.h).
#pragma once

#include <cstdint>
#include <memory>

#include "kestrane/viewsvc/ole_drop.h"
#include "platform/base/types.h"

class mmViewWin;
class TextTable;

// A data object that gives one global block as format (a copy at each
// request); it owns block. Null when it cannot be made (block freed).
IDataObject *CreateBlockDataObject(UINT format, HGLOBAL block);

// The steps of a drag over a window.
enum : int32_t {
    kDropStepEnter = kOleDropEnter,
    kDropStepOver = kOleDropOver,
    kDropStepDrop = kOleDropDrop,
    kDropStepLeave = kOleDropLeave
};

// One step of a drag over a window: the step, the pointer in screen
// co-ordinates, the data object, the window under the pointer and the
// table made from the text at the enter step (kept for the later steps).
struct GridDropRecord {
    int32_t step = kDropStepEnter;
    POINT point{};
    IDataObject *dataObject = nullptr;
    HWND target = HWND();
    std::unique_ptr<TextTable> table;
    GridDropRecord();
    ~GridDropRecord();
};

// One step of a drag over the view (only when the record's target is the
// view's window). Enter: the data object's plain text becomes the record's
// table; a usable one is kept and the frame drawn (1). Leave: the frame is
// removed (1). Over and drop, with a table: the document is made current;
// a point over a data pane on a cell whose columns from it on hold the
// table's columns answers 1; the drop makes the view the active view (the
// window hooks' activateViewWindow) and that cell the current cell,
// removes the frame and hands the table to the view (posting
// kGridMsgDroppedTable to its window). 0 otherwise.
int32_t GridDropStep(mmViewWin *view, GridDropRecord *drop);
// The drop message at the view's window: the step through GridDropStep,
// the table kept by the view between the steps; a step taken answers 1
// (copy), else 0.
int32_t OnOleDropMessage(mmViewWin *view, OleDropRecord *record);

// The view's dropped table (private message kGridMsgDroppedTable): with
// more than one row message 33645 asks first; the table is pasted from the
// current cell (RenderCopyView) and dropped. 1.
int32_t PasteDroppedTable(mmViewWin *view);
constexpr int32_t kMsgPasteDroppedRows = 33645;
