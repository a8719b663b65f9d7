// The calendar of the section-types library on the running book: a new
// book's Calendar section (the book opens on today's page), pages of a day under the day's heading, the turn
// to a date and the month tabs, entries made through the entry dialog on
// the day of their page (kept when the book is opened again), and an
// entry's alarm ringing its lead before its time with the favourite tune.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/cutout.h"
#include "alm32b/entries.h"
#include "alm32b/general.h"
#include "alm32b/menus.h"
#include "alm32b/globals.h"
#include "alm32b/reminder.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/tests/address_util.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls/controls.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace {

constexpr uint32_t kEntryAlarm = 3, kEntryDate = 6, kEntryText = 8;
constexpr uint32_t kDatedSection = 0x2u, kWeekOption = 0x10000u;
constexpr UINT kCmdViewDay = 3050, kCmdViewWeek = 3051; // the View menu's section views
constexpr int kCtlDate = 100, kCtlStart = 101, kCtlText = 103, kCtlAlarm = 104, kCtlLead = 105;
constexpr int kCtlAlarmMessage = 303; // the ringing alarm's message

DATETIME Day(int year, int month, int day, int hour = 0, int minute = 0) {
    return DATETIME{static_cast<uint16_t>(year),
                    static_cast<uint8_t>(month),
                    static_cast<uint8_t>(day),
                    static_cast<uint8_t>(hour),
                    static_cast<uint8_t>(minute),
                    0,
                    0};
}

int32_t DaysInYear(int year) { return PlGetDaysInMonth(static_cast<uint32_t>(year), 2) == 29 ? 366 : 365; }

std::string Formatted(const DATETIME &d, uint32_t style, const char *picture = nullptr) {
    char text[128] = "";
    PlFormatDate(&d, text, picture, style, sizeof text);
    return text;
}

int32_t TurnToDate(HWND window, PSECTIONINST s, const DATETIME &date) {
    TURNTODATE request{s, date, 1, 0};
    int32_t r = PumpRaiseObjectEvent(window, BE_TURNTODATE, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    testkit::PumpUntilIdle();
    return r;
}

// The texts the window paints.
std::vector<std::string> Painted(HWND window) {
    testkit::DcJournal journal;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    return journal.Texts();
}

bool Has(const std::vector<std::string> &texts, const std::string &text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

struct MonthFinder {
    std::string label;
    POBJECTTREE tab;
};

BOOL CALLBACK FindMonth(HWND, POBJECTTREE node, void *user) {
    auto *f = static_cast<MonthFinder *>(user);
    PCUTOUTENTRY e = CutoutEntry(PumpObjectAttributes(node));
    if (!f->tab && e && e->label && f->label == e->label)
        f->tab = node;
    return TRUE;
}

POBJECTTREE Tab(HWND window, const std::string &label) {
    MonthFinder finder{label, nullptr};
    PumpEnumerateObjectsOfClass(window, PumpGetRootObject(window), BOOK_CLASS_CUTOUT, FindMonth, &finder);
    return finder.tab;
}

// The client area of the open page that shows the section, the right one
// first; 0 when neither does.
uint32_t ClientShowing(HWND window, PSECTIONINST s) {
    PBOOKINST inst = BookGetInstance(window);
    return inst->pRightSection == s ? BOOK_OBJ_RIGHTCLIENT : inst->pLeftSection == s ? BOOK_OBJ_LEFTCLIENT : 0;
}

std::vector<MEMREC *> EntriesOn(HWND window, uint32_t client) {
    std::vector<MEMREC *> records;
    for (POBJECTTREE c : Containers(window, client))
        records.push_back(reinterpret_cast<MEMREC *>(PumpObjectAttributes(c)->record));
    return records;
}

// Puts the pointer over the middle of a page's client area (a new entry
// goes on the day of the page under it).
void PointAt(HWND window, uint32_t client) {
    POBJECTTREE area = PumpGetObjectFromID(window, client);
    ASSERT_TRUE(area);
    RECT r = PumpObjectAttributes(area)->rect;
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &at);
    SetCursorPos(at.x, at.y);
}

// Makes an entry through the entry dialog: the date the dialog proposes
// into *proposed, then the start, the text and the alarm typed.
INT_PTR MakeEntry(HWND window, PSECTIONINST s, std::string *proposed, const std::string &start, const std::string &text,
                  int lead = -1, const std::string &date = std::string()) {
    testkit::Respond("type the appointment", [=] {
        *proposed = testkit::ControlText(kCtlDate);
        if (!date.empty())
            testkit::TypeInto(kCtlDate, date);
        testkit::TypeInto(kCtlStart, start);
        testkit::TypeInto(kCtlText, text);
        if (lead >= 0) {
            testkit::PressButton(kCtlAlarm);
            testkit::TypeInto(kCtlLead, std::to_string(lead));
        }
        testkit::PressButton(IDOK);
    });
    ENTRYREQUEST request{};
    request.section = s;
    INT_PTR r =
        PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
    testkit::PumpUntilIdle();
    return r;
}

template <class T> T Number(MEMREC *record, uint32_t field) {
    T value{};
    const void *bytes = record ? RsGetField(record, field) : nullptr;
    if (bytes && RsGetFieldSize(record, field) == static_cast<int32_t>(sizeof value))
        std::memcpy(&value, bytes, sizeof value);
    return value;
}

using BookCalendar = booktest::AddressTypesTest;

TEST_F(BookCalendar, ANewBookOpensOnTodaysPageUnchanged) {
    Run([](HWND window) {
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s);
        PBOOKINST inst = BookGetInstance(window);
        EXPECT_TRUE(inst->pRightSection == s || inst->pLeftSection == s);
        DATETIME now{};
        PlGetNow(&now);
        EXPECT_TRUE(Has(Painted(window), Formatted(now, PL_FORMAT_LONG_DATE)));
        // Opening on a page writes nothing: the book leaves without asking.
        EXPECT_FALSE(RsIsFileChanged(inst->hFile));
    });
}

