// Repeat patterns turned into dates: the instances of a repeat record
// between two days. Every walk is bounded by the range, the pattern's end
// and the instance cap, whatever the stored values say.
#include <algorithm>
#include <cstring>
#include <vector>

#include "outside/vyback32/store.h"
#include "platform/kernel/memory.h"
#include "vyiso32/vyiso32.h"

namespace vyback {

// Days since 1 March of year 0 (proleptic Gregorian): a plain count for
// comparing and stepping days.
int64_t RepeatDayNumber(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const int64_t era = y / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

int64_t RepeatDayNumber(const DATETIME &date) { return RepeatDayNumber(date.year, date.month, date.day); }

// The calendar day of a day number into date (its time kept).
void SetRepeatDay(int64_t z, DATETIME *date) {
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    date->year = static_cast<uint16_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    date->month = static_cast<uint8_t>(m);
    date->day = static_cast<uint8_t>(doy - (153 * mp + 2) / 5 + 1);
}

} // namespace vyback

using vyback::RepeatDayNumber;
using vyback::SetRepeatDay;

namespace {

constexpr uint16_t kDaily = 0;
constexpr uint16_t kWeekly = 1;
constexpr uint16_t kMonthDays = 2;
constexpr uint16_t kMonthWeekdays = 3;
constexpr uint16_t kYearly = 4;
constexpr uint16_t kCustom = 5;
// The largest detail (periods less one) of each kind; kind 5 has none.
constexpr uint16_t kMaxDetail[] = {30, 7, 11, 11, 9, 0};
constexpr uint16_t kMonthItems = 55; // days 1-31, then 24 counted back from the last
constexpr uint16_t kWeekdayItems = 35;

// 0 Sunday: day number 0 (1 March of year 0) was a Wednesday.
int RepeatWeekdayOf(int64_t day) { return static_cast<int>((day + 3) % 7); }

// A real day: valid, and neither of the two "no date" values.
bool RepeatIsDate(const DATETIME &date) {
    const DATETIME none1{1, 1, 1, 1, 1, 1, 1};
    const DATETIME none2{2, 2, 2, 2, 2, 2, 2};
    return PlIsDateValid(&date) && std::memcmp(&date, &none1, sizeof date) != 0 &&
           std::memcmp(&date, &none2, sizeof date) != 0;
}

bool RepeatWordOf(MEMREC *record, uint32_t field, uint16_t *value) {
    if (RsGetFieldSize(record, field) != static_cast<int32_t>(sizeof *value))
        return false;
    std::memcpy(value, RsGetField(record, field), sizeof *value);
    return true;
}

bool RepeatDateOf(MEMREC *record, uint32_t field, DATETIME *value) {
    if (RsGetFieldSize(record, field) != static_cast<int32_t>(sizeof *value))
        return false;
    std::memcpy(value, RsGetField(record, field), sizeof *value);
    return RepeatIsDate(*value);
}

std::vector<uint16_t> RepeatWordsOf(MEMREC *record, uint32_t field) {
    const int32_t size = RsGetFieldSize(record, field);
    std::vector<uint16_t> words(size > 0 ? static_cast<size_t>(size) / sizeof(uint16_t) : 0);
    if (!words.empty())
        std::memcpy(words.data(), RsGetField(record, field), words.size() * sizeof(uint16_t));
    return words;
}

std::vector<DATETIME> RepeatDatesOf(MEMREC *record, uint32_t field) {
    const int32_t size = RsGetFieldSize(record, field);
    std::vector<DATETIME> dates(size > 0 ? static_cast<size_t>(size) / sizeof(DATETIME) : 0);
    if (!dates.empty())
        std::memcpy(dates.data(), RsGetField(record, field), dates.size() * sizeof(DATETIME));
    return dates;
}

// The pattern's days as day numbers. The kinds' walks run from lo to hi
// (two days wider than the range when weekends move, so that a moved
// instance from just outside comes in); Take keeps a day inside keepLo to
// keepHi, moved as the weekend choice says, unless it was taken out.
struct RepeatWalk {
    int64_t lo;
    int64_t hi;
    int64_t keepLo;
    int64_t keepHi;
    uint16_t weekend;
    std::vector<int64_t> excluded; // sorted
    std::vector<int64_t> days;
    bool Full() const { return days.size() >= RS_REPEAT_MAX_INSTANCES; }
    void Take(int64_t day) {
        const int weekday = RepeatWeekdayOf(day);
        if (weekday == 0 || weekday == 6) {
            const bool saturday = weekday == 6;
            switch (weekend) {
            case RS_REPEAT_WEEKEND_SKIP:
                return;
            case RS_REPEAT_WEEKEND_FRIDAY:
                day -= saturday ? 1 : 2;
                break;
            case RS_REPEAT_WEEKEND_MONDAY:
                day += saturday ? 2 : 1;
                break;
            case RS_REPEAT_WEEKEND_NEARER:
                day += saturday ? -1 : 1;
                break;
            default:
                break;
            }
        }
        if (day >= keepLo && day <= keepHi && !Full() && !std::binary_search(excluded.begin(), excluded.end(), day))
            days.push_back(day);
    }
};

// The month's days the items choose (kinds 2 and 3), ascending.
std::vector<int64_t> RepeatMonthDays(int64_t year, int month, uint16_t kind, const std::vector<uint16_t> &items) {
    const int length = PlGetDaysInMonth(static_cast<uint32_t>(year), static_cast<uint32_t>(month));
    const int64_t first = RepeatDayNumber(year, month, 1);
    std::vector<int64_t> days;
    for (uint16_t item : items) {
        if (kind == kMonthDays) {
            const int day = item < 31 ? std::min<int>(item + 1, length) : std::max(1, length - (item - 31));
            days.push_back(first + day - 1);
        } else {
            const int week = item / 7;
            const int weekday = item % 7;
            if (week < 4) {
                days.push_back(first + (weekday - RepeatWeekdayOf(first) + 7) % 7 + 7 * week);
            } else {
                const int64_t lastDay = first + length - 1;
                days.push_back(lastDay - (RepeatWeekdayOf(lastDay) - weekday + 7) % 7);
            }
        }
    }
    std::sort(days.begin(), days.end());
    return days;
}

} // namespace

BOOL RsGetRepeatEnd(const DATETIME *start, uint32_t count, uint32_t unit, DATETIME *end) {
    if (!start || !end || !PlIsDateValid(start))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "start");
    if (unit > 3)
        return PlReportError(RS_ERROR_FAILED);
    DATETIME date = *start;
    const auto n = static_cast<int32_t>(std::min<uint32_t>(count, 0xFFFFu));
    const int32_t years = unit == 3 ? n : 0;
    const int32_t months = unit == 2 ? n : 0;
    const int32_t days = unit == 1 ? 7 * n : unit == 0 ? n : 0;
    if (!PlAddToDate(&date, years, months, days, 0, 0, 0, 0) || !PlAddToDate(&date, 0, 0, -1, 0, 0, 0, 0))
        return FALSE;
    *end = date;
    return TRUE;
}

