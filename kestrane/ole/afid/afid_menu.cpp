// Menu utilities (afid_menu.h). The platform's menus keep "&" as the
// mnemonic marker, so item texts are taken as they are.
#include "kestrane/ole/afid/afid_menu.h"

#include "platform/user/menu.h"

namespace {

// The longest item text a copy reads.
constexpr int kItemTextChars = 64;

HMENU Menu(uint32_t value) { return HMENU(value); }

int32_t Result(bool ok) { return ok ? 1 : 0; }

} // namespace

int32_t AfidCopyMenu(uint32_t destination, int32_t position, uint32_t source, int32_t *count) {
    const int items = GetMenuItemCount(Menu(source));
    if (items < 0)
        return 0;
    for (int i = 0; i < items; ++i) {
        UINT state = GetMenuState(Menu(source), UINT(i), MF_BYPOSITION);
        if (state == UINT(-1))
            return 0;
        // A submenu item's state carries its item count in the high byte.
        if (state & MF_POPUP)
            state &= 0xFF;
        if (state & (MF_BITMAP | MF_OWNERDRAW))
            return 0;
        char text[kItemTextChars + 1] = "";
        UINT_PTR item = GetMenuItemID(Menu(source), i);
        UINT flags = MF_BYPOSITION | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
        if (state & MF_SEPARATOR) {
            flags |= MF_SEPARATOR;
        } else {
            if (GetMenuStringA(Menu(source), UINT(i), text, sizeof text, MF_BYPOSITION) < 1)
                return 0;
            if (state & MF_POPUP) {
                flags |= MF_POPUP;
                item = GetSubMenu(Menu(source), i).Value();
            }
        }
        if (!InsertMenuA(Menu(destination), UINT(position), flags, item, text))
            return 0;
        if (position != -1)
            ++position;
    }
    if (count)
        *count = items;
    return 1;
}

int32_t AfidRemoveMenuItems(uint32_t menu, int32_t start, int32_t count) {
    if (start == -1)
        start = GetMenuItemCount(Menu(menu)) - count;
    if (start < 0)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        const UINT state = GetMenuState(Menu(menu), UINT(start), MF_BYPOSITION);
        if (state == UINT(-1))
            return 0;
        const bool ok = (state & MF_POPUP) ? RemoveMenu(Menu(menu), UINT(start), MF_BYPOSITION)
                                           : DeleteMenu(Menu(menu), UINT(start), MF_BYPOSITION);
        if (!ok)
            return 0;
    }
    return 1;
}

int32_t AfidAppendSeparator(uint32_t menu) { return Result(AppendMenuA(Menu(menu), MF_SEPARATOR, 0, nullptr)); }

int32_t AfidRemoveSubmenuItem(uint32_t menu, uint32_t submenu) {
    const int items = GetMenuItemCount(Menu(menu));
    for (int i = 0; i < items; ++i)
        if (submenu && GetSubMenu(Menu(menu), i).Value() == submenu)
            return Result(DeleteMenu(Menu(menu), UINT(i), MF_BYPOSITION));
    return 0;
}

int32_t AfidAppendTextItem(uint32_t menu, uint32_t id, const char *text) {
    return Result(AppendMenuA(Menu(menu), MF_STRING, id, text ? text : ""));
}

int32_t AfidSetItemText(uint32_t menu, uint32_t id, const char *text) {
    const UINT state = GetMenuState(Menu(menu), id, MF_BYCOMMAND);
    if (state == UINT(-1))
        return 0;
    return Result(ModifyMenuA(Menu(menu), id, MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)), id,
                              text ? text : ""));
}

int32_t AfidUncheckItem(uint32_t menu, uint32_t id) {
    return CheckMenuItem(Menu(menu), id, MF_BYCOMMAND | MF_UNCHECKED) == DWORD(-1) ? 0 : 1;
}

uint32_t AfidInsertSubmenuItem(uint32_t menu, uint32_t before, uint32_t submenu, const char *text) {
    const bool made = submenu == 0;
    if (made) {
        submenu = CreatePopupMenu().Value();
        if (!submenu)
            return 0;
    }
    bool used[kAfidSubmenuIdLimit] = {};
    int at = -1;
    const int items = GetMenuItemCount(Menu(menu));
    for (int i = 0; i < items; ++i) {
        if (before && at < 0 && GetSubMenu(Menu(menu), i).Value() == before)
            at = i;
        const UINT id = GetMenuItemID(Menu(menu), i);
        if (id < kAfidSubmenuIdLimit)
            used[id] = true;
    }
    uint32_t id = 1;
    while (id < kAfidSubmenuIdLimit && used[id])
        ++id;
    if (before && at < 0) {
        if (made)
            DestroyMenu(Menu(submenu));
        return 0;
    }
    // The platform gives a submenu item no id of its own; the chosen id is
    // the one a component may name it by.
    (void)id;
    if (!InsertMenuA(Menu(menu), UINT(at), MF_BYPOSITION | MF_POPUP | MF_STRING, submenu, text ? text : "")) {
        if (made)
            DestroyMenu(Menu(submenu));
        return 0;
    }
    return submenu;
}
