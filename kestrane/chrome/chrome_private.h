// The chrome's process-wide state, in one place.
#pragma once

#include <map>
#include <string>

#include "kestrane/chrome/hooks.h"
#include "kestrane/chrome/menu_list.h"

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
