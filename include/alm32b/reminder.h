// The alarms of a book's entries: the checks that ring them, their link to
// their entry, the alarm dialogs and the tunes. An alarm is a record of
// "__REMINDER" (fields RS_ALARM_*, vyback32.h) linked to its entry with a
// link of type RS_LINK_ALARM.
#pragma once

#include <cstdint>

#include "alm32b/book.h"
#include "alm32b/pump.h"
#include "vyback32/vyback32.h"

// The command that checks for alarms missed while the book was closed,
// posted (PUMP_MSG_COMMAND2) once a book has opened.
#define BOOK_CMD_MISSEDALARMS 13046u

// ---- Checks (tables/) -----------------------------------------------------------------

// WM_TIMER: the book's minute timer rings the alarms of the minute; other
// timers go on to the default processing. Always 1.
BOOK_API int32_t CALLBACK Reminder_CheckCurrentReminders(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Command 13046: the alarms missed while the book was closed, rung or
// switched off as the user set up and answers.
BOOK_API int32_t CALLBACK Reminder_CheckMissedReminders(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
// Counts (mark 0; it stops once past 1) or switches off (mark 1, in one
// update) the active alarms due up to now into *count; 1 on success.
BOOK_API int32_t Reminder_CheckDatabaseForMissedAlarms(HWND window, uint32_t *count, BOOL mark);
// Runs the missed-alarm check at once (after an import); 1.
BOOK_API int32_t Reminder_CheckMissedImported(HWND window);
BOOK_API int32_t Reminder_MayCheckCurrent(void);
// Allows (non-zero) or suppresses the minute checks; whether they were allowed.
BOOK_API int32_t Reminder_SetCheckCurrent(BOOL allow);
// Rings the active alarms due at this minute (missed 0) or up to it (1).
BOOK_API int32_t Reminder_RingDueAlarms(HWND window, BOOL missed);
// Runs the program of an alarm (field 8; empty: nothing to do). A program
// from a book is started only once the user approved that program text of
// that book (asked once, kept in the user settings). 1 started or nothing
// to start, 2 the user refused, 0 failed (error 38 recorded).
BOOK_API int32_t Reminder_RunAlarmProgram(HWND window, LPCSTR program);

// ---- An entry's alarm (tables/) ------------------------------------------------------

// The entry's alarm into *alarm (left as it is when the entry has none; a
// new unwritten alarm when create is set); 1 on success.
BOOK_API int32_t Reminder_ReadAssociatedRecord(HWND window, MEMREC *entry, MEMREC **alarm, BOOL create);
// Stores the alarm edited for the entry (the dialog's record) and links it;
// 1 on success. The edited record's handle is released.
BOOK_API int32_t Reminder_CommitReminder(HWND window, MEMREC *entry, MEMREC **alarm, BOOL noUndo, uintptr_t unused);
// Drops the edited alarm's changes and releases it; 1.
BOOK_API int32_t Reminder_DiscardReminder(uintptr_t unused1, uintptr_t unused2, MEMREC **alarm);
// Event 5442: the deleted entry's alarm goes with it.
BOOK_API int32_t CALLBACK Reminder_DeleteReminder(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Dialogs (shell/) -----------------------------------------------------------------

// The alarm dialog of an entry: 1 OK (the alarm goes to *alarm for the
// caller's commit), 2 cancelled, 0 failed.
BOOK_API int32_t Reminder_ShowReminderDialogBox(HWND window, MEMREC *entry, MEMREC **alarm, const DATETIME *when,
                                                uint8_t byte1, uint8_t byte2, uint32_t interval);
// The ringing alarm's message: 1 OK or snoozed, 2 cancelled, 0 not shown.
BOOK_API int32_t ShowReminder_MessageDialogBox(HWND window, MEMREC *alarm, MEMREC *entry);
// Snoozes the alarm: on again at now (seconds dropped) plus minutes; 1.
BOOK_API int32_t Reminder_Snooze(MEMREC *alarm, uint32_t minutes);

// Fills combo box id of dialog with the tunes (the wave folder's wave files
// when a wave device is there, the no-tune entry, the melodies) and selects
// the current tune: the value key of section (default the no-tune entry),
// or with keepCurrent the tune the alarm dialog holds. Names compare on
// their first 39 characters. 1.
BOOK_API int32_t Reminder_TuneFillComboBox(HWND dialog, int id, BOOL keepCurrent, LPCSTR section, LPCSTR key);
// The same with the book's favourite tune as the current one (set to the
// no-tune entry when empty, unless keepCurrent). 1, 0 without a book.
BOOK_API int32_t Reminder_TuneFillComboBoxEx(HWND dialog, int id, BOOL keepCurrent);
// The right-mouse menu's Alarm item: the alarm dialog of the focused
// entry, then the alarm stored with it.
BOOK_API int32_t CALLBACK Book_RightMouseAlarm(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);

// ---- Tunes (common/) ------------------------------------------------------------------

// Plays a tune: a wave file (a name holding ".wav") from the wave folder on
// the alias "wav1", notice to window; else the beep melody of that name.
// 0 only when a wave was asked for and no command service is loaded.
BOOK_API int32_t Reminder_PlaySound(HWND window, LPCSTR tune);
// Plays the melody of that name from the tunes key; 1.
BOOK_API int32_t Reminder_PlayTune(HWND window, LPCSTR tune);
// The number of wave-audio devices the command service reports.
BOOK_API uint32_t waveOutGetNumDevs(void);
