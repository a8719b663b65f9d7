// The calendar's table for the list-of-entries engine: dated entries on
// pages of a day (or, with the section's week option, of a week), in the
// order of their date and time, under the day's heading, with month
// cut-outs. An entry shows its time, its text and, while it has an active
// alarm, the alarm indicator.
//
// Fields: 3 the alarm indicator (32-bit, 1 while the entry's alarm is on;
// kept by the alarm code), 4 the repeat kind (text) and 9 the repeat it
// belongs to (32-bit), empty and 0 until repeats come, 6 the date and start
// time, 7 the end time, 8 the text; 10 (32-bit, 1 when the entry carries costs), 11 the cost code and
// 12 the customer (stored; their dialog comes with the cost codes).
//
// The entry dialog takes the date (the day of the page it was asked on), a
// start and an end time ("HH:mm", the end may stay empty), the text and the
// alarm: on, the entry's alarm rings the given minutes before the start
// with the text as its message (and, without a tune of its own, the user's
// favourite tune); off, an alarm the entry has is switched off.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "alm32b/book.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/reminder.h"
#include "alm32b/tables.h"
#include "book/alm32s/alslist.h"
#include "platform/gdi/gdi.h"
#include "platform/res/resource.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

// Named: the library's sources compile together, and the other types use
// the same short names.
namespace alscalendar {
namespace {

constexpr uint32_t kFieldAlarm = 3, kFieldRepeatKind = 4, kFieldRepeatOf = 9, kFieldDate = 6, kFieldEnd = 7,
                   kFieldText = 8, kFieldCosted = 10, kFieldCostCode = 11, kFieldCustomer = 12;
constexpr UINT kStrSectionName = 1200, kStrNewCaption = 1201, kStrEditItem = 1203, kStrClipOne = 1205,
               kStrClipSeveral = 1206;
// The dialog's controls.
constexpr int kCtlDate = 100, kCtlStart = 101, kCtlEnd = 102, kCtlText = 103, kCtlAlarm = 104, kCtlLead = 105;
// The section option bit of a week to a page (bit 2, the dated sections'
// bit, is set on every calendar).
constexpr uint32_t kSectionDated = 0x2u, kSectionWeekly = 0x10000u;
constexpr uint32_t kCursorMoveOne = 200, kCursorMoveSeveral = 201, kCursorCopyOne = 202, kCursorCopySeveral = 203;
constexpr uint32_t kNewEntryBitmap = 300, kClipOneBitmap = 301, kClipSeveralBitmap = 302;
constexpr uint32_t kLeadMax = 65535; // the alarm's lead is a 16-bit count of minutes
constexpr size_t kTextSize = kAlsTextLimit + 1;
constexpr size_t kDateSize = 64;
constexpr size_t kCaptionSize = 80;
constexpr int32_t kIndicatorSize = 9; // the alarm indicator's square, in pixels

const FIELDDEF kFields[] = {
    {kFieldAlarm, "Alarm", RS_FIELD_DWORD, 1},      {kFieldRepeatKind, "Repeat Kind", RS_FIELD_TEXT, 1},
    {kFieldDate, "Date", RS_FIELD_DATETIME, 1},     {kFieldRepeatOf, "Repeat Of", RS_FIELD_DWORD, 1},
    {kFieldEnd, "End", RS_FIELD_DATETIME, 1},       {kFieldText, "Text", RS_FIELD_TEXT, 1},
    {kFieldCosted, "Costed", RS_FIELD_DWORD, 1},    {kFieldCostCode, "Cost Code", RS_FIELD_TEXT, 1},
    {kFieldCustomer, "Customer", RS_FIELD_TEXT, 1},
};

constexpr UINT kLabels[kFieldCustomer + 1] = {0, 0, 0, 0, 0, 0, 2206, 2207, 2208, 0, 0, 2211, 2212};

bool ReadDate(MEMREC *record, uint32_t field, DATETIME *date) { return AlsFieldDate(record, field, date); }

uint32_t ReadNumber(MEMREC *record, uint32_t field) {
    const void *value = record ? RsGetField(record, field) : nullptr;
    uint32_t n = 0;
    if (value && RsGetFieldSize(record, field) == static_cast<int32_t>(sizeof n))
        std::memcpy(&n, value, sizeof n);
    return n;
}

// The entry's start time as "HH:mm" (empty without a date).
BOOL CALLBACK TimePaint(HWND window, HDC dc, POBJECTTREE, POBJECTDATA data) {
    PCONTAINERCREATE e = data ? ContainerElement(data) : nullptr;
    DATETIME date{};
    char text[kDateSize] = "";
    if (e && ReadDate(reinterpret_cast<MEMREC *>(data->record), static_cast<uint32_t>(e->field), &date) &&
        !PlFormatDate(&date, text, "HH:mm", 0, sizeof text))
        return FALSE;
    return AlsPaintText(window, dc, data, text);
}

// A small filled square beside an entry with an active alarm.
BOOL CALLBACK AlarmPaint(HWND, HDC dc, POBJECTTREE, POBJECTDATA data) {
    if (!data || !dc)
        return FALSE;
    if (data->flags & CONTAINER_MEASURE) {
        data->rect.right = data->rect.left + kIndicatorSize;
        data->rect.bottom = data->rect.top + kIndicatorSize;
        return TRUE;
    }
    RECT r{data->rect.left, data->rect.top + 2, data->rect.left + kIndicatorSize, data->rect.top + 2 + kIndicatorSize};
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    return FillRect(dc, &r, brush) != 0;
}

int32_t CALLBACK WithAlarmOnly(HWND, PCONTAINERCREATE, POBJECTDATA container) {
    return ReadNumber(reinterpret_cast<MEMREC *>(container->record), kFieldAlarm) ? 1 : 0;
}

// The time, the text after it, the alarm indicator after the text.
const CONTAINERCREATE kElements[] = {
    AlsFieldElement(kFieldDate, 1, BOOK_STOCK_FONT_TEXT, 0, 0, TimePaint, nullptr, CV_DATE),
    AlsFieldElement(kFieldText, 2, BOOK_STOCK_FONT_TEXT, 0, CM_SPACEWIDTH, AlsFieldTextPaint),
    AlsFieldElement(kFieldAlarm, 3, BOOK_STOCK_FONT_TEXT, 0, CM_SPACEWIDTH, AlarmPaint, WithAlarmOnly, CV_DWORD),
    AlsEndElement(),
};

const AlsDialogField kDialogFields[] = {{kCtlText, kFieldText, false, false}};

// By date and time (entries without one last), then text, then when made.
int Compare(MEMREC *a, MEMREC *b) { return AlsCompareDated(a, b, kFieldDate, kFieldText); }

char TabLetter(MEMREC *) { return 0; }

// A new entry starts without an alarm, a repeat or costs.
bool WriteKeys(MEMREC *record) {
    const uint32_t zero = 0;
    return (RsGetField(record, kFieldAlarm) || RsSetField(record, kFieldAlarm, &zero, 1)) &&
           (RsGetField(record, kFieldRepeatKind) || RsSetField(record, kFieldRepeatKind, "", -1)) &&
           (RsGetField(record, kFieldRepeatOf) || RsSetField(record, kFieldRepeatOf, &zero, 1)) &&
           (RsGetField(record, kFieldCosted) || RsSetField(record, kFieldCosted, &zero, 1));
}

// "<short date> <HH:mm> <text>".
void Describe(MEMREC *record, char *buffer, uint32_t size) {
    AlsDescribeDated(record, kFieldDate, kFieldText, PL_FORMAT_SHORT_DATE_TIME, buffer, size);
}

// ---- The entry dialog ------------------------------------------------------------------

struct CalendarDialog {
    HWND window;
    PSECTIONINST section;
    MEMREC *record; // the entry edited, or null for a new one
    DATETIME day;   // a new entry's day
    HWND dialog;
};

CalendarDialog *&Shown() {
    static CalendarDialog *shown = nullptr;
    return shown;
}

// "H:mm" or "HH:mm" into the date's time; false for anything else.
bool ParseTime(const char *text, DATETIME *date) {
    unsigned hour = 0, minute = 0;
    char rest = 0;
    if (std::sscanf(text, "%u:%u%c", &hour, &minute, &rest) != 2 || hour > 23 || minute > 59)
        return false;
    date->hour = static_cast<uint8_t>(hour);
    date->minute = static_cast<uint8_t>(minute);
    date->second = date->hundredths = 0;
    return true;
}

// The day of the repeating entry's occurrence the dialog was asked on: the
// page's day when the series has an instance there, else the entry's own.
bool OccurrenceDay(const CalendarDialog *s, DATETIME *day) {
    MEMREC *repeat = s->record ? RsGetFirstLinked(s->record, RS_LINK_REPEAT) : nullptr;
    if (repeat == RS_FAILED_RECORD)
        PlClearError();
    if (!repeat || repeat == RS_FAILED_RECORD)
        return false;
    DATETIME instance{};
    const int32_t n = RsExpandRepeat(repeat, &s->day, &s->day, &instance, 1);
    RsReleaseRecord(repeat, 0);
    if (n < 0)
        PlClearError();
    if (n > 0)
        *day = instance;
    else if (!ReadDate(s->record, kFieldDate, day))
        return false;
    day->hour = day->minute = day->second = day->hundredths = 0;
    return true;
}

void Fill(CalendarDialog *s) {
    char caption[kCaptionSize] = "";
    if (LoadStringA(AlsModule(), kStrNewCaption + (s->record ? 1 : 0), caption, sizeof caption) > 0)
        SetWindowTextA(s->dialog, caption);
    DATETIME start = s->day, end{};
    char text[kTextSize] = "", date[kDateSize] = "", from[kDateSize] = "", to[kDateSize] = "";
    if (s->record) {
        if (!ReadDate(s->record, kFieldDate, &start))
            start = s->day;
        DATETIME occurrence{};
        if (OccurrenceDay(s, &occurrence)) {
            start.year = occurrence.year;
            start.month = occurrence.month;
            start.day = occurrence.day;
        }
        AlsFieldText(s->record, kFieldText, text, sizeof text);
        if (ReadDate(s->record, kFieldEnd, &end))
            PlFormatDate(&end, to, "HH:mm", 0, sizeof to);
    }
    PlFormatDate(&start, date, nullptr, PL_FORMAT_SHORT_DATE, sizeof date);
    PlFormatDate(&start, from, "HH:mm", 0, sizeof from);
    SetDlgItemTextA(s->dialog, kCtlDate, date);
    SetDlgItemTextA(s->dialog, kCtlStart, from);
    SetDlgItemTextA(s->dialog, kCtlEnd, to);
    SendDlgItemMessageA(s->dialog, kCtlText, EM_LIMITTEXT, kAlsTextLimit, 0);
    SetDlgItemTextA(s->dialog, kCtlText, text);
    MEMREC *alarm = nullptr;
    uint32_t lead = 0;
    bool on = false;
    if (s->record && Reminder_ReadAssociatedRecord(s->window, s->record, &alarm, FALSE) && alarm) {
        on = ReadNumber(alarm, RS_ALARM_OFF) == 0;
        const void *value = RsGetField(alarm, RS_ALARM_LEAD);
        uint16_t lead16 = 0;
        if (value && RsGetFieldSize(alarm, RS_ALARM_LEAD) == static_cast<int32_t>(sizeof lead16))
            std::memcpy(&lead16, value, sizeof lead16);
        lead = lead16;
        RsReleaseRecord(alarm, 0);
    }
    CheckDlgButton(s->dialog, kCtlAlarm, on ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(s->dialog, kCtlLead, lead, FALSE);
}

// The dialog's values; false with an error pending for a bad one.
struct Values {
    DATETIME start{}, end{};
    bool hasEnd = false;
    char text[kTextSize] = "";
    bool alarm = false;
    uint16_t lead = 0;
};

bool Read(HWND dialog, Values *v) {
    char date[kDateSize] = "", from[kDateSize] = "", to[kDateSize] = "";
    GetDlgItemTextA(dialog, kCtlDate, date, sizeof date);
    GetDlgItemTextA(dialog, kCtlStart, from, sizeof from);
    GetDlgItemTextA(dialog, kCtlEnd, to, sizeof to);
    if (!PlParseDate(date, &v->start, PL_PARSE_DATE_ONLY) || !PlIsDateValid(&v->start))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, date) != 0;
    if (!ParseTime(from, &v->start))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, from) != 0;
    v->hasEnd = to[0] != '\0';
    v->end = v->start;
    if (v->hasEnd && (!ParseTime(to, &v->end) || PlCompareDates(&v->end, &v->start) < 0))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, to) != 0;
    GetDlgItemTextA(dialog, kCtlText, v->text, sizeof v->text);
    PlTidyText(v->text);
    v->alarm = IsDlgButtonChecked(dialog, kCtlAlarm) == BST_CHECKED;
    BOOL read = FALSE;
    UINT lead = GetDlgItemInt(dialog, kCtlLead, &read, FALSE);
    if (v->alarm && (!read || lead > kLeadMax))
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "lead") != 0;
    v->lead = static_cast<uint16_t>(v->alarm ? lead : 0);
    return true;
}

