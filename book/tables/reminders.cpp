// "__REMINDER": the alarm table of a book, created with every new book,
// opened after the book is open and closed with it; the handlers an open
// book's alarms need are registered with the open.
#include <cstring>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/find.h"
#include "alm32b/reminder.h"
#include "book/tables/reminders_private.h"
#include "book/tables/tables_private.h"
#include "platform/user/messages.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTable[] = "__REMINDER";
constexpr uint32_t kReadOnlyLevel = 2; // at or below: the alarms are only searched

} // namespace

ReminderState &ReminderModule() {
    static ReminderState state;
    return state;
}

bool ReminderNumber(MEMREC *alarm, uint32_t field, uint32_t *value) {
    const void *bytes = RsGetField(alarm, field);
    if (!bytes || RsGetFieldSize(alarm, field) != static_cast<int32_t>(sizeof *value))
        return false;
    std::memcpy(value, bytes, sizeof *value);
    return true;
}

bool ReminderSwitch(MEMREC *alarm, uint32_t off) {
    return RsLockRecord(alarm) == 1 && RsSetField(alarm, RS_ALARM_OFF, &off, 1) && RsWriteRecord(alarm);
}

int32_t Reminder_CreateTable(MEMFILE *file) { return RsCreateAlarmTable(file, kTable, BOOK_TABLE_REMINDER) ? 1 : 0; }

int32_t CALLBACK Reminder_ReminderStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesDefaultNew(block, Reminder_CreateTable);
}

int32_t Reminder_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !PumpPrepareForStateChange(window))
        return 0;
    ReminderState &s = ReminderModule();
    MEMTABLE *t = RsOpenAlarmTable(inst->hFile, kTable);
    if (!t)
        PlReportError(kTablesErrFailed);
    bool ok = t && t != RS_FAILED_TABLE;
    s.table = ok ? t : nullptr;
    if (ok) {
        s.missedCommand = PumpAddCommandEvent(window, BOOK_CMD_MISSEDALARMS, PUMP_POS_END, nullptr,
                                              Reminder_CheckMissedReminders, nullptr);
        ok = s.missedCommand != nullptr;
    }
    // The alarms' messages are searched by the find code.
    ok = ok && PumpAddTransientEventEvent(window, BE_FINDTEXT, PUMP_POS_END, nullptr, Reminder_SearchReminderText,
                                          nullptr, BE_FILECLOSED);
    // A read-only book's alarms neither ring nor follow their entries.
    if (ok && RsGetFileLevel(inst->hFile) > kReadOnlyLevel) {
        PostMessageA(window, PUMP_MSG_COMMAND2, BOOK_CMD_MISSEDALARMS, 0);
        ok = PumpAddTransientEventEvent(window, BE_RECORDDELETE, PUMP_POS_END, nullptr, Reminder_DeleteReminder,
                                        nullptr, BE_FILECLOSED);
    }
    // The minute check, which the book's other minute handlers pass on to.
    ok = ok && PumpAddTransientEventEvent(window, WM_TIMER, PUMP_POS_END, nullptr, Reminder_CheckCurrentReminders,
                                          nullptr, BE_FILECLOSED);
    PumpFinishedStateChange(window, ok);
    return ok ? 1 : 0;
}

int32_t Reminder_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    ReminderState &s = ReminderModule();
    if (s.table)
        RsCloseAlarmTable(s.table, 0);
    s.table = nullptr;
    if (s.missedCommand && block)
        PumpRemoveCommandEvent(block->hwnd, BOOK_CMD_MISSEDALARMS, s.missedCommand);
    s.missedCommand = nullptr;
    return 1;
}
