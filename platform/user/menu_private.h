// The insides of menus, shared by the menu sources.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/handle_table.h"
#include "platform/user/menu.h"

namespace kst::user {

struct MenuItem {
    UINT flags = 0; // MF_* type and state bits
    UINT id = 0;
    HMENU sub; // with MF_POPUP
    std::string text;
    ULONG_PTR data = 0; // an owner-drawn item's data
};

struct Menu {
    bool popup = false;
    HWND sys_owner; // a window's system menu: its window
    std::vector<MenuItem> items;
};

// Guards every menu's items.
std::recursive_mutex &MenuMutex();
HandleTable<Menu> &Menus();
std::shared_ptr<Menu> GetMenuObj(HMENU h);
// Window id -> its menu bar, so that the bar goes with the window.
std::map<uint32_t, HMENU> &MenuBars();
// Window id -> its system menu (made by GetSystemMenu).
std::map<uint32_t, HMENU> &SystemMenus();
// The window whose system menu h is, or null.
HWND SystemMenuOwner(HMENU h);

// The text as shown: "&" marks removed, the part after "\t" left out.
std::string MenuLabel(const std::string &text);
// The upper-cased character after a single "&", or 0.
char MenuMnemonic(const std::string &text);

// Rectangles of a menu bar's items drawn into rc (the same coordinates);
// owner-drawn items are measured by the window.
std::vector<RECT> BarItemRects(HWND hwnd, HDC dc, const RECT &rc, const std::vector<MenuItem> &items);

} // namespace kst::user
