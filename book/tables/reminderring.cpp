// Ringing alarms: the minute check, the alarms missed while the book was
// closed, and the program an alarm may start.
#include <string>

#include "alm32b/book.h"
#include "alm32b/events.h"
#include "alm32b/globals.h"
#include "alm32b/reminder.h"
#include "alm32b/shell.h"
#include "book/common/common.h"
#include "book/tables/reminders_private.h"
#include "book/tables/tables_private.h"
#include "platform/user/messages.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32_picture.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kRingReadOnlyLevel = 2;
constexpr uint32_t kPendingLockedError = 0x7B;
constexpr uint32_t kStorageGroupware = 1;
constexpr UINT kMsgOneMissed = 30176, kMsgSomeMissed = 30177, kMsgRunProgram = 30178;
constexpr uint32_t kErrProgram = 38;
constexpr size_t kProgramMax = 255;
// Where the user's answers to "start this program?" are kept, under the
// user set-up key: one value per book path and program text.
constexpr char kApprovalsKey[] = "\\Alarm Programs";
constexpr char kApproved[] = "1";

// Sets the check flag for a scope and puts back what it was.
class CheckScope {
  public:
    CheckScope() : saved_(ReminderModule().checking) { ReminderModule().checking = 1; }
    ~CheckScope() { ReminderModule().checking = saved_; }
    CheckScope(const CheckScope &) = delete;
    CheckScope &operator=(const CheckScope &) = delete;

  private:
    int32_t saved_;
};

bool NowToTheMinute(DATETIME *now) {
    if (!PlGetNow(now))
        return false;
    now->second = 0;
    now->hundredths = 0;
    return true;
}

MEMFILE *OpenFile(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    return inst ? inst->hFile : nullptr;
}

std::string Text(MEMREC *alarm, uint32_t field) {
    const char *text = static_cast<const char *>(RsGetField(alarm, field));
    return text ? std::string(text, strnlen(text, kProgramMax)) : std::string();
}

// Splits an alarm's program text into the program and its arguments: a
// text that starts with a double quote names the program between the
// quotes and passes everything after the closing quote; otherwise the
// first word is the program and the rest of the text its arguments (quoted
// groups in them stay groups when the program is started).
bool SplitProgram(const std::string &text, std::string *program, std::string *arguments) {
    size_t open = text.find('"');
    if (open != std::string::npos) {
        size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            return false;
        *program = text.substr(open + 1, close - open - 1);
        *arguments = text.substr(close + 1);
    } else {
        size_t start = text.find_first_not_of(' ');
        if (start == std::string::npos)
            return false;
        size_t end = text.find(' ', start);
        *program = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        *arguments = end == std::string::npos ? std::string() : text.substr(end + 1);
    }
    return !program->empty();
}

// The name under which the user's approval of a program of a book is kept.
std::string ApprovalName(HWND window, const std::string &program) {
    std::string name;
    VIRTUALFILE vf{RS_VF_KIND, HGLOBAL(), 0};
    MEMFILE *file = OpenFile(window);
    char path[RS_PATH_SIZE] = "";
    if (file && RsGetFileName(file, &vf)) {
        RsGetFileFullName(&vf, 0, path);
        RsReleaseFileName(&vf);
    }
    // A path never holds "*": the two parts cannot run into each other.
    return std::string(path) + "*" + program;
}

// Whether the user lets this book start this program text: asked once per
// book and text, the answer Yes kept.
bool Approved(HWND window, const std::string &text) {
    const std::string key = std::string(BookUserSetupKey()) + kApprovalsKey;
    const std::string name = ApprovalName(window, text);
    char kept[4] = "";
    BookGetProfileString(key.c_str(), name.c_str(), "", kept, sizeof kept, PL_STORE_USER);
    if (std::string(kept) == kApproved)
        return true;
    HWND book = BookGetBookWindow(window);
    int32_t answer =
        PlMessageBox(book, g.hResources, g.pszAppName, kMsgRunProgram, MB_YESNO | MB_ICONEXCLAMATION, text.c_str());
    if (answer != IDYES)
        return false;
    PlWriteSetting(key.c_str(), name.c_str(), kApproved, g.pszIniFile, PL_STORE_USER);
    return true;
}

