// The command registry: each subsystem registers its commands (id →
// handler, enable predicate, check predicate) and the main frame dispatches
// through it.
//
// Command state: ids outside 800-8000 are always available; inside that
// range an id is available when it has a handler and its enable predicate
// (when there is one) answers true. Unknown commands are therefore grey.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

constexpr UINT kCommandRangeFirst = 800;
constexpr UINT kCommandRangeLast = 8000;

struct CommandEntry {
    // Runs the command (lParam of its WM_COMMAND).
    void (*handler)(UINT id, LPARAM lParam);
    // Null: enabled while it has a handler.
    bool (*enabled)(UINT id);
    // Null: never checked.
    bool (*checked)(UINT id);
};

// Replaces an earlier entry of the id.
void RegisterCommand(UINT id, const CommandEntry &entry);
void UnregisterCommand(UINT id);
void ClearCommands();
// The entry of the id, or null.
const CommandEntry *FindCommand(UINT id);

int IsCommandAvailable(UINT id);
int IsCommandEnabled(UINT id);
int IsCommandChecked(UINT id);
// Runs the command when it is available; true when it ran.
bool RunCommand(UINT id, LPARAM lParam);
// Told of every command RunCommand is about to run (null: nobody); the
// macro recorder notes the main command handler's commands here.
using CommandObserver = void (*)(UINT id);
void SetCommandObserver(CommandObserver observer);
