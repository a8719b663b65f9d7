// The repeat store's work on entries: a repeat record made, prepared for
// its edit, dropped, committed with the entry it belongs to, and what a
// change or a delete of one occurrence does to the series (an exception,
// a day left out, a series ended or split). Each commit or delete is one
// update of the book: a failure leaves the book as it was.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "outside/vyback32/store.h"
#include "vyiso32/vyiso32.h"

using vyback::RepeatDayNumber;
using vyback::SetRepeatDay;

namespace {

constexpr uint16_t kWeeklyKind = 1, kMonthDaysKind = 2, kMonthWeekdaysKind = 3;
constexpr uint16_t kWeeklyDetailMax = 7;
constexpr uint32_t kFieldKind = 2, kFieldDetail = 3, kFieldItems = 4, kFieldStart = 5, kFieldEnd = 6, kFieldRule = 7,
                   kFieldCount = 8, kFieldUnit = 9, kFieldWeekend = 10, kFieldDates = 11;
// How far ahead the first instance of a series is looked for.
constexpr int32_t kLookAheadYears = 100;

bool DateOf(MEMREC *record, uint32_t field, DATETIME *date) {
    if (RsGetFieldSize(record, field) != static_cast<int32_t>(sizeof *date))
        return false;
    std::memcpy(date, RsGetField(record, field), sizeof *date);
    return PlIsDateValid(date) != FALSE;
}

// A date's day moved by days, its time kept.
DATETIME DayPlus(const DATETIME &date, int64_t days) {
    DATETIME moved = date;
    SetRepeatDay(RepeatDayNumber(date) + days, &moved);
    return moved;
}

// The first instance of the pattern on or after from (its time the
// start's); false when there is none.
bool FirstInstance(MEMREC *repeat, const DATETIME &from, DATETIME *first) {
    DATETIME last = from;
    last.year = static_cast<uint16_t>(std::min<int>(from.year + kLookAheadYears, 9999));
    const int32_t n = RsExpandRepeat(repeat, &from, &last, first, 1);
    if (n < 0)
        PlClearError();
    return n > 0;
}

bool PatternStart(MEMREC *repeat, DATETIME *start) { return DateOf(repeat, kFieldStart, start); }

// The entry's date becomes the pattern's first instance with the entry's
// own time; false when the series has none left (the date stays).
bool Anchor(MEMREC *entry, MEMREC *repeat, bool *any) {
    DATETIME start{}, first{};
    *any = PatternStart(repeat, &start) && FirstInstance(repeat, start, &first);
    if (!*any)
        return true;
    DATETIME date{};
    if (DateOf(entry, RS_ENTRY_DATE, &date)) {
        first.hour = date.hour;
        first.minute = date.minute;
        first.second = date.second;
        first.hundredths = date.hundredths;
    }
    return RsSetField(entry, RS_ENTRY_DATE, &first, 1) != FALSE;
}

bool MarkRepeating(MEMREC *entry) {
    const uint32_t none = 0;
    return RsSetField(entry, RS_ENTRY_REPEAT_KIND, "1", -1) && RsSetField(entry, RS_ENTRY_REPEAT_OF, &none, 1);
}

// Adds a day to the days the pattern leaves out.
bool Exclude(MEMREC *repeat, const DATETIME &day) {
    std::vector<DATETIME> days;
    const int32_t size = RsGetFieldSize(repeat, RS_REPEAT_EXCLUDED);
    if (size > 0) {
        days.resize(static_cast<size_t>(size) / sizeof(DATETIME));
        std::memcpy(days.data(), RsGetField(repeat, RS_REPEAT_EXCLUDED), days.size() * sizeof(DATETIME));
    }
    if (days.size() >= RS_REPEAT_MAX_INSTANCES)
        return PlReportError(RS_ERROR_FAILED) != FALSE;
    days.push_back(day);
    return RsSetField(repeat, RS_REPEAT_EXCLUDED, days.data(), static_cast<int32_t>(days.size() * sizeof(DATETIME))) !=
           FALSE;
}

// Ends the series on the day before day (an end date; a duration becomes
// that date when it ended later).
bool EndBefore(MEMREC *repeat, const DATETIME &day) {
    const DATETIME end = DayPlus(day, -1);
    const uint16_t untilDate = 0;
    return RsSetField(repeat, kFieldRule, &untilDate, 1) && RsSetField(repeat, kFieldEnd, &end, 1);
}

// Moves the series by days (its start, custom dates and days left out; its
// end date with it), the time of day becoming the entry's.
bool Shift(MEMREC *repeat, int64_t days, const DATETIME &time) {
    DATETIME start{};
    if (!PatternStart(repeat, &start))
        return PlReportError(RS_ERROR_FAILED) != FALSE;
    start = DayPlus(start, days);
    start.hour = time.hour;
    start.minute = time.minute;
    start.second = time.second;
    start.hundredths = time.hundredths;
    if (!RsSetField(repeat, kFieldStart, &start, 1))
        return false;
    DATETIME date{};
    for (uint32_t field : {kFieldEnd, static_cast<uint32_t>(RS_REPEAT_FROM)})
        if (DateOf(repeat, field, &date)) {
            date = DayPlus(date, days);
            if (!RsSetField(repeat, field, &date, 1))
                return false;
        }
    // Chosen weekdays and days of the month move with the series.
    uint16_t kind = 0;
    const int32_t itemsSize = RsGetFieldSize(repeat, kFieldItems);
    if (RsGetFieldSize(repeat, kFieldKind) == static_cast<int32_t>(sizeof kind) && itemsSize > 0 && days != 0) {
        std::memcpy(&kind, RsGetField(repeat, kFieldKind), sizeof kind);
        std::vector<uint16_t> items(static_cast<size_t>(itemsSize) / sizeof(uint16_t));
        std::memcpy(items.data(), RsGetField(repeat, kFieldItems), items.size() * sizeof(uint16_t));
        const auto turn = [days](int64_t value, int64_t period) { return ((value + days) % period + period) % period; };
        for (uint16_t &item : items) {
            if (kind == kWeeklyKind)
                item = static_cast<uint16_t>(turn(item, 7));
            else if (kind == kMonthWeekdaysKind)
                item = static_cast<uint16_t>(item / 7 * 7 + turn(item % 7, 7));
            else if (kind == kMonthDaysKind && item < 31)
                item = static_cast<uint16_t>(turn(item, 31));
        }
        if (!RsSetField(repeat, kFieldItems, items.data(), static_cast<int32_t>(items.size() * sizeof(uint16_t))))
            return false;
    }
    for (uint32_t field : {kFieldDates, static_cast<uint32_t>(RS_REPEAT_EXCLUDED)}) {
        const int32_t size = RsGetFieldSize(repeat, field);
        if (size <= 0)
            continue;
        std::vector<DATETIME> list(static_cast<size_t>(size) / sizeof(DATETIME));
        std::memcpy(list.data(), RsGetField(repeat, field), list.size() * sizeof(DATETIME));
        for (DATETIME &d : list)
            d = DayPlus(d, days);
        if (!RsSetField(repeat, field, list.data(), static_cast<int32_t>(list.size() * sizeof(DATETIME))))
            return false;
    }
    return true;
}

// Locks a stored record for its change (a new one needs none).
bool Lock(MEMREC *record) {
    if (!RsIsRecordStored(record) || RsLockRecord(record) == 1)
        return true;
    PlReportError(RS_ERROR_FAILED, "lock");
    return false;
}

// Holds a record handle for the length of a step.
struct Held {
    MEMREC *record = nullptr;
    Held() = default;
    explicit Held(MEMREC *r) : record(r && r != RS_FAILED_RECORD ? r : nullptr) {}
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held() {
        if (record)
            RsReleaseRecord(record, 0);
    }
};

// The entry's stored repeat record: true with *repeat (null for none).
bool Linked(MEMREC *entry, Held *repeat) {
    MEMREC *r = RsGetFirstLinked(entry, RS_LINK_REPEAT);
    if (r == RS_FAILED_RECORD)
        return false;
    repeat->record = r;
    return true;
}

// Writes a new series: the repeat record, the entry at its first instance,
// and their link.
bool WriteNewSeries(MEMREC *entry, MEMREC *repeat) {
    bool any = false;
    return RsWriteRecord(repeat) && MarkRepeating(entry) && Anchor(entry, repeat, &any) && RsWriteRecord(entry) &&
           RsLinkRecords(entry, repeat, RS_LINK_REPEAT, 0);
}

// Splits the series at day: the part before stays with the entry, the part
// from day on goes to a new entry with a copy of the pattern. The entry
// brings the values the later part (laterChanged) or the earlier part takes;
// the other part gets the entry's stored values. shift moves the changed
// part by days.
bool Split(MEMREC *entry, MEMREC *repeat, const DATETIME &day, bool laterChanged, int64_t shift, const DATETIME &time) {
    Held before(RsGetRecordBefore(entry));
    if (!before.record)
        return false;
    MEMTABLE *entries = RsGetRecordTable(entry);
    Held copy(RsDuplicateRecord(laterChanged ? entry : before.record, entries, 0));
    Held copyRepeat(RsDuplicateRecord(repeat, RsGetRecordTable(repeat), 0));
    if (!copy.record || !copyRepeat.record)
        return false;
    if (!RsSetField(copyRepeat.record, RS_REPEAT_FROM, &day, 1) || !EndBefore(repeat, day))
        return false;
    if (laterChanged) {
        // The later part moves; the entry keeps its stored values.
        if (!Shift(copyRepeat.record, shift, time) || !RsUnlockRecord(entry) || !Lock(entry))
            return false;
    } else {
        // The earlier part, with the entry, takes the change and the move.
        const DATETIME end = DayPlus(day, shift - 1);
        if (!Shift(repeat, shift, time) || !RsSetField(repeat, kFieldEnd, &end, 1))
            return false;
    }
    bool any = false;
    if (!RsWriteRecord(repeat) || !Anchor(entry, repeat, &any) || !RsWriteRecord(entry))
        return false;
    return WriteNewSeries(copy.record, copyRepeat.record);
}

// An exception: a new entry with the entry's new values standing for the
// occurrence, which the series leaves out; the entry keeps its stored values.
bool MakeException(MEMREC *entry, MEMREC *repeat, const DATETIME &occurrence, MEMREC **exception) {
    Held made(RsDuplicateRecord(entry, RsGetRecordTable(entry), 0));
    const uint32_t mark = RS_REPEAT_EXCEPTION;
    if (!made.record || !RsSetField(made.record, RS_ENTRY_REPEAT_OF, &mark, 1) ||
        !RsSetField(made.record, RS_ENTRY_REPEAT_KIND, "3", -1) || !RsWriteRecord(made.record))
        return false;
    if (!RsUnlockRecord(entry) || !Lock(repeat) || !Exclude(repeat, occurrence) || !RsWriteRecord(repeat))
        return false;
    bool any = false;
    if (!Lock(entry) || !Anchor(entry, repeat, &any) || !RsWriteRecord(entry))
        return false;
    if (exception) {
        *exception = made.record;
        made.record = nullptr;
    }
    return true;
}

int32_t Cancelled(MEMREC *entry, MEMREC **repeat) {
    RsDiscardRepeat(repeat, 0, 0);
    if (RsIsRecordLocked(entry))
        RsUnlockRecord(entry);
    return RS_REPEAT_CANCELLED;
}

// Runs step as one update of the entry's book: kept when it succeeds.
template <typename Step> bool InOneUpdate(MEMREC *entry, Step step) {
    MEMFILE *file = RsGetTableFile(RsGetRecordTable(entry));
    if (!file || !RsBeginFileUpdate(file, 0))
        return false;
    const bool ok = step();
    RsEndFileUpdate(file, ok ? TRUE : FALSE);
    return ok;
}

bool Deletes(MEMREC *repeat) { return Lock(repeat) && RsDeleteRecord(repeat); }

} // namespace