// What a due walk finds at an alarm.
enum class DueAlarm { Active, Off, Orphan, Broken, Failed };

// Reads the alarm's off flag and its entry (into *entry, a reference the
// caller releases, when Active). A link error of the store is cleared
// (Broken): one broken link never blocks the book.
DueAlarm Examine(MEMREC *alarm, MEMREC **entry) {
    *entry = nullptr;
    uint32_t off = 0;
    if (!ReminderNumber(alarm, RS_ALARM_OFF, &off))
        return DueAlarm::Failed;
    if (off)
        return DueAlarm::Off;
    MEMREC *linked = RsGetFirstLinked(alarm, RS_LINK_ALARM);
    if (linked == RS_FAILED_RECORD) {
        PlClearError();
        return DueAlarm::Broken;
    }
    if (!linked)
        return DueAlarm::Orphan;
    *entry = linked;
    return DueAlarm::Active;
}

// Rings one active alarm whose entry is entry: 1 go on, 0 stop with a failure.
int32_t RingOne(HWND window, MEMREC *alarm, MEMREC *entry) {
    EVENTPARMBLOCK claim{};
    claim.result = 0;
    if (!PumpRaiseObjectEvent(window, BE_REMINDERQUERY, 0, reinterpret_cast<LPARAM>(entry), nullptr, &claim))
        return 0;
    if (claim.result)
        return ReminderSwitch(alarm, 1) ? 1 : 0;
    Reminder_PlaySound(window, Text(alarm, RS_ALARM_TUNE).c_str());
    uint32_t show = 1;
    ReminderNumber(alarm, RS_ALARM_SHOW, &show);
    if (!show) {
        int32_t run = Reminder_RunAlarmProgram(window, Text(alarm, RS_ALARM_PROGRAM).c_str());
        if (run == 0)
            return 0;
        if (run == 1)
            return ReminderSwitch(alarm, 1) ? 1 : 0;
        // Refused: the alarm is off and shows as an alarm with a message.
        if (!ReminderSwitch(alarm, 1))
            return 0;
    }
    ShowReminder_MessageDialogBox(window, alarm, entry);
    return 1;
}

} // namespace

int32_t Reminder_RunAlarmProgram(HWND window, LPCSTR text) {
    const std::string program_text = text ? text : "";
    if (program_text.empty())
        return 1;
    std::string program, arguments;
    if (!SplitProgram(program_text, &program, &arguments)) {
        PlReportError(kErrProgram, program_text.c_str(), 0);
        return 0;
    }
    if (!Approved(window, program_text))
        return 2;
    if (!PlStartProgram(BookGetBookWindow(window), program.c_str(), SW_SHOWNORMAL, arguments.c_str())) {
        PlReportError(kErrProgram, program_text.c_str(), 0);
        return 0;
    }
    return 1;
}

int32_t Reminder_RingDueAlarms(HWND window, BOOL missed) {
    ReminderState &s = ReminderModule();
    MEMFILE *file = OpenFile(window);
    if (!s.table || !file || RsGetFileLevel(file) <= kRingReadOnlyLevel)
        return 1;
    DATETIME now{};
    if (!NowToTheMinute(&now))
        return 0;
    MEMREC **due = RsGetDueAlarms(s.table, &now, missed ? RS_DUE_UP_TO : RS_DUE_AT);
    if (due == RS_FAILED_RECORD_ARRAY)
        return 0;
    if (!due)
        return 1;
    int32_t result = 1;
    for (MEMREC **at = due; *at; ++at) {
        MEMREC *alarm = *at;
        if (alarm == RS_FAILED_RECORD)
            continue;
        MEMREC *entry = nullptr;
        const DueAlarm found = Examine(alarm, &entry);
        if (found == DueAlarm::Failed) {
            result = 0;
            break;
        }
        if (found == DueAlarm::Broken)
            break;
        if (found == DueAlarm::Off)
            continue;
        if (found == DueAlarm::Orphan) { // its entry is gone: so is the alarm
            if (RsLockRecord(alarm) == 1)
                RsDeleteAlarm(alarm);
            RsRemoveFromArray(due, alarm);
            continue;
        }
        result = RingOne(window, alarm, entry);
        RsReleaseRecord(entry, 0);
        if (!result)
            break;
    }
    RsFreeRecordArray(due);
    return result;
}

