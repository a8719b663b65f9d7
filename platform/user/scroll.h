// Scroll bars: the standard ones in a window's frame (WS_HSCROLL,
// WS_VSCROLL: SB_HORZ, SB_VERT) and scroll-bar controls (SB_CTL, class
// "ScrollBar"). The window system draws them itself and turns clicks into
// WM_HSCROLL/WM_VSCROLL with the SB_* codes.
#pragma once

#include "platform/base/types.h"

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// Scroll-bar control styles
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_LTUP 0x0001
#define ESB_DISABLE_RTDN 0x0002
#define ESB_DISABLE_BOTH 0x0003

typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO *LPCSCROLLINFO;

KST_API int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
KST_API BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);
KST_API int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
KST_API int GetScrollPos(HWND hWnd, int nBar);
KST_API BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
KST_API BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
KST_API BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow);
KST_API BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows);
