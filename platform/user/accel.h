// Keyboard accelerators: tables of keys that stand for commands. A table
// comes from an ACCELERATORS resource or from an array; TranslateAcceleratorA
// turns a matching key message into WM_COMMAND (HIWORD(wParam) = 1) sent to
// the window.
#pragma once

#include "platform/base/types.h"
#include "platform/user/messages.h"

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

KST_API HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName);
KST_API HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
KST_API BOOL DestroyAcceleratorTable(HACCEL hAccel);
// With a null lpAccelDst: the number of entries.
KST_API int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
KST_API int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

#define LoadAccelerators LoadAcceleratorsA
#define CreateAcceleratorTable CreateAcceleratorTableA
#define CopyAcceleratorTable CopyAcceleratorTableA
#define TranslateAccelerator TranslateAcceleratorA
