// The process environment and the debugger output.
//
// GetEnvironmentVariableA reads the process environment as the system's
// callers expect it. OutputDebugStringA has no debugger to talk to here: the
// texts go to an in-memory log that tests read back (KstDebugOutputText), and
// to standard error when KESTRANE_DEBUG_OUTPUT is set to "stderr".
#pragma once

#include <string>

#include "platform/base/api.h"
#include "platform/base/error.h"
#include "platform/base/types.h"

#ifndef ERROR_ENVVAR_NOT_FOUND
#define ERROR_ENVVAR_NOT_FOUND 203L
#endif

// Copies the value of the variable lpName into lpBuffer (nSize bytes).
// Returns the length copied without the terminating zero; when the value does
// not fit, the buffer is left unchanged and the size needed (with the zero)
// is returned. 0 with ERROR_ENVVAR_NOT_FOUND (203) when the variable is not
// set (an empty value also gives 0, with no error).
KST_API DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize);

// Sends a text to the debugger output. A null text is ignored.
KST_API void OutputDebugStringA(LPCSTR lpOutputString);

// ---- For tests ---------------------------------------------------------------

// The log keeps at most this many bytes; older text is dropped first.
constexpr size_t kKstDebugOutputLimit = 64 * 1024;

// Everything sent to OutputDebugStringA since the last clear, in order.
KST_EXPORT std::string KstDebugOutputText();
// Empties the debugger output log.
KST_EXPORT void KstDebugOutputClear();
