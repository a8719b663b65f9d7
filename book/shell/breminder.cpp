// The alarm of an entry: the dialog "REMINDER" in which the user sets it,
// the list of tunes it offers, and the right-mouse menu's Alarm item.
//
// Date and time are edit fields here, read and written in the locale's
// short date and 24-hour time through the portability layer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/file.h"
#include "alm32b/globals.h"
#include "alm32b/reminder.h"
#include "alm32b/section.h"
#include "book/shell/dialogkit.h"
#include "book/shell/shell_private.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr int kIdTime = 101, kIdShow = 103, kIdTune = 104, kIdDate = 105, kIdPlay = 106, kIdLead = 108,
              kIdProgram = 110, kIdBrowse = 111, kIdOn = 112, kIdOff = 113, kIdState = 114, kIdMessage = 406,
              kIdBefore = 418, kIdAfter = 419, kIdAtTime = 420;
constexpr UINT kStrNoTune = 27332, kStrOn = 27333, kStrOff = 27334, kStrBrowseTitle = 27330, kStrFilter = 30110;
constexpr uint32_t kTextLimit = 256;
constexpr uint32_t kTuneText = 40; // the longest tune name compared, with its zero
constexpr uint32_t kLeadMax = 1440, kLeadDefault = 5;
constexpr uint32_t kEntryDate = 6;
constexpr uint32_t kTablePhoneCalls = 1792;
constexpr int32_t kStorageGroupware = 1;
constexpr uint32_t kErrDialog = 5;
constexpr char kTimePicture[] = "HH:mm";
constexpr char kWavePattern[] = "*.wav";
constexpr char kDataPathValue[] = "Data Path";
constexpr char kSharedIni[] = "ZORVA.INI";
constexpr char kFavouriteValue[] = "Favourite Alarm Tune";
constexpr uint32_t kListBuffer = 4096;

struct ReminderRecord {
    HWND dialog;
    MEMREC *alarm;
    MEMREC *entry;
    const DATETIME *when; // the entry's date and time, or null
    char tune[kTuneText];
    uint32_t interval;
};

DialogRecords<ReminderRecord> &Records() {
    static DialogRecords<ReminderRecord> records;
    return records;
}

ReminderRecord *RecordOf(HWND dialog) { return Records().Of(dialog); }

std::string LoadText(UINT id) {
    LPSTR text = BookLoadString(g.hResources, id);
    std::string s = text ? text : "";
    BookFreeString(text);
    return s;
}

bool ReadDate(MEMREC *record, uint32_t field, DATETIME *date) {
    const void *bytes = RsGetField(record, field);
    if (!bytes || RsGetFieldSize(record, field) != static_cast<int32_t>(sizeof *date))
        return false;
    std::memcpy(date, bytes, sizeof *date);
    return true;
}

bool IsNoDate(const DATETIME &d) {
    return (d.year == 1 && d.month == 1 && d.day == 1 && d.hour == 1 && d.minute == 1) ||
           (d.year == 2 && d.month == 2 && d.day == 2 && d.hour == 2 && d.minute == 2);
}

uint32_t Number(MEMREC *record, uint32_t field, uint32_t fallback) {
    const auto *bytes = static_cast<const uint8_t *>(RsGetField(record, field));
    int32_t size = RsGetFieldSize(record, field);
    if (!bytes || size <= 0 || size > 4)
        return fallback;
    uint32_t v = 0;
    for (int32_t i = 0; i < size; ++i)
        v |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return v;
}

std::string Text(MEMREC *record, uint32_t field) {
    const char *text = static_cast<const char *>(RsGetField(record, field));
    return text ? std::string(text, strnlen(text, kTextLimit)) : std::string();
}

void ShowDateTime(HWND dialog, const DATETIME &when) {
    char text[64] = "";
    if (PlFormatDate(&when, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text))
        SetDlgItemTextA(dialog, kIdDate, text);
    if (PlFormatDate(&when, text, kTimePicture, 0, sizeof text))
        SetDlgItemTextA(dialog, kIdTime, text);
}

bool ReadDateTime(HWND dialog, DATETIME *when) {
    char date[64] = "", time[32] = "";
    GetDlgItemTextA(dialog, kIdDate, date, sizeof date);
    GetDlgItemTextA(dialog, kIdTime, time, sizeof time);
    const std::string text = std::string(date) + " " + time;
    return PlParseDate(text.c_str(), when, 0) != FALSE;
}

void EnableTiming(HWND dialog, bool atTime) {
    EnableWindow(GetDlgItem(dialog, kIdDate), atTime ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kIdTime), atTime ? TRUE : FALSE);
    EnableWindow(GetDlgItem(dialog, kIdLead), atTime ? FALSE : TRUE);
}

