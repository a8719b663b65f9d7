// A worksheet of the grid document's table (names Ada, Bob and Cy twice,
// NUM 1.5 to 6.5) shown as a crosstab of the names by the sum of NUM, with
// the real crosstab services: showing it puts its groups in the found
// set's plan, its headers list the names found and its cells their sums.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kestrane/find/crosstab_services.h"
#include "kestrane/find/tests/crosstab_headings.h"
#include "kestrane/find/findsort_state.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/find/summary_plan.h"
#include "kestrane/find/tests/summary_fixture.h"
#include "kestrane/grid/data/grid_attach.h"
#include "kestrane/grid/model/axes.h"
#include "kestrane/grid/model/crosstab_values.h"
#include "kestrane/grid/model/grid_axis.h"
#include "kestrane/grid/model/grid_axis_item.h"
#include "kestrane/grid/panes/tests/grid_view_fixture.h"
#include "kestrane/grid/view/crosstab_view.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/testkit.h"

namespace {

using grid_test::kName;
using grid_test::kNum;

class CrosstabViewValuesTest : public grid_view_test::GridViewTest {
  protected:
    int RowCount() const override { return 6; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GridViewTest::SetUp());
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        InstallFindSortStateRelease();
        InstallStoredFinds();
        summary_test::UseSummaryFunctionNames(locale_);
        ASSERT_EQ(FoundSetLoadAll(set_), 0);
        root_.tableNumber = grid_test::kTable;
        viewData_.viewFlags = kViewKindWorksheet;
        viewData_.rootContainer = &root_;
        viewData_.gridObject = view_;
        AppState().currentViewData = &viewData_;
        InstallCrosstabServices();
    }
    void TearDown() override {
        GridDataServices() = GridDataHooks{};
        GridCrosstabHooks() = CrosstabHooks{};
        GridAxisItemHooks() = AxisItemHooks{};
        AppState().currentViewData = nullptr;
        AppState().exprLocale = nullptr;
        FreeLanguageModule();
        GridViewTest::TearDown();
    }
    static std::vector<std::string> Headings(AGridAxisItem *item) { return CrosstabHeadings(item); }

    ExprLocale locale_{};
    PanelContainer root_{};
    ViewData viewData_{};
};

TEST_F(CrosstabViewValuesTest, ShowingTheCrosstabGroupsTheFoundSetForItsCells) {
    EXPECT_TRUE(FoundSetSummaryPlan(set_) == nullptr || FoundSetSummaryPlan(set_)->Empty());
    const FieldID down[] = {kName}, num[] = {kNum};
    const int32_t kinds[] = {2};
    std::unique_ptr<AGridData> grid(AGridData::FromAxes({down, 1}, {nullptr, 0, num, 1}, kinds, true));
    ASSERT_NE(grid, nullptr);
    grid->BuildSummaryCells();
    LoadGridIntoView(view_, grid.get(), nullptr);
    RecalculateCrosstab(view_);
    ASSERT_TRUE(view_->IsSelectionInComposite());

    const AGridSummaryCell *cell = view_->levelCells[0].get();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->breakFields, std::vector<FieldID>{kName});
    ASSERT_NE(cell->binding, 0u);
    auto *rows = static_cast<AGridAxis *>(view_->yAxis);
    EXPECT_EQ(Headings(rows->FirstFieldItem(0)), (std::vector<std::string>{"Ada", "Bob\tTab", "Cy"}));

    auto *across = static_cast<AGridAxis *>(view_->xAxis);
    AGridAxisItem *sum = AGridAxis::AsAxisItem(across->Level(0)->FirstItem());
    ASSERT_TRUE(sum && sum->IsSummary());
    const char *sums[] = {"6", "8", "10"};
    for (int32_t name = 0; name < 3; ++name) {
        SCOPED_TRACE(name);
        int32_t path[kValuePathEntries] = {name};
        char text[kSummaryTextSize] = "";
        CrosstabSummaryText(text, sizeof text, sum->GetFieldId(), 0, nullptr, cell->binding, path);
        EXPECT_STREQ(text, sums[name]);
    }
}

// A worksheet of NUM and NAME with NUM dragged onto the rows: the name
// column left is a text field, so its summary item counts the names of
// each NUM (one apiece) instead of summing text.
class WorksheetToCrosstabTest : public CrosstabViewValuesTest {
  protected:
    AGridData *MakeGrid() override {
        const FieldID fields[] = {kNum, kName};
        return AGridData::FromViewFields(fields, 2);
    }
};

TEST_F(WorksheetToCrosstabTest, ASummarisedTextColumnCountsItsGroupsValues) {
    VListAxis dragged(std::vector<FieldID>{kNum});
    ASSERT_EQ(ConvertToCrosstab(view_, nullptr, nullptr, &dragged), 1);
    ASSERT_TRUE(view_->IsSelectionInComposite());
    AGridAxisItem *count = nullptr;
    for (VItem *v : static_cast<AGridAxis *>(view_->xAxis)->Level(0)->items)
        if (AGridAxisItem *item = AGridAxis::AsAxisItem(v); item && item->IsSummary() && item->summarisedField == kName)
            count = item;
    ASSERT_NE(count, nullptr);
    char formula[128] = "";
    JoinCalcFieldText(join_, count->GetFieldId(), formula, sizeof formula);
    EXPECT_STREQ(formula, "SCount(NAME)");
    const AGridSummaryCell *cell = view_->levelCells[0].get();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->breakFields, std::vector<FieldID>{kNum});
    ASSERT_NE(cell->binding, 0u);
    int32_t path[kValuePathEntries] = {0};
    char text[kSummaryTextSize] = "";
    CrosstabSummaryText(text, sizeof text, count->GetFieldId(), 0, nullptr, cell->binding, path);
    EXPECT_STREQ(text, "1");
}

} // namespace
