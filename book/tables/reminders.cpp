// "__REMINDER": the alarm table of a book, created with every new book,
// opened after the book is open and closed with it. Alarm checks and their
// handlers come with the alarms.
#include "book/tables/tables_private.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr char kTable[] = "__REMINDER";

// The alarm table of the open book: one per process, as the book has one
// user-interface thread.
struct ReminderState {
    MEMTABLE *table = nullptr;
};
ReminderState &State() {
    static ReminderState state;
    return state;
}

} // namespace

int32_t Reminder_CreateTable(MEMFILE *file) { return RsCreateAlarmTable(file, kTable, BOOK_TABLE_REMINDER) ? 1 : 0; }

int32_t CALLBACK Reminder_ReminderStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesDefaultNew(block, Reminder_CreateTable);
}

int32_t Reminder_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !PumpPrepareForStateChange(window))
        return 0;
    ReminderState &s = State();
    MEMTABLE *t = RsOpenAlarmTable(inst->hFile, kTable);
    if (!t)
        PlReportError(kTablesErrFailed);
    bool ok = t && t != RS_FAILED_TABLE;
    s.table = ok ? t : nullptr;
    PumpFinishedStateChange(window, ok);
    return ok ? 1 : 0;
}

int32_t Reminder_OnFileClose(PEVENTPARMBLOCK, PSTATICEVENTDATA) {
    ReminderState &s = State();
    if (s.table)
        RsCloseAlarmTable(s.table, 0);
    s.table = nullptr;
    return 1;
}
