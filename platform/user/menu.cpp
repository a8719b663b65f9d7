// Menus: a handle table of item lists, one lock for all of them, never held
// while a message is sent or GDI is called.
#include "platform/user/menu.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/handle_table.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/later_private.h"
#include "platform/user/menu_private.h"
#include "platform/user/user.h"
#include "platform/user/user_hooks.h"

namespace kst::user {

std::recursive_mutex &MenuMutex() {
    static auto *m = new std::recursive_mutex;
    return *m;
}

HandleTable<Menu> &Menus() {
    static auto *t = new HandleTable<Menu>;
    return *t;
}

std::shared_ptr<Menu> GetMenuObj(HMENU h) { return h ? Menus().Get(h.Value()) : nullptr; }

namespace {

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
constexpr UINT kTypeBits =
    MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP;

// The item at uPosition (by position or by command, searching submenus);
// *owner gets the menu holding it. Under MenuMutex.
MenuItem *Locate(HMENU h, UINT pos, UINT flags, std::shared_ptr<Menu> *owner, size_t *index, int depth = 0) {
    auto m = GetMenuObj(h);
    if (!m || depth > 32)
        return nullptr;
    if (flags & MF_BYPOSITION) {
        if (pos >= m->items.size())
            return nullptr;
        *owner = m;
        *index = pos;
        return &m->items[pos];
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem &it = m->items[i];
        if (!(it.flags & MF_POPUP) && it.id == pos) {
            *owner = m;
            *index = i;
            return &it;
        }
    }
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].flags & MF_POPUP)
            if (MenuItem *found = Locate(m->items[i].sub, pos, flags, owner, index, depth + 1))
                return found;
    return nullptr;
}

bool MakeItem(UINT flags, UINT_PTR id, LPCSTR text, MenuItem *out) {
    out->flags = flags & (kStateBits | kTypeBits);
    out->id = 0;
    out->sub = HMENU();
    out->text.clear();
    out->data = 0;
    if (flags & MF_POPUP) {
        out->sub = HMENU::FromValue(static_cast<uint32_t>(id));
        if (!GetMenuObj(out->sub))
            return false;
    } else {
        out->id = static_cast<UINT>(id);
    }
    if (flags & MF_SEPARATOR)
        return true;
    if (flags & MF_OWNERDRAW)
        out->data = reinterpret_cast<ULONG_PTR>(text);
    else if (!(flags & MF_BITMAP) && text)
        out->text = text;
    return true;
}

void DestroyTree(HMENU h, int depth) {
    auto m = Menus().Remove(h.Value());
    if (!m || depth > 32)
        return;
    for (const MenuItem &it : m->items)
        if (it.flags & MF_POPUP)
            DestroyTree(it.sub, depth + 1);
}

HMENU NewMenu(bool popup) {
    auto m = std::make_shared<Menu>();
    m->popup = popup;
    uint32_t id = Menus().Add(m);
    if (!id)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HMENU::FromValue(id);
}

BOOL Fail(DWORD err) {
    SetLastError(err);
    return FALSE;
}

} // namespace

std::vector<RECT> BarItemRects(HWND hwnd, HDC dc, const RECT &rc, const std::vector<MenuItem> &items) {
    std::vector<RECT> rects;
    int x = rc.left + 6;
    for (const MenuItem &it : items) {
        int width = 0;
        if (it.flags & MF_SEPARATOR) {
            width = 0;
        } else if (it.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, it.id, 0, 0, it.data};
            SendMessageA(hwnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            width = static_cast<int>(mis.itemWidth);
        } else if (it.flags & MF_BITMAP) {
            width = GetSystemMetrics(SM_CXSMICON); // a maximized MDI child's system menu
        } else {
            std::string label = MenuLabel(it.text);
            SIZE sz{};
            GetTextExtentPoint32A(dc, label.c_str(), static_cast<INT>(label.size()), &sz);
            width = sz.cx;
        }
        // Each item has 6 pixels of room on either side.
        rects.push_back(RECT{x - 6, rc.top, x + width + 6, rc.bottom});
        if (!(it.flags & MF_SEPARATOR))
            x += width + 12;
    }
    return rects;
}

