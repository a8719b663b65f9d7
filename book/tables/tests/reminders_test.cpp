// The alarms of a book on the headless book window: ringing at their
// minute through the alarm message, snoozing, the alarms missed while the
// book was closed, alarms that follow their entries, and the programs an
// alarm may start only once the user approved them.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "alm32b/entries.h"
#include "alm32b/reminder.h"
#include "book/tables/tests/tables_fixture.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/controls/controls.h"

namespace {

constexpr uint32_t kEntryFlag = 3, kEntryDate = 6;
const FIELDDEF kEntryFields[] = {{1, "Name", RS_FIELD_TEXT, 1},
                                 {kEntryFlag, "Alarm", RS_FIELD_DWORD, 1},
                                 {kEntryDate, "When", RS_FIELD_DATETIME, 1}};

// The multimedia commands the book sends.
std::vector<std::string> g_mci;
uint32_t CALLBACK RecordMci(LPCSTR command, LPSTR, uint32_t, HWND, uint32_t) {
    g_mci.push_back(command);
    return 0;
}

// A date on the virtual clock's first day (2026-01-05, local time UTC).
DATETIME At(int hour, int minute, int second = 0) {
    return DATETIME{2026, 1, 5, static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), static_cast<uint8_t>(second),
                    0};
}

class Reminders : public BookTables {
  protected:
    void SetUp() override {
        BookTables::SetUp();
        g.mciSendString = RecordMci;
        g_mci.clear();
        inst_.user.missedAlarms = 1;
        NewBook();
        MakeSystemTables();
        ASSERT_TRUE(RsCreateTable(inst_.hFile, "Entries", 0x100));
        entries_ = Open("Entries");
        ASSERT_TRUE(entries_);
        ASSERT_EQ(RsDefineFields(entries_, kEntryFields, 3), 3);
        OpenAlarms();
    }
    void TearDown() override {
        testkit::ClearResponses();
        if (opened_) {
            EVENTPARMBLOCK block{};
            block.hwnd = window_;
            Reminder_OnFileClose(&block, nullptr);
        }
        if (entries_)
            RsCloseTable(entries_, 0);
        g.mciSendString = nullptr;
        BookTables::TearDown();
    }
    // Opens the alarm table as the book's open does; the missed-alarm check
    // it posts is taken from the queue (tests run it themselves).
    void OpenAlarms() {
        EVENTPARMBLOCK block{};
        block.hwnd = window_;
        ASSERT_EQ(Reminder_OnFileOpen(&block, nullptr), 1);
        opened_ = true;
        MSG m;
        while (PeekMessageA(&m, window_, PUMP_MSG_COMMAND2, PUMP_MSG_COMMAND2, PM_REMOVE)) {
        }
    }
    MEMREC *AddEntry(const char *name, DATETIME when) {
        MEMREC *r = RsNewRecord(entries_);
        const uint32_t none = 0;
        EXPECT_TRUE(r && RsSetField(r, 1, name, -1) && RsSetField(r, kEntryFlag, &none, 1) &&
                    RsSetField(r, kEntryDate, &when, 1) && RsWriteRecord(r));
        return r;
    }
    // Gives the entry an alarm through the commit, as the alarm dialog's OK does.
    void SetAlarm(MEMREC *entry, DATETIME when, uint16_t lead, const char *tune, const char *message, uint32_t show = 1,
                  const char *program = "") {
        MEMREC *alarm = nullptr;
        ASSERT_EQ(Reminder_ReadAssociatedRecord(window_, entry, &alarm, TRUE), 1);
        ASSERT_TRUE(alarm);
        const uint32_t before = 1;
        ASSERT_TRUE(RsSetField(alarm, RS_ALARM_TIME, &when, 1) && RsSetField(alarm, RS_ALARM_LEAD, &lead, 1) &&
                    RsSetField(alarm, RS_ALARM_BEFORE, &before, 1) && RsSetField(alarm, RS_ALARM_TUNE, tune, -1) &&
                    RsSetField(alarm, RS_ALARM_MESSAGE, message, -1) && RsSetField(alarm, RS_ALARM_SHOW, &show, 1) &&
                    RsSetField(alarm, RS_ALARM_PROGRAM, program, -1));
        ASSERT_EQ(RsLockRecord(entry), 1);
        ASSERT_EQ(Reminder_CommitReminder(window_, entry, &alarm, TRUE, 0), 1);
        EXPECT_EQ(alarm, nullptr);
        ASSERT_TRUE(RsWriteRecord(entry));
    }
    MEMREC *AlarmOf(MEMREC *entry) {
        MEMREC *alarm = nullptr;
        EXPECT_EQ(Reminder_ReadAssociatedRecord(window_, entry, &alarm, FALSE), 1);
        return alarm;
    }
    uint32_t Off(MEMREC *entry) {
        MEMREC *alarm = AlarmOf(entry);
        uint32_t off = Value<uint32_t>(alarm, RS_ALARM_OFF);
        RsReleaseRecord(alarm, 0);
        return off;
    }
    // The minute timer's tick at the clock's time.
    void Tick() {
        EVENTPARMBLOCK block{};
        block.hwnd = window_;
        block.wParam = BOOK_TIMER_MINUTE;
        EXPECT_EQ(Reminder_CheckCurrentReminders(&block, nullptr), 1);
    }
    void SetTime(int hour, int minute, int second = 0) {
        DATETIME now{};
        PlGetNow(&now);
        const int64_t want = (hour * 60 + minute) * 60 + second;
        const int64_t have = (now.hour * 60 + now.minute) * 60 + now.second;
        ASSERT_GE(want, have);
        clock_.Advance(static_cast<uint64_t>(want - have) * 1000);
    }

