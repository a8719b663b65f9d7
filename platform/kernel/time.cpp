// Time calls over the replaceable clock.
#include "platform/kernel/time.h"

#include <sched.h>

#include "platform/kernel/clock.h"

namespace {

// Days since 1970-01-01 to a proleptic Gregorian civil date.
void CivilFromDays(int64_t days, int64_t *year, unsigned *month, unsigned *day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int64_t>(yoe) + era * 400 + (*month <= 2 ? 1 : 0);
}

void FillSystemTime(int64_t ms, LPSYSTEMTIME st) {
    int64_t days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
    int64_t in_day = ms - days * 86400000;
    int64_t year;
    unsigned month, day;
    CivilFromDays(days, &year, &month, &day);
    st->wYear = static_cast<WORD>(year);
    st->wMonth = static_cast<WORD>(month);
    st->wDay = static_cast<WORD>(day);
    st->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    st->wHour = static_cast<WORD>(in_day / 3600000);
    st->wMinute = static_cast<WORD>(in_day / 60000 % 60);
    st->wSecond = static_cast<WORD>(in_day / 1000 % 60);
    st->wMilliseconds = static_cast<WORD>(in_day % 1000);
}

} // namespace

KST_API void GetSystemTime(LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime)
        return;
    FillSystemTime(KstClock().UtcMs(), lpSystemTime);
}

KST_API void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
    if (!lpSystemTime)
        return;
    KstClockSource &clock = KstClock();
    int64_t utc = clock.UtcMs();
    FillSystemTime(utc + static_cast<int64_t>(clock.LocalOffsetSeconds(utc)) * 1000, lpSystemTime);
}

KST_API DWORD GetTickCount(void) { return static_cast<DWORD>(KstClock().TickMs()); }

KST_API DWORD GetCurrentTime(void) { return GetTickCount(); }

KST_API void Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == 0) {
        sched_yield();
        return;
    }
    KstClock().Sleep(dwMilliseconds);
}
