// Byte-range locks with a short retry, and the millisecond wait drivers use.
#include "dataobj/state/state.h"
#include "zvsqry01/services.h"
#include "platform/base/error.h"
#include "platform/kernel/file.h"
#include "platform/kernel/time.h"

namespace {
constexpr uint32_t kLockRetryWait = 300; // milliseconds between lock attempts
}

KST_API uint32_t waitmsec(uint32_t milliseconds) {
    DWORD start = GetTickCount();
    for (;;) {
        DWORD now = GetTickCount();
        if (now < start) // the tick count wrapped: stop rather than wait ~49 days
            return now;
        DWORD passed = now - start;
        if (passed >= milliseconds)
            return now;
        // Sleep instead of polling: the process gives up the processor.
        Sleep(milliseconds - passed);
    }
}

KST_API int32_t flock(HANDLE file, uint32_t offset, uint32_t length) {
    if (length == 0)
        return 0;
    bool started = false;
    DWORD start = 0;
    for (;;) {
        if (LockFile(file, offset, 0, length, 0))
            return 0;
        DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION)
            return static_cast<int32_t>(error);
        DWORD now = waitmsec(kLockRetryWait);
        if (!started) {
            started = true;
            start = now;
        }
        if (now < start || now - start >= dataobj::State().lockWaitBudget)
            return ERROR_LOCK_VIOLATION;
    }
}

KST_API int32_t fulock(HANDLE file, uint32_t offset, uint32_t length) {
    if (UnlockFile(file, offset, 0, length, 0))
        return 0;
    return static_cast<int32_t>(GetLastError());
}
