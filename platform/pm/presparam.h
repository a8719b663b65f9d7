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

// ---- For tests ---------------------------------------------------------------

// The bytes the window's parameter id holds ("" when none).
KST_EXPORT std::string KstPmPresParam(HWND hwnd, ULONG id);
