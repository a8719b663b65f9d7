// Find on the running book: the text test (case, whole words), the
// searches disabled without a text, Find all into a new or the same list,
// Find next waiting at a match until Cancel, nothing found, F3 as Find
// next, the alarms' messages searched too, and a search over every section
// reaching the address book and the calendar, its result rows drawn with
// their section type's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/find.h"
#include "alm32b/globals.h"
#include "alm32b/reminder.h"
#include "book/shell/find_private.h"
#include "book/tests/address_util.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyiso32/vyiso32_picture.h"

using namespace booktest;

namespace {

constexpr int kIdText = 104, kIdFindNext = 101, kIdFindAll = 203, kIdWholeWord = 106, kIdCaseSensitive = 108,
              kIdResults = 109, kIdNewList = 3000, kIdAddToList = 3001, kIdScopeAll = 2001;

TEST(FindText, CaseAndWholeWords) {
    struct {
        const char *text, *pattern;
        bool caseSensitive, wholeWord, matches;
    } cases[] = {
        {"SMITH", "smith", false, false, true},
        {"SMITH", "smith", true, false, false},
        {"Smith, John", "smith", false, true, true},     // at the start, then a comma
        {"Smithson Smith", "smith", false, true, false}, // only the first occurrence counts
        {"John Smith", "smith", false, true, true},      // at the end
        {"Blacksmith", "smith", false, false, true},
        {"\xC9MILE", "\xE9mile", false, false, true}, // accented capitals fold
        {"anything", "", false, false, false},
        {"", "smith", false, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindTextMatches(c.text, c.pattern, c.caseSensitive, c.wholeWord), c.matches)
            << c.text << " / " << c.pattern << " case " << c.caseSensitive << " word " << c.wholeWord;
}

using BookFind = AddressTypesTest;

HWND OpenFind(HWND window) {
    SendMessageA(window, WM_COMMAND, BOOK_CMD_FIND, 0);
    testkit::PumpUntilIdle();
    return testkit::ActiveDialog();
}

void SetUpSearch(HWND dialog, const char *text, bool wholeWord = false, bool caseSensitive = false,
                 int list = kIdNewList) {
    SetDlgItemTextA(dialog, kIdText, text);
    CheckDlgButton(dialog, kIdWholeWord, wholeWord ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kIdCaseSensitive, caseSensitive ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, kIdNewList, kIdAddToList, list);
    CheckRadioButton(dialog, 2000, kIdScopeAll, kIdScopeAll);
}

LRESULT Results(HWND dialog) { return SendDlgItemMessageA(dialog, kIdResults, LB_GETCOUNT, 0, 0); }

// Find next and Find all need a text to look for.
TEST_F(BookFind, AnEmptyTextLeavesTheSearchesDisabled) {
    Run([](HWND window) {
        HWND dialog = OpenFind(window);
        ASSERT_TRUE(dialog);
        for (const char *text : {"", "smith", ""}) {
            SetDlgItemTextA(dialog, kIdText, text);
            testkit::PumpUntilIdle();
            for (int button : {kIdFindNext, kIdFindAll})
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, button)) != 0, text[0] != '\0')
                    << "'" << text << "' " << button;
        }
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(dialog));
    });
}

// Find is not offered while its dialog is open, is offered again once the
// dialog has gone, and goes with its book (closed with or without the
// dialog open): the next book has its one registration.
TEST_F(BookFind, TheCommandWaitsForTheDialogAndGoesWithTheBook) {
    Run([](HWND window) {
        for (bool closeWithDialog : {false, true}) {
            SCOPED_TRACE(closeWithDialog);
            EXPECT_TRUE(PumpIsCommandEnabled(window, BOOK_CMD_FIND));
            HWND dialog = OpenFind(window);
            ASSERT_TRUE(dialog);
            EXPECT_FALSE(PumpIsCommandEnabled(window, BOOK_CMD_FIND));
            if (!closeWithDialog) {
                SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                testkit::PumpUntilIdle();
                ASSERT_FALSE(IsWindow(dialog));
                EXPECT_TRUE(PumpIsCommandEnabled(window, BOOK_CMD_FIND));
            }
            ASSERT_EQ(PumpRaiseObjectEvent(window, BE_FILECLOSE, 1, 0, nullptr, nullptr), PUMP_CONTINUE);
            testkit::PumpUntilIdle();
            EXPECT_FALSE(IsWindow(dialog));
            EXPECT_FALSE(PumpIsCommandEnabled(window, BOOK_CMD_FIND));
            SendMessageA(window, WM_COMMAND, BOOK_CMD_FILENEW, 0);
            testkit::PumpUntilIdle();
        }
    });
}