BOOL RsCreateRepeat(REPEATSTORE *store, const DATETIME *start, MEMREC **repeat) {
    MEMTABLE *table = RsGetRepeatTable(store);
    if (!table || !start || !repeat || !PlIsDateValid(start))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "repeat");
    MEMREC *r = RsNewRecord(table);
    if (!r || r == RS_FAILED_RECORD)
        return r ? FALSE : PlReportError(RS_ERROR_FAILED);
    const uint16_t kind = kWeeklyKind, every = 0, rule = 0, count = 1, weeks = 1, weekend = RS_REPEAT_WEEKEND_KEEP;
    const auto weekday = static_cast<uint16_t>((RepeatDayNumber(*start) + 3) % 7);
    if (!RsSetField(r, kFieldKind, &kind, 1) || !RsSetField(r, kFieldDetail, &every, 1) ||
        !RsSetField(r, kFieldItems, &weekday, sizeof weekday) || !RsSetField(r, kFieldStart, start, 1) ||
        !RsSetField(r, kFieldRule, &rule, 1) || !RsSetField(r, kFieldCount, &count, 1) ||
        !RsSetField(r, kFieldUnit, &weeks, 1) || !RsSetField(r, kFieldWeekend, &weekend, 1)) {
        RsReleaseRecord(r, 0);
        return FALSE;
    }
    *repeat = r;
    return TRUE;
}