void ShowState(HWND dialog, bool on) {
    EnableWindow(GetDlgItem(dialog, kIdOn), on ? FALSE : TRUE);
    EnableWindow(GetDlgItem(dialog, kIdOff), on ? TRUE : FALSE);
    SetDlgItemTextA(dialog, kIdState, LoadText(on ? kStrOn : kStrOff).c_str());
}

// Selects the first item equal to text (compared on its first 39
// characters, case counting); false when none is.
bool SelectTune(HWND dialog, int id, const char *text) {
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    std::string wanted(text, strnlen(text, kTuneText - 1));
    std::vector<char> item;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (n < 0)
            continue;
        item.assign(static_cast<size_t>(n) + 1, 0);
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        if (std::string(item.data(), strnlen(item.data(), kTuneText - 1)) == wanted) {
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return true;
        }
    }
    return false;
}

std::string SelectedTune(HWND dialog) {
    char text[kTextLimit] = "";
    GetDlgItemTextA(dialog, kIdTune, text, sizeof text);
    return text;
}

void Reminder_OnTuneSelChange(HWND dialog) {
    const bool none = SelectedTune(dialog) == LoadText(kStrNoTune);
    EnableWindow(GetDlgItem(dialog, kIdPlay), none || waveOutGetNumDevs() == 0 ? FALSE : TRUE);
}

// The wave files of the wave folder, the no-tune entry and the melodies of
// the tunes key, into the combo box.
void FillTunes(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    const std::string none = LoadText(kStrNoTune);
    if (waveOutGetNumDevs() >= 1) {
        char folder[kTextLimit] = "";
        PlReadSetting(g.registryKeys[BOOK_KEY_MULTIMEDIA], kDataPathValue, "", folder, sizeof folder, kSharedIni,
                      PL_STORE_USER);
        const std::string pattern = std::string(folder) + kWavePattern;
        SendMessageA(combo, CB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(pattern.c_str()));
    }
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
    if (!g.registryKeys[BOOK_KEY_TUNES])
        return;
    std::vector<char> names(kListBuffer, 0);
    if (PlReadSetting(g.registryKeys[BOOK_KEY_TUNES], nullptr, "", names.data(), kListBuffer - 1, nullptr,
                      PL_STORE_USER) < 0) {
        PlClearError();
        return;
    }
    for (const char *at = names.data(); *at; at += std::strlen(at) + 1)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(at));
}

bool Reminder_OnInitDialog(HWND dialog, ReminderRecord *r) {
    r->dialog = dialog;
    for (int id : {kIdMessage, kIdProgram, kIdLead})
        SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, kTextLimit, 0);
    if (r->interval == 0)
        r->interval = 10;
    DATETIME when{};
    const bool stored = ReadDate(r->alarm, RS_ALARM_TIME, &when) && !IsNoDate(when);
    if (stored) {
        ShowDateTime(dialog, when);
        SetDlgItemInt(dialog, kIdLead, Number(r->alarm, RS_ALARM_LEAD, 0), FALSE);
        const bool atTime = RsIsAlarmAtTime(r->alarm) != FALSE;
        CheckRadioButton(dialog, kIdBefore, kIdAtTime,
                         atTime                                 ? kIdAtTime
                         : Number(r->alarm, RS_ALARM_BEFORE, 1) ? kIdBefore
                                                                : kIdAfter);
        EnableTiming(dialog, atTime);
        std::snprintf(r->tune, sizeof r->tune, "%s", Text(r->alarm, RS_ALARM_TUNE).c_str());
        Reminder_TuneFillComboBox(dialog, kIdTune, TRUE, nullptr, nullptr);
        if (SendDlgItemMessageA(dialog, kIdTune, CB_GETCURSEL, 0, 0) < 0)
            SendDlgItemMessageA(dialog, kIdTune, CB_SETCURSEL, 0, 0);
        SetDlgItemTextA(dialog, kIdMessage, Text(r->alarm, RS_ALARM_MESSAGE).c_str());
        SetDlgItemTextA(dialog, kIdProgram, Text(r->alarm, RS_ALARM_PROGRAM).c_str());
        CheckDlgButton(dialog, kIdShow, Number(r->alarm, RS_ALARM_SHOW, 1) ? BST_CHECKED : BST_UNCHECKED);
        ShowState(dialog, Number(r->alarm, RS_ALARM_OFF, 0) == 0);
        SetFocus(GetDlgItem(dialog, kIdOff));
    } else {
        if (r->when)
            ShowDateTime(dialog, *r->when);
        SetDlgItemInt(dialog, kIdLead, kLeadDefault, FALSE);
        CheckRadioButton(dialog, kIdBefore, kIdAtTime, kIdBefore);
        EnableTiming(dialog, false);
        // The favourite tune, else the second entry (the first after "no tune").
        Reminder_TuneFillComboBox(dialog, kIdTune, FALSE, g.registryKeys[BOOK_KEY_USERSETUP], kFavouriteValue);
        PBOOKINST inst = BookGetInstance(BookGetBookWindow(GetParent(dialog)));
        const bool favourite = inst && inst->user.alarmTune[0] && SelectTune(dialog, kIdTune, inst->user.alarmTune);
        if (!favourite && SendDlgItemMessageA(dialog, kIdTune, CB_GETCURSEL, 0, 0) < 0)
            SendDlgItemMessageA(dialog, kIdTune, CB_SETCURSEL, 1, 0);
        CheckDlgButton(dialog, kIdShow, BST_CHECKED);
        ShowState(dialog, true);
        SetFocus(GetDlgItem(dialog, kIdBefore));
    }
    Reminder_OnTuneSelChange(dialog);
    const uint32_t access = RsGetTableAccess(RsGetRecordTable(r->alarm));
    if (access == 0)
        return false;
    // A read-only book's alarm is shown, not changed.
    if (access < BOOK_LEVEL_EDIT)
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    return true;
}

