// Changing the list of sections on the running book: order numbers
// rewritten, a divider removed with its content sections and the joined
// dividers after it, the pages turning away from what goes, and the
// question before a removal; adding a section after the selection.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "alm32b/customize.h"
#include "alm32b/entries.h"
#include "alm32b/pageview.h"
#include "alm32b/tables.h"
#include "alm32b/turn.h"
#include "book/tests/pageview/pageview_test_util.h"
#include "book/tests/book_sections.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"

namespace {

using booktest::kTestType;
using booktest::SectionRow;

std::string Name(PSECTIONINST s) {
    const char *name = s && s->record ? static_cast<const char *>(RsGetField(s->record, BOOK_SECTION_FIELD_NAME)) : "";
    return name ? name : "";
}

int32_t Sequence(PSECTIONINST s) {
    const void *value = RsGetField(s->record, BOOK_SECTION_FIELD_SEQUENCE);
    return value ? *static_cast<const int32_t *>(value) : -1;
}

// The book's sections by name, in order.
std::vector<std::string> Names(HWND window) {
    std::vector<std::string> names;
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
        names.push_back(Name(s));
    return names;
}

PSECTIONINST Find(HWND window, const std::string &name) {
    for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
        if (Name(s) == name)
            return s;
    return nullptr;
}

class BookSectionChanges : public booktest::SectionTypesTest {
  protected:
    // Front cover, "D1" with "A 2" and "B 2", "D2" (joined to D1 when asked)
    // with "C 2", "D3" with "E 2", back cover.
    static void MakeBook(HWND window, uint32_t d2Flags = 0) {
        booktest::AddSections(window, {{DBID_DIVIDER, "D1", 10},
                                       {kTestType, "A 2", 11},
                                       {kTestType, "B 2", 12},
                                       {DBID_DIVIDER, "D2", 20, d2Flags},
                                       {kTestType, "C 2", 21},
                                       {DBID_DIVIDER, "D3", 30},
                                       {kTestType, "E 2", 31}});
        ASSERT_EQ(Names(window).size(), 9u);
    }
};

TEST_F(BookSectionChanges, RenumberGivesDividersAndTheirContentOneNumber) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        ASSERT_TRUE(Customize_Renumber(window));
        std::vector<int32_t> numbers;
        for (PSECTIONINST s = BookGetInstance(window)->pFirstSection; s; s = s->next)
            numbers.push_back(Sequence(s));
        EXPECT_EQ(numbers, (std::vector<int32_t>{0, 3, 3, 3, 5, 5, 7, 7, 0x7FFFFFFF}));
    });
}

TEST_F(BookSectionChanges, RemovingADividerTakesItsContentAndJoinedDividers) {
    struct Case {
        const char *what;
        uint32_t d2Flags;
        const char *removed;
        std::vector<std::string> left;
        std::vector<int32_t> numbers;
    };
    const Case cases[] = {
        {"a divider and its content",
         0,
         "D1",
         {"__FRONTCOVER__", "D2", "C 2", "D3", "E 2", "__BACKCOVER__"},
         {0, 3, 3, 5, 5, 0x7FFFFFFF}},
        {"with the joined divider after it",
         BOOK_SECTION_JOINED,
         "D1",
         {"__FRONTCOVER__", "D3", "E 2", "__BACKCOVER__"},
         {0, 3, 3, 0x7FFFFFFF}},
        {"a joined divider alone",
         BOOK_SECTION_JOINED,
         "D2",
         {"__FRONTCOVER__", "D1", "A 2", "B 2", "D3", "E 2", "__BACKCOVER__"},
         {0, 3, 3, 3, 5, 5, 0x7FFFFFFF}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunSizedBook([&](HWND window) {
            MakeBook(window, c.d2Flags);
            PBOOKINST inst = BookGetInstance(window);
            ASSERT_TRUE(Book_DeleteSection(window, Find(window, c.removed), FALSE));
            EXPECT_EQ(Names(window), c.left);
            std::vector<int32_t> numbers;
            for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
                numbers.push_back(Sequence(s));
            EXPECT_EQ(numbers, c.numbers);
            // The records went from the sections table too.
            EXPECT_EQ(RsCountRecords(inst->hSectionsTable), static_cast<int32_t>(c.left.size()));
        });
        // The removal went to the file at once: no save check was left to
        // answer.
        testkit::ClearResponses();
    }
}

TEST_F(BookSectionChanges, RemovingContentAloneLeavesItsDividerWithNothingDivided) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        PSECTIONINST divider = Find(window, "D2");
        ASSERT_TRUE(divider && divider->typeData);
        auto *d = static_cast<PDIVIDERDATA>(divider->typeData);
        ASSERT_EQ(d->divided, Find(window, "C 2"));
        // The rebuild after the removal builds the divider menus again,
        // which read what the divider divides.
        ASSERT_TRUE(Book_DeleteSection(window, Find(window, "C 2"), FALSE));
        EXPECT_EQ(Find(window, "C 2"), nullptr);
        EXPECT_EQ(d->divided, nullptr);
        EXPECT_TRUE(Customize_Rebuild(window));
    });
}

