// The address book of the section-types library on the running book: a new
// book's Address divider and section, entries made through the entry dialog
// or written through the record store and stored through the section, the
// flow of an entry's name, company and phone on its page, the letter tabs,
// and the order after the book is saved under a name and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "alm32b/commands.h"
#include "alm32b/container.h"
#include "alm32b/customize.h"
#include "alm32b/cutout.h"
#include "alm32b/entries.h"
#include "alm32b/file.h"
#include "alm32b/general.h"
#include "alm32b/shell.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_run.h"
#include "book/tests/book_sections.h"
#include "book/tests/address_util.h"
#include "book/alm32s/address.h"
#include "book/alm32s/alm32s.h"
#include "platform/kernel/module.h"
#include "platform/testkit/dc_journal.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/testkit/virtual_clock.h"
#include "platform/user/dialog.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"
#include "vyiso32/vyiso32.h"

using namespace booktest;

namespace {

// The children of an entry's container: surname, first name, company, phone
// of the first form, phone of the second form.
constexpr uint32_t kSurname = 1, kFirst = 2, kCompany = 3, kPhone = 4, kHomePhone = 5;
constexpr int32_t kPerPage = 6;

// The library's services, found by name as the book finds them.
#define ALS(name) reinterpret_cast<decltype(&name)>(GetProcAddress(GetModuleHandleA("ALM32S.DLL"), #name))

struct TabFinder {
    char letter;
    POBJECTTREE tab;
};

BOOL CALLBACK FindTab(HWND, POBJECTTREE node, void *user) {
    auto *f = static_cast<TabFinder *>(user);
    POBJECTDATA d = PumpObjectAttributes(node);
    PCUTOUTENTRY e = d ? CutoutEntry(d) : nullptr;
    if (!f->tab && e && e->label && e->label[0] == f->letter && !e->label[1])
        f->tab = node;
    return TRUE;
}

using BookAddress = booktest::AddressTypesTest;

TEST_F(BookAddress, ANewBookGetsAnAddressDividerAndSection) {
    Run([](HWND window) {
        PBOOKINST inst = BookGetInstance(window);
        std::vector<std::pair<uint32_t, std::string>> sections;
        for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
            sections.emplace_back(s->dwSectionType, Text(s->record, BOOK_SECTION_FIELD_NAME));
        EXPECT_EQ(sections, (std::vector<std::pair<uint32_t, std::string>>{{DBID_FRONTCOVER, "__FRONTCOVER__"},
                                                                           {DBID_DIVIDER, "Address"},
                                                                           {DBID_ADDRESSBOOK, "Address"},
                                                                           {DBID_DIVIDER, "Notes"},
                                                                           {DBID_LINKEDTEXT, "Notes"},
                                                                           {DBID_DIVIDER, "Calendar"},
                                                                           {DBID_DIARY, "Calendar"},
                                                                           {DBID_DIVIDER, "Anniversaries"},
                                                                           {DBID_ANNIVERSARIES, "Anniversaries"},
                                                                           {DBID_DIVIDER, "To Do"},
                                                                           {DBID_TODO, "To Do"},
                                                                           {DBID_BACKCOVER, "__BACKCOVER__"}}));
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s && s->type && s->mainTable);
        EXPECT_EQ(s->type->hidden, 0);
        EXPECT_EQ(s->type->hResources, GetModuleHandleA("ALM32S.DLL"));
        auto *divider = static_cast<PDIVIDERDATA>(BookGetDividerFromSection(window, s)->typeData);
        ASSERT_TRUE(divider);
        EXPECT_EQ(divider->divided, s);
        // The labels the section gives, and where they end.
        char label[64] = "";
        EXPECT_EQ(ALS(AlsGetFieldLabel)(s, ALS_ADDRESS_FIELD_SURNAME, label, sizeof label), 1);
        EXPECT_STREQ(label, "Surname");
        EXPECT_EQ(ALS(AlsGetFieldLabel)(s, ALS_ADDRESS_FIELD_FORM, label, sizeof label), 1);
        EXPECT_STREQ(label, "");
        EXPECT_EQ(ALS(AlsGetFieldLabel)(s, 43, label, sizeof label), 0);
        EXPECT_EQ(ALS(AlsGetFieldLabel)(inst->frontCover, ALS_ADDRESS_FIELD_SURNAME, label, sizeof label), 0);
        EXPECT_FALSE(ALS(AlsCanHandleRecord)(window, s, nullptr));
    });
}

