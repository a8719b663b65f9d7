// Presentation parameters: values a window keeps for how it presents itself
// (its font as "size.face", its colours), set by id.
//
// The Win32 layer draws with the fonts and colours its callers select, so
// nothing here changes how a window looks: the values are kept per window
// for whoever asks for them, and dropped once the window is gone (each call
// sweeps the windows that no longer exist).
#pragma once

#include <string>

#include "platform/base/api.h"
#include "platform/base/types.h"

// The font presentation parameter: "points.face", zero-terminated.
#define PP_FONTNAMESIZE 15u

// Sets the window's parameter id to cbParam bytes at pbParam (copied).
// FALSE for a window that does not exist, a null value or a zero size.
KST_API BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, const void *pbParam);

// Colour parameters: a 4-byte 0x00RRGGBB value.
#define PP_INACTIVECOLOR 20u         // the title bar's colour while inactive
#define PP_INACTIVETEXTFGNDCOLOR 26u // its text colour while inactive
#define PP_INACTIVETEXTBGNDCOLOR 28u // its text background while inactive

// System colour indexes of WinQuerySysColor.
#define SYSCLR_INACTIVETITLE (-22L)
#define SYSCLR_ACTIVETITLE (-23L)
#define SYSCLR_ACTIVETITLETEXT (-28L)
#define SYSCLR_INACTIVETITLETEXT (-29L)
#define SYSCLR_ACTIVETITLETEXTBGND (-30L)
#define SYSCLR_INACTIVETITLETEXTBGND (-31L)
#define SYSCLR_ENTRYFIELD (-47L) // an entry field's background
#define CLR_ERROR (-255L)

// Takes the window's parameter id away; FALSE when it had none.
KST_API BOOL WinRemovePresParam(HWND hwnd, ULONG id);
// A system colour as 0x00RRGGBB (the Win32 layer's colour of the same
// element); CLR_ERROR for an index this layer does not know.
KST_API LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

// ---- For tests ---------------------------------------------------------------

// The bytes the window's parameter id holds ("" when none).
KST_EXPORT std::string KstPmPresParam(HWND hwnd, ULONG id);