TEST_F(BookFind, FindAllCollectsIntoANewOrTheSameList) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        Store(window, s, "SMITH", "John");
        Store(window, s, "Smithson", "Ann");
        Store(window, s, "Jones", "Bob");
        HWND dialog = OpenFind(window);
        ASSERT_TRUE(dialog);
        struct {
            const char *text;
            bool wholeWord, caseSensitive;
            int list;
            LRESULT results;
        } steps[] = {
            {"smith", false, false, kIdNewList, 2},   {"smith", true, false, kIdNewList, 1},
            {"smith", false, true, kIdNewList, 0},    {"jones", false, false, kIdAddToList, 1},
            {"smith", false, false, kIdAddToList, 3}, // SMITH and Smithson join Jones, no twice
            {"smith", false, false, kIdAddToList, 3},
        };
        for (const auto &step : steps) {
            SetUpSearch(dialog, step.text, step.wholeWord, step.caseSensitive, step.list);
            if (step.results == 0)
                testkit::Respond("not found", [] { testkit::PressButton(IDOK); });
            SendMessageA(dialog, WM_COMMAND, kIdFindAll, 0);
            testkit::PumpUntilIdle();
            EXPECT_EQ(Results(dialog), step.results) << step.text << " word " << step.wholeWord;
        }
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        testkit::PumpUntilIdle();
        EXPECT_FALSE(IsWindow(dialog));
    });
}

TEST_F(BookFind, FindNextWaitsAtAMatchUntilCancelled) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        Store(window, s, "Smith", "Anna");
        Store(window, s, "Smith", "Bert");
        HWND dialog = OpenFind(window);
        ASSERT_TRUE(dialog);
        SetUpSearch(dialog, "smith");
        // At the first match the search waits with the book usable: the
        // match is in the list and focused; Cancel stops it and closes.
        LRESULT seen = -1;
        MEMREC *focused = nullptr;
        testkit::Respond("at the first match", [&] {
            seen = Results(dialog);
            PPUMPFOCUS focus = PumpGetFocusObject(window);
            focused = focus ? focus->record : nullptr;
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageA(dialog, WM_COMMAND, kIdFindNext, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(Text(focused, ALS_ADDRESS_FIELD_SURNAME), "Smith");
        EXPECT_FALSE(IsWindow(dialog));
        // The Find command is there again.
        dialog = OpenFind(window);
        ASSERT_TRUE(dialog);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        testkit::PumpUntilIdle();
    });
}

TEST_F(BookFind, NothingFoundAndF3) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        Store(window, s, "Jones", "Bob");
        HWND dialog = OpenFind(window);
        ASSERT_TRUE(dialog);
        SetUpSearch(dialog, "nowhere");
        LPSTR wanted = BookLoadString(g.hResources, 27310);
        ASSERT_TRUE(wanted);
        std::string expected(wanted);
        expected.replace(expected.find("%s"), 2, "nowhere");
        BookFreeString(wanted);
        std::string shown;
        auto answer = [&shown] {
            shown = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        };
        testkit::Respond("not found", answer);
        SendMessageA(dialog, WM_COMMAND, kIdFindNext, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(shown, expected);

        // F3 with the dialog in front acts as Find next; with Ctrl or Shift
        // it does nothing here.
        SetActiveWindow(dialog);
        for (UINT modifier : {VK_CONTROL, VK_SHIFT}) {
            testkit::KeyDown(modifier);
            testkit::KeyPress(VK_F3);
            testkit::KeyUp(modifier);
            testkit::PumpUntilIdle();
        }
        shown.clear();
        testkit::Respond("F3", answer);
        testkit::KeyPress(VK_F3);
        testkit::PumpUntilIdle();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        testkit::PumpUntilIdle();
    });
}

TEST_F(BookFind, AlarmMessagesAreSearchedToo) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        Store(window, s, "Jones", "Bob");
        MEMREC *entry = RsFetchRecord(s->mainTable, 0, RS_FETCH_FIRST);
        ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
        MEMREC *alarm = nullptr;
        ASSERT_EQ(Reminder_ReadAssociatedRecord(window, entry, &alarm, TRUE), 1);
        ASSERT_TRUE(RsSetField(alarm, RS_ALARM_MESSAGE, "Dentist at ten", -1));
        ASSERT_EQ(Reminder_CommitReminder(window, entry, &alarm, TRUE, 0), 1);
        RsReleaseRecord(entry, 0);
        HWND dialog = OpenFind(window);
        ASSERT_TRUE(dialog);
        SetUpSearch(dialog, "dentist", true);
        SendMessageA(dialog, WM_COMMAND, kIdFindAll, 0);
        testkit::PumpUntilIdle();
        ASSERT_EQ(Results(dialog), 1);
        auto *found = reinterpret_cast<MEMREC *>(SendDlgItemMessageA(dialog, kIdResults, LB_GETITEMDATA, 0, 0));
        EXPECT_EQ(Text(found, ALS_ADDRESS_FIELD_SURNAME), "Jones");
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        testkit::PumpUntilIdle();
    });
}