TEST_F(BookCalendar, ANewBooksCalendarTurnsToDatesAndMonths) {
    Run([](HWND window) {
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s && s->mainTable && s->typeData);
        EXPECT_EQ(s->type->hidden, 0);
        EXPECT_TRUE(Number<uint32_t>(s->record, BOOK_SECTION_FIELD_HEURISTICS) & kDatedSection);
        DATETIME now{};
        PlGetNow(&now);
        // A day to a page over this year (made even).
        const int32_t days = DaysInYear(now.year);
        EXPECT_EQ(Book_GetNoOfPages(window, s, -1), days + (days & 1));

        // Today's turn (no section named) and a month tab's turn both reach
        // the day's page, which is headed by the day's long date.
        const DATETIME march = Day(now.year, 3, 1), june = Day(now.year, 6, 1);
        EXPECT_EQ(TurnToDate(window, nullptr, march), PUMP_HANDLED);
        ASSERT_NE(ClientShowing(window, s), 0u);
        EXPECT_TRUE(Has(Painted(window), Formatted(march, PL_FORMAT_LONG_DATE)));
        POBJECTTREE tab = Tab(window, Formatted(june, 0, "MMM"));
        ASSERT_TRUE(tab);
        ASSERT_NE(PumpPerformObjectEvent(window, PE_CLICK, 0, 0, tab, nullptr), PUMP_FAILED);
        testkit::PumpUntilIdle();
        std::vector<std::string> painted = Painted(window);
        EXPECT_TRUE(Has(painted, Formatted(june, PL_FORMAT_LONG_DATE)));
        EXPECT_FALSE(Has(painted, Formatted(march, PL_FORMAT_LONG_DATE)));
        tab = Tab(window, Formatted(june, 0, "MMM"));
        ASSERT_TRUE(tab);
        EXPECT_TRUE(PumpObjectAttributes(tab)->flags & CUTOUT_CURRENT);

        // A date of a later year widens the pages to its year's end.
        const DATETIME later = Day(now.year + 2, 12, 31);
        EXPECT_EQ(TurnToDate(window, s, later), PUMP_HANDLED);
        EXPECT_GT(Book_GetNoOfPages(window, s, -1), 3 * 365);
        EXPECT_TRUE(Has(Painted(window), Formatted(later, PL_FORMAT_LONG_DATE)));
        // No date is refused; another section's turn is not the calendar's.
        EXPECT_EQ(TurnToDate(window, s, Day(now.year, 2, 30)), PUMP_FAILED);
        PlClearError();
        EXPECT_EQ(TurnToDate(window, AddressSection(window), march), PUMP_CONTINUE);
    });
}

