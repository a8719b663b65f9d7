// The ringing alarm: the message "REMINDER_MESSAGE" with the alarm's text
// and its entry, snooze and go to the entry, and the snooze itself.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/globals.h"
#include "alm32b/reminder.h"
#include "book/shell/dialogkit.h"
#include "book/shell/shell_private.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kIdGoTo = 300, kIdSnooze = 301, kIdSnoozeMinutes = 302, kIdText = 303, kIdDate = 304, kIdTime = 305,
              kIdTimeExtra = 306, kIdProgram = 307, kIdRunProgram = 358;
constexpr uint32_t kSnoozeMin = 1, kSnoozeMax = 1440, kSnoozeDefault = 5;
constexpr uint32_t kEntryDate = 6;
constexpr uint32_t kTableCalendar = 256, kTablePhoneCalls = 1792;
constexpr uint32_t kDescriptionSize = 257;
constexpr uint32_t kTextMax = 256;
constexpr uint32_t kFormatDate = PL_FORMAT_LONG_DATE, kFormatTime = PL_FORMAT_TIME;
constexpr uint32_t kErrDialog = 5;

struct MessageRecord {
    HWND dialog;
    MEMREC *alarm;
    MEMREC *entry;
};

DialogRecords<MessageRecord> &Records() {
    static DialogRecords<MessageRecord> records;
    return records;
}

MessageRecord *RecordOf(HWND dialog) { return Records().Of(dialog); }

std::string Field(MEMREC *record, uint32_t field) {
    const char *text = static_cast<const char *>(RsGetField(record, field));
    return text ? std::string(text, strnlen(text, kTextMax)) : std::string();
}

// The alarm's message, then the entry as its section describes it.
std::string Reminder_MessageBuildText(HWND window, const MessageRecord &r) {
    std::string text = Field(r.alarm, RS_ALARM_MESSAGE);
    if (!text.empty())
        text += "\r\n";
    char description[kDescriptionSize] = "";
    DESCRIBEREQUEST request{};
    request.section = Book_GetSectionFromRecord(window, r.entry);
    request.record = r.entry;
    request.buffer = description;
    request.size = kDescriptionSize - 1;
    request.kind = DESCRIBE_OBJECT;
    if (PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr))
        text += std::string(description, strnlen(description, kDescriptionSize - 1));
    return text;
}

bool SwitchOff(MEMREC *alarm) {
    const uint32_t off = 1;
    return RsLockRecord(alarm) == 1 && RsSetField(alarm, RS_ALARM_OFF, &off, 1) && RsWriteRecord(alarm);
}

void Reminder_MessageOnInitDialog(HWND dialog, MessageRecord *r) {
    r->dialog = dialog;
    HWND window = BookGetBookWindow(GetParent(dialog));
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    SetDlgItemTextA(dialog, kIdText, Reminder_MessageBuildText(window, *r).c_str());
    SetDlgItemInt(dialog, kIdSnoozeMinutes, kSnoozeDefault, FALSE);
    const void *when = RsGetField(r->entry, kEntryDate);
    DATETIME date{};
    if (when && RsGetFieldSize(r->entry, kEntryDate) == static_cast<int32_t>(sizeof date)) {
        std::memcpy(&date, when, sizeof date);
        char text[64] = "";
        if (PlFormatDate(&date, text, nullptr, kFormatDate, sizeof text))
            SetDlgItemTextA(dialog, kIdDate, text);
        const uint32_t kind = RsGetTableType(RsGetRecordTable(r->entry));
        if ((kind == kTableCalendar || kind == kTablePhoneCalls) &&
            PlFormatDate(&date, text, nullptr, kFormatTime, sizeof text))
            SetDlgItemTextA(dialog, kIdTime, text);
        else {
            SetDlgItemTextA(dialog, kIdTime, "");
            SetDlgItemTextA(dialog, kIdTimeExtra, "");
        }
    }
    const std::string program = Field(r->alarm, RS_ALARM_PROGRAM);
    SetDlgItemTextA(dialog, kIdProgram, program.c_str());
    CheckDlgButton(dialog, kIdRunProgram, program.empty() ? BST_UNCHECKED : BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, kIdRunProgram), program.empty() ? FALSE : TRUE);
    SetFocus(GetDlgItem(dialog, kIdSnoozeMinutes));
}

