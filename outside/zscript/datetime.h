// Dates: day numbers (days since 30 December 1899, the fraction the time of
// day) to and from calendar dates of the proleptic Gregorian calendar.
#pragma once

#include <cstdint>

namespace zs {

struct CivilDate {
    int32_t year, month, day;
    int32_t hour, minute, second;
};

// The day number of a calendar date; month and day may run over their
// ranges (month 13 is January of the next year, day 0 the last of the
// previous month), as DateSerial allows.
double DayNumber(int64_t year, int64_t month, int64_t day);
// The fraction of a day of a time; parts may run over as in TimeSerial.
double DayFraction(int64_t hour, int64_t minute, int64_t second);
// The calendar date and time of a day number (rounded to the second).
CivilDate CivilOf(double date);
// Whether a day number lies in the years 100 to 9999.
bool DateInRange(double date);

} // namespace zs
