// The summary kind of a crosstab's selected items, read and changed
// through a live table object over the crosstab's view.
#include <gtest/gtest.h>

#include <memory>

#include "kestrane/grid/data/table_object.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/grid/panes/tests/crosstab_view_fixture.h"
#include "kestrane/objects/object.h"

namespace table_messages_test {

FieldID SummaryOfKind(AJoin *, uint32_t command, FieldID, int32_t) {
    return 0x70000000u | ((command - kSummaryCommandBase) << 8);
}

class TableSpanValueTest : public crosstab_view_test::CrosstabViewTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CrosstabViewTest::SetUp());
        GridAxisItemHooks().findOrMakeSummaryField = SummaryOfKind;
        object_.proc = TableObjectProc;
        ASSERT_EQ(SendObjectMessage(&object_, ObjMsgCreate, 0x100, reinterpret_cast<uintptr_t>(view_)), 1);
    }
    void TearDown() override {
        // The view is the fixture's: the object lets go of it first.
        object_.kindData = 0;
        SendObjectMessage(&object_, ObjMsgDestroy, 0, 0);
        GridAxisItemHooks() = AxisItemHooks{};
        CrosstabViewTest::TearDown();
    }
    // The whole of one axis selected, nothing of the other.
    void SelectWhole(VAxis *axis, VAxis *other) {
        axis->span.start.reset(axis->FirstPosition()->Clone());
        axis->span.end.reset(axis->LastPosition()->Clone());
        other->span.start.reset();
        other->span.end.reset();
    }
    DesignObject object_{};
};

TEST_F(TableSpanValueTest, TheSelectedSummariesTakeAndGiveTheirKind) {
    int32_t kind = -1;
    // Nothing selected: no item answers.
    view_->xAxis->span.start.reset();
    view_->yAxis->span.start.reset();
    EXPECT_EQ(SendObjectMessage(&object_, 102, kMsgQuery, reinterpret_cast<uintptr_t>(&kind)), 0);
    EXPECT_EQ(kind, -1);
    // The rows (with their summary) selected: every summary becomes a
    // minimum (kind 3) and says so.
    SelectWhole(view_->yAxis, view_->xAxis);
    EXPECT_EQ(SendObjectMessage(&object_, 102, kMsgSet, 3), 0);
    ASSERT_EQ(SendObjectMessage(&object_, 102, kMsgQuery, reinterpret_cast<uintptr_t>(&kind)), 1);
    EXPECT_EQ(kind, 3);
    auto *rows = static_cast<AGridAxis *>(view_->yAxis);
    bool found = false;
    for (int32_t level = 0; level < 5 && rows->Level(level); ++level)
        for (VItem *item : rows->Level(level)->items)
            if (AGridAxisItem *a = AGridAxis::AsAxisItem(item); a && a->IsSummary()) {
                found = true;
                EXPECT_EQ(a->summaryKind, 3);
            }
    EXPECT_TRUE(found);
    // The columns hold no summary: nothing answers there.
    SelectWhole(view_->xAxis, view_->yAxis);
    kind = -1;
    EXPECT_EQ(SendObjectMessage(&object_, 102, kMsgQuery, reinterpret_cast<uintptr_t>(&kind)), 0);
    EXPECT_EQ(kind, -1);
    // A colour message without a colour chosen answers none.
    EXPECT_EQ(uint32_t(SendObjectMessage(&object_, 78, kMsgQuery, 0)), 0xff000000u);
}

} // namespace table_messages_test