TEST_F(BookAddress, EntriesShowNameCompanyAndPhoneByFlow) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        ASSERT_EQ(MakeThroughDialog(window, s, "Ada", "Lovelace", "Analytical Engines", "555-0100"), PUMP_CONTINUE);
        // Without a company the entry takes the second form: its phone is
        // the home phone.
        ASSERT_EQ(MakeThroughDialog(window, s, "Charles", "Babbage", "", "555-0199"), PUMP_CONTINUE);
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_EQ(inst->pRightSection, s);
        EXPECT_EQ(inst->nRightPage, 0);
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 2u);
        auto *babbage = reinterpret_cast<MEMREC *>(PumpObjectAttributes(shown[0])->record);
        auto *lovelace = reinterpret_cast<MEMREC *>(PumpObjectAttributes(shown[1])->record);
        EXPECT_EQ(Name(babbage), "Babbage,Charles");
        EXPECT_EQ(Name(lovelace), "Lovelace,Ada");
        EXPECT_EQ(Text(babbage, (ALS_ADDRESS_FIELD_PHONE + ALS_ADDRESS_SECOND_FORM)), "555-0199");
        EXPECT_EQ(Text(babbage, ALS_ADDRESS_FIELD_PHONE), "");
        EXPECT_EQ(Text(lovelace, ALS_ADDRESS_FIELD_PHONE), "555-0100");
        EXPECT_EQ(Text(lovelace, ALS_ADDRESS_KEY_NAME), "L");

        auto rect = [window](POBJECTTREE c, uint32_t id) {
            POBJECTTREE child = PumpGetChildObjectFromID(window, c, id);
            return child ? PumpObjectAttributes(child)->rect : RECT{-1, -1, -1, -1};
        };
        // The name on one line (surname, then the first name after it), the
        // company below it, the phone below that.
        RECT surname = rect(shown[1], kSurname), first = rect(shown[1], kFirst), company = rect(shown[1], kCompany),
             phone = rect(shown[1], kPhone);
        EXPECT_GT(surname.right, surname.left);
        EXPECT_GT(first.right, first.left);
        EXPECT_GT(company.right, company.left);
        EXPECT_EQ(first.top, surname.top);
        EXPECT_GT(first.left, surname.right);
        EXPECT_GE(company.top, surname.bottom);
        EXPECT_EQ(company.left, surname.left);
        EXPECT_GE(phone.top, company.bottom);
        EXPECT_GT(phone.bottom, phone.top);
        EXPECT_EQ(PumpGetChildObjectFromID(window, shown[1], kHomePhone), nullptr);
        EXPECT_EQ(PumpGetChildObjectFromID(window, shown[0], kPhone), nullptr);
        EXPECT_TRUE(PumpGetChildObjectFromID(window, shown[0], kHomePhone));
        // The second entry starts below the first.
        EXPECT_GT(PumpObjectAttributes(shown[1])->rect.top, PumpObjectAttributes(shown[0])->rect.bottom);

        // What the window paints.
        testkit::DcJournal journal;
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        std::vector<std::string> texts = journal.Texts();
        for (const char *want : {"Babbage", "Charles", "555-0199", "Lovelace", "Ada", "Analytical Engines", "555-0100"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;

        // The description the book asks for.
        char line[64] = "";
        DESCRIBEREQUEST describe{s, lovelace, line, sizeof line, DESCRIBE_OBJECT, nullptr, 0, 0};
        EXPECT_EQ(PumpRaiseObjectEvent(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&describe), nullptr,
                                       nullptr),
                  PUMP_HANDLED);
        EXPECT_STREQ(line, "Lovelace, Ada");
    });
}

