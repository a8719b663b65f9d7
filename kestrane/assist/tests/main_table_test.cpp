// The main-table dialog of the assistants on a two-table document: asked
// to, the controller lets the user pick among the tables of the fields
// chosen (the first preselected), else among all the join's tables (the
// current view's preselected); the table the dialog ends with is kept and
// given again without asking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrane/assist/assistant.h"
#include "kestrane/assist/maintable.h"
#include "kestrane/res/kestrane_assist_ids.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/controls/controls.h"

namespace {

class MainTableTest : public winmgr_test::RecordViewTest {};

struct Offered {
    std::vector<std::string> tables;
    int selected = -2;
};

// What the dialog offers, then the table named pick (none: the list as it
// is) and the button.
std::function<void()> Answer(Offered *shown, const std::string &pick, int button) {
    return [shown, pick, button] {
        HWND list = GetDlgItem(testkit::ActiveDialog(), IDC_MAIN_TABLES);
        const int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[96] = {};
            SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
            shown->tables.push_back(text);
        }
        shown->selected = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
        if (!pick.empty())
            testkit::ChooseItem(IDC_MAIN_TABLES, pick);
        testkit::PressButton(button);
    };
}

TEST_F(MainTableTest, TheMainTableIsPickedAmongTheTablesOffered) {
    AJoin *join = Doc()->join;
    ASSERT_EQ(JoinGetTableCount(join), 2);
    const std::string first = JoinGetTableName(join, 1), second = JoinGetTableName(join, 2);

    // Fields of both tables, the second's first: it is preselected; the
    // user takes the other.
    AAssistant chosen(join);
    chosen.CollectTables({MakeFieldID(2, 1), MakeFieldID(1, 1)});
    Offered shown;
    testkit::Respond("the main table of the fields", Answer(&shown, first, IDOK));
    EXPECT_EQ(chosen.ChooseMainTable(true), 1);
    EXPECT_EQ(shown.tables, (std::vector<std::string>{second, first}));
    EXPECT_EQ(shown.selected, 0);
    EXPECT_EQ(chosen.mainTable, 1);
    // Not asked: the fields' tables are two, the table kept is given (an
    // unanswered dialog would fail the test).
    EXPECT_EQ(chosen.ChooseMainTable(false), 1);

    // No fields, nothing chosen: every table, the current view's (table 1)
    // preselected; Cancel after picking the second still ends with it, a
    // bare Cancel with the preselected one.
    for (const std::string &pick : {second, std::string()}) {
        SCOPED_TRACE(pick);
        AAssistant none(join);
        Offered all;
        testkit::Respond("the main table of the view", Answer(&all, pick, IDCANCEL));
        const int32_t want = pick.empty() ? 1 : 2;
        EXPECT_EQ(none.ChooseMainTable(true), want);
        EXPECT_EQ(all.tables, (std::vector<std::string>{first, second}));
        EXPECT_EQ(all.selected, 0);
        EXPECT_EQ(none.mainTable, want);
        EXPECT_EQ(none.ChooseMainTable(false), want);
    }
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

// The dialog alone: a table the join does not know is not listed; a
// preselected table outside the list selects nothing and stays chosen on
// OK; a pick is chosen.
TEST_F(MainTableTest, UnknownTablesAreLeftOutAndNothingIsForced) {
    AJoin *join = Doc()->join;
    const std::string first = JoinGetTableName(join, 1), second = JoinGetTableName(join, 2);
    struct Case {
        uint16_t preselected;
        const char *pick;
        int selected;
        uint16_t chosen;
    } cases[] = {
        {7, "", -1, 7},
        {1, "", 1, 1},
        {7, "second", -1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preselected);
        TableChoiceDialog dialog(c.preselected, {2, 9, 1}, join);
        Offered shown;
        testkit::Respond("the table choice", Answer(&shown, *c.pick ? second : std::string(), IDOK));
        EXPECT_EQ(dialog.RunModal(), IDOK);
        EXPECT_EQ(shown.tables, (std::vector<std::string>{second, first}));
        EXPECT_EQ(shown.selected, c.selected);
        EXPECT_EQ(dialog.Table(), c.chosen);
    }
    EXPECT_EQ(testkit::PendingResponses(), 0u);
}

} // namespace