// The entry's alarm as the dialog asks: on at the start less the lead with
// the text as its message, or off (an entry without one gets none).
bool StoreAlarm(HWND window, MEMREC *entry, const Values &v) {
    MEMREC *alarm = nullptr;
    if (!Reminder_ReadAssociatedRecord(window, entry, &alarm, v.alarm ? TRUE : FALSE))
        return false;
    if (!alarm)
        return true;
    const uint32_t off = v.alarm ? 0 : 1, before = 1, show = 1;
    bool ok = (!RsIsRecordStored(alarm) || RsLockRecord(alarm) == 1) && RsSetField(alarm, RS_ALARM_OFF, &off, 1);
    if (ok && v.alarm)
        ok = RsSetField(alarm, RS_ALARM_TIME, &v.start, 1) && RsSetField(alarm, RS_ALARM_LEAD, &v.lead, 1) &&
             RsSetField(alarm, RS_ALARM_BEFORE, &before, 1) && RsSetField(alarm, RS_ALARM_SHOW, &show, 1) &&
             RsSetField(alarm, RS_ALARM_MESSAGE, v.text, -1);
    // An alarm without a tune of its own plays the user's favourite.
    PBOOKINST inst = BookGetInstance(BookGetBookWindow(window));
    if (ok && v.alarm && !RsGetField(alarm, RS_ALARM_TUNE) && inst)
        ok = RsSetField(alarm, RS_ALARM_TUNE, inst->user.alarmTune, -1);
    if (!ok) {
        Reminder_DiscardReminder(0, 0, &alarm);
        return false;
    }
    // The commit sets the entry's alarm indicator: the entry is written again.
    if (RsLockRecord(entry) != 1) {
        Reminder_DiscardReminder(0, 0, &alarm);
        return false;
    }
    ok = Reminder_CommitReminder(window, entry, &alarm, FALSE, 0) && RsWriteRecord(entry);
    if (!ok)
        RsUnlockRecord(entry);
    return ok;
}

