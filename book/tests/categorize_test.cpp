// The category dialogs on the running book: entries categorized through
// "CATAGORZ" (Entry > Categorize...), a category renamed and deleted
// through "CATEGORY" (Entry > Categories...), the change carried into every
// entry, a delete asked first and taken back by one Undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/general.h"
#include "alm32b/links.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/alm32s/address.h"
#include "book/tests/address_util.h"
#include "book/tests/book_run.h"
#include "book/tests/book_sections.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace categorize_test {

using BookCategories = booktest::AddressTypesTest;

constexpr int kText = 112, kList = 113, kRename = 117, kDelete = 118;

// The category names of an entry's list, joined by "|".
std::string Listed(MEMREC *record) {
    const auto *value = static_cast<const char *>(RsGetField(record, ALS_ADDRESS_FIELD_CATEGORIES));
    const int32_t size = value ? RsGetFieldSize(record, ALS_ADDRESS_FIELD_CATEGORIES) : 0;
    std::string out;
    for (int32_t i = 0; i < size && value[i];) {
        std::string name(value + i);
        out += (out.empty() ? "" : "|") + name;
        i += static_cast<int32_t>(name.size()) + 1;
    }
    return out;
}

std::vector<MEMREC *> Entries(HWND window) {
    std::vector<MEMREC *> found;
    for (POBJECTTREE c : Containers(window, BOOK_OBJ_RIGHTCLIENT))
        found.push_back(reinterpret_cast<MEMREC *>(PumpObjectAttributes(c)->record));
    return found;
}

bool Known(HWND window, const char *name) { return Comcat_CheckNewCatNameAgainstCurrentCatNames(window, name) != 0; }

// Three entries on the right page, all selected.
PSECTIONINST ThreeSelected(HWND window) {
    PSECTIONINST s = AddressSection(window);
    if (!s)
        return nullptr;
    Store(window, s, "Lovelace", "Ada");
    Store(window, s, "Babbage", "Charles");
    Store(window, s, "Hopper", "Grace");
    if (!Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1))
        return nullptr;
    testkit::PumpUntilIdle();
    for (MEMREC *r : Entries(window))
        if (!PumpSelectRecord(window, r, 0))
            return nullptr;
    return s;
}

