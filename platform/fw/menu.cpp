#include "platform/fw/menu.h"

#include "platform/fw/fw_private.h"
#include "platform/fw/wnd.h"

using kst::fw::Thread;

FW_IMPLEMENT_RUNTIME_CLASS(FwMenu, FwObject, 0xFFFF, FW_CREATABLE(FwMenu))

FwMenu::FwMenu() = default;

FwMenu::~FwMenu() {
    if (temporary_ || !hmenu_)
        return;
    DestroyMenu();
}

void FwMenu::DrawItem(DRAWITEMSTRUCT *) {}
void FwMenu::MeasureItem(MEASUREITEMSTRUCT *) {}

BOOL FwMenu::Attach(HMENU menu) {
    if (hmenu_ || !menu || !IsMenu(menu))
        return FALSE;
    auto &ts = Thread();
    if (ts.menus.count(menu))
        return FALSE;
    auto temp = ts.tempMenus.find(menu);
    if (temp != ts.tempMenus.end()) {
        delete temp->second;
        ts.tempMenus.erase(temp);
    }
    ts.menus[menu] = this;
    hmenu_ = menu;
    return TRUE;
}

HMENU FwMenu::Detach() {
    HMENU menu = hmenu_;
    if (menu && !temporary_) {
        auto &ts = Thread();
        auto it = ts.menus.find(menu);
        if (it != ts.menus.end() && it->second == this)
            ts.menus.erase(it);
    }
    hmenu_ = nullptr;
    return menu;
}

FwMenu *FwMenu::FromHandle(HMENU menu) {
    if (!menu || !IsMenu(menu))
        return nullptr;
    if (FwMenu *obj = FromHandlePermanent(menu))
        return obj;
    auto &ts = Thread();
    auto it = ts.tempMenus.find(menu);
    if (it != ts.tempMenus.end())
        return it->second;
    auto *temp = new FwMenu;
    temp->hmenu_ = menu;
    temp->temporary_ = true;
    ts.tempMenus[menu] = temp;
    return temp;
}

FwMenu *FwMenu::FromHandlePermanent(HMENU menu) {
    if (!menu)
        return nullptr;
    auto &ts = Thread();
    auto it = ts.menus.find(menu);
    return it == ts.menus.end() ? nullptr : it->second;
}

FwMenu *FwMenu::FindByItem(UINT id) {
    FwMenu *plain = nullptr;
    for (auto &entry : Thread().menus) {
        UINT state = ::GetMenuState(entry.first, id, MF_BYCOMMAND);
        if (state == 0xFFFFFFFFu)
            continue;
        if (state & MF_OWNERDRAW)
            return entry.second;
        if (!plain)
            plain = entry.second;
    }
    return plain;
}

BOOL FwMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL FwMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL FwMenu::LoadMenu(HINSTANCE module, LPCSTR name) { return Attach(::LoadMenuA(module, name)); }

BOOL FwMenu::DestroyMenu() {
    if (!hmenu_)
        return FALSE;
    bool temp = temporary_;
    HMENU menu = Detach();
    return temp ? FALSE : ::DestroyMenu(menu);
}

BOOL FwMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR item) { return ::AppendMenuA(hmenu_, flags, id, item); }
BOOL FwMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
    return ::InsertMenuA(hmenu_, position, flags, id, item);
}
BOOL FwMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
    return ::ModifyMenuA(hmenu_, position, flags, id, item);
}
BOOL FwMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(hmenu_, position, flags); }
BOOL FwMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(hmenu_, position, flags); }
UINT FwMenu::CheckMenuItem(UINT id, UINT check) { return ::CheckMenuItem(hmenu_, id, check); }
UINT FwMenu::EnableMenuItem(UINT id, UINT enable) { return ::EnableMenuItem(hmenu_, id, enable); }
int FwMenu::GetMenuItemCount() const { return ::GetMenuItemCount(hmenu_); }
UINT FwMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(hmenu_, position); }
UINT FwMenu::GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(hmenu_, id, flags); }

int FwMenu::GetMenuString(UINT id, FwString &text, UINT flags) const {
    int length = ::GetMenuStringA(hmenu_, id, nullptr, 0, flags);
    char *buffer = text.GetBuffer(length > 0 ? length : 0);
    buffer[0] = '\0';
    int got = length > 0 ? ::GetMenuStringA(hmenu_, id, buffer, length + 1, flags) : 0;
    text.ReleaseBuffer();
    return got;
}

FwMenu *FwMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(hmenu_, position)); }

BOOL FwMenu::TrackPopupMenu(UINT flags, int x, int y, FwWnd *owner, const RECT *rect) {
    return ::TrackPopupMenu(hmenu_, flags, x, y, 0, owner ? owner->GetSafeHwnd() : HWND(), rect);
}