// A change of a repeating entry made on one of its days: the question
// which occurrences it takes comes from the store's commit. Cancelled, the
// dialog stays open with the entry locked again.
bool StoreOccurrence(CalendarDialog *s, Values v) {
    MEMREC *record = s->record;
    DATETIME occurrence{};
    if (!OccurrenceDay(s, &occurrence)) {
        PlReportError(RS_ERROR_FAILED, "occurrence");
        return false;
    }
    if (!RsSetField(record, kFieldDate, &v.start, 1) ||
        !RsSetField(record, kFieldEnd, v.hasEnd ? &v.end : nullptr, v.hasEnd ? 1 : 0) ||
        !RsSetField(record, kFieldText, v.text[0] ? v.text : nullptr, -1))
        return false;
    MEMREC *exception = nullptr;
    const int32_t done = Repeats_Commit(s->window, record, nullptr, &occurrence, &exception, v.text, 0, 0);
    if (done == RS_REPEAT_CANCELLED) {
        RsLockRecord(record);
        return false;
    }
    if (done != RS_REPEAT_DONE)
        return false;
    bool ok = true;
    if (exception) {
        RsReleaseRecord(exception, 0);
    } else {
        // The series' alarm follows its first day.
        ReadDate(record, kFieldDate, &v.start);
        ok = StoreAlarm(s->window, record, v);
    }
    return AlsListChanged(s->window, s->section) && ok;
}

