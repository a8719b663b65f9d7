// The named find and sort list over a document of two linked tables: the
// entries it shows, its button states, and rename, copy and delete with
// their questions and refusals; then the list dialog and its name dialog
// driven as a user drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kestrane/dialogs/hooks.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/objects/containers.h"
#include "kestrane/query/named_find_dialog.h"
#include "kestrane/query/named_find_list.h"
#include "kestrane/query/tests/find_table_fixture.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/shell/foundation.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace {

using namespace find_table_test;

using NamedFindListTest = FindTableTest;

// The field chooser's field list and its Add button.
constexpr int kListChooserFields = 102, kListChooserAdd = 111;

TEST_F(NamedFindListTest, EntriesShowTheCurrentFindOrSortAndTheNamedFinds) {
    EXPECT_TRUE(CollectNamedFindEntries(join_).empty()) << "no find, no sort, no names: an empty list";

    const uint16_t named = MakeFind(true, false, "Locals");
    const uint16_t sortOnly = MakeFind(false, true, "By name");
    MakeFind(true, true); // used, but nameless and not current: not listed
    std::vector<NamedFindEntry> entries = CollectNamedFindEntries(join_);
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"Locals", "By name"}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].find, named);
    EXPECT_EQ(entries[0].flags, uint32_t(kEntryHasFind));
    EXPECT_EQ(entries[1].find, sortOnly);
    EXPECT_EQ(entries[1].flags, uint32_t(kEntryHasSort));

    // The current unnamed find, sorted by the found set: first, as 9687.
    const uint16_t current = MakeFind(true, false);
    g_listSet.present = true;
    g_listSet.find = current;
    g_listSet.sortKey = SortBy(kCustId);
    entries = CollectNamedFindEntries(join_);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "Current Find");
    EXPECT_TRUE(entries[0].current);
    EXPECT_EQ(entries[0].flags, uint32_t(kEntryHasFind | kEntryHasSort));

    // A find entered by form carries bit 4 as well.
    GetStoredFind(current)->kindWord = 1;
    EXPECT_EQ(CollectNamedFindEntries(join_)[0].flags, uint32_t(kEntryHasFind | kEntryHasSort | kEntryFormFind));

    // A named current find is listed once, under its name.
    g_listSet.find = named;
    EXPECT_EQ(Names(CollectNamedFindEntries(join_)), (std::vector<std::string>{"Locals", "By name"}));

    // No current find, only a sort: 9687 with the sort flag alone.
    g_listSet.find = 0;
    entries = CollectNamedFindEntries(join_);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].current);
    EXPECT_EQ(entries[0].find, 0);
    EXPECT_EQ(entries[0].flags, uint32_t(kEntryHasSort));
}

TEST_F(NamedFindListTest, ButtonsFollowTheSelection) {
    const std::vector<NamedFindEntry> entries{
        {"Current Find", kEntryHasSort, 0, true},
        {"Locals", kEntryHasFind, 1, false},
        {"By name", kEntryHasSort, 2, false},
    };
    struct Case {
        std::vector<size_t> selected;
        NamedFindButtons expected;
    };
    // sort, create, copy, remove, run, edit
    const Case cases[] = {
        {{0}, {true, true, true, false, true, false}},
        {{1}, {true, true, true, true, true, true}},
        {{2}, {true, true, true, true, true, false}},
        {{1, 2}, {false, false, false, true, false, false}},
        {{}, {false, false, false, false, false, false}}, // create stays off after several
        {{1}, {true, true, true, true, true, true}},
        {{}, {false, true, false, false, false, false}}, // and stays on after one
    };
    NamedFindButtons buttons;
    for (const Case &c : cases) {
        UpdateNamedFindButtons(entries, c.selected, &buttons);
        const NamedFindButtons &e = c.expected;
        SCOPED_TRACE(c.selected.size());
        EXPECT_EQ(buttons.sort, e.sort);
        EXPECT_EQ(buttons.create, e.create);
        EXPECT_EQ(buttons.copy, e.copy);
        EXPECT_EQ(buttons.remove, e.remove);
        EXPECT_EQ(buttons.run, e.run);
        EXPECT_EQ(buttons.edit, e.edit);
    }
    // An empty list: only close and new.
    NamedFindButtons empty;
    UpdateNamedFindButtons({}, {}, &empty);
    EXPECT_TRUE(empty.create);
    EXPECT_FALSE(empty.sort || empty.copy || empty.remove || empty.run || empty.edit);
}

