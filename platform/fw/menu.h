// The menu object: a framework object bound to a menu handle. A menu that
// the object made or attached is destroyed with the object unless it was
// detached first. Owner-drawn items of a bound menu are measured and drawn
// by the object: the owner window's framework object passes WM_MEASUREITEM
// and WM_DRAWITEM for menus on to MeasureItem and DrawItem.
#pragma once

#include "platform/fw/object.h"
#include "platform/fw/string.h"
#include "platform/user/user.h"

class FwWnd;

class KST_EXPORT FwMenu : public FwObject {
    FW_DECLARE_RUNTIME_CLASS(FwMenu)
  public:
    FwMenu();
    ~FwMenu() override;
    FwMenu(const FwMenu &) = delete;
    FwMenu &operator=(const FwMenu &) = delete;

    // ---- virtual operations behind the root's: the two owner-draw ones
    virtual void DrawItem(DRAWITEMSTRUCT *item);
    virtual void MeasureItem(MEASUREITEMSTRUCT *item);

    HMENU GetSafeHmenu() const { return hmenu_; }
    operator HMENU() const { return hmenu_; }
    BOOL Attach(HMENU menu);
    HMENU Detach();
    static FwMenu *FromHandle(HMENU menu);
    static FwMenu *FromHandlePermanent(HMENU menu);
    // The bound menu that holds an item with that command id (owner-drawn
    // items first), or null.
    static FwMenu *FindByItem(UINT id);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(HINSTANCE module, LPCSTR name);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags);
    UINT CheckMenuItem(UINT id, UINT check);
    UINT EnableMenuItem(UINT id, UINT enable);
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT id, UINT flags) const;
    int GetMenuString(UINT id, FwString &text, UINT flags) const;
    FwMenu *GetSubMenu(int position) const;
    BOOL TrackPopupMenu(UINT flags, int x, int y, FwWnd *owner, const RECT *rect = nullptr);

  private:
    friend struct FwMenuAccess;
    HMENU hmenu_;
    bool temporary_ = false;
};
