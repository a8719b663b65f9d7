// The anniversaries and the to-do list on the running book: a new book's
// sections of both types, entries made through the dialog with the keys
// their type writes, and their show-through into the calendar.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "alm32b/cutout.h"
#include "book/tests/address_util.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/paint.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace {

constexpr uint32_t kDate = 6, kDue = 7, kText = 8, kPattern = 15, kYearly = 16, kSign = 17, kState = 17;
constexpr int kCtlFirst = 100, kCtlSecond = 101, kCtlThird = 102;

PSECTIONINST SectionOfType(HWND window, uint32_t type) {
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
        if (s->dwSectionType == type && !s->fDivider)
            return s;
    return nullptr;
}

// A new book's calendar, anniversaries, to-do list and address book.
struct BookSections {
    PSECTIONINST calendar, anniversaries, todo, address;
};
BookSections NewBookSections(HWND window) {
    return {SectionOfType(window, DBID_DIARY), SectionOfType(window, DBID_ANNIVERSARIES),
            SectionOfType(window, DBID_TODO), SectionOfType(window, DBID_ADDRESSBOOK)};
}

std::string ShortDate(const DATETIME &d) {
    char text[64] = "";
    PlFormatDate(&d, text, nullptr, PL_FORMAT_SHORT_DATE, sizeof text);
    return text;
}

template <typename T> T Number(MEMREC *record, uint32_t field) {
    T n{};
    const void *value = RsGetField(record, field);
    if (value && RsGetFieldSize(record, field) == static_cast<int32_t>(sizeof n))
        std::memcpy(&n, value, sizeof n);
    return n;
}

// The section's only entry, or null.
MEMREC *OnlyEntry(PSECTIONINST s) {
    if (RsCountRecords(s->mainTable) != 1)
        return nullptr;
    MEMREC *r = RsFetchRecord(s->mainTable, 0, 0);
    return r && r != RS_FAILED_RECORD ? r : nullptr;
}

INT_PTR NewEntry(HWND window, PSECTIONINST s, const std::vector<std::pair<int, std::string>> &typed) {
    testkit::Respond("type the entry", [typed] {
        for (const auto &t : typed)
            testkit::TypeInto(t.first, t.second);
        testkit::PressButton(IDOK);
    });
    ENTRYREQUEST request{};
    request.section = s;
    return PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr);
}

DATETIME Today(int days) {
    DATETIME d{};
    PlGetNow(&d);
    d.hour = d.minute = d.second = d.hundredths = 0;
    PlAddToDate(&d, 0, 0, days, 0, 0, 0, 0);
    return d;
}

constexpr COLORREF kSecondColour = 0x00800000;

// The texts the window paints on the calendar's page of the day, each with
// its colour.
std::vector<std::pair<std::string, COLORREF>> PaintedOn(HWND window, PSECTIONINST calendar, const DATETIME &day) {
    TURNTODATE request{calendar, day, 1, 0};
    EXPECT_EQ(PumpRaiseObjectEvent(window, BE_TURNTODATE, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr),
              PUMP_HANDLED);
    testkit::PumpUntilIdle();
    testkit::DcJournal journal;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    std::vector<std::pair<std::string, COLORREF>> texts;
    for (const KstJournalEntry &e : journal.Entries())
        if (!e.text.empty())
            texts.emplace_back(e.text, e.color);
    return texts;
}

// The colour the text was painted in; -1 when it was not painted.
int64_t ColourOf(const std::vector<std::pair<std::string, COLORREF>> &texts, const std::string &text) {
    for (const auto &t : texts)
        if (t.first == text)
            return t.second;
    return -1;
}

// How often the text was painted.
size_t CountOf(const std::vector<std::pair<std::string, COLORREF>> &texts, const std::string &text) {
    size_t n = 0;
    for (const auto &t : texts)
        n += t.first == text ? 1 : 0;
    return n;
}

