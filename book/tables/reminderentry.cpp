// An entry's alarm: found through its link, stored after the alarm dialog,
// and deleted with its entry.
#include <cstring>

#include "alm32b/events.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/find.h"
#include "alm32b/links.h"
#include "alm32b/reminder.h"
#include "book/tables/reminders_private.h"
#include "book/tables/tables_private.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kEntryAlarmFlag = 3; // 32-bit: 1 while the entry has an active alarm
constexpr uint32_t kEntryDate = 6;      // the entry's date and time
constexpr uint32_t kEntryName = 1;
constexpr int32_t kEntryStorageGroupware = 1;

bool CopyField(MEMREC *from, uint32_t fromField, MEMREC *to, uint32_t toField) {
    const void *value = RsGetField(from, fromField);
    int32_t size = RsGetFieldSize(from, fromField);
    if (!value)
        return RsSetField(to, toField, nullptr, 0) != FALSE;
    return RsSetField(to, toField, value, size) != FALSE;
}

bool SameDate(MEMREC *a, uint32_t aField, MEMREC *b, uint32_t bField) {
    const void *x = RsGetField(a, aField);
    const void *y = RsGetField(b, bField);
    if (!x || !y || RsGetFieldSize(a, aField) != static_cast<int32_t>(sizeof(DATETIME)) ||
        RsGetFieldSize(b, bField) != static_cast<int32_t>(sizeof(DATETIME)))
        return false;
    DATETIME dx, dy;
    std::memcpy(&dx, x, sizeof dx);
    std::memcpy(&dy, y, sizeof dy);
    return PlCompareDates(&dx, &dy) == 0;
}

// Every alarm field but the time from the edited record into the stored one.
bool CopyEdited(MEMREC *edited, MEMREC *current) {
    ReminderState &s = ReminderModule();
    for (uint32_t field = RS_ALARM_ENTRY; RsHasAlarmField(s.table, field); ++field)
        if (field != RS_ALARM_TIME && !CopyField(edited, field, current, field))
            return false;
    return true;
}

} // namespace

int32_t Reminder_ReadAssociatedRecord(HWND, MEMREC *entry, MEMREC **alarm, BOOL create) {
    ReminderState &s = ReminderModule();
    if (!entry || !alarm)
        return 0;
    MEMREC *found = RsGetFirstLinked(entry, RS_LINK_ALARM);
    if (found == RS_FAILED_RECORD) {
        PlClearError();
        return 1;
    }
    if (found) {
        *alarm = found;
        return 1;
    }
    if (!create)
        return 1;
    MEMREC *made = s.table ? RsNewAlarm(s.table, entry) : nullptr;
    if (!made)
        return 0;
    *alarm = made;
    return 1;
}