TEST_F(BookAddress, EditingAndDeletingGoThroughTheSection) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        Store(window, s, "Turing", "Alan");
        Store(window, s, "Hopper", "Grace");
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, s, 0, 1));
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 2u);
        // The edit dialog shows the entry and stores the change.
        auto *hopper = reinterpret_cast<MEMREC *>(PumpObjectAttributes(shown[0])->record);
        ASSERT_TRUE(RsAddRecordRef(hopper));
        ASSERT_EQ(RsLockRecord(hopper), 1);
        std::string seen;
        testkit::Respond("change the surname", [&] {
            seen = testkit::ControlText(ALS_ADDRESS_CTL_SURNAME);
            testkit::TypeInto(ALS_ADDRESS_CTL_SURNAME, "Zuse");
            testkit::TypeInto(ALS_ADDRESS_CTL_FIRST, "Konrad");
            testkit::PressButton(IDOK);
        });
        ENTRYREQUEST edit{};
        edit.section = s;
        edit.record = hopper;
        EXPECT_EQ(
            PumpRaiseObjectEvent(window, BE_SHOWINSERTDIALOG, 0, reinterpret_cast<LPARAM>(&edit), nullptr, nullptr),
            PUMP_CONTINUE);
        EXPECT_EQ(seen, "Hopper");
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Turing,Alan", "Zuse,Konrad"}));

        // Deleting the first one.
        shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 2u);
        RECORDDELETEREQUEST del{s, reinterpret_cast<MEMREC *>(PumpObjectAttributes(shown[0])->record), 0, 0};
        MEMREC *turing = del.record;
        ASSERT_TRUE(RsAddRecordRef(turing));
        EXPECT_EQ(PumpRaiseObjectEvent(window, BE_RECORDDELETE, 0, reinterpret_cast<LPARAM>(&del), nullptr, nullptr),
                  PUMP_CONTINUE);
        RsReleaseRecord(turing, 0);
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Zuse,Konrad"}));
        EXPECT_EQ(RsCountRecords(s->mainTable), 1);
    });
}

// The edit command's handler (the focus change registers it for command
// 2013 once that handler exists; called here as the command would call it).
int32_t EditFocusedEntry(HWND window) {
    EVENTPARMBLOCK block{};
    block.hwnd = window;
    block.event = WM_COMMAND;
    STATICEVENTDATA data{};
    return Book_OnEditEdit(&block, &data);
}

TEST_F(BookAddress, TheEditCommandEditsTheFocusedEntry) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        Store(window, s, "Curie", "Marie");
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, s, 0, 1));
        std::vector<POBJECTTREE> shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 1u);
        // An entry on the page takes the focus as a click would give it.
        ASSERT_TRUE(Book_FocusObject(window, shown[0]));
        std::string seen, caption;
        testkit::Respond("change the first name", [&] {
            seen = testkit::ControlText(ALS_ADDRESS_CTL_FIRST);
            char text[64] = "";
            GetWindowTextA(testkit::ActiveDialog(), text, sizeof text);
            caption = text;
            testkit::TypeInto(ALS_ADDRESS_CTL_FIRST, "Pierre");
            testkit::PressButton(IDOK);
        });
        EXPECT_EQ(EditFocusedEntry(window), PUMP_CONTINUE);
        EXPECT_EQ(seen, "Marie");
        EXPECT_EQ(caption, "Edit Address");
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Curie,Pierre"}));
        // Cancel leaves the entry as it was.
        shown = Containers(window, BOOK_OBJ_RIGHTCLIENT);
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_TRUE(Book_FocusObject(window, shown[0]));
        testkit::Respond("type and cancel", [] {
            testkit::TypeInto(ALS_ADDRESS_CTL_FIRST, "Irene");
            testkit::PressButton(IDCANCEL);
        });
        EXPECT_EQ(EditFocusedEntry(window), PUMP_CONTINUE);
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Curie,Pierre"}));
        MEMREC *record = reinterpret_cast<MEMREC *>(PumpObjectAttributes(shown[0])->record);
        EXPECT_EQ(Text(record, ALS_ADDRESS_FIELD_FIRST), "Pierre");
    });
}

