// What the foundation's files share: the process-wide gesture state and the
// small helpers every handler uses. Everything here runs on the UI thread.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/foundation.h"

// The gesture state: one set for all engine windows of the process; a gesture
// belongs to the window holding the mouse capture.
struct FmState {
    POINT down;             // the mouse-down point of the press
    POBJECTTREE pressed;    // the pressed button
    POINT click;            // its click point
    POBJECTTREE dropTarget; // the current drop target
    HCURSOR noDrop, hand, ibeam;
    int32_t painting;      // a paint is running (any window)
    int32_t paintReported; // a paint failure was shown since the last good paint
    int32_t invertRead;    // "InvertOnSelection" has been read
    int32_t invertOnSelection;
    POBJECTTREE selectPressed; // the object pressed for selection
    int32_t selectShift, selectCtrl;
};
FmState &FmGlobals();

// "transient H on E until X", in front of the event's chain.
BOOL FmTransient(HWND window, uint32_t event, PUMPEVENTPROC handler, uint32_t endEvent,
                 const STATICEVENTDATA *data = nullptr);
// A raise with wParam 0, lParam 0, no point and a fresh block.
int32_t FmRaise(HWND window, uint32_t event);
// A raise at a point; the block (may be null) receives the answer.
int32_t FmRaiseAt(HWND window, uint32_t event, POINT point, PEVENTPARMBLOCK block, WPARAM wParam = 0,
                  LPARAM lParam = 0);
// Shows the pending error for the window (the gesture goes on).
void FmReport(HWND window);
bool FmInside(const RECT &r, int32_t x, int32_t y);
// The point of a packed mouse position (x low 16 bits, y high 16 bits).
POINT FmUnpack(uint32_t packed);
uint32_t FmPack(int32_t x, int32_t y);

// ---- Installers of the other foundation files ------------------------------------
BOOL FmInstallButtons(HWND window, uint32_t flags);
BOOL FmInstallDraggers(HWND window);
BOOL FmInstallCommands(HWND window);
BOOL FmInstallSelection(HWND window);
BOOL FmInstallSizeSelect(HWND window);
BOOL FmInstallMultiSelectOverride(HWND window);
int32_t CALLBACK FmButtonMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK FmDraggyMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
int32_t CALLBACK FmDraggerMouseDown(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Starts watching for a drag of the object (k 0 selection, 4 dragger).
BOOL FmStartPendingDrag(HWND window, POBJECTTREE node, POBJECTDATA data, uint32_t k);