    // Makes the book read-only for its user (level 2) and opens it again,
    // with "Entries" open.
    void ReopenReadOnly() {
        SESSION *session = nullptr;
        ASSERT_TRUE(RsMakeSureSession(window_, &session));
        DIRCACHE *cache = RsNewSessionObject(session);
        char user[64] = "";
        RsGetUserName(cache, user, sizeof user);
        RsReleaseSessionObject(cache);
        RsFreeSession(session);
        ASSERT_TRUE(RsSetUserAccess(inst_.hFile, user, 2));
        if (entries_)
            RsCloseTable(entries_, 0);
        EVENTPARMBLOCK block{};
        block.hwnd = window_;
        Reminder_OnFileClose(&block, nullptr);
        CloseBook();
        OpenBook();
        ASSERT_EQ(RsGetFileLevel(inst_.hFile), 2u);
        OpenAlarms();
        entries_ = Open("Entries");
    }

    testkit::VirtualClock clock_;
    MEMTABLE *entries_ = nullptr;
    bool opened_ = false;
};

TEST_F(Reminders, AnAlarmRingsAtItsTimeLessItsLead) {
    clock_.SetAutoStep(0);
    MEMREC *entry = AddEntry("Dentist", At(10, 30));
    SetAlarm(entry, At(10, 30), 5, "ding.wav", "Bring the card");
    EXPECT_EQ(Value<uint32_t>(entry, kEntryFlag), 1u); // the indicator is on
    SetTime(10, 24);
    Tick();
    EXPECT_TRUE(g_mci.empty());

    std::string shown;
    SetTime(10, 25);
    testkit::Respond("the alarm message", [&shown] {
        shown = testkit::ControlText(303);
        testkit::PressButton(IDOK);
    });
    Tick();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(shown.rfind("Bring the card", 0), 0u) << shown;
    ASSERT_EQ(g_mci.size(), 2u);
    EXPECT_EQ(g_mci[0], "open \"\\ding.wav\" alias wav1 wait");
    EXPECT_EQ(g_mci[1], "play wav1 notify");
    EXPECT_EQ(Off(entry), 1u); // dismissed
    // The next minute has nothing to ring.
    SetTime(10, 26);
    Tick();
    EXPECT_EQ(g_mci.size(), 2u);
    // Another timer's tick goes on to the default processing.
    EVENTPARMBLOCK other{};
    other.hwnd = window_;
    other.wParam = 1;
    EXPECT_EQ(Reminder_CheckCurrentReminders(&other, nullptr), 1);
    EXPECT_EQ(other.callDefault, 1);
    RsReleaseRecord(entry, 0);
}

