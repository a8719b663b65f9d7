// The dated sections' conversion: calendar entries with their ends, alarms,
// costs and repeating chains; anniversaries with their yearly pattern;
// to-do items with their state; planner entries and the planner's options.
//
// A repeating chain of the older book (each member naming the next) becomes
// one repeat record of custom dates linked to the chain's first entry; the
// later members are entries of their own days, linked each to the one
// before it, standing as exceptions of the series (so that each day shows
// its own member once). A chain stops at a member seen before, and after as
// many members as the table has records.
#include <cstring>
#include <set>

#include "book/convert/convert_private.h"

namespace convert {
namespace {

// The calendar's new fields.
constexpr uint32_t kCalAlarm = 3, kCalRepeatKind = 4, kCalDate = 6, kCalEnd = 7, kCalText = 8, kCalRepeatOf = 9,
                   kCalCosted = 10, kCalCostCode = 11, kCalCustomer = 12;
// Bytes of an older calendar record.
constexpr uint32_t kOldStart = 10, kOldDuration = 16, kOldAlarm = 18, kOldRepeat = 26, kOldPlannerColumn = 28,
                   kOldTune = 30, kOldAlarmSetting = 32, kOldCost = 36, kOldCostCode = 38, kOldLater = 40,
                   kOldNext = 44, kOldText = 48, kOldProgram = 50;
constexpr char kCostTable[] = "__COSTCOST", kCodeTable[] = "__COSTCODE", kReminderTable[] = "__REMINDER";
constexpr uint32_t kRegisteredField = 2;
constexpr uint16_t kRepeatCustom = 5;
constexpr uint32_t kRepeatKindField = 2, kRepeatStartField = 5, kRepeatEndField = 6, kRepeatDatesField = 11;
constexpr uint32_t kArrayStep = 20;

bool Before(const DATETIME &a, const DATETIME &b) { return PlCompareDates(&a, &b) < 0; }

bool NewEntry(MEMTABLE *table, MEMREC **entry) {
    *entry = RsNewRecord(table);
    if (*entry && *entry != RS_FAILED_RECORD)
        return true;
    bool reported = *entry != nullptr;
    *entry = nullptr;
    return reported ? false : PlReportError(kErrFailed) != 0;
}

bool ConvertCostCodes(ConvertInfo &state, MEMREC *entry, const OldRecord &old) {
    std::string cost, code;
    bool written = false;
    if (old.Text(kOldCost, &cost) && !cost.empty()) {
        if (cost.size() > kMaxText)
            cost.resize(kMaxText);
        if (!RegisterString(state, kCostTable, kRegisteredField, cost) ||
            !RsSetField(entry, kCalCustomer, cost.c_str(), -1))
            return false;
        written = true;
    }
    if (old.Text(kOldCostCode, &code) && !code.empty()) {
        if (code.size() > kMaxText)
            code.resize(kMaxText);
        if (!RegisterString(state, kCodeTable, kRegisteredField, code) ||
            !RsSetField(entry, kCalCostCode, code.c_str(), -1))
            return false;
        written = true;
    }
    const uint32_t one = 1;
    return !written || RsSetField(entry, kCalCosted, &one, 1);
}

// The entry's reminder (written), handed back for the link after the
// entry's own commit.
struct Alarm {
    MEMTABLE *table = nullptr;
    MEMREC *record = nullptr;
    ~Alarm() {
        if (record)
            RsReleaseRecord(record, 0);
        if (table)
            RsCloseAlarmTable(table, 0);
    }
};

bool ConvertAlarm(ConvertInfo &state, MEMREC *entry, const OldRecord &old, const DATETIME &start, Alarm *alarm) {
    MEMTABLE *table = RsOpenAlarmTable(state.target, kReminderTable);
    if (!table || table == RS_FAILED_TABLE)
        return table ? false : PlReportError(kErrFailed, kReminderTable) != 0;
    alarm->table = table;
    alarm->record = RsNewAlarm(table, entry);
    if (!alarm->record || alarm->record == RS_FAILED_RECORD) {
        alarm->record = nullptr;
        return PlIsErrorPending() ? false : PlReportError(kErrFailed) != 0;
    }
    DATETIME now{};
    PlGetNow(&now);
    const uint16_t lead = old.U16(kOldAlarmSetting);
    const uint32_t one = 1, past = Before(start, now) ? 1 : 0;
    std::string tune, program;
    old.Text(kOldTune, &tune);
    if (tune.empty())
        tune = state.defaultTune;
    old.Text(kOldProgram, &program);
    MEMREC *r = alarm->record;
    bool ok = RsSetAlarmField(r, RS_ALARM_TIME, &start, 1) && RsSetAlarmField(r, RS_ALARM_LEAD, &lead, 1) &&
              RsSetAlarmField(r, RS_ALARM_BEFORE, &one, 1) &&
              (tune.empty() || RsSetAlarmField(r, RS_ALARM_TUNE, tune.substr(0, kMaxText).c_str(), -1)) &&
              (program.empty() || RsSetAlarmField(r, RS_ALARM_PROGRAM, program.substr(0, kMaxText).c_str(), -1)) &&
              RsSetAlarmField(r, RS_ALARM_SHOW, &one, 1) && RsSetAlarmField(r, RS_ALARM_OFF, &past, 1) &&
              RsSetField(entry, kCalAlarm, &one, 1) && ConverterCommitRecord(state, r);
    return ok;
}

// One calendar entry into *made (held for the caller); false with the
// error pending, true with *made null for a record that is skipped.
bool CalendarEntry(ConvertInfo &state, MEMTABLE *table, const OldRecord &old, MEMREC **made, DATETIME *start,
                   DATETIME *end, bool repeats) {
    *made = nullptr;
    *start = old.Date(kOldStart);
    *end = AddMinutes(*start, old.U16(kOldDuration));
    if (!PlIsDateValid(start) || !PlIsDateValid(end))
        return true;
    MEMREC *entry = nullptr;
    if (!NewEntry(table, &entry))
        return false;
    Alarm alarm;
    bool ok = RsSetField(entry, kCalDate, start, 1) && RsSetField(entry, kCalEnd, end, 1) &&
              ConvertCostCodes(state, entry, old) &&
              (old.U16(kOldAlarm) == 0 || ConvertAlarm(state, entry, old, *start, &alarm)) &&
              Alm10_to_Alm20_StringField(entry, kCalText, old, kOldText) && SetConfidential(entry, old) &&
              (!repeats || RsSetField(entry, kCalRepeatKind, "1", -1)) && ConverterCommitRecord(state, entry) &&
              HandleLinks(state, old, entry) && (!alarm.record || RsLinkRecords(entry, alarm.record, RS_LINK_ALARM, 0));
    if (!ok) {
        RsReleaseRecord(entry, 0);
        return false;
    }
    *made = entry;
    return true;
}

bool Calendar(ConvertInfo &state, MEMTABLE *table, const OldRecord &old) {
    MEMREC *entry = nullptr;
    DATETIME start{}, end{};
    if (!CalendarEntry(state, table, old, &entry, &start, &end, false))
        return false;
    if (entry)
        RsReleaseRecord(entry, 0);
    return true;
}

// A repeating chain from its first record (see the top of the file).
bool Chain(ConvertInfo &state, MEMTABLE *table, OLDTABLE *older, const OldRecord &first) {
    MEMREC *entry = nullptr;
    DATETIME start{}, end{};
    if (!CalendarEntry(state, table, first, &entry, &start, &end, true))
        return false;
    if (!entry)
        return true;
    std::vector<DATETIME> starts, ends;
    starts.reserve(kArrayStep);
    ends.reserve(kArrayStep);
    starts.push_back(start);
    ends.push_back(end);
    REPEATSTORE *store = RsOpenRepeatStore(state.target);
    if (!store || store == RS_FAILED_REPEATS) {
        RsReleaseRecord(entry, 0);
        return store ? false : PlReportError(kErrFailed) != 0;
    }
    MEMREC *repeat = nullptr;
    bool ok = RsPrepareRepeat(store, entry, &repeat, RS_PREPARE_CREATE, &start) && repeat &&
              RsSetField(repeat, kRepeatKindField, &kRepeatCustom, 1);
    std::vector<DATETIME> excluded;
    std::vector<MEMREC *> members{entry};
    std::set<uint32_t> seen{first.Id()};
    int32_t count = RsCountOldRecords(older);
    uint32_t next = first.U32(kOldNext);
    for (int32_t steps = 0; ok && next != 0 && steps < count && seen.insert(next).second; ++steps) {
        READBLOCK *block = RsReadOldRecord(older, RS_OLD_BY_REFERENCE, next);
        if (!block)
            break; // the chain names a member that is not there: it ends
        if (block == RS_FAILED_READ) {
            ok = false;
            break;
        }
        OldRecord old(block);
        MEMREC *member = nullptr;
        DATETIME s{}, e{};
        ok = CalendarEntry(state, table, old, &member, &s, &e, false);
        next = old.U32(kOldNext);
        RsFreeReadBlock(block);
        if (!ok || !member)
            continue;
        members.push_back(member);
        const uint32_t exception = RS_REPEAT_EXCEPTION;
        ok = RsLockRecord(member) == 1 && RsSetField(member, kCalRepeatOf, &exception, 1) &&
             RsSetField(member, kCalRepeatKind, "3", -1) && RsWriteRecord(member) &&
             RsLinkRecords(member, members[members.size() - 2], RS_LINK_CHAIN, 0);
        starts.push_back(s);
        ends.push_back(e);
        excluded.push_back(s);
    }
    if (ok) {
        PlSortArray(starts.data(), static_cast<uint32_t>(starts.size()), sizeof(DATETIME), PlCompareDateItems);
        PlSortArray(ends.data(), static_cast<uint32_t>(ends.size()), sizeof(DATETIME), PlCompareDateItems);
        PlSortArray(excluded.data(), static_cast<uint32_t>(excluded.size()), sizeof(DATETIME), PlCompareDateItems);
        ok = RsSetField(repeat, kRepeatDatesField, starts.data(),
                        static_cast<int32_t>(starts.size() * sizeof(DATETIME))) &&
             (excluded.empty() || RsSetField(repeat, RS_REPEAT_EXCLUDED, excluded.data(),
                                             static_cast<int32_t>(excluded.size() * sizeof(DATETIME)))) &&
             RsSetField(repeat, kRepeatStartField, &starts.front(), 1) &&
             RsSetField(repeat, kRepeatEndField, &ends.back(), 1) && ConverterCommitRecord(state, repeat) &&
             RsLinkRecords(entry, repeat, RS_LINK_REPEAT, 0);
    }
    if (repeat)
        RsReleaseRecord(repeat, 0);
    for (MEMREC *m : members)
        RsReleaseRecord(m, 0);
    RsCloseRepeatStore(store);
    return ok;
}

bool ConvertAnniversary(ConvertInfo &state, MEMTABLE *table, const OldRecord &old) {
    constexpr uint32_t kDate = 6, kText = 8, kPattern = 15, kYearly = 16, kSign = 17;
    constexpr uint16_t kYear = 1993;
    DATETIME date{};
    date.year = kYear;
    date.month = old.U8(12);
    date.day = old.U8(13);
    if (!PlIsDateValid(&date))
        return true;
    int32_t sign = PlGetZodiacSign(&date);
    if (sign == PL_ZODIAC_NONE || sign < 0)
        return true;
    MEMREC *entry = nullptr;
    if (!NewEntry(table, &entry))
        return false;
    const uint16_t sign16 = static_cast<uint16_t>(sign), yearly = 1;
    const uint32_t pattern =
        static_cast<uint32_t>(date.month & 0xF) << 28 | static_cast<uint32_t>(date.day) << 20 | kYear;
    bool ok = SetConfidential(entry, old) && RsSetField(entry, kDate, &date, 1) &&
              RsSetField(entry, kSign, &sign16, 1) && Alm10_to_Alm20_StringField(entry, kText, old, 24) &&
              RsSetField(entry, kPattern, &pattern, 1) && RsSetField(entry, kYearly, &yearly, 1) &&
              ConverterCommitRecord(state, entry) && HandleLinks(state, old, entry);
    RsReleaseRecord(entry, 0);
    return ok;
}

DATETIME DayAt(const OldRecord &old, uint32_t year, uint32_t month, uint32_t day) {
    DATETIME d{};
    d.year = old.U16(year);
    d.month = old.U8(month);
    d.day = old.U8(day);
    return d;
}

bool ConvertTodo(ConvertInfo &state, MEMTABLE *table, const OldRecord &old) {
    constexpr uint32_t kStart = 6, kDue = 7, kText = 8, kPriority = 15, kShown = 16, kState = 17;
    DATETIME b = DayAt(old, 12, 14, 15), a = DayAt(old, 17, 19, 20);
    if (!PlIsDateValid(&a) || !PlIsDateValid(&b))
        return true;
    DATETIME now{};
    PlGetNow(&now);
    uint32_t stateValue;
    if (old.U8(10))
        stateValue = 4;
    else if (PlCompareDays(&now, &b) == 0)
        stateValue = 1;
    else if (PlCompareDays(&now, &b) > 0)
        stateValue = 0;
    else if (PlCompareDays(&now, &a) == 0)
        stateValue = 1;
    else
        stateValue = PlCompareDays(&now, &a) < 0 ? 2 : 1;
    DATETIME shown = b;
    if (stateValue != 4 && !PlAdjustDueDate(&shown))
        return PlReportError(kErrFailed) != 0;
    MEMREC *entry = nullptr;
    if (!NewEntry(table, &entry))
        return false;
    const uint32_t priority = old.U8(16);
    bool ok = SetConfidential(entry, old) && Alm10_to_Alm20_StringField(entry, kText, old, 21) &&
              RsSetField(entry, kStart, &a, 1) && RsSetField(entry, kDue, &b, 1) &&
              RsSetField(entry, kShown, &shown, 1) && RsSetField(entry, kState, &stateValue, 1) &&
              RsSetField(entry, kPriority, &priority, 1) && ConverterCommitRecord(state, entry) &&
              HandleLinks(state, old, entry);
    RsReleaseRecord(entry, 0);
    return ok;
}

// A planner entry; *skipped for a record without a planner column.
bool PlannerEntry(ConvertInfo &state, MEMTABLE *table, const OldRecord &old, bool *skipped) {
    constexpr uint32_t kStart = 6, kEnd = 7, kHalf = 15, kColumn = 16;
    uint16_t column = old.U16(kOldPlannerColumn);
    *skipped = column == 0;
    if (*skipped)
        return true;
    DATETIME start = old.Date(kOldStart);
    DATETIME end = AddMinutes(start, static_cast<int32_t>(old.U16(kOldDuration)) - 1);
    if (!PlIsDateValid(&start) || !PlIsDateValid(&end))
        return true;
    MEMREC *entry = nullptr;
    if (!NewEntry(table, &entry))
        return false;
    const uint16_t half = start.hour < 12 ? 1 : 3;
    const uint16_t index = static_cast<uint16_t>((column & 0xF) - 1);
    bool ok = RsSetField(entry, kStart, &start, 1) && RsSetField(entry, kEnd, &end, 1) &&
              RsSetField(entry, kHalf, &half, 1) && SetConfidential(entry, old) &&
              RsSetField(entry, kColumn, &index, 1) && ConverterCommitRecord(state, entry) &&
              HandleLinks(state, old, entry);
    RsReleaseRecord(entry, 0);
    return ok;
}

bool PlannerRecords(ConvertInfo &state, MEMTABLE *table, OLDTABLE *older) {
    for (uint32_t mode = RS_OLD_FIRST;; mode = RS_OLD_NEXT) {
        READBLOCK *block = RsReadOldRecord(older, mode, 0);
        if (!block)
            return true;
        if (block == RS_FAILED_READ)
            return PlIsErrorPending() ? false : PlReportError(kErrFailed) != 0;
        OldRecord old(block);
        bool skipped = false;
        bool ok = WithRetry(state, true, [&] { return PlannerEntry(state, table, old, &skipped); });
        RsFreeReadBlock(block);
        if (!ok || (!skipped && !ProgressStep(state)))
            return false;
    }
}

bool PlannerOptions(ConvertInfo &state, const OldRecord &option, uint32_t identifier) {
    constexpr uint32_t dwRGB[16] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x00007F, 0x007F00,
                                    0x7F0000, 0x007F7F, 0x7F007F, 0x7F7F00, 0x7F7F7F, 0xC0C0C0, 0x000000, 0xFFFFFF};
    MEMTABLE *table = RsOpenTable(state.target, "PlannerOptions");
    if (table == RS_FAILED_TABLE)
        return false;
    if (!table) {
        PlClearError();
        return true; // a book without the options table keeps none
    }
    std::string names;
    for (uint32_t k = 0; k < 15; ++k) {
        std::string name;
        option.Text(24 + 2 * k, &name);
        if (name.size() > kMaxText)
            name.resize(kMaxText);
        names += (name.empty() ? std::string(" ") : name) + '\0';
    }
    names += '\0';
    const uint16_t shown = 1, first = option.U16(54);
    const uint32_t kind = 3, colour = dwRGB[option.U16(60) & 0xF];
    uint16_t last = option.U16(58), lastMinute = 0;
    if (last >= 24) {
        last = 23;
        lastMinute = 59;
    }
    MEMREC *r = RsNewRecord(table);
    bool ok = r && r != RS_FAILED_RECORD && RsSetField(r, 2, &identifier, 1) &&
              RsSetField(r, 9, names.data(), static_cast<int32_t>(names.size())) && RsSetField(r, 3, &shown, 1) &&
              RsSetField(r, 4, &kind, 1) && RsSetField(r, 10, &colour, 1) && RsSetField(r, 7, &first, 1) &&
              RsSetField(r, 8, &last, 1) && (!lastMinute || RsSetField(r, 6, &lastMinute, 1)) &&
              ConverterCommitRecord(state, r);
    if (r && r != RS_FAILED_RECORD)
        RsReleaseRecord(r, 0);
    RsCloseTable(table, 0);
    return ok;
}

} // namespace