void Reminder_MessageTurnToEntry(HWND dialog, MessageRecord *r) {
    HWND window = BookGetBookWindow(GetParent(dialog));
    SHOWENTRYREQUEST request{};
    request.section = Book_GetSectionFromRecord(window, r->entry);
    request.record = reinterpret_cast<uintptr_t>(r->entry);
    if (request.section &&
        PumpRaiseObjectEvent(window, BE_SHOWENTRY, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr))
        Book_FocusRecord(window, r->entry);
    SetFocus(dialog);
}

void Reminder_MessageOnCommand(HWND dialog, int id) {
    MessageRecord *r = RecordOf(dialog);
    if (!r)
        return;
    switch (id) {
    case IDOK: {
        const std::string program = Field(r->alarm, RS_ALARM_PROGRAM);
        if (IsDlgButtonChecked(dialog, kIdRunProgram) == BST_CHECKED && !program.empty())
            Reminder_RunAlarmProgram(dialog, program.c_str());
        SwitchOff(r->alarm);
        EndDialog(dialog, IDOK);
        break;
    }
    case IDCANCEL:
        SwitchOff(r->alarm);
        EndDialog(dialog, IDCANCEL);
        break;
    case kIdSnooze: {
        BOOL read = FALSE;
        UINT minutes = GetDlgItemInt(dialog, kIdSnoozeMinutes, &read, FALSE);
        if (!read || minutes < kSnoozeMin || minutes > kSnoozeMax) {
            MessageBeep(0);
            SetFocus(GetDlgItem(dialog, kIdSnoozeMinutes));
            break;
        }
        if (Reminder_Snooze(r->alarm, minutes))
            EndDialog(dialog, kIdSnooze);
        break;
    }
    case kIdGoTo:
        Reminder_MessageTurnToEntry(dialog, r);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK Reminder_MessageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND owner = GetParent(dialog);
    switch (message) {
    case WM_INITDIALOG:
        Reminder_MessageOnInitDialog(dialog, reinterpret_cast<MessageRecord *>(lParam));
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0)
            Reminder_MessageOnCommand(dialog, LOWORD(wParam));
        break;
    default:
        break;
    }
    DialogAfterMessage(dialog, owner, message, wParam);
    return 0;
}

} // namespace

int32_t Reminder_Snooze(MEMREC *alarm, uint32_t minutes) {
    DATETIME now{};
    if (!alarm || !PlGetNow(&now))
        return 0;
    now.second = 0;
    now.hundredths = 0;
    // The date arithmetic refuses a result past its last year, never wraps.
    if (!PlAddToDate(&now, 0, 0, 0, 0, static_cast<int32_t>(minutes), 0, 0))
        return 0;
    const uint32_t on = 0, before = 1;
    const uint16_t lead = 0;
    return RsLockRecord(alarm) == 1 && RsSetField(alarm, RS_ALARM_OFF, &on, 1) &&
                   RsSetField(alarm, RS_ALARM_LEAD, &lead, 1) && RsSetField(alarm, RS_ALARM_BEFORE, &before, 1) &&
                   RsSetField(alarm, RS_ALARM_TIME, &now, 1) && RsWriteRecord(alarm)
               ? 1
               : 0;
}

int32_t ShowReminder_MessageDialogBox(HWND window, MEMREC *alarm, MEMREC *entry) {
    MessageRecord record{HWND(), alarm, entry};
    Records().Add(&record);
    INT_PTR r = DialogBoxParamA(g.hResources, "REMINDER_MESSAGE", BookGetBookWindow(window), Reminder_MessageDlgProc,
                                reinterpret_cast<LPARAM>(&record));
    Records().Remove(&record);
    if (r == -1) {
        PlReportError(kErrDialog);
        return 0;
    }
    return r == IDCANCEL ? 2 : 1;
}