TEST_F(BookCategories, CategorizeGivesTheSelectedEntriesTheTypedSet) {
    Run([](HWND window) {
        ASSERT_TRUE(ThreeSelected(window));
        ASSERT_EQ(Entries(window).size(), 3u);
        ASSERT_EQ(PumpCountSelectedObjects(window), 3);
        HMENU bar = GetMenu(window);
        SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(bar.Value()), 0);
        EXPECT_FALSE(GetMenuState(bar, BOOK_CMD_CATEGORIZE, MF_BYCOMMAND) & MF_GRAYED);
        ASSERT_FALSE(Known(window, "Chess club"));
        const std::string sep(1, PlGetListSeparator());
        bool okBlankRefused = false;
        int selectedAtStart = -1;
        testkit::Respond("categorize", [&] {
            HWND dialog = testkit::ActiveDialog();
            selectedAtStart = static_cast<int>(SendDlgItemMessageA(dialog, kList, LB_GETSELCOUNT, 0, 0));
            testkit::TypeInto(kText, " Business");
            EXPECT_EQ(testkit::ControlText(kText), " Business");
            okBlankRefused = !IsWindowEnabled(GetDlgItem(dialog, IDOK));
            testkit::TypeInto(kText, "Business" + sep + "Chess club");
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_CATEGORIZE, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(selectedAtStart, 0);
        EXPECT_TRUE(okBlankRefused);
        EXPECT_TRUE(Known(window, "Chess club")); // a new name became a category
        for (MEMREC *r : Entries(window))
            EXPECT_EQ(Listed(r), "Business|Chess club");
        // Opened again, the dialog shows the set the entries share.
        std::string shown;
        testkit::Respond("look", [&] {
            shown = testkit::ControlText(kText);
            testkit::PressButton(IDCANCEL);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_CATEGORIZE, 0);
        EXPECT_EQ(shown, "Business" + sep + "Chess club");
    });
}

TEST_F(BookCategories, RenameAndDeleteReachEveryEntry) {
    Run([](HWND window) {
        ASSERT_TRUE(ThreeSelected(window));
        const std::string sep(1, PlGetListSeparator());
        testkit::Respond("categorize", [&] {
            testkit::TypeInto(kText, "Business" + sep + "Travel");
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_CATEGORIZE, 0);
        testkit::PumpUntilIdle();
        // Rename Business to Work: the exact name typed selects it.
        bool renameOffered = false;
        std::string closeText;
        testkit::Respond("categories: rename", [&] {
            testkit::TypeInto(kText, "Business");
            // The keys typed are taken from the queue before the text is read.
            EXPECT_EQ(testkit::ControlText(kText), "Business");
            renameOffered = IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), kRename)) != FALSE;
            testkit::PressButton(kRename);
        });
        testkit::Respond("a name in use", [] {
            testkit::TypeInto(101, "Travel");
            testkit::PressButton(IDOK);
        });
        std::string refusal;
        testkit::Respond("refused", [&] {
            refusal = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the new name", [] {
            testkit::TypeInto(101, "Work");
            testkit::PressButton(IDOK);
        });
        testkit::Respond("categories: close", [&] {
            closeText = testkit::ControlText(IDCANCEL);
            testkit::PressButton(IDCANCEL);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_CATEGORIES, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_TRUE(renameOffered);
        EXPECT_NE(refusal.find("Travel"), std::string::npos) << refusal;
        EXPECT_EQ(closeText, "Close");
        EXPECT_TRUE(Known(window, "Work"));
        EXPECT_FALSE(Known(window, "Business"));
        for (MEMREC *r : Entries(window))
            EXPECT_EQ(Listed(r), "Work|Travel");

        // Deleting Travel asks; No keeps it, Yes takes it from every entry.
        for (int answer : {IDNO, IDYES}) {
            testkit::Respond("categories: delete", [] {
                testkit::TypeInto(kText, "Travel");
                testkit::PressButton(kDelete);
            });
            testkit::Respond("the question", [answer] { testkit::PressButton(answer); });
            testkit::Respond("categories: close", [] { testkit::PressButton(IDCANCEL); });
            SendMessageA(window, WM_COMMAND, BOOK_CMD_CATEGORIES, 0);
            testkit::PumpUntilIdle();
            EXPECT_EQ(testkit::PendingResponses(), 0u);
            EXPECT_EQ(Known(window, "Travel"), answer == IDNO);
            for (MEMREC *r : Entries(window))
                EXPECT_EQ(Listed(r), answer == IDNO ? "Work|Travel" : "Work");
        }
        // One Undo brings the category back, and onto every entry.
        SendMessageA(window, WM_COMMAND, BOOK_CMD_UNDO, 0);
        testkit::PumpUntilIdle();
        EXPECT_TRUE(Known(window, "Travel"));
        for (MEMREC *r : Entries(window))
            EXPECT_EQ(Listed(r), "Work|Travel");
    });
}

} // namespace categorize_test

namespace categorize_test {

std::string Field(MEMREC *record, uint32_t field) { return Text(record, field); }

TEST_F(BookCategories, CostChargesTheSelectedEntryAndTheListsCarryRenames) {
    Run([](HWND window) {
        PSECTIONINST calendar = CalendarSection(window);
        ASSERT_TRUE(calendar);
        DATETIME day{};
        day.year = 2026;
        day.month = 12;
        day.day = 17;
        day.hour = 9;
        StoreCalendarEntry(window, calendar, day, "Audit");
        MEMREC *entry = RsFetchRecord(calendar->mainTable, 0, RS_FETCH_FIRST);
        ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
        ASSERT_TRUE(PumpSelectRecord(window, entry, 0));
        ASSERT_EQ(PumpCountSelectedObjects(window), 1);
        // Entry > Cost...: a code and a customer the book lacks.
        testkit::Respond("cost", [] {
            testkit::TypeInto(101, "ALPHA-7");
            testkit::TypeInto(103, "Acme");
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_COST, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(Field(entry, 11), "ALPHA-7");
        EXPECT_EQ(Field(entry, 12), "Acme");
        EXPECT_TRUE(Cost1_CostCheckItOut(window, "ALPHA-7"));
        EXPECT_TRUE(Cost1_CustCheckItOut(window, "Acme"));
        // Entry > Cost Codes...: the code renamed in its list reaches the entry.
        std::string closeText;
        testkit::Respond("cost codes: rename", [&] {
            HWND dialog = testkit::ActiveDialog();
            SendDlgItemMessageA(dialog, 109, LB_SETCURSEL, 0, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(109, LBN_SELCHANGE), 0);
            testkit::TypeInto(106, "BETA-9");
            testkit::PressButton(202);
            closeText = testkit::ControlText(IDCANCEL);
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_COSTCODES, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(closeText, "Close");
        EXPECT_TRUE(Cost1_CostCheckItOut(window, "BETA-9"));
        EXPECT_FALSE(Cost1_CostCheckItOut(window, "ALPHA-7"));
        RsReleaseRecord(entry, 0);
        entry = RsFetchRecord(calendar->mainTable, 0, RS_FETCH_FIRST);
        ASSERT_TRUE(entry && entry != RS_FAILED_RECORD);
        EXPECT_EQ(Field(entry, 11), "BETA-9");
        RsReleaseRecord(entry, 0);
    });
}

} // namespace categorize_test