// Writes an entry of the section (its date field 6 or 7 and its text) and
// stores it through the section.
void StoreEntry(HWND window, PSECTIONINST s, const std::vector<std::pair<uint32_t, DATETIME>> &dates,
                const std::string &text) {
    MEMREC *entry = RsNewRecord(s->mainTable);
    ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
    for (const auto &d : dates) {
        ASSERT_TRUE(RsSetField(entry, d.first, &d.second, 1));
    }
    ASSERT_TRUE(RsSetField(entry, kText, text.c_str(), -1));
    RECORDADDREQUEST add{};
    add.record = entry;
    EXPECT_EQ(PumpRaiseObjectEvent(window, BE_RECORDADD, 0, reinterpret_cast<LPARAM>(&add), nullptr, nullptr),
              PUMP_HANDLED);
    RsReleaseRecord(entry, 0);
}

using BookYearly = booktest::AddressTypesTest;

TEST_F(BookYearly, ANewBookShowsItsAnniversariesAndToDosInItsCalendar) {
    Run([](HWND window) {
        const auto [calendar, anniversaries, todo, address] = NewBookSections(window);
        ASSERT_TRUE(calendar && anniversaries && todo && address);
        EXPECT_TRUE(anniversaries->mainTable && todo->mainTable);
        EXPECT_EQ(anniversaries->type->hidden, 0);
        EXPECT_EQ(todo->type->hidden, 0);
        EXPECT_EQ(ShowThru_IsSectionShownInto(window, calendar), 1);
        ASSERT_EQ(
            NewEntry(window, anniversaries, {{kCtlFirst, ShortDate({1990, 5, 5, 0, 0, 0, 0})}, {kCtlSecond, "Ada"}}),
            PUMP_CONTINUE);
        MEMREC *entry = OnlyEntry(anniversaries);
        ASSERT_TRUE(entry);
        EXPECT_EQ(Text(entry, kText), "Ada");
        EXPECT_EQ(ShowThru_DoesRecordShowThruIntoSection(window, entry, calendar), 1);
        EXPECT_EQ(ShowThru_DoesRecordShowThruIntoSection(window, entry, address), 0);
        RsReleaseRecord(entry, 0);
        ASSERT_EQ(NewEntry(window, todo,
                           {{kCtlFirst, ShortDate(Today(0))}, {kCtlSecond, ShortDate(Today(2))}, {kCtlThird, "Taxes"}}),
                  PUMP_CONTINUE);
        // The anniversary shows on 5 May of this year, the item on its due
        // day, and not a fortnight later (a spread holds two days).
        DATETIME may5 = Today(0);
        may5.month = 5;
        may5.day = 5;
        may5.hour = 12;
        StoreCalendarEntry(window, calendar, may5, "Lunch");
        may5.hour = 0;
        auto onMay5 = PaintedOn(window, calendar, may5);
        EXPECT_EQ(ColourOf(onMay5, "Ada"), kSecondColour);
        EXPECT_NE(ColourOf(onMay5, "Lunch"), -1);
        EXPECT_NE(ColourOf(onMay5, "Lunch"), kSecondColour);
        DATETIME may20 = may5;
        may20.day = 20;
        EXPECT_EQ(ColourOf(PaintedOn(window, calendar, may20), "Ada"), -1);
        EXPECT_EQ(ColourOf(PaintedOn(window, calendar, Today(2)), "Taxes"), kSecondColour);
        EXPECT_EQ(ColourOf(PaintedOn(window, calendar, Today(20)), "Taxes"), -1);
    });
}

