// Rows of text dropped on a worksheet: a drag of text over the view's
// window is followed step by step (enter, over, drop, leave); the text
// becomes a table at the enter, a frame inverted inside the window shows
// that the window takes it, and a drop on a cell with room enough to its
// right for the table's columns pastes the table there, from that cell on.
// The drag sources are the program's own (a worksheet's selected cells).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/types.h"

class mmViewWin;
class TextTable;

// The text a drag carries: one global block of clipboard format format
// (the data object's own; freed with it).
struct DragDataObject {
    UINT format = 0;
    HGLOBAL block = HGLOBAL();
    DragDataObject() = default;
    DragDataObject(const DragDataObject &) = delete;
    DragDataObject &operator=(const DragDataObject &) = delete;
    ~DragDataObject();
};
// A copy of the data object's block when it holds format (the caller's
// medium, freed by the caller); null otherwise.
HGLOBAL GetDataFromDataObject(const DragDataObject *object, UINT format);

// Inverts a frame of width pixels inside window's client area; drawing it
// twice removes it.
void InvertWindowBorder(HWND window, int32_t width);

// The steps of a drag over a window.
enum : int32_t { kDropStepEnter = 0, kDropStepOver = 1, kDropStepDrop = 2, kDropStepLeave = 3 };
// Width of the frame that shows a window taking a drop.
constexpr int32_t kDropFrameWidth = 4;

// One step of a drag over a window: the step, the pointer in screen
// co-ordinates, the data object, the window under the pointer and the
// table made from the text at the enter step (kept for the later steps).
struct GridDropRecord {
    int32_t step = kDropStepEnter;
    POINT point{};
    const DragDataObject *dataObject = nullptr;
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

// The view's dropped table (private message kGridMsgDroppedTable): with
// more than one row message 33645 asks first; the table is pasted from the
// current cell (RenderCopyView) and dropped. 1.
int32_t PasteDroppedTable(mmViewWin *view);
constexpr int32_t kMsgPasteDroppedRows = 33645;
