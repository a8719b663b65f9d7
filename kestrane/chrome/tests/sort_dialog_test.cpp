// The sort dialog (command 4408) on the sample document: the field chooser
// offers every field that can be a key, the fields chosen with their
// directions sort the found set (same records, new order), a summary
// without a part is reported and skipped, Remove gives a field back, the
// dialog opens on the key in force, and Cancel changes nothing. In a
// worksheet the same command opens the same dialog and the grid shows the
// sorted rows from the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kestrane/chrome/field_chooser.h"
#include "kestrane/chrome/tests/worksheet_fixture.h"
#include "kestrane/dialogs/tests/dialog_template.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/perform_find.h"
#include "kestrane/find/sort_fields.h"
#include "kestrane/formview/viewdata.h"
#include "kestrane/grid/data/grid_data.h"
#include "kestrane/grid/view/record_commands.h"
#include "kestrane/grid/view/view_window.h"
#include "kestrane/res/kestrane_commands.h"
#include "kestrane/viewsvc/viewmodes.h"
#include "kestrane/winmgr/commands.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "kstrexpr/key.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"

namespace {

using namespace winmgr_test;

std::vector<int32_t> g_messages;

int RecordBox(HWND, const char *, const char *, UINT, uint32_t help) {
    g_messages.push_back(int32_t(help));
    return IDOK;
}

std::vector<std::string> ListTexts(int id) {
    HWND list = GetDlgItem(testkit::ActiveDialog(), id);
    std::vector<std::string> out;
    const int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[128] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        out.push_back(text);
    }
    return out;
}

// The chosen fields: text and direction image of each.
std::vector<std::pair<std::string, int>> Chosen() {
    HWND view = GetDlgItem(testkit::ActiveDialog(), kChooserChosen);
    std::vector<std::pair<std::string, int>> out;
    const int n = int(SendMessageA(view, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[128] = {};
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(view, LVM_GETITEMA, 0, LPARAM(&item));
        out.emplace_back(text, item.iImage);
    }
    return out;
}

bool Contains(const std::vector<std::string> &list, const std::string &text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

class SortDialogTest : public RecordViewTest {
  protected:
    void SetUp() override {
        RecordViewTest::SetUp();
        g_messages.clear();
        MessageHooks().messageBoxWithHelp = RecordBox;
    }
    void TearDown() override {
        MessageHooks().messageBoxWithHelp = nullptr;
        RecordViewTest::TearDown();
    }
    // Names of table 1's fields of these join types.
    std::vector<std::string> FieldsOfTypes(std::initializer_list<uint16_t> types) {
        std::vector<std::string> out;
        AJoin *join = Doc()->join;
        for (uint16_t n = 1; n <= JoinGetFieldCount(join, 1); ++n) {
            const uint16_t type = JoinGetFieldType(join, MakeFieldID(1, n));
            if (std::find(types.begin(), types.end(), type) == types.end())
                continue;
            char name[64] = {};
            JoinFieldDisplayName(join, MakeFieldID(1, n), name, sizeof name, kDisplayNameBare);
            out.push_back(name);
        }
        return out;
    }
    // The name the chosen-fields list shows (table-qualified: the sample
    // joins two tables).
    std::string DisplayName(const char *field) {
        char name[96] = {};
        JoinFieldDisplayName(Doc()->join, Field(field), name, sizeof name, 0);
        return name;
    }
    static void Choose(int list, const char *text) {
        testkit::ChooseItem(list, text);
        testkit::PressButton(kChooserAdd);
    }
};

TEST_F(SortDialogTest, ChosenFieldsAndDirectionsSortTheFoundSet) {
    const std::vector<std::string> before = Found();
    ASSERT_EQ(before.size(), size_t(kCustomerCount));
    std::vector<std::string> offered, chosen;
    testkit::Respond("choose Name descending, then OK", [&] {
        offered = ListTexts(kChooserFields);
        testkit::ChooseItem(kChooserDirection, "Descending");
        Choose(kChooserFields, "Name");
        testkit::PumpUntilIdle();
        for (const auto &[text, image] : Chosen())
            chosen.push_back(text + (image ? " down" : " up"));
        EXPECT_FALSE(Contains(ListTexts(kChooserFields), "Name")) << "a chosen field leaves the list";
        testkit::PressButton(IDOK);
    });
    Command(IDM_SORT_DIALOG);
    for (const std::string &name : FieldsOfTypes({kFieldNumber, kFieldText, kFieldDate, kFieldTime, kFieldBool}))
        EXPECT_TRUE(Contains(offered, name)) << name;
    for (const std::string &name : FieldsOfTypes({kFieldMemo, kJoinTypePicture}))
        EXPECT_FALSE(Contains(offered, name)) << name;
    EXPECT_EQ(chosen, (std::vector<std::string>{DisplayName("Name") + " down"}));
    std::vector<std::string> want = before;
    std::sort(want.rbegin(), want.rend());
    EXPECT_EQ(Found(), want) << "the same records, last name first";
    EXPECT_EQ(Shown(), want.front());

    // The dialog opens on the key in force; Cancel leaves it.
    std::vector<std::pair<std::string, int>> reopened;
    testkit::Respond("look, then Cancel", [&] {
        reopened = Chosen();
        testkit::PressButton(IDCANCEL);
    });
    Command(IDM_SORT_DIALOG);
    EXPECT_EQ(reopened, (std::vector<std::pair<std::string, int>>{{DisplayName("Name"), 1}}));
    EXPECT_EQ(Found(), want);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(SortDialogTest, RemoveGivesTheFieldBackAndTheRestStillSorts) {
    std::vector<std::string> afterRemove;
    testkit::Respond("choose City and Name, remove City, OK", [&] {
        Choose(kChooserFields, "City");
        Choose(kChooserFields, "Name");
        testkit::PumpUntilIdle();
        ASSERT_EQ(Chosen().size(), 2u);
        HWND view = GetDlgItem(testkit::ActiveDialog(), kChooserChosen);
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED;
        state.state = LVIS_SELECTED;
        SendMessageA(view, LVM_SETITEMSTATE, 0, LPARAM(&state));
        testkit::PumpUntilIdle();
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(testkit::ActiveDialog(), kChooserRemove)));
        testkit::PressButton(kChooserRemove);
        testkit::PumpUntilIdle();
        afterRemove = ListTexts(kChooserFields);
        EXPECT_EQ(Chosen(), (std::vector<std::pair<std::string, int>>{{DisplayName("Name"), 0}}));
        testkit::PressButton(IDOK);
    });
    Command(IDM_SORT_DIALOG);
    EXPECT_TRUE(Contains(afterRemove, "City"));
    std::vector<std::string> want(std::begin(kNames), std::end(kNames));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Found(), want);
}