int32_t Reminder_CommitReminder(HWND window, MEMREC *entry, MEMREC **edited, BOOL noUndo, uintptr_t) {
    ReminderState &s = ReminderModule();
    if (!entry || !edited || !s.table)
        return 0;
    MEMREC *before = RsIsRecordStored(entry) ? RsGetRecordBefore(entry) : nullptr;
    if (before == RS_FAILED_RECORD)
        return 0;
    MEMREC *current = nullptr;
    bool ok = Reminder_ReadAssociatedRecord(window, entry, &current, FALSE) == 1;
    MEMREC *alarm = nullptr; // the record written, one reference of ours
    if (ok && current && *edited && RsIsRecordStored(*edited) && RsCompareIds(*edited, current) == 0) {
        // The dialog edited the entry's own alarm: its handle holds the changes.
        alarm = *edited;
        ok = RsLockRecord(alarm) == 1 && RsAddRecordRef(alarm);
    } else if (ok && current) {
        alarm = current;
        current = nullptr;
        ok = RsLockRecord(alarm) == 1 && (!*edited || CopyEdited(*edited, alarm));
    } else if (ok && *edited) {
        if (RsIsRecordStored(*edited)) {
            // Another entry's alarm: this entry gets a copy at its own date.
            alarm = RsCopyAlarm(s.table, *edited, 0, entry);
            ok = alarm && CopyField(entry, kEntryDate, alarm, RS_ALARM_TIME);
        } else {
            alarm = *edited;
            ok = RsLockRecord(alarm) == 1 && RsAddRecordRef(alarm);
        }
    }
    if (ok && alarm) {
        ok = CopyField(entry, kEntryName, alarm, RS_ALARM_ENTRY);
        // An alarm at the entry's former date moves with the entry.
        if (ok && before && SameDate(alarm, RS_ALARM_TIME, before, kEntryDate))
            ok = CopyField(entry, kEntryDate, alarm, RS_ALARM_TIME);
        const bool fresh = !RsIsRecordStored(alarm);
        if (ok && fresh && RsGetStorageMode() != kEntryStorageGroupware && !noUndo)
            ok = Undo_AddNewRecord(BookGetBookWindow(window), alarm) != FALSE;
        if (ok && !RsWriteRecord(alarm)) {
            PumpRaiseObjectEvent(BookGetBookWindow(window), BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
            ok = false;
        }
        MEMREC *linked = ok ? RsGetFirstLinked(alarm, RS_LINK_ALARM) : nullptr;
        if (linked && linked != RS_FAILED_RECORD)
            RsReleaseRecord(linked, 0);
        else if (ok) {
            PlClearError();
            ok = (noUndo || Undo_AddNewLink(BookGetBookWindow(window), alarm, entry, RS_LINK_ALARM)) &&
                 RsLinkRecords(alarm, entry, RS_LINK_ALARM, RS_LINK_ALARM);
        }
        // Dated entries show their alarm by a 32-bit indicator; others have none.
        uint32_t off = 1;
        if (ok && (RsGetFieldType(RsGetRecordTable(entry), kEntryAlarmFlag) & 0xFF) == RS_FIELD_DWORD &&
            ReminderNumber(alarm, RS_ALARM_OFF, &off)) {
            const uint32_t flag = off == 0 ? 1 : 0;
            ok = RsSetField(entry, kEntryAlarmFlag, &flag, 1) != FALSE;
        }
    }
    if (current)
        RsReleaseRecord(current, 0);
    if (alarm)
        RsReleaseRecord(alarm, 0);
    if (before)
        RsReleaseRecord(before, 0);
    if (*edited) {
        RsReleaseRecord(*edited, 0);
        *edited = nullptr;
    }
    return ok ? 1 : 0;
}

int32_t Reminder_DiscardReminder(uintptr_t, uintptr_t, MEMREC **alarm) {
    if (alarm && *alarm) {
        RsDropAlarmChanges(*alarm);
        RsReleaseRecord(*alarm, 0);
        *alarm = nullptr;
    }
    return 1;
}

int32_t CALLBACK Reminder_DeleteReminder(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<PRECORDDELETEREQUEST>(block->lParam);
    if (!request || !request->record)
        return 1;
    MEMREC *alarm = RsGetFirstLinked(request->record, RS_LINK_ALARM);
    if (alarm == RS_FAILED_RECORD) {
        PlClearError();
        return 1;
    }
    if (!alarm)
        return 1;
    HWND window = BookGetBookWindow(block->hwnd);
    int32_t result = 1;
    if (RsGetStorageMode() != kEntryStorageGroupware && !request->noUndo && !Undo_AddDeletedRecord(window, alarm))
        result = 0;
    else if (RsLockRecord(alarm) != 1 || !RsDeleteAlarm(alarm)) {
        PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr);
        result = 0;
    }
    RsReleaseRecord(alarm, 0);
    return result;
}

int32_t CALLBACK Reminder_SearchReminderText(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *search = reinterpret_cast<PFINDSEARCH>(block->lParam);
    ReminderState &s = ReminderModule();
    if (!search || !s.table)
        return 1;
    static const uint32_t kMessageOnly[] = {RS_ALARM_MESSAGE, 0};
    MEMREC **alarms = RsGetAllAlarms(s.table);
    if (alarms == RS_FAILED_RECORD_ARRAY)
        return 0;
    int32_t result = 1;
    for (MEMREC **at = alarms; alarms && *at; ++at) {
        if (*at == RS_FAILED_RECORD)
            continue;
        MEMREC *entry = RsGetFirstLinked(*at, RS_LINK_ALARM);
        if (entry == RS_FAILED_RECORD) {
            PlClearError();
            continue;
        }
        if (!entry)
            continue;
        // A search of one section finds the alarms of its entries only.
        if (search->scope != FIND_SCOPE_ALL && search->scope != FIND_SCOPE_RESTART &&
            Book_GetSectionFromRecord(block->hwnd, entry) != search->scope) {
            RsReleaseRecord(entry, 0);
            continue;
        }
        search->fields = kMessageOnly;
        search->secondFields = nullptr;
        uint32_t more = 1;
        RsAddRecordRef(*at);
        if (!Find_SearchReminderRecord(search, &more, *at, entry)) {
            result = 0;
            break;
        }
        if (!more) {
            block->result = 1;
            break;
        }
    }
    RsFreeRecordArray(alarms);
    return result;
}