TEST_F(Reminders, SnoozeRingsAgainAfterItsMinutes) {
    clock_.SetAutoStep(0);
    MEMREC *entry = AddEntry("Call", At(10, 37));
    SetAlarm(entry, At(10, 37), 0, "", "Call back");
    SetTime(10, 37, 45);
    testkit::Respond("snooze", [] {
        testkit::TypeInto(302, "15");
        testkit::PressButton(301);
    });
    Tick();
    MEMREC *alarm = AlarmOf(entry);
    DATETIME when = Value<DATETIME>(alarm, RS_ALARM_TIME);
    EXPECT_EQ(when.hour, 10);
    EXPECT_EQ(when.minute, 52);
    EXPECT_EQ(when.second, 0);
    EXPECT_EQ(Value<uint32_t>(alarm, RS_ALARM_OFF), 0u);
    RsReleaseRecord(alarm, 0);
    SetTime(10, 52);
    testkit::Respond("rings again", [] { testkit::PressButton(IDCANCEL); });
    Tick();
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Off(entry), 1u);
    RsReleaseRecord(entry, 0);
}

TEST_F(Reminders, MissedAlarmsAreAskedForOnceAndNoSwitchesThemOff) {
    clock_.SetAutoStep(0);
    MEMREC *early = AddEntry("Early", At(9, 0));
    MEMREC *later = AddEntry("Later", At(9, 5));
    SetAlarm(early, At(9, 0), 0, "", "");
    SetTime(11, 0);
    struct {
        UINT message;
        int answer;
    } steps[] = {{30176, IDNO}, {30177, IDNO}};
    LPSTR texts[2] = {BookLoadString(g.hResources, 30176), BookLoadString(g.hResources, 30177)};
    ASSERT_TRUE(texts[0] && texts[1]);
    for (size_t k = 0; k < std::size(steps); ++k) {
        if (k == 1) { // two missed alarms this time
            MEMREC *alarm = AlarmOf(early);
            const uint32_t on = 0;
            ASSERT_TRUE(RsLockRecord(alarm) == 1 && RsSetField(alarm, RS_ALARM_OFF, &on, 1) && RsWriteRecord(alarm));
            RsReleaseRecord(alarm, 0);
            SetAlarm(later, At(9, 5), 0, "", "");
        }
        std::string asked;
        testkit::Respond("missed", [&asked, &steps, k] {
            asked = testkit::ControlText(0xFFFF);
            testkit::PressButton(steps[k].answer);
        });
        EVENTPARMBLOCK block{};
        block.hwnd = window_;
        EXPECT_EQ(Reminder_CheckMissedReminders(&block, nullptr), 1);
        EXPECT_EQ(asked, texts[k]);
        EXPECT_EQ(Off(early), 1u);
        if (k == 1) {
            EXPECT_EQ(Off(later), 1u);
        }
    }
    // Nothing missed: nothing asked.
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    EXPECT_EQ(Reminder_CheckMissedReminders(&block, nullptr), 1);
    BookFreeString(texts[0]);
    BookFreeString(texts[1]);
    RsReleaseRecord(early, 0);
    RsReleaseRecord(later, 0);
}

TEST_F(Reminders, AlarmsFollowTheirEntries) {
    clock_.SetAutoStep(0);
    MEMREC *entry = AddEntry("Moved", At(14, 0));
    SetAlarm(entry, At(14, 0), 5, "", "");
    MEMREC *other = AddEntry("Stays", At(15, 0));
    SetAlarm(other, At(16, 0), 5, "", "");
    // Moving an entry moves an alarm at its old date; one at another date stays.
    for (MEMREC *e : {entry, other}) {
        ASSERT_EQ(RsLockRecord(e), 1);
        DATETIME moved = At(17, 0);
        ASSERT_TRUE(RsSetField(e, kEntryDate, &moved, 1));
        MEMREC *none = nullptr;
        ASSERT_EQ(Reminder_CommitReminder(window_, e, &none, TRUE, 0), 1);
        ASSERT_TRUE(RsWriteRecord(e));
    }
    MEMREC *a = AlarmOf(entry);
    MEMREC *b = AlarmOf(other);
    EXPECT_EQ(Value<DATETIME>(a, RS_ALARM_TIME).hour, 17);
    EXPECT_EQ(Value<DATETIME>(b, RS_ALARM_TIME).hour, 16);
    RsReleaseRecord(a, 0);
    RsReleaseRecord(b, 0);

    // The delete handler takes the alarm with its entry.
    RECORDDELETEREQUEST request{};
    request.record = entry;
    request.noUndo = 1;
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    block.lParam = reinterpret_cast<LPARAM>(&request);
    MEMTABLE *alarms = Open("__REMINDER");
    ASSERT_TRUE(alarms);
    EXPECT_EQ(RsCountRecords(alarms), 2);
    EXPECT_EQ(Reminder_DeleteReminder(&block, nullptr), 1);
    EXPECT_EQ(RsCountRecords(alarms), 1);
    // An alarm whose entry went without it is deleted by the minute check.
    ASSERT_EQ(RsLockRecord(other), 1);
    ASSERT_TRUE(RsDeleteRecord(other));
    SetTime(15, 55);
    Tick();
    EXPECT_EQ(RsCountRecords(alarms), 0);
    EXPECT_TRUE(g_mci.empty());
    RsCloseTable(alarms, 0);
    RsReleaseRecord(entry, 0);
    RsReleaseRecord(other, 0);
}