// A calendar entry's alarm carries the entry's text as its message: Find
// next stops at the entry once, then says there is no further match.
TEST_F(BookFind, FindNextStopsOnceAtAnEntryWhoseAlarmSaysTheSame) {
    Run([](HWND window) {
        PSECTIONINST calendar = CalendarSection(window);
        ASSERT_TRUE(calendar);
        StoreCalendarEntry(window, calendar, DATETIME{2027, 3, 1, 10, 30, 0, 0}, "Dentist");
        MEMREC *entry = RsFetchRecord(calendar->mainTable, 0, RS_FETCH_FIRST);
        ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
        MEMREC *alarm = nullptr;
        ASSERT_EQ(Reminder_ReadAssociatedRecord(window, entry, &alarm, TRUE), 1);
        ASSERT_TRUE(RsSetField(alarm, RS_ALARM_MESSAGE, "Dentist", -1));
        // The commit marks the entry's alarm indicator: the entry is written.
        ASSERT_EQ(RsLockRecord(entry), 1);
        ASSERT_EQ(Reminder_CommitReminder(window, entry, &alarm, TRUE, 0), 1);
        ASSERT_TRUE(RsWriteRecord(entry));
        RsReleaseRecord(entry, 0);
        HWND dialog = OpenFind(window);
        ASSERT_TRUE(dialog);
        SetUpSearch(dialog, "dentist");
        LPSTR noMore = BookLoadString(g.hResources, 27320);
        ASSERT_TRUE(noMore);
        const std::string expected(noMore);
        BookFreeString(noMore);
        // Each idle moment: at a match (the find dialog in front) go on,
        // else read the message box and close it.
        int stops = 0;
        std::string shown;
        auto answer = [&] {
            if (testkit::ActiveDialog() == dialog) {
                ++stops;
                SendMessageA(dialog, WM_COMMAND, kIdFindNext, 0);
            } else {
                shown = testkit::ControlText(0xFFFF);
                testkit::PressButton(IDOK);
            }
        };
        for (int i = 0; i < 3; ++i)
            testkit::Respond("at a match or the last message", answer);
        SendMessageA(dialog, WM_COMMAND, kIdFindNext, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(testkit::PendingResponses(), 1u);
        testkit::ClearResponses();
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        testkit::PumpUntilIdle();
    });
}

// Find all over every section reaches the address book and the calendar;
// the result list draws its rows: each the picture of the record's section
// type, then the entry as a link describes it.
TEST_F(BookFind, FindAllReachesTheAddressBookAndTheCalendar) {
    Run([](HWND window) {
        PSECTIONINST address = AddressSection(window), calendar = CalendarSection(window);
        ASSERT_TRUE(address && calendar);
        Store(window, address, "Smith", "Anna");
        StoreCalendarEntry(window, calendar, DATETIME{2027, 3, 1, 12, 30, 0, 0}, "Lunch with Smith");
        HWND dialog = OpenFind(window);
        ASSERT_TRUE(dialog);
        SetUpSearch(dialog, "smith", true);
        SendMessageA(dialog, WM_COMMAND, kIdFindAll, 0);
        testkit::PumpUntilIdle();
        ASSERT_EQ(Results(dialog), 2);
        // Each row's text starts right of its type's picture (2 units in,
        // then a gap of 3).
        std::vector<PSECTIONINST> found;
        std::vector<std::string> described;
        std::vector<LONG> textLeft;
        for (WPARAM i = 0; i < 2; ++i) {
            auto *record = reinterpret_cast<MEMREC *>(SendDlgItemMessageA(dialog, kIdResults, LB_GETITEMDATA, i, 0));
            PSECTIONINST section = Book_GetSectionFromRecord(window, record);
            ASSERT_TRUE(section && section->type);
            found.push_back(section);
            char text[129] = "";
            DESCRIBEREQUEST request{};
            request.section = section;
            request.record = record;
            request.buffer = text;
            request.size = 128;
            request.kind = DESCRIBE_LINK;
            ASSERT_EQ(PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&request),
                                           nullptr, nullptr),
                      PUMP_HANDLED);
            ASSERT_NE(text[0], '\0');
            described.push_back(text);
            HBITMAP picture = PlLoadBitmap(section->type->hResources, section->type->newEntryBitmap);
            ASSERT_TRUE(picture);
            BITMAP bm{};
            ASSERT_TRUE(GetObjectA(picture, sizeof bm, &bm));
            DeleteObject(picture);
            ASSERT_GT(bm.bmWidth, 0);
            textLeft.push_back(2 + bm.bmWidth + 3);
        }
        HWND list = GetDlgItem(dialog, kIdResults);
        testkit::DcJournal journal;
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        EXPECT_EQ(journal.Texts(list), described);
        std::vector<LONG> drawnAt;
        for (const KstJournalEntry &e : journal.Entries(list))
            if (e.kind == KstJournalKind::Text && !e.points.empty())
                drawnAt.push_back(e.points[0].x);
        EXPECT_EQ(drawnAt, textLeft);
        EXPECT_NE(std::find(found.begin(), found.end(), address), found.end());
        EXPECT_NE(std::find(found.begin(), found.end(), calendar), found.end());
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        testkit::PumpUntilIdle();
    });
}

} // namespace
