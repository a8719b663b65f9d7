// A worksheet of the grid document's table (names Ada, Bob and Cy twice,
// NUM 1.5 to 6.5) shown as a crosstab of the names by the sum of NUM, with
// the real crosstab services: showing it puts its groups in the found
// set's plan, its headers list the names found and its cells their sums.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/find/crosstab_services.h"
#include "kestrane/find/perform_find.h"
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
#include "kestrane/grid/view/record_services.h"
#include "kestrane/grid/data/table_object.h"
#include "kestrane/find/found_set_services.h"
#include "kestrane/find/group_tables.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/grid/view/view_render.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/resources.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/testkit/testkit.h"
#include "kstrexpr/kstrexpr.h"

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
    // A crosstab of the names down by the sum of NUM across, its summary
    // cells built.
    static AGridData *NamesBySum(bool totals) {
        const FieldID down[] = {kName}, num[] = {kNum};
        const int32_t kinds[] = {2};
        AGridData *grid = AGridData::FromAxes({down, 1}, {nullptr, 0, num, 1}, kinds, totals);
        if (grid)
            grid->BuildSummaryCells();
        return grid;
    }
    // That crosstab shown in the view.
    void ShowNamesBySum(bool totals) {
        std::unique_ptr<AGridData> grid(NamesBySum(totals));
        ASSERT_NE(grid, nullptr);
        LoadGridIntoView(view_, grid.get(), nullptr);
        RecalculateCrosstab(view_);
        ASSERT_TRUE(view_->IsSelectionInComposite());
    }

    ExprLocale locale_{};
    PanelContainer root_{};
    ViewData viewData_{};
};

TEST_F(CrosstabViewValuesTest, ShowingTheCrosstabGroupsTheFoundSetForItsCells) {
    EXPECT_TRUE(FoundSetSummaryPlan(set_) == nullptr || FoundSetSummaryPlan(set_)->Empty());
    ASSERT_NO_FATAL_FAILURE(ShowNamesBySum(true));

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

// A total added below the names: its cell groups by nothing, so it shows
// the sum over the whole found set, in the crosstab's text as on screen.
TEST_F(CrosstabViewValuesTest, ARowTotalShowsTheWholeFoundSetsSummary) {
    ASSERT_NO_FATAL_FAILURE(ShowNamesBySum(false));
    ASSERT_EQ(CrosstabCommand(view_, 4442), 1);
    const AGridSummaryCell *total = view_->levelCells[kSummaryMatrixSide].get();
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->breakFields.empty());
    EXPECT_NE(total->binding, 0u);

    HGLOBAL text = RenderGridText(view_, CF_TEXT);
    ASSERT_TRUE(text);
    const std::string shown(static_cast<const char *>(GlobalLock(text)));
    GlobalUnlock(text);
    GlobalFree(text);
    EXPECT_EQ(shown, "\tNUM\t\r\nAda\t6\r\nBob\tTab\t8\r\nCy\t10\r\nTotal\t24\r\n");
}