// The menu bar: items left to right, text with the mnemonic marks taken out;
// the item the menu loop has selected (MF_HILITE) is shown highlighted.
void DrawMenuBarInto(HWND hwnd, HDC dc, const RECT &rc) {
    HMENU h = GetMenu(hwnd);
    std::vector<MenuItem> items;
    {
        std::lock_guard<std::recursive_mutex> lock(MenuMutex());
        if (auto m = GetMenuObj(h))
            items = m->items;
    }
    FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
    SetBkMode(dc, TRANSPARENT);
    std::vector<RECT> rects = BarItemRects(hwnd, dc, rc, items);
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem &it = items[i];
        RECT r = rects[i];
        bool hilite = (it.flags & MF_HILITE) != 0;
        if (it.flags & MF_SEPARATOR)
            continue;
        if (it.flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_MENU;
            dis.itemID = it.id;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0) |
                            (hilite ? ODS_SELECTED : 0);
            dis.hwndItem = HWND::FromValue(h.Value());
            dis.hDC = dc;
            dis.rcItem = RECT{r.left + 6, r.top, r.right - 6, r.bottom};
            dis.itemData = it.data;
            SendMessageA(hwnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (hilite)
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        if (it.flags & MF_BITMAP) {
            RECT box{r.left + 6, r.top + 3, r.right - 6, r.bottom - 3};
            FrameRect(dc, &box, GetSysColorBrush(COLOR_MENUTEXT));
            continue;
        }
        std::string label = MenuLabel(it.text);
        SetTextColor(dc, GetSysColor((it.flags & MF_GRAYED) ? COLOR_GRAYTEXT
                                     : hilite               ? COLOR_HIGHLIGHTTEXT
                                                            : COLOR_MENUTEXT));
        SIZE sz{};
        GetTextExtentPoint32A(dc, label.c_str(), static_cast<INT>(label.size()), &sz);
        TextOutA(dc, r.left + 6, rc.top + (rc.bottom - rc.top - sz.cy) / 2, label.c_str(),
                 static_cast<INT>(label.size()));
    }
}

HMENU MenuWindowCreating(HWND hwnd, HMENU given, HINSTANCE inst, LPCSTR class_menu) {
    HMENU bar = given;
    if (!bar && class_menu)
        bar = LoadMenuA(inst, class_menu);
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    if (!bar || !GetMenuObj(bar))
        return HMENU();
    MenuBars()[hwnd.Value()] = bar;
    return bar;
}

std::string MenuLabel(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t')
            break;
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

char MenuMnemonic(const std::string &text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                char c = text[i + 1];
                return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            }
            ++i;
        }
    }
    return 0;
}

void MenuWindowGone(HWND hwnd) {
    // A top-level window's menu bar and its system menu go with it. The
    // window is gone, so its id can no longer be read: the bars are tracked
    // here.
    HMENU bar, sys;
    {
        std::lock_guard<std::recursive_mutex> lock(MenuMutex());
        auto it = MenuBars().find(hwnd.Value());
        if (it != MenuBars().end()) {
            bar = it->second;
            MenuBars().erase(it);
        }
        auto st = SystemMenus().find(hwnd.Value());
        if (st != SystemMenus().end()) {
            sys = st->second;
            SystemMenus().erase(st);
        }
    }
    if (bar)
        DestroyMenu(bar);
    if (sys && IsMenu(sys))
        DestroyMenu(sys);
}

std::map<uint32_t, HMENU> &MenuBars() {
    static auto *m = new std::map<uint32_t, HMENU>;
    return *m;
}

std::map<uint32_t, HMENU> &SystemMenus() {
    static auto *m = new std::map<uint32_t, HMENU>;
    return *m;
}

HWND SystemMenuOwner(HMENU h) {
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    auto m = GetMenuObj(h);
    return m ? m->sys_owner : HWND();
}

} // namespace kst::user

using namespace kst::user;

HMENU CreateMenu(void) { return NewMenu(false); }
HMENU CreatePopupMenu(void) { return NewMenu(true); }

