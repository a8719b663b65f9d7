// What the date files share: the calendar arithmetic of dates.cpp.
#pragma once

#include <cstdint>

#include "vyiso32/vyiso32.h"

namespace vyiso {

bool IsLeap(uint32_t year);
int32_t DaysInMonth(uint32_t year, uint32_t month);
int64_t DayNumber(uint32_t year, uint32_t month, uint32_t day);
// The "no date" values: every component 1, or every component 2.
bool IsNoDate(const DATETIME &date);
bool Valid(const DATETIME &date);
int32_t Weekday(const DATETIME &date); // 0 Sunday

} // namespace vyiso