TEST_F(BookSectionChanges, RemovingWhatIsShownTurnsToTheFrontCover) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, Find(window, "C 2"), 0, 1));
        ASSERT_EQ(Name(inst->pRightSection), "C 2");
        ASSERT_TRUE(Book_DeleteSection(window, Find(window, "D2"), FALSE));
        EXPECT_EQ(inst->pRightSection, inst->frontCover);
        EXPECT_EQ(inst->pLeftSection, nullptr);
        EXPECT_EQ(Find(window, "C 2"), nullptr);
    });
}

TEST_F(BookSectionChanges, NoToTheQuestionKeepsTheSection) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        // The answer queued for the save check at the end says No here.
        EXPECT_FALSE(Book_DeleteSection(window, Find(window, "D3"), TRUE));
        EXPECT_TRUE(Find(window, "D3"));
        EXPECT_TRUE(Find(window, "E 2"));
        testkit::Respond("remove the section", [] { testkit::PressButton(IDYES); });
        EXPECT_TRUE(Book_DeleteSection(window, Find(window, "D3"), TRUE));
        EXPECT_FALSE(Find(window, "D3"));
        EXPECT_FALSE(Find(window, "E 2"));
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

TEST_F(BookSectionChanges, RenameDialogRefusesATakenNameAndCommits) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        testkit::ClearResponses();
        bool sameNameOff = false, otherNameOn = false;
        // Each answer runs once the input of the one before was taken.
        testkit::Respond("the same name in other case", [] { testkit::TypeInto(1001, "d2"); });
        testkit::Respond("a taken name", [&] {
            sameNameOff = !IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), IDOK));
            testkit::TypeInto(1001, "D3");
        });
        testkit::Respond("OK", [&] {
            otherNameOn = IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), IDOK)) != FALSE;
            testkit::PressButton(IDOK);
        });
        testkit::Respond("the refusal", [] { testkit::PressButton(IDOK); });
        // Another divider's name in other case is accepted.
        testkit::Respond("a name in other case", [] {
            testkit::TypeInto(1001, "d3");
            testkit::PressButton(IDOK);
        });
        SECTIONREQUEST request{window, 0};
        SECTIONSELECTION selection{0, Find(window, "D2")};
        EXPECT_EQ(ShowRenameSectionDialogBox(&request, &selection), 1);
        EXPECT_TRUE(sameNameOff);
        EXPECT_TRUE(otherNameOn);
        ASSERT_TRUE(Custom_Commit(window));
        EXPECT_EQ(Names(window), (std::vector<std::string>{"__FRONTCOVER__", "D1", "A 2", "B 2", "d3", "C 2", "D3",
                                                           "E 2", "__BACKCOVER__"}));
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

