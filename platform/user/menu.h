// Menus: menu bars of top-level windows and popup menus. Items are text
// (with "&" before the mnemonic and "\t" before an accelerator's label),
// separators, owner-drawn items (the owner window answers WM_MEASUREITEM
// and WM_DRAWITEM) or submenus. Destroying a menu destroys its submenus; a
// window's menu bar is destroyed with the window.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/user/messages.h"

#ifndef ERROR_INVALID_MENU_HANDLE
#define ERROR_INVALID_MENU_HANDLE 1401L
#endif
#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456L
#endif

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// Owner-drawn controls and menu items.
#define ODT_MENU 1
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem; // for menus: the menu handle's value, as HWND::FromValue
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

KST_API HMENU CreateMenu(void);
KST_API HMENU CreatePopupMenu(void);
KST_API BOOL DestroyMenu(HMENU hMenu);
KST_API BOOL IsMenu(HMENU hMenu);
// lpNewItem: the text for MF_STRING, the item data for MF_OWNERDRAW (a
// pointer-sized value), ignored for MF_SEPARATOR; with MF_POPUP,
// uIDNewItem is the submenu's handle value.
KST_API BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
KST_API BOOL InsertMenuA(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
KST_API BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
KST_API BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
KST_API BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
KST_API HMENU GetSubMenu(HMENU hMenu, int nPos);
KST_API int GetMenuItemCount(HMENU hMenu);
KST_API UINT GetMenuItemID(HMENU hMenu, int nPos);
KST_API UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
KST_API int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
KST_API DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
KST_API BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
KST_API BOOL SetMenu(HWND hWnd, HMENU hMenu);
KST_API HMENU GetMenu(HWND hWnd);
// The window's system menu (Restore, Move, Size, Minimize, Maximize, Close;
// an MDI child's also Next), made on first use and destroyed with the
// window; its choices reach the window as WM_SYSCOMMAND. With bRevert the
// changed copy is dropped and null returned.
KST_API HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);
KST_API BOOL DrawMenuBar(HWND hWnd);
// The size of a menu check mark: MAKELONG(width, height).
KST_API LONG GetMenuCheckMarkDimensions(void);
KST_API HMENU LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
// A modal loop until an item is chosen or the menu is dismissed. Sends the
// owner WM_INITMENUPOPUP, WM_MEASUREITEM/WM_DRAWITEM for owner-drawn items
// and WM_MENUSELECT as the selection moves; every message of the loop passes
// through CallMsgFilterA with MSGF_MENU. The choice is posted to hWnd as
// WM_COMMAND, or returned with TPM_RETURNCMD.
KST_API BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT *prcRect);

// A compiled MENU resource's bytes (platform/res/resformat.h) made into a
// menu, as LoadMenuA does; null with ERROR_INVALID_DATA when they are bad.
KST_EXPORT HMENU KstUserMenuFromBytes(const void *data, size_t size);

#define AppendMenu AppendMenuA
#define InsertMenu InsertMenuA
#define ModifyMenu ModifyMenuA
#define GetMenuString GetMenuStringA
#define LoadMenu LoadMenuA