// The View menu's Week: a page shows a week from its Monday, headed by its
// first and last day, the day shown before still in view; Day goes back.
// The choice is the section's option, kept with the book.
TEST_F(BookCalendar, TheViewMenuPutsAWeekOrADayOnAPage) {
    Run([](HWND window) {
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s && s->record);
        // The first Wednesday of March: the pages beside it are in its week.
        DATETIME now{};
        PlGetNow(&now);
        DATETIME march = Day(now.year, 3, 1);
        ASSERT_TRUE(PlAddToDate(&march, 0, 0, (3 - PlGetWeekday(&march) + 7) % 7, 0, 0, 0, 0));
        ASSERT_EQ(TurnToDate(window, s, march), PUMP_HANDLED);
        // The section's views head the View menu.
        HMENU view = GetSubMenu(GetMenu(window), 2);
        ASSERT_TRUE(view);
        std::vector<std::string> items;
        for (UINT id : {kCmdViewDay, kCmdViewWeek}) {
            char text[64] = "";
            GetMenuStringA(view, id, text, sizeof text, MF_BYCOMMAND);
            items.push_back(text);
            EXPECT_FALSE(GetMenuState(view, id, MF_BYCOMMAND) & MF_GRAYED) << text;
        }
        EXPECT_NE(items[0].find("Day"), std::string::npos) << items[0];
        EXPECT_NE(items[1].find("Week"), std::string::npos) << items[1];

        SendMessageA(window, WM_COMMAND, kCmdViewWeek, 0);
        testkit::PumpUntilIdle();
        EXPECT_TRUE(Number<uint32_t>(s->record, BOOK_SECTION_FIELD_HEURISTICS) & kWeekOption);
        const int32_t pages = Book_GetNoOfPages(window, s, -1);
        EXPECT_GE(pages, 53);
        EXPECT_LE(pages, 54);
        // That week, from its Monday to its Sunday.
        DATETIME monday = march, sunday{};
        const int32_t back = (PlGetWeekday(&march) + 6) % 7;
        ASSERT_TRUE(PlAddToDate(&monday, 0, 0, -back, 0, 0, 0, 0));
        sunday = monday;
        ASSERT_TRUE(PlAddToDate(&sunday, 0, 0, 6, 0, 0, 0, 0));
        EXPECT_TRUE(Has(Painted(window),
                        Formatted(monday, PL_FORMAT_LONG_DATE) + " - " + Formatted(sunday, PL_FORMAT_LONG_DATE)));

        SendMessageA(window, WM_COMMAND, kCmdViewDay, 0);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(Number<uint32_t>(s->record, BOOK_SECTION_FIELD_HEURISTICS) & kWeekOption);
        const int32_t days = DaysInYear(now.year);
        EXPECT_EQ(Book_GetNoOfPages(window, s, -1), days + (days & 1));
        EXPECT_TRUE(Has(Painted(window), Formatted(monday, PL_FORMAT_LONG_DATE)));
    });
}