TEST_F(BookSectionChanges, RemoveDialogStartsAtTheSectionsDividerAndRemoves) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        testkit::ClearResponses();
        LRESULT preselected = -1;
        testkit::Respond("remove D1", [&] {
            preselected = SendDlgItemMessageA(testkit::ActiveDialog(), 101, LB_GETCURSEL, 0, 0);
            testkit::ChooseItem(101, "D1");
            testkit::PressButton(IDOK);
        });
        testkit::Respond("yes to the question", [] { testkit::PressButton(IDYES); });
        SECTIONREQUEST request{window, 0};
        SECTIONSELECTION selection{0, Find(window, "C 2")};
        EXPECT_EQ(ShowRemoveSectionDialogBox(&request, &selection), 1);
        EXPECT_EQ(preselected, 1); // D2, the divider of "C 2"
        EXPECT_EQ(selection.index, 1);
        EXPECT_EQ(Names(window),
                  (std::vector<std::string>{"__FRONTCOVER__", "D2", "C 2", "D3", "E 2", "__BACKCOVER__"}));
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

// A removal that fails part way (the joined divider's record is held by
// another edit) leaves what it had removed removed and the rest in place,
// and the book open with its sections bound again: the pages turn to them.
TEST_F(BookSectionChanges, AFailedRemovalKeepsTheRestAndTheBookOpen) {
    RunSizedBook([&](HWND window) {
        MakeBook(window, BOOK_SECTION_JOINED);
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, Find(window, "D2"), 0, 1));
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, Find(window, "E 2"), 0, 1));
        MEMREC *held = RsFindRecord(inst->hSectionsTable, BOOK_SECTION_FIELD_NAME, "D2", 3);
        ASSERT_TRUE(held && held != RS_FAILED_RECORD);
        ASSERT_EQ(RsLockRecord(held), 1);
        PlClearError();
        EXPECT_FALSE(Book_DeleteSection(window, Find(window, "D1"), FALSE));
        EXPECT_TRUE(PlIsErrorPending());
        PlClearError();
        EXPECT_EQ(Names(window),
                  (std::vector<std::string>{"__FRONTCOVER__", "D2", "C 2", "D3", "E 2", "__BACKCOVER__"}));
        EXPECT_EQ(RsCountRecords(inst->hSectionsTable), 6);
        RsUnlockRecord(held);
        RsReleaseRecord(held, 0);
        // The divider that stayed keeps its data and opens its page; the
        // back-track list no longer holds what went.
        PSECTIONINST d2 = Find(window, "D2");
        ASSERT_TRUE(d2);
        EXPECT_TRUE(d2->typeData);
        EXPECT_EQ(inst->nBackTrak, 0);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, d2, 0, 1));
        EXPECT_TRUE(inst->pLeftSection == d2 || inst->pRightSection == d2);
        ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE, Find(window, "C 2"), 0, 1));
        EXPECT_EQ(Name(inst->pRightSection), "C 2");
        EXPECT_FALSE(PlIsErrorPending());
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

