// Time of day and elapsed time, all read from the replaceable clock
// (clock.h).
#pragma once

#include "platform/base/types.h"

// The current date and time as UTC / as local time. wDayOfWeek counts from
// Sunday = 0.
KST_API void GetSystemTime(LPSYSTEMTIME lpSystemTime);
KST_API void GetLocalTime(LPSYSTEMTIME lpSystemTime);

// Milliseconds since the clock started; wraps after about 49.7 days.
KST_API DWORD GetTickCount(void);
// The same count under its older name.
KST_API DWORD GetCurrentTime(void);

// Suspends the calling thread for dwMilliseconds (0 just yields).
KST_API void Sleep(DWORD dwMilliseconds);
