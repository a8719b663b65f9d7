// The program's private window messages that cross subsystems: those the
// main frame and the document windows take, under the one name every
// sender and receiver uses. A window class whose messages only it and the
// code above it send keeps them in its own header (the grid view window's
// in grid/view/view_window.h, the dialog framework's in
// dialogs/dialog_procs.h, the field edit window's in
// formview/fieldeditwnd.h).
#pragma once

#include "platform/base/types.h"

// Taken by the main frame, the document view windows and the grid view
// windows: a command (kestrane_commands.h) in the low word of the word
// parameter, a code in its high word, the sending control in the long
// parameter.
constexpr UINT kMsgProgramCommand = 1058;

// The main frame (winmgr/frame.h says how it answers them).
constexpr UINT kMsgChildActivated = 0x401;   // wParam: the activated document frame (0: a design frame lost it)
constexpr UINT kMsgOpenDocument = 0x402;     // 1026; wParam 0 (lParam the path) or kOpenRequestCode
constexpr WPARAM kOpenRequestCode = 0x40000; // lParam an OpenDocumentRequest
constexpr UINT kMsgStartupDone = 0x404;
constexpr UINT kMsgRunQueuedMacros = 1062;

// Document windows (the document frame and its view window).
constexpr UINT kMsgShowView = 1025; // wParam 1 and lParam 1: the view window is shown
constexpr UINT kMsgFinishRendering = 1031;
constexpr UINT kMsgRedraw = 1032; // wParam: drawing on (1) or off again; grid view windows take it too
// A step of an OLE drag over the window (lParam: the OleDropRecord of
// viewsvc/ole_drop.h); answered 1 copy, 2 link, 3 move, else no drop. A
// window that takes no drops passes it on to the main frame as it is.
constexpr UINT kMsgOleDrop = 1039;
constexpr UINT kMsgCanDropFileAt = 1049; // wParam: a drop handle (point in the main frame); 1: a field takes it
constexpr UINT kMsgPostedChar = 1065;    // taken as WM_CHAR (the join posts Escape to reset its edit marks)