TEST_F(SortDialogTest, AFieldThatCannotBeAKeyIsReportedAndSkipped) {
    AJoin *join = Doc()->join;
    FieldID summary = 0;
    ASSERT_EQ(JoinAddCalculatedFieldText(join, "Tally", "Name + 'x'", 1, 0, 0, &summary), 0);
    AFieldEntry *entry = JoinGetField(join, summary);
    ASSERT_TRUE(entry && entry->calc);
    entry->calc->flags |= kFormulaSummary | kFormulaNoPart; // a summary without a part
    testkit::Respond("choose the summary and Name descending, OK", [&] {
        EXPECT_TRUE(Contains(ListTexts(kChooserSummaries), "Tally"));
        EXPECT_FALSE(Contains(ListTexts(kChooserFields), "Tally")) << "summaries have their own list";
        Choose(kChooserSummaries, "Tally");
        testkit::ChooseItem(kChooserDirection, "Descending");
        Choose(kChooserFields, "Name");
        testkit::PressButton(IDOK);
    });
    Command(IDM_SORT_DIALOG);
    EXPECT_EQ(g_messages, (std::vector<int32_t>{kFieldNotSortableMessage}));
    std::vector<std::string> want(std::begin(kNames), std::end(kNames));
    std::sort(want.rbegin(), want.rend());
    EXPECT_EQ(Found(), want);
}

TEST_F(SortDialogTest, CancelChangesNothing) {
    const std::vector<std::string> before = Found();
    testkit::Respond("choose Name, then Cancel", [&] {
        testkit::ChooseItem(kChooserDirection, "Descending");
        Choose(kChooserFields, "Name");
        testkit::PressButton(IDCANCEL);
    });
    Command(IDM_SORT_DIALOG);
    EXPECT_EQ(Found(), before);
    FindSortState *state = CurrentFindState();
    EXPECT_TRUE(!state || !state->sortKey);
    EXPECT_EQ(JoinGetFieldMapping(Doc()->join, Field("Name")), 0u) << "no chosen mark is left behind";
}

// A chooser whose chosen-fields list cannot be made ready (here a template
// without it) says so and ends at once: the key in the slot stays.
TEST_F(SortDialogTest, AChooserThatCannotMakeItsListsReportsAndDoesNotOpen) {
    const std::vector<uint8_t> t =
        dialogs_test::DialogTemplateBytes(WS_POPUP | WS_CAPTION, {{0x85, "", kChooserTables, CBS_DROPDOWNLIST},
                                                                  {0x83, "", kChooserFields, LBS_NOTIFY},
                                                                  {0x85, "", kChooserDirection, CBS_DROPDOWNLIST},
                                                                  {0x80, "", IDOK, 0}});
    Doc();
    const FieldID name = Field("Name");
    KeyExpression *kept = CollectChosenFields(&name, 1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(kept);
    KeyExpression *slots[1] = {kept};
    FieldChoiceRecord record;
    record.slotCount = 1;
    record.slots = slots;
    Doc();
    const HWND active = GetActiveWindow();
    const INT_PTR result = DialogBoxIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), frame_,
                                                   FieldChooserDialogProc, LPARAM(&record));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_messages, (std::vector<int32_t>{32716}));
    EXPECT_EQ(slots[0], kept);
    EXPECT_EQ(GetActiveWindow(), active) << "nothing stays open";
    exprDelS(kept);
}

