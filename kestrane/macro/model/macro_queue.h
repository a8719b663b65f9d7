// How the rest of the program reaches a document's macros: lookup by
// number, name and key, list filling, running at once and the run queue
// that waits for the program to be idle.
//
// Every run goes through one slot, the macro runner (SetMacroRunner). Until
// a runner is installed the slot answers -2 (no such macro) and nothing runs.
#pragma once

#include <cstdint>

#include "kestrane/macro/model/macro_model.h"
#include "platform/base/types.h"
#include "platform/user/messages.h"

struct AJoinRecord;

// The runner: runs macro n of join (record: the record to start on, or
// null). 0 or a status; -2 for no such macro.
using MacroRunner = int32_t (*)(AJoin *join, int32_t n, AJoinRecord *record);
void SetMacroRunner(MacroRunner runner);
int32_t RunMacroByIndex(AJoin *join, int32_t n, AJoinRecord *record);

// Lookup.
int32_t GetMacroCount(AJoin *join);
// The name of macro n; for 8001 and up the script procedure n - 8001 of the
// array's document; null otherwise.
const char *GetMacroName(const AMacroArray *array, int32_t n);
int32_t FindMacroByName(AJoin *join, const char *name); // -6 blank, -2 none
int32_t FindMacroExact(AJoin *join, const char *name);  // -2 none
int32_t FindMacroByKey(AJoin *join, int32_t key);       // -2 none
int32_t FindOpenMacro(AJoin *join);
int32_t FindCloseMacro(AJoin *join);

// Lists: flags 2 only the script procedures; else the named macros (4 skips
// keyed ones, 8 flagged ones) and, with 1, the procedures after them. Item
// data: the macro number (8001 + i for procedure i). The list's count.
enum : uint32_t {
    kMacroListProcedures = 1,
    kMacroListOnlyProcedures = 2,
    kMacroListNoKeyed = 4,
    kMacroListNoFlagged = 8
};
int32_t FillMacroList(const AMacroArray *array, HWND list, uint32_t flags);
int32_t FillMacroCombo(const AMacroArray *array, HWND combo, uint32_t flags);
// A macro's name as lists show it: a keyed macro's name (cut to 23
// characters less the ellipsis, which then follows) and "  [", the key's
// name, "]".
std::string MacroListText(const Macro30 &macro);

// Runs macro n of the active view window's document at once (0 without
// one; else the runner's answer).
// (The view commands reach it as RunMacroInCurrentDocument.)
int32_t RunMacroInActiveDocument(int32_t n);

// Queues macro n of join to run when the program is idle (not in find mode,
// not while queuing is off) and posts message 1062 to the main frame. 1.
int32_t QueueMacroRun(AJoin *join, int32_t n, AJoinRecord *record);
// Runs the queued requests of window's document (message 1062). While the
// queue is not ready (the left button was taken by a field), waits for the
// button's release. Requests with a start step (return points left over)
// are dropped unrun. 0.
int32_t RunQueuedMacros(HWND window);
// Previous values.
int16_t SetMacroQueueEnabled(int16_t value);
int16_t SetMacroQueueReady(int16_t value);

// A document's automatic macros (Open, Close, FXUpdate) run only when its
// code may run (the trust question, asked once for its scripts and macros
// together); an untrusted document runs none of them.
// The document was shown: its Open macro is queued unless Shift, Ctrl or
// Alt is held. 1 when queued.
int32_t QueueOpenMacro(AJoin *join);
// The document's window closes: its Close macro runs at once. 1 when run.
int32_t RunCloseMacro(AJoin *join);
// The stored records of the document's macros when it has an automatic one
// (what the trust digest counts), else empty.
std::string AutomaticMacroBytes(AJoin *join);

// A key press (WM_KEYDOWN) of F1-F12, no Shift, Ctrl or Alt, for which the
// current document has a macro bound to that key: its command (5957 + key)
// goes to the main frame, which runs the macro. True when taken.
bool MacroKeyPressed(const MSG *msg);

// Macro index of join was deleted (its array renumbered already): what the
// document's menus, views (their enter and leave macros) and view objects
// (their three macro slots) hold of it, as number + 1, becomes 0, and the
// numbers above it move one down. Views are walked while join is current.
void MacroDeleted(AJoin *join, int32_t index);

// Fills the slots of the other subsystems that wait for macros (view
// commands, object message 36, message 1062, the run-macro dialog, the
// script host's procedure list and global functions, view names, the named
// find list).
void InstallMacroServices();