BOOL RsAddRepeatDate(const DATETIME *date, uint32_t flags, HGLOBAL *block, uint32_t *size) {
    if (!date || !block || !size || flags || !RepeatIsDate(*date) || *size % sizeof(DATETIME) ||
        (*block ? GlobalSize(*block) < *size : *size != 0))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "date");
    if (*size / sizeof(DATETIME) >= RS_REPEAT_MAX_INSTANCES)
        return PlReportError(RS_ERROR_FAILED);
    const uint32_t grown = *size + static_cast<uint32_t>(sizeof(DATETIME));
    HGLOBAL h =
        *block ? GlobalReAlloc(*block, grown, GMEM_MOVEABLE) : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, grown);
    if (!h)
        return PlReportError(3, grown);
    auto *bytes = static_cast<uint8_t *>(GlobalLock(h));
    if (!bytes) {
        if (!*block)
            GlobalFree(h);
        else
            *block = h;
        return PlReportError(3, grown);
    }
    std::memcpy(bytes + *size, date, sizeof(DATETIME));
    GlobalUnlock(h);
    *block = h;
    *size = grown;
    return TRUE;
}

int32_t RsExpandRepeat(MEMREC *repeat, const DATETIME *first, const DATETIME *last, DATETIME *dates,
                       uint32_t capacity) {
    if (!repeat || !first || !last || (!dates && capacity) || !PlIsDateValid(first) || !PlIsDateValid(last))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "range"), -1;
    uint16_t kind = 0;
    uint16_t detail = 0;
    uint16_t rule = 0;
    DATETIME start{};
    if (!RepeatWordOf(repeat, 2, &kind) || kind > kCustom || !RepeatDateOf(repeat, 5, &start))
        return PlReportError(RS_ERROR_FAILED), -1;
    RepeatWordOf(repeat, 3, &detail);
    RepeatWordOf(repeat, 7, &rule);
    if (detail > kMaxDetail[kind] || rule > 1)
        return PlReportError(RS_ERROR_FAILED), -1;
    uint16_t weekend = RS_REPEAT_WEEKEND_KEEP;
    if (kind == kDaily || kind == kMonthDays || kind == kYearly)
        RepeatWordOf(repeat, 10, &weekend);
    if (weekend > RS_REPEAT_WEEKEND_NEARER)
        return PlReportError(RS_ERROR_FAILED), -1;
    const int64_t period = detail + 1;
    const int64_t startDay = RepeatDayNumber(start);

    RepeatWalk walk{startDay,
                    RepeatDayNumber(*last),
                    std::max(RepeatDayNumber(*first), startDay),
                    RepeatDayNumber(*last),
                    weekend,
                    {},
                    {}};
    DATETIME from{};
    if (RepeatDateOf(repeat, RS_REPEAT_FROM, &from))
        walk.keepLo = std::max(walk.keepLo, RepeatDayNumber(from));
    DATETIME end{};
    if (rule == 1) {
        uint16_t count = 0;
        uint16_t unit = 0;
        RepeatWordOf(repeat, 8, &count);
        RepeatWordOf(repeat, 9, &unit);
        if (!RsGetRepeatEnd(&start, count, unit, &end))
            return -1;
        walk.keepHi = std::min(walk.keepHi, RepeatDayNumber(end));
    } else if (RepeatDateOf(repeat, 6, &end)) {
        walk.keepHi = std::min(walk.keepHi, RepeatDayNumber(end));
    }
    const int64_t margin = weekend == RS_REPEAT_WEEKEND_KEEP || weekend == RS_REPEAT_WEEKEND_SKIP ? 0 : 2;
    walk.lo = std::max(walk.keepLo - margin, startDay);
    walk.hi = walk.keepHi + margin;
    for (const DATETIME &date : RepeatDatesOf(repeat, RS_REPEAT_EXCLUDED))
        if (RepeatIsDate(date))
            walk.excluded.push_back(RepeatDayNumber(date));
    std::sort(walk.excluded.begin(), walk.excluded.end());

    const std::vector<uint16_t> items = RepeatWordsOf(repeat, 4);
    const uint16_t itemLimit = kind == kWeekly ? 7 : kind == kMonthDays ? kMonthItems : kWeekdayItems;
    if ((kind == kWeekly || kind == kMonthDays || kind == kMonthWeekdays) &&
        std::any_of(items.begin(), items.end(), [&](uint16_t item) { return item >= itemLimit; }))
        return PlReportError(RS_ERROR_FAILED), -1;

    DATETIME loDate = start;
    SetRepeatDay(walk.lo, &loDate);
    if (walk.lo <= walk.hi) {
        switch (kind) {
        case kDaily:
            for (int64_t day = walk.lo + (period - (walk.lo - startDay) % period) % period;
                 day <= walk.hi && !walk.Full(); day += period)
                walk.Take(day);
            break;
        case kWeekly: {
            // Weeks run Sunday to Saturday and are counted from the start's.
            // The range begins at or after the start: back to the
            // repeating week that holds or precedes its first day.
            const int64_t startWeek = startDay - RepeatWeekdayOf(startDay);
            const int64_t firstWeek = walk.lo - RepeatWeekdayOf(walk.lo);
            int64_t week = firstWeek - (firstWeek - startWeek) % (7 * period);
            std::vector<uint16_t> weekdays = items;
            std::sort(weekdays.begin(), weekdays.end());
            for (; week <= walk.hi && !walk.Full(); week += 7 * period)
                for (uint16_t weekday : weekdays)
                    walk.Take(week + weekday);
            break;
        }
        case kMonthDays:
        case kMonthWeekdays: {
            // Months counted from the start's, stepping by the period, from
            // the first month that can reach the range.
            int64_t index = static_cast<int64_t>(start.year) * 12 + start.month - 1;
            const int64_t loIndex = static_cast<int64_t>(loDate.year) * 12 + loDate.month - 1;
            if (loIndex > index)
                index += (loIndex - index) / period * period;
            for (; !walk.Full(); index += period) {
                const int64_t year = index / 12;
                const int month = static_cast<int>(index % 12) + 1;
                if (year > 0xFFFF || RepeatDayNumber(year, month, 1) > walk.hi)
                    break;
                for (int64_t day : RepeatMonthDays(year, month, kind, items))
                    if (walk.days.empty() || walk.days.back() != day)
                        walk.Take(day);
            }
            break;
        }
        case kYearly: {
            int64_t year = start.year;
            if (loDate.year > year)
                year += (loDate.year - year) / period * period;
            for (; year <= 0xFFFF && !walk.Full(); year += period) {
                const int length = PlGetDaysInMonth(static_cast<uint32_t>(year), start.month);
                const int64_t day = RepeatDayNumber(year, start.month, std::min<int>(start.day, length));
                if (day > walk.hi)
                    break;
                walk.Take(day);
            }
            break;
        }
        case kCustom: {
            std::vector<int64_t> days;
            for (const DATETIME &date : RepeatDatesOf(repeat, 11))
                if (RepeatIsDate(date))
                    days.push_back(RepeatDayNumber(date));
            std::sort(days.begin(), days.end());
            days.erase(std::unique(days.begin(), days.end()), days.end());
            for (int64_t day : days)
                walk.Take(day);
            break;
        }
        default:
            break;
        }
    }

    // Moved weekend instances may meet others, or come before them.
    std::sort(walk.days.begin(), walk.days.end());
    walk.days.erase(std::unique(walk.days.begin(), walk.days.end()), walk.days.end());
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(walk.days.size()), capacity);
    for (uint32_t i = 0; i < count; ++i) {
        dates[i] = start;
        SetRepeatDay(walk.days[i], &dates[i]);
    }
    return static_cast<int32_t>(count);
}
