// The alarms of a book: records of the alarm table, each linked to its
// entry with a link of type RS_LINK_ALARM. Which alarms are due is the
// store's rule: the alarm's time (field 2) moved by its lead (field 4
// minutes, before the time when field 5 is 1, after it otherwise); an
// alarm without a date is never due. Whether an alarm is switched off
// (field 3) is left to the caller, which decides what to do with it.
#include <cstring>
#include <vector>

#include "outside/vyback32/store.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kMinutesPerDay = 1440;
constexpr size_t kDateBytes = 8;

// The no-date value every component 1 (a new alarm's time).
constexpr DATETIME kNoDate = {1, 1, 1, 1, 1, 1, 1};

bool ReadDate(MEMREC *record, uint32_t field, DATETIME *date) {
    const auto *bytes = static_cast<const uint8_t *>(RsGetField(record, field));
    if (!bytes || RsGetFieldSize(record, field) != static_cast<int32_t>(kDateBytes))
        return false;
    date->year = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    date->month = bytes[2];
    date->day = bytes[3];
    date->hour = bytes[4];
    date->minute = bytes[5];
    date->second = bytes[6];
    date->hundredths = bytes[7];
    return true;
}

uint32_t ReadNumber(MEMREC *record, uint32_t field) {
    const auto *bytes = static_cast<const uint8_t *>(RsGetField(record, field));
    int32_t size = RsGetFieldSize(record, field);
    uint32_t value = 0;
    for (int32_t i = 0; bytes && i < size && i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

bool IsNoDate(const DATETIME &d) {
    const bool ones = d.year == 1 && d.month == 1 && d.day == 1 && d.hour == 1 && d.minute == 1;
    const bool twos = d.year == 2 && d.month == 2 && d.day == 2 && d.hour == 2 && d.minute == 2;
    return ones || twos;
}

// The minute the alarm rings; false for an alarm without a date.
bool RingTime(MEMREC *alarm, DATETIME *at) {
    if (!ReadDate(alarm, RS_ALARM_TIME, at) || IsNoDate(*at) || !PlIsDateValid(at))
        return false;
    uint32_t lead = ReadNumber(alarm, RS_ALARM_LEAD);
    if (lead > kMinutesPerDay)
        lead = kMinutesPerDay;
    const int32_t sign = ReadNumber(alarm, RS_ALARM_BEFORE) ? -1 : 1;
    at->second = 0;
    at->hundredths = 0;
    return PlAddToDate(at, 0, 0, 0, 0, sign * static_cast<int32_t>(lead), 0, 0) != FALSE;
}

// The array form of the alarm walks: the handles, then a null.
MEMREC **ToArray(const std::vector<MEMREC *> &records) {
    if (records.empty())
        return nullptr;
    auto **array = new MEMREC *[records.size() + 1];
    std::memcpy(array, records.data(), records.size() * sizeof(MEMREC *));
    array[records.size()] = nullptr;
    return array;
}

// Walks the table; keep decides per record (it is released when not kept).
template <typename Keep> MEMREC **Collect(MEMTABLE *table, Keep keep) {
    if (!table)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "table"), RS_FAILED_RECORD_ARRAY;
    std::vector<MEMREC *> kept;
    for (int32_t position = RS_FETCH_FIRST;; position = RS_FETCH_NEXT) {
        MEMREC *record = RsFetchRecord(table, 0, position);
        if (!record)
            break;
        if (record == RS_FAILED_RECORD) {
            for (MEMREC *r : kept)
                RsReleaseRecord(r, 0);
            return RS_FAILED_RECORD_ARRAY;
        }
        if (keep(record))
            kept.push_back(record);
        else
            RsReleaseRecord(record, 0);
    }
    return ToArray(kept);
}

} // namespace

MEMREC **RsGetDueAlarms(MEMTABLE *table, const DATETIME *now, uint32_t flag) {
    if (!now || flag > RS_DUE_UP_TO)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "now"), RS_FAILED_RECORD_ARRAY;
    DATETIME minute = *now;
    minute.second = 0;
    minute.hundredths = 0;
    return Collect(table, [&](MEMREC *alarm) {
        DATETIME at;
        if (!RingTime(alarm, &at))
            return false;
        int32_t order = PlCompareDates(&at, &minute);
        return flag == RS_DUE_AT ? order == 0 : order <= 0;
    });
}

MEMREC **RsGetAllAlarms(MEMTABLE *table) {
    return Collect(table, [](MEMREC *) { return true; });
}

BOOL RsFreeRecordArray(MEMREC **array) {
    if (!array || array == RS_FAILED_RECORD_ARRAY)
        return TRUE;
    for (MEMREC **at = array; *at; ++at)
        if (*at != RS_FAILED_RECORD)
            RsReleaseRecord(*at, 0);
    delete[] array;
    return TRUE;
}

BOOL RsRemoveFromArray(MEMREC **array, MEMREC *record) {
    if (!array || array == RS_FAILED_RECORD_ARRAY || !record)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "array");
    for (MEMREC **at = array; *at; ++at)
        if (*at == record) {
            RsReleaseRecord(record, 0);
            *at = RS_FAILED_RECORD;
            return TRUE;
        }
    return PlReportError(RS_ERROR_BAD_ARGUMENT, "record");
}

MEMREC *RsGetFirstLinked(MEMREC *record, uint32_t type) {
    if (!record || record == RS_FAILED_RECORD)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), RS_FAILED_RECORD;
    if (!RsIsRecordStored(record)) // a new record has no links yet
        return nullptr;
    MEMLINK *link = RsFirstLink(record, 1);
    while (link && link != RS_FAILED_LINK) {
        if (RsGetLinkType(link) == type) {
            MEMREC *far = RsOpenLinkTarget(link, 1);
            RsReleaseLink(link);
            return far;
        }
        RsReleaseLink(link);
        link = RsNextLink(record);
    }
    return link == RS_FAILED_LINK ? RS_FAILED_RECORD : nullptr;
}

MEMREC *RsNewAlarm(MEMTABLE *table, MEMREC *entry) {
    if (!table || !entry || entry == RS_FAILED_RECORD)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "alarm"), nullptr;
    MEMREC *alarm = RsNewRecord(table);
    if (!alarm || alarm == RS_FAILED_RECORD)
        return nullptr;
    const uint32_t on = 0, show = 1;
    if (!RsSetField(alarm, RS_ALARM_TIME, &kNoDate, 1) || !RsSetField(alarm, RS_ALARM_OFF, &on, 1) ||
        !RsSetField(alarm, RS_ALARM_SHOW, &show, 1)) {
        RsReleaseRecord(alarm, 0);
        return nullptr;
    }
    return alarm;
}

MEMREC *RsCopyAlarm(MEMTABLE *table, MEMREC *alarm, uint32_t, MEMREC *entry) {
    if (!table || !alarm || !entry)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "alarm"), nullptr;
    return RsDuplicateRecord(alarm, table, 0);
}

BOOL RsDeleteAlarm(MEMREC *alarm) { return RsDeleteRecord(alarm); }

BOOL RsDropAlarmChanges(MEMREC *alarm) { return RsIsRecordLocked(alarm) ? RsUnlockRecord(alarm) : TRUE; }

BOOL RsIsAlarmAtTime(MEMREC *alarm) { return alarm && ReadNumber(alarm, RS_ALARM_LEAD) == 0; }

BOOL RsHasAlarmField(MEMTABLE *table, uint32_t field) { return field > 0 && RsGetFieldType(table, field) != -1; }
