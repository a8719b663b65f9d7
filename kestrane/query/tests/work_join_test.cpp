// The work join belongs to no document: its substitute document and view
// records let the program's join services run on it. Here the join dialog
// runs over a work join of the customers, as the links page will run it.
#include <gtest/gtest.h>

#include "kestrane/datadlg/joindlg.h"
#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/objects/containers.h"
#include "kestrane/query/tests/condition_sheet.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/user_kit.h"

namespace work_join_test {

class WorkJoinTest : public condition_sheet::ConditionSheetTest {};

FindSortState *StateOf(const AWorkJoin &work) {
    return FindSortStateOf(static_cast<AFoundSet *>(work.document->foundSet), false);
}

TEST_F(WorkJoinTest, ANewWorkJoinHasItsOwnRecordsAndLeavesTheCurrentJoinAlone) {
    AWorkJoin *work = Work();
    EXPECT_EQ(AppState().currentJoin, join_);
    EXPECT_STREQ(work->join->name, "SqlAssistant");
    ASSERT_TRUE(work->view && work->document);
    ASSERT_TRUE(work->view->rootContainer);
    EXPECT_EQ(static_cast<PanelContainer *>(work->view->rootContainer)->tableNumber, 1);
    EXPECT_EQ(work->document->join, nullptr);
    const auto *record = static_cast<AJoinRecord *>(work->document->editState.record);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->join, work->join);
    ASSERT_NE(StateOf(*work), nullptr);
    EXPECT_EQ(StateOf(*work)->flags, 0);
    EXPECT_EQ(JoinDocument(work->join), nullptr);
}

TEST_F(WorkJoinTest, TheJoinDialogRunsOverTheWorkJoinAndLaysItsRecordOut) {
    AWorkJoin *work = Work();
    const struct Case {
        int button;
        int32_t result;
        bool edited, laidOut;
    } cases[] = {{IDCANCEL, 0, false, false}, {IDOK, 1, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        void *before = work->document->editState.record;
        static int button;
        button = c.button;
        testkit::Respond("close", [] { testkit::PressButton(button); });
        EXPECT_EQ(RunJoinDialog(work->join, work->view, work->document), c.result);
        EXPECT_EQ(JoinDialog().mainTable, 1);
        EXPECT_EQ((StateOf(*work)->flags & kFindJoinEdited) != 0, c.edited);
        auto *record = static_cast<AJoinRecord *>(work->document->editState.record);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record != before, c.laidOut);
        EXPECT_EQ(record->join, work->join);
        // The laid-out record has the customers' part with its buffer.
        if (c.laidOut) {
            JoinRecordPartHead *part = JoinRecordPart(record, 1);
            ASSERT_NE(part, nullptr);
            EXPECT_GT(part->bufferSize, 0u);
        }
    }
}

} // namespace work_join_test