TEST_F(BookCalendar, AnEntryGoesOnItsDaysPageInTimeOrderAndStays) {
    std::vector<std::string> before, after;
    Run([&](HWND window) {
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s);
        // 1 March of next year (its alarm is still to come): its page is
        // the one of its number of days from 1 January of this year.
        DATETIME now{};
        PlGetNow(&now);
        const int year = now.year + 1;
        const DATETIME march = Day(year, 3, 1);
        ASSERT_EQ(TurnToDate(window, s, march), PUMP_HANDLED);
        auto leap = [](int y) { return PlGetDaysInMonth(static_cast<uint32_t>(y), 2) == 29 ? 1 : 0; };
        const int32_t page = 365 + leap(now.year) + 31 + 28 + leap(year);
        PBOOKINST inst = BookGetInstance(window);
        const uint32_t client = page % 2 == 0 ? BOOK_OBJ_RIGHTCLIENT : BOOK_OBJ_LEFTCLIENT;
        ASSERT_EQ(client == BOOK_OBJ_RIGHTCLIENT ? inst->nRightPage : inst->nLeftPage, page);
        // The entry goes on the day of the page the pointer is over.
        PointAt(window, client);
        std::string proposed;
        ASSERT_EQ(MakeEntry(window, s, &proposed, "14:00", "Lunch with Ada"), PUMP_CONTINUE);
        EXPECT_EQ(proposed, Formatted(march, PL_FORMAT_SHORT_DATE));
        PointAt(window, client); // the dialog's buttons took the pointer
        ASSERT_EQ(MakeEntry(window, s, &proposed, "9:15", "Dentist", 5), PUMP_CONTINUE);
        EXPECT_EQ(proposed, Formatted(march, PL_FORMAT_SHORT_DATE));
        // Another day's entry is not on this page.
        ASSERT_EQ(
            MakeEntry(window, s, &proposed, "9:00", "Elsewhere", -1, Formatted(Day(year, 3, 3), PL_FORMAT_SHORT_DATE)),
            PUMP_CONTINUE);
        ASSERT_EQ(TurnToDate(window, s, march), PUMP_HANDLED);
        std::vector<MEMREC *> shown = EntriesOn(window, client);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(Text(shown[0], kEntryText), "Dentist");
        EXPECT_EQ(Text(shown[1], kEntryText), "Lunch with Ada");
        const DATETIME when = Number<DATETIME>(shown[0], kEntryDate);
        EXPECT_EQ(PlCompareDates(&when, &march), 1);
        EXPECT_EQ(when.hour, 9);
        EXPECT_EQ(when.minute, 15);
        // The alarm the dialog asked for: on, five minutes ahead, the text
        // as its message; the entry shows its indicator, the other none.
        EXPECT_EQ(Number<uint32_t>(shown[0], kEntryAlarm), 1u);
        EXPECT_EQ(Number<uint32_t>(shown[1], kEntryAlarm), 0u);
        MEMREC *alarm = nullptr;
        ASSERT_EQ(Reminder_ReadAssociatedRecord(window, shown[0], &alarm, FALSE), 1);
        ASSERT_TRUE(alarm);
        EXPECT_EQ(Number<uint16_t>(alarm, RS_ALARM_LEAD), 5u);
        EXPECT_EQ(Number<uint32_t>(alarm, RS_ALARM_OFF), 0u);
        EXPECT_EQ(Text(alarm, RS_ALARM_MESSAGE), "Dentist");
        const DATETIME rings = Number<DATETIME>(alarm, RS_ALARM_TIME);
        EXPECT_EQ(PlCompareDates(&rings, &when), 0);
        RsReleaseRecord(alarm, 0);
        EXPECT_TRUE(PumpGetChildObjectFromID(window, Containers(window, client)[0], 3));
        EXPECT_FALSE(PumpGetChildObjectFromID(window, Containers(window, client)[1], 3));
        std::vector<std::string> painted = Painted(window);
        for (const char *want : {"09:15", "Dentist", "14:00", "Lunch with Ada"})
            EXPECT_TRUE(Has(painted, want)) << want;
        EXPECT_FALSE(Has(painted, "Elsewhere"));
        for (MEMREC *r : shown)
            before.push_back(Text(r, kEntryText));

        testkit::Respond("save as DIARY", [] { testkit::ChooseFile(testkit::TempDir() + "/DIARY.AL4"); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        testkit::Respond("open DIARY", [] { testkit::ChooseFile(testkit::TempDir() + "/DIARY.AL4"); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILEOPEN, 0);
        s = CalendarSection(window);
        ASSERT_TRUE(s);
        ASSERT_EQ(TurnToDate(window, s, march), PUMP_HANDLED);
        for (MEMREC *r : EntriesOn(window, client))
            after.push_back(Text(r, kEntryText));
    });
    EXPECT_EQ(before, (std::vector<std::string>{"Dentist", "Lunch with Ada"}));
    EXPECT_EQ(after, before);
}

// An entry stored through the dialog on either page of a spread (2 and 5
// January of next year: one page odd, on the left, one even, on the right,
// on two spreads) shows on that page, the spread stays where it was, and
// one paint leaves nothing to paint again.
TEST_F(BookCalendar, AnEntryShowsOnTheLeftOrRightPageItWasMadeOn) {
    Run([](HWND window) {
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s);
        DATETIME now{};
        PlGetNow(&now);
        const int32_t thisYear = DaysInYear(now.year);
        PBOOKINST inst = BookGetInstance(window);
        for (int day : {2, 5}) {
            SCOPED_TRACE(day);
            const DATETIME date = Day(now.year + 1, 1, day);
            ASSERT_EQ(TurnToDate(window, s, date), PUMP_HANDLED);
            const int32_t page = thisYear + day - 1;
            const bool left = page % 2 == 1;
            const uint32_t client = left ? BOOK_OBJ_LEFTCLIENT : BOOK_OBJ_RIGHTCLIENT;
            ASSERT_EQ(left ? inst->nLeftPage : inst->nRightPage, page);
            const int32_t leftPage = inst->nLeftPage, rightPage = inst->nRightPage;
            PointAt(window, client);
            std::string proposed;
            const std::string text = left ? "Left page visit" : "Right page visit";
            ASSERT_EQ(MakeEntry(window, s, &proposed, "11:00", text), PUMP_CONTINUE);
            EXPECT_EQ(proposed, Formatted(date, PL_FORMAT_SHORT_DATE));
            EXPECT_EQ(inst->nLeftPage, leftPage);
            EXPECT_EQ(inst->nRightPage, rightPage);
            std::vector<MEMREC *> shown = EntriesOn(window, client);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(Text(shown[0], kEntryText), text);
            EXPECT_TRUE(EntriesOn(window, left ? BOOK_OBJ_RIGHTCLIENT : BOOK_OBJ_LEFTCLIENT).empty());
            EXPECT_TRUE(Has(Painted(window), text));
            RECT pending{};
            EXPECT_FALSE(GetUpdateRect(window, &pending, FALSE))
                << pending.left << "," << pending.top << " " << pending.right << "," << pending.bottom;
        }
    });
}

// Makes "Team meeting" on Monday 1 April 2024 at 10:00 through the entry
// dialog and answers its record as its page shows it (null on a failure).
MEMREC *TeamMeeting(HWND window, PSECTIONINST s) {
    const DATETIME start = Day(2024, 4, 1, 10, 0);
    std::string proposed;
    if (TurnToDate(window, s, start) != PUMP_HANDLED ||
        MakeEntry(window, s, &proposed, "10:00", "Team meeting", -1, Formatted(start, PL_FORMAT_SHORT_DATE)) !=
            PUMP_CONTINUE ||
        TurnToDate(window, s, start) != PUMP_HANDLED)
        return nullptr;
    MEMREC *entry = nullptr;
    for (uint32_t client : {BOOK_OBJ_LEFTCLIENT, BOOK_OBJ_RIGHTCLIENT})
        for (MEMREC *r : EntriesOn(window, client))
            if (Text(r, kEntryText) == "Team meeting")
                entry = r;
    return entry;
}

// Makes the entry repeat weekly on Mondays from start, without an end.
void RepeatWeekly(HWND window, MEMREC *entry, const DATETIME &start) {
    PBOOKINST inst = BookGetInstance(window);
    ASSERT_TRUE(inst->tables.repeats);
    MEMREC *repeat = RsNewRecord(RsGetRepeatTable(inst->tables.repeats));
    ASSERT_TRUE(repeat);
    const uint16_t weekly = 1, every = 0, monday = 1, untilEnd = 0;
    ASSERT_TRUE(RsSetField(repeat, 2, &weekly, 1) && RsSetField(repeat, 3, &every, 1) &&
                RsSetField(repeat, 4, &monday, sizeof monday) && RsSetField(repeat, 5, &start, 1) &&
                RsSetField(repeat, 7, &untilEnd, 1))
        << PlGetPendingError();
    ASSERT_TRUE(RsWriteRecord(repeat)) << PlGetPendingError();
    ASSERT_TRUE(RsLinkRecords(entry, repeat, RS_LINK_REPEAT, 0));
    RsReleaseRecord(repeat, 0);
}

// A repeating entry shows on the day of each of its instances: weekly on
// Mondays from Monday 1 April 2024, over six calendar weeks.
TEST_F(BookCalendar, ARepeatingEntryShowsOnEachInstancesDay) {
    std::vector<std::string> shownOn;
    Run([&](HWND window) {
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s);
        MEMREC *entry = TeamMeeting(window, s);
        ASSERT_TRUE(entry);
        RepeatWeekly(window, entry, Day(2024, 4, 1, 10, 0));
        // Sunday 31 March to Saturday 11 May: page 90 onwards of the book,
        // whose first year is 2024 (a day to a page, even pages right).
        DATETIME day = Day(2024, 3, 31);
        for (int32_t page = 90; page < 90 + 42; ++page) {
            ASSERT_EQ(TurnToDate(window, s, day), PUMP_HANDLED);
            const uint32_t client = page % 2 == 0 ? BOOK_OBJ_RIGHTCLIENT : BOOK_OBJ_LEFTCLIENT;
            for (MEMREC *r : EntriesOn(window, client))
                if (Text(r, kEntryText) == "Team meeting")
                    shownOn.push_back(Formatted(day, 0, "yyyy-MM-dd"));
            ASSERT_TRUE(PlAddToDate(&day, 0, 0, 1, 0, 0, 0, 0));
        }
    });
    EXPECT_EQ(shownOn, (std::vector<std::string>{"2024-04-01", "2024-04-08", "2024-04-15", "2024-04-22", "2024-04-29",
                                                 "2024-05-06"}));
}

