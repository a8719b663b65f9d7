// View modes and view switching of the current document window.
//
// A document window shows one view at a time in one mode (DocumentData::
// modeWord: design, records shown, find, preview). SetDocumentViewMode
// changes the mode, SwitchToView the view, SetDocumentView makes a view a
// document's current one; each keeps what depends on the view or mode in
// step (the record committed first, the scroll bars, the menus and icon
// sets, the grid spacing) and leaves the window current as it found it.
//
// A view with a layout kind (worksheet, table view) is not shown by this
// program yet: switching to one says so once and shows the first form view
// instead.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct AJoin;

// Window properties kept on view windows between switches.
constexpr const char *kRestoreModeProperty = "RestoreMode";
constexpr const char *kNoBrowseProperty = "NoBrowse";
constexpr const char *kQuickViewSwitchProperty = "QuickViewSwitch";
constexpr UINT kHiddenWindowViewChanged = 1036; // to the "hIDE" window
constexpr int32_t kInchUnits = 23040;
constexpr int32_t kCentimetreUnits = 9071; // 23040 x 50 / 127, rounded
constexpr uint16_t kGridDivisionMask = 0x0FFF;
constexpr int32_t kPreviewZoom = 19;
constexpr int32_t kDesignPageExtra = 4800;

// The add-field window's view command (obj: the command's lParam), its
// refresh after a mode change and its hiding; filled by the chrome (empty:
// nothing).
struct AddFieldViewHookTable {
    void (*command)(LPARAM obj); // filled in chrome/add_field_window.cpp
    void (*refresh)();           // filled in chrome/add_field_window.cpp
    void (*hide)();              // filled in chrome/add_field_window.cpp
};
AddFieldViewHookTable &AddFieldViewHooks();

int SetDocumentViewMode(uint16_t mode, int force);
// Switches the current window to view (or, when 0, to the view numbered
// viewNumber, 1-based, in the join's list); 1 when switched.
int SwitchToView(int32_t viewNumber, HGLOBAL view, int keepRecord);
// The view of join named name (case ignored), or null.
HGLOBAL ViewNamed(AJoin *join, const char *name);
// Whether the logged-in user may see view: its name is not among the
// user's restricted views and it shows no field of a restricted table
// (that table through table when given, else 0).
bool ViewPermitted(AJoin *join, HGLOBAL view, uint16_t *table = nullptr);
// The view a document opens on: preferred when the user may see it, else
// the first such view of the join after it (wrapping round); null when the
// user may see none (the restricted table said, when there is one).
HGLOBAL PermittedViewFrom(AJoin *join, HGLOBAL preferred);
// 1 without switching when no view has the name (case ignored).
int SwitchToNamedView(const char *name);
int SetDocumentView(HGLOBAL document, HGLOBAL view, int retitle);
void ApplyViewGridSpacing(HGLOBAL document, int toggleSnap);