bool Reminder_SaveDialogToAlarm(HWND dialog, ReminderRecord *r) {
    DATETIME when{};
    if (RsLockRecord(r->alarm) != 1 || !ReadDateTime(dialog, &when))
        return false;
    const bool atTime = IsDlgButtonChecked(dialog, kIdAtTime) == BST_CHECKED;
    BOOL read = FALSE;
    UINT lead = atTime ? 0 : GetDlgItemInt(dialog, kIdLead, &read, FALSE);
    if (!atTime && (!read || lead > kLeadMax))
        return false;
    const uint16_t lead16 = static_cast<uint16_t>(lead);
    const uint32_t before = atTime || IsDlgButtonChecked(dialog, kIdBefore) == BST_CHECKED ? 1 : 0;
    char tune[kTextLimit] = "", message[kTextLimit] = "", program[kTextLimit] = "";
    GetDlgItemTextA(dialog, kIdTune, tune, sizeof tune);
    GetDlgItemTextA(dialog, kIdMessage, message, sizeof message);
    GetDlgItemTextA(dialog, kIdProgram, program, sizeof program);
    const uint32_t show = IsDlgButtonChecked(dialog, kIdShow) == BST_CHECKED ? 1 : 0;
    const uint32_t off = IsWindowEnabled(GetDlgItem(dialog, kIdOn)) ? 1 : 0;
    return RsSetField(r->alarm, RS_ALARM_TIME, &when, 1) && RsSetField(r->alarm, RS_ALARM_LEAD, &lead16, 1) &&
           RsSetField(r->alarm, RS_ALARM_BEFORE, &before, 1) && RsSetField(r->alarm, RS_ALARM_TUNE, tune, -1) &&
           RsSetField(r->alarm, RS_ALARM_MESSAGE, message, -1) && RsSetField(r->alarm, RS_ALARM_PROGRAM, program, -1) &&
           RsSetField(r->alarm, RS_ALARM_SHOW, &show, 1) && RsSetField(r->alarm, RS_ALARM_OFF, &off, 1);
}

void Reminder_BrowseProgram(HWND dialog) {
    char file[MAX_PATH] = "";
    HWND book = BookGetBookWindow(GetParent(dialog));
    EnableWindow(book, FALSE);
    const bool chosen = DialogBrowseFile(dialog, kStrFilter, kStrBrowseTitle, file, sizeof file);
    EnableWindow(book, TRUE);
    if (chosen) {
        // A path with blanks is quoted, so that it stays one program name.
        const std::string text = std::strchr(file, ' ') ? "\"" + std::string(file) + "\"" : std::string(file);
        SetDlgItemTextA(dialog, kIdProgram, text.c_str());
    }
}

void Reminder_OnCommand(HWND dialog, int id, WORD code) {
    ReminderRecord *r = RecordOf(dialog);
    if (!r)
        return;
    switch (id) {
    case IDOK:
        if (Reminder_SaveDialogToAlarm(dialog, r))
            EndDialog(dialog, IDOK);
        else
            MessageBeep(0);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    case kIdTune:
        if (code == CBN_SELCHANGE)
            Reminder_OnTuneSelChange(dialog);
        break;
    case kIdPlay:
        Reminder_PlaySound(dialog, SelectedTune(dialog).c_str());
        break;
    case kIdBrowse:
        Reminder_BrowseProgram(dialog);
        break;
    case kIdOn:
    case kIdOff:
        ShowState(dialog, id == kIdOn);
        SetFocus(GetDlgItem(dialog, id == kIdOn ? kIdOff : kIdOn));
        break;
    case kIdBefore:
    case kIdAfter: {
        DATETIME when{};
        if ((ReadDate(r->alarm, RS_ALARM_TIME, &when) && !IsNoDate(when)) || (r->when && (when = *r->when, true)))
            ShowDateTime(dialog, when);
        EnableTiming(dialog, false);
        break;
    }
    case kIdAtTime:
        EnableTiming(dialog, true);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK ReminderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND owner = GetParent(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!Reminder_OnInitDialog(dialog, reinterpret_cast<ReminderRecord *>(lParam)))
            EndDialog(dialog, -1);
        break;
    case WM_COMMAND:
        Reminder_OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        break;
    default:
        // The tune played from the dialog is closed on its notice.
        if (message == PUMP_MSG_MCINOTIFY && g.mciSendString)
            g.mciSendString("close wav1", nullptr, 0, HWND(), 0);
        break;
    }
    DialogAfterMessage(dialog, owner, message, wParam);
    return 0;
}

} // namespace