// Copying a repeating entry to the clipboard asks which occurrences go
// (the copy form of the question); cancelled, nothing is copied.
TEST_F(BookCalendar, CopyingARepeatingEntryAsksFirst) {
    std::string caption;
    std::vector<int> formats;
    Run([&](HWND window) {
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s);
        MEMREC *entry = TeamMeeting(window, s);
        ASSERT_TRUE(entry);
        RepeatWeekly(window, entry, Day(2024, 4, 1, 10, 0));
        ASSERT_TRUE(Book_FocusRecord(window, entry));
        for (int answer : {IDCANCEL, REPEAT_ANSWER_ALL}) {
            ASSERT_TRUE(OpenClipboard(window) && EmptyClipboard() && CloseClipboard());
            testkit::Respond("which occurrences", [&, answer] {
                char text[128] = "";
                GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
                caption = text;
                if (answer != IDCANCEL)
                    testkit::PressButton(answer);
                testkit::PressButton(answer == IDCANCEL ? IDCANCEL : IDOK);
            });
            SendMessageA(window, WM_COMMAND, 2003, 0); // Edit > Copy
            testkit::PumpUntilIdle();
            EXPECT_EQ(testkit::PendingResponses(), 0u);
            formats.push_back(CountClipboardFormats());
        }
        // The clipboard is the process's: the next test starts without entries on it.
        EXPECT_TRUE(OpenClipboard(window) && EmptyClipboard() && CloseClipboard());
        testkit::PumpUntilIdle();
    });
    EXPECT_EQ(caption.rfind("Copy the repeating entry:", 0), 0u) << caption;
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0], 0);
    EXPECT_GT(formats[1], 0);
}