bool ConvertCalendarSection(ConvertInfo &state, const char *name, OLDTABLE *older) {
    // (A named target, and with it the scheduling preparation, never occurs:
    // books here are platform files.)
    if (!state.creators.calendar(state.window, state.target, state.sections, name, &state.position))
        return false;
    MEMTABLE *table = OpenNewTable(state, name);
    if (!table)
        return false;
    bool ok = true;
    for (uint32_t position = 0; ok; ++position) {
        READBLOCK *block = RsReadOldRecord(older, RS_OLD_BY_POSITION, position);
        if (!block)
            break;
        if (block == RS_FAILED_READ) {
            ok = PlIsErrorPending() ? false : PlReportError(kErrFailed) != 0;
            break;
        }
        OldRecord old(block);
        bool counted = old.U16(kOldPlannerColumn) == 0;
        if (counted && old.U16(kOldRepeat) && old.U32(kOldLater) == 0)
            ok = WithRetry(state, true, [&] { return Chain(state, table, older, old); });
        else if (counted && !old.U16(kOldRepeat))
            ok = WithRetry(state, true, [&] { return Calendar(state, table, old); });
        RsFreeReadBlock(block);
        ok = ok && (!counted || ProgressStep(state));
    }
    RsCloseTable(table, 0);
    return ok;
}

