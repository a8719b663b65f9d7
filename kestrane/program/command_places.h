// The commands whose place in the menus, keys and bars needs more than one
// subsystem's say: the worksheet's and crosstab's commands, the action
// bar's, the drill-down of a worksheet row, the entries that share an id
// between modes, and the entries of services other parts supply (grey
// while the service is missing). Registered after the view commands, whose
// states they reuse.
#pragma once

#include "platform/base/types.h"

class mmViewWin;

// The program's own answers about the active document (program.cpp).
struct ProgramCommandQueries {
    bool (*hasDocument)(UINT id);
    // The active worksheet (a grid with its parts), or null.
    mmViewWin *(*worksheet)();
    // A form of the active document shows records (not find, not design).
    bool (*formBrowse)(UINT id);
    // A laid-out view of the active document is in design.
    bool (*design)(UINT id);
    // The record command's state in the active view (a grid answers for
    // itself).
    bool (*recordState)(UINT id);
    // The active document's view window, its document made current.
    HWND (*viewWindow)();
    void (*sendToView)(UINT id, LPARAM lParam);
};

void RegisterCommandPlaces(const ProgramCommandQueries &queries);
// The design context menus' questions (the object edited in place, a
// selection in a repeating panel, the selected area), answered from the
// active document; after RegisterCommandPlaces.
void InstallContextMenuQueries();

// Ids that a handler of the program carries out but no menu, key, bar or
// pane offers, each with why (the registry test checks every handled id
// against the menus, the keys and this table).
struct InternalCommand {
    UINT first, last;
    const char *reason;
};
const InternalCommand *InternalCommands(size_t *count);