// A key per table (kind 2): switching the table keeps what was chosen for
// the one left in its own slot and shows the new table's own key; OK stores
// the key of the table shown last.
TEST_F(SortDialogTest, AKeyPerTableKeepsEachTablesKey) {
    KeyExpression *slots[2] = {};
    FieldChoiceRecord record;
    record.kind = kChoiceKeyPerTable;
    record.slotCount = 2;
    record.slots = slots;
    auto tableText = [](int index) {
        char text[96] = {};
        SendMessageA(GetDlgItem(testkit::ActiveDialog(), kChooserTables), CB_GETLBTEXT, WPARAM(index), LPARAM(text));
        return std::string(text);
    };
    std::string orderField;
    size_t chosenOnSecond = 99, chosenBack = 99;
    testkit::Respond("Name for customers, a field for orders, OK", [&] {
        ASSERT_GE(SendMessageA(GetDlgItem(testkit::ActiveDialog(), kChooserTables), CB_GETCOUNT, 0, 0), 2);
        const std::string customers = tableText(0), orders = tableText(1);
        Choose(kChooserFields, "Name");
        testkit::ChooseItem(kChooserTables, orders);
        testkit::PumpUntilIdle();
        chosenOnSecond = Chosen().size();
        const std::vector<std::string> offered = ListTexts(kChooserFields);
        ASSERT_FALSE(offered.empty());
        orderField = offered.front();
        Choose(kChooserFields, orderField.c_str());
        testkit::ChooseItem(kChooserTables, customers);
        testkit::PumpUntilIdle();
        const auto back = Chosen();
        chosenBack = back.size();
        EXPECT_EQ(back.front().first, DisplayName("Name"));
        testkit::ChooseItem(kChooserTables, orders);
        testkit::PumpUntilIdle();
        testkit::PressButton(IDOK);
    });
    Doc();
    EXPECT_EQ(RunFieldChooserDialog(&record), 1);
    EXPECT_EQ(chosenOnSecond, 0u) << "the second table has no key yet";
    EXPECT_EQ(chosenBack, 1u);
    EXPECT_EQ(record.table, 2);
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(slots[slot]);
        uint32_t field = 0;
        int32_t direction = -1;
        ASSERT_EQ(GetSortField(slots[slot], &field, &direction, 0), 0);
        EXPECT_EQ(FieldTable(FieldID(field)), TableID(slot + 1));
        if (slot == 0) {
            EXPECT_EQ(FieldID(field), Field("Name"));
        }
        exprDelS(slots[slot]);
    }
}

// A worksheet: 4408 is available on its grid, opens the chooser, and the
// rows follow the chosen order from the first; Cancel keeps the order.
TEST_F(SortDialogTest, AWorksheetSortsThroughTheSameDialog) {
    mmViewWin *grid = SwitchToNewWorksheet(view_);
    ASSERT_TRUE(grid);
    for (int i = 0; i < 2; ++i)
        SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
    testkit::PumpUntilIdle();
    ASSERT_EQ(Shown(), "Cy");
    EXPECT_TRUE(GridCommandEnabled(grid, IDM_SORT_DIALOG));
    EXPECT_TRUE(IsCommandEnabled(IDM_SORT_DIALOG));

    std::vector<std::string> offered;
    testkit::Respond("in the worksheet: Name descending, then OK", [&] {
        offered = ListTexts(kChooserFields);
        testkit::ChooseItem(kChooserDirection, "Descending");
        Choose(kChooserFields, "Name");
        testkit::PressButton(IDOK);
    });
    Command(IDM_SORT_DIALOG);
    EXPECT_EQ(testkit::PendingResponses(), 0u) << "the dialog opened";
    EXPECT_TRUE(Contains(offered, "Name"));
    std::vector<std::string> want(std::begin(kNames), std::end(kNames));
    std::sort(want.rbegin(), want.rend());
    EXPECT_EQ(Found(), want);
    Doc();
    grid = CurrentGridView();
    ASSERT_TRUE(grid && grid->selection && grid->selection->anchor.second);
    EXPECT_EQ(grid->selection->anchor.second->GetIndex(), 0) << "the rows from the first";
    EXPECT_EQ(Shown(), want.front());
    SendMessageA(view_, WM_KEYDOWN, VK_DOWN, 0);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Shown(), want[1]) << "the second row is the second name from the end";

    testkit::Respond("in the worksheet: Cancel", [] { testkit::PressButton(IDCANCEL); });
    Command(IDM_SORT_DIALOG);
    EXPECT_EQ(testkit::PendingResponses(), 0u);
    EXPECT_EQ(Found(), want);
}

} // namespace
