// What the document windows share of OLE drag and drop: the record the
// drop message (kMsgOleDrop) hands a window at each step of a drag over it,
// the answers it gives, the inverted frame that shows a window taking a
// drop, and reading one format of a dragged data object.
#pragma once

#include <cstdint>

#include "platform/ole/ole_interfaces.h"

// The steps of a drag over a window.
enum : int32_t { kOleDropEnter = 0, kOleDropOver = 1, kOleDropDrop = 2, kOleDropLeave = 3 };
// A window's answers to the drop message; anything else takes no drop.
enum : int32_t { kOleDropAnswerCopy = 1, kOleDropAnswerLink = 2, kOleDropAnswerMove = 3 };

// The drop message's long parameter, given by address: the step, the
// pointer in screen co-ordinates, the MK_ key state, the data object being
// dragged (enter and drop), the window that receives the message, and three
// words cleared at every enter.
struct OleDropRecord {
    int32_t step;
    int32_t x;
    int32_t y;
    uint32_t keyState;
    IDataObject *dataObject;
    HWND window;
    uint32_t reserved[3];
};

// Width of the frame a window draws to show it takes a drop.
constexpr int32_t kDropFrameWidth = 4;

// Inverts a frame 4 pixels wide inside window's client area (top and
// bottom strips across the whole width, the sides between them); drawing it
// twice removes it. The result of releasing the DC, or 0 when the window is
// missing or gives no DC.
int InvertWindowBorder(HWND window);

// A copy of format from the data object as a global block of the caller's
// (medium GDI object for CF_BITMAP, metafile picture for CF_METAFILEPICT,
// else global memory); null when the object does not give it.
HGLOBAL GetDataFromDataObject(IDataObject *data, UINT format);