bool Store(CalendarDialog *s) {
    Values v;
    if (!Read(s->dialog, &v))
        return false;
    if (s->record && RsHasLinks(s->record, RS_LINK_REPEAT))
        return StoreOccurrence(s, v);
    MEMREC *record = s->record ? s->record : RsNewRecord(s->section->mainTable);
    if (!record || record == RS_FAILED_RECORD)
        return record ? false : PlReportError(RS_ERROR_FAILED, "entry") != 0;
    bool ok = RsSetField(record, kFieldDate, &v.start, 1) &&
              RsSetField(record, kFieldEnd, v.hasEnd ? &v.end : nullptr, v.hasEnd ? 1 : 0) &&
              RsSetField(record, kFieldText, v.text[0] ? v.text : nullptr, -1) && AlsStoreEntry(s->window, record) &&
              StoreAlarm(s->window, record, v) && AlsListChanged(s->window, s->section) &&
              AlsShowEntry(s->window, s->section, record);
    if (!s->record)
        RsReleaseRecord(record, 0);
    return ok;
}

INT_PTR CALLBACK CalendarDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto *s = reinterpret_cast<CalendarDialog *>(lParam);
        s->dialog = dialog;
        Fill(s);
        return TRUE;
    }
    CalendarDialog *s = Shown();
    if (!s || s->dialog != dialog || message != WM_COMMAND)
        return FALSE;
    return AlsEntryDialogCommand(dialog, LOWORD(wParam), [s] { return Store(s); });
}

