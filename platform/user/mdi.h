// The multiple-document interface: a frame window holds one client window
// of class "MDICLIENT", and the client holds the document windows (MDI
// children). The client keeps the children's order, the active child and
// the frame's window menu, which lists the children (ids from
// idFirstChild on; the active one checked).
//
// The frame's procedure passes what it does not handle to DefFrameProcA,
// the children's to DefMDIChildProcA; the message loop offers each message
// to TranslateMDISysAccel (Ctrl+F4 closes the active child, Ctrl+F6 and
// Ctrl+Tab go to the next one, with Shift to the previous one).
#pragma once

#include "platform/base/types.h"
#include "platform/user/messages.h"

// Given to CreateWindowExA of the client as its creation parameter.
typedef struct tagCLIENTCREATESTRUCT {
    HMENU hWindowMenu; // the menu that lists the children, or null
    UINT idFirstChild;
} CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;

// WM_MDICREATE's lParam; a child's CREATESTRUCTA.lpCreateParams points at
// it (lParam holds the caller's own creation parameter).
typedef struct tagMDICREATESTRUCTA {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner; // the module instance
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
} MDICREATESTRUCTA, *LPMDICREATESTRUCTA;
typedef MDICREATESTRUCTA MDICREATESTRUCT;

// Client styles: children take exactly the style asked for.
#define MDIS_ALLCHILDSTYLES 0x0001

// WM_MDITILE and WM_MDICASCADE.
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002

// Messages to the client:
//   WM_MDICREATE (0, MDICREATESTRUCTA *) -> the child
//   WM_MDIDESTROY (child, 0)
//   WM_MDIACTIVATE (child, 0); a child is told WM_MDIACTIVATE (deactivated, activated)
//   WM_MDIGETACTIVE (0, BOOL *maximized or null) -> the active child
//   WM_MDINEXT (child or 0 for the active one, 0 next / non-zero previous)
//   WM_MDIMAXIMIZE (child, 0), WM_MDIRESTORE (child, 0)
//   WM_MDITILE (MDITILE_*), WM_MDICASCADE (MDITILE_SKIPDISABLED or 0), WM_MDIICONARRANGE
//   WM_MDISETMENU (frame menu or 0, window menu or 0) -> the previous frame menu
//   WM_MDIREFRESHMENU -> the frame menu

KST_API LRESULT DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
KST_API LRESULT DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
KST_API BOOL TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg);

#define DefFrameProc DefFrameProcA
#define DefMDIChildProc DefMDIChildProcA