TEST_F(NamedFindListTest, NewNamesAreCheckedAsTheNameDialogChecksThem) {
    MakeFind(true, false, "Locals");
    const struct {
        const char *name;
        int32_t expected;
    } cases[] = {
        {"", -1},
        {"Current Find", kFindNameReservedMessage},
        {"All Records", kFindNameReservedMessage},
        {"Locals", kFindNameTakenMessage},
        {"locals", 0},
        {"Others", 0},
    };
    for (const auto &c : cases) {
        g_listBoxes.clear();
        EXPECT_EQ(CheckNewFindName(join_, c.name), c.expected) << c.name;
        EXPECT_EQ(g_listBoxes.size(), c.expected > 0 ? 1u : 0u) << c.name;
        if (c.expected > 0 && !g_listBoxes.empty()) {
            EXPECT_NE(g_listBoxes[0].find(c.name), std::string::npos) << g_listBoxes[0];
        }
    }
}

TEST_F(NamedFindListTest, RenameRefusesTakenAndReservedNames) {
    const uint16_t a = MakeFind(true, false, "Locals");
    MakeFind(true, false, "Others");
    const NamedFindEntry entry{"Locals", kEntryHasFind, a, false};
    EXPECT_EQ(RenameNamedFindEntry(entry, "Locals", true), a);
    EXPECT_TRUE(g_listBoxes.empty()) << "the same name: no change, no message";
    EXPECT_EQ(GetStoredFind(a)->useCount, 2);

    EXPECT_EQ(RenameNamedFindEntry(entry, "Others", true), 0);
    EXPECT_EQ(RenameNamedFindEntry(entry, "Current Find", true), 0);
    EXPECT_EQ(RenameNamedFindEntry(entry, "", true), 0);
    ASSERT_EQ(g_listBoxes.size(), 2u);
    EXPECT_NE(g_listBoxes[0].find("Others"), std::string::npos);
    EXPECT_NE(g_listBoxes[1].find("Current Find"), std::string::npos);
    EXPECT_STREQ(GetStoredFind(a)->name, "Locals");

    EXPECT_EQ(RenameNamedFindEntry(entry, "Town", true), a);
    EXPECT_STREQ(GetStoredFind(a)->name, "Town");
    EXPECT_EQ(GetStoredFind(a)->useCount, 2) << "a rename keeps the name's one use";
    EXPECT_TRUE(join_->changed);
}

TEST_F(NamedFindListTest, RenamingTheCurrentEntryNamesItsFindOrItsSort) {
    // A current unnamed find without a sort of its own takes the found set's.
    const uint16_t current = MakeFind(true, false);
    FindAddRef(current); // the found set's use
    g_listSet.present = true;
    g_listSet.find = current;
    g_listSet.sortKey = SortBy(kCustName);
    NamedFindEntry entry = CollectNamedFindEntries(join_).at(0);
    const uint16_t named = RenameNamedFindEntry(entry, "Sorted locals", true);
    ASSERT_NE(named, 0);
    EXPECT_STREQ(GetStoredFind(named)->name, "Sorted locals");
    ASSERT_NE(GetStoredFind(named)->sortKey, nullptr);
    EXPECT_EQ(exprCmpS(GetStoredFind(named)->sortKey, g_listSet.sortKey), 0);

    // A sort alone becomes a find of kind 0 holding the sort.
    g_listSet.find = 0;
    entry = CollectNamedFindEntries(join_).at(0);
    ASSERT_TRUE(entry.current);
    const uint16_t sortOnly = RenameNamedFindEntry(entry, "By name", true);
    ASSERT_NE(sortOnly, 0);
    EXPECT_EQ(GetStoredFind(sortOnly)->kindWord, 0);
    EXPECT_EQ(StoredFindEntryFlags(GetStoredFind(sortOnly)), uint32_t(kEntryHasSort));
}