// The entry's own menu item Repeat: weekly for four weeks from a Monday
// shows the entry on four Mondays. A change made on the third Monday's page
// asks which occurrences it takes; "this one" moves that day alone. A
// delete on the fourth asks the same, and "this one" takes that day only.
TEST_F(BookCalendar, TheRepeatItemMakesASeriesAndAChangeOfOneDayStaysAlone) {
    std::vector<std::string> shownOn, times, afterDelete;
    std::string caption, dateShown, deleteCaption;
    bool itemGreyed = true;
    Run([&](HWND window) {
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s);
        MEMREC *entry = TeamMeeting(window, s);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(Book_FocusRecord(window, entry));

        // The item of the entry's menu, chosen while the menu lives.
        HMENU menu = CreatePopupMenu();
        RIGHTMOUSEMENU d{menu, BOOK_RIGHTMOUSE_FIRSTID, BE_ENDRIGHTMOUSEMENU};
        ASSERT_TRUE(Book_AppendStandardRightMouseRecordMenu(window, &d));
        UINT item = 0;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[64] = "";
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            if (std::string(text) == "&Repeat...") {
                item = GetMenuItemID(menu, i);
                itemGreyed = (GetMenuState(menu, item, MF_BYCOMMAND) & MF_GRAYED) != 0;
            }
        }
        ASSERT_NE(item, 0u);
        testkit::Respond("four weeks", [] {
            testkit::TypeInto(113, "4");
            testkit::PumpUntilIdle();
            testkit::ChooseItem(114, "weeks");
            testkit::PumpUntilIdle();
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, item, 0);
        testkit::PumpUntilIdle();
        PumpRaiseObjectEvent(window, BE_ENDRIGHTMOUSEMENU, 0, 0, nullptr, nullptr);
        DestroyMenu(menu);
        EXPECT_EQ(testkit::PendingResponses(), 0u);

        // Sunday 31 March to Saturday 11 May: page 90 onwards (a day to a
        // page from 1 January 2024, even pages right).
        // The page of a day (a day to a page from 1 January 2024, even
        // pages right).
        const DATETIME newYear = Day(2024, 1, 1);
        auto sideOf = [&](const DATETIME &day) {
            int32_t page = 0;
            for (DATETIME d = newYear; PlCompareDays(&d, &day) < 0; ++page)
                PlAddToDate(&d, 0, 0, 1, 0, 0, 0, 0);
            return page % 2 == 0 ? BOOK_OBJ_RIGHTCLIENT : BOOK_OBJ_LEFTCLIENT;
        };
        auto on = [&](const DATETIME &day, std::vector<std::string> *out) {
            ASSERT_EQ(TurnToDate(window, s, day), PUMP_HANDLED);
            for (MEMREC *r : EntriesOn(window, sideOf(day)))
                if (Text(r, kEntryText) == "Team meeting")
                    out->push_back(Formatted(day, 0, "MM-dd") + " " +
                                   Formatted(Number<DATETIME>(r, kEntryDate), 0, "HH:mm"));
        };
        DATETIME day = Day(2024, 3, 31);
        for (int i = 0; i < 42; ++i) {
            on(day, &shownOn);
            ASSERT_TRUE(PlAddToDate(&day, 0, 0, 1, 0, 0, 0, 0));
        }

        // The edit on 15 April's page: at 11:00, this occurrence only.
        const DATETIME third = Day(2024, 4, 15);
        ASSERT_EQ(TurnToDate(window, s, third), PUMP_HANDLED);
        const uint32_t client = sideOf(third);
        std::vector<MEMREC *> shown = EntriesOn(window, client);
        ASSERT_EQ(shown.size(), 1u);
        PointAt(window, client);
        testkit::Respond("at eleven", [&] {
            dateShown = testkit::ControlText(kCtlDate);
            testkit::TypeInto(kCtlStart, "11:00");
            testkit::PressButton(IDOK);
        });
        testkit::Respond("this one", [&] {
            char text[128] = "";
            GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
            caption = text;
            testkit::PressButton(REPEAT_ANSWER_THIS);
            testkit::PressButton(IDOK);
        });
        ASSERT_TRUE(RsAddRecordRef(shown[0]));
        ASSERT_TRUE(Book_LockRecord2(window, shown[0], nullptr));
        ENTRYREQUEST edit{};
        edit.section = s;
        edit.record = shown[0];
        PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&edit), nullptr, nullptr);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        for (int d : {8, 15, 22})
            on(Day(2024, 4, d), &times);

        // Deleted on 22 April's page, this occurrence only: the series
        // keeps its other days.
        const DATETIME fourth = Day(2024, 4, 22);
        ASSERT_EQ(TurnToDate(window, s, fourth), PUMP_HANDLED);
        shown = EntriesOn(window, sideOf(fourth));
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_TRUE(Book_FocusRecord(window, shown[0]));
        PointAt(window, sideOf(fourth));
        testkit::Respond("delete this one", [&] {
            char text[128] = "";
            GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
            deleteCaption = text;
            testkit::PressButton(REPEAT_ANSWER_THIS);
            testkit::PressButton(IDOK);
        });
        EXPECT_NE(PumpRaiseObjectEvent(window, BE_DELETESELECTION, 0, 0, nullptr, nullptr), PUMP_FAILED);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        for (int d : {1, 8, 15, 22})
            on(Day(2024, 4, d), &afterDelete);
    });
    EXPECT_EQ(deleteCaption,
              "Delete " + Formatted(Day(2024, 4, 1, 10, 0), PL_FORMAT_SHORT_DATE_TIME) + " Team meeting");
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"04-01 10:00", "04-08 10:00", "04-15 11:00"}));
    EXPECT_FALSE(itemGreyed);
    EXPECT_EQ(shownOn, (std::vector<std::string>{"04-01 10:00", "04-08 10:00", "04-15 10:00", "04-22 10:00"}));
    EXPECT_EQ(dateShown, Formatted(Day(2024, 4, 15), PL_FORMAT_SHORT_DATE));
    EXPECT_EQ(caption, "Change Team meeting");
    EXPECT_EQ(times, (std::vector<std::string>{"04-08 10:00", "04-15 11:00", "04-22 10:00"}));
}