BOOL RsPrepareRepeat(REPEATSTORE *store, MEMREC *entry, MEMREC **repeat, uint32_t flags, const DATETIME *start) {
    if (!RsGetRepeatTable(store) || !entry || !repeat || (flags & ~RS_PREPARE_CREATE))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "repeat");
    if (*repeat)
        return TRUE;
    MEMREC *linked = RsIsRecordStored(entry) ? RsGetFirstLinked(entry, RS_LINK_REPEAT) : nullptr;
    if (linked == RS_FAILED_RECORD)
        return FALSE;
    if (linked) {
        if (RsLockRecord(linked) != 1) {
            RsReleaseRecord(linked, 0);
            return PlReportError(RS_ERROR_FAILED, "lock");
        }
        *repeat = linked;
        return TRUE;
    }
    return (flags & RS_PREPARE_CREATE) ? RsCreateRepeat(store, start, repeat) : TRUE;
}

BOOL RsDiscardRepeat(MEMREC **repeat, uintptr_t, uintptr_t) {
    if (!repeat)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "repeat");
    if (*repeat) {
        if (RsIsRecordLocked(*repeat))
            RsUnlockRecord(*repeat);
        RsReleaseRecord(*repeat, 0);
        *repeat = nullptr;
    }
    return TRUE;
}