TEST_F(NamedFindListTest, CopiesTakeTheNameAndOneUse) {
    const uint16_t a = MakeFind(true, true, "Locals");
    const NamedFindEntry entry{"Locals", kEntryHasFind | kEntryHasSort, a, false};
    EXPECT_EQ(CopyNamedFindEntry(entry, "Locals"), 0);
    ASSERT_EQ(g_listBoxes.size(), 1u);
    const uint16_t copy = CopyNamedFindEntry(entry, "Locals 2");
    ASSERT_NE(copy, 0);
    EXPECT_NE(copy, a);
    EXPECT_STREQ(GetStoredFind(copy)->name, "Locals 2");
    EXPECT_EQ(GetStoredFind(copy)->useCount, 1);
    EXPECT_EQ(GetStoredFind(a)->useCount, 2);
    EXPECT_EQ(StoredFindEntryFlags(GetStoredFind(copy)), StoredFindEntryFlags(GetStoredFind(a)));

    // The current entry's copy takes the found set's sort when it has none.
    const uint16_t current = MakeFind(true, false);
    g_listSet.present = true;
    g_listSet.find = current;
    g_listSet.sortKey = SortBy(kCustId);
    const uint16_t sorted = CopyNamedFindEntry(CollectNamedFindEntries(join_).at(0), "Sorted");
    ASSERT_NE(sorted, 0);
    ASSERT_NE(GetStoredFind(sorted)->sortKey, nullptr);
    EXPECT_EQ(exprCmpS(GetStoredFind(sorted)->sortKey, g_listSet.sortKey), 0);
    EXPECT_EQ(GetStoredFind(current)->sortKey, nullptr) << "the source is left as it was";
}

TEST_F(NamedFindListTest, MacroReferencesMoveToTheNewFind) {
    struct Case {
        std::vector<uint16_t> held;
        uint16_t from, to;
        std::vector<uint16_t> after;
        int32_t moved;
    } cases[] = {
        {{2, 3, 2}, 2, 5, {5, 3, 5}, 2},
        {{3}, 2, 5, {3}, 0},
        {{2}, 2, 2, {2}, 0},
        {{}, 2, 5, {}, 0},
    };
    for (const Case &c : cases) {
        g_macroFinds = c.held;
        EXPECT_EQ(MoveMacroFindReferences(join_, c.from, c.to), c.moved);
        EXPECT_EQ(g_macroFinds, c.after);
    }
    // Without macros nothing is visited.
    NamedFindListServices() = NamedFindListHooks{};
    g_macroFinds = {2};
    EXPECT_EQ(MoveMacroFindReferences(join_, 2, 5), 0);
    EXPECT_EQ(g_macroFinds, std::vector<uint16_t>{2});
}

TEST_F(NamedFindListTest, DeleteAsksAndRefusesTheCurrentFind) {
    const uint16_t a = MakeFind(true, false, "Locals");
    const NamedFindEntry entry{"Locals", kEntryHasFind, a, false};

    g_listAnswer = 7; // No
    EXPECT_FALSE(DeleteNamedFindEntry(entry));
    EXPECT_STREQ(GetStoredFind(a)->name, "Locals");
    ASSERT_EQ(g_listBoxes.size(), 1u);
    EXPECT_NE(g_listBoxes[0].find("Locals"), std::string::npos);

    // The current find may not be deleted.
    g_listAnswer = 6;
    g_listBoxes.clear();
    g_listSet.present = true;
    g_listSet.find = a;
    EXPECT_FALSE(DeleteNamedFindEntry(entry));
    ASSERT_EQ(g_listBoxes.size(), 2u);
    EXPECT_NE(g_listBoxes[1].find("current find"), std::string::npos) << g_listBoxes[1];
    EXPECT_STREQ(GetStoredFind(a)->name, "Locals");

    // A find a macro refers to: the second question, No keeps it.
    g_listSet = ListFoundSet{};
    g_macroFinds = {a};
    g_listBoxes.clear();
    int asked = 0;
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
        g_listBoxes.push_back(text);
        return g_listBoxes.size() == 1 ? 6 : 7;
    };
    EXPECT_FALSE(DeleteNamedFindEntry(entry));
    asked = int(g_listBoxes.size());
    EXPECT_EQ(asked, 2);
    if (asked == 2) {
        EXPECT_NE(g_listBoxes[1].find("macro"), std::string::npos) << g_listBoxes[1];
    }
    EXPECT_STREQ(GetStoredFind(a)->name, "Locals");

    // Yes to both: the name goes and so does its use.
    MessageHooks().messageBox = [](HWND, const char *text, const char *, UINT) {
        g_listBoxes.push_back(text);
        return 6;
    };
    EXPECT_TRUE(DeleteNamedFindEntry(entry));
    EXPECT_EQ(GetStoredFind(a)->name[0], 0);
    EXPECT_EQ(GetStoredFind(a)->useCount, 1);
    EXPECT_TRUE(CollectNamedFindEntries(join_).empty());
}