BOOL IsMenu(HMENU h) { return GetMenuObj(h) != nullptr; }

BOOL DestroyMenu(HMENU h) {
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    if (!GetMenuObj(h))
        return Fail(ERROR_INVALID_MENU_HANDLE);
    for (auto it = MenuBars().begin(); it != MenuBars().end(); ++it)
        if (it->second == h) {
            MenuBars().erase(it);
            break;
        }
    DestroyTree(h, 0);
    return TRUE;
}

BOOL InsertMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    auto m = GetMenuObj(h);
    if (!m)
        return Fail(ERROR_INVALID_MENU_HANDLE);
    MenuItem item;
    if (!MakeItem(flags, id, text, &item))
        return Fail(ERROR_INVALID_MENU_HANDLE);
    if (pos == 0xFFFFFFFFu && (flags & MF_BYPOSITION)) {
        m->items.push_back(item);
        return TRUE;
    }
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    if (!Locate(h, pos, flags, &owner, &index)) {
        // By position past the end appends; a command not found appends too.
        m->items.push_back(item);
        return TRUE;
    }
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), item);
    return TRUE;
}

BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
    return InsertMenuA(h, 0xFFFFFFFFu, flags | MF_BYPOSITION, id, text);
}

BOOL ModifyMenuA(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCSTR text) {
    HMENU old_sub;
    {
        std::lock_guard<std::recursive_mutex> lock(MenuMutex());
        std::shared_ptr<Menu> owner;
        size_t index = 0;
        MenuItem *it = Locate(h, pos, flags, &owner, &index);
        if (!it)
            return Fail(ERROR_MENU_ITEM_NOT_FOUND);
        MenuItem item;
        if (!MakeItem(flags, id, text, &item))
            return Fail(ERROR_INVALID_MENU_HANDLE);
        // A submenu replaced by something else is destroyed.
        if ((it->flags & MF_POPUP) && it->sub != item.sub)
            old_sub = it->sub;
        *it = item;
    }
    if (old_sub)
        DestroyMenu(old_sub);
    return TRUE;
}

namespace {
BOOL Take(HMENU h, UINT pos, UINT flags, bool destroy) {
    HMENU sub;
    {
        std::lock_guard<std::recursive_mutex> lock(MenuMutex());
        std::shared_ptr<Menu> owner;
        size_t index = 0;
        MenuItem *it = Locate(h, pos, flags, &owner, &index);
        if (!it)
            return Fail(ERROR_MENU_ITEM_NOT_FOUND);
        if (it->flags & MF_POPUP)
            sub = it->sub;
        owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (destroy && sub)
        DestroyMenu(sub);
    return TRUE;
}
} // namespace

BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) { return Take(h, pos, flags, true); }
BOOL RemoveMenu(HMENU h, UINT pos, UINT flags) { return Take(h, pos, flags, false); }

HMENU GetSubMenu(HMENU h, int pos) {
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    auto m = GetMenuObj(h);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size())
        return HMENU();
    const MenuItem &it = m->items[static_cast<size_t>(pos)];
    return (it.flags & MF_POPUP) ? it.sub : HMENU();
}

int GetMenuItemCount(HMENU h) {
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    auto m = GetMenuObj(h);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU h, int pos) {
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    auto m = GetMenuObj(h);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size())
        return 0xFFFFFFFFu;
    const MenuItem &it = m->items[static_cast<size_t>(pos)];
    return (it.flags & MF_POPUP) ? 0xFFFFFFFFu : it.id;
}

UINT GetMenuState(HMENU h, UINT pos, UINT flags) {
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    MenuItem *it = Locate(h, pos, flags, &owner, &index);
    if (!it)
        return 0xFFFFFFFFu;
    UINT state = it->flags & (kStateBits | kTypeBits);
    if (it->flags & MF_POPUP) {
        // A submenu: its item count in the high byte of the low word.
        auto sub = GetMenuObj(it->sub);
        UINT n = sub ? static_cast<UINT>(sub->items.size()) : 0;
        return ((n & 0xFF) << 8) | (state & 0xFF);
    }
    return state;
}