int32_t CALLBACK Reminder_CheckCurrentReminders(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (block->wParam != BOOK_TIMER_MINUTE) {
        block->callDefault = 1;
        return 1;
    }
    if (IsAdministratorMigration())
        return 1;
    if (RsGetStorageMode() == static_cast<int32_t>(kStorageGroupware) &&
        (PlIsErrorPending() || PlGetPendingError() == kPendingLockedError))
        return 1;
    if (ReminderModule().checking)
        return 1;
    CheckScope scope;
    Reminder_RingDueAlarms(block->hwnd, FALSE);
    return 1;
}

int32_t Reminder_CheckDatabaseForMissedAlarms(HWND window, uint32_t *count, BOOL mark) {
    ReminderState &s = ReminderModule();
    if (!s.table || !count)
        return 0;
    DATETIME now{};
    if (!NowToTheMinute(&now) || !(mark ? RsBeginTableUpdate(s.table, 0) : RsBeginTableRead(s.table)))
        return 0;
    MEMREC **due = RsGetDueAlarms(s.table, &now, RS_DUE_UP_TO);
    int32_t result = due == RS_FAILED_RECORD_ARRAY ? 0 : 1;
    for (MEMREC **at = due; result && due && due != RS_FAILED_RECORD_ARRAY && *at; ++at) {
        MEMREC *alarm = *at;
        if (alarm == RS_FAILED_RECORD)
            continue;
        MEMREC *entry = nullptr;
        const DueAlarm found = Examine(alarm, &entry);
        if (entry)
            RsReleaseRecord(entry, 0);
        if (found == DueAlarm::Failed) {
            result = 0;
            break;
        }
        if (found == DueAlarm::Broken)
            break;
        // An alarm without entry is not missed (the minute check deletes it).
        if (found != DueAlarm::Active)
            continue;
        ++*count;
        if (mark ? !ReminderSwitch(alarm, 1) : false)
            result = 0;
        else if (!mark && *count > 1)
            break;
    }
    RsFreeRecordArray(due);
    if (mark)
        RsEndTableUpdate(s.table, result == 1);
    else
        RsEndTableRead(s.table);
    (void)window;
    return result;
}

int32_t CALLBACK Reminder_CheckMissedReminders(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (IsAdministratorMigration())
        return 1;
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 0;
    CheckScope scope;
    uint32_t count = 0;
    if (!inst->user.missedAlarms)
        return Reminder_CheckDatabaseForMissedAlarms(window, &count, TRUE);
    if (!Reminder_CheckDatabaseForMissedAlarms(window, &count, FALSE))
        return 0;
    if (count == 0)
        return 1;
    int32_t answer = PlMessageBox(window, g.hResources, g.pszAppName, count == 1 ? kMsgOneMissed : kMsgSomeMissed,
                                  MB_YESNO | MB_ICONQUESTION, nullptr);
    if (answer == IDYES)
        return Reminder_RingDueAlarms(window, TRUE);
    count = 0;
    return Reminder_CheckDatabaseForMissedAlarms(window, &count, TRUE);
}

int32_t Reminder_CheckMissedImported(HWND window) {
    SendMessageA(window, PUMP_MSG_COMMAND2, BOOK_CMD_MISSEDALARMS, 0);
    return 1;
}

int32_t Reminder_MayCheckCurrent(void) { return ReminderModule().checking == 0 ? 1 : 0; }

int32_t Reminder_SetCheckCurrent(BOOL allow) {
    int32_t was = Reminder_MayCheckCurrent();
    ReminderModule().checking = allow ? 0 : 1;
    return was;
}
