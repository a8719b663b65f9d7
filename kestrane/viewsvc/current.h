// The current document and the drawing window.
//
// One document window at a time is current: its DocumentData and ViewData
// blocks are locked (AppState words 226-229), its join is at hand (230,
// kept after a release) and its window DC is open for drawing (369, with
// 371 the mapping DC and 374 the window). Code saves word 374, activates
// the window it works on, works, releases and activates the saved window
// again; activating the current window costs nothing.
//
// Every view, grid and printer DC is in the anisotropic mapping mode with
// window extents 1440 x 1440 and viewport extents the device's pixels per
// inch: one logical unit is 1/1440 inch on every device.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class FwMDIChildWnd;

constexpr int kViewWindowId = 666;         // a document frame's view window
constexpr int kLogicalUnitsPerInch = 1440; // view-DC logical units
constexpr int kPrinterStateTextOnly = 3;   // the printer's driver is "TTY"
constexpr DWORD kChildFrameStyle = 0x53CF0000;
constexpr DWORD kPlainFrameStyle = 0x40000004;
constexpr int kChildTitleMax = 80;
constexpr UINT kSharedTextPaletteMessage = 2033;
constexpr int32_t kViewValueCountMax = 272;
constexpr int kMainFramePaletteWord = 8; // main frame window word: the view palette
constexpr int kMainFrameValuesWord = 0;  // main frame window word: the value list block
constexpr int kMainFrameExtraBytes = 16; // room for both words

int ActivateDocumentWindow(HWND window);
void ReleaseCurrentDocument();
int SetCurrentDrawingWindow(HWND window);
int IsGridOrTableObjectWindow(HWND window);
void ResetCurrentState();
// The new frame's window (a document child of the main frame, or a plain
// child of the MDI client), or null after a message when it cannot be made.
HWND CreateDocumentFrame(int asMdiChild);
BOOL IsActiveChildMaximized();
void RepaintOwnerlessChildren();

// The view window of a document frame: child 666, else the container of an
// in-place active document (OLE hook), else null.
HWND GetViewHostWindow(HWND frame);

// Frees what the view services keep for the process (the drawing cache, the
// typeface table and font cache, the printer, the main frame's value list).
void StopViewServices();
