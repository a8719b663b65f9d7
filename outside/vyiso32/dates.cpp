// Dates and times of the 8-byte DATETIME record: checks, arithmetic,
// comparison, weekdays, the month grid and the zodiac sign.
//
// Arithmetic works on a day number (days since 0001-01-01 in the proleptic
// Gregorian calendar) and the hundredths of the day, so that every carry is
// exact; a result outside years 1 to 65535 is refused, never wrapped.
#include <cstring>

#include "outside/vyiso32/dates_private.h"
#include "outside/vyiso32/state.h"
#include "platform/kernel/time.h"

namespace vyiso {

constexpr int64_t kHundredthsPerDay = 24LL * 60 * 60 * 100;
constexpr int32_t kMonths = 12;
constexpr uint32_t kMaxYear = 65535;

bool IsLeap(uint32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int32_t DaysInMonth(uint32_t year, uint32_t month) {
    static const uint8_t kDays[kMonths] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > kMonths)
        return 0;
    return kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

// Days from 0001-01-01 (day 0); the civil-from-days method over 400-year eras.
int64_t DayNumber(uint32_t y, uint32_t m, uint32_t d) {
    int64_t yy = static_cast<int64_t>(y) - (m <= 2 ? 1 : 0);
    int64_t era = yy / 400;
    int64_t yoe = yy - era * 400;
    int64_t mp = (m + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306; // 0001-01-01 is day 0
}

void FromDayNumber(int64_t n, uint32_t *y, uint32_t *m, uint32_t *d) {
    n += 306;
    int64_t era = n / 146097;
    int64_t doe = n - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    *d = static_cast<uint32_t>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<uint32_t>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<uint32_t>(yoe + era * 400 + (*m <= 2 ? 1 : 0));
}

bool IsNoDate(const DATETIME &d) {
    for (uint8_t v : {1, 2}) {
        if (d.year == v && d.month == v && d.day == v && d.hour == v && d.minute == v && d.second == v &&
            d.hundredths == v)
            return true;
    }
    return false;
}

bool Valid(const DATETIME &d) {
    return d.year >= 1 && d.month >= 1 && d.month <= kMonths && d.day >= 1 && d.day <= DaysInMonth(d.year, d.month) &&
           d.hour < 24 && d.minute < 60 && d.second < 60 && d.hundredths < 100;
}

int32_t Weekday(const DATETIME &d) {
    // 0001-01-01 was a Monday.
    return static_cast<int32_t>((DayNumber(d.year, d.month, d.day) + 1) % 7);
}

} // namespace vyiso

using namespace vyiso;

BOOL PlIsDateValid(const DATETIME *date) { return date && Valid(*date); }

BOOL PlAddToDate(DATETIME *date, int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes,
                 int32_t seconds, int32_t hundredths) {
    if (!date || !Valid(*date))
        return PlReportError(PL_ERROR_INTERNAL);
    // Years and months first, keeping the day where the month has it.
    int64_t month =
        static_cast<int64_t>(date->year) * kMonths + (date->month - 1) + static_cast<int64_t>(years) * kMonths + months;
    int64_t year = month / kMonths;
    if (month < 0 || year < 1 || year > kMaxYear)
        return PlReportError(PL_ERROR_INTERNAL);
    uint32_t y = static_cast<uint32_t>(year), m = static_cast<uint32_t>(month % kMonths + 1);
    uint32_t d = date->day;
    if (static_cast<int32_t>(d) > DaysInMonth(y, m))
        d = static_cast<uint32_t>(DaysInMonth(y, m));
    // Then the rest, as hundredths from the start of that day.
    int64_t day = DayNumber(y, m, d);
    int64_t clock =
        ((static_cast<int64_t>(date->hour) * 60 + date->minute) * 60 + date->second) * 100 + date->hundredths;
    clock += static_cast<int64_t>(hundredths) + static_cast<int64_t>(seconds) * 100 +
             static_cast<int64_t>(minutes) * 6000 + static_cast<int64_t>(hours) * 360000;
    day += days + clock / kHundredthsPerDay;
    clock %= kHundredthsPerDay;
    if (clock < 0) {
        clock += kHundredthsPerDay;
        --day;
    }
    if (day < 0 || day > DayNumber(kMaxYear, 12, 31))
        return PlReportError(PL_ERROR_INTERNAL);
    FromDayNumber(day, &y, &m, &d);
    date->year = static_cast<uint16_t>(y);
    date->month = static_cast<uint8_t>(m);
    date->day = static_cast<uint8_t>(d);
    date->hundredths = static_cast<uint8_t>(clock % 100);
    clock /= 100;
    date->second = static_cast<uint8_t>(clock % 60);
    clock /= 60;
    date->minute = static_cast<uint8_t>(clock % 60);
    date->hour = static_cast<uint8_t>(clock / 60);
    return TRUE;
}

int32_t PlCompareDates(const DATETIME *a, const DATETIME *b) {
    if (!a || !b)
        return 0;
    const uint32_t ka[] = {a->year, a->month, a->day, a->hour, a->minute, a->second, a->hundredths};
    const uint32_t kb[] = {b->year, b->month, b->day, b->hour, b->minute, b->second, b->hundredths};
    for (size_t i = 0; i < sizeof ka / sizeof ka[0]; ++i)
        if (ka[i] != kb[i])
            return ka[i] < kb[i] ? -1 : 1;
    return 0;
}

int32_t PlCompareDays(const DATETIME *a, const DATETIME *b) {
    if (!a || !b)
        return 0;
    DATETIME x = *a, y = *b;
    x.hour = x.minute = x.second = x.hundredths = 0;
    y.hour = y.minute = y.second = y.hundredths = 0;
    return PlCompareDates(&x, &y);
}

BOOL PlGetNow(DATETIME *date) {
    if (!date)
        return PlReportError(PL_ERROR_INTERNAL);
    SYSTEMTIME st;
    GetLocalTime(&st);
    date->year = st.wYear;
    date->month = static_cast<uint8_t>(st.wMonth);
    date->day = static_cast<uint8_t>(st.wDay);
    date->hour = static_cast<uint8_t>(st.wHour);
    date->minute = static_cast<uint8_t>(st.wMinute);
    date->second = static_cast<uint8_t>(st.wSecond);
    date->hundredths = static_cast<uint8_t>(st.wMilliseconds / 10);
    return TRUE;
}

int32_t PlGetWeekday(const DATETIME *date) { return date && Valid(*date) ? Weekday(*date) : -1; }

int32_t PlGetDaysInMonth(uint32_t year, uint32_t month) { return DaysInMonth(year, month); }

BOOL PlIsWeekend(const DATETIME *date) {
    int32_t w = PlGetWeekday(date);
    return w == 0 || w == 6;
}

void PlGetLatestDate(DATETIME *date) {
    if (date)
        *date = DATETIME{static_cast<uint16_t>(kMaxYear), 12, 31, 23, 59, 59, 99};
}

void PlGetEarliestDate(DATETIME *date) {
    if (date)
        *date = DATETIME{1, 1, 1, 0, 0, 0, 0};
}

BOOL PlWalkMonthGrid(const DATETIME *date, uint32_t firstWeekday, PLMONTHGRIDPROC callback, void *data) {
    if (!date || !callback || firstWeekday > 6 || date->year < 1 || date->month < 1 || date->month > kMonths)
        return PlReportError(PL_ERROR_INTERNAL);
    DATETIME first = *date;
    first.day = 1;
    uint32_t lead = static_cast<uint32_t>(Weekday(first) + 7 - static_cast<int32_t>(firstWeekday)) % 7;
    int32_t days = DaysInMonth(date->year, date->month);
    for (int32_t day = 1; day <= days; ++day) {
        uint32_t cell = lead + static_cast<uint32_t>(day - 1);
        if (!callback(static_cast<uint32_t>(day), cell % 7, cell / 7, data))
            return FALSE;
    }
    return TRUE;
}

int32_t PlGetZodiacSign(const DATETIME *date) {
    if (!date || !Valid(*date))
        return PL_ZODIAC_NONE;
    // The first day of each sign, from Aries (0) on.
    static const uint8_t kStart[kMonths][2] = {{3, 21}, {4, 20},  {5, 21},  {6, 21},  {7, 23}, {8, 23},
                                               {9, 23}, {10, 23}, {11, 22}, {12, 22}, {1, 20}, {2, 19}};
    int32_t key = date->month * 100 + date->day;
    int32_t sign = 9; // Capricorn runs over the new year
    for (int32_t i = 0; i < kMonths; ++i) {
        int32_t start = kStart[i][0] * 100 + kStart[i][1];
        int32_t next = kStart[(i + 1) % kMonths][0] * 100 + kStart[(i + 1) % kMonths][1];
        if (start < next ? key >= start && key < next : false)
            sign = i;
    }
    return sign;
}