int GetMenuStringA(HMENU h, UINT pos, LPSTR buf, int size, UINT flags) {
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> lock(MenuMutex());
        std::shared_ptr<Menu> owner;
        size_t index = 0;
        MenuItem *it = Locate(h, pos, flags, &owner, &index);
        if (!it)
            return 0;
        text = it->text;
    }
    if (!buf || size <= 0)
        return static_cast<int>(text.size());
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

DWORD CheckMenuItem(HMENU h, UINT pos, UINT check) {
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    MenuItem *it = Locate(h, pos, check, &owner, &index);
    if (!it)
        return 0xFFFFFFFFu;
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU h, UINT pos, UINT enable) {
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    std::shared_ptr<Menu> owner;
    size_t index = 0;
    MenuItem *it = Locate(h, pos, enable, &owner, &index);
    if (!it)
        return -1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

BOOL SetMenu(HWND hwnd, HMENU h) {
    if (!IsWindow(hwnd))
        return Fail(ERROR_INVALID_WINDOW_HANDLE);
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)
        return Fail(ERROR_INVALID_PARAMETER);
    {
        std::lock_guard<std::recursive_mutex> lock(MenuMutex());
        if (h && !GetMenuObj(h))
            return Fail(ERROR_INVALID_MENU_HANDLE);
        // The old bar is the caller's again (not destroyed).
        if (h)
            MenuBars()[hwnd.Value()] = h;
        else
            MenuBars().erase(hwnd.Value());
    }
    SetWindowLongA(hwnd, GWL_ID, static_cast<LONG>(h.Value()));
    KstUserSetMenuBarHeight(hwnd, h ? GetSystemMetrics(SM_CYMENU) : 0);
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return HMENU();
    }
    HMENU old;
    {
        std::lock_guard<std::recursive_mutex> lock(MenuMutex());
        auto it = SystemMenus().find(hwnd.Value());
        if (it != SystemMenus().end()) {
            if (!revert && GetMenuObj(it->second))
                return it->second;
            old = it->second;
            SystemMenus().erase(it);
        }
    }
    if (old && IsMenu(old))
        DestroyMenu(old); // back to the standard one
    if (revert)
        return HMENU();
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    bool mdi_child = (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
    HMENU m = CreatePopupMenu();
    if (!m)
        return HMENU();
    auto gray = [](bool on) { return on ? MF_ENABLED : MF_GRAYED; };
    bool minmax = (style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
    AppendMenuA(m, MF_STRING | gray(minmax), SC_RESTORE, "&Restore");
    AppendMenuA(m, MF_STRING | gray(!(style & WS_MAXIMIZE)), SC_MOVE, "&Move");
    AppendMenuA(m, MF_STRING | gray((style & WS_THICKFRAME) && !minmax), SC_SIZE, "&Size");
    AppendMenuA(m, MF_STRING | gray((style & WS_MINIMIZEBOX) && !(style & WS_MINIMIZE)), SC_MINIMIZE, "Mi&nimize");
    AppendMenuA(m, MF_STRING | gray((style & WS_MAXIMIZEBOX) && !(style & WS_MAXIMIZE)), SC_MAXIMIZE, "Ma&ximize");
    AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(m, MF_STRING, SC_CLOSE, mdi_child ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
    if (mdi_child) {
        AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    }
    std::lock_guard<std::recursive_mutex> lock(MenuMutex());
    if (auto obj = GetMenuObj(m))
        obj->sys_owner = hwnd;
    SystemMenus()[hwnd.Value()] = m;
    return m;
}

HMENU GetMenu(HWND hwnd) {
    if (!IsWindow(hwnd) || (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        return HMENU();
    HMENU h = HMENU::FromValue(static_cast<uint32_t>(GetWindowLongA(hwnd, GWL_ID)));
    return GetMenuObj(h) ? h : HMENU();
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd))
        return Fail(ERROR_INVALID_WINDOW_HANDLE);
    SetWindowPos(hwnd, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

LONG GetMenuCheckMarkDimensions(void) {
    return static_cast<LONG>(MAKELONG(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)));
}
