// Selecting and dragging with the mouse: a press selects what lies under
// the mouse; a drag that follows moves the selected frame object, resizes
// it by one of its handles or pulls a pie slice out of its pie; the release
// writes the result into the object's placement or explosion. While a drag
// goes on, the feedback is drawn straight onto the host window. Also the
// selection by command and the edit commands of the selection, and a few
// services around the host window.
//
// Mouse points are device units of the host window; the message's first
// parameter is the key state (4 Shift, 8 Control), its second the point
// (x low 16 bits, y high 16 bits).
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/draw/colour_use.h"

// Drag states.
constexpr uint8_t CHT_DRAG_IDLE = 0;
constexpr uint8_t CHT_DRAG_PRESSED = 1;
constexpr uint8_t CHT_DRAG_MOVING = 2;
constexpr uint8_t CHT_DRAG_HANDLE_PRESSED = 3;
constexpr uint8_t CHT_DRAG_RESIZING = 4;
constexpr uint8_t CHT_DRAG_SLICE_PRESSED = 5;
constexpr uint8_t CHT_DRAG_PULLING = 6;

// Key state bits of a mouse message.
constexpr uintptr_t CHT_KEY_SHIFT = 0x4;
constexpr uintptr_t CHT_KEY_CONTROL = 0x8;

// What the module keeps of the drag in progress (one per module).
struct ChtDragState {
    uint8_t state;
    int32_t handle;    // the pressed handle's code (edges: 1 left, 2 right, 16 top, 32 bottom), 0 none
    int32_t constrain; // the Shift-drag's direction (drag_geometry.h), 0 none yet
    uint8_t object_kind;
    ChtPoint32 press, last;
    ChtRect32 feedback;  // drawn while the drag goes on
    ChtRect32 press_box; // the object's box at the press
    ChtRect32 limit;     // where the mouse point may go
    bool captured;
    bool cursor_changed;
    uint32_t window;
    int32_t pull_percent; // the pulled slice's percent now
    void *pull;           // the pulling record while a slice is pressed or pulled
};
const ChtDragState &chDragState(void);

// The three mouse messages (button down 513/516, move 512, up 514/517):
// the handled flag; 0 when the instance has no window.
int32_t chMouseDown(ChtInstance *chart, const ChtMessageRecord *message);
int32_t chMouseMove(ChtInstance *chart, const ChtMessageRecord *message);
int32_t chMouseUp(ChtInstance *chart, const ChtMessageRecord *message);
// A drag given up (Escape, or the capture lost to another window): its
// feedback erased, the capture released, nothing placed and no undo
// recorded; 1 when a drag was going on, else 0.
int32_t chMouseCancel(ChtInstance *chart);

// The steps of a drag, on the module's drag state. chPreparePull makes the
// pulling record of a pressed slice (of every pie, or of the pressed pie
// alone when one is set): false when the pressed slice cannot be pulled,
// the record then gone. chResizeBox is the box a resize by the pressed
// handle gives for the mouse point (Shift with a corner keeps the box's
// proportions). chApplyPlacement writes the feedback box into the
// selection's place (and size when resizing) as one undo group: false when
// no edge moved.
bool chPreparePull(ChtInstance *chart, int16_t pie, int16_t slice, bool one);
ChtRect32 chResizeBox(ChtPoint32 point, bool shift);
bool chApplyPlacement(ChtInstance *chart, bool resizing);

// The bracket of every drawing onto the host window outside a paint: the
// window's DC bound to the drawing context, clipped to the chart. Begin
// answers 0 (and the device record is emptied) without a host window.
int32_t chBeginFeedback(ChtInstance *chart, ChtDeviceInfo *device);
void chEndFeedback(ChtInstance *chart, ChtDeviceInfo *device);
// Limits drawing on dc to the box, in device units: a box of the current
// chart that works in logical units (chWorksInLogicalUnits) is turned into
// device units by the mapping of its last paint first.
void chClipToChart(uint32_t dc, const ChtRect32 &box);
// The host's colour block while it is the drawing colour table, and the
// table it stands in for.
struct ChtHostColours {
    intptr_t block;
    ChtColourTable previous;
};
// Asks the host for its colour block; a block given becomes the drawing
// colour table until chRestoreColours, which puts the table it replaced
// back and gives the block back to the host. 1 when the host gave a block;
// 0 leaves the table as it was (save then holds nothing to give back).
int32_t chUseHostColours(ChtInstance *chart, ChtHostColours *save);
void chRestoreColours(ChtInstance *chart, const ChtHostColours &saved);

// The box a drag of the current selection moves (device units): the
// title's, legend's, note's or plot's box, the bounds of all pies for a pie
// chart's slices; false for objects that cannot be moved.
bool chSelectionOutline(ChtInstance *chart, ChtRect32 *box);
// 1 when the current selection answers the Visible property.
int32_t chSelectionHasVisibility(ChtInstance *chart);

// Selects the object a command names (10000-10031, 10050-10067): 1 when
// selected, 0 when the command names none.
int32_t chSelectByCommand(ChtInstance *chart, uint32_t command);
// The instance's edit commands (cut, copy, paste, clear: the host's numbers
// kept in the instance) for the selection: 1 when the command was taken, 0
// when not (cut and copy are never). Until a host gives its own numbers the
// commands are the edit messages' numbers.
constexpr uint32_t CHT_EDIT_CUT = 768;
constexpr uint32_t CHT_EDIT_COPY = 769;
constexpr uint32_t CHT_EDIT_PASTE = 770;
constexpr uint32_t CHT_EDIT_CLEAR = 771;
int32_t chEditCommand(ChtInstance *chart, uint32_t command);
