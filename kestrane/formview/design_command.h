// DesignViewCommand: the menu, tool-bar and context-menu commands a form
// view window carries out in design mode, and the small commands that live
// with it (opening the selected object, macros given to the selection,
// charts found among the selection, the top and bottom strips, text
// markers).
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class AOleItem;
struct DesignObject;
struct IDataObject;

// The notification code that asks for no palette refresh afterwards.
constexpr UINT kNoPaletteRefreshCode = 1797;
// The palette update request (the program's command message to the main
// frame with IDM_PALETTE and code in the high word): code 0 recomputes the
// palette's context and shows or hides it, 1 refreshes it in any case, 2
// recomputes the context (refreshing on a change), 0xFFFF refreshes its
// contents only. post: posted rather than sent.
enum : uint16_t {
    kPaletteShowHide = 0,
    kPaletteForced = 1,
    kPaletteRecompute = 2,
    kPaletteContents = 0xFFFF,
};
void RequestPaletteUpdate(uint16_t code, bool post);

// Runs command id (control: the sending control; code: its notification
// code). 1 when the command is one of the design view's (its result in
// *result), 0 when the view window is to go on with it. Every command that
// reaches here asks for a palette refresh afterwards unless code is
// kNoPaletteRefreshCode (the preview commands 4340 and 4349 return at once,
// for the frame, without one).
// The command is first put to the application's availability test (the
// view services' isCommandAvailable, when there is one): a command it
// refuses does nothing here (1 with *result 0; the refresh still asked).
int DesignViewCommand(HWND window, UINT id, HWND control, UINT code, LRESULT *result);

// The commands the handler above carries out, whatever the state: the
// application gives each of them an availability of its own.
bool IsDesignViewCommand(UINT id);
// What a design command needs besides a laid-out view in design: Undo an
// undo entry, Cut and Copy a selection, Paste design objects on the
// clipboard, 4618 exactly one selected object, the sorts a list or column
// view; every other one of them runs in any design state.
bool DesignCommandApplies(UINT id);

// Each selected object, in drawing order, takes macro number macro (message
// 38 setting macro + 1); the command states follow.
void ApplyMacroToSelection(uint16_t macro);
// With exactly one object selected: it is activated (message 22), its area
// made current and it is redrawn.
void OpenSelectedObject();
// The chart among the selection: the topmost selected object when it is a
// chart; otherwise the frontmost chart of the page, which becomes the
// selection. 0 when there is none.
uint16_t FindSelectedChart();
// The chart-object commands on the selected chart (FindSelectedChart):
// 4260 clears the text toggles (properties 1284, 1285, 1286 and 1303),
// 4261, 4262, 4263 and 4270 toggle 1284, 1286, 1285 and 1303, 4264-4267
// set the layout 0-3, 4268, 4271 and 4269 the style 0, 1 and 2.
void ChartCommand(UINT command);
void ChartCommandSetStyle(UINT command);
void ChartCommandSetLayout(int32_t value);
void ChartCommandToggle(uint16_t property);
void ChartCommandClearToggles();
// 4510 the top strip, 4511 the bottom strip (the first page's pair when
// that is what the view shows): an empty strip opens over the objects that
// stand in it, at least 500 pixels high; an open one closes.
void ToggleViewStrip(UINT command);
// 5542: with a selection, message 52 toggled over it (after an undo step);
// with none, the selected area's grow flag (a panel's, else its
// container's). Command states and the join changed follow.
void ToggleSelectionOption52();
// 4343 toggles, 4345 clears the document's band-name display (reports show
// their bands' names), kept as a setting; the view is redrawn.
void ToggleViewOption200(UINT command);
// 4512 shows or hides the first page's own strips (made from the other
// pair the first time they are shown); 4527 with them on turns them off.
// The panels are fitted and the layout recomputed.
void ToggleFirstPageStrips(UINT command);
// 4608, 4609, 4614: with an object being edited, that object inserts the
// marker (message 43) and its answer is returned. Without one a new text
// object holding the marker is placed in the selected area (at the drop
// point when it lies there), one line high and as wide as the marker's
// shown form; it is left unselected and 0 returned. Other commands return
// 0 at once and build nothing.
intptr_t InsertTextMarker(UINT command);
// A marker command (message 43) for the object being edited: its answer,
// 0 when nothing is being edited.
intptr_t MarkerCommandToEditedObject(UINT command);
// In list and column views: 4408 the sort dialog; 4398 (ascending) and
// 4399 (descending) sort the found set by the fields of the selected
// objects, in the order their columns stand (the topmost selected object's
// field when none of them is a column).
void SortBySelection(UINT command);
// 4425-4432 in report views with a selection: each selected field object
// (in reverse drawing order) whose object accepts the command gets the
// command's summary field of its field, placed in every top and bottom
// panel of its container other than its own, below what stands there (the
// panel grows to hold it). A container without panels gets a trailing
// bottom panel first. 1 when a field was placed.
int AddSummaryFieldsToPanels(UINT command);
// 4433 a top (leading) panel, 4434 a trailing bottom panel, added to the
// body container, one text line (and 160 units) high. Returns 1.
int AddSummaryPanel(UINT command);

// What the design view asks of the OLE side for the OLE commands; empty
// slots leave the commands unavailable.
struct DesignOleHooks {
    // A new item of the current document (null when none can be made), and
    // the item deleted again from the document.
    AOleItem *(*newItem)();             // filled in ole/ole_dialogs.cpp
    void (*deleteItem)(AOleItem *item); // filled in ole/ole_dialogs.cpp
    // The item prepared by mode (InsertOleObject below): 1 when it holds an
    // object afterwards.
    int (*prepareItem)(AOleItem *item, int mode, IDataObject *data); // filled in ole/ole_dialogs.cpp
    // The item bound to its placed design object.
    void (*attachItem)(AOleItem *item, DesignObject *object); // filled in ole/ole_dialogs.cpp
    // Mode 1's last step: the object's running server is closed.
    void (*closeItem)(AOleItem *item); // filled in ole/ole_dialogs.cpp
    // The document's OLE objects redrawn and the view's items repositioned.
    void (*afterInsert)(); // filled in ole/ole_dialogs.cpp
    // 4212: Paste Special; 4621 and 7000-7099: a verb of the current verb
    // item.
    void (*pasteSpecial)();        // filled in ole/ole_dialogs.cpp
    void (*runVerb)(int32_t verb); // filled in ole/ole_dialogs.cpp
};
DesignOleHooks &DesignOleServices();

// Modes of InsertOleObject.
enum : int {
    kOleInsertDialog = 1,       // the Insert Object dialog makes the object
    kOleInsertFromData = 2,     // from the data object, embedded
    kOleInsertLinkFromData = 3, // from the data object, linked
    kOleInsertDropped = 4,      // from a dropped data object, embedded
    kOleInsertDroppedLink = 5,  // from a dropped data object, linked
};
// A new OLE object (kind 101) in the area under the drop point (when one is
// set and lies in an area), else in the area at the top-left corner of the
// body's own space (its first panel when that area is empty): a new item
// of the current document, prepared by mode; when it holds an object, the
// object is placed, bound to the item, selected and drawn. Otherwise the
// item is deleted. 1 when an object was placed.
int InsertOleObject(int mode, IDataObject *data);