bool ConvertAnniversarySection(ConvertInfo &state, const char *name, OLDTABLE *older) {
    if (!state.creators.anniversary(state.window, state.target, state.sections, name, &state.position))
        return false;
    MEMTABLE *table = OpenNewTable(state, name);
    if (!table)
        return false;
    bool ok = SectionLoop(state, older, table, ConvertAnniversary, true);
    RsCloseTable(table, 0);
    return ok;
}

bool ConvertTodoSection(ConvertInfo &state, const char *name, OLDTABLE *older) {
    if (!state.creators.todo(state.window, state.target, state.sections, name, &state.position))
        return false;
    MEMTABLE *table = OpenNewTable(state, name);
    if (!table)
        return false;
    bool ok = SectionLoop(state, older, table, ConvertTodo, true);
    RsCloseTable(table, 0);
    return ok;
}

bool ConvertPlannerSection(ConvertInfo &state, const char *name, OLDTABLE *older) {
    constexpr uint32_t kOptionCalendar = 18;
    READBLOCK *option = GetOptionsRecord(state, older);
    if (option == RS_FAILED_READ)
        return false;
    uint32_t identifier = 0;
    bool ok = state.creators.planner(state.window, state.target, state.sections, name, &state.position, &identifier);
    MEMTABLE *table = ok ? OpenNewTable(state, name) : nullptr;
    ok = ok && table;
    OldRecord options(option);
    if (ok && option)
        ok = PlannerOptions(state, options, identifier);
    ok = ok && PlannerRecords(state, table, older);
    uint32_t calendar = option ? options.U32(kOptionCalendar) : 0;
    if (ok && calendar) {
        for (const OldTab &tab : state.tabs) {
            if (tab.type != kOldCalendar || tab.included)
                continue;
            OLDTABLE *other = RsOpenOldTable(state.older, tab.name.c_str());
            if (!other) {
                PlClearError();
                continue;
            }
            bool match = RsGetOldTableId(other) == calendar;
            if (match)
                ok = PlannerRecords(state, table, other);
            RsCloseOldTable(other);
            if (match)
                break;
        }
    }
    if (option)
        RsFreeReadBlock(option);
    if (table)
        RsCloseTable(table, 0);
    return ok;
}

} // namespace convert
