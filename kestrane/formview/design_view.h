// The design view's message handling: while a form's document is in
// design mode the view window hands every message here first. A handled
// message answers 1 with its result in *result; 0 lets the window go on.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/user/user.h"

// Design commands named here (DesignViewCommand, design_command.h, carries
// them out).
enum : uint16_t {
    kCmdPointerTool = 3410,
    kCmdLastTool = 3425,
    kCmdToolKeysFirst = 4240,
    kCmdToolKeysLast = 4249,
    kCmdShowGrid = 4335,
    kCmdShowGrid2 = 4336,
    kCmdFlowLayout = 3405, // the flow layout of a flowing body on or off
    kCmdFlowLayout2 = 3406,
};

// Cursors of the language module the design view shows: over what moves,
// while the format painter holds a look; 22-32 are the drawing tools'.
enum : int { kDesignCursorMove = 2, kDesignCursorLookHeld = 18 };
// The language module's cursor id, or the nearest system cursor when the
// module has none.
HCURSOR DesignCursor(int id);

int DesignViewDispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
// One step of an OLE drag over a design view (the drop message, record
// given): enter draws the drop frame, leave and drop remove it; a drop
// inserts an OLE object made from the data at the drop point (linked with
// Ctrl and Shift held). The answer in *effect: 2 (link) with Ctrl and Shift,
// 1 (copy) with Ctrl, else 3 (move); 0 on leave. 1 when it answered (the
// document in design, no grid view, the record's window this one).
struct OleDropRecord;
int DesignViewOleDropFeedback(HWND window, OleDropRecord *record, LRESULT *effect);
// Keys: Delete clears the selection; the arrows nudge it one pixel.
void DesignViewKey(HWND window, UINT key, int down);
// The colours of a child control that a design object owns (its index in
// the control's "IsFSObject" property): the object, its area made current,
// answers message 23 with the DC and the control; *result is its brush.
// 0 when no object owns the control.
int ObjectControlColor(HDC dc, HWND child, LRESULT *result);
// Cancel mode ends an in-place edit and the document's picked-up format
// (command 5550), then whatever is tracked.
void DesignViewCancelMode(HWND window);
// 1 when the current view window is the active document window's view
// (its "ZIVEXhwd" property names the active frame) and the tab order is not
// shown; presses reach the design view only then.
int IsActiveDesignView();
// Fills the design view's slot of the view windows (and the selection's).
void InstallDesignViewServices();

// The chart active in place in design: a chart is open for editing, the
// properties palette shows it, and the current document is in design mode
// with its record data shown. Its object index, 0 when none.
uint16_t ChartActiveInDesign();
bool IsChartActiveInDesign();