int32_t RsCommitRepeat(HWND window, REPEATSTORE *store, MEMREC *entry, MEMREC **repeat, const DATETIME *occurrence,
                       MEMREC **exception, RSREPEATQUESTION ask, LPCSTR captionArg, uintptr_t, uintptr_t,
                       uint32_t flags) {
    if (!RsGetRepeatTable(store) || !entry || !RsIsRecordStored(entry) || flags ||
        (occurrence && !PlIsDateValid(occurrence)))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "entry"), RS_REPEAT_FAILED;
    if (exception)
        *exception = nullptr;
    MEMREC *edited = repeat ? *repeat : nullptr;
    Held stored;
    if (!edited && !Linked(entry, &stored))
        return RS_REPEAT_FAILED;
    MEMREC *pattern = edited ? edited : stored.record;
    if (!occurrence || !pattern || !RsIsRecordStored(pattern)) {
        // The whole series (or an entry that does not repeat yet).
        const bool ok = InOneUpdate(entry, [&] {
            if (!edited)
                return RsWriteRecord(entry) != FALSE;
            if (!RsIsRecordStored(edited))
                return WriteNewSeries(entry, edited);
            bool any = false;
            return RsWriteRecord(edited) && MarkRepeating(entry) && Anchor(entry, edited, &any) && RsWriteRecord(entry);
        });
        if (!ok)
            return RS_REPEAT_FAILED;
        RsDiscardRepeat(repeat, 0, 0);
        return RS_REPEAT_DONE;
    }
    DATETIME date = *occurrence;
    const int32_t answer = ask ? ask(window, FALSE, &date, captionArg) : -1;
    if (answer < RS_REPEAT_THIS || answer > RS_REPEAT_FROM_DATE)
        return Cancelled(entry, repeat);
    DATETIME moved{};
    if (!DateOf(entry, RS_ENTRY_DATE, &moved))
        return PlReportError(RS_ERROR_FAILED), RS_REPEAT_FAILED;
    const int64_t shift = RepeatDayNumber(moved) - RepeatDayNumber(*occurrence);
    DATETIME start{}, first{};
    const bool ok = InOneUpdate(entry, [&] {
        if (!Lock(pattern))
            return false;
        switch (answer) {
        case RS_REPEAT_THIS:
            return MakeException(entry, pattern, *occurrence, exception);
        case RS_REPEAT_LATER:
        case RS_REPEAT_FROM_DATE:
        case RS_REPEAT_EARLIER: {
            const DATETIME day = answer == RS_REPEAT_EARLIER ? DayPlus(*occurrence, 1)
                                 : answer == RS_REPEAT_LATER ? *occurrence
                                                             : date;
            // A split with nothing on one side is a change of all.
            const bool before = PatternStart(pattern, &start) && PlCompareDays(&start, &day) < 0;
            const bool after = FirstInstance(pattern, day, &first);
            if (before && after)
                return Split(entry, pattern, day, answer != RS_REPEAT_EARLIER, shift, moved);
            break;
        }
        default:
            break;
        }
        bool any = false;
        return Shift(pattern, shift, moved) && RsWriteRecord(pattern) && MarkRepeating(entry) &&
               Anchor(entry, pattern, &any) && RsWriteRecord(entry);
    });
    if (!ok)
        return RS_REPEAT_FAILED;
    RsDiscardRepeat(repeat, 0, 0);
    return RS_REPEAT_DONE;
}

