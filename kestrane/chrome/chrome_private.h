// The chrome's process-wide state, in one place, and what its files share.
#pragma once

#include <map>
#include <string>

#include "kestrane/chrome/hooks.h"
#include "kestrane/chrome/menu_list.h"
#include "platform/base/types.h"

struct ChromeState {
    ChromeHooks hooks{};
    AMenuListMap *processMap = nullptr;
    std::map<uint16_t, AMenuList *> contextCache;
    HMENU savedFrameMenu;
    HMENU savedWindowMenu;
    HMENU savedSecondBar; // the bar the window menu belongs to
    std::string macroPlaceholder;
    bool macroPlaceholderLoaded = false;
    bool menuSystemStarted = false;
};
ChromeState &Chrome();

// An italic copy of the DC's current font (null when it cannot be made);
// the caller deletes it. The owner-draw handlers draw fields of the
// pseudo-tables with it.
HFONT ItalicCopy(HDC dc);
