// The command registry.
#include "kestrane/winmgr/commands.h"

#include "kestrane/winmgr/winmgr_private.h"

namespace {

std::map<UINT, CommandEntry> &Registry() { return WinMgr().commands; }

bool InCheckedRange(UINT id) { return id >= kCommandRangeFirst && id <= kCommandRangeLast; }

} // namespace

void RegisterCommand(UINT id, const CommandEntry &entry) { Registry()[id] = entry; }

void UnregisterCommand(UINT id) { Registry().erase(id); }

void ClearCommands() { Registry().clear(); }

const CommandEntry *FindCommand(UINT id) {
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : &it->second;
}

int IsCommandAvailable(UINT id) {
    const CommandEntry *entry = FindCommand(id);
    if (!entry || !entry->handler)
        return InCheckedRange(id) ? 0 : 1;
    return !entry->enabled || entry->enabled(id) ? 1 : 0;
}

int IsCommandEnabled(UINT id) { return IsCommandAvailable(id); }

int IsCommandChecked(UINT id) {
    const CommandEntry *entry = FindCommand(id);
    return entry && entry->checked && entry->checked(id) ? 1 : 0;
}

namespace {
CommandObserver g_commandObserver = nullptr;
} // namespace

void SetCommandObserver(CommandObserver observer) { g_commandObserver = observer; }

bool RunCommand(UINT id, LPARAM lParam) {
    const CommandEntry *entry = FindCommand(id);
    if (!entry || !entry->handler || !IsCommandAvailable(id))
        return false;
    if (g_commandObserver)
        g_commandObserver(id);
    entry->handler(id, lParam);
    return true;
}
