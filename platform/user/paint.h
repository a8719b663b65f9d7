// Painting: update regions, WM_PAINT, device contexts of windows, scrolling.
//
// A window's update region collects what InvalidateRect and friends mark;
// GetMessageA/PeekMessageA make up WM_PAINT for a visible window that has
// one, parents before their children. BeginPaint sends WM_NCPAINT when the
// frame is due and WM_ERASEBKGND when erasing is due, then hands out a DC
// clipped to the update region and validates it.
#pragma once

#include "platform/base/types.h"
#include "platform/user/messages.h"

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT, *PPAINTSTRUCT;

KST_API HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
KST_API BOOL EndPaint(HWND hWnd, const PAINTSTRUCT *lpPaint);
KST_API BOOL InvalidateRect(HWND hWnd, const RECT *lpRect, BOOL bErase);
KST_API BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
KST_API BOOL ValidateRect(HWND hWnd, const RECT *lpRect);
KST_API BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
KST_API BOOL UpdateWindow(HWND hWnd);
KST_API BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
KST_API int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
// While a window is locked its DCs draw nothing; unlocking redraws it whole.
// One window at a time.
KST_API BOOL LockWindowUpdate(HWND hWndLock);

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800
KST_API BOOL RedrawWindow(HWND hWnd, const RECT *lprcUpdate, HRGN hrgnUpdate, UINT flags);

// The DC of the client area (GetDC) or of the whole window (GetWindowDC). A
// window of a CS_OWNDC class keeps one DC for its life: GetDC and BeginPaint
// answer it every time and ReleaseDC leaves it alone.
KST_API HDC GetDC(HWND hWnd);
KST_API HDC GetWindowDC(HWND hWnd);
#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_NORESETATTRS 0x00000004L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
#define DCX_EXCLUDERGN 0x00000040L
#define DCX_INTERSECTRGN 0x00000080L
KST_API HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
KST_API int ReleaseDC(HWND hWnd, HDC hDC);
KST_API HWND WindowFromDC(HDC hDC);

#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
KST_API int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT *prcScroll, const RECT *prcClip, HRGN hrgnUpdate,
                           LPRECT prcUpdate, UINT flags);
KST_API BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT *lpRect, const RECT *lpClipRect);