INT_PTR RunDialog(HWND window, PSECTIONINST section, MEMREC *record, const DATETIME *day) {
    if (!section->mainTable || section->mainTable == RS_FAILED_TABLE || !day) {
        PlReportError(RS_ERROR_BAD_ARGUMENT, "entries");
        return -1;
    }
    CalendarDialog state{window, section, record, *day, HWND()};
    CalendarDialog *outer = Shown();
    Shown() = &state;
    INT_PTR answer =
        DialogBoxParamA(AlsModule(), "CALENDARENTRY", window, CalendarDlgProc, reinterpret_cast<LPARAM>(&state));
    Shown() = outer;
    return answer;
}

} // namespace
} // namespace alscalendar

extern const AlsListType kAlsCalendarType = {
    DBID_DIARY,
    alscalendar::kStrSectionName,
    alscalendar::kStrNewCaption,
    "CALENDARENTRY",
    alscalendar::kFields,
    static_cast<uint32_t>(std::size(alscalendar::kFields)),
    alscalendar::kLabels,
    alscalendar::kFieldCustomer,
    alscalendar::kElements,
    1,
    alscalendar::kDialogFields,
    static_cast<uint32_t>(std::size(alscalendar::kDialogFields)),
    0,
    0,
    nullptr,
    alscalendar::Compare,
    alscalendar::TabLetter,
    alscalendar::WriteKeys,
    alscalendar::Describe,
    alscalendar::kStrEditItem,
    {alscalendar::kCursorMoveOne, alscalendar::kCursorMoveSeveral, alscalendar::kCursorCopyOne,
     alscalendar::kCursorCopySeveral},
    alscalendar::kNewEntryBitmap,
    {alscalendar::kClipOneBitmap, alscalendar::kClipSeveralBitmap},
    {alscalendar::kStrClipOne, alscalendar::kStrClipSeveral},
    nullptr,
    alscalendar::kSectionDated,
    nullptr,
    nullptr,
};

extern const AlsDatedType kAlsCalendarDated = {alscalendar::kFieldDate, alscalendar::kSectionWeekly,
                                               alscalendar::RunDialog};