int32_t RsDeleteRepeat(HWND window, REPEATSTORE *store, MEMREC *entry, MEMREC **, const DATETIME *occurrence, MEMREC **,
                       RSREPEATQUESTION ask, LPCSTR captionArg, uintptr_t, uintptr_t, uint32_t flags) {
    if (!RsGetRepeatTable(store) || !entry || !RsIsRecordStored(entry) || flags ||
        (occurrence && !PlIsDateValid(occurrence)))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "entry"), RS_REPEAT_FAILED;
    Held pattern;
    if (!Linked(entry, &pattern))
        return RS_REPEAT_FAILED;
    if (!pattern.record)
        return RS_REPEAT_DONE;
    int32_t answer = RS_REPEAT_ALL;
    DATETIME date{};
    if (occurrence) {
        date = *occurrence;
        answer = ask ? ask(window, TRUE, &date, captionArg) : -1;
        if (answer < RS_REPEAT_THIS || answer > RS_REPEAT_FROM_DATE)
            return RS_REPEAT_CANCELLED;
    }
    int32_t result = RS_REPEAT_FAILED;
    const bool ok = InOneUpdate(entry, [&] {
        MEMREC *r = pattern.record;
        if (!Lock(r))
            return false;
        bool changed = true;
        switch (answer) {
        case RS_REPEAT_THIS:
            changed = Exclude(r, *occurrence);
            break;
        case RS_REPEAT_LATER:
        case RS_REPEAT_FROM_DATE:
            changed = EndBefore(r, answer == RS_REPEAT_LATER ? *occurrence : date);
            break;
        case RS_REPEAT_EARLIER: {
            const DATETIME next = DayPlus(*occurrence, 1);
            changed = RsSetField(r, RS_REPEAT_FROM, &next, 1) != FALSE;
            break;
        }
        default:
            break;
        }
        if (!changed)
            return false;
        DATETIME start{}, first{};
        if (answer == RS_REPEAT_ALL || !PatternStart(r, &start) || !FirstInstance(r, start, &first)) {
            result = RS_REPEAT_DONE;
            return Deletes(r);
        }
        bool any = false;
        result = RS_REPEAT_KEEP_ENTRY;
        return RsWriteRecord(r) && Lock(entry) && Anchor(entry, r, &any) && RsWriteRecord(entry);
    });
    return ok ? result : RS_REPEAT_FAILED;
}

