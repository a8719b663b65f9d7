// The last-error code is per thread, as callers read it right after a call.
#include "platform/base/error.h"

namespace {
thread_local DWORD last_error = 0;
}

KST_API DWORD GetLastError(void) { return last_error; }
KST_API void SetLastError(DWORD code) { last_error = code; }
