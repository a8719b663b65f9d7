// Input: focus, activation and capture, key state, cursors, the caret,
// hooks, timers and the beep.
//
// Input is synthesised (the test kit drives it through KstUserInject* in
// user_kit_hooks.h): a mouse event goes to the capture window or the window
// under the point, a key event to the focus window (or, with none, to the
// active window as a WM_SYSKEY* message), as posted messages with the real
// parameter packing.
#pragma once

#include "platform/base/types.h"
#include "platform/user/messages.h"

// ---------------------------------------------------------------- focus

KST_API HWND SetFocus(HWND hWnd);
KST_API HWND GetFocus(void);
KST_API HWND SetActiveWindow(HWND hWnd);
KST_API HWND GetActiveWindow(void);
KST_API BOOL SetForegroundWindow(HWND hWnd);
KST_API HWND GetForegroundWindow(void);
KST_API HWND SetCapture(HWND hWnd);
KST_API BOOL ReleaseCapture(void);
KST_API HWND GetCapture(void);

// ---------------------------------------------------------------- keys

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// '0'..'9' and 'A'..'Z' are their own codes.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// Key state: bit 0x80 down, bit 0x01 toggled. GetKeyState answers the state
// as of the last input message the thread took from its queue;
// GetAsyncKeyState the state now (0x8000 down, 0x0001 pressed since the last
// call).
KST_API SHORT GetKeyState(int nVirtKey);
KST_API SHORT GetAsyncKeyState(int vKey);
KST_API BOOL GetKeyboardState(LPBYTE lpKeyState);
KST_API BOOL SetKeyboardState(LPBYTE lpKeyState);
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
KST_API UINT MapVirtualKeyA(UINT uCode, UINT uMapType);
KST_API SHORT VkKeyScanA(CHAR ch);
// Keyboard layouts. A layout handle holds the language id in its low word
// and the device in its high word; the thread's layout is US English
// (0x04090409) until the test kit changes it (KstUserSetKeyboardLayout).
KST_DECLARE_HANDLE(HKL, kst::NoParent);
#define KST_HKL_US_ENGLISH 0x04090409u
KST_API HKL GetKeyboardLayout(DWORD idThread);
KST_API UINT GetDoubleClickTime(void);
KST_API BOOL SetDoubleClickTime(UINT uInterval);

// ---------------------------------------------------------------- cursors

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZE MAKEINTRESOURCEA(32640)
#define IDC_ICON MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)
#define IDC_PEN MAKEINTRESOURCEA(32631)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)

// The system cursors for a null module; a module's own cursor or icon by
// name or id gets a handle of its own (the same handle for the same name).
// A module's CURSOR resource of that name gives the cursor its picture
// (KstUserGetCursorImage); without one the cursor shows as the arrow.
KST_API HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
KST_API HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
KST_API HCURSOR SetCursor(HCURSOR hCursor);
KST_API HCURSOR GetCursor(void);
KST_API int ShowCursor(BOOL bShow);
KST_API BOOL GetCursorPos(LPPOINT lpPoint);
KST_API BOOL SetCursorPos(int X, int Y);
KST_API BOOL ClipCursor(const RECT *lpRect);
KST_API BOOL GetClipCursor(LPRECT lpRect);
#define LoadCursor LoadCursorA
#define LoadIcon LoadIconA

// ---------------------------------------------------------------- caret

KST_API BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
KST_API BOOL DestroyCaret(void);
KST_API BOOL ShowCaret(HWND hWnd);
KST_API BOOL HideCaret(HWND hWnd);
KST_API BOOL SetCaretPos(int X, int Y);
KST_API BOOL GetCaretPos(LPPOINT lpPoint);
KST_API UINT GetCaretBlinkTime(void);
KST_API BOOL SetCaretBlinkTime(UINT uMSeconds);

// ---------------------------------------------------------------- hooks

#define WH_MSGFILTER (-1)
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_SYSMSGFILTER 6
#define WH_MOUSE 7
#define WH_CALLWNDPROCRET 12

#define HC_ACTION 0
#define HC_NOREMOVE 3

#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6
#define MSGF_USER 4096

typedef LRESULT(CALLBACK *HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

typedef struct tagCWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
} CWPSTRUCT, *PCWPSTRUCT, *LPCWPSTRUCT;

// Hooks of one thread (dwThreadId, or the caller's when 0), called newest
// first. WH_KEYBOARD sees each key message as the queue hands it out (a
// non-zero answer throws the message away); WH_GETMESSAGE sees each message
// GetMessageA/PeekMessageA return (and may change it); WH_CALLWNDPROC each
// message sent to a window, before the procedure; WH_MSGFILTER what modal
// loops pass to CallMsgFilterA.
KST_API HHOOK SetWindowsHookExA(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
KST_API BOOL UnhookWindowsHookEx(HHOOK hhk);
KST_API LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
KST_API BOOL CallMsgFilterA(LPMSG lpMsg, int nCode);
#define SetWindowsHookEx SetWindowsHookExA
#define CallMsgFilter CallMsgFilterA

// ---------------------------------------------------------------- timers

typedef void(CALLBACK *TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF
// A window's timer is named by its id (setting it again restarts it); a
// timer without a window gets a new id. WM_TIMER comes when the queue is
// otherwise empty and the time has come; lParam is the callback, which
// DispatchMessageA calls instead of the window procedure.
KST_API UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
KST_API BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// ---------------------------------------------------------------- beep

#define MB_OK 0x00000000L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
// Nothing sounds: beeps are counted for tests (KstUserBeeps).
KST_API BOOL MessageBeep(UINT uType);
