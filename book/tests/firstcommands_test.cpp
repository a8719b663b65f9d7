// The first commands a new user tries on the running book: each New made
// through the entry dialog is an undo step of its own, the Edit menu's
// first item names what Undo or Redo would do, and Ctrl+Z follows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/entries.h"
#include "alm32b/general.h"
#include "alm32b/links.h"
#include "alm32b/shell.h"
#include "alm32b/turn.h"
#include "book/alm32s/address.h"
#include "book/tests/address_util.h"
#include "book/tests/book_run.h"
#include "book/tests/book_sections.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"

using namespace booktest;

namespace firstcommands_test {

using BookFirstCommands = booktest::AddressTypesTest;

constexpr int kEditMenu = 1;

std::string FirstEditItem(HWND window) {
    HMENU edit = GetSubMenu(GetMenu(window), kEditMenu);
    char text[128] = "";
    GetMenuStringA(edit, 0, text, sizeof text, MF_BYPOSITION);
    return text;
}

void NewThroughMenu(HWND window, const std::string &first, const std::string &surname) {
    testkit::Respond("type " + surname, [=] {
        testkit::TypeInto(ALS_ADDRESS_CTL_FIRST, first);
        testkit::TypeInto(ALS_ADDRESS_CTL_SURNAME, surname);
        testkit::PressButton(IDOK);
    });
    SendMessageA(window, WM_COMMAND, BOOK_CMD_NEWENTRY, 0);
    testkit::PumpUntilIdle();
}

TEST_F(BookFirstCommands, UndoNewTakesBackOnlyTheLastEntryMade) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        testkit::PumpUntilIdle();
        NewThroughMenu(window, "Ada", "Lovelace");
        NewThroughMenu(window, "Charles", "Babbage");
        NewThroughMenu(window, "Grace", "Hopper");
        ASSERT_EQ(RsCountRecords(s->mainTable), 3);
        EXPECT_EQ(FirstEditItem(window), "&Undo New Address Book");
        // Each Undo takes back one New, the latest first.
        SendMessageA(window, WM_COMMAND, BOOK_CMD_UNDO, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(RsCountRecords(s->mainTable), 2);
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Babbage,Charles", "Lovelace,Ada"}));
        EXPECT_EQ(FirstEditItem(window), "&Redo New Address Book");
        // Redo makes it again.
        SendMessageA(window, WM_COMMAND, BOOK_CMD_REDO, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(RsCountRecords(s->mainTable), 3);
        EXPECT_EQ(FirstEditItem(window), "&Undo New Address Book");
    });
}

TEST_F(BookFirstCommands, RedoAfterUndoingADeleteNamesTheDelete) {
    Run([](HWND window) {
        PSECTIONINST s = TwoEntriesShown(window);
        ASSERT_TRUE(s);
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 2u);
        RECORDDELETEREQUEST del{s, reinterpret_cast<MEMREC *>(PumpObjectAttributes(shown[0])->record), 0, 0};
        ASSERT_TRUE(PumpRaiseObjectEvent(window, BE_FLUSHUNDO, 0, 0, nullptr, nullptr));
        EXPECT_EQ(PumpRaiseObjectEvent(window, BE_RECORDDELETE, 0, reinterpret_cast<LPARAM>(&del), nullptr, nullptr),
                  PUMP_CONTINUE);
        testkit::PumpUntilIdle();
        EXPECT_EQ(RsCountRecords(s->mainTable), 1);
        EXPECT_EQ(FirstEditItem(window), "&Undo Delete Address Book");
        SendMessageA(window, WM_COMMAND, BOOK_CMD_UNDO, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(RsCountRecords(s->mainTable), 2);
        EXPECT_EQ(FirstEditItem(window), "&Redo Delete Address Book");
        SendMessageA(window, WM_COMMAND, BOOK_CMD_REDO, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(RsCountRecords(s->mainTable), 1);
        EXPECT_EQ(FirstEditItem(window), "&Undo Delete Address Book");
    });
}

TEST_F(BookFirstCommands, EditDeleteDeletesTheSelectedEntry) {
    Run([](HWND window) {
        PSECTIONINST s = TwoEntriesShown(window);
        ASSERT_TRUE(s);
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 2u);
        // Chosen as a click chooses it: the entry focused and selected.
        ASSERT_TRUE(Book_FocusObject(window, shown[0]));
        testkit::PumpUntilIdle();
        ASSERT_EQ(PumpCountSelectedObjects(window), 1);
        HMENU bar = GetMenu(window);
        SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(bar.Value()), 0);
        EXPECT_FALSE(GetMenuState(bar, BE_DELETESELECTION, MF_BYCOMMAND) & MF_GRAYED);
        SendMessageA(window, WM_COMMAND, BE_DELETESELECTION, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(RsCountRecords(s->mainTable), 1);
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Lovelace,Ada"}));
    });
}

std::string EditEntryItem(HWND window) {
    char text[128] = "";
    GetMenuStringA(GetMenu(window), BOOK_CMD_EDITENTRY, text, sizeof text, MF_BYCOMMAND);
    return text;
}

TEST_F(BookFirstCommands, TheEditItemNamesTheFocusedSectionsEntry) {
    Run([](HWND window) {
        PSECTIONINST s = TwoEntriesShown(window);
        ASSERT_TRUE(s);
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_FALSE(shown.empty());
        ASSERT_TRUE(Book_FocusObject(window, shown[0]));
        testkit::PumpUntilIdle();
        EXPECT_EQ(EditEntryItem(window), "&Edit Address...");
        // A note of the Notes section: its own name, not the one of the
        // section focused before.
        PSECTIONINST notes = nullptr;
        for (PSECTIONINST n = BookGetInstance(window)->pFirstSection; n; n = n->next)
            if (n->dwSectionType == DBID_LINKEDTEXT && !n->fDivider)
                notes = n;
        ASSERT_TRUE(notes);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, notes, 0, 1));
        testkit::PumpUntilIdle();
        shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_FALSE(shown.empty());
        ASSERT_TRUE(Book_FocusObject(window, shown[0]));
        testkit::PumpUntilIdle();
        EXPECT_EQ(EditEntryItem(window), "&Edit Note...");
    });
}

TEST_F(BookFirstCommands, AnEntryThatStartsANewPageOpensNoSecondDialog) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        // A full first page (six entries), then one more through the menu.
        for (const char *name : {"Adams", "Baker", "Clark", "Davis", "Evans", "Frost"})
            Store(window, s, name, "Jo");
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, s, 0, 1));
        testkit::PumpUntilIdle();
        NewThroughMenu(window, "Jo", "Young");
        // A second dialog would be a modal loop without an answer.
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(RsCountRecords(s->mainTable), 7);
        HMENU bar = GetMenu(window);
        SendMessageA(window, WM_INITMENU, static_cast<WPARAM>(bar.Value()), 0);
        EXPECT_TRUE(PumpIsCommandEnabled(window, BOOK_CMD_NEWENTRY));
        EXPECT_FALSE(GetMenuState(bar, BOOK_CMD_NEWENTRY, MF_BYCOMMAND) & MF_GRAYED);
        NewThroughMenu(window, "Jo", "Zeller");
        EXPECT_EQ(RsCountRecords(s->mainTable), 8);
    });
}

} // namespace firstcommands_test