TEST_F(BookAddress, LetterTabsTurnToTheFirstEntryOfTheirLetter) {
    const char *const surnames[] = {"Young", "Abbott", "Adams",  "Allen", "Baker",  "Brown",  "Carter", "Clark",
                                    "Davis", "Evans",  "Garcia", "Hall",  "Harris", "Jones",  "King",   "Lewis",
                                    "Moore", "Nelson", "Parker", "Smith", "Taylor", "Walker", "4Sight"};
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        for (const char *name : surnames)
            Store(window, s, name, "A");
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, s, 0, 1));
        EXPECT_EQ(Book_GetNoOfPages(window, s, -1), 4); // 23 entries, six to a page
        PBOOKINST inst = BookGetInstance(window);
        // In order: 4Sight, Abbott ... Harris (12), Jones (13) ... Smith (19) ... Young (22).
        struct Case {
            char letter;
            int32_t page;       // the page of the entry turned to (even: the right page)
            const char *entry;  // shown on that page
            const char *before; // the entry before it (on the page before), or null
        } cases[] = {
            {'J', 2, "Jones,A", "Harris,A"},  // the first of its letter
            {'I', 2, "Jones,A", "Harris,A"},  // no I: the next letter that has one
            {'A', 0, "Abbott,A", "4Sight,A"}, // after the entry of no letter
            {'#', 0, "4Sight,A", nullptr},    // the entries of no letter
            {'Y', 3, "Young,A", "Walker,A"},  // the last page, on the left
            {'Z', 3, "Young,A", "Walker,A"},  // nothing after: the last entry
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(1, c.letter));
            TabFinder finder{c.letter, nullptr};
            PumpEnumerateObjectsOfClass(window, PumpGetRootObject(window), BOOK_CLASS_CUTOUT, FindTab, &finder);
            ASSERT_TRUE(finder.tab);
            ASSERT_NE(PumpPerformObjectEvent(window, PE_CLICK, 0, 0, finder.tab, nullptr), PUMP_FAILED);
            bool left = c.page % 2 == 1;
            EXPECT_EQ(left ? inst->pLeftSection : inst->pRightSection, s);
            EXPECT_EQ(left ? inst->nLeftPage : inst->nRightPage, c.page);
            std::vector<std::string> shown = Shown(window, left ? BOOK_OBJ_LEFTCLIENT : BOOK_OBJ_RIGHTCLIENT);
            EXPECT_LE(shown.size(), static_cast<size_t>(kPerPage));
            // The tab chosen is the current one (the turn may have made the
            // tabs anew).
            TabFinder current{c.letter, nullptr};
            PumpEnumerateObjectsOfClass(window, PumpGetRootObject(window), BOOK_CLASS_CUTOUT, FindTab, &current);
            ASSERT_TRUE(current.tab);
            EXPECT_TRUE(PumpObjectAttributes(current.tab)->flags & CUTOUT_CURRENT);
            auto at = std::find(shown.begin(), shown.end(), c.entry);
            ASSERT_NE(at, shown.end());
            if (c.before && at != shown.begin()) {
                EXPECT_EQ(*(at - 1), c.before);
            }
        }
    });
}