// The calendar's sources in the show-through dialog: the anniversaries and
// the to-do list, in book order, both chosen in a new book; the address book
// is no target; the further settings stay off. A source taken off no longer
// shows through, the other still does.
TEST_F(BookYearly, TheShowThroughDialogListsTheCalendarsSources) {
    Run([](HWND window) {
        const BookSections book = NewBookSections(window);
        ASSERT_TRUE(book.calendar && book.anniversaries && book.todo && book.address);
        StoreEntry(window, book.anniversaries, {{kDate, DATETIME{1990, 5, 5, 0, 0, 0, 0}}}, "Ada");
        StoreEntry(window, book.todo, {{kDate, Today(0)}, {kDue, Today(2)}}, "Taxes");
        auto choose = [window](HWND dialog, PSECTIONINST target) {
            return ChooseShowThroughTarget(window, dialog, target);
        };
        ShowThroughListed forAddress, forCalendar, afterOk;
        testkit::Respond("take the to-do list off", [&] {
            HWND dialog = testkit::ActiveDialog();
            forAddress = choose(dialog, book.address);
            forCalendar = choose(dialog, book.calendar);
            SendDlgItemMessageA(dialog, 102, LB_SETSEL, FALSE, 1);
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, 5002, 0);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_FALSE(forAddress.offered);
        EXPECT_TRUE(forCalendar.offered);
        const std::vector<std::pair<uint32_t, bool>> both = {{DBID_ANNIVERSARIES, true}, {DBID_TODO, true}};
        EXPECT_EQ(forCalendar.sources, both);
        EXPECT_FALSE(forCalendar.settings);
        testkit::Respond("look again", [&] {
            afterOk = choose(testkit::ActiveDialog(), book.calendar);
            testkit::PressButton(IDCANCEL);
        });
        SendMessageA(window, WM_COMMAND, 5002, 0);
        const std::vector<std::pair<uint32_t, bool>> one = {{DBID_ANNIVERSARIES, true}, {DBID_TODO, false}};
        EXPECT_EQ(afterOk.sources, one);
        testkit::PumpUntilIdle();
        EXPECT_EQ(ColourOf(PaintedOn(window, book.calendar, Today(2)), "Taxes"), -1);
        DATETIME may5 = Today(0);
        may5.month = 5;
        may5.day = 5;
        EXPECT_EQ(ColourOf(PaintedOn(window, book.calendar, may5), "Ada"), kSecondColour);
        // With no source left, nothing shows through.
        testkit::Respond("take the anniversaries off", [&] {
            HWND dialog = testkit::ActiveDialog();
            choose(dialog, book.calendar);
            SendDlgItemMessageA(dialog, 102, LB_SETSEL, FALSE, 0);
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, 5002, 0);
        EXPECT_EQ(ShowThru_IsSectionShownInto(window, book.calendar), 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(ColourOf(PaintedOn(window, book.calendar, may5), "Ada"), -1);
    });
}

// A book holding a phone-call section (a hidden type: no new book has
// one): a call made through its dialog gets its end and past flag, the
// show-through dialog offers the section among the calendar's sources, and
// once chosen the call shows on the calendar's page of its day in the
// second colour, not a fortnight later.
TEST_F(BookYearly, APhoneCallShowsThroughOnItsDay) {
    Run([](HWND window) {
        PSECTIONINST calendar = SectionOfType(window, DBID_DIARY);
        ASSERT_TRUE(calendar);
        EXPECT_FALSE(SectionOfType(window, DBID_PHONECALLS));
        ASSERT_TRUE(AddNamedSection_NoRebuild(window, "Calls", DBID_PHONECALLS, 101));
        PSECTIONINST calls = SectionOfType(window, DBID_PHONECALLS);
        ASSERT_TRUE(calls && calls->mainTable);
        EXPECT_EQ(calls->type->hidden, 1);
        const DATETIME call{2024, 3, 4, 0, 0, 0, 0};
        ASSERT_EQ(NewEntry(window, calls, {{kCtlFirst, ShortDate(call)}, {kCtlSecond, "Called Bob"}}), PUMP_CONTINUE);
        MEMREC *entry = OnlyEntry(calls);
        ASSERT_TRUE(entry);
        ASSERT_EQ(RsGetFieldSize(entry, kDue), static_cast<int32_t>(sizeof(DATETIME)));
        EXPECT_EQ(std::memcmp(RsGetField(entry, kDue), &call, sizeof call), 0);
        EXPECT_EQ(Number<uint32_t>(entry, 21), 1u); // in the past
        EXPECT_EQ(ShowThru_DoesRecordShowThruIntoSection(window, entry, calendar), 0);
        RsReleaseRecord(entry, 0);
        const ShowThroughListed listed = SetShowThroughSources(window, calendar, true);
        const std::vector<std::pair<uint32_t, bool>> offered = {
            {DBID_ANNIVERSARIES, true}, {DBID_TODO, true}, {DBID_PHONECALLS, false}};
        EXPECT_EQ(listed.sources, offered);
        testkit::PumpUntilIdle();
        EXPECT_EQ(ColourOf(PaintedOn(window, calendar, DATETIME{2024, 3, 4, 0, 0, 0, 0}), "Called Bob"), kSecondColour);
        EXPECT_EQ(ColourOf(PaintedOn(window, calendar, DATETIME{2024, 3, 20, 0, 0, 0, 0}), "Called Bob"), -1);
    });
}

std::vector<PSECTIONINST> g_noSources;

int32_t CALLBACK SpyNoSources(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    g_noSources.push_back(reinterpret_cast<PSHOWTHRUREQUEST>(block->lParam)->target);
    return PUMP_CONTINUE;
}

// A calendar without sources asks the book all the same, which answers
// that it has none (event 6244 for the calendar): the page shows its own
// entries only.
TEST_F(BookYearly, ACalendarWithoutSourcesShowsItsOwnEntriesOnly) {
    Run([](HWND window) {
        const BookSections book = NewBookSections(window);
        ASSERT_TRUE(book.calendar && book.anniversaries);
        StoreEntry(window, book.anniversaries, {{kDate, DATETIME{1990, 5, 5, 0, 0, 0, 0}}}, "Ada");
        SetShowThroughSources(window, book.calendar, false);
        testkit::PumpUntilIdle();
        EXPECT_EQ(ShowThru_IsSectionShownInto(window, book.calendar), 0);
        g_noSources.clear();
        PPUMPHANDLER spy = PumpAddEventEvent(window, 6244, PUMP_POS_FRONT, nullptr, SpyNoSources, nullptr);
        ASSERT_TRUE(spy);
        DATETIME may5{2024, 5, 5, 12, 0, 0, 0};
        StoreCalendarEntry(window, book.calendar, may5, "Lunch");
        may5.hour = 0;
        auto painted = PaintedOn(window, book.calendar, may5);
        PumpRemoveEventEvent(window, 6244, spy);
        EXPECT_EQ(ColourOf(painted, "Ada"), -1);
        EXPECT_NE(ColourOf(painted, "Lunch"), -1);
        ASSERT_FALSE(g_noSources.empty());
        for (PSECTIONINST target : g_noSources)
            EXPECT_EQ(target, book.calendar);
    });
}

// A book whose calendar divider lacks the target mark (made before the
// divider carried it) is no target of the show-through dialog; opened
// again, its divider takes the mark and the dialog offers it.
TEST_F(BookYearly, AnOlderBooksCalendarBecomesATargetWhenOpened) {
    Run([](HWND window) {
        PSECTIONINST divider = BookGetDividerFromSection(window, SectionOfType(window, DBID_DIARY));
        ASSERT_TRUE(divider && divider->record);
        uint32_t flags = Number<uint32_t>(divider->record, BOOK_SECTION_FIELD_HEURISTICS);
        ASSERT_TRUE(flags & 0x10);
        flags &= ~0x10u;
        ASSERT_EQ(RsLockRecord(divider->record), 1);
        ASSERT_TRUE(RsSetField(divider->record, BOOK_SECTION_FIELD_HEURISTICS, &flags, 1) &&
                    RsWriteRecord(divider->record));
        bool offered = true;
        testkit::Respond("look for the calendar", [&] {
            offered =
                ChooseShowThroughTarget(window, testkit::ActiveDialog(), SectionOfType(window, DBID_DIARY)).offered;
            testkit::PressButton(IDCANCEL);
        });
        SendMessageA(window, WM_COMMAND, 5002, 0);
        EXPECT_FALSE(offered);
        // Save As writes the book and opens it again.
        testkit::Respond("save as", [] { testkit::ChooseFile(testkit::TempDir() + "/Older.AL4"); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        PSECTIONINST calendar = SectionOfType(window, DBID_DIARY);
        ASSERT_TRUE(calendar);
        divider = BookGetDividerFromSection(window, calendar);
        ASSERT_TRUE(divider && divider->record);
        EXPECT_TRUE(Number<uint32_t>(divider->record, BOOK_SECTION_FIELD_HEURISTICS) & 0x10);
        EXPECT_TRUE(SetShowThroughSources(window, calendar, true).offered);
    });
}

// An older book the user may only read keeps its divider as it is: the
// book opens, and the dialog is not offered at all.
TEST_F(BookYearly, AnOlderBookOpenedReadOnlyIsLeftAsItIs) {
    Run([](HWND window) {
        const std::string path = testkit::TempDir() + "/OlderReadOnly.AL4";
        testkit::Respond("save as", [path] { testkit::ChooseFile(path); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        char user[80] = "";
        DIRCACHE *cache = RsNewSessionObject(BookGetInstance(window)->pSession);
        ASSERT_TRUE(cache);
        RsGetUserName(cache, user, sizeof user);
        RsReleaseSessionObject(cache);
        // Another book takes the window; the saved one loses its dividers'
        // mark and becomes read only for this user.
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILENEW, 0);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "UPDATE rs_values SET value = X'00000000' WHERE field = 11 AND record_id IN "
                               "(SELECT record_id FROM rs_values WHERE field = 4 AND value = X'FCFFFFFE')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_GT(sqlite3_changes(db), 0);
        sqlite3_close(db);
        VIRTUALFILE vf{};
        ASSERT_TRUE(RsSetFileNameText(&vf, nullptr, path.c_str()));
        MEMFILE *file = RsOpenFile(HWND(), &vf, nullptr, nullptr, nullptr, RS_OPEN_MODE, RS_OPEN_SHARE, nullptr);
        ASSERT_TRUE(file && file != RS_FAILED_FILE);
        EXPECT_TRUE(RsSetUserAccess(file, user, 2));
        RsCloseFile(file);
        testkit::Respond("the read-only notice", [] { testkit::PressButton(IDOK); });
        SendMessageA(window, BOOK_MSG_DROPFILES, reinterpret_cast<WPARAM>(path.c_str()), 0);
        testkit::PumpUntilIdle();
        RsReleaseFileName(&vf);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        PSECTIONINST calendar = SectionOfType(window, DBID_DIARY);
        ASSERT_TRUE(calendar);
        PSECTIONINST divider = BookGetDividerFromSection(window, calendar);
        ASSERT_TRUE(divider && divider->record);
        EXPECT_EQ(Number<uint32_t>(divider->record, BOOK_SECTION_FIELD_HEURISTICS) & 0x10, 0u);
        EXPECT_FALSE(PumpIsCommandEnabled(window, BOOK_CMD_SHOWTHRU));
        EXPECT_FALSE(RsIsFileChanged(BookGetInstance(window)->hFile));
    });
}

TEST_F(BookYearly, AnAnniversaryKeepsItsYearlyPatternAndSign) {
    Run([](HWND window) {
        PSECTIONINST s = SectionOfType(window, DBID_ANNIVERSARIES);
        ASSERT_TRUE(s);
        ASSERT_EQ(NewEntry(window, s, {{kCtlFirst, ShortDate({1990, 5, 5, 0, 0, 0, 0})}, {kCtlSecond, "Ada"}}),
                  PUMP_CONTINUE);
        MEMREC *entry = OnlyEntry(s);
        ASSERT_TRUE(entry);
        EXPECT_EQ(Number<uint32_t>(entry, kPattern), (5u << 28) | (5u << 20) | 1990u);
        EXPECT_EQ(Number<uint16_t>(entry, kYearly), 1);
        EXPECT_EQ(Number<uint16_t>(entry, kSign), 1); // Taurus
        DATETIME date{};
        ASSERT_EQ(RsGetFieldSize(entry, kDate), static_cast<int32_t>(sizeof date));
        std::memcpy(&date, RsGetField(entry, kDate), sizeof date);
        EXPECT_EQ(date.year * 10000 + date.month * 100 + date.day, 19900505);
        RsReleaseRecord(entry, 0);
    });
}

// A leap day shows on 28 February in the other years, once a year.
TEST_F(BookYearly, ALeapDayAnniversaryShowsOnceEveryYear) {
    Run([](HWND window) {
        PSECTIONINST calendar = SectionOfType(window, DBID_DIARY), s = SectionOfType(window, DBID_ANNIVERSARIES);
        ASSERT_TRUE(calendar && s);
        StoreEntry(window, s, {{kDate, DATETIME{2000, 2, 29, 0, 0, 0, 0}}}, "Leap");
        auto other = PaintedOn(window, calendar, DATETIME{2023, 2, 28, 0, 0, 0, 0});
        EXPECT_EQ(CountOf(other, "Leap"), 1u);
        EXPECT_EQ(ColourOf(other, "Leap"), kSecondColour);
        EXPECT_EQ(CountOf(PaintedOn(window, calendar, DATETIME{2024, 2, 29, 0, 0, 0, 0}), "Leap"), 1u);
        EXPECT_EQ(CountOf(PaintedOn(window, calendar, DATETIME{2023, 2, 10, 0, 0, 0, 0}), "Leap"), 0u);
    });
}

// An item stored while the calendar's page of its day is open shows there
// at once.
TEST_F(BookYearly, AStoredItemShowsOnTheOpenCalendarPage) {
    Run([](HWND window) {
        PSECTIONINST calendar = SectionOfType(window, DBID_DIARY), s = SectionOfType(window, DBID_TODO);
        ASSERT_TRUE(calendar && s);
        PaintedOn(window, calendar, Today(0));
        StoreEntry(window, s, {{kDate, Today(-1)}, {kDue, Today(0)}}, "Taxes");
        testkit::PumpUntilIdle();
        testkit::DcJournal journal;
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        std::vector<std::string> texts = journal.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Taxes"), texts.end());
    });
}

TEST_F(BookYearly, AToDoItemTakesItsStateFromToday) {
    struct Case {
        const char *what;
        int start, due;
        uint32_t state;
    } cases[] = {
        {"due yesterday", -3, -1, 0},
        {"due today", -3, 0, 1},
        {"begun, due tomorrow", -1, 1, 1},
        {"not begun", 1, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Run([&](HWND window) {
            PSECTIONINST s = SectionOfType(window, DBID_TODO);
            ASSERT_TRUE(s);
            ASSERT_EQ(NewEntry(window, s,
                               {{kCtlFirst, ShortDate(Today(c.start))},
                                {kCtlSecond, ShortDate(Today(c.due))},
                                {kCtlThird, "Taxes"}}),
                      PUMP_CONTINUE);
            MEMREC *entry = OnlyEntry(s);
            ASSERT_TRUE(entry);
            EXPECT_EQ(Number<uint32_t>(entry, kState), c.state);
            EXPECT_EQ(Text(entry, kText), "Taxes");
            EXPECT_EQ(RsGetFieldSize(entry, kDue), static_cast<int32_t>(sizeof(DATETIME)));
            RsReleaseRecord(entry, 0);
        });
    }
}

} // namespace