// A second OK while a removal runs (here while its question is up) is
// ignored: one question, one removal.
TEST_F(BookSectionChanges, ASecondOKWhileRemovingIsIgnored) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        testkit::ClearResponses();
        HWND removeDialog{};
        int asked = 0;
        testkit::Respond("remove D3", [&] {
            removeDialog = testkit::ActiveDialog();
            testkit::ChooseItem(101, "D3");
            testkit::PressButton(IDOK);
        });
        testkit::Respond("OK again, then yes", [&] {
            ++asked;
            SendMessageA(removeDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            testkit::PressButton(IDYES);
        });
        testkit::Respond("a second question (none is wanted)", [&] {
            ++asked;
            testkit::PressButton(IDNO);
        });
        SECTIONREQUEST request{window, 0};
        SECTIONSELECTION selection{0, nullptr};
        EXPECT_EQ(ShowRemoveSectionDialogBox(&request, &selection), 1);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(testkit::PendingResponses(), 1u);
        testkit::ClearResponses();
        EXPECT_EQ(Names(window),
                  (std::vector<std::string>{"__FRONTCOVER__", "D1", "A 2", "B 2", "D2", "C 2", "__BACKCOVER__"}));
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

// A handler of the rebuild that fails has its error shown; the rebuild
// goes on and answers 1.
int32_t CALLBACK RefuseTheSecondDivider(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *s = reinterpret_cast<PSECTIONINST>(block->lParam);
    if (Name(s) != "D2")
        return PUMP_CONTINUE;
    PlReportError(RS_ERROR_BAD_ARGUMENT, "the refused section");
    return PUMP_FAILED;
}

TEST_F(BookSectionChanges, ARebuildShowsAFailingHandlersError) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        testkit::ClearResponses();
        PPUMPHANDLER refusing =
            PumpAddEventEvent(window, BE_ADDSECTION, PUMP_POS_FRONT, nullptr, RefuseTheSecondDivider, nullptr);
        ASSERT_TRUE(refusing);
        std::string shown;
        testkit::Respond("the refusal", [&] {
            shown = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        EXPECT_TRUE(Customize_Rebuild(window));
        EXPECT_NE(shown.find("the refused section"), std::string::npos) << shown;
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_FALSE(PlIsErrorPending());
        PumpRemoveEventEvent(window, BE_ADDSECTION, refusing);
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

// Before a section dialog runs, the editing on the pages ends (event 5437
// with 0xFFFF): a failure ends the Show function with 0, a veto (2) with 2,
// and the dialog never comes up.
struct EndEditing {
    int32_t answer = PUMP_CONTINUE;
    std::vector<WPARAM> asked;
};
EndEditing g_endEditing;
int32_t CALLBACK AnswerEndEditing(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    g_endEditing.asked.push_back(block->wParam);
    if (g_endEditing.answer == PUMP_FAILED)
        PlReportError(RS_ERROR_BAD_ARGUMENT, "editing");
    return g_endEditing.answer;
}

TEST_F(BookSectionChanges, TheDialogsWaitForTheEditingToEnd) {
    RunSizedBook([&](HWND window) {
        MakeBook(window);
        testkit::ClearResponses();
        PPUMPHANDLER handler =
            PumpAddEventEvent(window, BE_CANCELMODE, PUMP_POS_FRONT, nullptr, AnswerEndEditing, nullptr);
        ASSERT_TRUE(handler);
        using Show = int32_t (*)(const SECTIONREQUEST *, PSECTIONSELECTION);
        const struct {
            const char *what;
            Show show;
        } dialogs[] = {{"add", ShowAddSectionDialogBox},
                       {"rename", ShowRenameSectionDialogBox},
                       {"remove", ShowRemoveSectionDialogBox}};
        testkit::Respond("a dialog (none is wanted)", [] { testkit::PressButton(IDCANCEL); });
        for (const auto &d : dialogs) {
            SCOPED_TRACE(d.what);
            for (int32_t answer : {PUMP_FAILED, PUMP_HANDLED}) {
                g_endEditing = EndEditing{answer, {}};
                SECTIONREQUEST request{window, 0};
                SECTIONSELECTION selection{0, Find(window, "D2")};
                EXPECT_EQ(d.show(&request, &selection), answer == PUMP_FAILED ? 0 : 2);
                EXPECT_EQ(g_endEditing.asked, std::vector<WPARAM>{0xFFFF});
                PlClearError();
            }
        }
        EXPECT_EQ(testkit::PendingResponses(), 1u);
        testkit::ClearResponses();
        PumpRemoveEventEvent(window, BE_CANCELMODE, handler);
        EXPECT_EQ(Names(window).size(), 9u);
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

// The order number each section creation was asked for (event 5343).
std::vector<int32_t> g_created;
int32_t CALLBACK SpyOnCreate(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (auto *request = reinterpret_cast<PSECTIONCREATEREQUEST>(block->lParam))
        g_created.push_back(request->sequence);
    return PUMP_CONTINUE;
}

class BookSectionAdding : public booktest::SectionTypesTest {
  protected:
    // Front cover, "D1" (3) with "A 2", "D2" (7) with "C 2", "J" (8, joined
    // when asked) with "J 2", "D3" (11) with "E 2", back cover: order
    // numbers as a book not renumbered since may hold them.
    static void MakeBook(HWND window, uint32_t jFlags) {
        booktest::AddSections(window, {{DBID_DIVIDER, "D1", 3},
                                       {kTestType, "A 2", 3},
                                       {DBID_DIVIDER, "D2", 7},
                                       {kTestType, "C 2", 7},
                                       {DBID_DIVIDER, "J", 8, jFlags},
                                       {kTestType, "J 2", 8},
                                       {DBID_DIVIDER, "D3", 11},
                                       {kTestType, "E 2", 11}});
        ASSERT_EQ(Names(window).size(), 10u);
        g_created.clear();
        ASSERT_TRUE(PumpAddEventEvent(window, BE_ADDNAMEDSECTION, PUMP_POS_FRONT, nullptr, SpyOnCreate, nullptr));
    }
};

TEST_F(BookSectionAdding, TheDialogAddsADividerAndSectionAfterTheSelection) {
    const std::vector<std::string> kFront = {"__FRONTCOVER__"}, kD1 = {"D1", "A 2"}, kD2 = {"D2", "C 2"},
                                   kJ = {"J", "J 2"}, kD3 = {"D3", "E 2"}, kNew = {"Extra", "Extra"},
                                   kBack = {"__BACKCOVER__"};
    auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto &p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char *what;
        const char *selected;
        uint32_t jFlags;
        int32_t sequence;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"after a divider and its content", "D1", 0, 4, join({kFront, kD1, kNew, kD2, kJ, kD3, kBack})},
        {"7 gives 8", "D2", 0, 8, join({kFront, kD1, kD2, kJ, kNew, kD3, kBack})},
        {"a joined 8 pushes on", "C 2", BOOK_SECTION_JOINED, 9, join({kFront, kD1, kD2, kJ, kNew, kD3, kBack})},
        {"never after the back cover", "__BACKCOVER__", 0, 12, join({kFront, kD1, kD2, kJ, kD3, kNew, kBack})},
        {"after the front cover", "__FRONTCOVER__", 0, 2, join({kFront, kNew, kD1, kD2, kJ, kD3, kBack})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RunSizedBook([&](HWND window) {
            MakeBook(window, c.jFlags);
            testkit::ClearResponses();
            bool offAtFirst = false, onWithAName = false;
            // Each answer runs once the input of the one before was taken.
            testkit::Respond("choose the type and name the section", [&] {
                offAtFirst = !IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), IDOK));
                testkit::ChooseItem(800, "Tests");
                testkit::TypeInto(801, "Extra");
            });
            testkit::Respond("OK", [&] {
                onWithAName = IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), IDOK)) != FALSE;
                testkit::PressButton(IDOK);
            });
            SECTIONREQUEST request{window, 0};
            SECTIONSELECTION selection{0, Find(window, c.selected)};
            ASSERT_EQ(ShowAddSectionDialogBox(&request, &selection), 1);
            EXPECT_TRUE(offAtFirst);
            EXPECT_TRUE(onWithAName);
            EXPECT_EQ(g_created, std::vector<int32_t>{c.sequence});
            EXPECT_EQ(Names(window), c.names);
            // The new divider is a divider of the test type's section, and
            // the order numbers were written afresh.
            PSECTIONINST added = Find(window, "Extra");
            ASSERT_TRUE(added);
            EXPECT_TRUE(added->fDivider);
            ASSERT_TRUE(added->next);
            EXPECT_EQ(added->next->dwSectionType, kTestType);
            EXPECT_EQ(Sequence(added), Sequence(added->next));
            EXPECT_EQ(Sequence(added) % 2, 1);
            EXPECT_EQ(Sequence(BookGetInstance(window)->frontCover), 0);
            testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
        });
        testkit::ClearResponses();
    }
}