// The entry dialog edits an entry: it shows what the entry holds; a new
// start moves the entry and its alarm, and the alarm switched off leaves
// the entry without its indicator. The description names date, time and
// text.
TEST_F(BookCalendar, EditingAnEntryMovesItAndSwitchesItsAlarm) {
    Run([](HWND window) {
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s);
        DATETIME now{};
        PlGetNow(&now);
        const DATETIME day = Day(now.year + 1, 6, 1);
        ASSERT_EQ(TurnToDate(window, s, day), PUMP_HANDLED);
        std::string proposed;
        const std::string date = Formatted(day, PL_FORMAT_SHORT_DATE);
        ASSERT_EQ(MakeEntry(window, s, &proposed, "9:15", "Dentist", 5, date), PUMP_CONTINUE);
        ASSERT_EQ(MakeEntry(window, s, &proposed, "14:00", "Lunch", -1, date), PUMP_CONTINUE);
        const uint32_t client = ClientShowing(window, s);
        std::vector<MEMREC *> shown = EntriesOn(window, client);
        ASSERT_EQ(shown.size(), 2u);
        MEMREC *dentist = shown[0];
        ASSERT_EQ(Text(dentist, kEntryText), "Dentist");
        char line[96] = "";
        DESCRIBEREQUEST describe{s, dentist, line, sizeof line, DESCRIBE_OBJECT, nullptr, 0, 0};
        EXPECT_EQ(PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&describe), nullptr,
                                       nullptr),
                  PUMP_HANDLED);
        EXPECT_EQ(std::string(line), Formatted(Day(now.year + 1, 6, 1, 9, 15), PL_FORMAT_SHORT_DATE_TIME) + " Dentist");

        // The edit, as a double click asks for it: the entry locked, with
        // a reference the dialog gives back.
        std::string start, text;
        bool alarmOn = false;
        testkit::Respond("edit the appointment", [&] {
            start = testkit::ControlText(kCtlStart);
            text = testkit::ControlText(kCtlText);
            alarmOn = IsDlgButtonChecked(testkit::ActiveDialog(), kCtlAlarm) == BST_CHECKED;
            testkit::TypeInto(kCtlStart, "16:00");
            testkit::PressButton(kCtlAlarm);
            testkit::PressButton(IDOK);
        });
        ASSERT_TRUE(RsAddRecordRef(dentist));
        ASSERT_TRUE(Book_LockRecord2(window, dentist, nullptr));
        ENTRYREQUEST edit{};
        edit.section = s;
        edit.record = dentist;
        EXPECT_EQ(
            PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&edit), nullptr, nullptr),
            PUMP_CONTINUE);
        testkit::PumpUntilIdle();
        EXPECT_EQ(start, "09:15");
        EXPECT_EQ(text, "Dentist");
        EXPECT_TRUE(alarmOn);
        shown = EntriesOn(window, ClientShowing(window, s));
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(Text(shown[0], kEntryText), "Lunch");
        ASSERT_EQ(Text(shown[1], kEntryText), "Dentist");
        EXPECT_EQ(Number<DATETIME>(shown[1], kEntryDate).hour, 16);
        EXPECT_EQ(Number<uint32_t>(shown[1], kEntryAlarm), 0u);
        MEMREC *alarm = nullptr;
        ASSERT_EQ(Reminder_ReadAssociatedRecord(window, shown[1], &alarm, FALSE), 1);
        ASSERT_TRUE(alarm);
        EXPECT_EQ(Number<uint32_t>(alarm, RS_ALARM_OFF), 1u);
        RsReleaseRecord(alarm, 0);
    });
}

