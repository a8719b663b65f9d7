// Window classes and windows: creation and destruction, styles, longs and
// extra bytes, properties, text, the parent/owner/child trees, z-order,
// positions and rectangles, showing and enabling.
//
// A window's procedure can be replaced through GWL_WNDPROC. LONG is 32 bits
// here, too narrow for a procedure address, so GetWindowLongA(GWL_WNDPROC)
// answers a 32-bit procedure id (0xFFFFnnnn) that SetWindowLongA and
// CallWindowProcA accept in place of the address; the *LongPtr calls and
// GetClassInfoA hand out the address itself.
#pragma once

#include "platform/base/types.h"
#include "platform/user/messages.h"

// ---------------------------------------------------------------- styles

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

#define CW_USEDEFAULT ((int)0x80000000)
#define HWND_DESKTOP (HWND())
#define HWND_TOP (HWND::FromValue(0))
#define HWND_BOTTOM (HWND::FromValue(1))
#define HWND_TOPMOST (HWND::FromValue(0xFFFFFFFFu))
#define HWND_NOTOPMOST (HWND::FromValue(0xFFFFFFFEu))

// ---------------------------------------------------------------- classes

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground; // a brush, or a COLOR_* index + 1
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, *LPWNDCLASSA;
typedef WNDCLASSA WNDCLASS;

typedef struct tagWNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *LPWNDCLASSEXA;
typedef WNDCLASSEXA WNDCLASSEX;

// Class and window extra bytes are at most this many.
#define KST_MAX_EXTRA_BYTES 4096

KST_API ATOM RegisterClassA(const WNDCLASSA *lpWndClass);
KST_API ATOM RegisterClassExA(const WNDCLASSEXA *lpWndClass);
KST_API BOOL UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
KST_API BOOL GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass);
KST_API BOOL GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSEXA lpWndClass);
KST_API int GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);

#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_WNDPROC GCL_WNDPROC
KST_API DWORD GetClassLongA(HWND hWnd, int nIndex);
KST_API DWORD SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong);
KST_API ULONG_PTR GetClassLongPtrA(HWND hWnd, int nIndex);
KST_API WORD GetClassWord(HWND hWnd, int nIndex);
KST_API WORD SetClassWord(HWND hWnd, int nIndex, WORD wNewWord);
#define RegisterClass RegisterClassA
#define RegisterClassEx RegisterClassExA
#define UnregisterClass UnregisterClassA
#define GetClassInfo GetClassInfoA
#define GetClassInfoEx GetClassInfoExA
#define GetClassName GetClassNameA
#define GetClassLong GetClassLongA
#define SetClassLong SetClassLongA

// ---------------------------------------------------------------- windows

KST_API HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                             int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                             LPVOID lpParam);
#define CreateWindowA(cls, name, style, x, y, w, h, parent, menu, inst, param)                                         \
    CreateWindowExA(0, cls, name, style, x, y, w, h, parent, menu, inst, param)
#define CreateWindow CreateWindowA
#define CreateWindowEx CreateWindowExA
KST_API BOOL DestroyWindow(HWND hWnd);
KST_API BOOL IsWindow(HWND hWnd);

#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_HWNDPARENT GWL_HWNDPARENT
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA
// Non-negative indexes are byte offsets into the window's extra bytes.
KST_API LONG GetWindowLongA(HWND hWnd, int nIndex);
KST_API LONG SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
KST_API LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);
KST_API LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
KST_API WORD GetWindowWord(HWND hWnd, int nIndex);
KST_API WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord);
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
KST_API int GetDlgCtrlID(HWND hWnd);

// Properties: a name and its global atom reach the same property; the
// system removes what is left when the window is destroyed (after
// WM_NCDESTROY).
KST_API BOOL SetPropA(HWND hWnd, LPCSTR lpString, HANDLE hData);
KST_API HANDLE GetPropA(HWND hWnd, LPCSTR lpString);
KST_API HANDLE RemovePropA(HWND hWnd, LPCSTR lpString);
typedef BOOL(CALLBACK *PROPENUMPROCA)(HWND, LPCSTR, HANDLE);
KST_API int EnumPropsA(HWND hWnd, PROPENUMPROCA lpEnumFunc);
#define SetProp SetPropA
#define GetProp GetPropA
#define RemoveProp RemovePropA

KST_API BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
KST_API int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
KST_API int GetWindowTextLengthA(HWND hWnd);
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA

KST_API BOOL EnableWindow(HWND hWnd, BOOL bEnable);
KST_API BOOL IsWindowEnabled(HWND hWnd);
KST_API BOOL IsWindowVisible(HWND hWnd);
KST_API BOOL IsIconic(HWND hWnd);
KST_API BOOL IsZoomed(HWND hWnd);

// ---------------------------------------------------------------- trees

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
KST_API HWND GetWindow(HWND hWnd, UINT uCmd);
KST_API HWND GetTopWindow(HWND hWnd);
#define GetNextWindow(h, cmd) GetWindow(h, cmd)
KST_API HWND GetParent(HWND hWnd);
KST_API HWND SetParent(HWND hWndChild, HWND hWndNewParent);
KST_API BOOL IsChild(HWND hWndParent, HWND hWnd);
KST_API HWND GetDesktopWindow(void);
typedef BOOL(CALLBACK *WNDENUMPROC)(HWND, LPARAM);
KST_API BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
KST_API BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
KST_API BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
KST_API HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
KST_API HWND FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass, LPCSTR lpszWindow);
KST_API DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
#define FindWindow FindWindowA
#define FindWindowEx FindWindowExA
#define EnumProps EnumPropsA

// ---------------------------------------------------------------- positions

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
// Set by the window manager in the WINDOWPOS of WM_WINDOWPOSCHANGED when the
// client area kept its size (callers never pass it).
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER

KST_API BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
KST_API BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
KST_API BOOL BringWindowToTop(HWND hWnd);
KST_API BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
KST_API BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
KST_API BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
KST_API BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
KST_API int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
KST_API BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
KST_API BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
KST_API HWND WindowFromPoint(POINT Point);
KST_API HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004
KST_API HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);

typedef struct tagWINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;
KST_API BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT *lpwndpl);

// ---------------------------------------------------------------- showing

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
KST_API BOOL ShowWindow(HWND hWnd, int nCmdShow);
KST_API BOOL CloseWindow(HWND hWnd); // minimizes, as the name never said
KST_API BOOL OpenIcon(HWND hWnd);