// A click on a letter tab as a user makes it, after turning to the section
// with Page Down: the tab's own handler takes it (the column around the tabs
// turns to its divider only outside them). With entries the tab turns to the
// first entry of its letter; without, the section's first page stays.
TEST_F(BookAddress, ALetterTabClickedTurnsWithinItsSection) {
    testkit::VirtualClock clock;
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "with entries");
        Run([&](HWND window) {
            PSECTIONINST s = AddressSection(window);
            ASSERT_TRUE(s);
            if (!empty)
                for (const char *name : {"Abbott", "Baker", "Clark", "Davis", "Evans", "Ford", "Garcia", "Hall"})
                    Store(window, s, name, "A");
            PBOOKINST inst = BookGetInstance(window);
            // A new book opens on today's calendar page: from the front cover.
            ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_FRONTCOVER | BOOK_TURN_NOANIMATION, nullptr, 0, 1));
            testkit::PumpUntilIdle();
            for (int i = 0; i < 2; ++i) {
                testkit::KeyPress(VK_NEXT);
                testkit::PumpUntilIdle();
            }
            ASSERT_EQ(inst->pRightSection, s);
            ASSERT_EQ(inst->nRightPage, 0);
            TabFinder finder{'G', nullptr};
            PumpEnumerateObjectsOfClass(window, PumpGetRootObject(window), BOOK_CLASS_CUTOUT, FindTab, &finder);
            ASSERT_TRUE(finder.tab);
            RECT r = PumpObjectAttributes(finder.tab)->rect;
            clock.Advance(2000);
            testkit::Click(window, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            testkit::PumpUntilIdle();
            // Garcia is the seventh entry: the second page, on the left.
            PSECTIONINST shown = empty ? inst->pRightSection : inst->pLeftSection;
            EXPECT_EQ(shown, s);
            EXPECT_EQ(empty ? inst->nRightPage : inst->nLeftPage, empty ? 0 : 1);
            if (!empty) {
                EXPECT_EQ(Shown(window, BOOK_OBJ_LEFTCLIENT), (std::vector<std::string>{"Garcia,A", "Hall,A"}));
            }
        });
    }
}

// Entry > New Entry... is named after the section shown and opens its entry
// dialog; the entry typed there shows on the section's page. On the front
// cover there is no section to take an entry: the item is grey.
TEST_F(BookAddress, TheNewEntryCommandOpensTheDialogOfTheSectionShown) {
    Run([](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        HMENU bar = GetMenu(window);
        ASSERT_TRUE(bar);
        // A new book opens on today's calendar page: the front cover first.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_FRONTCOVER | BOOK_TURN_NOANIMATION, nullptr, 0, 1));
        testkit::PumpUntilIdle();
        EXPECT_TRUE(GetMenuState(bar, BOOK_CMD_NEWENTRY, MF_BYCOMMAND) & MF_GRAYED);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, s, 0, 1));
        testkit::PumpUntilIdle();
        char text[64] = "";
        GetMenuStringA(bar, BOOK_CMD_NEWENTRY, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "New &Address..."); // one mnemonic: the entry name's
        EXPECT_FALSE(GetMenuState(bar, BOOK_CMD_NEWENTRY, MF_BYCOMMAND) & MF_GRAYED);
        std::string caption;
        testkit::Respond("type a new entry", [&] {
            char title[64] = "";
            GetWindowTextA(testkit::ActiveDialog(), title, sizeof title);
            caption = title;
            testkit::TypeInto(ALS_ADDRESS_CTL_FIRST, "Grace");
            testkit::TypeInto(ALS_ADDRESS_CTL_SURNAME, "Hopper");
            testkit::PressButton(IDOK);
        });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_NEWENTRY, 0);
        testkit::PumpUntilIdle();
        EXPECT_EQ(caption, "New Address");
        EXPECT_EQ(Shown(window, BOOK_OBJ_RIGHTCLIENT), (std::vector<std::string>{"Hopper,Grace"}));
        // Back on the front cover the item goes grey again.
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, BookGetInstance(window)->pFirstSection, 0, 1));
        testkit::PumpUntilIdle();
        EXPECT_TRUE(GetMenuState(bar, BOOK_CMD_NEWENTRY, MF_BYCOMMAND) & MF_GRAYED);
    });
}