class NamedFindDialogTest : public NamedFindListTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NamedFindListTest::SetUp());
        StartShellFoundation();
    }
    void TearDown() override {
        testkit::ClearResponses();
        StopShellFoundation();
        NamedFindListTest::TearDown();
    }
    static std::vector<std::string> ListTexts() {
        HWND list = GetDlgItem(testkit::ActiveDialog(), kNamedFindList);
        std::vector<std::string> texts;
        const auto count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int k = 0; k < count; ++k) {
            char text[80] = {};
            SendMessageA(list, LB_GETTEXT, WPARAM(k), LPARAM(text));
            texts.push_back(text);
        }
        return texts;
    }
    static bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), id)) != 0; }
};

TEST_F(NamedFindDialogTest, AnEmptyDocumentLeavesOnlyCloseAndNew) {
    testkit::Respond("empty list", [] {
        EXPECT_TRUE(ListTexts().empty());
        EXPECT_TRUE(Enabled(kNamedFindClose));
        EXPECT_TRUE(Enabled(kNamedFindNew));
        for (int id : {kNamedFindSort, kNamedFindCopy, kNamedFindDelete, kNamedFindRun, kNamedFindEdit})
            EXPECT_FALSE(Enabled(id)) << id;
        testkit::PressButton(kNamedFindClose);
    });
    EXPECT_EQ(RunNamedFindDialog(HWND()), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

TEST_F(NamedFindDialogTest, RenameCopyAndDeleteFromTheList) {
    const uint16_t a = MakeFind(true, true, "Locals");
    MakeFind(false, true, "By name");
    testkit::Respond("rename Locals by Enter, refuse a taken name", [] {
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Locals", "By name"}));
        EXPECT_EQ(testkit::ControlText(kNamedFindNameEdit), "Locals");
        EXPECT_TRUE(Enabled(kNamedFindEdit));
        testkit::TypeInto(kNamedFindNameEdit, "By name");
        testkit::KeyPress(VK_RETURN);
        testkit::PumpUntilIdle();
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Locals", "By name"}));
        testkit::TypeInto(kNamedFindNameEdit, "Town");
        testkit::KeyPress(VK_RETURN);
        testkit::PumpUntilIdle();
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Town", "By name"}));
        testkit::PressButton(kNamedFindCopy);
    });
    testkit::Respond("name dialog: a taken name is refused", [] {
        testkit::TypeInto(kFindNameEdit, "Town");
        testkit::PressButton(IDOK);
        testkit::PumpUntilIdle();
        EXPECT_EQ(testkit::ControlText(kFindNameEdit), "") << "cleared, the dialog stays";
        testkit::TypeInto(kFindNameEdit, "Town copy");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the copy listed; delete it", [] {
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Town", "By name", "Town copy"}));
        testkit::ChooseItem(kNamedFindList, "Town copy");
        testkit::PressButton(kNamedFindDelete);
        testkit::PumpUntilIdle();
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Town", "By name"}));
        testkit::PressButton(kNamedFindClose);
    });
    EXPECT_EQ(RunNamedFindDialog(HWND()), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_STREQ(GetStoredFind(a)->name, "Town");
    ASSERT_EQ(g_listBoxes.size(), 3u);
    EXPECT_NE(g_listBoxes[0].find("By name"), std::string::npos) << g_listBoxes[0];
    EXPECT_NE(g_listBoxes[1].find("Town"), std::string::npos) << g_listBoxes[1];
    EXPECT_NE(g_listBoxes[2].find("Delete"), std::string::npos) << g_listBoxes[2];
}

TEST_F(NamedFindDialogTest, SortGivesANamedFindItsSortAndNamesTheCurrentOne) {
    const uint16_t a = MakeFind(true, false, "Locals");
    testkit::Respond("Locals selected: sort it", [] {
        EXPECT_EQ(ListTexts(), std::vector<std::string>{"Locals"});
        const LRESULT flags = SendDlgItemMessageA(testkit::ActiveDialog(), kNamedFindList, LB_GETITEMDATA, 0, 0);
        EXPECT_EQ(flags, LRESULT(kEntryHasFind));
        testkit::PressButton(kNamedFindSort);
    });
    testkit::Respond("the chooser: NAME, OK", [] {
        testkit::ChooseItem(kListChooserFields, "NAME");
        testkit::PressButton(kListChooserAdd);
        testkit::PressButton(IDOK);
    });
    testkit::Respond("the entry shows its sort", [] {
        const LRESULT flags = SendDlgItemMessageA(testkit::ActiveDialog(), kNamedFindList, LB_GETITEMDATA, 0, 0);
        EXPECT_EQ(flags, LRESULT(kEntryHasFind | kEntryHasSort));
        testkit::PressButton(kNamedFindClose);
    });
    EXPECT_EQ(RunNamedFindDialog(HWND()), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_NE(GetStoredFind(a)->sortKey, nullptr);
    EXPECT_EQ(GetStoredFind(a)->useCount, 2);

    // The current sort alone: a name is asked and a find of kind 0 made.
    g_listSet.present = true;
    g_listSet.sortKey = SortBy(kCustId);
    testkit::Respond("the current sort: sort it", [] {
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Current Find", "Locals"}));
        EXPECT_EQ(testkit::ControlText(kNamedFindNameEdit), "Current Find");
        testkit::PressButton(kNamedFindSort);
    });
    testkit::Respond("the chooser: OK", [] { testkit::PressButton(IDOK); });
    testkit::Respond("its name", [] {
        testkit::TypeInto(kFindNameEdit, "By number");
        testkit::PressButton(IDOK);
    });
    testkit::Respond("listed", [] {
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Current Find", "Locals", "By number"}));
        testkit::PressButton(kNamedFindClose);
    });
    EXPECT_EQ(RunNamedFindDialog(HWND()), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    const uint16_t made = FindLookupByName(join_, "By number");
    ASSERT_NE(made, 0);
    EXPECT_EQ(GetStoredFind(made)->kindWord, 0);
    EXPECT_EQ(GetStoredFind(made)->useCount, 1);
    ASSERT_NE(GetStoredFind(made)->sortKey, nullptr);
    EXPECT_EQ(exprCmpS(GetStoredFind(made)->sortKey, g_listSet.sortKey), 0);
}

// A preview of a view whose panels are all empty, current over the join,
// for the life of the object.
struct EmptyPreview {
    explicit EmptyPreview(AJoin *join) {
        constexpr uint16_t kPanelsFlag = 0x0020;
        view.viewFlags = kPanelsFlag;
        view.rootContainer = &root;
        doc.join = join;
        doc.modeWord = kModePreview;
        AppState().currentDocumentData = &doc;
        AppState().currentViewData = &view;
    }
    ~EmptyPreview() {
        AppState().currentViewData = nullptr;
        AppState().currentDocumentData = nullptr;
    }
    EmptyPreview(const EmptyPreview &) = delete;
    EmptyPreview &operator=(const EmptyPreview &) = delete;
    PanelContainer root{};
    ViewData view{};
    DocumentData doc{};
};

TEST_F(NamedFindDialogTest, FindByFormOnAPreviewOfEmptyPanelsIsRefused) {
    // A find entered by form is changed by form from the list; the view is a
    // preview whose panels are all empty and no other view has content.
    const uint16_t n = MakeFind(true, false, "Typed");
    GetStoredFind(n)->kindWord = 1;
    EmptyPreview preview(join_);
    DocumentData &doc = preview.doc;
    const std::string refused = LoadTextString(55600);
    ASSERT_FALSE(refused.empty());
    // A shown palette is hidden for the step and shown again when it is refused.
    static HWND palette;
    palette = CreateWindowExA(0, "Static", "palette", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(),
                              nullptr);
    DialogHooksTable().paletteWindow = [] { return palette; };
    testkit::Respond("edit the find by form: refused, the list stays", [&refused] {
        EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Typed"}));
        testkit::PressButton(kNamedFindEdit);
        testkit::PumpUntilIdle();
        EXPECT_EQ(std::count(g_listBoxes.begin(), g_listBoxes.end(), refused), 1);
        EXPECT_TRUE(IsWindowVisible(testkit::ActiveDialog()));
        EXPECT_TRUE(IsWindowVisible(palette));
        testkit::PressButton(kNamedFindClose);
    });
    RunNamedFindDialog(HWND());
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    // Still the preview, never in find by form.
    EXPECT_EQ(doc.modeWord, kModePreview);
    DialogHooksTable().paletteWindow = nullptr;
    DestroyWindow(palette);
}

// Run performs the named find and ends the list with 0; when nothing is
// found it asks 33008: No keeps the list, Yes changes the find (here by
// form, over a preview of empty panels, which refuses the step with 55600).
// The recorder records the find performed each time.
std::vector<std::string> g_runNames;
int32_t g_runStatus = 0;
std::vector<std::array<int32_t, 3>> g_recorded;

TEST_F(NamedFindDialogTest, RunPerformsTheFindOrOffersToChangeItWhenNothingIsFound) {
    const uint16_t n = MakeFind(true, false, "Typed");
    GetStoredFind(n)->kindWord = 1; // entered by form: Edit changes it by form
    EmptyPreview preview(join_);
    NamedFindListServices().runNamedFind = [](const char *name) {
        g_runNames.emplace_back(name);
        return g_runStatus;
    };
    const RecordViewHooks saved = RecordViewServices();
    RecordViewServices().isMacroRecording = [] { return true; };
    RecordViewServices().recordMacroEvent = [](uint32_t event, uint32_t command, int32_t number) {
        g_recorded.push_back({int32_t(event), int32_t(command), number});
    };
    const std::string nothing = LoadTextString(33008), refused = LoadTextString(55600);
    ASSERT_FALSE(nothing.empty());
    const struct {
        int32_t status;
        int answer;
        int32_t result;
        std::vector<std::string> boxes;
    } cases[] = {
        {0, IDYES, 0, {}},
        {33008, IDNO, 1, {nothing}},
        {33008, IDYES, 1, {nothing, refused}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.answer);
        g_runNames.clear();
        g_recorded.clear();
        g_listBoxes.clear();
        g_runStatus = c.status;
        g_listAnswer = c.answer;
        testkit::Respond("run Typed", [&c] {
            EXPECT_EQ(ListTexts(), std::vector<std::string>{"Typed"});
            testkit::PressButton(kNamedFindRun);
            if (c.result == 0)
                return;
            testkit::PumpUntilIdle();
            EXPECT_TRUE(IsWindowVisible(testkit::ActiveDialog())) << "the list stays";
            EXPECT_EQ(ListTexts(), std::vector<std::string>{"Typed"});
            testkit::PressButton(kNamedFindClose);
        });
        EXPECT_EQ(RunNamedFindDialog(HWND()), c.result);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(g_runNames, std::vector<std::string>{"Typed"});
        EXPECT_EQ(g_recorded, (std::vector<std::array<int32_t, 3>>{{9, 500, int32_t(n)}}));
        EXPECT_EQ(g_listBoxes, c.boxes);
        EXPECT_EQ(preview.doc.modeWord, kModePreview) << "never in find by form";
    }
    RecordViewServices() = saved;
}

// New asks how the find is made: Cancel makes nothing; the form runs find
// by form for a new find with the icon bars off for the step (here over a
// preview of empty panels, which refuses it with 55600 and keeps the list).
using IconBarCalls = std::vector<std::pair<int, int32_t>>;
IconBarCalls g_iconBarCalls;

TEST_F(NamedFindDialogTest, NewAsksForTheAssistantOrTheForm) {
    EmptyPreview preview(join_);
    DocumentData &doc = preview.doc;
    g_iconBarCalls.clear();
    DialogHooksTable().enableIconBars = [](int set, int32_t state) {
        g_iconBarCalls.emplace_back(set, state);
        return int32_t(set == 0 ? 5 : 7); // the bars' former states
    };
    const std::string refused = LoadTextString(55600);
    ASSERT_FALSE(refused.empty());
    const struct {
        int button;
        size_t refusals;
        IconBarCalls iconBars;
    } cases[] = {
        {IDCANCEL, 0, {}},
        {IDNO, 1, {{0, 0}, {1, 0}, {1, 7}, {0, 5}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        g_listBoxes.clear();
        testkit::Respond("new", [] { testkit::PressButton(kNamedFindNew); });
        testkit::Respond("the question", [&c] {
            HWND box = testkit::ActiveDialog();
            EXPECT_EQ(GetWindowTextString(box), LoadTextString(9683));
            EXPECT_EQ(GetWindowTextString(GetDlgItem(box, IDYES)), LoadTextString(9684));
            EXPECT_EQ(GetWindowTextString(GetDlgItem(box, IDNO)), LoadTextString(9685));
            g_iconBarCalls.clear(); // what the list's and the box's modal states did
            testkit::PressButton(c.button);
        });
        testkit::Respond("the list again", [&c, &refused] {
            EXPECT_EQ(size_t(std::count(g_listBoxes.begin(), g_listBoxes.end(), refused)), c.refusals);
            // After the question box's own modal state gave the bars back.
            ASSERT_GE(g_iconBarCalls.size(), 2u);
            const IconBarCalls step(g_iconBarCalls.begin() + 2, g_iconBarCalls.end());
            EXPECT_EQ(step, c.iconBars);
            EXPECT_TRUE(IsWindowVisible(testkit::ActiveDialog()));
            EXPECT_TRUE(ListTexts().empty()) << "no find was made";
            testkit::PressButton(kNamedFindClose);
        });
        EXPECT_EQ(RunNamedFindDialog(HWND()), 1);
        EXPECT_EQ(testkit::PendingResponses(), 0u);
        EXPECT_EQ(doc.modeWord, kModePreview);
    }
    DialogHooksTable().enableIconBars = nullptr;
}

// A grid view enters and leaves find mode itself: find by form sends its
// window 4401 with the find's number, and Escape and 3407 when the step
// ends (here by the find's cancel command); the document's own find
// requests are never started.
std::vector<std::pair<UINT, LPARAM>> g_gridMessages;
LRESULT CALLBACK GridViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_KEYDOWN)
        g_gridMessages.emplace_back(message == WM_COMMAND ? UINT(LOWORD(wParam)) : UINT(wParam), lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A grid view window (its commands and keys recorded, a child 30) current
// over a worksheet view of the document, and a find entered by form.
class GridFormStepTest : public NamedFindDialogTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(NamedFindDialogTest::SetUp());
        n_ = MakeFind(true, false, "Typed");
        GetStoredFind(n_)->kindWord = 1; // entered by form: Edit changes it by form
        WNDCLASSA cls{};
        cls.lpfnWndProc = GridViewProc;
        cls.lpszClassName = "NamedFindGridView";
        RegisterClassA(&cls);
        grid_ = CreateWindowExA(0, "NamedFindGridView", "", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(),
                                nullptr);
        ASSERT_TRUE(grid_);
        child30_ = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, grid_, HMENU(30), HINSTANCE(),
                                   nullptr);
        view_.viewFlags = kViewKindWorksheet;
        doc_.join = join_;
        AppState().currentDocumentData = &doc_;
        AppState().currentViewData = &view_;
        AppState().currentViewWindow = grid_;
        g_gridMessages.clear();
    }
    void TearDown() override {
        AppState().currentViewWindow = HWND();
        AppState().currentViewData = nullptr;
        AppState().currentDocumentData = nullptr;
        DestroyWindow(grid_);
        NamedFindDialogTest::TearDown();
    }
    // Edit on the find; during the step check() runs, then the find's
    // cancel ends it; back in the list after() runs, then Close.
    void EditAndCancel(const std::function<void()> &check, const std::function<void()> &after) {
        testkit::Respond("edit the typed find", [] { testkit::PressButton(kNamedFindEdit); });
        testkit::Respond("the step, then the find's cancel", [this, check] {
            check();
            PostMessageA(grid_, WM_COMMAND, 4403, 0);
        });
        testkit::Respond("the list again", [after] {
            EXPECT_TRUE(IsWindowVisible(testkit::ActiveDialog()));
            after();
            testkit::PressButton(kNamedFindClose);
        });
        RunNamedFindDialog(HWND());
        EXPECT_EQ(testkit::PendingResponses(), 0u);
    }

    uint16_t n_ = 0;
    HWND grid_ = HWND(), child30_ = HWND();
    ViewData view_{};
    DocumentData doc_{};
};

TEST_F(GridFormStepTest, TheGridEntersAndLeavesFindModeItself) {
    const int32_t uses = GetStoredFind(n_)->useCount;
    EditAndCancel(
        [this] {
            EXPECT_EQ(g_gridMessages, (std::vector<std::pair<UINT, LPARAM>>{{IDM_FIND, LPARAM(n_)}}));
            EXPECT_EQ(doc_.modeWord & kModeFind, 0) << "no find requests of the document";
        },
        [] {});
    const std::vector<std::pair<UINT, LPARAM>> expected = {{IDM_FIND, LPARAM(n_)}, {VK_ESCAPE, 0}, {3407, 0}};
    EXPECT_EQ(g_gridMessages, expected);
    EXPECT_EQ(doc_.modeWord, 0);
    EXPECT_EQ(GetStoredFind(n_)->useCount, uses) << "nothing stored";
    EXPECT_EQ(FindLookupByName(join_, "Typed"), n_);
}

// Enter while the current record cannot be committed keeps the step
// running: the find's cancel that follows still reaches the step (Escape
// to the grid), nothing is named or stored.
TEST_F(GridFormStepTest, EnterWithARecordThatCannotBeCommittedKeepsTheStep) {
    const int32_t uses = GetStoredFind(n_)->useCount;
    RecordViewServices().leaveGridRecord = []() -> int32_t { return 0; };
    testkit::Respond("edit the typed find", [] { testkit::PressButton(kNamedFindEdit); });
    testkit::Respond("the step: Enter, then the find's cancel", [this] {
        PostMessageA(grid_, WM_COMMAND, 3403, 0);
        PostMessageA(grid_, WM_COMMAND, 4403, 0);
    });
    testkit::Respond("the list again", [] { testkit::PressButton(kNamedFindClose); });
    EXPECT_EQ(RunNamedFindDialog(HWND()), 1);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    RecordViewServices().leaveGridRecord = nullptr;
    const std::vector<std::pair<UINT, LPARAM>> expected = {{IDM_FIND, LPARAM(n_)}, {VK_ESCAPE, 0}, {3407, 0}};
    EXPECT_EQ(g_gridMessages, expected);
    EXPECT_EQ(GetStoredFind(n_)->useCount, uses);
    EXPECT_EQ(FindLookupByName(join_, "Typed"), n_);
}

// Closing the main window during the step (its 1014) ends the step and the
// list, and the close goes on: the command is posted again.
TEST_F(GridFormStepTest, ClosingTheMainWindowEndsTheStepAndTheList) {
    const int32_t uses = GetStoredFind(n_)->useCount;
    testkit::Respond("edit the typed find", [] { testkit::PressButton(kNamedFindEdit); });
    testkit::Respond("the step: the main window's close", [this] { PostMessageA(grid_, WM_COMMAND, 1014, 0); });
    EXPECT_EQ(RunNamedFindDialog(HWND()), 0);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    testkit::PumpUntilIdle();
    const std::vector<std::pair<UINT, LPARAM>> expected = {{IDM_FIND, LPARAM(n_)}, {3407, 0}, {1014, 0}};
    EXPECT_EQ(g_gridMessages, expected);
    EXPECT_TRUE(IsWindowEnabled(child30_));
    EXPECT_EQ(GetStoredFind(n_)->useCount, uses) << "nothing stored";
}

// The step hides a shown properties palette and gives it back (disabled:
// the list is modal again), refreshes status panes 3 and 2, shows the
// status bar, turns the view window's child 30 off while it runs and
// counts one modal state more.
HWND g_palette;
std::vector<int> g_panes;
int g_statusBarShown = 0;

TEST_F(GridFormStepTest, ThePaletteStatusBarAndModalStateFollowTheStep) {
    g_palette = CreateWindowExA(0, "Static", "palette", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
    ASSERT_TRUE(IsWindowVisible(g_palette));
    g_panes.clear();
    g_statusBarShown = 0;
    DialogHooksTable().paletteWindow = [] { return g_palette; };
    DialogHooksTable().showStatusBar = [](int mode) {
        g_statusBarShown += mode == 1 ? 1 : 0;
        return 1;
    };
    RecordViewServices().updateStatusPane = [](int pane) { g_panes.push_back(pane); };
    int listDepth = -1;
    testkit::Respond("the list: its modal depth", [&listDepth] { listDepth = OleModalDepth(); });
    EditAndCancel(
        [this, &listDepth] {
            EXPECT_FALSE(IsWindowVisible(g_palette));
            EXPECT_EQ(g_panes, (std::vector<int>{3, 2}));
            EXPECT_EQ(g_statusBarShown, 1);
            EXPECT_FALSE(IsWindowEnabled(child30_));
            EXPECT_EQ(OleModalDepth(), listDepth + 1);
        },
        [this, &listDepth] {
            EXPECT_TRUE(IsWindowVisible(g_palette));
            EXPECT_FALSE(IsWindowEnabled(g_palette));
            EXPECT_EQ(g_statusBarShown, 2);
            EXPECT_TRUE(IsWindowEnabled(child30_));
            EXPECT_EQ(OleModalDepth(), listDepth);
        });
    DialogHooksTable().paletteWindow = nullptr;
    DialogHooksTable().showStatusBar = nullptr;
    RecordViewServices().updateStatusPane = nullptr;
    DestroyWindow(g_palette);
}

} // namespace