TEST_F(BookSectionAdding, TheDialogStaysOpenAfterARefusalAndCancelAddsNothing) {
    RunSizedBook([&](HWND window) {
        MakeBook(window, 0);
        testkit::ClearResponses();
        std::string refusal;
        testkit::Respond("a divider's name", [] {
            testkit::ChooseItem(800, "Tests");
            testkit::TypeInto(801, "D3");
        });
        testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
        testkit::Respond("the refusal", [&] {
            refusal = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        testkit::Respond("another name", [] { testkit::TypeInto(801, "Extra"); });
        testkit::Respond("OK again", [] { testkit::PressButton(IDOK); });
        SECTIONREQUEST request{window, 0};
        SECTIONSELECTION selection{0, Find(window, "D1")};
        EXPECT_EQ(ShowAddSectionDialogBox(&request, &selection), 1);
        EXPECT_NE(refusal.find("\"D3\""), std::string::npos) << refusal; // the refusal (code 87) names it
        EXPECT_EQ(g_created, std::vector<int32_t>{4});
        size_t sections = Names(window).size();
        EXPECT_EQ(sections, 12u);
        // Cancel: nothing asked of the section types, nothing added.
        testkit::ClearResponses();
        testkit::Respond("a name, then Cancel", [] {
            testkit::ChooseItem(800, "Tests");
            testkit::TypeInto(801, "Other");
        });
        testkit::Respond("Cancel", [] { testkit::PressButton(IDCANCEL); });
        EXPECT_EQ(ShowAddSectionDialogBox(&request, &selection), 2);
        EXPECT_EQ(g_created.size(), 1u);
        EXPECT_EQ(Names(window).size(), sections);
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

// The address type of the section-types library answers the add.
using BookSectionAddingAddresses = booktest::AddressTypesTest;

TEST_F(BookSectionAddingAddresses, TheDialogAddsAddressSectionsAfterTheSelection) {
    bool finished = false;
    booktest::RunBook([&](HWND window) {
        pageviewtest::SizeClient(window, 800, 600);
        PBOOKINST inst = BookGetInstance(window);
        ASSERT_EQ(Names(window), (std::vector<std::string>{"__FRONTCOVER__", "Address", "Address", "Notes", "Notes",
                                                           "Calendar", "Calendar", "Anniversaries", "Anniversaries",
                                                           "To Do", "To Do", "__BACKCOVER__"}));
        // A table named like the second section is there already.
        ASSERT_TRUE(RsCreateTable(inst->hFile, "Work", DBID_ADDRESSBOOK));
        auto add = [&](const char *name, PSECTIONINST after) {
            testkit::Respond("choose the address type and name the section", [name] {
                testkit::ChooseItem(800, "Address Book");
                testkit::TypeInto(801, name);
            });
            testkit::Respond("OK", [] { testkit::PressButton(IDOK); });
            SECTIONREQUEST request{window, 0};
            SECTIONSELECTION selection{0, after};
            return ShowAddSectionDialogBox(&request, &selection);
        };
        EXPECT_EQ(add("Friends", inst->pFirstSection->next->next), 1); // the Address section
        EXPECT_EQ(add("Work", inst->backCover), 1);
        EXPECT_EQ(Names(window),
                  (std::vector<std::string>{"__FRONTCOVER__", "Address", "Address", "Friends", "Friends", "Notes",
                                            "Notes", "Calendar", "Calendar", "Anniversaries", "Anniversaries", "To Do",
                                            "To Do", "Work", "Work0", "__BACKCOVER__"}));
        for (const char *name : {"Friends", "Work"}) {
            SCOPED_TRACE(name);
            PSECTIONINST divider = Find(window, name);
            ASSERT_TRUE(divider && divider->next);
            EXPECT_TRUE(divider->fDivider);
            EXPECT_EQ(divider->next->dwSectionType, DBID_ADDRESSBOOK);
            // The address type took its section and opened its table.
            EXPECT_TRUE(divider->next->type && divider->next->mainTable);
        }
        std::vector<int32_t> numbers;
        for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
            numbers.push_back(Sequence(s));
        EXPECT_EQ(numbers, (std::vector<int32_t>{0, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15, 0x7FFFFFFF}));
        finished = !HasFatalFailure();
        testkit::Respond("leave the book unsaved", [] { testkit::PressButton(IDNO); });
    });
    EXPECT_TRUE(finished);
}

// A section type that answers with a record of another order number: the
// add fails, and the section read in for that record goes with the rollback.
int32_t CALLBACK CreateElsewhere(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    auto *request = reinterpret_cast<PSECTIONCREATEREQUEST>(block->lParam);
    MEMREC *record = RsNewRecord(request->sections);
    const uint32_t type = DBID_DIVIDER;
    const int32_t elsewhere = request->sequence + 100;
    bool ok = RsSetField(record, BOOK_SECTION_FIELD_TYPE, &type, sizeof type) &&
              RsSetField(record, BOOK_SECTION_FIELD_SEQUENCE, &elsewhere, sizeof elsewhere) &&
              RsSetField(record, BOOK_SECTION_FIELD_NAME, request->name, -1) && RsWriteRecord(record);
    RsReleaseRecord(record, 0);
    return ok ? PUMP_HANDLED : PUMP_FAILED;
}

TEST_F(BookSectionAdding, AFailedAddLeavesTheListAsTheFile) {
    RunSizedBook([&](HWND window) {
        MakeBook(window, 0);
        testkit::ClearResponses();
        PBOOKINST inst = BookGetInstance(window);
        std::vector<std::string> before = Names(window);
        int32_t records = RsCountRecords(inst->hSectionsTable);
        ASSERT_TRUE(PumpAddEventEvent(window, BE_ADDNAMEDSECTION, PUMP_POS_FRONT, nullptr, CreateElsewhere, nullptr));
        EXPECT_FALSE(AddNamedSection_NoRebuild(window, "Stray", kTestType, 4));
        EXPECT_EQ(RsCountRecords(inst->hSectionsTable), records);
        EXPECT_EQ(Names(window), before);
        EXPECT_FALSE(Find(window, "Stray"));
        PlClearError();
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

TEST_F(BookSectionAdding, TakenNamesAndTableNames) {
    RunSizedBook([&](HWND window) {
        MakeBook(window, 0);
        testkit::ClearResponses();
        PBOOKINST inst = BookGetInstance(window);
        // The tables "Extra" and "Extra0" exist: the section's is "Extra1".
        ASSERT_TRUE(RsCreateTable(inst->hFile, "Extra", kTestType));
        ASSERT_TRUE(RsCreateTable(inst->hFile, "Extra0", kTestType));
        ASSERT_TRUE(AddNamedSection_NoRebuild(window, "Extra", kTestType, 4));
        PSECTIONINST added = Find(window, "Extra");
        ASSERT_TRUE(added && added->next);
        EXPECT_EQ(Name(added->next), "Extra1");
        // Another divider's name in the same case is refused (87); in other
        // case it is taken.
        PlClearError();
        EXPECT_FALSE(AddNamedSection_NoRebuild(window, "D2", kTestType, 8));
        EXPECT_EQ(PlGetPendingError(), 87u);
        PlClearError();
        EXPECT_TRUE(AddNamedSection_NoRebuild(window, "d2", kTestType, 8));
        EXPECT_TRUE(Find(window, "d2"));
        // No name left of the 4096 a name gives: refused with a message,
        // nothing made.
        ASSERT_TRUE(RsCreateTable(inst->hFile, "Full", kTestType));
        for (int i = 0; i < 4095; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Full%x", static_cast<unsigned>(i));
            ASSERT_TRUE(RsCreateTable(inst->hFile, name, kTestType)) << name;
        }
        std::string told;
        testkit::Respond("no table name left", [&] {
            told = testkit::ControlText(0xFFFF);
            testkit::PressButton(IDOK);
        });
        int32_t records = RsCountRecords(inst->hSectionsTable);
        size_t sections = Names(window).size();
        g_created.clear();
        EXPECT_FALSE(AddNamedSection_NoRebuild(window, "Full", kTestType, 12));
        EXPECT_NE(told.find("Full"), std::string::npos) << told;
        EXPECT_TRUE(g_created.empty());
        EXPECT_EQ(RsCountRecords(inst->hSectionsTable), records);
        EXPECT_EQ(Names(window).size(), sections);
        testkit::ClearResponses();
        testkit::Respond("leave the test book unsaved", [] { testkit::PressButton(IDNO); });
    });
}

} // namespace

namespace {

// Ctrl+End on a page of a section whose last pages offer nothing to focus:
// the book turns to the section's last spread, then back spread by spread,
// asking each for a focus object, until one answers or the section ends.
// (Each turn back places the focus too, which asks once more: the spreads
// asked are noted once each.) Its eight pages lie as 1|2 ... 7|back cover,
// page 0 beside its divider.
PSECTIONINST g_watched = nullptr;
std::vector<std::pair<int32_t, int32_t>> g_spreads; // the watched section's pages shown (-1: another)
int32_t g_answerOn = -1;                            // the right page whose spread names a focus object
int32_t CALLBACK NoteDefaultFocus(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PBOOKINST inst = BookGetInstance(block->hwnd);
    std::pair<int32_t, int32_t> spread{inst->pLeftSection == g_watched ? inst->nLeftPage : -1,
                                       inst->pRightSection == g_watched ? inst->nRightPage : -1};
    if (spread != std::pair<int32_t, int32_t>{-1, -1} && (g_spreads.empty() || g_spreads.back() != spread))
        g_spreads.push_back(spread);
    if (g_answerOn >= 0 && spread.second == g_answerOn)
        block->result = reinterpret_cast<LRESULT>(PumpGetObjectFromID(block->hwnd, BOOK_OBJ_RIGHTCLIENT));
    return PUMP_CONTINUE;
}

TEST_F(BookSectionChanges, CtrlEndTurnsBackUntilAPageOffersAFocus) {
    RunSizedBook([&](HWND window) {
        booktest::AddSections(window, {{DBID_DIVIDER, "D1", 10}, {kTestType, "None 8", 11}});
        g_watched = Find(window, "None 8");
        ASSERT_TRUE(g_watched);
        ASSERT_TRUE(PumpAddEventEvent(window, PE_FINDDEFAULTFOCUS, PUMP_POS_FRONT, nullptr, NoteDefaultFocus, nullptr));
        using Spreads = std::vector<std::pair<int32_t, int32_t>>;
        const struct {
            int32_t answerOn;
            Spreads asked;
        } cases[] = {{-1, {{7, -1}, {5, 6}, {3, 4}, {1, 2}, {-1, 0}}}, {4, {{7, -1}, {5, 6}, {3, 4}}}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.answerOn);
            ASSERT_TRUE(Book_TurnTo(window, BOOK_TURN_PAGE | BOOK_TURN_NOANIMATION, g_watched, 1, 1));
            testkit::PumpUntilIdle();
            g_spreads.clear();
            g_answerOn = c.answerOn;
            POBJECTTREE page = PumpGetObjectFromID(window, BOOK_OBJ_RIGHTPAGE);
            ASSERT_TRUE(page);
            EVENTPARMBLOCK block{};
            ASSERT_NE(PumpPerformObjectEvent(window, PE_FINDNEXTFOCUS, 14, 0, page, &block), PUMP_FAILED);
            EXPECT_EQ(g_spreads, c.asked);
        }
        g_answerOn = -1;
        g_watched = nullptr;
    });
}

} // namespace
