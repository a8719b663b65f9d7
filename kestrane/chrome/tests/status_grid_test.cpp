// Counting the found set again from the status bar reaches a worksheet's
// grid: its record axis learns the count.
#include <gtest/gtest.h>

#include "kestrane/chrome/status_panes.h"
#include "kestrane/chrome/tests/worksheet_fixture.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/view/record_services.h"
#include "kestrane/winmgr/tests/record_fixture.h"
#include "platform/testkit/user_kit.h"

namespace {

using namespace winmgr_test;

using StatusGridTest = RecordViewTest;

TEST_F(StatusGridTest, RecountHandsTheFoundCountToTheWorksheetGrid) {
    mmViewWin *grid = SwitchToNewWorksheet(view_);
    ASSERT_TRUE(grid);
    auto *rows = dynamic_cast<VRecordAxis *>(grid->GetRecordAxis());
    ASSERT_TRUE(rows);
    SetGridRecordCount(grid, -1);
    ASSERT_FALSE(rows->CountIsKnown());

    UpdateRecordCountPanes(false);
    EXPECT_FALSE(rows->CountIsKnown()) << "no recount, nothing handed over";
    UpdateRecordCountPanes(true);
    EXPECT_TRUE(rows->CountIsKnown());
    EXPECT_EQ(rows->recordCount, int32_t(std::size(kNames)));
}

} // namespace
