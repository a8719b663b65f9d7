// Day numbers and calendar dates (datetime.h).
#include "outside/zscript/datetime.h"

#include <cmath>

namespace zs {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 1 January 1970 to 30 December 1899, the day numbers' origin.
constexpr int64_t kOriginDays = -25569;

// Days since 1 January 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int32_t *year, int32_t *month, int32_t *day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    *year = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
    *month = static_cast<int32_t>(m);
    *day = static_cast<int32_t>(d);
}

} // namespace

double DayNumber(int64_t year, int64_t month, int64_t day) {
    // Months beyond 1-12 carry into the year.
    int64_t m0 = month - 1;
    int64_t carry = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    year += carry;
    m0 -= carry * 12;
    return static_cast<double>(DaysFromCivil(year, m0 + 1, 1) + (day - 1) - kOriginDays);
}

double DayFraction(int64_t hour, int64_t minute, int64_t second) {
    return static_cast<double>(hour * 3600 + minute * 60 + second) / kSecondsPerDay;
}

CivilDate CivilOf(double date) {
    CivilDate c{};
    // Negative day numbers count the time of day forward from the day's
    // start, as the whole part names the day.
    double whole = std::trunc(date);
    double frac = std::fabs(date - whole);
    int64_t seconds = static_cast<int64_t>(std::llround(frac * kSecondsPerDay));
    int64_t days = static_cast<int64_t>(whole);
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        days += date < 0 ? -1 : 1;
    }
    CivilFromDays(days + kOriginDays, &c.year, &c.month, &c.day);
    c.hour = static_cast<int32_t>(seconds / 3600);
    c.minute = static_cast<int32_t>(seconds / 60 % 60);
    c.second = static_cast<int32_t>(seconds % 60);
    return c;
}

bool DateInRange(double date) {
    // 1 January 100 and 31 December 9999.
    return std::isfinite(date) && date >= -657434.0 && date < 2958466.0;
}

} // namespace zs