TEST_F(BookAddress, ReopeningKeepsTheEntriesInOrder) {
    std::vector<std::string> before, after;
    Run([&](HWND window) {
        PSECTIONINST s = AddressSection(window);
        ASSERT_TRUE(s);
        // Surname first, then the first name, whatever the letter case.
        for (auto [surname, first] : std::vector<std::pair<const char *, const char *>>{
                 {"smith", "John"}, {"Adams", "Zoe"}, {"Smith", "Adam"}, {"Adams", "amy"}, {"Brown", "Bob"}})
            Store(window, s, surname, first);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, s, 0, 1));
        before = Shown(window, BOOK_OBJ_RIGHTCLIENT);
        testkit::Respond("save as ADDRESSES", [] { testkit::ChooseFile(testkit::TempDir() + "/ADDRESSES.AL4"); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILESAVEAS, 0);
        // Open it again from its file.
        testkit::Respond("open ADDRESSES", [] { testkit::ChooseFile(testkit::TempDir() + "/ADDRESSES.AL4"); });
        SendMessageA(window, WM_COMMAND, BOOK_CMD_FILEOPEN, 0);
        s = AddressSection(window);
        ASSERT_TRUE(s);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, s, 0, 1));
        after = Shown(window, BOOK_OBJ_RIGHTCLIENT);
    });
    EXPECT_EQ(before, (std::vector<std::string>{"Adams,amy", "Adams,Zoe", "Brown,Bob", "Smith,Adam", "smith,John"}));
    EXPECT_EQ(after, before);
}

TEST_F(BookAddress, AddingASectionOfTheTypeMakesItsTableAndTakesEntries) {
    Run([](HWND window) {
        // Another divider's name in other case: the table name "Address" is
        // taken (table names ignore case), the section's is "address0".
        testkit::Respond("choose the address book", [] {
            testkit::ChooseItem(800, "Address Book");
            testkit::TypeInto(801, "address");
        });
        testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
        SECTIONREQUEST request{window, 0};
        SECTIONSELECTION selection{0, AddressSection(window)};
        ASSERT_EQ(ShowAddSectionDialogBox(&request, &selection), 1);
        std::vector<std::pair<uint32_t, std::string>> sections;
        PSECTIONINST added = nullptr;
        for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next) {
            sections.emplace_back(s->dwSectionType, Text(s->record, BOOK_SECTION_FIELD_NAME));
            if (s->dwSectionType == DBID_ADDRESSBOOK)
                added = s;
        }
        EXPECT_EQ(sections, (std::vector<std::pair<uint32_t, std::string>>{{DBID_FRONTCOVER, "__FRONTCOVER__"},
                                                                           {DBID_DIVIDER, "Address"},
                                                                           {DBID_ADDRESSBOOK, "Address"},
                                                                           {DBID_DIVIDER, "address"},
                                                                           {DBID_ADDRESSBOOK, "address0"},
                                                                           {DBID_DIVIDER, "Notes"},
                                                                           {DBID_LINKEDTEXT, "Notes"},
                                                                           {DBID_DIVIDER, "Calendar"},
                                                                           {DBID_DIARY, "Calendar"},
                                                                           {DBID_DIVIDER, "Anniversaries"},
                                                                           {DBID_ANNIVERSARIES, "Anniversaries"},
                                                                           {DBID_DIVIDER, "To Do"},
                                                                           {DBID_TODO, "To Do"},
                                                                           {DBID_BACKCOVER, "__BACKCOVER__"}}));
        ASSERT_TRUE(added && added->mainTable && added->typeData);
        Store(window, added, "Nightingale", "Florence");
        EXPECT_EQ(RsCountRecords(added->mainTable), 1);
        EXPECT_EQ(RsCountRecords(AddressSection(window)->mainTable), 0);
    });
}

TEST_F(BookAddress, OverwriteQuestionAnswersYesAndNo) {
    Run([](HWND window) {
        int32_t declined = -1, other = -1;
        testkit::Respond("yes", [] { testkit::PressButton(IDYES); });
        EXPECT_TRUE(ALS(AlsConfirmOverwrite)(window, "/tmp/a.txt", &declined, &other));
        EXPECT_EQ(declined, 0);
        EXPECT_EQ(other, 0);
        testkit::Respond("no", [] { testkit::PressButton(IDNO); });
        EXPECT_TRUE(ALS(AlsConfirmOverwrite)(window, "/tmp/a.txt", &declined, &other));
        EXPECT_EQ(declined, 1);
    });
}

} // namespace