int32_t RsSelectRepeat(HWND window, REPEATSTORE *store, MEMREC *entry, uintptr_t tag, int32_t *answer,
                       LPCSTR captionFormat, LPCSTR prompt, LPCSTR captionArg, RSREPEATSELECT select,
                       RSREPEATROVE ask) {
    if (!RsGetRepeatTable(store) || !entry || !answer || !select || !ask)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "entry"), 0;
    *answer = RS_REPEAT_ALL;
    if (!RsHasLinks(entry, RS_LINK_REPEAT))
        return 1;
    DATETIME date{};
    DateOf(entry, RS_ENTRY_DATE, &date);
    *answer = ask(window, captionFormat, 0, prompt, &date, captionArg);
    if (*answer == RS_REPEAT_CANCELLED)
        return RS_REPEAT_CANCELLED;
    if (*answer < RS_REPEAT_THIS || *answer > RS_REPEAT_FROM_DATE)
        return 0;
    return select(window, entry, tag);
}

// ---- Descriptions -------------------------------------------------------------------------

namespace {

const char *const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const kWeeks[] = {"first", "second", "third", "fourth", "last"};
const char *const kUnits[][2] = {
    {"day", "days"}, {"week", "weeks"}, {"month", "months"}, {"month", "months"}, {"year", "years"}};
constexpr uint32_t kDetailMax[] = {30, kWeeklyDetailMax, 11, 11, 9, 0};
constexpr uint16_t kItemLimit[] = {0, 7, 55, 35, 0, 0};

std::string Ordinal(uint32_t n) {
    const char *suffix = (n % 100) / 10 == 1 ? "th"
                         : n % 10 == 1       ? "st"
                         : n % 10 == 2       ? "nd"
                         : n % 10 == 3       ? "rd"
                                             : "th";
    return std::to_string(n) + suffix;
}

std::string ItemText(uint32_t kind, uint16_t item) {
    if (kind == 1)
        return kWeekdays[item];
    if (kind == 2)
        return item < 31    ? "the " + Ordinal(item + 1u)
               : item == 31 ? std::string("the last day")
                            : std::to_string(item - 31) + (item == 32 ? " day" : " days") + " before the last";
    return std::string("the ") + kWeeks[item / 7] + " " + kWeekdays[item % 7];
}

} // namespace

BOOL RsDescribeRepeat(LPSTR buffer, uint32_t capacity, LPCSTR section, uint32_t kind, uint32_t detail,
                      const uint16_t *items, uint32_t count, LPCSTR startText, LPCSTR endText) {
    if (!buffer || !capacity || (count && !items))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "description");
    if (kind > 5 || detail > kDetailMax[kind])
        return PlReportError(RS_ERROR_FAILED);
    for (uint32_t i = 0; i < count; ++i)
        if (items[i] >= kItemLimit[kind])
            return PlReportError(RS_ERROR_FAILED);
    std::string text = section && *section ? std::string(section) + ": " : std::string();
    if (kind == 5) {
        text += "on the chosen dates";
    } else {
        text += detail == 0 ? std::string("every ") + kUnits[kind][0]
                            : "every " + std::to_string(detail + 1) + " " + kUnits[kind][1];
        for (uint32_t i = 0; i < count; ++i)
            text += (i == 0 ? " on " : i + 1 == count ? " and " : ", ") + ItemText(kind, items[i]);
    }
    if (startText && *startText)
        text += std::string(", from ") + startText;
    if (endText && *endText)
        text += std::string(" until ") + endText;
    if (text.size() + 1 > capacity)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "capacity");
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return TRUE;
}