// The view's table object holds a crosstab read with its page (its grid
// view window not yet the shown one) while the worksheet is the current
// grid: its groups still join the found set's plan, and its cells bind.
TEST_F(CrosstabViewValuesTest, ATableObjectsCrosstabJoinsThePlanWhileAnotherGridIsShown) {
    struct Table {
        ViewData &view;
        ~Table() { FreeObjectTable(std::exchange(view.objectTable, nullptr)); }
    } table{viewData_};
    viewData_.objectTable = CreateObjectTable();
    ASSERT_NE(viewData_.objectTable, nullptr);
    AGridData *grid = NamesBySum(false);
    ASSERT_NE(grid, nullptr);
    DesignObject templ{};
    templ.proc = TableObjectProc;
    templ.flags = kLiveTableObject;
    templ.kindData = reinterpret_cast<uintptr_t>(new mmViewWin(window_, grid, 1));
    const uint16_t index = AddDesignObject(templ, 0, AreaRef{kAreaContainerBody, &root_});
    ASSERT_NE(index, 0);
    ASSERT_EQ(CurrentGridView(), view_);

    // Binding its cells puts its groups in the plan first; a plan built
    // again keeps them.
    std::unique_ptr<AGridData> shared(ShareTableObjectGrid(ObjectAt(index)));
    ASSERT_NE(shared, nullptr);
    shared->BindSummaryCells();
    const AGridSummaryCell *cell = (*shared->matrix)[0].get();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->binding, 0u);
    ASSERT_EQ(RebuildFoundSet(), 1);
    BreakList *names = NewBreakList(join_, &kName, 1);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(FindEntryForBreaks(set_, names), cell->binding);
    FreeBreakList(names);
    auto *across = static_cast<AGridAxis *>(shared->columns);
    AGridAxisItem *sum = AGridAxis::AsAxisItem(across->Level(0)->FirstItem());
    ASSERT_NE(sum, nullptr);
    int32_t path[kValuePathEntries] = {1};
    char text[kSummaryTextSize] = "";
    CrosstabSummaryText(text, sizeof text, sum->GetFieldId(), 0, nullptr, cell->binding, path);
    EXPECT_STREQ(text, "8");
}

// With the document's temporary table set in force, as a crosstab shown in
// a view reads, the sums are the found set's; a find performed meanwhile
// (the two highest NUM) leaves the set in force, and the crosstab counted
// again shows the names found with their sums.
TEST_F(CrosstabViewValuesTest, TheCrosstabCountsThroughTheTableSetAcrossAFind) {
    ASSERT_NO_FATAL_FAILURE(ShowNamesBySum(false));
    InstallGridTableSet();
    ASSERT_NE(JoinTemporaryTableSet(join_), nullptr);
    auto *rows = static_cast<AGridAxis *>(view_->yAxis);
    auto *across = static_cast<AGridAxis *>(view_->xAxis);
    AGridAxisItem *sum = AGridAxis::AsAxisItem(across->Level(0)->FirstItem());
    ASSERT_TRUE(sum && sum->IsSummary());
    const auto sums = [&] {
        RecalculateCrosstab(view_);
        std::vector<std::string> out;
        const AGridSummaryCell *cell = view_->levelCells[0].get();
        for (int32_t name = 0; cell && name < rows->FirstFieldItem(0)->valueCount; ++name) {
            int32_t path[kValuePathEntries] = {name};
            char text[kSummaryTextSize] = "";
            CrosstabSummaryText(text, sizeof text, sum->GetFieldId(), 0, nullptr, cell->binding, path);
            out.emplace_back(text);
        }
        return out;
    };
    EXPECT_EQ(sums(), (std::vector<std::string>{"6", "8", "10"}));
    EXPECT_EQ(Headings(rows->FirstFieldItem(0)), (std::vector<std::string>{"Ada", "Bob\tTab", "Cy"}));

    const uint16_t n = FindAllocate(join_, false);
    StoredFind *f = JoinStoredFind(join_, n);
    ASSERT_NE(f, nullptr);
    CompiledExpressionRecord *code = JoinCompileFieldExpression(join_, kNum, 0);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(exprCreateS(&f->topNKey), 0);
    ASSERT_EQ(exprAddS(code->code, int32_t(code->codeLength), code->resultType, code->resultSize, 0, &f->topNKey), 0);
    FreeCompiledExpression(code);
    f->topNKind = kTopCount;
    f->topNValue = 2;
    ASSERT_EQ(PerformFind(n, nullptr, kPerformNoMessage), 0);
    int32_t found = -1;
    GetFoundSetCount(static_cast<AFoundSet *>(Doc()->foundSet), &found, 0);
    EXPECT_EQ(found, 2);
    EXPECT_NE(JoinTemporaryTableSet(join_), nullptr);
    EXPECT_EQ(sums(), (std::vector<std::string>{"5.5", "6.5"}));
    EXPECT_EQ(Headings(rows->FirstFieldItem(0)), (std::vector<std::string>{"Bob\tTab", "Cy"}));
    EndGridTableSet();
    EXPECT_EQ(JoinTemporaryTableSet(join_), nullptr);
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