TEST_F(Reminders, AReadOnlyBookRingsNothing) {
    clock_.SetAutoStep(0);
    MEMREC *entry = AddEntry("Quiet", At(10, 0));
    SetAlarm(entry, At(10, 0), 0, "ding.wav", "");
    RsReleaseRecord(entry, 0);
    ReopenReadOnly();
    SetTime(10, 0);
    Tick(); // an unanswered alarm message would fail the test
    EXPECT_TRUE(g_mci.empty());
}

char g_tunesKey[] = "Software\\Zorva\\Almerind\\97.1\\Tunes";

TEST_F(Reminders, TheAlarmDialogOfANewAlarmAndOfAReadOnlyBook) {
    // Two melodies, the second the favourite.
    g.registryKeys[BOOK_KEY_TUNES] = g_tunesKey;
    PlWriteSetting(g_tunesKey, "Bells", "37,4", nullptr, PL_STORE_USER);
    PlWriteSetting(g_tunesKey, "Westminster", "40,4,36,4", nullptr, PL_STORE_USER);
    PlWriteSetting(g_userSetupKey, "Favourite Alarm Tune", "Westminster", nullptr, PL_STORE_USER);
    MEMREC *entry = AddEntry("Meeting", At(14, 0));
    DATETIME when = At(14, 0);
    MEMREC *alarm = nullptr;
    struct Seen {
        std::string lead, tune;
        bool before, dateEnabled, leadEnabled, show, okEnabled, offEnabled, onEnabled;
    } seen{}, atTime{};
    auto look = [](Seen *out) {
        HWND d = testkit::ActiveDialog();
        out->lead = testkit::ControlText(108);
        out->tune = testkit::ControlText(104);
        out->before = IsDlgButtonChecked(d, 418) == BST_CHECKED;
        out->dateEnabled = IsWindowEnabled(GetDlgItem(d, 105)) && IsWindowEnabled(GetDlgItem(d, 101));
        out->leadEnabled = IsWindowEnabled(GetDlgItem(d, 108)) != 0;
        out->show = IsDlgButtonChecked(d, 103) == BST_CHECKED;
        out->okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
        out->offEnabled = IsWindowEnabled(GetDlgItem(d, 113)) != 0;
        out->onEnabled = IsWindowEnabled(GetDlgItem(d, 112)) != 0;
    };
    testkit::Respond("look, choose the time itself, OK", [&] {
        look(&seen);
        testkit::PressButton(420);
        look(&atTime);
        testkit::PressButton(IDOK);
    });
    ASSERT_EQ(Reminder_ShowReminderDialogBox(window_, entry, &alarm, &when, 8, 0, 10), 1);
    // A new alarm: 5 minutes before the entry's time, which is shown but
    // not editable; shows its message; on.
    EXPECT_EQ(seen.lead, "5");
    EXPECT_EQ(seen.tune, "Westminster");
    EXPECT_TRUE(seen.before && seen.show && seen.okEnabled && seen.offEnabled && seen.leadEnabled);
    EXPECT_FALSE(seen.dateEnabled || seen.onEnabled);
    EXPECT_TRUE(atTime.dateEnabled);
    EXPECT_FALSE(atTime.leadEnabled);
    ASSERT_TRUE(alarm);
    EXPECT_EQ(Value<uint16_t>(alarm, RS_ALARM_LEAD), 0);
    EXPECT_STREQ(static_cast<const char *>(RsGetField(alarm, RS_ALARM_TUNE)), "Westminster");
    EXPECT_EQ(Value<uint32_t>(alarm, RS_ALARM_BEFORE), 1u);
    EXPECT_EQ(Value<DATETIME>(alarm, RS_ALARM_TIME).hour, 14);
    ASSERT_EQ(RsLockRecord(entry), 1);
    ASSERT_EQ(Reminder_CommitReminder(window_, entry, &alarm, TRUE, 0), 1);
    ASSERT_TRUE(RsWriteRecord(entry));
    EXPECT_EQ(Value<uint32_t>(entry, kEntryFlag), 1u);

    // The same book read-only: the alarm is shown with OK disabled.
    RsReleaseRecord(entry, 0);
    ReopenReadOnly();
    entry = RsFetchRecord(entries_, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
    testkit::Respond("look and cancel", [&] {
        look(&seen);
        testkit::PressButton(IDCANCEL);
    });
    EXPECT_EQ(Reminder_ShowReminderDialogBox(window_, entry, &alarm, &when, 8, 0, 10), 2);
    EXPECT_FALSE(seen.okEnabled);
    EXPECT_EQ(seen.lead, "0"); // the stored alarm, at its time
    EXPECT_EQ(seen.tune, "Westminster");
    g.registryKeys[BOOK_KEY_TUNES] = nullptr;
    EXPECT_EQ(alarm, nullptr);
    RsReleaseRecord(entry, 0);
}

// A program that writes its arguments, one a line, into a file beside it.
std::string MakeRecorder(const std::string &dir) {
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/record";
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

std::string WaitForFile(const std::string &path) {
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(Reminders, AnAlarmProgramRunsOnlyOnceTheUserApprovedIt) {
    clock_.SetAutoStep(0);
    const std::string dir = testkit::TempDir() + "/my tools";
    const std::string program = "\"" + MakeRecorder(dir) + "\" \"first one\" second";
    MEMREC *entry = AddEntry("Backup", At(10, 0));
    SetAlarm(entry, At(10, 0), 0, "", "", 0, program.c_str());
    SetTime(10, 0);
    std::string asked;
    testkit::Respond("approve", [&asked] {
        asked = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDYES);
    });
    Tick();
    EXPECT_NE(asked.find(program), std::string::npos) << asked;
    EXPECT_EQ(WaitForFile(dir + "/args.txt"), "first one\nsecond\n");
    EXPECT_EQ(Off(entry), 1u);

    // Approved for this book: a second ring starts it without asking.
    std::filesystem::remove(dir + "/args.txt");
    MEMREC *alarm = AlarmOf(entry);
    const uint32_t on = 0;
    DATETIME next = At(10, 1);
    ASSERT_TRUE(RsLockRecord(alarm) == 1 && RsSetField(alarm, RS_ALARM_OFF, &on, 1) &&
                RsSetField(alarm, RS_ALARM_TIME, &next, 1) && RsWriteRecord(alarm));
    RsReleaseRecord(alarm, 0);
    SetTime(10, 1);
    Tick();
    EXPECT_EQ(WaitForFile(dir + "/args.txt"), "first one\nsecond\n");

    // Refused in another book (a copy elsewhere): not started, off, and the
    // alarm shows as a message instead.
    std::filesystem::remove(dir + "/args.txt");
    RsReleaseRecord(entry, 0);
    RsCloseTable(entries_, 0);
    entries_ = nullptr;
    EVENTPARMBLOCK block{};
    block.hwnd = window_;
    Reminder_OnFileClose(&block, nullptr);
    opened_ = false;
    alarm = nullptr;
    CloseBook();
    const std::string copy = testkit::TempDir() + "/copy.al4";
    std::filesystem::copy_file(path_, copy);
    ASSERT_TRUE(RsSetFileNameText(&vf_, nullptr, copy.c_str()));
    OpenBook();
    entries_ = Open("Entries");
    entry = RsFetchRecord(entries_, 0, RS_FETCH_FIRST);
    ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
    alarm = AlarmOf(entry);
    next = At(10, 2);
    ASSERT_TRUE(RsLockRecord(alarm) == 1 && RsSetField(alarm, RS_ALARM_OFF, &on, 1) &&
                RsSetField(alarm, RS_ALARM_TIME, &next, 1) && RsWriteRecord(alarm));
    RsReleaseRecord(alarm, 0);
    OpenAlarms();
    SetTime(10, 2);
    asked.clear();
    testkit::Respond("refuse", [&asked] {
        asked = testkit::ControlText(0xFFFF);
        testkit::PressButton(IDNO);
    });
    // (OK would run the program, and so ask again: Cancel dismisses.)
    testkit::Respond("the message instead", [] { testkit::PressButton(IDCANCEL); });
    Tick();
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(dir + "/args.txt"));
    EXPECT_EQ(Off(entry), 1u);
    RsReleaseRecord(entry, 0);
}

} // namespace