int32_t Reminder_ShowReminderDialogBox(HWND window, MEMREC *entry, MEMREC **alarm, const DATETIME *when, uint8_t,
                                       uint8_t, uint32_t interval) {
    if (!entry || !alarm)
        return 0;
    PSECTIONINST section = Book_GetSectionFromRecord(window, entry);
    if (section && RsGetTableType(RsGetRecordTable(entry)) == kTablePhoneCalls &&
        RsGetStorageMode() == kStorageGroupware)
        return 2;
    ReminderRecord record{};
    record.entry = entry;
    record.when = when;
    record.interval = interval;
    const bool fetched = *alarm == nullptr;
    if (fetched && (!Reminder_ReadAssociatedRecord(window, entry, alarm, TRUE) || !*alarm))
        return 0;
    record.alarm = *alarm;
    Records().Add(&record);
    INT_PTR r = DialogBoxParamA(g.hResources, "REMINDER", BookGetBookWindow(window), ReminderDlgProc,
                                reinterpret_cast<LPARAM>(&record));
    Records().Remove(&record);
    if (r == IDOK)
        return 1;
    if (fetched) {
        Reminder_DiscardReminder(0, 0, alarm);
        *alarm = nullptr;
    }
    if (r == -1) {
        PlReportError(kErrDialog);
        return 0;
    }
    return 2;
}

int32_t Reminder_TuneFillComboBox(HWND dialog, int id, BOOL keepCurrent, LPCSTR section, LPCSTR key) {
    ReminderRecord *r = RecordOf(dialog);
    char current[kTuneText] = "";
    if (!keepCurrent) {
        if (section && key)
            BookGetProfileString(section, key, LoadText(kStrNoTune).c_str(), current, sizeof current, PL_STORE_USER);
        if (r)
            std::snprintf(r->tune, sizeof r->tune, "%s", current);
    } else if (r) {
        std::snprintf(current, sizeof current, "%s", r->tune);
    }
    FillTunes(dialog, id);
    SelectTune(dialog, id, current);
    return 1;
}

int32_t Reminder_TuneFillComboBoxEx(HWND dialog, int id, BOOL keepCurrent) {
    PBOOKINST inst = BookGetInstance(BookGetBookWindow(dialog));
    if (!inst)
        return 0;
    if (!keepCurrent && !inst->user.alarmTune[0])
        std::snprintf(inst->user.alarmTune, sizeof inst->user.alarmTune, "%s", LoadText(kStrNoTune).c_str());
    FillTunes(dialog, id);
    SelectTune(dialog, id, inst->user.alarmTune);
    return 1;
}

int32_t CALLBACK Book_RightMouseAlarm(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = BookGetBookWindow(block->hwnd);
    PPUMPFOCUS focus = PumpGetFocusObject(window);
    MEMREC *entry = focus ? focus->record : nullptr;
    if (!entry || !RsIsRecordStored(entry))
        return PUMP_CONTINUE;
    DATETIME when{};
    const bool dated = ReadDate(entry, kEntryDate, &when) && !IsNoDate(when);
    MEMREC *alarm = nullptr;
    int32_t result = Reminder_ShowReminderDialogBox(window, entry, &alarm, dated ? &when : nullptr, 8, 0, 10);
    if (result != 1)
        return result ? PUMP_CONTINUE : PUMP_FAILED;
    // The entry's alarm indicator changes with the commit.
    if (RsLockRecord(entry) != 1) {
        Reminder_DiscardReminder(0, 0, &alarm);
        return PUMP_FAILED;
    }
    bool ok = Reminder_CommitReminder(window, entry, &alarm, FALSE, 0) && RsWriteRecord(entry);
    if (!ok)
        RsUnlockRecord(entry);
    InvalidateRect(window, nullptr, FALSE);
    return ok ? PUMP_CONTINUE : PUMP_FAILED;
}