using BookCalendarAlarm = SoundLogTest;

// The virtual clock starts on 5 January 2026 (local time UTC).
TEST_F(BookCalendarAlarm, AnEntrysAlarmRingsItsLeadBeforeWithTheFavouriteTune) {
    testkit::VirtualClock clock;
    clock.SetAutoStep(0);
    const std::string waves = testkit::TempDir();
    WriteTestWave(waves + "/ding.wav", 200);
    Run([&](HWND window) {
        PlWriteSetting(g.registryKeys[BOOK_KEY_MULTIMEDIA], "Data Path", waves.c_str(), "ZORVA.INI", PL_STORE_USER);
        PBOOKINST inst = BookGetInstance(window);
        std::snprintf(inst->user.alarmTune, sizeof inst->user.alarmTune, "%s", "ding.wav");
        PSECTIONINST s = CalendarSection(window);
        ASSERT_TRUE(s);
        const DATETIME day = Day(2026, 1, 5);
        ASSERT_EQ(TurnToDate(window, s, day), PUMP_HANDLED);
        std::string proposed;
        ASSERT_EQ(MakeEntry(window, s, &proposed, "10:30", "Dentist", 5, Formatted(day, PL_FORMAT_SHORT_DATE)),
                  PUMP_CONTINUE);
        auto minute = [&](int hour, int minute) {
            DATETIME now{};
            PlGetNow(&now);
            const int64_t want = (hour * 60 + minute) * 60, have = (now.hour * 60 + now.minute) * 60 + now.second;
            ASSERT_GE(want, have);
            clock.Advance(static_cast<uint64_t>(want - have) * 1000);
            SendMessageA(window, WM_TIMER, BOOK_TIMER_MINUTE, 0);
        };
        std::filesystem::remove(log_); // the turns' sounds
        minute(10, 24);
        EXPECT_EQ(ReadWholeFile(log_), "");
        std::string shown;
        testkit::Respond("the alarm message", [&shown] {
            shown = testkit::ControlText(kCtlAlarmMessage);
            testkit::PressButton(IDOK);
        });
        minute(10, 25);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(shown.rfind("Dentist", 0), 0u) << shown;
        // The wave plays on the device and, at its end, the notice closes it.
        clock.Advance(1000);
        testkit::PumpUntilIdle();
        const std::string logged = ReadWholeFile(log_);
        const size_t open = logged.find("ding.wav\" alias wav1 wait\t0\n"), play = logged.find("play wav1 notify\t0\n"),
                     close = logged.find("close wav1\t0\n");
        EXPECT_NE(open, std::string::npos) << logged;
        EXPECT_NE(play, std::string::npos) << logged;
        EXPECT_NE(close, std::string::npos) << logged;
        EXPECT_TRUE(open < play && play < close) << logged;
    });
}

} // namespace
